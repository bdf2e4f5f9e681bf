// printer_config_demo: the device configuration dialog on its own, talking to
// printer_sim.exe over a named pipe where the panel would find a USB printer.
// For screenshots and for trying the dialog under Wine; the panel itself
// knows nothing of it.
//
//   printer_config_demo [-page:N] [-type:EDIT=TEXT]... [-click:BUTTON] [-profile:FILE] [-exit-after:MS]
//                       [-ready-file:PATH] [-- printer_sim arguments...]
//
// It starts printer_sim.exe from its own folder on a pipe of its own and ends
// it on exit. -page:N shows the Nth visible page (from 0) once the printer has
// been read, -type:EDIT=TEXT types TEXT into the edit of that name, as the
// user would, and -click:BUTTON then presses the button of that name. -profile:FILE
// answers the profile file dialog that a click opens with FILE.
#include <windows.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/usb/win/usb_port_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "common/win/window_runner_win.h"
#include "tests/support/win/child_process.h"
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
    const std::wstring exe = pravik::win::Widen(pravik::win::ProgramFolder()) + L"printer_sim.exe";
    const std::wstring commandLine = L"\"" + exe + L"\" --pipe " + pipe_ + L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION started{};
    if (!pravik::testing::CreateProcessTried(exe, commandLine, FALSE, CREATE_NO_WINDOW, si, started)) {
      throw std::runtime_error("Cannot start printer_sim.exe: error " + std::to_string(GetLastError()));
    }
    process_ = pravik::win::ScopedProcess(started);
    // The pipe exists once the simulator has created it; a loaded machine
    // may take seconds to start it, and the bound only matters when it never does.
    bool up = false;
    for (int i = 0; i < 1200 && !(up = WaitNamedPipeW(Path().c_str(), 0)); ++i) Sleep(25);
    if (!up) {
      TerminateProcess(process_.get(), 1);
      throw std::runtime_error("printer_sim.exe did not open its pipe within 30 s");
    }
  }
  ~PrinterSim() {
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000);
  }
  PrinterSim(const PrinterSim&) = delete;
  PrinterSim& operator=(const PrinterSim&) = delete;

  std::wstring Path() const { return L"\\\\.\\pipe\\" + pipe_; }

 private:
  std::wstring pipe_;
  pravik::win::ScopedProcess process_;
};

struct Options {
  int page = -1;
  std::string click;
  std::vector<std::pair<std::string, std::string>> typed;
  uint32_t exitAfterMs = 0;
  std::string readyFile;
  std::string profile;
  std::wstring simArgs;
};

// Presses OK in the thread's file dialog, whose file name is already set;
// false while there is none. Message boxes carry the form's caption.
struct DialogSearch {
  const std::wstring& caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindFileDialog(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<DialogSearch*>(param);
  wchar_t cls[16], title[256];
  GetClassNameW(hwnd, cls, 16);
  GetWindowTextW(hwnd, title, 256);
  if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd) && s->caption != title) s->found = hwnd;
  return s->found == nullptr;
}

bool AcceptFileDialog(const std::wstring& formCaption) {
  DialogSearch search{formCaption};
  EnumThreadWindows(GetCurrentThreadId(), FindFileDialog, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  PostMessageW(search.found, WM_COMMAND, IDOK, 0);
  return true;
}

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
    } else if (arg.rfind(L"-type:", 0) == 0 && args[i].find('=') != std::string::npos) {
      const size_t eq = args[i].find('=');
      options.typed.emplace_back(args[i].substr(6, eq - 6), args[i].substr(eq + 1));
    } else if (arg.rfind(L"-click:", 0) == 0) {
      options.click = win::Narrow(arg.substr(7));
    } else if (arg.rfind(L"-exit-after:", 0) == 0) {
      options.exitAfterMs = static_cast<uint32_t>(_wtoi(arg.c_str() + 12));
    } else if (arg.rfind(L"-profile:", 0) == 0) {
      options.profile = args[i].substr(9);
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
  testing::PipeUsbPort pipe(params.PrinterName, win::Narrow(sim.Path()));
  usb::AwaitingPort port(pipe, win::AwaitAnswering);  // as the panel waits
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
      // A file dialog first has to be answered and its box drawn.
      ui::win::SignalReadyAfter(form, options.profile.empty() ? 500 : 1500, options.readyFile,
                                [form] { form->Close(); });
      if (!options.profile.empty()) {
        form->OpenDialogProfile->SetFileName(options.profile);
        auto* accept = ui::Add<ui::Timer>(form, "TimerAcceptFile");
        accept->SetInterval(100);
        accept->OnTimer = [form, accept](ui::Component&) {
          if (AcceptFileDialog(win::Widen(form->Caption()))) accept->SetEnabled(false);
        };
      }
      for (const auto& [name, text] : options.typed) {
        if (auto* edit = dynamic_cast<ui::Edit*>(form->FindComponent(name))) edit->UserSetText(text);
      }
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
