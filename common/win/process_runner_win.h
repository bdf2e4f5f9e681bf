// The process runner and service control on Win32: CreateProcess with
// pipes, ShellExecuteEx, a temporary batch file, the service control manager.
#pragma once
#include <string>

#include "common/process_runner.h"
#include "common/tool_commands.h"

namespace pravik::win {

// Folders with a trailing backslash, UTF-8.
std::string SystemFolder();
// The system folder of the machine's processor: Sysnative for a 32-bit
// program on 64-bit Windows (the only process that has it), else the system
// folder itself.
std::string NativeSystemFolder();
// The running program file's full path, read the one way the suite reads it
// (GetModuleFileNameW, however long the path).
std::string ProgramPath();
// The folder of the running program file.
std::string ProgramFolder();
// All of the above, with ToolArchitecture.
ToolFolders MachineToolFolders();

class WinProcessRunner final : public ProcessRunner {
 public:
  std::string ToolArchitecture() override;
  uint32_t LastShellError() const override { return lastShellError_; }
  int LastElevatedExitCode() const override { return lastElevatedExitCode_; }

 protected:
  int Hidden(const std::string& command, std::optional<uint32_t> timeLimitMs, AtLimit atLimit) override;
  int Captured(const std::string& command, std::string& output, std::optional<uint32_t> timeLimitMs) override;
  bool Elevated(const ElevatedRun& run) override;
  int ThroughBatch(const std::string& command) override;
  bool Shown(const std::string& command) override;

 private:
  uint32_t lastShellError_ = 0;
  int lastElevatedExitCode_ = kRunFailed;
};

class WinServiceControl final : public ServiceControl {
 public:
  bool IsServiceRunning(std::string_view name) override;
  bool EnsureServiceRunning(std::string_view name) override;
};

}  // namespace pravik::win
