#include "common/win/program_win.h"

#include <windows.h>

#include <shellapi.h>

#include <exception>

#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::win {

void LoadDllsFromSystemFolderOnly() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  SetDllDirectoryW(L"");
}

std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

bool RunGuarded(const char* title, const std::function<void()>& program) {
  try {
    program();
    return true;
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, Widen(e.what()).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR);
    return false;
  } catch (...) {
    // Thrown by no code of ours, but a program that just vanished would
    // leave the user nothing to report.
    MessageBoxW(nullptr, L"Unexpected error.", Widen(title).c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
}

void SignalReady(const std::string& utf8Path) {
  const std::wstring path = Widen(utf8Path);
  const std::wstring part = path + L".part";
  {
    ScopedFile file(
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), "ready\n", 6, &written, nullptr)) return;
  }
  MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool ReadyStillThere(const std::string& utf8Path) {
  return GetFileAttributesW(Widen(utf8Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ProcessIsElevated() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  const ScopedHandle token(raw);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token.get(), ::TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

}  // namespace pravik::win
