// Windows of our own class that we draw: panels, bevels, images, tab sheets.
#pragma once
#include "ui/image.h"
#include "ui/page_control.h"
#include "ui/panels.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

// Shared base of the drawn windows: it handles the painting messages and leaves the picture to
// Paint.
class PanePeer : public WindowPeer {
 protected:
  PanePeer(Control& control, DWORD exStyle);
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool Apply(Aspect aspect) override;
  // Must cover all of `client`, as the background is not erased. The context may be the window's,
  // a buffer's or one sent with WM_PRINTCLIENT.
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
  void Paint(HDC dc, const RECT& client) override;

 private:
  Image& image_;
};

// Needs no typed reference, because its colour comes through the base's control_.
class TabSheetPeer final : public PanePeer {
 public:
  explicit TabSheetPeer(TabSheet& sheet) : PanePeer(sheet, WS_EX_CONTROLPARENT) {}

 protected:
  void Paint(HDC dc, const RECT& client) override;
};

}  // namespace pravik::ui::win
