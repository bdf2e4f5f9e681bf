#include "common/win/process_runner_win.h"

#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "common/win/scoped.h"
#include "common/win/unicode.h"

namespace pravik::win {
namespace {

static_assert(kShowHidden == SW_HIDE && kShowNormal == SW_SHOWNORMAL);
static_assert(kMaskNoCloseProcess == SEE_MASK_NOCLOSEPROCESS && kMaskNoUi == SEE_MASK_FLAG_NO_UI);
static_assert(kStillActive == STILL_ACTIVE);

constexpr DWORD kBatchTimeLimitMs = 5000;
constexpr DWORD kTempPathChars = 256;

std::string WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return Narrow(folder);
}

// The command line goes to the child in the ANSI code page; CreateProcessA
// may write into it, so it is a buffer of our own.
std::string AnsiCommandLine(const std::string& command) { return WideToAnsi(Widen(command)); }

int ExitCode(HANDLE process) {
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return kRunFailed;
  return static_cast<int>(code);
}

// The manager, and the service with as much access as it grants.
bool OpenServiceHandles(std::string_view name, ScopedService& manager, ScopedService& service) {
  manager.Reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) manager.Reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
  if (!manager) return false;
  const std::wstring wide = Widen(name);
  service.Reset(OpenServiceW(manager.get(), wide.c_str(), SERVICE_ALL_ACCESS));
  if (!service)
    service.Reset(OpenServiceW(manager.get(), wide.c_str(), SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP));
  return static_cast<bool>(service);
}

void CALLBACK EndLateProcess(void* process, BOOLEAN timedOut) {
  if (timedOut) TerminateProcess(process, kStillActive);
}

}  // namespace

std::string SystemFolder() {
  wchar_t path[MAX_PATH];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::string() : WithBackslash(std::wstring(path, n));
}

std::string NativeSystemFolder() {
  BOOL wow64 = FALSE;
  if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
    wchar_t windows[MAX_PATH];
    UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return WithBackslash(std::wstring(windows, n)) + "Sysnative\\";
  }
  return SystemFolder();
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return Narrow(path.substr(0, path.rfind(L'\\') + 1));
}

ToolFolders MachineToolFolders() {
  return {SystemFolder(), NativeSystemFolder(), ProgramFolder(), WinProcessRunner().ToolArchitecture()};
}

std::string WinProcessRunner::ToolArchitecture() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return ToolArchitectureFor(info.wProcessorArchitecture);
}

int WinProcessRunner::Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) {
  std::string line = AnsiCommandLine(command);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi)) {
    return kRunFailed;
  }
  ScopedHandle process(pi.hProcess), thread(pi.hThread);
  // When the limit runs out the tool goes on running, and its exit code
  // reads STILL_ACTIVE, unless the caller wants it ended.
  if (WaitForSingleObject(process.get(), timeLimitMs ? *timeLimitMs : INFINITE) == WAIT_TIMEOUT &&
      atLimit == AtLimit::kEnd) {
    TerminateProcess(process.get(), kStillActive);
    return kStillActive;
  }
  return ExitCode(process.get());
}

int WinProcessRunner::Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return kRunFailed;
  ScopedHandle reader(readEnd);
  // Only the write end goes to the child: a read end inherited by it would
  // be one more reader of its own output.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  ScopedHandle process, thread;
  {
    ScopedHandle writer(writeEnd);
    std::string line = AnsiCommandLine(command);
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    startup.dwFlags |= STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &pi)) {
      return kRunFailed;
    }
    process.Reset(pi.hProcess);
    thread.Reset(pi.hThread);
  }  // the parent's write end closes here, so the read fails once the child's copies are gone

  // A tool that hangs keeps its end of the pipe open, so the reads below
  // would wait for ever: past the limit a pool thread ends it, which closes
  // the pipe.
  HANDLE watch = nullptr;
  if (timeLimitMs) {
    RegisterWaitForSingleObject(&watch, process.get(), EndLateProcess, process.get(), *timeLimitMs, WT_EXECUTEONLYONCE);
  }
  CapturedOutput captured;
  char chunk[kCaptureChunkBytes + 1];
  for (;;) {
    std::memset(chunk, 0, sizeof(chunk));
    DWORD got = 0;
    if (!ReadFile(readEnd, chunk, kCaptureChunkBytes, &got, nullptr)) break;
    captured.Append(chunk, got);
    Sleep(1);
  }
  // Waiting on the process rather than polling for STILL_ACTIVE: a tool
  // whose own exit code is 259 would keep a poll going for ever.
  WaitForSingleObject(process.get(), INFINITE);
  if (watch != nullptr) UnregisterWaitEx(watch, INVALID_HANDLE_VALUE);
  const int code = ExitCode(process.get());
  // Ended at the limit: what it printed is incomplete.
  if (timeLimitMs && code == kStillActive) return kStillActive;
  output = captured.Text();
  return code;
}

bool WinProcessRunner::Elevated(const ElevatedRun& run) {
  const std::wstring file = Widen(run.command.file);
  const std::wstring parameters = Widen(run.command.parameters);
  const std::wstring folder = Widen(run.command.folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = run.mask;
  info.hwnd = nullptr;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = run.show;
  lastElevatedExitCode_ = kRunFailed;
  if (!ShellExecuteExW(&info)) {
    lastShellError_ = GetLastError();
    return false;
  }
  if ((run.mask & SEE_MASK_NOCLOSEPROCESS) && info.hProcess != nullptr) {
    ScopedHandle process(info.hProcess);
    WaitForSingleObject(process.get(), run.waitMs ? *run.waitMs : INFINITE);
    lastElevatedExitCode_ = ExitCode(process.get());
  }
  return true;
}

int WinProcessRunner::ThroughBatch(const std::string& command) {
  wchar_t temp[kTempPathChars];
  DWORD n = GetTempPathW(kTempPathChars, temp);
  if (n == 0 || n >= kTempPathChars) return kRunFailed;
  // A name of this run's own, made by this run: a fixed name could be
  // another process's file, put there between writing and running it.
  std::wstring batch;
  ScopedFile file;
  for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
    batch = std::wstring(temp, n) + L"~temp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount() + attempt) + L".bat";
    file.Reset(CreateFileW(batch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  if (!file) return kRunFailed;
  const std::string bytes = WideToAnsi(Widen(BatchFileText(NativeSystemFolder(), command)));
  DWORD written = 0;
  const bool whole = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  file.Reset(INVALID_HANDLE_VALUE);
  if (!whole) {
    DeleteFileW(batch.c_str());
    return kRunFailed;
  }
  // cmd by its full path; /s with the whole path in a second pair of quotes
  // keeps a temporary folder with blanks or brackets one argument.
  std::string line(1, '"');
  line += SystemFolder() + "cmd.exe\" /s /c \"\"" + Narrow(batch) + "\"\"";
  const int code = Hidden(line, kBatchTimeLimitMs, AtLimit::kLeaveRunning);
  DeleteFileW(batch.c_str());
  return code;
}

bool WinProcessRunner::Shown(const std::string& command) {
  std::string line = AnsiCommandLine(command);
  // Above 31: started.
  return WinExec(line.c_str(), SW_SHOWNORMAL) > 31;
}

bool WinServiceControl::IsServiceRunning(std::string_view name) {
  ScopedService manager, service;
  if (!OpenServiceHandles(name, manager, service)) return false;
  SERVICE_STATUS status{};
  return QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING;
}

bool WinServiceControl::EnsureServiceRunning(std::string_view name) {
  ScopedService manager, service;
  if (!OpenServiceHandles(name, manager, service)) return false;
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.get(), &status)) return false;
  if (status.dwCurrentState == SERVICE_RUNNING) return true;
  return StartServiceW(service.get(), 0, nullptr) != FALSE;
}

}  // namespace pravik::win
