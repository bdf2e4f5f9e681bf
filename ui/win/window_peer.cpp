#include "ui/win/window_peer.h"

#include <windowsx.h>

#include <exception>
#include <set>
#include <vector>

#include "common/win/unicode.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/menus.h"
#include "ui/win/accessible.h"
#include "ui/win/gdi.h"

namespace pravik::ui::win {

const wchar_t kPaneClass[] = L"PravikPane";

namespace {

const wchar_t kPeerProp[] = L"PravikPeer";

// Child window identifiers, unique in the process so that a form can find
// its default button by identifier wherever it sits.
UINT NextId() {
  // Runs from 1000 to 32767 and then starts again at 1000, which keeps an identifier within the 16
  // bits WM_COMMAND has for it.
  static UINT next = 1000;
  if (next > 0x7FFF) next = 1000;
  return next++;
}

// Destroys the menu on every way out of the scope, also when the handler of a picked item throws.
class MenuHandle {
 public:
  MenuHandle() : menu_(CreatePopupMenu()) {}
  ~MenuHandle() { DestroyMenu(menu_); }
  MenuHandle(const MenuHandle&) = delete;
  MenuHandle& operator=(const MenuHandle&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

// What CreateWindowExW returned, or WindowError with the system's code.
HWND Made(HWND hwnd, const wchar_t* className) {
  if (hwnd == nullptr) {
    // Read before the message is built, because the conversions and allocations there could change
    // the thread's last error.
    const DWORD code = GetLastError();
    throw WindowError("Cannot create a window of class " + pravik::win::Narrow(className), code);
  }
  return hwnd;
}

}  // namespace

void RegisterWindowClass(const WNDCLASSEXW& wc) {
  if (RegisterClassExW(&wc) != 0) return;
  const DWORD code = GetLastError();
  if (code == ERROR_CLASS_ALREADY_EXISTS) return;
  throw WindowError("Cannot register the window class " + pravik::win::Narrow(wc.lpszClassName), code);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Trampoline;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kPaneClass;
  RegisterWindowClass(wc);
  // Set only after success, so a registration that threw is tried again by the next peer.
  done = true;
}

const wchar_t* FormWindowClass(const std::string& className) {
  // The returned pointer points into the set's own string. Set nodes do not move when others are
  // inserted, so it stays valid for later calls.
  static std::set<std::wstring> registered;
  auto [it, added] = registered.insert(pravik::win::Widen(className));
  if (added) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Trampoline;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = it->c_str();
    try {
      RegisterWindowClass(wc);
    } catch (const WindowError&) {
      // Left in the set, the name would pass for registered on the next call, and creating the
      // window would fail instead.
      registered.erase(it);
      throw;
    }
  }
  return it->c_str();
}

LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowPeer* peer = WindowPeer::FromHwnd(hwnd);
  // CreateOwn passes the peer as the creation parameter, and it is used here unchecked, so windows
  // of our classes must be made through CreateOwn. Messages that arrive before WM_NCCREATE find no
  // peer and get the system's default handling.
  if (peer == nullptr && msg == WM_NCCREATE) {
    peer = static_cast<WindowPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    peer->hwnd_ = hwnd;
    SetPropW(hwnd, kPeerProp, peer);
  }
  if (peer == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The default handling runs first because it needs hwnd_. Clearing hwnd_ afterwards keeps the
    // destructor from destroying a window that already went down with its parent. This stands
    // before the detached_ test so that detached peers are unbound too.
    LRESULT result = peer->Default(msg, wParam, lParam);
    RemovePropW(hwnd, kPeerProp);
    peer->hwnd_ = nullptr;
    return result;
  }
  if (peer->detached_) return peer->Default(msg, wParam, lParam);
  // No exception may cross the system's frames: it ends here, in the
  // standard error box, as one leaving an event handler does.
  try {
    return peer->WndProc(msg, wParam, lParam);
  } catch (const std::exception& e) {
    Application::Current().HandleException(e);
  } catch (...) {
    Application::Current().ShowException("");
  }
  return 0;
}

WindowPeer::WindowPeer(Control& control) : control_(control) {
  RegisterClasses();
  if (Control* parent = control.Parent(); parent != nullptr && parent->GetPeer() != nullptr) {
    dpi_ = static_cast<WindowPeer*>(parent->GetPeer())->Dpi();
  } else {
    dpi_ = WindowDpi(nullptr);
  }
}

WindowPeer::~WindowPeer() {
  // DestroyWindow sends messages while the derived part of the peer is already gone; the flag
  // makes Trampoline keep them away from WndProc.
  detached_ = true;
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

WindowPeer* WindowPeer::FromHwnd(HWND hwnd) {
  return hwnd != nullptr ? static_cast<WindowPeer*>(GetPropW(hwnd, kPeerProp)) : nullptr;
}

void WindowPeer::CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent) {
  if (parent == nullptr) parent = reinterpret_cast<HWND>(control_.Parent()->GetPeer()->Handle());
  HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(NextId()));
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (control_.TabStop()) style |= WS_TABSTOP;
  if (className == nullptr) {
    CreateOwn(kPaneClass, style, exStyle, parent, id);
  } else {
    hwnd_ = Made(
        CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, id, GetModuleHandleW(nullptr), nullptr),
        className);
    SetPropW(hwnd_, kPeerProp, this);
    original_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Trampoline)));
  }
  ApplyAll();
}

void WindowPeer::CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, HMENU menu) {
  // The window procedure keeps the handle from WM_NCCREATE on.
  Made(CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, menu, GetModuleHandleW(nullptr), this),
       className);
}

void WindowPeer::ApplyAll() {
  // Visible comes last, so the window appears with its font, text and place already set. Color is
  // not needed here, as OnCtlColor reads it from the model at paint time.
  for (Aspect a : {Aspect::Font, Aspect::Caption, Aspect::Bounds, Aspect::Enabled, Aspect::Contents, Aspect::State,
                   Aspect::Visible}) {
    Changed(a);
  }
}

const Peer* WindowPeer::PlaceAfter(const Peer* previous, bool groupStart) {
  if (hwnd_ == nullptr) return this;
  HWND after = previous != nullptr ? reinterpret_cast<HWND>(previous->Handle()) : HWND_TOP;
  SetWindowPos(hwnd_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  LONG_PTR wanted = groupStart ? style | WS_GROUP : style & ~static_cast<LONG_PTR>(WS_GROUP);
  if (wanted != style) SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
  return this;
}

void WindowPeer::SetDpi(int dpi) {
  dpi_ = dpi;
  Changed(Aspect::Font);
  Changed(Aspect::Bounds);
  Changed(Aspect::Contents);
}

void WindowPeer::Changed(Aspect aspect) {
  // A change made before the window exists is dropped here; ApplyAll reads the model's state once
  // there is one.
  if (hwnd_ == nullptr || Apply(aspect)) return;
  ApplyCommon(aspect);
}

void WindowPeer::ApplyCommon(Aspect aspect) {
  switch (aspect) {
    case Aspect::Bounds: {
      const Rect b = WindowBounds();
      SetWindowPos(hwnd_, nullptr, S(b.Left), S(b.Top), S(b.Width()), S(b.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case Aspect::Visible: ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE); break;
    case Aspect::Enabled: EnableWindow(hwnd_, control_.Enabled()); break;
    case Aspect::Caption: {
      Sync sync(*this);
      // Text the user just typed comes back here through the model; setting
      // it again would move an edit's caret to the start.
      std::wstring text = pravik::win::Widen(control_.Caption());
      std::wstring shown(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
      shown.resize(static_cast<size_t>(GetWindowTextW(hwnd_, shown.data(), static_cast<int>(shown.size()))));
      if (shown != text) SetWindowTextW(hwnd_, text.c_str());
      break;
    }
    case Aspect::Font:
      SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.Font(), dpi_)), TRUE);
      break;
    case Aspect::Color: InvalidateRect(hwnd_, nullptr, TRUE); break;
    case Aspect::Focus: SetFocus(hwnd_); break;
    case Aspect::State:
    case Aspect::Contents: break;
  }
}

HBRUSH WindowPeer::OnCtlColor(HDC dc) {
  SetTextColor(dc, TextRgb(control_.Font().Color, control_.Color()));
  SetBkColor(dc, SurfaceRgb(control_.Color()));
  return BrushFor(control_.Color());
}

LRESULT WindowPeer::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
  return original_ != nullptr ? CallWindowProcW(original_, hwnd_, msg, wParam, lParam)
                              : DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT WindowPeer::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (WindowPeer* child = FromHwnd(reinterpret_cast<HWND>(lParam)); child != nullptr && child != this) {
        if (child->OnCommand(HIWORD(wParam))) return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (WindowPeer* child = FromHwnd(header->hwndFrom); child != nullptr && child != this) {
        LRESULT result = 0;
        if (child->OnNotify(*header, result)) return result;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (WindowPeer* child = FromHwnd(reinterpret_cast<HWND>(lParam)); child != nullptr && child != this) {
        child->OnScroll(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) break;
      if (WindowPeer* child = FromHwnd(item->hwndItem); child != nullptr && child->OnDrawItem(*item)) return TRUE;
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      if (WindowPeer* child = FromHwnd(reinterpret_cast<HWND>(lParam)); child != nullptr && child != this) {
        return reinterpret_cast<LRESULT>(child->OnCtlColor(reinterpret_cast<HDC>(wParam)));
      }
      break;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == hwnd_ && control_.PopupMenu() != nullptr) {
        ShowPopupMenu(lParam);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT &&
          control_.Cursor() != Cursor::Default) {
        LPCWSTR id = control_.Cursor() == Cursor::SizeWE ? reinterpret_cast<LPCWSTR>(IDC_SIZEWE)
                                                         : reinterpret_cast<LPCWSTR>(IDC_HAND);
        SetCursor(LoadCursorW(nullptr, id));
        return TRUE;
      }
      break;
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == OBJID_CLIENT && AnswersForItself(control_)) {
        if (LRESULT answer = AccessibleAnswer(hwnd_, control_, wParam)) return answer;
      }
      break;
    case WM_SETFOCUS:
      if (Form* form = control_.ParentForm(); form != nullptr && form != &control_) form->SetActiveControl(&control_);
      break;
  }
  return Default(msg, wParam, lParam);
}

void WindowPeer::ShowPopupMenu(LPARAM screenPoint) {
  std::vector<MenuItem*> items = control_.PopupMenu()->Items();
  MenuHandle menu;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]->Visible()) continue;
    UINT flags = MF_STRING | (items[i]->Enabled() ? 0 : MF_GRAYED);
    // Identifiers are the index plus one, because TrackPopupMenu returns 0 when nothing is picked.
    // Hidden items keep their number: with the second of three hidden, the identifiers are 1 and
    // 3, and picking 3 clicks items[2].
    AppendMenuW(menu.Get(), flags, i + 1, pravik::win::Widen(items[i]->Caption()).c_str());
  }
  // The signed macros matter with several monitors, where points left of or above the primary one
  // are negative.
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (screenPoint == -1) {
    // From the keyboard: below the control's top-left corner.
    at = {0, 0};
    ClientToScreen(hwnd_, &at);
  }
  UINT picked = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
  if (picked != 0) items[picked - 1]->Click();
}

}  // namespace pravik::ui::win
