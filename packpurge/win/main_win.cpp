// The console remover's entry: the package beside the program, this
// machine's spooler, tools and driver store; the exit code says whether the
// spooler could be started, another installer or remover was running, or
// the remover stopped on an error of its own.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/last_chance.h"
#include "common/load_failure.h"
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

}  // namespace

int main(int argc, char** argv) {
  pravik::win::LoadDllsFromSystemFolderOnly();
  pravik::win::EndOnLoadFailure("packpurge", pravik::kDllNotLoadedExit, pravik::win::LoadFailureReport::kStandardError);
  using namespace pravik;
  const bool quiet = packpurge::AsksQuiet(std::vector<std::string>(argv, argv + argc));
  win::SystemAnsiCodec codec;
  win::StdoutLines out(codec);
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
        const int code = packpurge::Purge(tools, services, inventory, lock);
        if (packpurge::WaitsForKey(ReadConsoleFacts(quiet))) WaitForKey();
        return code;
      },
      [&out](std::string_view text) { out.Print(std::string(text) + "\n"); }, packpurge::kPurgeAborted);
}
