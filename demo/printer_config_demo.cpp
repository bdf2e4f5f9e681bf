// printer_config_demo: the device configuration dialog on its own, talking to
// printer_sim.exe over a named pipe where the panel would find a USB printer.
// For screenshots and for trying the dialog under Wine; the panel itself
// knows nothing of it.
//
//   printer_config_demo [-page:N] [-click:BUTTON] [-exit-after:MS] [-ready-file:PATH] [-- printer_sim arguments...]
//
// It starts printer_sim.exe from its own folder on a pipe of its own and ends
// it on exit. -page:N shows the Nth visible page (from 0) once the printer has
// been read, -click:BUTTON then presses the button of that name.
#include <windows.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/win/program_win.h"
#include "common/win/unicode.h"
#include "tests/support/win/pipe_usb_port.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "ui/win/program_start.h"
#include "ui/win/ready_signal.h"

namespace {

using namespace pravik;

class PrinterSim {
 public:
  explicit PrinterSim(const std::wstring& args)
      : pipe_(L"pravik-config-demo-" + std::to_wstring(GetCurrentProcessId())) {
    wchar_t self[MAX_PATH];
    std::wstring exe(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"printer_sim.exe";
    std::wstring commandLine = L"\"" + exe + L"\" --pipe " + pipe_ + L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &si, &process_)) {
      throw std::runtime_error("Cannot start printer_sim.exe");
    }
    // The pipe exists once the simulator has created it.
    for (int i = 0; i < 200 && !WaitNamedPipeW(Path().c_str(), 0); ++i) Sleep(25);
  }
  ~PrinterSim() {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  PrinterSim(const PrinterSim&) = delete;
  PrinterSim& operator=(const PrinterSim&) = delete;

  std::wstring Path() const { return L"\\\\.\\pipe\\" + pipe_; }

 private:
  std::wstring pipe_;
  PROCESS_INFORMATION process_{};
};

struct Options {
  int page = -1;
  std::string click;
  uint32_t exitAfterMs = 0;
  std::string readyFile;
  std::wstring simArgs;
};

Options ReadOptions() {
  Options options;
  const std::vector<std::string> args = win::Utf8Arguments();
  bool sim = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::wstring arg = win::Widen(args[i]);
    if (sim) {
      options.simArgs += L"\"" + arg + L"\" ";
    } else if (arg == L"--") {
      sim = true;
    } else if (arg.rfind(L"-page:", 0) == 0) {
      options.page = _wtoi(arg.c_str() + 6);
    } else if (arg.rfind(L"-click:", 0) == 0) {
      options.click = win::Narrow(arg.substr(7));
    } else if (arg.rfind(L"-exit-after:", 0) == 0) {
      options.exitAfterMs = static_cast<uint32_t>(_wtoi(arg.c_str() + 12));
    } else if (arg.rfind(L"-ready-file:", 0) == 0) {
      options.readyFile = args[i].substr(12);
    }
  }
  return options;
}

void Run(ui::win::ProgramStart& start) {
  const Options options = ReadOptions();
  PrinterSim sim(options.simArgs);
  tunedeck::StartupParams params;
  params.UseEnglish = start.english;
  CaptionEngine& captions = start.Captions(tunedeck::CaptionTable(), MissLines::FormNarrowComponentsWide);
  testing::PipeUsbPort port(params.PrinterName, win::Narrow(sim.Path()));
  start.RunForms([&](ui::Application& app) {
    auto* form = app.CreateForm<tunedeck::TfrmPrinterConfig>(params, port, start.codec, captions);
    form->SetPosition(ui::FormPosition::ScreenCenter);
    // Once the read has unlocked the dialog: the page, the click, and the
    // ready file (armed first, since a click may open a modal box).
    auto* pick = ui::Add<ui::Timer>(form, "TimerPickPage");
    pick->SetInterval(100);
    pick->OnTimer = [form, pick, options](ui::Component&) {
      if (!form->ButtonPowerReset->Enabled()) return;
      pick->SetEnabled(false);
      std::vector<ui::TabSheet*> tabs = form->PageControlPrint->VisibleTabs();
      if (options.page >= 0 && options.page < static_cast<int>(tabs.size())) {
        form->PageControlPrint->SetActivePage(tabs[options.page]);
      }
      ui::win::SignalReadyAfter(form, 500, options.readyFile, [form] { form->Close(); });
      if (auto* button = dynamic_cast<ui::Control*>(form->FindComponent(options.click))) button->UserClick();
    };
    if (options.exitAfterMs != 0) {
      auto* timer = ui::Add<ui::Timer>(form, "TimerExit");
      timer->SetInterval(options.exitAfterMs);
      timer->OnTimer = [form](ui::Component&) { form->Close(); };
    }
  });
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ui::win::RunProgram("printer_config_demo", Run);
  return 0;
}
