// Running the Windows tools and keeping the print spooler running, behind
// ports: Windows implements them in common/win/process_runner_win.h, tests of
// their callers use RecordingRunner and FakeServices
// (common/process_runner_recording.h). Every call blocks until it returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/tool_commands.h"

namespace pravik {

// Exit codes with a meaning of their own.
constexpr int kRunFailed = -1;     // not started, or its exit code not readable
constexpr int kStillActive = 259;  // STILL_ACTIVE: the time limit ran out first

constexpr int kOutputTooLarge = -2;  // a captured run wrote more than it may: ended, its output dropped

// A captured run keeps the whole of its output, read in chunks of at most
// 4,095 bytes, up to this many bytes: a tool that writes more is ended and
// the run fails (kOutputTooLarge), so that output is never cut silently.
constexpr size_t kCaptureLimitBytes = 16u << 20;
constexpr size_t kCaptureChunkBytes = 4095;

// The output of a captured run as it accumulates. A zero byte ends what is
// kept of its chunk (the tools write text; what follows a zero is no part
// of it).
class CapturedOutput {
 public:
  // False, and from then on nothing kept, once the output passes the limit.
  bool Append(const char* chunk, size_t bytes);
  bool TooLarge() const { return tooLarge_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool tooLarge_ = false;
};

// ShellExecuteEx's show states and mask flags, as far as the suite uses them.
constexpr int kShowHidden = 0;                  // SW_HIDE
constexpr int kShowNormal = 1;                  // SW_SHOWNORMAL
constexpr uint32_t kMaskNoCloseProcess = 0x40;  // SEE_MASK_NOCLOSEPROCESS: wait for the program
constexpr uint32_t kMaskNoUi = 0x400;           // SEE_MASK_FLAG_NO_UI: no error box of the shell's own

// What a time limit does to a hidden run that is still going when it passes.
enum class AtLimit { kLeaveRunning, kEnd };

struct ElevatedRun {
  ShellCommand command;
  int show = kShowNormal;
  uint32_t mask = kMaskNoCloseProcess;
  std::optional<uint32_t> waitMs;  // none: wait as long as it runs
  // The waiting thread keeps handling its window messages, so that a window
  // that waits for long stays painted and is not taken for hung.
  bool answerMessages = false;
  // The window that owns the elevation prompt (an HWND); 0 for none.
  uintptr_t owner = 0;
  // What a wait that runs out does to the program (and what it started).
  AtLimit atLimit = AtLimit::kLeaveRunning;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // A refused command (nothing) is not run: -1, or false.
  // Runs hidden and waits, at most timeLimitMs when given; a run still going
  // then is left running or ended (with every process it started), and
  // gives kStillActive. A started tool inherits no handle of this program.
  int RunHidden(const Command& command, std::optional<uint32_t> timeLimitMs = std::nullopt,
                AtLimit atLimit = AtLimit::kLeaveRunning) {
    return command ? Hidden(*command, timeLimitMs, atLimit) : kRunFailed;
  }
  // Runs hidden with standard output and error captured into `output`, the
  // bytes as the tool wrote them: a console tool writes a pipe in the ANSI
  // code page, and the caller decodes before comparing (AnsiCodec). A time
  // limit is a deadline on the whole run: when the tool still runs, or its
  // output is still held open (by a child it left behind), as it passes, the
  // tool and everything it started are ended and the read stops: the result
  // is kStillActive and the output empty, as what it printed is incomplete; so
  // is one that writes more than kCaptureLimitBytes (kOutputTooLarge). The
  // tool inherits only its output pipe and an empty input.
  int RunCaptured(const Command& command, std::string& output, std::optional<uint32_t> timeLimitMs = std::nullopt) {
    output.clear();
    return command ? Captured(*command, output, timeLimitMs) : kRunFailed;
  }
  // Whether the shell started the program with the elevation verb.
  bool RunElevated(const std::optional<ShellCommand>& command, int show = kShowNormal,
                   uint32_t mask = kMaskNoCloseProcess, std::optional<uint32_t> waitMs = std::nullopt,
                   bool answerMessages = false, AtLimit atLimit = AtLimit::kLeaveRunning) {
    return command && Elevated({*command, show, mask, waitMs, answerMessages, 0, atLimit});
  }
  bool RunElevated(const ElevatedRun& run) { return Elevated(run); }
  // Starts a program shown normally, without waiting for it (WinExec's way);
  // true when it started.
  bool RunShown(const Command& command) { return command && Shown(*command); }
  // Runs one command line through a temporary batch file in the native
  // system folder, for at most 5 s.
  int RunThroughBatch(const Command& command) { return command ? ThroughBatch(*command) : kRunFailed; }
  // "x64" or "x32".
  virtual std::string ToolArchitecture() = 0;
  // Why the shell refused the latest elevated run: its system error code.
  virtual uint32_t LastShellError() const { return 0; }
  // The exit code of the latest elevated run that was waited for: kStillActive
  // when the wait ran out first, kRunFailed when there was nothing to wait on.
  virtual int LastElevatedExitCode() const { return kRunFailed; }

 protected:
  virtual int Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) = 0;
  virtual int Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) = 0;
  virtual bool Elevated(const ElevatedRun& run) = 0;
  virtual int ThroughBatch(const std::string& command) = 0;
  virtual bool Shown(const std::string& command) = 0;
};

class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  virtual bool IsServiceRunning(std::string_view name) = 0;
  // Asks a stopped service to start; true when it runs or the request was
  // accepted. Does not wait for it to reach the running state.
  virtual bool EnsureServiceRunning(std::string_view name) = 0;
};

}  // namespace pravik
