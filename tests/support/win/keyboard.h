// Keys typed through the system's input queue, as a user types them: they
// go to the window with the focus, where the system lets input through.
// Wine delivers them only with a graphics driver (PRAVIK_WINE_X11=1 under
// Xvfb), not with the null one that the other Windows tests run on.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace pravik::testing {

inline bool KeyboardReachesWindows() {
  const char* x11 = std::getenv("PRAVIK_WINE_X11");
  return x11 != nullptr && std::strcmp(x11, "1") == 0;
}

// Presses the modifiers, then the key, and lets go of all of them.
inline void SendKey(WORD key, std::initializer_list<WORD> modifiers = {}) {
  std::vector<INPUT> input;
  auto add = [&input](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_APPS || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
        vk == VK_END) {
      i.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    input.push_back(i);
  };
  for (WORD m : modifiers) add(m, false);
  add(key, false);
  add(key, true);
  for (auto m = modifiers.end(); m != modifiers.begin();) add(*--m, true);
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Types text as characters (not keys), as an input method does.
inline void SendText(const wchar_t* text) {
  std::vector<INPUT> input;
  for (const wchar_t* c = text; *c != 0; ++c) {
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = *c;
      i.ki.dwFlags = KEYEVENTF_UNICODE | up;
      input.push_back(i);
    }
  }
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// The window with the keyboard focus in the thread that made `window`,
// which may belong to another process.
inline HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

}  // namespace pravik::testing

namespace pravik::testing {

// Presses Tab until `target` has the focus; false when it never does
// within `most` presses. `target` may belong to another process.
inline bool TabTo(HWND target, int most = 80) {
  for (int i = 0; i < most; ++i) {
    if (FocusOf(target) == target) return true;
    const HWND before = FocusOf(target);
    SendKey(VK_TAB);
    // Until the key has moved the focus (a window of another process).
    for (int wait = 0; wait < 50 && FocusOf(target) == before; ++wait) Sleep(5);
  }
  return FocusOf(target) == target;
}

}  // namespace pravik::testing
