// The installer's entry: its switches (help and a bad command line change
// nothing), the language, this machine's spooler, tools and driver store,
// then either the progress window with its worker or, with /quiet, the same
// sequence on this thread without any window or box.
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "common/last_chance.h"
#include "common/load_failure.h"
#include "common/package_switches.h"
#include "common/win/files_win.h"
#include "common/win/language_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "packsetup/install_sequence.h"
#include "packsetup/main_install.h"
#include "ui/win/program_start.h"

namespace pravik::packsetup {
namespace {

// The machine as the sequence sees it; made before the window and ended
// after it.
struct Machine {
  explicit Machine(const AnsiCodec& codec) : codec(codec), out(codec) {}

  const AnsiCodec& codec;
  pravik::win::StdoutLines err{codec, true};
  pravik::win::WinFileSystem files;
  pravik::win::WinSpooler spooler;
  pravik::win::WinProcessRunner runner;
  const ToolFolders folders = pravik::win::MachineToolFolders();
  pravik::win::WinDriverStore store;
  pravik::win::StdoutLines out;
  pravik::win::WinServiceControl services;
  pravik::win::WinPackageLock lock;
  PackageTools tools{files, codec, spooler, runner, folders, store, out, [](uint32_t ms) { ::Sleep(ms); }};
  PackageInventory inventory;
};

int RunQuiet(const std::vector<std::string>& arguments) {
  pravik::win::SystemAnsiCodec codec;
  Machine machine(codec);
  return RunWithLastChance(
      [&] {
        InstallJob job{machine.tools, machine.services, machine.inventory,
                       ChooseTexts(EnglishFromArguments(pravik::win::DecideLanguage(), arguments)), machine.lock};
        QuietSurface surface(machine.out, machine.err);
        return ExecuteInstall(job, surface);
      },
      [&machine](std::string_view text) { machine.err.Print(std::string(text) + "\n"); }, kSetupAborted);
}

int RunWindowed() {
  int code = kSetupAborted;
  pravik::ui::win::RunProgram("packsetup", [&code](pravik::ui::win::ProgramStart& start) {
    start.english = EnglishFromArguments(start.english, start.arguments);
    Machine machine(start.codec);
    InstallJob job{machine.tools, machine.services, machine.inventory, ChooseTexts(start.english), machine.lock};
    TThreadInstall worker(job, &machine.err);
    start.RunForms([&worker](ui::Application& app) { app.CreateForm<TForm1>(worker); });
    code = worker.WaitFor();
  });
  return code;
}

// A windowed program started from a console has no standard handles unless
// they were redirected: the lines of a stream that was not redirected (the
// errors of "packsetup /quiet > log", say) go to the console it was started
// from, if any.
void UseParentConsole() {
  const bool out = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
  const bool err = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
  if (out && err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  if (!out) SetStdHandle(STD_OUTPUT_HANDLE, console);
  if (!err) SetStdHandle(STD_ERROR_HANDLE, console);
}

// Help and a bad command line change nothing and show no window.
int AnswerSwitches(const PackageSwitches& switches) {
  pravik::win::SystemAnsiCodec codec;
  if (switches.run == PackageSwitches::Run::kHelp) {
    pravik::win::StdoutLines(codec).Print(kSetupUsage);
    return kSetupDone;
  }
  pravik::win::StdoutLines(codec, true).Print(BadArgumentText("packsetup", switches.bad) + "\n" + kSetupUsage);
  return kBadCommandLine;
}

}  // namespace
}  // namespace pravik::packsetup

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("packsetup", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kBox);
  using namespace pravik::packsetup;
  const std::vector<std::string> arguments = pravik::win::Utf8Arguments();
  const pravik::PackageSwitches switches = pravik::ReadPackageSwitches(arguments, true);
  if (switches.quiet || switches.run != pravik::PackageSwitches::Run::kSequence) {
    // Nobody may have to answer a box here: the load failure is a line too.
    pravik::win::EndOnLoadFailure("packsetup", pravik::kDllNotLoadedExit,
                                  pravik::win::LoadFailureReport::kStandardError);
    UseParentConsole();
  }
  if (switches.run != pravik::PackageSwitches::Run::kSequence) return AnswerSwitches(switches);
  if (switches.quiet) return RunQuiet(arguments);
  return RunWindowed();
}
