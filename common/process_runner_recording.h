// The process runner and service control for tests of their callers: every
// run is recorded, and a test scripts the exit code, output or shell result
// of the commands that contain a text.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/process_runner.h"

namespace pravik {

enum class RunMode { kHidden, kCaptured, kElevated, kThroughBatch, kShown };

struct RecordedRun {
  RunMode mode;
  std::string command;                       // the command line, or file + " " + parameters
  std::optional<uint32_t> timeLimitMs;       // hidden runs: the limit; elevated: the wait
  std::string folder;                        // elevated runs: the working folder
  AtLimit atLimit = AtLimit::kLeaveRunning;  // hidden and elevated runs: what the limit does; captured: kEnd
  bool operator==(const RecordedRun&) const = default;
};

struct ScriptedResult {
  int exitCode = 0;
  std::string output;       // what a captured run receives
  bool shellStarts = true;  // what an elevated run returns
  uint32_t shellError = 0;  // and, when it does not start, why
  // A tool that never ends: a run with a time limit gives kStillActive (and
  // no output); one without throws, as it would wait for ever.
  bool neverEnds = false;
};

class RecordingRunner final : public ProcessRunner {
 public:
  // Every later command line that contains `text` gets `result`; the most
  // recently scripted matching text wins. Unscripted commands exit with 0.
  void Script(std::string text, ScriptedResult result);
  void SetArchitecture(std::string arch) { arch_ = std::move(arch); }

  // Runs while each hidden, captured or started elevated run is under way,
  // after it is recorded: what the program or the waiting window may do
  // meanwhile.
  std::function<void(const std::string& command)> whileRunning;

  const std::vector<RecordedRun>& Runs() const { return runs_; }
  // Every elevated run as asked for: show state, mask and wait included.
  const std::vector<ElevatedRun>& ElevatedRuns() const { return elevatedRuns_; }
  std::vector<std::string> Commands() const;

  std::string ToolArchitecture() override { return arch_; }
  uint32_t LastShellError() const override { return lastShellError_; }
  int LastElevatedExitCode() const override { return lastElevatedExitCode_; }

 protected:
  int Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) override;
  int Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) override;
  bool Elevated(const ElevatedRun& run) override;
  int ThroughBatch(const std::string& command) override;
  bool Shown(const std::string& command) override;

 private:
  const ScriptedResult& ResultFor(const std::string& command) const;

  std::vector<std::pair<std::string, ScriptedResult>> scripts_;
  std::vector<RecordedRun> runs_;
  std::vector<ElevatedRun> elevatedRuns_;
  std::string arch_ = "x64";
  uint32_t lastShellError_ = 0;
  int lastElevatedExitCode_ = kRunFailed;
};

// Services by name: running or stopped, and whether a start is accepted.
class FakeServices final : public ServiceControl {
 public:
  void Add(std::string name, bool running, bool startAccepted = true);
  int StartRequests() const { return startRequests_; }

  bool IsServiceRunning(std::string_view name) override;
  bool EnsureServiceRunning(std::string_view name) override;

 private:
  struct Service {
    bool running;
    bool startAccepted;
  };
  std::map<std::string, Service, std::less<>> services_;
  int startRequests_ = 0;
};

}  // namespace pravik
