#pragma once
#include <windows.h>

namespace pravik::tunedeck::win {

// Makes the panel a child of the plug-in's host window, filling its client
// area: placed at 640 x 480, then minimised and shown maximised.
void EmbedForm(HWND form, HWND host);

}  // namespace pravik::tunedeck::win
