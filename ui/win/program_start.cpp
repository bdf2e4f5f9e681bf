/*
 * Carries a windowed program from its guarded start to the end of its message loop. RunProgram
 * makes the ProgramStart and hands it to the program, which calls the other methods as it needs
 * them.
 */
#include "ui/win/program_start.h"

#include <windows.h>

#include "common/win/files_win.h"
#include "common/win/language_win.h"
#include "common/win/program_win.h"
#include "ui/win/win_platform.h"

namespace pravik::ui::win {

ProgramStart::ProgramStart() : english(pravik::win::DecideLanguage()), arguments(pravik::win::Utf8Arguments()) {}

CaptionEngine& ProgramStart::Captions(std::span<const CaptionRow> table, MissLines style) {
  // Only the first call counts: later ones get the same engine, whatever table, style or language
  // they bring.
  if (!captions_) captions_.emplace(table, english, console, style);
  return *captions_;
}

std::optional<DriverCatalogue> ProgramStart::LoadCatalogueOrSay(std::string_view programFolder) {
  pravik::win::WinFileSystem files;
  std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, codec, programFolder);
  if (!catalogue) {
    const MessageText message = NoDriverPackageMessage(english);
    MessageBoxW(nullptr, pravik::win::Widen(message.text).c_str(), pravik::win::Widen(message.caption).c_str(),
                MB_OK | MB_ICONERROR);
  }
  return catalogue;
}

void ProgramStart::RunForms(const std::function<void(Application&)>& makeForms) {
  // Being local, the application and its platform are gone when this returns.
  Application app(std::make_unique<Win32Platform>());
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  makeForms(app);
  app.Run();
}

bool RunProgram(const char* title, const std::function<void(ProgramStart&)>& program) {
  // Made inside the guard, so a failure in the constructor is reported too.
  return pravik::win::RunGuarded(title, [&] {
    ProgramStart start;
    program(start);
  });
}

}  // namespace pravik::ui::win
