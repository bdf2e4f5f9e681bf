// The settings panel's entry: language, command line, run-or-stop, forms.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/win/caption_console_win.h"
#include "common/win/language_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "tunedeck/app_transport.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/main_form.h"
#include "tunedeck/paper/edit_paper.h"
#include "tunedeck/startup.h"
#include "tunedeck/win/channel_win.h"
#include "tunedeck/win/panel_system_win.h"
#include "tunedeck/win/window_handle.h"
#include "ui/caption_engine.h"
#include "ui/win/win_platform.h"

namespace pravik::tunedeck {
namespace {

void Run() {
  StartupParams params;
  params.UseEnglish = pravik::win::DecideLanguage();
  pravik::win::SystemAnsiCodec codec;
  ParseCommandLine(pravik::win::AnsiArguments(), codec, params);
  // Without the plug-in's dialog window there is nobody to talk to.
  if (!ShouldRun(params)) return;

  // Everything the forms use is made first, so that it outlives them: the
  // application destroys its forms when it goes, and goes first.
  pravik::win::Win32DebugConsole console;
  CaptionEngine captions(CaptionTable(), params.UseEnglish, console, MissLines::FormNarrowComponentsWide);
  win::PanelSystemWin system(params.PrinterName);
  usb::win::UsbPrinterPortWin usb;
  pravik::win::WinSpooler spooler(codec);
  TfrmMain* mainForm = nullptr;
  AppTransport transport([&](uint32_t code, const std::string& ansiPayload) {
    win::SendCopyData(win::ToHwnd(params.DialogWindow), reinterpret_cast<HWND>(mainForm->Handle()), code, ansiPayload);
  });
  FeatureChannel channel(transport, codec, params.PrinterName);
  ChannelPaperDriver paperDriver(channel);
  std::unique_ptr<FormPaperView> paperView;
  std::unique_ptr<PaperController> papers;

  ui::Application app(std::make_unique<ui::win::Win32Platform>());
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  mainForm = app.CreateForm<TfrmMain>(params, channel, system, captions);
  paperView = std::make_unique<FormPaperView>(*mainForm->ComboBoxPaperNames);
  papers =
      std::make_unique<PaperController>(spooler, params.PrinterName, paperDriver, *paperView, codec, params.UseEnglish);
  auto* frmEditPaper = app.CreateForm<TfrmEditPaper>(*papers, captions);
  mainForm->AttachPapers(*papers, *frmEditPaper);
  auto* frmPrinterConfig = app.CreateForm<TfrmPrinterConfig>(params, usb, codec, captions);
  mainForm->ShowPrinterConfig = [frmPrinterConfig] { frmPrinterConfig->ShowModal(); };
  app.Run();
}

}  // namespace
}  // namespace pravik::tunedeck

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // What escapes start-up ends the program, after the standard error box.
  pravik::win::RunGuarded("tunedeck", pravik::tunedeck::Run);
  // The panel's exit code is 0 in every case.
  return 0;
}
