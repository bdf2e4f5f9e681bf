#include "ui/win/button_peers.h"

#include <string>

#include "common/win/unicode.h"
#include "ui/win/gdi.h"

namespace pravik::ui::win {

LRESULT FocusedPressesOnEnter(HWND button, LRESULT dialogCode) {
  if (GetFocus() != button) return dialogCode;
  return (dialogCode & ~static_cast<LRESULT>(DLGC_UNDEFPUSHBUTTON)) | DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
}

ButtonPeer::ButtonPeer(Button& button) : WindowPeer(button), button_(button) {
  CreateChild(L"BUTTON", BS_PUSHBUTTON, 0);
}

LRESULT ButtonPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETDLGCODE) return FocusedPressesOnEnter(hwnd_, WindowPeer::WndProc(msg, wParam, lParam));
  return WindowPeer::WndProc(msg, wParam, lParam);
}

bool ButtonPeer::Apply(Aspect aspect) {
  if (aspect != Aspect::Contents) return false;
  // The final TRUE makes the button redraw at once, with or without the default frame.
  SendMessageW(hwnd_, BM_SETSTYLE, button_.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  return true;
}

bool ButtonPeer::OnCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  button_.UserClick();
  return true;
}

CheckPeer::CheckPeer(CheckBox& box) : WindowPeer(box), box_(&box) { CreateChild(L"BUTTON", BS_CHECKBOX, 0); }

CheckPeer::CheckPeer(RadioButton& radio) : WindowPeer(radio), radio_(&radio) {
  // Starts without WS_TABSTOP; Apply adds it when this button becomes the checked one.
  CreateChild(L"BUTTON", BS_RADIOBUTTON, 0);
}

// Each constructor sets just one of the two pointers, so a null box_ means that radio_ is valid.
bool CheckPeer::Checked() const { return box_ != nullptr ? box_->Checked() : radio_->Checked(); }

bool CheckPeer::Apply(Aspect aspect) {
  if (aspect != Aspect::State) return false;
  SendMessageW(hwnd_, BM_SETCHECK, Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  if (radio_ != nullptr) {
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      radio_->GroupTabStop() ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  }
  return true;
}

LRESULT CheckPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = WindowPeer::WndProc(msg, wParam, lParam);
  // An arrow key that moves the focus within a group of radio buttons
  // selects the one it lands on, as Windows' own radio buttons do; a mouse
  // button down gives the focus before its click, which selects by itself.
  if (msg == WM_SETFOCUS && radio_ != nullptr && !radio_->Checked() && GetKeyState(VK_LBUTTON) >= 0 &&
      GetKeyState(VK_RBUTTON) >= 0) {
    control_.UserClick();
  }
  return result;
}

bool CheckPeer::OnCommand(WORD code) {
  // A double click on a radio button is its second click.
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return false;
  control_.UserClick();
  return true;
}

GroupBoxPeer::GroupBoxPeer(GroupBox& group) : WindowPeer(group) {
  // WS_CLIPCHILDREN keeps the background fill below from painting over the children, and
  // WS_EX_CONTROLPARENT lets Tab move into them.
  CreateChild(L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

LRESULT GroupBoxPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      // The system's group box leaves its inside to whatever was there.
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(control_.Color()));
      // A non-zero result tells Windows that the background is done.
      return 1;
    }
    case WM_NCHITTEST:
      // The system's group box lets the mouse through; as a container it
      // takes it like a panel.
      return HTCLIENT;
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

SpeedButtonPeer::SpeedButtonPeer(SpeedButton& button) : WindowPeer(button), button_(button) {
  CreateChild(L"BUTTON", BS_OWNERDRAW, 0);
}

// Space presses it as any button; Enter while it has the focus.

bool SpeedButtonPeer::Apply(Aspect aspect) {
  ApplyCommon(aspect);
  // Said to the window too, for whoever asks it; the drawing below shows it.
  SendMessageW(hwnd_, BCM_SETSHIELD, 0, button_.ElevationShield() ? TRUE : FALSE);
  InvalidateRect(hwnd_, nullptr, TRUE);
  return true;
}

bool SpeedButtonPeer::OnCommand(WORD code) {
  // Owner-drawn buttons report the second of two quick clicks as a double click.
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return false;
  button_.UserClick();
  return true;
}

LRESULT SpeedButtonPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!hot_) {
        hot_ = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      hot_ = false;
      InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return FocusedPressesOnEnter(hwnd_, WindowPeer::WndProc(msg, wParam, lParam));
    case BM_SETSTYLE:
      // The dialog manager makes the focused push button the default one
      // by its style; ours draws itself and stays owner-drawn.
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

// The system's shield, small, on the lower right corner of `beside` (the
// glyph), as the system marks an icon.
void SpeedButtonPeer::DrawShield(HDC dc, const RECT& beside) {
  // IDI_SHIELD, whose macro the headers spell narrow only.
  const int size = S(16);
  auto* shield = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(32518), IMAGE_ICON, size, size, LR_SHARED));
  if (shield == nullptr) return;
  DrawIconEx(dc, beside.right - size + S(7), beside.bottom - size + S(4), shield, size, size, 0, nullptr, DI_NORMAL);
}

bool SpeedButtonPeer::OnDrawItem(DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  BufferedPaint buffer(item.hDC, r);
  HDC dc = buffer.Get();
  FillRect(dc, &r, BrushFor(button_.Color()));
  bool pressed = (item.itemState & ODS_SELECTED) != 0;
  bool enabled = (item.itemState & ODS_DISABLED) == 0;
  if (pressed) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  } else if (!button_.Flat() || (hot_ && enabled)) {
    DrawEdge(dc, &r, button_.Flat() ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  int shift = pressed ? S(1) : 0;

  std::wstring text = pravik::win::Widen(button_.Caption());
  Selection font(dc, FontFor(button_.Font(), Dpi()));
  RECT textBox{0, 0, 0, 0};
  // The access key's line shows once the keyboard has been used in the window.
  UINT prefix = (item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
  if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textBox, DT_CALCRECT | DT_CENTER);
  const Bitmap glyph = GlyphFor(button_.Glyph(), button_.Color(), enabled);
  int glyphW = glyph.Empty() ? 0 : S(glyph.width), glyphH = glyph.Empty() ? 0 : S(glyph.height);
  int gap = glyph.Empty() || text.empty() ? 0 : S(4);
  int textW = textBox.right, textH = textBox.bottom;
  int width = r.right - r.left, height = r.bottom - r.top;
  RECT glyphAt, textAt;
  if (button_.Layout() == GlyphLayout::Top) {
    int top = r.top + (height - glyphH - gap - textH) / 2 + shift;
    int left = r.left + (width - glyphW) / 2 + shift;
    glyphAt = {left, top, left + glyphW, top + glyphH};
    textAt = {r.left + shift, top + glyphH + gap, r.right + shift, top + glyphH + gap + textH};
  } else {
    int left = r.left + (width - glyphW - gap - textW) / 2 + shift;
    int top = r.top + (height - glyphH) / 2 + shift;
    glyphAt = {left, top, left + glyphW, top + glyphH};
    textAt = {left + glyphW + gap, r.top + (height - textH) / 2 + shift, left + glyphW + gap + textW,
              r.top + (height - textH) / 2 + textH + shift};
  }
  if (!glyph.Empty()) {
    GdiObject<HBITMAP> dib = MakeDib(glyph, true);
    MemoryDC source(dc);
    Selection picture(source.Get(), dib.Get());
    // A disabled button shows its glyph faded; in high contrast it is grey
    // text already, and fading it would lose it.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(enabled || HighContrast() ? 255 : 96), AC_SRC_ALPHA};
    GdiAlphaBlend(dc, glyphAt.left, glyphAt.top, glyphW, glyphH, source.Get(), 0, 0, glyph.width, glyph.height, blend);
  }
  if (button_.ElevationShield()) DrawShield(dc, glyph.Empty() ? textAt : glyphAt);
  if (!text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? TextRgb(button_.Font().Color, button_.Color()) : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textAt, DT_CENTER | prefix);
  }
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT focus = r;
    InflateRect(&focus, -S(3), -S(3));
    DrawFocusRect(dc, &focus);
  }
  return true;
}

}  // namespace pravik::ui::win
