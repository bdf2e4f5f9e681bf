// edit_paper_demo: the panel's main window and paper dialog with the forms in
// a spooler in memory and the plug-in answering in-process from the
// simulator's feature table, so that the paper list has items under Wine,
// whose spooler keeps no forms. For screenshots and for trying it out; the
// panel itself knows nothing of it.
//
//   edit_paper_demo [-open:list|new|edit|none] [-standard-user] [-exit-after:MS] [-ready-file:PATH]
//
// -open drops the paper list down, or opens the dialog for a new paper or for
// the selected one, a second after the settings load. -standard-user plays a
// user whose rights cannot change forms: the paper buttons carry the shield,
// and each change is made as the elevated run would make it, in-process.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "common/spooler_memory.h"
#include "common/win/program_win.h"
#include "sim/plugin/core/plugin_model.h"
#include "tests/support/panel_fakes.h"
#include "tests/support/split_parameters.h"
#include "tunedeck/captions.h"
#include "tunedeck/panel.h"
#include "ui/win/program_start.h"
#include "ui/win/ready_signal.h"

namespace {

using namespace pravik;
using namespace pravik::tunedeck;

struct Options {
  std::string open;
  uint32_t exitAfterMs = 0;
  std::string readyFile;
  bool standardUser = false;
};

// The elevated run, played in-process on the same spooler, with rights.
class InProcessElevation final : public PaperElevation {
 public:
  explicit InProcessElevation(MemorySpooler& spooler) : spooler_(spooler) {}
  bool Needed() override { return true; }
  PaperRunResult Run(const PaperChange& change, uintptr_t) override {
    const std::optional<std::string> parameters = PaperRunParameters(change);
    if (!parameters) return PaperRunResult::kFailed;
    spooler_.DenyFormChanges(false);
    const int code = RunPaperChange(spooler_, testing::SplitParameters("tunedeck.exe", *parameters));
    spooler_.DenyFormChanges(true);
    return code == kPaperRunDone ? PaperRunResult::kDone : PaperRunResult::kFailed;
  }

 private:
  MemorySpooler& spooler_;
};

Options ReadOptions() {
  Options options;
  for (const std::string& arg : win::Utf8Arguments()) {
    if (arg.rfind("-open:", 0) == 0) options.open = arg.substr(6);
    if (arg.rfind("-exit-after:", 0) == 0) options.exitAfterMs = static_cast<uint32_t>(std::stoul(arg.substr(12)));
    if (arg.rfind("-ready-file:", 0) == 0) options.readyFile = arg.substr(12);
    if (arg == "-standard-user") options.standardUser = true;
  }
  return options;
}

SpoolerForm UserForm(std::string name, int32_t width, int32_t height, int32_t margin) {
  return {kFormUser, std::move(name), width, height, margin, margin, width - margin, height - margin};
}

void Run(ui::win::ProgramStart& start) {
  const Options options = ReadOptions();
  StartupParams params;
  params.UseEnglish = start.english;
  params.DialogWindow = 1;  // answered in-process below
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::FormNarrowComponentsWide);
  testing::FakePanelSystem system;

  MemorySpooler spooler;
  spooler.AddPrinter(params.PrinterName);
  spooler.SeedBuiltin("Letter", 215900, 279400);
  spooler.SeedBuiltin("A4", 210000, 297000);
  spooler.Seed(UserForm("Label 40x30", 40000, 30000, 1000));  // paper 3
  spooler.Seed(UserForm("标签 58x40", 58000, 40000, 2000));
  spooler.Seed(UserForm("Receipt 80x200", 80000, 200000, 0));
  sim::PluginModel plugin;
  plugin.currentPaper = 4;

  // The plug-in answers inside the request, as the real one does.
  Utf8AnsiCodec codec;
  testing::NoUsbPort usb;
  TfrmMain* mainForm = nullptr;
  InProcessElevation elevation(spooler);
  if (options.standardUser) spooler.DenyFormChanges();
  Panel panel(params, {system, usb, spooler, codec, captions, options.standardUser ? &elevation : nullptr},
              [&](uintptr_t, uint32_t code, const std::string& payload) {
                std::optional<sim::PluginReply> reply = plugin.Answer(code, payload);
                if (!reply) return;
                mainForm->CopyDataReceived(reply->marker, reply->bytes.data(), reply->bytes.size());
              });
  start.RunForms([&](ui::Application& app) {
    panel.CreateForms(app);
    mainForm = &panel.Main();

    auto* act = ui::Add<ui::Timer>(mainForm, "TimerDemo");
    act->SetInterval(1000);
    // Runs after this callback has returned: by value, or what outlives it.
    act->OnTimer = [act, mainForm, &options, &app](ui::Component&) {
      act->SetEnabled(false);
      // Armed first: the dialog opens modally.
      ui::win::SignalReadyAfter(mainForm, 500, options.readyFile, [&app] { app.Terminate(); });
      if (options.open == "list") {
        SendMessageW(reinterpret_cast<HWND>(mainForm->ComboBoxPaperNames->GetPeer()->Handle()), CB_SHOWDROPDOWN, TRUE,
                     0);
      } else if (options.open == "new") {
        mainForm->SpeedButtonAddPaper->UserClick();
      } else if (options.open == "edit") {
        mainForm->SpeedButtonEditPaper->UserClick();
      }
    };
    if (options.exitAfterMs != 0) {
      auto* exit = ui::Add<ui::Timer>(mainForm, "TimerExit");
      exit->SetInterval(options.exitAfterMs);
      exit->OnTimer = [&app](ui::Component&) { app.Terminate(); };
    }
  });
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::ui::win::RunProgram("edit_paper_demo", Run);
  return 0;
}
