#include "ui/win/pane_peers.h"

#include <string>

#include "common/win/unicode.h"
#include "ui/form.h"
#include "ui/win/gdi.h"

namespace pravik::ui::win {

PanePeer::PanePeer(Control& control, DWORD exStyle, HWND parent) : WindowPeer(control) {
  CreateChild(nullptr, WS_CLIPCHILDREN, exStyle, parent);
}

bool PanePeer::Apply(Aspect aspect) {
  ApplyCommon(aspect);
  // Everything a pane shows is drawn by Paint.
  if (aspect != Aspect::Bounds && aspect != Aspect::Visible && aspect != Aspect::Focus) {
    // FALSE asks for no erase, because Paint covers the old content itself.
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  return true;
}

LRESULT PanePeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Claiming the erase as done avoids a flash of background before Paint.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT client;
      GetClientRect(hwnd_, &client);
      Form* form = control_.ParentForm();
      // Buffering needs a form that asks for it and a nonempty update area; otherwise Paint draws
      // straight to the window.
      if (form != nullptr && form->DoubleBuffered() && !IsRectEmpty(&ps.rcPaint)) {
        BufferedPaint buffer(dc, ps.rcPaint);
        Paint(buffer.Get(), client);
      } else {
        Paint(dc, client);
      }
      EndPaint(hwnd_, &ps);
      return 0;
    }
    // The sender supplies the device context here, so there is no BeginPaint and no buffer.
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(hwnd_, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

void PanelPeer::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, BrushFor(panel_.Color()));
  RECT r = client;
  if (panel_.BorderSingle()) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -S(1), -S(1));
  }
  auto bevel = [&](BevelCut cut, UINT raised, UINT sunken) {
    if (cut == BevelCut::None) return;
    if (cut != BevelCut::Space) DrawEdge(dc, &r, cut == BevelCut::Raised ? raised : sunken, BF_RECT);
    InflateRect(&r, -S(1), -S(1));
  };
  bevel(panel_.BevelOuter(), BDR_RAISEDOUTER, BDR_SUNKENOUTER);
  bevel(panel_.BevelInner(), BDR_RAISEDINNER, BDR_SUNKENINNER);
  InflateRect(&r, -S(panel_.BorderWidth()), -S(panel_.BorderWidth()));
  if (panel_.Caption().empty()) return;
  UINT format = DT_SINGLELINE | DT_EXPANDTABS;
  format |= panel_.Alignment() == Alignment::Left    ? DT_LEFT
            : panel_.Alignment() == Alignment::Right ? DT_RIGHT
                                                     : DT_CENTER;
  format |= panel_.VerticalAlignment() == VerticalAlignment::Top      ? DT_TOP
            : panel_.VerticalAlignment() == VerticalAlignment::Bottom ? DT_BOTTOM
                                                                      : DT_VCENTER;
  Selection font(dc, FontFor(panel_.Font(), Dpi()));
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = panel_.EnabledChain();
  SetTextColor(dc, enabled ? TextRgb(panel_.Font().Color, panel_.Color()) : GetSysColor(COLOR_GRAYTEXT));
  std::wstring text = pravik::win::Widen(panel_.Caption());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void BevelPeer::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, BrushFor(bevel_.Color()));
  bool lowered = bevel_.Style() == BevelStyle::Lowered;
  UINT line = lowered ? EDGE_ETCHED : EDGE_BUMP;
  RECT r = client;
  // The etched and bump edges consist of two lines of one pixel each, so a strip of two holds
  // exactly one edge.
  int two = 2;
  switch (bevel_.Shape()) {
    case BevelShape::Box: DrawEdge(dc, &r, lowered ? BDR_SUNKENOUTER : BDR_RAISEDOUTER, BF_RECT); break;
    case BevelShape::Frame: DrawEdge(dc, &r, line, BF_RECT); break;
    case BevelShape::TopLine:
      r.bottom = r.top + two;
      DrawEdge(dc, &r, line, BF_TOP);
      break;
    case BevelShape::BottomLine:
      // With a client bottom of 50 the strip is rows 48 and 49, and its top edge fills both.
      r.top = r.bottom - two;
      DrawEdge(dc, &r, line, BF_TOP);
      break;
    case BevelShape::LeftLine:
      r.right = r.left + two;
      DrawEdge(dc, &r, line, BF_LEFT);
      break;
    case BevelShape::RightLine:
      r.left = r.right - two;
      DrawEdge(dc, &r, line, BF_LEFT);
      break;
    case BevelShape::Spacer: break;
  }
}

void ImagePeer::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, BrushFor(image_.Color()));
  Rect at = image_.PictureRect(Unscale(client.right, Dpi()), Unscale(client.bottom, Dpi()));
  RECT to = ScaledRect(at);
  if (image_.Crisp()) {
    DrawBitmapCrisp(dc, image_.Picture(), to);
  } else {
    DrawBitmap(dc, image_.Picture(), to);
  }
  // A picture keeps its own colours; in high contrast a frame in the text
  // colour shows where it ends on a surface of the same colour as its edge.
  if (HighContrast() && !image_.Picture().Empty()) {
    if (image_.Crisp()) {
      const int w = image_.Picture().width, h = image_.Picture().height;
      to.left += (to.right - to.left - w) / 2;
      to.top += (to.bottom - to.top - h) / 2;
      to.right = to.left + w;
      to.bottom = to.top + h;
    }
    InflateRect(&to, S(1), S(1));
    GdiObject<HBRUSH> frame(CreateSolidBrush(TextRgb(kWindowText, image_.Color())));
    FrameRect(dc, &to, frame.Get());
  }
  // The focus, where the keyboard has been used in the window.
  if (GetFocus() == hwnd_ && (SendMessageW(hwnd_, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0) {
    RECT focus = client;
    InflateRect(&focus, -S(1), -S(1));
    DrawFocusRect(dc, &focus);
  }
}

namespace {

HWND PagesParentWindow(TabSheet& sheet) {
  Control* pages = sheet.Parent();
  return reinterpret_cast<HWND>(pages->Parent()->GetPeer()->Handle());
}

}  // namespace

TabSheetPeer::TabSheetPeer(TabSheet& sheet) : PanePeer(sheet, WS_EX_CONTROLPARENT, PagesParentWindow(sheet)) {
  // The tab control above it must not cut it away.
  SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CLIPSIBLINGS));
  // What the window took while it was made came before WindowBounds could answer.
  ApplyAll();
}

Rect TabSheetPeer::WindowBounds() const {
  Rect b = control_.BoundsRect();
  const Control& pages = *control_.Parent();
  return {b.Left + pages.Left(), b.Top + pages.Top(), b.Right + pages.Left(), b.Bottom + pages.Top()};
}

bool TabSheetPeer::Apply(Aspect aspect) {
  const Control& pages = *control_.Parent();
  switch (aspect) {
    case Aspect::Visible:
      ShowWindow(hwnd_, control_.Visible() && pages.Visible() ? SW_SHOWNA : SW_HIDE);
      return true;
    case Aspect::Enabled: EnableWindow(hwnd_, control_.Enabled() && pages.Enabled()); return true;
    default: return PanePeer::Apply(aspect);
  }
}

void TabSheetPeer::Paint(HDC dc, const RECT& client) { FillRect(dc, &client, BrushFor(control_.Color())); }

LRESULT ImagePeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE: InvalidateRect(hwnd_, nullptr, FALSE); break;
  }
  return PanePeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
