#include "packpurge/purge.h"

#include "common/paper_catalogue.h"

namespace pravik::packpurge {

const char* const kPurgeUsage =
    "usage: packpurge [/quiet]\n"
    "\n"
    "Removes the driver package that lies beside this program: its paper sizes,\n"
    "the printers that use its drivers, those drivers and its copies in the\n"
    "driver store. Progress goes to standard output, errors to standard error.\n"
    "\n"
    "  /quiet, /q        never wait for a key at the end\n"
    "  /?, -h, --help    this text; nothing is changed\n"
    "\n"
    "exit codes:\n"
    "  0    done\n"
    "  1    the spooler could not be started; nothing was removed\n"
    "  8    stopped on an unexpected error of its own\n"
    "  32   another installer or remover is running; nothing was changed\n"
    "  64   something is still there (named in \"not removed:\" lines)\n"
    "  87   a bad command line; nothing was changed\n"
    "  128  a system DLL or function could not be loaded\n";

int Purge(PackageTools& tools, ServiceControl& services, PackageInventory& inventory, PackageLock& lock,
          ErrorNotice& errors) {
  if (!lock.TryTake()) {
    errors.ShowError(PackageBusyText(true), "Error");
    return kPurgeBusy;
  }
  // Printers are listed only while the spooler runs, so it is started before
  // the inventory is taken.
  if (!services.IsServiceRunning("Spooler")) {
    tools.out.Print("Start Service Spooler...\n");
    tools.sleep(kSpoolerStartPauseMs);
    if (!services.EnsureServiceRunning("Spooler")) {
      tools.out.Print("Service Spooler Start Fail...\n");
      return kPurgeSpoolerFailed;
    }
    tools.sleep(kSpoolerStartPauseMs);
  }
  CollectInventory(tools, inventory, InventorySummary::kNone);
  bool all = true;
  // A paper the spooler does not have is not announced.
  for (const std::string& paper : inventory.gpdPaperNames) {
    const Removal removal = DeletePaper(tools.spooler, paper);
    if (removal.outcome != Removal::Outcome::kAbsent) PrintItemLine(tools.out, "delete papers:", paper);
    all = !ReportStays(removal, paper, errors) && all;
  }
  for (const std::string& paper : inventory.iniPaperNames) {
    all = !ReportStays(DeletePaper(tools.spooler, paper), paper, errors) && all;
  }
  all = RemovePreviousInstallation(tools, inventory, errors, kPackageRemovalPauseMs) && all;
  RescanDevices(tools);
  return all ? kPurgeDone : kPurgeNotRemoved;
}

}  // namespace pravik::packpurge
