// The install wizard's entry: language and mode, the driver catalogue, the
// window with its first search, and the probe's listener.
#include <windows.h>

#include <optional>
#include <string>

#include "common/driver_catalogue.h"
#include "common/load_failure.h"
#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/scoped.h"
#include "common/win/spooler_win.h"
#include "common/win/window_runner_win.h"
#include "portwizard/captions.h"
#include "portwizard/install_steps.h"
#include "portwizard/startup.h"
#include "portwizard/win/udp_probe_win.h"
#include "portwizard/wizard_form.h"
#include "ui/win/program_start.h"

namespace pravik::portwizard {
namespace {

// The elevated run has no window: it just waits.
class SystemClock final : public InstallClock {
 public:
  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
};

// Waits on the window thread and keeps handling its messages meanwhile, so
// that the window stays painted and shows what it is doing. The window
// takes no input while it installs (TForm1::SetBusy).
class WindowClock final : public InstallClock {
 public:
  uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(uint32_t ms) override {
    const DWORD start = GetTickCount();
    for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
      ui::Application::Current().ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
    }
  }
};

class ProcessElevation final : public Elevation {
 public:
  bool IsElevated() override { return pravik::win::ProcessIsElevated(); }
};

// The elevated run started by a wizard without administrator rights: only
// the privileged steps of one Install, the outcome as exit code, no window
// of its own (packsetup shows its own).
int RunElevatedSteps(ui::win::ProgramStart& start, pravik::win::WinProcessRunner& runner,
                     const ToolFolders& folders) {
  pravik::win::WinFileSystem files;
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, start.codec, folders.program);
  // A folder that this process cannot read, as a mapped drive of the user's.
  if (!catalogue) return ExitCodeOfReport({InstallOutcome::kFolderUnseen, std::nullopt});
  const std::optional<PrivilegedRequest> request = ReadElevatedRunRequest(start.arguments, catalogue->models);
  if (!request) return ExitCodeOfReport({InstallOutcome::kBadRequest, std::nullopt});
  pravik::win::WinSpooler spooler;
  SystemClock clock;
  // Held by this thread for the steps' whole length, released as it ends.
  pravik::win::WinPackageLock lock;
  const PrivilegedReport report =
      RunPrivilegedSteps(InstallServices{runner, folders, spooler, files, clock, lock}, *request, SetupWait{});
  lock.Release();
  return ExitCodeOfReport(report);
}

int Run(ui::win::ProgramStart& start) {
  pravik::win::WinProcessRunner runner;
  const ToolFolders folders = pravik::win::MachineToolFolders();
  // Checked before anything else: the elevated run stores only the language
  // it is given.
  if (AsksForElevatedRun(start.arguments)) return RunElevatedSteps(start, runner, folders);
  const WizardMode mode = ReadStartupSettings(start.english, start.arguments);
  ProcessElevation elevation;
  // Without administrator rights the write would fail: the Install's
  // elevated run stores it then, before packsetup reads it.
  if (mode.language && elevation.IsElevated()) StoreLanguage(runner, folders, *mode.language);
  start.english = mode.useEnglish;
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::AllNarrow);

  const std::optional<DriverCatalogue> catalogue = start.LoadCatalogueOrSay(folders.program);
  if (!catalogue) return 0;

  pravik::win::WinFileSystem files;
  pravik::win::WinSpooler spooler;
  pravik::win::WinPackageLock lock;
  WindowClock clock;
  // The window's tools are awaited while it answers its messages.
  pravik::win::WindowThreadRunner windowRunner(runner, [] { ui::Application::Current().ProcessMessages(); });
  ui::Application* app = nullptr;
  TForm1* form = nullptr;
  // Made before the window and ended after it; the window stops its listener
  // before the application goes, so no reply is posted to it afterwards.
  win::UdpProbeWin probe([&app](std::function<void()> work) { app->GetPlatform().Post(std::move(work)); },
                         [&form](const std::string& datagram) {
                           if (form != nullptr) form->IdUDPServer1UDPRead(datagram);
                         });
  start.RunForms([&](ui::Application& application) {
    app = &application;
    form = application.CreateForm<TForm1>(
        mode, *catalogue,
        WizardServices{windowRunner, folders, start.codec, spooler, files, probe, clock, captions, elevation,
                       pravik::win::ProgramPath(), lock});
  });
  form = nullptr;
  return 0;
}

}  // namespace
}  // namespace pravik::portwizard

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("portwizard", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kBox);
  int code = 0;
  // An error that ended the program is an outcome the elevated run never gives.
  if (!pravik::ui::win::RunProgram(
          "portwizard", [&](pravik::ui::win::ProgramStart& start) { code = pravik::portwizard::Run(start); })) {
    code = 1;
  }
  return code;
}
