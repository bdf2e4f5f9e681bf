/*
 * Sends a code and a text as one WM_COPYDATA message; locals can hold the data because
 * SendMessageA returns only after it is handled.
 */
#include "tunedeck/win/channel_win.h"

namespace pravik::tunedeck::win {

void SendCopyData(HWND dialogWindow, HWND replyWindow, uint32_t code, const std::string& ansiPayload) {
  COPYDATASTRUCT data;
  data.dwData = code;
  // The terminating NUL is sent too: "AB" has a size of 3.
  data.cbData = static_cast<DWORD>(ansiPayload.size() + 1);
  data.lpData = const_cast<char*>(ansiPayload.c_str());
  SendMessageA(dialogWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow), reinterpret_cast<LPARAM>(&data));
}

}  // namespace pravik::tunedeck::win
