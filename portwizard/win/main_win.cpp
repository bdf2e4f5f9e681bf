// The install wizard's entry: language and mode, the driver catalogue, the
// window with its first search, and the probe's listener.
#include <windows.h>

#include <optional>
#include <string>

#include "common/driver_catalogue.h"
#include "common/win/files_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/spooler_win.h"
#include "portwizard/captions.h"
#include "portwizard/startup.h"
#include "portwizard/win/udp_probe_win.h"
#include "portwizard/wizard_form.h"
#include "ui/win/program_start.h"

namespace pravik::portwizard {
namespace {

// Waits on the window thread, as the installation does.
class SystemClock final : public InstallClock {
 public:
  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
};

void Run(ui::win::ProgramStart& start) {
  pravik::win::WinProcessRunner runner;
  const ToolFolders folders = pravik::win::MachineToolFolders();
  const WizardMode mode = ReadStartupSettings(start.english, start.arguments, runner, folders);
  start.english = mode.useEnglish;
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::AllNarrow);

  const std::optional<DriverCatalogue> catalogue = start.LoadCatalogueOrSay(folders.program);
  if (!catalogue) return;

  pravik::win::WinFileSystem files;
  pravik::win::WinSpooler spooler;
  SystemClock clock;
  ui::Application* app = nullptr;
  TForm1* form = nullptr;
  // Made before the window and ended after it: replies reach the window only
  // while the application runs.
  win::UdpProbeWin probe([&app](std::function<void()> work) { app->GetPlatform().Post(std::move(work)); },
                         [&form](const std::string& datagram) {
                           if (form != nullptr) form->IdUDPServer1UDPRead(datagram);
                         });
  start.RunForms([&](ui::Application& application) {
    app = &application;
    form = application.CreateForm<TForm1>(
        mode, *catalogue, WizardServices{runner, folders, start.codec, spooler, files, probe, clock, captions});
  });
  form = nullptr;
}

}  // namespace
}  // namespace pravik::portwizard

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::ui::win::RunProgram("portwizard", pravik::portwizard::Run);
  return 0;
}
