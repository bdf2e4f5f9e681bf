// Windows of our own class that we draw: panels, bevels, images, tab sheets.
#pragma once
#include "ui/image.h"
#include "ui/page_control.h"
#include "ui/panels.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

class PanePeer : public WindowPeer {
 protected:
  PanePeer(Control& control, DWORD exStyle, HWND parent = nullptr);
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool Apply(Aspect aspect) override;
  virtual void Paint(HDC dc, const RECT& client) = 0;
};

// WS_EX_CONTROLPARENT lets dialog navigation, such as the Tab key, enter the child controls.
class PanelPeer final : public PanePeer {
 public:
  explicit PanelPeer(Panel& panel) : PanePeer(panel, WS_EX_CONTROLPARENT), panel_(panel) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  Panel& panel_;
};

class BevelPeer final : public PanePeer {
 public:
  explicit BevelPeer(Bevel& bevel) : PanePeer(bevel, 0), bevel_(bevel) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  Bevel& bevel_;
};

class ImagePeer final : public PanePeer {
 public:
  explicit ImagePeer(Image& image) : PanePeer(image, 0), image_(image) {}

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  Image& image_;
};

// A page is a window beside its tab control, not in it, as a property
// sheet's pages are: the tab control is then a tab stop of its own, which
// the dialog manager steps over when it holds windows. The tab control comes
// right before its pages in the window order and leaves their area to them
// (the mouse there goes through it, as the system's tab control lets it).
class TabSheetPeer final : public PanePeer {
 public:
  explicit TabSheetPeer(TabSheet& sheet);
  // Placed by its page control, right after it.
  const Peer* PlaceAfter(const Peer* previous, bool groupStart) override { return this; }

 protected:
  bool Apply(Aspect aspect) override;
  Rect WindowBounds() const override;
  void Paint(HDC dc, const RECT& client) override;
};

}  // namespace pravik::ui::win
