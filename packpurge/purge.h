// The remover's one pass: the spooler first, then the package's paper forms,
// printers, drivers and driver-store packages, then a device rescan.
#pragma once
#include "common/package_inventory.h"
#include "common/process_runner.h"

namespace pravik::packpurge {

// Exit codes: everything ran (a removal that found nothing to remove fails
// quietly and still counts), or the spooler could not be started and
// nothing was removed.
constexpr int kPurgeDone = 0;
constexpr int kPurgeSpoolerFailed = 1;

// Pauses between steps, as the system needs them.
constexpr uint32_t kSpoolerStartPauseMs = 1000;
constexpr uint32_t kPackageRemovalPauseMs = 1000;

int Purge(PackageTools& tools, ServiceControl& services, PackageInventory& inventory);

}  // namespace pravik::packpurge
