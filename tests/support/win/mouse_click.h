// A genuine click at the middle of a window, through the system's input
// queue: it reaches the window only where the system lets input through
// (a window disabled by a modal dialog takes none).
#pragma once
#include <windows.h>

namespace pravik::testing {

// The same at a point of the screen.
inline void SendClickAtScreen(int x, int y) {
  SetCursorPos(x, y);
  INPUT input[2]{};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

inline void SendClickAt(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  SendClickAtScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace pravik::testing
