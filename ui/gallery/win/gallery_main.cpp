// The form library's gallery: one form with every control kind, in the
// language the suite's rule picks. "-exit-after:<ms>" closes it by itself.
#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>

#include "common/win/caption_console_win.h"
#include "common/win/language_win.h"
#include "ui/caption_engine.h"
#include "ui/gallery/gallery_form.h"
#include "ui/win/win_platform.h"

namespace {

uint32_t ExitAfter() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  uint32_t ms = 0;
  const std::wstring prefix = L"-exit-after:";
  for (int i = 1; argv != nullptr && i < count; ++i) {
    std::wstring arg = argv[i];
    if (arg.rfind(prefix, 0) == 0) ms = static_cast<uint32_t>(_wtoi(arg.c_str() + prefix.size()));
  }
  LocalFree(argv);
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
