#pragma once
#include <windows.h>

#include "tunedeck/startup.h"

namespace pravik::tunedeck::win {

// What the system tells of the host window's DPI, through calls found at
// run time (Windows 10 1607 and later); none of it without them.
HostDpiFacts ReadHostDpi(HWND host);

// Before the forms are made: the window thread takes the host window's DPI
// awareness where ChooseEmbedDpi says so. Returns the choice.
EmbedDpi TakeHostDpiAwareness(HWND host);

// Makes the panel a child of the plug-in's host window, filling its client
// area: placed at 640 x 480, then minimised and shown maximised; its forms
// scaled by `formDpi` once it is the host's (0: left as they are).
void EmbedForm(HWND form, HWND host, int formDpi);

}  // namespace pravik::tunedeck::win
