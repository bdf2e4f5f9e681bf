// The printer chooser's entry: language, the driver catalogue, and the window
// with its first look at the spooler. It takes no arguments.
#include <windows.h>

#include <optional>

#include "common/driver_catalogue.h"
#include "common/win/files_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "pickerbox/captions.h"
#include "pickerbox/select_printer.h"
#include "ui/win/program_start.h"

namespace pravik::pickerbox {
namespace {

void Run(ui::win::ProgramStart& start) {
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::AllNarrow);
  const ToolFolders folders = pravik::win::MachineToolFolders();

  pravik::win::WinFileSystem files;
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, start.codec, folders.program);
  if (!catalogue) {
    const MessageText message = NoDriverPackageMessage(start.english);
    MessageBoxW(nullptr, pravik::win::Widen(message.text).c_str(), pravik::win::Widen(message.caption).c_str(),
                MB_OK | MB_ICONERROR);
    return;
  }

  pravik::win::WinProcessRunner runner;
  pravik::win::WinSpooler spooler(start.codec);
  start.RunForms([&](ui::Application& application) {
    application.CreateForm<TfrmSelectPrinter>(*catalogue, ChooserServices{runner, folders, spooler, captions});
  });
}

}  // namespace
}  // namespace pravik::pickerbox

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::ui::win::RunProgram("pickerbox", pravik::pickerbox::Run);
  return 0;
}
