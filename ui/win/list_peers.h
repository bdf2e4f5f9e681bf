// Common controls with lists and ranges: combo boxes, track bars, list
// views, tab controls.
#pragma once
#include <string>
#include <vector>

#include "ui/combo_box.h"
#include "ui/list_view.h"
#include "ui/page_control.h"
#include "ui/track_bar.h"
#include "ui/win/gdi.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

class ComboPeer final : public WindowPeer {
 public:
  explicit ComboPeer(ComboBox& combo);
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT& item) override;

 protected:
  bool Apply(Aspect aspect) override;

 private:
  // The window's height follows the item height: it goes back to the model.
  void ReportHeight();
  ComboBox& combo_;
  std::vector<std::string> shown_;
  int itemHeight_ = -1;
};

class TrackBarPeer final : public WindowPeer {
 public:
  explicit TrackBarPeer(TrackBar& bar);
  void OnScroll(WORD code) override;

 protected:
  bool Apply(Aspect aspect) override;

 private:
  DWORD Style() const;
  TrackBar& bar_;
};

class ListViewPeer final : public WindowPeer {
 public:
  explicit ListViewPeer(ListView& list);
  bool OnNotify(NMHDR& header, LRESULT& result) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Rebuild();
  void InsertItem(int index);
  void ApplySelection();
  HIMAGELIST MakeImages(const ImageList* images);
  void SetImageLists();

  ListView& list_;
  HIMAGELIST small_ = nullptr;  // destroyed with the list view (no LVS_SHAREIMAGELISTS)
  HIMAGELIST large_ = nullptr;
};

// The tab control; its pages are windows beside it (TabSheetPeer).
class PageControlPeer final : public WindowPeer {
 public:
  explicit PageControlPeer(PageControl& pages);
  bool OnNotify(NMHDR& header, LRESULT& result) override;
  // The pages go right after the tab control.
  const Peer* PlaceAfter(const Peer* previous, bool groupStart) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReportDisplayRect();
  void ToPages(Aspect aspect);
  // The shown page's area in the tab control's client coordinates; empty
  // when no page shows.
  RECT PageArea() const;
  PageControl& pages_;
};

}  // namespace pravik::ui::win
