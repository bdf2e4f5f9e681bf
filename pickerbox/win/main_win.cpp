// The printer chooser's entry: language, the driver catalogue, and the window
// with its first look at the spooler. It takes no arguments.
#include <windows.h>

#include <optional>

#include "common/driver_catalogue.h"
#include "common/load_failure.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "pickerbox/captions.h"
#include "pickerbox/select_printer.h"
#include "ui/win/program_start.h"

namespace pravik::pickerbox {
namespace {

void Run(ui::win::ProgramStart& start) {
  CaptionEngine& captions = start.Captions(CaptionTable(), MissLines::AllNarrow);
  const ToolFolders folders = pravik::win::MachineToolFolders();

  const std::optional<DriverCatalogue> catalogue = start.LoadCatalogueOrSay(folders.program);
  if (!catalogue) return;

  pravik::win::WinProcessRunner runner;
  pravik::win::WinSpooler spooler;
  start.RunForms([&](ui::Application& application) {
    application.CreateForm<TfrmSelectPrinter>(*catalogue, ChooserServices{runner, folders, spooler, captions});
  });
}

}  // namespace
}  // namespace pravik::pickerbox

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("pickerbox", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kBox);
  pravik::ui::win::RunProgram("pickerbox", pravik::pickerbox::Run);
  return 0;
}
