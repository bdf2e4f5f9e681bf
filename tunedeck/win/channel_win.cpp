#include "tunedeck/win/channel_win.h"

namespace pravik::tunedeck::win {

void CopyDataTransport::Send(uint32_t code, const std::string& ansiPayload) {
  COPYDATASTRUCT data;
  data.dwData = code;
  data.cbData = static_cast<DWORD>(ansiPayload.size() + 1);
  data.lpData = const_cast<char*>(ansiPayload.c_str());
  // A peer that answers at once has its reply stored before this returns:
  // its WM_COPYDATA reaches our window while SendMessage blocks.
  SendMessageA(dialog_, WM_COPYDATA, reinterpret_cast<WPARAM>(replyWindow_), reinterpret_cast<LPARAM>(&data));
}

void StoreCopyDataReply(FeatureChannel& channel, LPARAM lParam) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (data == nullptr) return;
  channel.StoreReply(static_cast<uint32_t>(data->dwData), data->lpData, data->cbData);
}

void PumpOneMessage(uint32_t timeoutMs) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Sent messages (the peer's replies) are delivered inside the wait and Peek.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
  }
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace pravik::tunedeck::win
