// The settings panel's entry: language, command line, run-or-stop, forms.
#include <windows.h>

#include <string>

#include "common/load_failure.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/window_runner_win.h"
#include "tunedeck/captions.h"
#include "tunedeck/panel.h"
#include "tunedeck/startup.h"
#include "tunedeck/win/channel_win.h"
#include "tunedeck/win/embed_win.h"
#include "tunedeck/paper/paper_elevation.h"
#include "tunedeck/win/paper_elevation_win.h"
#include "tunedeck/win/panel_system_win.h"
#include "tunedeck/win/window_handle.h"
#include "ui/win/program_start.h"

namespace pravik::tunedeck {
namespace {

// The elevated run the panel starts for one paper change: that change, its
// outcome as exit code, no window.
int RunElevatedPaperChange(const std::vector<std::string>& arguments) {
  pravik::win::WinSpooler spooler;
  return RunPaperChange(spooler, arguments);
}

int Run(ui::win::ProgramStart& start) {
  // Checked before anything else: such a command line never shows the panel.
  if (AsksForPaperRun(start.arguments)) return RunElevatedPaperChange(start.arguments);
  StartupParams params;
  params.UseEnglish = start.english;
  // The start reads the command line wide and holds it as UTF-8 already.
  const Utf8AnsiCodec asRead;
  ParseCommandLine(start.arguments, asRead, params);
  // Without the plug-in's dialog window there is nobody to talk to.
  if (!ShouldRun(params)) return 0;

  // Made before the forms, so that it outlives them.
  start.english = params.UseEnglish;
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::FormNarrowComponentsWide);
  // Before any form: the host's awareness is the thread's for every window
  // the panel makes from here on.
  const EmbedDpi embedDpi = win::TakeHostDpiAwareness(win::ToHwnd(params.ParentWindow));
  win::PanelSystemWin system(params.PrinterName, embedDpi.formDpi);
  // The device dialog's exchanges wait off the window thread, which its host
  // window depends on.
  usb::win::UsbPrinterPortWin machineUsb;
  usb::AwaitingPort usb(machineUsb, pravik::win::AwaitAnswering);
  pravik::win::WinSpooler spooler;
  pravik::win::WinProcessRunner runner;
  const ToolFolders folders = pravik::win::MachineToolFolders();
  win::ShellPaperElevation paperElevation(runner, pravik::win::ProgramPath(), folders.program);
  Panel panel(params, {system, usb, spooler, start.codec, captions, &paperElevation},
              [&params](uintptr_t mainWindow, uint32_t code, const std::string& ansiPayload) {
                win::SendCopyData(win::ToHwnd(params.DialogWindow), reinterpret_cast<HWND>(mainWindow), code,
                                  ansiPayload);
              });
  start.RunForms([&](ui::Application& app) { panel.CreateForms(app); });
  return 0;
}

}  // namespace
}  // namespace pravik::tunedeck

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("tunedeck", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kBox);
  // What escapes start-up ends the program, after the standard error box.
  // The panel's exit code is 0 in every case; the elevated paper run's says
  // how its change went.
  int code = 0;
  if (!pravik::ui::win::RunProgram(
          "tunedeck", [&](pravik::ui::win::ProgramStart& start) { code = pravik::tunedeck::Run(start); }) &&
      pravik::tunedeck::AsksForPaperRun(pravik::win::Utf8Arguments())) {
    code = pravik::tunedeck::kPaperRunRefused;  // whatever ended it, the change is not known to be made
  }
  return code;
}
