#include "tunedeck/win/embed_win.h"

namespace pravik::tunedeck::win {

void EmbedForm(HWND form, HWND host) {
  // A top-level window given a parent must become a child window, or it is
  // neither drawn nor clipped as part of the host.
  LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
  SetWindowLongPtrW(form, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
  SetParent(form, host);
  SetWindowPos(form, nullptr, 0, 0, 640, 480, SWP_SHOWWINDOW);
  // Minimising first makes the maximise measure the new parent's client area.
  ShowWindow(form, SW_MINIMIZE);
  ShowWindow(form, SW_SHOWMAXIMIZED);
}

}  // namespace pravik::tunedeck::win
