#include "ui/win/list_peers.h"

#include <algorithm>

#include "common/win/unicode.h"

namespace pravik::ui::win {

PageControlPeer::PageControlPeer(PageControl& pages) : WindowPeer(pages), pages_(pages) {
  DWORD style = 0;
  if (pages.Style() != TabStyle::Tabs) style |= TCS_BUTTONS;
  if (pages.Style() == TabStyle::FlatButtons) style |= TCS_FLATBUTTONS;
  CreateChild(WC_TABCONTROLW, style, 0);
}

void PageControlPeer::ToPages(Aspect aspect) {
  for (size_t i = 0; i < pages_.ControlCount(); ++i) {
    if (Peer* page = pages_.Controls(i).GetPeer()) page->Changed(aspect);
  }
}

const Peer* PageControlPeer::PlaceAfter(const Peer* previous, bool groupStart) {
  const Peer* last = WindowPeer::PlaceAfter(previous, groupStart);
  for (size_t i = 0; i < pages_.ControlCount(); ++i) {
    Peer* page = pages_.Controls(i).GetPeer();
    if (page == nullptr) continue;
    SetWindowPos(reinterpret_cast<HWND>(page->Handle()), reinterpret_cast<HWND>(last->Handle()), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    last = page;
  }
  return last;
}

RECT PageControlPeer::PageArea() const {
  RECT area{0, 0, 0, 0};
  TabSheet* page = pages_.ActivePage();
  if (page == nullptr || page->GetPeer() == nullptr) return area;
  HWND window = reinterpret_cast<HWND>(page->GetPeer()->Handle());
  if (!IsWindowVisible(window)) return area;
  GetWindowRect(window, &area);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&area), 2);
  return area;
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
      if (aspect == Aspect::Bounds) ToPages(aspect);
      return true;
    case Aspect::Visible:
    case Aspect::Enabled:
      ApplyCommon(aspect);
      ToPages(aspect);
      return true;
    case Aspect::Contents: {
      Sync sync(*this);
      SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
      std::vector<TabSheet*> tabs = pages_.VisibleTabs();
      for (size_t i = 0; i < tabs.size(); ++i) {
        std::wstring caption = pravik::win::Widen(tabs[i]->Caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(hwnd_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
      }
      [[fallthrough]];
    }
    case Aspect::State: {
      Sync sync(*this);
      std::vector<TabSheet*> tabs = pages_.VisibleTabs();
      auto at = std::find(tabs.begin(), tabs.end(), pages_.ActivePage());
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
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT client, page = PageArea();
      GetClientRect(hwnd_, &client);
      HDC dc = reinterpret_cast<HDC>(wParam);
      int saved = SaveDC(dc);
      ExcludeClipRect(dc, page.left, page.top, page.right, page.bottom);
      FillRect(dc, &client, BrushFor(pages_.Color()));
      RestoreDC(dc, saved);
      return 1;
    }
    case WM_PAINT: {
      // The page draws its own area.
      RECT page = PageArea();
      if (!IsRectEmpty(&page)) ValidateRect(hwnd_, &page);
      break;
    }
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
