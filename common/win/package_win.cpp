#include "common/win/package_win.h"

#include <windows.h>

#include <setupapi.h>

namespace pravik::win {

bool WinDriverStore::UninstallOemPackage(std::string_view publishedName) {
  const std::string ansi = codec_.ToAnsi(publishedName);
  return SetupUninstallOEMInfA(ansi.c_str(), SUOI_FORCEDELETE, nullptr) != FALSE;
}

void StdoutLines::Print(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const std::string ansi = codec_.ToAnsi(text);
  DWORD written = 0;
  WriteFile(out, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

}  // namespace pravik::win
