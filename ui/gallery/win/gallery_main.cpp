// The form library's gallery: one form with every control kind, in the
// language the suite's rule picks. "-exit-after:<ms>" closes it by itself;
// "-ready-file:<path>" appears once it is up.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/win/caption_console_win.h"
#include "common/win/language_win.h"
#include "common/win/program_win.h"
#include "ui/caption_engine.h"
#include "ui/gallery/gallery_form.h"
#include "ui/win/ready_signal.h"
#include "ui/win/win_platform.h"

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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace pravik;
  ui::Application app(std::make_unique<ui::win::Win32Platform>());
  try {
    bool english = win::DecideLanguage();
    win::Win32DebugConsole console;
    CaptionEngine captions(gallery::GalleryCaptions(), english, console, MissLines::FormNarrowComponentsWide);
    app.Initialize();
    app.SetMainFormOnTaskBar(true);
    auto* form = app.CreateForm<gallery::TfrmGallery>(captions);
    const Options options = ReadOptions();
    if (options.exitAfterMs != 0) {
      auto* timer = ui::Add<ui::Timer>(form, "TimerExit");
      timer->SetInterval(options.exitAfterMs);
      timer->OnTimer = [form](ui::Component&) { form->Close(); };
    }
    ui::win::SignalReadyAfter(form, 500, options.readyFile, [form] { form->Close(); });
    app.Run();
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  return 0;
}
