#include "ui/win/list_peers.h"

#include "common/win/unicode.h"
#include "ui/application.h"
#include "ui/win/gdi_canvas.h"

namespace pravik::ui::win {

ComboPeer::ComboPeer(ComboBox& combo) : WindowPeer(combo), combo_(combo) {
  DWORD style = WS_VSCROLL | CBS_DROPDOWNLIST;
  if (combo.Style() == ComboStyle::OwnerDrawFixed) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  CreateChild(L"COMBOBOX", style, 0);
}

void ComboPeer::ReportHeight() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  const Rect& b = combo_.BoundsRect();
  // The field is shorter than the height the layout gave: the parent must
  // paint the strip the combo box no longer covers.
  HWND parent = GetParent(hwnd_);
  // Taken before the control receives the shorter height, so that it still covers the uncovered
  // strip.
  RECT given{S(b.Left), S(b.Top), S(b.Right), S(b.Bottom)};
  // The control works in 96-DPI units: a window 36 pixels high at 144 DPI is reported as 24.
  combo_.PeerSetBounds({b.Left, b.Top, b.Right, b.Top + Unscale(r.bottom - r.top, Dpi())});
  if (parent != nullptr) RedrawWindow(parent, &given, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool ComboPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Bounds: {
      // The height given to a combo box is that of its open list.
      const Rect& b = combo_.BoundsRect();
      // At 96 DPI, 8 rows of 16 and a field of 24 give 16 * 8 + 24 + 2 = 154.
      int list = S(combo_.ItemHeight()) * combo_.DropDownCount() + S(b.Height()) + 2;
      SetWindowPos(hwnd_, nullptr, S(b.Left), S(b.Top), S(b.Width()), list, SWP_NOZORDER | SWP_NOACTIVATE);
      ReportHeight();
      return true;
    }
    case Aspect::Contents: {
      Sync sync(*this);
      // shown_ holds the items last sent, so a change of other contents does not rebuild the list.
      if (combo_.Items() != shown_) {
        SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : combo_.Items()) {
          SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pravik::win::Widen(item).c_str()));
        }
        shown_ = combo_.Items();
        // Emptying the list also cleared its selection, so it is set again; an index of -1 selects
        // nothing.
        SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
      }
      if (combo_.Style() == ComboStyle::OwnerDrawFixed && itemHeight_ != S(combo_.ItemHeight())) {
        itemHeight_ = S(combo_.ItemHeight());
        // Index -1 sets the height of the closed field, index 0 that of all the rows. The first
        // changes the window's height, hence the new report.
        SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
        SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, itemHeight_);
        ReportHeight();
      }
      return true;
    }
    case Aspect::State: {
      Sync sync(*this);
      SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
      return true;
    }
    default: return false;
  }
}

bool ComboPeer::OnCommand(WORD code) {
  if (code != CBN_SELCHANGE) return false;
  if (Syncing()) return true;
  int index = static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
  combo_.UserSelect(index);
  // The window already shows the user's choice; if the control ended up with another index, the
  // window is set back to it.
  if (combo_.ItemIndex() != index) Changed(Aspect::State);
  return true;
}

bool ComboPeer::OnDrawItem(DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  BufferedPaint buffer(item.hDC, r);
  GdiCanvas canvas(buffer.Get(), Dpi());
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  canvas.Font = combo_.Font();
  canvas.BrushColor = selected ? kHighlight : combo_.Color();
  if (selected) canvas.Font.Color = kHighlightText;
  auto flag = [&](UINT itemState, ItemState state) {
    return (item.itemState & itemState) != 0 ? static_cast<uint32_t>(state) : 0u;
  };
  uint32_t state = flag(ODS_SELECTED, kDrawSelected) | flag(ODS_FOCUS, kDrawFocused) |
                   flag(ODS_DISABLED, kDrawDisabled) | flag(ODS_COMBOBOXEDIT, kDrawComboEdit);
  // The canvas and the handler work in 96-DPI units, while r stays in pixels for the focus frame.
  Rect rect{Unscale(r.left, Dpi()), Unscale(r.top, Dpi()), Unscale(r.right, Dpi()), Unscale(r.bottom, Dpi())};
  int index = static_cast<int>(item.itemID);
  // Windows passes an itemID of -1 when there is no item to draw; the field is then only filled.
  bool hasItem = index >= 0 && index < static_cast<int>(combo_.Items().size());
  if (combo_.OnDrawItem && hasItem) {
    Application::Current().Guard([&] { combo_.OnDrawItem(combo_, index, canvas, rect, state); });
  } else {
    canvas.FillRect(rect);
    if (hasItem) canvas.TextAt(rect.Left + 2, rect.Top, combo_.Items()[static_cast<size_t>(index)]);
  }
  // DrawFocusRect inverts the pixels it touches, so it must follow the item's own painting.
  if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(buffer.Get(), &r);
  return true;
}

}  // namespace pravik::ui::win
