// The remover's one pass: the spooler first, then the package's paper forms,
// printers, drivers and driver-store packages, then a device rescan.
#pragma once
#include "common/package_inventory.h"
#include "common/package_lock.h"
#include "common/package_switches.h"
#include "common/process_runner.h"

namespace pravik::packpurge {

// Exit codes: everything ran (a thing that was not there is no failure), the
// spooler could not be started and nothing was removed, or something is
// still there afterwards; the same codes as the installer's for the
// program's own unexpected error, for another installer or remover running
// and for a bad command line (kBadCommandLine).
constexpr int kPurgeDone = 0;
constexpr int kPurgeSpoolerFailed = 1;
constexpr int kPurgeAborted = 8;
constexpr int kPurgeBusy = 32;
constexpr int kPurgeNotRemoved = 64;

// The text /? prints: the switches and the exit codes.
extern const char* const kPurgeUsage;

// Pauses between steps, as the system needs them.
constexpr uint32_t kSpoolerStartPauseMs = 1000;
constexpr uint32_t kPackageRemovalPauseMs = 1000;

// While another installer or remover holds the lock, changes nothing and
// says so. Errors, and each thing still there after its removal ("not
// removed:NAME (reason)"), go to `errors`; progress to the tools' output.
int Purge(PackageTools& tools, ServiceControl& services, PackageInventory& inventory, PackageLock& lock,
          ErrorNotice& errors);

}  // namespace pravik::packpurge
