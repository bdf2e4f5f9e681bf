#include "common/win/caption_console_win.h"

#include <cstdio>
#include <string>

#include "common/win/unicode.h"

namespace pravik::win {

void Win32DebugConsole::Open() {
  AllocConsole();
  output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  std::freopen("CONOUT$", "w", stdout);
}

void Win32DebugConsole::PrintNarrow(std::string_view utf8) {
  std::string ansi = WideToAnsi(Widen(utf8));
  std::fwrite(ansi.data(), 1, ansi.size(), stdout);
  std::fflush(stdout);
}

// The C runtime's wprintf would convert to the "C" locale and stop at the
// first Chinese character; the console takes UTF-16 as it is.
void Win32DebugConsole::PrintWide(std::string_view utf8) {
  std::fflush(stdout);
  std::wstring text = Widen(utf8);
  DWORD written = 0;
  if (!WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) PrintNarrow(utf8);
}

}  // namespace pravik::win
