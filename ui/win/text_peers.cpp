#include "ui/win/text_peers.h"

#include <string>

#include "common/win/unicode.h"

namespace pravik::ui::win {

LabelPeer::LabelPeer(Label& label) : WindowPeer(label), label_(label) { CreateChild(L"STATIC", Style(), 0); }

// Prefix processing stays on: "&&" shows one ampersand. Left-aligned
// labels never wrap; a label sized to its text must show it on one line.
DWORD LabelPeer::Style() const {
  DWORD style = SS_NOTIFY;
  switch (label_.Alignment()) {
    case Alignment::Left: style |= SS_LEFTNOWORDWRAP; break;
    case Alignment::Right: style |= SS_RIGHT; break;
    case Alignment::Center: style |= SS_CENTER; break;
  }
  // SS_CENTERIMAGE centres a single line vertically but does not break lines, so a caption with a
  // line feed goes without it.
  if (label_.Layout() == VerticalAlignment::Center && label_.Caption().find('\n') == std::string::npos) {
    style |= SS_CENTERIMAGE;
  }
  return style;
}

bool LabelPeer::Apply(Aspect aspect) {
  if (aspect != Aspect::Contents) return false;
  // The alignment is a number in the low bits, not a set of flags, so the old one must be cleared
  // first. Or-ing SS_CENTER (1) onto SS_RIGHT (2) would give 3, which is SS_ICON.
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK | SS_CENTERIMAGE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style | static_cast<LONG_PTR>(Style()));
  InvalidateRect(hwnd_, nullptr, TRUE);
  return true;
}

// STATIC sends these codes only because Style sets SS_NOTIFY.
bool LabelPeer::OnCommand(WORD code) {
  if (code == STN_CLICKED) label_.UserClick();
  else if (code == STN_DBLCLK) label_.UserDblClick();
  else return false;
  return true;
}

EditPeer::EditPeer(Edit& edit) : WindowPeer(edit), edit_(edit) {
  CreateChild(L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE);
}

bool EditPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Contents:
      // The cast through unsigned char keeps a character above 127 from becoming a huge
      // sign-extended value.
      SendMessageW(hwnd_, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(edit_.PasswordChar())), 0);
      SendMessageW(hwnd_, EM_SETREADONLY, edit_.ReadOnly(), 0);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return true;
    case Aspect::State:
      // The message wants an end, not a length: start 3 and length 4 select 3 to 7. ReadSelection
      // converts back.
      SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(edit_.SelStart()),
                   static_cast<LPARAM>(edit_.SelStart() + edit_.SelLength()));
      return true;
    default: return false;
  }
}

void EditPeer::ReadSelection() {
  DWORD start = 0, end = 0;
  SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  edit_.PeerSetSelection(static_cast<int>(start), static_cast<int>(end - start));
}

bool EditPeer::OnCommand(WORD code) {
  if (code != EN_CHANGE) return false;
  // A change made by the peer itself is consumed without being reported as typing.
  if (Syncing()) return true;
  int length = GetWindowTextLengthW(hwnd_);
  // One extra place for the closing NUL; the resize then cuts the string to what was really
  // copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
  std::string typed = pravik::win::Narrow(text);
  edit_.UserSetText(typed);
  // Input the model refused (read-only, disabled) is taken back.
  if (edit_.Text() != typed) Changed(Aspect::Caption);
  ReadSelection();
  return true;
}

LRESULT EditPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONUP) {
    // The control finishes its own mouse handling first, so the selection is final before the
    // click handler sees it.
    LRESULT result = WindowPeer::WndProc(msg, wParam, lParam);
    ReadSelection();
    edit_.UserClick();
    return result;
  }
  if (msg == WM_KEYUP) ReadSelection();
  return WindowPeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
