// What every windowed program of the suite sets up before its first form:
// the language by the suite's rule, the command line,
// the debug console behind the caption engine, and the application on the
// Win32 platform. The program's own collaborators are made between the start
// and RunForms, so that they outlive the forms.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/driver_catalogue.h"
#include "common/win/caption_console_win.h"
#include "common/win/unicode.h"
#include "ui/application.h"
#include "ui/caption_engine.h"

namespace pravik::ui::win {

class ProgramStart {
 public:
  ProgramStart();
  ProgramStart(const ProgramStart&) = delete;
  ProgramStart& operator=(const ProgramStart&) = delete;

  // English unless the system and the stored setting ask for Chinese; a
  // program whose arguments decide otherwise changes it before Captions.
  bool english;
  // Argument 0 included, UTF-8.
  const std::vector<std::string> arguments;
  pravik::win::SystemAnsiCodec codec;
  pravik::win::Win32DebugConsole console;

  // The caption engine for this run's language, made at the first call.
  CaptionEngine& Captions(std::span<const CaptionRow> table, MissLines style);

  // The driver catalogue of the package beside the program; when the package
  // holds no INF file, the error box that says so in this run's language,
  // and nothing: the program then ends without its window.
  std::optional<DriverCatalogue> LoadCatalogueOrSay(std::string_view programFolder);

  // Makes the application, lets makeForms create the forms, runs the message
  // loop until the main form closes, and destroys the forms before it returns.
  void RunForms(const std::function<void(Application&)>& makeForms);

 private:
  std::optional<CaptionEngine> captions_;
};

// Runs `program` with a fresh start. What escapes it ends the program after
// an error box with its text, titled `title`; then the result is false.
bool RunProgram(const char* title, const std::function<void(ProgramStart&)>& program);

}  // namespace pravik::ui::win
