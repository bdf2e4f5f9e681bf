// The one place where 96-DPI model units become device pixels and back.
#pragma once
#include <windows.h>

namespace pravik::ui::win {

inline int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }
inline int Unscale(int pixels, int dpi) { return MulDiv(pixels, 96, dpi); }

// The window's DPI (per monitor where the system tells), else the screen's.
int WindowDpi(HWND window);

}  // namespace pravik::ui::win
