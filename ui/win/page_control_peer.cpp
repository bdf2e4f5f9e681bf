/*
 * Shows a page control's visible tabs in the system tab control and carries the user's tab choice
 * back to the model. Apply pushes model state into the window, with a Sync held around tab
 * changes; OnNotify takes the other direction and ignores what arrives while Syncing() is true.
 * The window also tells the model how much room the tabs leave for a sheet, measured again after
 * changes of bounds, font, tabs or selection.
 */
#include "ui/win/list_peers.h"

#include <algorithm>

#include "common/win/unicode.h"

namespace pravik::ui::win {

PageControlPeer::PageControlPeer(PageControl& pages) : WindowPeer(pages), pages_(pages) {
  DWORD style = WS_TABSTOP | WS_CLIPCHILDREN;
  if (pages.Style() != TabStyle::Tabs) style |= TCS_BUTTONS;
  if (pages.Style() == TabStyle::FlatButtons) style |= TCS_FLATBUTTONS;
  CreateChild(WC_TABCONTROLW, style, WS_EX_CONTROLPARENT);
}

// TCM_ADJUSTRECT with FALSE turns the client rectangle in place into the area left beside the
// tabs. The model gets it through Unscale, not in device pixels.
void PageControlPeer::ReportDisplayRect() {
  RECT r;
  GetClientRect(hwnd_, &r);
  SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  pages_.PeerSetDisplayRect(
      {Unscale(r.left, Dpi()), Unscale(r.top, Dpi()), Unscale(r.right, Dpi()), Unscale(r.bottom, Dpi())});
}

bool PageControlPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Bounds:
    case Aspect::Font:
      ApplyCommon(aspect);
      ReportDisplayRect();
      return true;
    case Aspect::Contents: {
      Sync sync(*this);
      SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
      std::vector<TabSheet*> tabs = pages_.VisibleTabs();
      for (size_t i = 0; i < tabs.size(); ++i) {
        // The item only points at this string, so it must live until the insert message returns.
        std::wstring caption = pravik::win::Widen(tabs[i]->Caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(hwnd_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
      }
      // Deleting the items also lost the selection, so the State case has to set it again.
      [[fallthrough]];
    }
    case Aspect::State: {
      Sync sync(*this);
      std::vector<TabSheet*> tabs = pages_.VisibleTabs();
      auto at = std::find(tabs.begin(), tabs.end(), pages_.ActivePage());
      // The index counts visible tabs only: with the second of three active it is 1. An active
      // page that is not among them selects nothing (-1).
      SendMessageW(hwnd_, TCM_SETCURSEL,
                   at != tabs.end() ? static_cast<WPARAM>(at - tabs.begin()) : static_cast<WPARAM>(-1), 0);
      ReportDisplayRect();
      return true;
    }
    default: return false;
  }
}

bool PageControlPeer::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.code != TCN_SELCHANGE || Syncing()) return false;
  int index = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
  std::vector<TabSheet*> tabs = pages_.VisibleTabs();
  if (index >= 0 && index < static_cast<int>(tabs.size())) pages_.UserSelectPage(tabs[static_cast<size_t>(index)]);
  // If the model kept another page, Changed moves the tab selection back to it.
  if (pages_.ActivePage() !=
      (index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[static_cast<size_t>(index)] : nullptr)) {
    Changed(Aspect::State);
  }
  result = 0;
  return true;
}

LRESULT PageControlPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(pages_.Color()));
    // Nonzero tells Windows that the background is done.
    return 1;
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
