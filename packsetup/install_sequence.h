// The installer's sequence, apart from any window: the spooler, the
// inventory, the removal of an earlier installation, the certificates, the
// driver package, the papers and the rescan. Where it shows something, it
// goes through an InstallSurface: the progress window, or the lines of an
// unattended run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/package_inventory.h"
#include "common/package_lock.h"
#include "common/process_runner.h"

namespace pravik::packsetup {

struct SetupTexts {
  std::string startingSpooler;
  std::string spoolerFailed;
  std::string installing;
  std::string failure;         // the message of the failure box
  std::string failureCaption;  // its caption
  // Why nothing was done: "%s" is the installer's file name.
  std::string installerMissing;
  std::string driverMissing;
  std::string busy;  // another installer or remover runs
};
SetupTexts ChooseTexts(bool useEnglish);

// Arguments are read as at most this many bytes of their UTF-8 text.
constexpr size_t kArgumentBytes = 256;
// The language rule's result, set to English by any argument (argument 0
// included, one pair of quotes removed) that starts with "-language:" and
// whose value holds "english" in any case; never set back to Chinese.
bool EnglishFromArguments(bool useEnglish, const std::vector<std::string>& arguments);
// The text /? prints: the switches and the exit codes.
extern const char* const kSetupUsage;

// Exit codes. Failures after the spooler has started leave the sequence
// running and add up: 6 is both an installer error and a certificate that
// could not be added.
constexpr int kSetupDone = 0;
constexpr int kSetupSpoolerFailed = 1;      // nothing was removed or installed
constexpr int kSetupInstallerFailed = 2;    // dpinst or the driver is missing, did not start, or failed
constexpr int kSetupCertificateFailed = 4;  // certutil did not add one of the package's certificates
constexpr int kSetupAborted = 8;            // stopped on an unexpected error of its own (its text was shown)
constexpr int kSetupRestartNeeded = 16;     // dpinst succeeded and asks for a restart
constexpr int kSetupBusy = 32;              // another installer or remover runs: nothing was changed
constexpr int kSetupNotRemoved = 64;        // something of the earlier installation is still there
// A bad command line ends with kBadCommandLine, which none of these sums is.

// The waits around the spooler's start, and the longest wait for certutil.
constexpr uint32_t kSpoolerStartPauseMs = 1000;
constexpr uint32_t kCertutilWaitMs = 30000;

// What the sequence shows. The window carries each out on the window thread
// while the worker waits.
class InstallSurface : public ErrorNotice {
 public:
  virtual void ShowStatus(std::string_view text) = 0;
  virtual void HideWindow() = 0;
  // Ends the program once the sequence returns.
  virtual void Terminate() = 0;
};

// The unattended run's surface: no window and nothing that waits; each
// progress line becomes a line on standard output, and what a box would say
// a line on standard error.
class QuietSurface final : public InstallSurface {
 public:
  QuietSurface(LineOutput& out, LineOutput& err) : out_(out), err_(err) {}
  void ShowStatus(std::string_view text) override { PrintItemLine(out_, text, ""); }
  void HideWindow() override {}
  void ShowError(std::string_view text, std::string_view) override { PrintItemLine(err_, text, ""); }
  void Terminate() override {}

 private:
  LineOutput& out_;
  LineOutput& err_;
};

// Trusts the package's own signer and the issuers on its chain
// (PlanPackageTrust) through certutil, elevated and hidden, run in the
// program folder and given the file's path relative to it; each run is
// waited for at most kCertutilWaitMs and ended when that passes. Every other
// certificate, and each INF file without a signed catalogue, is named in a
// progress line. A certificate certutil did not add (not started, an exit
// code other than 0, the time limit) is reported by name, once, as an error;
// the next one is still added. Returns whether every one was added.
bool AddCertificates(PackageTools& tools, const std::vector<std::string>& infFiles, ErrorNotice& notice);

struct InstallJob {
  PackageTools& tools;
  ServiceControl& services;
  PackageInventory& inventory;
  SetupTexts texts;
  // Taken by the thread that runs the sequence (the worker, or the quiet
  // run's only thread) and held until that thread ends.
  PackageLock& lock;
};

// The reason the package cannot be installed, or nothing when it can: the
// package installer for this machine's processor beside the program, and an
// INF file in its "driver" folder.
std::optional<std::string> MissingPackagePart(PackageTools& tools, const SetupTexts& texts);

// The whole sequence; returns the exit code. While another installer or
// remover holds the lock it changes nothing and says so, as an error only. A package that cannot be
// installed ends it before anything is removed: the machine keeps its
// earlier driver rather than being left with none. The spooler is started
// before the inventory is taken: a stopped spooler lists no printers, and
// the printers of an earlier installation would stay, keeping their drivers.
int ExecuteInstall(InstallJob& job, InstallSurface& surface);

}  // namespace pravik::packsetup
