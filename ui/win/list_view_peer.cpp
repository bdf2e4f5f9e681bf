#include "ui/win/list_peers.h"

#include "common/win/unicode.h"

namespace pravik::ui::win {

ListViewPeer::ListViewPeer(ListView& list) : WindowPeer(list), list_(list) {
  DWORD style = LVS_SINGLESEL;
  style |= list.ViewStyle() == ViewStyle::Report ? LVS_REPORT : LVS_ICON;
  if (!list.HideSelection) style |= LVS_SHOWSELALWAYS;
  if (list.AutoArrange) style |= LVS_AUTOARRANGE;
  if (!list.ColumnClick) style |= LVS_NOSORTHEADER;
  if (!list.ReadOnly) style |= LVS_EDITLABELS;
  CreateChild(WC_LISTVIEWW, style, WS_EX_CLIENTEDGE);
  DWORD ex = 0;
  if (list.RowSelect) ex |= LVS_EX_FULLROWSELECT;
  if (list.FlatScrollBars) ex |= LVS_EX_FLATSB;
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
}

HIMAGELIST ListViewPeer::MakeImages(const ImageList* images) {
  if (images == nullptr) return nullptr;
  UINT flags = ILC_COLOR32 | (images->Masked() ? ILC_MASK : 0);
  HIMAGELIST list = ImageList_Create(images->Width(), images->Height(), flags, images->Count(), 1);
  for (int i = 0; i < images->Count(); ++i) {
    GdiObject<HBITMAP> dib = MakeDib(GlyphFor(images->Picture(i), list_.Color(), true), false);
    ImageList_Add(list, dib.Get(), nullptr);
  }
  return list;
}

void ListViewPeer::InsertItem(int index) {
  const ListItem& item = list_.Item(index);
  std::wstring caption = pravik::win::Widen(item.Caption);
  LVITEMW lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  lv.iItem = index;
  // The control copies the text during the call, so a local string is enough.
  lv.pszText = caption.data();
  lv.iImage = item.ImageIndex;
  SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv));
  // Sub-items beyond the last column are kept by the model only.
  for (int sub = 1; sub < list_.ColumnCount() && sub <= static_cast<int>(item.SubItems.size()); ++sub) {
    // Sub-item 0 is the caption, hence the shift by one. With 3 columns and 5 sub-items,
    // SubItems[0] and SubItems[1] are shown.
    std::wstring text = pravik::win::Widen(item.SubItems[static_cast<size_t>(sub - 1)]);
    LVITEMW subItem{};
    subItem.iSubItem = sub;
    subItem.pszText = text.data();
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&subItem));
  }
}

void ListViewPeer::Rebuild() {
  SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
  while (SendMessageW(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
  }
  for (int i = 0; i < list_.ColumnCount(); ++i) {
    std::wstring caption = pravik::win::Widen(list_.Column(i).Caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = S(list_.Column(i).Width);
    column.pszText = caption.data();
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  SetImageLists();
  for (int i = 0; i < list_.ItemCount(); ++i) InsertItem(i);
}

// The pictures are made again when the scheme changes (GlyphFor).
void ListViewPeer::SetImageLists() {
  // The list view destroys the lists it was given when replaced or destroyed.
  HIMAGELIST oldSmall = reinterpret_cast<HIMAGELIST>(
      SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(MakeImages(list_.SmallImages()))));
  HIMAGELIST oldLarge = reinterpret_cast<HIMAGELIST>(
      SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(MakeImages(list_.LargeImages()))));
  if (oldSmall != nullptr) ImageList_Destroy(oldSmall);
  if (oldLarge != nullptr) ImageList_Destroy(oldLarge);
}

void ListViewPeer::ApplySelection() {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses all items; a zero state under this mask clears both selection and focus.
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (list_.ItemIndex() < 0) return;
  LVITEMW select{};
  select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  select.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(list_.ItemIndex()), reinterpret_cast<LPARAM>(&select));
}

bool ListViewPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Contents: {
      Sync sync(*this);
      switch (list_.LastChange()) {
        case ListView::Change::Added: InsertItem(list_.LastChangeIndex()); break;
        case ListView::Change::Deleted:
          SendMessageW(hwnd_, LVM_DELETEITEM, static_cast<WPARAM>(list_.LastChangeIndex()), 0);
          break;
        case ListView::Change::None: Rebuild(); break;
      }
      ApplySelection();
      return true;
    }
    case Aspect::State: {
      Sync sync(*this);
      ApplySelection();
      return true;
    }
    case Aspect::Color:
      SetImageLists();
      InvalidateRect(hwnd_, nullptr, TRUE);
      return true;
    default: return false;
  }
}

bool ListViewPeer::OnNotify(NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      auto& change = reinterpret_cast<NMLISTVIEW&>(header);
      if (Syncing() || (change.uChanged & LVIF_STATE) == 0 ||
          ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) == 0) {
        return false;
      }
      // Moving between items can arrive as a deselection and a selection, so the control is asked
      // for its present state; -1 means nothing is selected.
      int selected = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      list_.UserSelect(selected);
      // If the model settled on another item, the control is brought back in line with it.
      if (list_.ItemIndex() != selected) Changed(Aspect::State);
      return true;
    }
    case NM_DBLCLK:
      list_.UserDblClick();
      result = 0;
      return true;
  }
  return false;
}

// BorderWidth: a blank margin inside the frame, around the items. Enter on
// a row does what a double click does, where the list answers double clicks:
// the dialog manager would give it to the default button.
LRESULT ListViewPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool activates = list_.OnDblClick && list_.ItemIndex() >= 0;
  if (msg == WM_GETDLGCODE && activates) {
    const MSG* key = reinterpret_cast<const MSG*>(lParam);
    LRESULT code = WindowPeer::WndProc(msg, wParam, lParam);
    if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
    return code;
  }
  if (msg == WM_KEYDOWN && wParam == VK_RETURN && activates) {
    list_.UserDblClick();
    return 0;
  }
  if (msg == WM_CHAR && wParam == L'\r' && activates) return 0;
  int border = S(list_.BorderWidth);
  if (msg == WM_NCCALCSIZE && border > 0) {
    LRESULT result = WindowPeer::WndProc(msg, wParam, lParam);
    RECT* r = reinterpret_cast<RECT*>(lParam);
    InflateRect(r, -border, -border);
    return result;
  }
  if (msg == WM_NCPAINT && border > 0) {
    LRESULT result = WindowPeer::WndProc(msg, wParam, lParam);
    RECT window, client;
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &client);
    MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    HDC dc = GetWindowDC(hwnd_);
    int edge = GetSystemMetrics(SM_CXEDGE);
    RECT inner = window;
    InflateRect(&inner, -edge, -edge);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillRect(dc, &inner, BrushFor(list_.Color()));
    ReleaseDC(hwnd_, dc);
    return result;
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
