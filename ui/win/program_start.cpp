#include "ui/win/program_start.h"

#include "common/win/language_win.h"
#include "common/win/program_win.h"
#include "ui/win/win_platform.h"

namespace pravik::ui::win {

ProgramStart::ProgramStart() : english(pravik::win::DecideLanguage()), arguments(pravik::win::AnsiArguments()) {}

CaptionEngine& ProgramStart::Captions(std::span<const CaptionRow> table, MissLines style) {
  if (!captions_) captions_.emplace(table, english, console, style);
  return *captions_;
}

void ProgramStart::RunForms(const std::function<void(Application&)>& makeForms) {
  Application app(std::make_unique<Win32Platform>());
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  makeForms(app);
  app.Run();
}

bool RunProgram(const char* title, const std::function<void(ProgramStart&)>& program) {
  return pravik::win::RunGuarded(title, [&] {
    ProgramStart start;
    program(start);
  });
}

}  // namespace pravik::ui::win
