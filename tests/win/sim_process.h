// Starts the plug-in simulator for a test and talks to its dialog window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace pravik::testing {

class PluginSimProcess {
 public:
  explicit PluginSimProcess(const std::wstring& extraArgs = L"");
  ~PluginSimProcess();
  PluginSimProcess(const PluginSimProcess&) = delete;
  PluginSimProcess& operator=(const PluginSimProcess&) = delete;

  bool started() const { return dialog_ != nullptr; }
  HWND dialog() const { return dialog_; }
  HWND host() const { return host_; }
  // The requests the simulator received, one "code\tpayload" each.
  std::vector<std::string> LogLines() const;

 private:
  std::wstring dir_, logFile_, hwndFile_;
  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
  HWND host_ = nullptr;
};

// Folder of the running test program, with a trailing backslash.
std::wstring ProgramFolder();

}  // namespace pravik::testing
