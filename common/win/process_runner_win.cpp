#include "common/win/process_runner_win.h"

#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "common/win/com_thread.h"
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

// A started tool and the job that holds it and whatever it starts in turn,
// so that a time limit ends the whole tree, not only the tool.
struct StartedTool {
  ScopedHandle job;  // none where the system refused one: the tool alone then
  ScopedProcess process;
  explicit operator bool() const { return static_cast<bool>(process); }
  void End() {
    if (!job || !TerminateJobObject(job.get(), kStillActive)) TerminateProcess(process.get(), kStillActive);
  }
};

// Creates the process of a command line, UTF-16 so that a name outside the
// ANSI code page reaches the child whole. CreateProcessW may write into the
// line, so it is a buffer of our own. The child inherits exactly the handles
// listed (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), none when there are none: not
// the wizard's socket, nor any other tool's pipe. It starts suspended, is put
// into a job of its own, then runs.
StartedTool Start(const std::string& command, STARTUPINFOW& startup, const std::vector<HANDLE>& inherited = {}) {
  std::wstring line = Widen(command);
  STARTUPINFOEXW extended{};
  extended.StartupInfo = startup;
  std::vector<char> attributes;
  DWORD flags = CREATE_SUSPENDED;
  if (!inherited.empty()) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attributes.resize(size);
    extended.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(extended.lpAttributeList, 1, 0, &size)) return {};
    if (!UpdateProcThreadAttribute(extended.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   const_cast<HANDLE*>(inherited.data()), inherited.size() * sizeof(HANDLE), nullptr,
                                   nullptr)) {
      DeleteProcThreadAttributeList(extended.lpAttributeList);
      return {};
    }
    extended.StartupInfo.cb = sizeof(extended);
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, !inherited.empty(), flags, nullptr,
                                      nullptr, &extended.StartupInfo, &started);
  if (extended.lpAttributeList != nullptr) DeleteProcThreadAttributeList(extended.lpAttributeList);
  if (!created) return {};
  StartedTool tool;
  tool.process = ScopedProcess(started);
  tool.job.Reset(CreateJobObjectW(nullptr, nullptr));
  // A program already in a job that allows no other may not get one.
  if (tool.job && !AssignProcessToJobObject(tool.job.get(), started.hProcess)) tool.job.Reset(nullptr);
  ResumeThread(started.hThread);
  return tool;
}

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

// Waits for `object`, at most limitMs when given, while the thread's windows
// answer: their messages are dispatched as they come. A quit message ends
// the wait and is posted again for the loop that owns it.
void WaitAnsweringMessages(HANDLE object, std::optional<uint32_t> limitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    DWORD timeout = INFINITE;
    if (limitMs) {
      const DWORD passed = GetTickCount() - start;
      if (passed >= *limitMs) return;
      timeout = *limitMs - passed;
    }
    if (MsgWaitForMultipleObjects(1, &object, FALSE, timeout, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// The milliseconds left of a limit that started at `start`; INFINITE without one.
DWORD Left(std::optional<uint32_t> limitMs, DWORD start) {
  if (!limitMs) return INFINITE;
  const DWORD passed = GetTickCount() - start;
  return passed >= *limitMs ? 0 : *limitMs - passed;
}

// A pipe for a tool's output whose read end is overlapped, so that a read can
// stop at a deadline: a tool's child can hold the write end long after the
// tool, and an anonymous pipe's read would wait for it. A name of this run's
// own, made by this run (FILE_FLAG_FIRST_PIPE_INSTANCE), reachable from this
// machine only.
bool MakeOutputPipe(ScopedFile& reader, ScopedFile& writer, SECURITY_ATTRIBUTES& inheritable) {
  static LONG serial = 0;
  const std::wstring name = L"\\\\.\\pipe\\pravik-output-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(InterlockedIncrement(&serial)) + L"-" + std::to_wstring(GetTickCount());
  constexpr DWORD kOpen = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
  constexpr DWORD kMode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
  reader.Reset(CreateNamedPipeW(name.c_str(), kOpen, kMode, 1, 0, kCaptureChunkBytes, 0, nullptr));
  if (!reader) return false;
  writer.Reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr));
  return static_cast<bool>(writer);
}

// One read of at most `size` bytes, given up when the limit's deadline
// passes first (then false and timedOut). False also when the pipe ended.
bool ReadBefore(HANDLE pipe, HANDLE event, char* buffer, DWORD size, DWORD waitMs, DWORD& got, bool& timedOut) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  got = 0;
  if (ReadFile(pipe, buffer, size, &got, &overlapped)) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  if (WaitForSingleObject(event, waitMs) == WAIT_TIMEOUT) {
    // The buffer is the system's until the read has ended.
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &got, TRUE);
    timedOut = true;
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, &got, FALSE) != FALSE;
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

std::string ProgramPath() {
  // The path may be longer than MAX_PATH; a full buffer means it was cut.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.substr(0, path.rfind('\\') + 1);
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
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  StartedTool tool = Start(command, startup);
  if (!tool) return kRunFailed;
  // When the limit runs out the tool goes on running, and its exit code
  // reads STILL_ACTIVE, unless the caller wants it ended.
  if (WaitForSingleObject(tool.process.get(), timeLimitMs ? *timeLimitMs : INFINITE) == WAIT_TIMEOUT &&
      atLimit == AtLimit::kEnd) {
    tool.End();
    return kStillActive;
  }
  return ExitCode(tool.process.get());
}

int WinProcessRunner::Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) {
  const DWORD start = GetTickCount();
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  ScopedFile reader;
  StartedTool tool = [&reader, &inheritable, &command]() -> StartedTool {
    // Only the write end goes to the child, and the parent's copy closes once
    // the child has it, so that the read ends when the child's copies are gone.
    ScopedFile writer;
    if (!MakeOutputPipe(reader, writer, inheritable)) return {};
    // An empty input: a tool that asks something gets an end of file at once
    // rather than waiting on this program's console.
    ScopedFile input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input.get();
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    std::vector<HANDLE> inherited{writer.get()};
    if (input) inherited.push_back(input.get());
    return Start(command, startup, inherited);
  }();
  if (!tool) return kRunFailed;
  ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    tool.End();
    return kRunFailed;
  }

  // The limit is a deadline on the whole run: the output is read until it
  // passes, whoever holds the pipe (the tool, or a child it left behind), and
  // then the tool and what it started are ended.
  CapturedOutput captured;
  bool timedOut = false;
  char chunk[kCaptureChunkBytes + 1];
  for (;;) {
    std::memset(chunk, 0, sizeof(chunk));
    DWORD got = 0;
    if (!ReadBefore(reader.get(), event.get(), chunk, kCaptureChunkBytes, Left(timeLimitMs, start), got, timedOut)) {
      break;
    }
    if (!captured.Append(chunk, got)) {
      tool.End();
      break;
    }
  }
  // Waiting on the process rather than polling for STILL_ACTIVE: a tool
  // whose own exit code is 259 would keep a poll going for ever.
  if (timedOut || WaitForSingleObject(tool.process.get(), Left(timeLimitMs, start)) == WAIT_TIMEOUT) {
    tool.End();
    WaitForSingleObject(tool.process.get(), INFINITE);
    // Ended at the limit: what it printed is incomplete.
    return kStillActive;
  }
  if (captured.TooLarge()) return kOutputTooLarge;
  output = captured.Text();
  return ExitCode(tool.process.get());
}

bool WinProcessRunner::Elevated(const ElevatedRun& run) {
  const std::wstring file = Widen(run.command.file);
  const std::wstring parameters = Widen(run.command.parameters);
  const std::wstring folder = Widen(run.command.folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = run.mask;
  // The prompt comes up in front of, and owned by, the window that asked.
  info.hwnd = reinterpret_cast<HWND>(run.owner);
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = run.show;
  lastElevatedExitCode_ = kRunFailed;
  BOOL started = FALSE;
  DWORD shellError = 0;
  {
    // The shell may hand the verb to an extension, which needs COM on this thread.
    const ComForThisThread com;
    started = ShellExecuteExW(&info);
    shellError = GetLastError();
  }
  if (!started) {
    lastShellError_ = shellError;
    return false;
  }
  if ((run.mask & SEE_MASK_NOCLOSEPROCESS) && info.hProcess != nullptr) {
    ScopedHandle process(info.hProcess);
    if (run.answerMessages) {
      WaitAnsweringMessages(process.get(), run.waitMs);
    } else {
      WaitForSingleObject(process.get(), run.waitMs ? *run.waitMs : INFINITE);
    }
    if (run.atLimit == AtLimit::kEnd && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process.get(), kStillActive);
      WaitForSingleObject(process.get(), INFINITE);
      lastElevatedExitCode_ = kStillActive;
      return true;
    }
    lastElevatedExitCode_ = ExitCode(process.get());
  }
  return true;
}

int WinProcessRunner::ThroughBatch(const std::string& command) {
  wchar_t temp[kTempPathChars];
  DWORD n = GetTempPathW(kTempPathChars, temp);
  if (n == 0 || n >= kTempPathChars) return kRunFailed;
  // cmd reads a batch file in the code page: a command it cannot hold would
  // run with "?" in its place, so it does not run at all.
  const std::string text = BatchFileText(NativeSystemFolder(), command);
  const SystemAnsiCodec codec;
  if (!codec.Holds(text)) return kRunFailed;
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
  const std::string bytes = codec.ToAnsi(text);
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
  // What WinExec does, without its ANSI command line: started, shown
  // normally, not awaited.
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  return static_cast<bool>(Start(command, startup));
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
