/*
 * Removes the package in one pass: take the lock, get the spooler running, fill the inventory,
 * then delete what it names. Only a busy lock or a spooler that will not start returns early; the
 * results of the later steps do not change the exit code.
 */
#include "packpurge/purge.h"

#include "common/paper_catalogue.h"

namespace pravik::packpurge {

int Purge(PackageTools& tools, ServiceControl& services, PackageInventory& inventory, PackageLock& lock) {
  if (!lock.TryTake()) {
    tools.out.Print(PackageBusyText(true) + "\n");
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
  // Everything below works from the lists filled here, so this precedes each deletion.
  CollectInventory(tools, inventory, InventorySummary::kNone);
  for (const std::string& paper : inventory.gpdPaperNames) {
    PrintItemLine(tools.out, "delete papers:", paper);
    DeletePaper(tools.spooler, paper);
  }
  for (const std::string& paper : inventory.iniPaperNames) DeletePaper(tools.spooler, paper);
  RemovePreviousInstallation(tools, inventory, kPackageRemovalPauseMs);
  RescanDevices(tools);
  return kPurgeDone;
}

}  // namespace pravik::packpurge
