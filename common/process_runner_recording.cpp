/*
 * Plays back scripted results in place of real processes and services. Hidden, captured and
 * elevated runs are recorded before whileRunning is called, so the callback finds the current run
 * already in Runs(). Results are picked by text found within the command line. Services live in a
 * separate map, whose running flags an accepted start updates.
 */
#include "common/process_runner_recording.h"

#include <stdexcept>

namespace pravik {

void RecordingRunner::Script(std::string text, ScriptedResult result) {
  scripts_.emplace_back(std::move(text), std::move(result));
}

const ScriptedResult& RecordingRunner::ResultFor(const std::string& command) const {
  // Static, as the reference returned must outlive the call.
  static const ScriptedResult kDefault;
  // Newest first: after scripting "tool" and then "tool -x", the command "tool -x" gets the second
  // result and "tool -y" the first.
  for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
    if (command.find(it->first) != std::string::npos) return it->second;
  }
  return kDefault;
}

std::vector<std::string> RecordingRunner::Commands() const {
  std::vector<std::string> commands;
  for (const RecordedRun& run : runs_) commands.push_back(run.command);
  return commands;
}

namespace {

int NeverEnding(const std::string& command, std::optional<uint32_t> timeLimitMs) {
  // Throwing turns what would be an endless wait into an immediate error.
  if (!timeLimitMs) throw std::logic_error("waits for ever on: " + command);
  return kStillActive;
}

}  // namespace

int RecordingRunner::Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) {
  runs_.push_back({RunMode::kHidden, command, timeLimitMs, {}, atLimit});
  if (whileRunning) whileRunning(command);
  // Looked up only now, so a result scripted by the callback counts for this run.
  const ScriptedResult& result = ResultFor(command);
  return result.neverEnds ? NeverEnding(command, timeLimitMs) : result.exitCode;
}

int RecordingRunner::Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) {
  runs_.push_back({RunMode::kCaptured, command, timeLimitMs, {}, AtLimit::kEnd});
  if (whileRunning) whileRunning(command);
  const ScriptedResult& result = ResultFor(command);
  if (result.neverEnds) return NeverEnding(command, timeLimitMs);
  CapturedOutput captured;
  // The real accumulator applies its zero-byte and size rules; on failure output stays as
  // RunCaptured cleared it.
  if (!captured.Append(result.output.data(), result.output.size())) return kOutputTooLarge;
  output = captured.Text();
  return result.exitCode;
}

bool RecordingRunner::Elevated(const ElevatedRun& run) {
  std::string command = run.command.file + " " + run.command.parameters;
  runs_.push_back({RunMode::kElevated, command, run.waitMs, run.command.folder, run.atLimit});
  elevatedRuns_.push_back(run);
  const ScriptedResult& result = ResultFor(command);
  if (whileRunning && result.shellStarts) whileRunning(command);
  if (!result.shellStarts) lastShellError_ = result.shellError;
  // Without kMaskNoCloseProcess there is no process to wait on: a mask of kMaskNoUi alone gives
  // kRunFailed, although a started run returns true.
  lastElevatedExitCode_ = !result.shellStarts || !(run.mask & kMaskNoCloseProcess) ? kRunFailed
                          : result.neverEnds                                       ? kStillActive
                                                                                   : result.exitCode;
  return result.shellStarts;
}

int RecordingRunner::ThroughBatch(const std::string& command) {
  runs_.push_back({RunMode::kThroughBatch, command, std::nullopt, {}});
  return ResultFor(command).exitCode;
}

bool RecordingRunner::Shown(const std::string& command) {
  runs_.push_back({RunMode::kShown, command, std::nullopt, {}});
  return ResultFor(command).shellStarts;
}

void FakeServices::Add(std::string name, bool running, bool startAccepted) {
  services_[std::move(name)] = {running, startAccepted};
}

bool FakeServices::IsServiceRunning(std::string_view name) {
  auto it = services_.find(name);
  return it != services_.end() && it->second.running;
}

bool FakeServices::EnsureServiceRunning(std::string_view name) {
  auto it = services_.find(name);
  if (it == services_.end()) return false;
  if (it->second.running) return true;
  // Counts refused starts too, but not calls for unknown or already running services.
  ++startRequests_;
  // An accepted start: the service runs from then on.
  it->second.running = it->second.startAccepted;
  return it->second.startAccepted;
}

}  // namespace pravik
