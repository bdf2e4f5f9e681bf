// The form library's gallery: one form with every control kind, in the
// language the suite's rule picks. "-exit-after:<ms>" closes it by itself.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/win/caption_console_win.h"
#include "common/win/language_win.h"
#include "common/win/program_win.h"
#include "ui/caption_engine.h"
#include "ui/gallery/gallery_form.h"
#include "ui/win/win_platform.h"

namespace {

uint32_t ExitAfter() {
  uint32_t ms = 0;
  const std::string prefix = "-exit-after:";
  for (const std::string& arg : pravik::win::Utf8Arguments()) {
    if (arg.rfind(prefix, 0) == 0) ms = static_cast<uint32_t>(std::atoi(arg.c_str() + prefix.size()));
  }
  return ms;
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
    if (uint32_t ms = ExitAfter()) {
      auto* timer = ui::Add<ui::Timer>(form, "TimerExit");
      timer->SetInterval(ms);
      timer->OnTimer = [form](ui::Component&) { form->Close(); };
    }
    app.Run();
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  return 0;
}
