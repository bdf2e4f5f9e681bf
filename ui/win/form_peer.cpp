#include "ui/win/form_peer.h"

#include <algorithm>
#include <functional>

#include "ui/application.h"
#include "ui/buttons.h"
#include "ui/reading_order.h"
#include "ui/win/gdi.h"

namespace pravik::ui::win {
namespace {

// WM_DPICHANGED_AFTERPARENT (Windows 10 1703), beyond the headers' baseline.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

void ForEachPeer(Control& control, const std::function<void(WindowPeer&)>& action) {
  // Relies on peers being WindowPeer objects. A control without a peer is skipped, yet its
  // children are still visited.
  if (control.GetPeer() != nullptr) action(*static_cast<WindowPeer*>(control.GetPeer()));
  for (size_t i = 0; i < control.ControlCount(); ++i) ForEachPeer(control.Controls(i), action);
}

HWND HandleOf(Control* control) {
  return control != nullptr && control->GetPeer() != nullptr ? reinterpret_cast<HWND>(control->GetPeer()->Handle())
                                                             : nullptr;
}

struct IdSearch {
  WORD id;
  HWND found;
};

// EnumChildWindows stops at FALSE, so the first match wins when identifiers repeat. It walks
// nested children too, not just direct ones.
BOOL CALLBACK MatchId(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<IdSearch*>(param);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

FormPeer::FormPeer(Form& form) : WindowPeer(form), form_(form) {
  Application& app = Application::Current();
  HWND owner = nullptr;
  if (app.MainForm() != &form) owner = HandleOf(app.MainForm());
  // The window reports sizes while it is made; the model's stand.
  creating_ = true;
  CreateOwn(FormWindowClass(form.ClassName()), Style(), ExStyle(), owner, nullptr);
  creating_ = false;
  SetDpi(WindowDpi(hwnd_));
  ApplyAll();
  // As a dialog box does: the focus rectangle and the access keys' lines
  // show once the keyboard is used (at once where the user asked for them).
  SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
}

FormPeer* FormPeer::Of(HWND window) {
  for (HWND w = window; w != nullptr; w = GetAncestor(w, GA_PARENT)) {
    // The test on the model is what makes the cast to FormPeer valid. Climbing from a nested
    // control, the nearest enclosing form is found.
    WindowPeer* peer = FromHwnd(w);
    if (peer != nullptr && dynamic_cast<Form*>(&peer->Model()) != nullptr) return static_cast<FormPeer*>(peer);
  }
  return nullptr;
}

DWORD FormPeer::Style() const {
  switch (form_.BorderStyle()) {
    case BorderStyle::Sizeable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    case BorderStyle::Dialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
    case BorderStyle::None: break;
  }
  return WS_POPUP | WS_CLIPCHILDREN;
}

DWORD FormPeer::ExStyle() const {
  // Lets the dialog manager's Tab navigation descend into child windows.
  DWORD ex = WS_EX_CONTROLPARENT;
  if (form_.BorderStyle() == BorderStyle::Dialog) ex |= WS_EX_DLGMODALFRAME;
  Application& app = Application::Current();
  if (app.MainForm() == &form_ && app.MainFormOnTaskBar()) ex |= WS_EX_APPWINDOW;
  return ex;
}

void FormPeer::ApplyClientSize() {
  // A resize by the user is already in the window, so it must not be written back while WM_SIZE
  // reports it. A maximized window keeps its size.
  if (sizing_ || IsZoomed(hwnd_)) return;
  RECT r{0, 0, S(form_.ClientWidth()), S(form_.ClientHeight())};
  // Grows the client rectangle by the frame, moving its left and top below zero. With a frame of 8
  // and a top of 31, a 400 by 300 client becomes (-8, -31, 408, 308), a window of 416 by 339.
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Left and Top count for designed positions alone; otherwise PlaceAndShow chooses the spot.
  if (form_.Position() != FormPosition::Designed) flags |= SWP_NOMOVE;
  SetWindowPos(hwnd_, nullptr, S(form_.Left()), S(form_.Top()), r.right - r.left, r.bottom - r.top, flags);
}

void FormPeer::PlaceAndShow() {
  RECT window;
  GetWindowRect(hwnd_, &window);
  int w = window.right - window.left, h = window.bottom - window.top;
  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT area = monitor.rcWork;
  bool place = form_.Position() != FormPosition::Designed;
  if (form_.Position() == FormPosition::OwnerFormCenter) {
    Form* owner = dynamic_cast<Form*>(form_.Owner());
    // Falls back to the main form when the owner is no form or is hidden. If that yields no
    // visible window either, or the form itself, the work area stays the reference.
    if (owner == nullptr || !owner->Visible()) owner = Application::Current().MainForm();
    HWND ownerWindow = owner != &form_ && owner != nullptr && owner->Visible() ? HandleOf(owner) : nullptr;
    if (ownerWindow != nullptr) GetWindowRect(ownerWindow, &area);
  }
  if (place) {
    int x = area.left + (area.right - area.left - w) / 2;
    int y = area.top + (area.bottom - area.top - h) / 2;
    // Keep the frame on the work area.
    const RECT& work = monitor.rcWork;
    // The left and top limits are applied last, so they win when the window is too big. At height
    // 1200 in a work area from 0 to 1040, y starts at -80, the inner limit makes it -160 and the
    // outer one 0, which keeps the caption in reach.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd_, form_.WindowState() == WindowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

bool FormPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Bounds: ApplyClientSize(); return true;
    case Aspect::Visible:
      if (form_.Visible()) {
        PlaceAndShow();
      } else {
        ShowWindow(hwnd_, SW_HIDE);
      }
      return true;
    case Aspect::State:
      // ShowWindow would reveal a hidden form, so the state waits until PlaceAndShow reads it.
      if (form_.Visible()) ShowWindow(hwnd_, form_.WindowState() == WindowState::Maximized ? SW_MAXIMIZE : SW_RESTORE);
      return true;
    case Aspect::Contents:
      // The whole style is replaced, so WS_VISIBLE has to be carried over.
      SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(Style() | (IsWindowVisible(hwnd_) ? WS_VISIBLE : 0)));
      SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyle()));
      // Windows caches frame data; SWP_FRAMECHANGED makes it compute the frame again for the new
      // styles.
      SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      // The new frame may be thicker or thinner, so the outer size is worked out again for the
      // same client size.
      ApplyClientSize();
      return true;
    default: return false;
  }
}

LRESULT FormPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // While the window is being made the form does not know its peer yet.
  if (form_.GetPeer() != this) return FormProc(msg, wParam, lParam);
  Message message{msg, wParam, lParam, 0};
  form_.Dispatch(message);
  return message.Result;
}

void FormPeer::DefaultHandler(Message& message) {
  message.Result = FormProc(message.Msg, message.WParam, message.LParam);
}

bool FormPeer::CommandById(WORD id, WORD code) {
  IdSearch search{id, nullptr};
  EnumChildWindows(hwnd_, MatchId, reinterpret_cast<LPARAM>(&search));
  WindowPeer* child = FromHwnd(search.found);
  return child != nullptr && child->OnCommand(code);
}

void FormPeer::TakeClientSize() {
  RECT client;
  GetClientRect(hwnd_, &client);
  sizing_ = true;
  form_.PeerSetBounds({form_.Left(), form_.Top(), form_.Left() + Unscale(client.right, Dpi()),
                       form_.Top() + Unscale(client.bottom, Dpi())});
  sizing_ = false;
}

void FormPeer::Rescale(int dpi) {
  if (dpi <= 0 || dpi == Dpi()) return;
  // The window keeps its size; the form takes what it holds at the new scale.
  sizing_ = true;
  ForEachPeer(form_, [dpi](WindowPeer& peer) { peer.SetDpi(dpi); });
  sizing_ = false;
  TakeClientSize();
}

LRESULT FormPeer::FormProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && !creating_) TakeClientSize();
      break;
    case kDpiChangedAfterParent:
      // A child window's DPI follows its parent's, here a host window of
      // another program that moved to a display of another scale.
      Rescale(WindowDpi(hwnd_));
      return 0;
    case WM_CLOSE: form_.Close(); return 0;
    case WM_DESTROY:
      // Our own teardown detaches first and never gets here: this is a host
      // that destroyed the window the main form is embedded in. With nothing
      // left to show, the program ends instead of running on unseen.
      if (&form_ == Application::Current().MainForm()) Application::Current().Terminate();
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(form_.Color()));
      return 1;
    }
    case DM_GETDEFID:
      if (HWND button = HandleOf(form_.DefaultButton())) return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
      return 0;
    case WM_COMMAND:
      // Esc: the dialog manager asks for IDCANCEL, which no control of ours has.
      if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
        form_.UserCancel();
        return 0;
      }
      // The dialog manager names the default button by its identifier only.
      if (lParam == 0 || FromHwnd(reinterpret_cast<HWND>(lParam)) == nullptr) {
        if (CommandById(LOWORD(wParam), HIWORD(wParam))) return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
      if (form_.OnMouseActivate) form_.OnMouseActivate(form_);
      break;
    case WM_COPYDATA:
      if (const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam)) {
        form_.CopyDataReceived(data->dwData, data->lpData, data->cbData);
      }
      break;
    case WM_LBUTTONDOWN: pressed_ = true; break;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = false;
        form_.UserClick();
      }
      break;
    case WM_ACTIVATE:
    case WM_SETFOCUS:
      // Back to the control that had the focus when the form was left, or
      // to its first field. A form embedded in another window is never
      // activated itself: that window gives it the focus.
      if (msg == WM_SETFOCUS || LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = HandleOf(form_.ActiveControl());
        if (focus == nullptr || !IsWindowVisible(focus) || !IsWindowEnabled(focus)) focus = HandleOf(FirstField(form_));
        if (focus != nullptr) {
          SetFocus(focus);
          return 0;
        }
      }
      break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // Another scheme, high contrast on or off: everything is drawn again
      // in its colours. The system's common controls hear of it only from
      // their top-level window.
      if (msg == WM_SYSCOLORCHANGE || wParam == SPI_SETHIGHCONTRAST || wParam == 0) {
        SchemeChanged();
        ForEachPeer(form_, [this, msg, wParam, lParam](WindowPeer& peer) {
          if (&peer != this && msg == WM_SYSCOLORCHANGE) SendMessageW(peer.Hwnd(), msg, wParam, lParam);
          peer.Changed(Aspect::Color);
        });
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      }
      break;
    case WM_DPICHANGED: {
      int dpi = HIWORD(wParam);
      ForEachPeer(form_, [dpi](WindowPeer& peer) { peer.SetDpi(dpi); });
      auto* suggested = reinterpret_cast<RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
  }
  return WindowPeer::WndProc(msg, wParam, lParam);
}

}  // namespace pravik::ui::win
