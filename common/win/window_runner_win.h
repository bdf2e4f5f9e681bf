// A process runner for a window's thread. Windows takes a window that does
// not answer a sent message within a few seconds for hung, and other
// programs' messages to it time out; a tool awaited on the window thread
// (a device tool may hang up to its limit, an installer runs for minutes)
// would do just that. Here every run is awaited on a thread of its own while
// the window thread keeps handling its messages through `pump`.
#pragma once
#include <functional>
#include <string>

#include "common/process_runner.h"

namespace pravik::win {

// Runs `work` on a new thread and returns when it is done; meanwhile this
// thread waits for its messages and hands each arrival to `pump`. What
// `work` throws is thrown here.
void RunAnswering(const std::function<void()>& work, const std::function<void()>& pump);

// Runs `work` on a new thread as RunAnswering does, answering only what other
// threads send this one and painting its windows meanwhile. Input and timers
// stay queued until the work is done, as they would behind a blocked thread:
// nothing the user does, and no timer, starts a second exchange with a device
// in the middle of the first, and the steps keep their order.
void AwaitAnswering(const std::function<void()>& work);

class WindowThreadRunner final : public ProcessRunner {
 public:
  WindowThreadRunner(ProcessRunner& inner, std::function<void()> pump) : inner_(inner), pump_(std::move(pump)) {}

  std::string ToolArchitecture() override { return inner_.ToolArchitecture(); }
  uint32_t LastShellError() const override { return inner_.LastShellError(); }
  int LastElevatedExitCode() const override { return inner_.LastElevatedExitCode(); }

 protected:
  int Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) override;
  int Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) override;
  // The shell's elevation prompt stays on this thread, owned by its window;
  // the wait for the program answers messages.
  bool Elevated(const ElevatedRun& run) override;
  int ThroughBatch(const std::string& command) override;
  bool Shown(const std::string& command) override { return inner_.RunShown(command); }

 private:
  ProcessRunner& inner_;
  std::function<void()> pump_;
};

}  // namespace pravik::win
