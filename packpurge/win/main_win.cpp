// The console remover's entry: its switches (help and a bad command line
// change nothing), the package beside the program, this machine's spooler,
// tools and driver store; the exit code says whether the spooler could be
// started, another installer or remover was running, something stayed, or
// the remover stopped on an error of its own.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/last_chance.h"
#include "common/load_failure.h"
#include "common/package_switches.h"
#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "packpurge/console_close.h"
#include "packpurge/purge.h"

namespace {

pravik::packpurge::ConsoleFacts ReadConsoleFacts(bool quiet) {
  pravik::packpurge::ConsoleFacts facts;
  facts.quiet = quiet;
  // Two slots are enough to tell one process from more.
  DWORD processes[2];
  facts.consoleProcesses = GetConsoleProcessList(processes, 2);
  const HWND window = GetConsoleWindow();
  facts.consoleVisible = window != nullptr && IsWindowVisible(window);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  facts.inputIsConsole = input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
  return facts;
}

// Keys pressed before the question do not answer it.
void WaitForKey() {
  std::fputs(pravik::packpurge::kPressAnyKey, stdout);
  std::fflush(stdout);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

// Errors and things that stay, one line each on standard error.
class ErrorLines final : public pravik::ErrorNotice {
 public:
  explicit ErrorLines(pravik::LineOutput& err) : err_(err) {}
  void ShowError(std::string_view text, std::string_view) override { err_.Print(std::string(text) + "\n"); }

 private:
  pravik::LineOutput& err_;
};

}  // namespace

int main(int, char**) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("packpurge", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kStandardError);
  using namespace pravik;
  win::SystemAnsiCodec codec;
  win::StdoutLines out(codec);
  win::StdoutLines err(codec, true);
  const PackageSwitches switches = ReadPackageSwitches(win::Utf8Arguments(), false);
  if (switches.run == PackageSwitches::Run::kHelp) {
    out.Print(packpurge::kPurgeUsage);
    return packpurge::kPurgeDone;
  }
  if (switches.run == PackageSwitches::Run::kBadLine) {
    err.Print(BadArgumentText("packpurge", switches.bad) + "\n" + packpurge::kPurgeUsage);
    return kBadCommandLine;
  }
  ErrorLines errors(err);
  return RunWithLastChance(
      [&] {
        win::WinFileSystem files;
        win::WinSpooler spooler;
        win::WinProcessRunner runner;
        const ToolFolders folders = win::MachineToolFolders();
        win::WinDriverStore store;
        win::WinServiceControl services;
        win::WinPackageLock lock;
        PackageTools tools{files, codec, spooler, runner, folders, store, out, [](uint32_t ms) { Sleep(ms); }};
        PackageInventory inventory;
        const int code = packpurge::Purge(tools, services, inventory, lock, errors);
        if (packpurge::WaitsForKey(ReadConsoleFacts(switches.quiet))) WaitForKey();
        return code;
      },
      [&errors](std::string_view text) { errors.ShowError(text, "Error"); }, packpurge::kPurgeAborted);
}
