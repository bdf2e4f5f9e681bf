// The remover's one pass: the spooler first, then the package's paper forms,
// printers, drivers and driver-store packages, then a device rescan.
#pragma once
#include "common/package_inventory.h"
#include "common/package_lock.h"
#include "common/process_runner.h"

namespace pravik::packpurge {

// Exit codes: everything ran (a removal that found nothing to remove fails
// quietly and still counts), or the spooler could not be started and
// nothing was removed; the same codes as the installer's for the program's
// own unexpected error and for another installer or remover running.
constexpr int kPurgeDone = 0;
constexpr int kPurgeSpoolerFailed = 1;
constexpr int kPurgeAborted = 8;
constexpr int kPurgeBusy = 32;

// Pauses between steps, as the system needs them.
constexpr uint32_t kSpoolerStartPauseMs = 1000;
constexpr uint32_t kPackageRemovalPauseMs = 1000;

// While another installer or remover holds the lock, changes nothing and
// says so.
int Purge(PackageTools& tools, ServiceControl& services, PackageInventory& inventory, PackageLock& lock);

}  // namespace pravik::packpurge
