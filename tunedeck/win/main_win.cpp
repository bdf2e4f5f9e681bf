// The settings panel's entry: language, command line, run-or-stop, forms.
#include <windows.h>

#include <string>

#include "common/load_failure.h"
#include "common/usb/win/usb_port_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "tunedeck/captions.h"
#include "tunedeck/panel.h"
#include "tunedeck/startup.h"
#include "tunedeck/win/channel_win.h"
#include "tunedeck/win/panel_system_win.h"
#include "tunedeck/win/window_handle.h"
#include "ui/win/program_start.h"

namespace pravik::tunedeck {
namespace {

void Run(ui::win::ProgramStart& start) {
  StartupParams params;
  params.UseEnglish = start.english;
  // The start reads the command line wide and holds it as UTF-8 already.
  const Utf8AnsiCodec asRead;
  ParseCommandLine(start.arguments, asRead, params);
  // Without the plug-in's dialog window there is nobody to talk to.
  if (!ShouldRun(params)) return;

  // Made before the forms, so that it outlives them.
  start.english = params.UseEnglish;
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::FormNarrowComponentsWide);
  win::PanelSystemWin system(params.PrinterName);
  usb::win::UsbPrinterPortWin usb;
  pravik::win::WinSpooler spooler;
  Panel panel(params, {system, usb, spooler, start.codec, captions},
              [&params](uintptr_t mainWindow, uint32_t code, const std::string& ansiPayload) {
                win::SendCopyData(win::ToHwnd(params.DialogWindow), reinterpret_cast<HWND>(mainWindow), code,
                                  ansiPayload);
              });
  start.RunForms([&](ui::Application& app) { panel.CreateForms(app); });
}

}  // namespace
}  // namespace pravik::tunedeck

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("tunedeck", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kBox);
  // What escapes start-up ends the program, after the standard error box.
  pravik::ui::win::RunProgram("tunedeck", pravik::tunedeck::Run);
  // The panel's exit code is 0 in every case.
  return 0;
}
