// Starts the plug-in simulator for a test and talks to its dialog window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "common/win/unicode.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/win/channel_win.h"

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

// A panel-side window with a feature channel to one simulator; one at a time.
class ChannelPanel {
 public:
  explicit ChannelPanel(const PluginSimProcess& sim);
  ~ChannelPanel();
  ChannelPanel(const ChannelPanel&) = delete;
  ChannelPanel& operator=(const ChannelPanel&) = delete;

  pravik::win::SystemAnsiCodec codec;
  tunedeck::win::CopyDataTransport transport;
  tunedeck::FeatureChannel channel;
  HWND window = nullptr;
};

// Folder of the running test program, with a trailing backslash.
std::wstring ProgramFolder();

}  // namespace pravik::testing
