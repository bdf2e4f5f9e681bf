// The feature channel's request on Windows: WM_COPYDATA to the plug-in's
// dialog window, naming the window that takes the reply.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace pravik::tunedeck::win {

// A plug-in that answers at once has its reply delivered to replyWindow
// before this returns: its WM_COPYDATA arrives while SendMessage blocks.
void SendCopyData(HWND dialogWindow, HWND replyWindow, uint32_t code, const std::string& ansiPayload);

}  // namespace pravik::tunedeck::win
