// The console remover's entry: the package beside the program, this
// machine's spooler, tools and driver store; the exit code says whether the
// spooler could be started, another installer or remover was running, or
// the remover stopped on an error of its own.
#include <windows.h>

#include "common/last_chance.h"
#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/program_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "packpurge/purge.h"

int main() {
  pravik::win::LoadDllsFromSystemFolderOnly();
  using namespace pravik;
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
        return packpurge::Purge(tools, services, inventory, lock);
      },
      [&out](std::string_view text) { out.Print(std::string(text) + "\n"); }, packpurge::kPurgeAborted);
}
