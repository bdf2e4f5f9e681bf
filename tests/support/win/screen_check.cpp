// screen_check.exe: looks at the windows on the screen as a user with high
// contrast or a screen reader meets them, for the screenshot runs.
//   screen_check contrast   every caption on the screen (labels, buttons,
//                           check and radio boxes, group boxes, panels with
//                           text, tabs) must show its text in a text colour
//                           of the scheme on a surface colour of the scheme;
//                           prints each that does not
// Exit code 0 when all pass, 1 when one does not, 2 on bad arguments, 77
// when oleacc reaches no other program's window at all (names).
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win/unicode.h"

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

int Distance(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

// The screen's pixels in the rectangle, as COLORREFs.
std::vector<COLORREF> Grab(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<COLORREF> out;
  if (w <= 0 || h <= 0) return out;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < w * h; ++i) out.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out;
}

// Text shows when the rectangle is mostly one of the scheme's surfaces and
// holds a few pixels of a text colour that goes on it.
bool Readable(const std::vector<COLORREF>& pixels, std::string& why) {
  const int surfaces[] = {COLOR_WINDOW, COLOR_BTNFACE, COLOR_HIGHLIGHT};
  const int texts[] = {COLOR_WINDOWTEXT, COLOR_BTNTEXT, COLOR_GRAYTEXT, COLOR_HIGHLIGHTTEXT};
  why.clear();
  for (int s : surfaces) {
    const COLORREF surface = GetSysColor(s);
    size_t on = 0;
    for (COLORREF p : pixels) on += p == surface ? 1 : 0;
    if (on * 10 < pixels.size() * 3) continue;
    for (int t : texts) {
      const COLORREF text = GetSysColor(t);
      // Smoothed text has few pixels of exactly its colour: a pixel counts
      // when it is much nearer to the text colour than to the surface.
      const int apart = Distance(text, surface);
      if (apart < 64) continue;
      size_t ink = 0;
      for (COLORREF p : pixels) ink += Distance(p, text) * 3 <= apart ? 1 : 0;
      if (ink >= 4) return true;
    }
    why = "no text colour on the surface " + std::to_string(s);
    return false;
  }
  why = "no surface colour of the scheme under it";
  return false;
}

struct Check {
  int checked = 0;
  int failed = 0;
};

BOOL CALLBACK CheckChild(HWND child, LPARAM context) {
  auto& check = *reinterpret_cast<Check*>(context);
  if (!IsWindowVisible(child)) return TRUE;
  const std::wstring cls = ClassOf(child);
  // Boxes whose text is the user's, not a caption.
  for (const wchar_t* skip : {L"Edit", L"ComboBox", L"SysListView32", L"msctls_trackbar32", L"SysHeader32"}) {
    if (lstrcmpiW(cls.c_str(), skip) == 0) return TRUE;
  }
  const std::wstring text = TextOf(child);
  if (text.empty()) return TRUE;
  RECT r;
  GetWindowRect(child, &r);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&r, &r, &screen);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  // A group box's caption is its top line; the rest holds its children.
  if (lstrcmpiW(cls.c_str(), L"Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX) {
    r.bottom = std::min<LONG>(r.bottom, r.top + 20);
  }
  if (IsRectEmpty(&r)) return TRUE;
  // Under an open drop-down list or a box of another window: not on show.
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (HWND top = WindowFromPoint(centre); top == nullptr || GetAncestor(top, GA_ROOT) != GetAncestor(child, GA_ROOT)) {
    return TRUE;
  }
  ++check.checked;
  std::string why;
  if (!Readable(Grab(r), why)) {
    ++check.failed;
    std::printf("not readable: %s \"%s\" at %ld,%ld: %s\n", pravik::win::Narrow(cls).c_str(),
                pravik::win::Narrow(text).c_str(), r.left, r.top, why.c_str());
  }
  return TRUE;
}

BOOL CALLBACK CheckTop(HWND window, LPARAM context) {
  if (!IsWindowVisible(window) || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return TRUE;
  EnumChildWindows(window, CheckChild, context);
  return TRUE;
}

struct Spoken {
  std::wstring cls, name;
  long role = 0;
  HWND window = nullptr;
};

int unreachable = 0;  // windows oleacc gave no object for

// What oleacc reports for the window itself; false when it reports nothing.
bool Speak(HWND window, Spoken& out) {
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&acc)))) {
    ++unreachable;
    return false;
  }
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (acc->get_accName(self, &name) == S_OK && name != nullptr) out.name = name;
  SysFreeString(name);
  VARIANT role;
  VariantInit(&role);
  if (acc->get_accRole(self, &role) == S_OK && role.vt == VT_I4) out.role = role.lVal;
  acc->Release();
  return true;
}

bool Interactive(HWND window, const std::wstring& cls) {
  if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
    return (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
  }
  for (const wchar_t* kind : {L"Edit", L"ComboBox", L"msctls_trackbar32", L"SysListView32", L"SysTabControl32"}) {
    if (lstrcmpiW(cls.c_str(), kind) == 0) return true;
  }
  return false;
}

BOOL CALLBACK SpeakChild(HWND child, LPARAM context) {
  auto& spoken = *reinterpret_cast<std::vector<Spoken>*>(context);
  if (!IsWindowVisible(child)) return TRUE;
  Spoken s;
  s.cls = ClassOf(child);
  s.window = child;
  if (!Speak(child, s)) return TRUE;
  if (Interactive(child, s.cls) || s.role == ROLE_SYSTEM_GRAPHIC) spoken.push_back(s);
  return TRUE;
}

BOOL CALLBACK SpeakTop(HWND window, LPARAM context) {
  if (!IsWindowVisible(window) || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return TRUE;
  // An open drop-down list is its combo box's, which is named.
  if (lstrcmpiW(ClassOf(window).c_str(), L"ComboLBox") == 0) return TRUE;
  auto& spoken = *reinterpret_cast<std::vector<Spoken>*>(context);
  Spoken s;
  s.cls = ClassOf(window);
  s.window = window;
  if (Speak(window, s)) spoken.push_back(s);
  EnumChildWindows(window, SpeakChild, context);
  return TRUE;
}

int Names() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::vector<Spoken> spoken;
  EnumWindows(SpeakTop, reinterpret_cast<LPARAM>(&spoken));
  int bad = 0;
  for (size_t i = 0; i < spoken.size(); ++i) {
    const Spoken& s = spoken[i];
    // One line each: a caption's line break shows as \n.
    std::string name = pravik::win::Narrow(s.name);
    for (size_t at = 0; (at = name.find('\n', at)) != std::string::npos; at += 2) name.replace(at, 1, "\\n");
    std::printf("%s\t%s\t%ld\n", pravik::win::Narrow(s.cls).c_str(), name.c_str(), s.role);
    if (s.name.empty()) {
      std::fprintf(stderr, "no name: %s\n", pravik::win::Narrow(s.cls).c_str());
      ++bad;
    }
    for (size_t j = 0; j < i; ++j) {
      if (spoken[j].name == s.name && !s.name.empty() &&
          GetAncestor(spoken[j].window, GA_ROOT) == GetAncestor(s.window, GA_ROOT)) {
        std::fprintf(stderr, "two named %s\n", pravik::win::Narrow(s.name).c_str());
        ++bad;
      }
    }
  }
  // Wine's 64-bit oleacc gives no object for any window of another program,
  // the system's own statics included (E_NOINTERFACE): nothing to check.
  if (spoken.empty() && unreachable > 0) {
    std::fprintf(stderr, "oleacc reaches no window of another program here\n");
    return 77;
  }
  return spoken.empty() || bad > 0 ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring action = argv[1];
  if (action == L"contrast") {
    Check check;
    EnumWindows(CheckTop, reinterpret_cast<LPARAM>(&check));
    std::printf("%d captions looked at, %d not readable\n", check.checked, check.failed);
    return check.checked > 0 && check.failed == 0 ? 0 : 1;
  }
  if (action == L"names") return Names();
  return 2;
}
