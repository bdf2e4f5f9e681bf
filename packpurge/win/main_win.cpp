// The console remover's entry: the package beside the program, this
// machine's spooler, tools and driver store; the exit code says whether the
// spooler could be started.
#include <windows.h>

#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "packpurge/purge.h"

int main() {
  using namespace pravik;
  win::SystemAnsiCodec codec;
  win::WinFileSystem files;
  win::WinSpooler spooler;
  win::WinProcessRunner runner;
  const ToolFolders folders = win::MachineToolFolders();
  win::WinDriverStore store;
  win::StdoutLines out(codec);
  win::WinServiceControl services;
  PackageTools tools{files, codec, spooler, runner, folders, store, out, [](uint32_t ms) { Sleep(ms); }};
  PackageInventory inventory;
  return packpurge::Purge(tools, services, inventory);
}
