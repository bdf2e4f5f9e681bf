// Starts the plug-in simulator for a test and talks to its dialog window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include <memory>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "tunedeck/app_transport.h"
#include "tunedeck/feature_channel.h"
#include "ui/forms.h"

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
  pravik::win::ScopedProcess process_;
  HWND dialog_ = nullptr;
  HWND host_ = nullptr;
};

// The panel's side of the channel to one simulator, as the panel runs it: an
// application on the Windows platform, a form that stores the replies, the
// channel pumping the application while it waits. One at a time.
class ChannelPanel {
 public:
  // dialog: the window requests go to (the simulator's, or one that is gone).
  explicit ChannelPanel(HWND dialog);
  explicit ChannelPanel(const PluginSimProcess& sim) : ChannelPanel(sim.dialog()) {}
  ~ChannelPanel();
  ChannelPanel(const ChannelPanel&) = delete;
  ChannelPanel& operator=(const ChannelPanel&) = delete;

  std::unique_ptr<ui::Application> app;
  pravik::win::SystemAnsiCodec codec;
  tunedeck::AppTransport transport;
  tunedeck::FeatureChannel channel;
  ui::Form* form = nullptr;
};

// Folder of the running test program, with a trailing backslash.
std::wstring ProgramFolder();

// Windows of the panel embedded in the simulator's host: the blackness bar
// (the highest track bar that takes input) and the preview picture (the
// largest of the panel's own panes without children); null until shown.
HWND PanelBlacknessBar(HWND panel);
HWND PanelPreview(HWND panel);

}  // namespace pravik::testing
