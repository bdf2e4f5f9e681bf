// The form library's gallery: one form with every control kind, in the
// language the suite's rule picks. "-exit-after:<ms>" closes it by itself;
// "-ready-file:<path>" appears once it is up.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "common/win/program_win.h"
#include "ui/gallery/gallery_form.h"
#include "ui/win/program_start.h"
#include "ui/win/ready_signal.h"

namespace {

struct Options {
  uint32_t exitAfterMs = 0;
  std::string readyFile;
};

Options ReadOptions() {
  Options options;
  for (const std::string& arg : pravik::win::Utf8Arguments()) {
    if (arg.rfind("-exit-after:", 0) == 0) options.exitAfterMs = static_cast<uint32_t>(std::atoi(arg.c_str() + 12));
    if (arg.rfind("-ready-file:", 0) == 0) options.readyFile = arg.substr(12);
  }
  return options;
}

void Run(pravik::ui::win::ProgramStart& start) {
  using namespace pravik;
  CaptionEngine& captions = start.Captions(gallery::GalleryCaptions(), MissLines::FormNarrowComponentsWide);
  const Options options = ReadOptions();
  start.RunForms([&](ui::Application& app) {
    auto* form = app.CreateForm<gallery::TfrmGallery>(captions);
    if (options.exitAfterMs != 0) {
      auto* timer = ui::Add<ui::Timer>(form, "TimerExit");
      timer->SetInterval(options.exitAfterMs);
      timer->OnTimer = [form](ui::Component&) { form->Close(); };
    }
    ui::win::SignalReadyAfter(form, 500, options.readyFile, [form] { form->Close(); });
  });
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::ui::win::RunProgram("gallery", Run);
  return 0;
}
