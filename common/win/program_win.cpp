#include "common/win/program_win.h"

#include <windows.h>

#include <shellapi.h>

#include <delayimp.h>

#include <exception>

#include "common/load_failure.h"
#include "common/win/language_win.h"
#include "common/win/package_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::win {
namespace {

// Set by the program's first statements, before any call that loads a DLL,
// then only read.
struct LoadFailurePolicy {
  const char* program = "Pravik";
  int exitCode = kDllNotLoadedExit;
  LoadFailureReport report = LoadFailureReport::kBox;
};
LoadFailurePolicy loadFailurePolicy;
LONG loadFailureSaid = 0;

// Called by the delay-load helper where it would raise its exception. Uses
// only what every program imports at load time (kernel32, user32, advapi32).
FARPROC WINAPI OnDelayLoadFailure(unsigned notify, PDelayLoadInfo info) {
  if (notify != dliFailLoadLib && notify != dliFailGetProc) return nullptr;
  // One report: another thread that fails meanwhile waits for the end.
  if (InterlockedExchange(&loadFailureSaid, 1) != 0) Sleep(INFINITE);
  LoadFailure failure{info->szDll != nullptr ? info->szDll : "?", std::nullopt, info->dwLastError};
  if (notify == dliFailGetProc) {
    failure.function =
        info->dlp.fImportByName ? std::string(info->dlp.szProcName) : "#" + std::to_string(info->dlp.dwOrdinal);
  }
  const LoadFailurePolicy& policy = loadFailurePolicy;
  if (policy.report == LoadFailureReport::kStandardError) {
    const SystemAnsiCodec codec;
    StdoutLines(codec, true).Print(LoadFailureLine(failure, policy.program) + "\n");
  } else {
    MessageBoxW(nullptr, Widen(LoadFailureBoxText(failure, DecideLanguage())).c_str(), Widen(policy.program).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  ExitProcess(static_cast<UINT>(policy.exitCode));
}

}  // namespace
}  // namespace pravik::win

// The delay-load helper's own hook, in place before the first statement.
extern "C" {
PfnDliHook __pfnDliFailureHook2 = pravik::win::OnDelayLoadFailure;
}

namespace pravik::win {

void EndOnLoadFailure(const char* program, int exitCode, LoadFailureReport report) {
  loadFailurePolicy = {program, exitCode, report};
}

namespace {

// Every DLL that a program of the suite delay-loads (cmake/PravikDelayLoad.cmake).
constexpr const wchar_t* kDelayLoadedDlls[] = {
#include "delay_loaded_dlls.inc"
};

// Whether the system maps the name to its own copy whatever the search: a
// KnownDLL, or one the program's manifest binds to a side-by-side assembly
// (the common controls).
bool SystemMapsName(const wchar_t* name) {
  ACTCTX_SECTION_KEYED_DATA redirected{};
  redirected.cbSize = sizeof(redirected);
  if (FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &redirected)) {
    return true;
  }
  ScopedKey key;
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs", 0,
                    KEY_READ, &raw) != ERROR_SUCCESS) {
    return false;
  }
  key.Reset(raw);
  for (DWORD i = 0;; ++i) {
    wchar_t value[256];
    wchar_t data[MAX_PATH];
    DWORD valueChars = 256;
    DWORD dataBytes = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status = RegEnumValueW(key.get(), i, value, &valueChars, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                      &dataBytes);
    if (status == ERROR_NO_MORE_ITEMS) return false;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    if (lstrcmpiW(data, name) == 0) return true;
  }
}

// Tests force the older systems' way on a system that has the newer one.
bool FallbackForced() {
  wchar_t value[2];
  return GetEnvironmentVariableW(L"PRAVIK_FORCE_DLL_FALLBACK", value, 2) == 1 && value[0] == L'1';
}

}  // namespace

void LoadDllsFromSystemFolderOnly() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (setDefault != nullptr && !FallbackForced() && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Windows 7 without its loader update. SetDllDirectoryW(L"") takes only the
  // working folder out of the search; the program's folder is still searched
  // first. So every DLL the suite delay-loads that the system does not map
  // itself is loaded now, by its full path in the system folder, and stays loaded: the
  // delay-load helper's later load by name finds it loaded and searches no
  // folder. LOAD_WITH_ALTERED_SEARCH_PATH has the DLL's own imports looked
  // for in the system folder first, too.
  SetDllDirectoryW(L"");
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  for (const wchar_t* dll : kDelayLoadedDlls) {
    if (SystemMapsName(dll)) continue;
    // One that cannot be loaded is said by the delay-load hook at its first use.
    LoadLibraryExW((std::wstring(system, n) + L"\\" + dll).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
}

std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(argv[i]));
  // The pointers and their strings are one block, so one LocalFree releases both.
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
    // The inner block closes the file before the rename, which its share mode of 0 would otherwise
    // block.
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
