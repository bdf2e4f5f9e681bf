// The steps of one Install that need administrator rights: storing the
// language, the driver package (packsetup), the device rescan and restart,
// the network printer's port and queue. A wizard without those rights runs
// them all in one elevated run of itself, with the request on its command
// line, and reads the outcome from its exit code; an administrator's wizard
// runs them itself. The waits for the new printer and the default printer
// stay with the window, so that the default is the user's own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portwizard/network_install.h"

namespace pravik::portwizard {

struct PrivilegedRequest {
  std::optional<std::string> language;  // stored as the suite's language setting
  bool driver = false;                  // packsetup first
  bool usb = false;                     // then the device rescan and restart,
  std::optional<NetworkPrinterRequest> network;  // or the port and the queue
  bool operator==(const PrivilegedRequest&) const = default;
};

// Whether the command line asks for the elevated run: some argument begins
// with one of its prefixes. Checked before anything else, so that such a
// command line never opens the window or stores a language.
bool AsksForElevatedRun(const std::vector<std::string>& arguments);

// The elevated run's arguments for a request: "-store-language:VALUE" and
// "-install-driver" when asked, then "-install-usb", or the address and the
// model; nothing when the request cannot be passed safely.
std::optional<std::string> ElevatedRunParameters(const PrivilegedRequest& request,
                                                 const std::vector<std::string>& models);

// The request from the elevated run's own command line. Any program of the
// user can start that run, so it is read as strictly as the window reads its
// inputs: argument 0, then the optional arguments in their order, then
// exactly one installation (the USB one, or the address and the model
// together); a language reg can hold; an address that ValidPrinterAddress
// accepts; a model of the package's catalogue, without quotes. Nothing
// otherwise.
std::optional<PrivilegedRequest> ReadElevatedRunRequest(const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& models);

// What the privileged steps report: how they ended and, when packsetup ran,
// its exit code.
struct PrivilegedReport {
  InstallOutcome outcome = InstallOutcome::kNotFinished;
  std::optional<int> setupExit;
  bool operator==(const PrivilegedReport&) const = default;
};

// The elevated run's exit code: the outcome in the low byte; when packsetup
// ran, its code (cut to a byte) in the next and bit 16 set.
int ExitCodeOfReport(const PrivilegedReport& report);
// The report of an exit code; any code the run never gives (a crash, the
// program's own error code 1) means it did not finish.
PrivilegedReport ReportOfExitCode(int exitCode);

// packsetup's exit codes (they add up): the driver is installed when none
// but 4 (a certificate the shell did not start certutil for) and 16 (a
// restart asked for) is set.
bool SetupSucceeded(int setupExit);
bool SetupAsksRestart(int setupExit);

// How packsetup is waited for: the window waits a bounded time while it
// answers its messages and owns the prompt; the elevated run, which has no
// window, waits as long as it runs.
struct SetupWait {
  std::optional<uint32_t> limitMs;
  bool answerMessages = false;
  uintptr_t owner = 0;
};

// Runs the request's steps in order: the language, packsetup (a failure, a
// start refused or a wait run out ends the steps there), then the USB
// devices' rescan and restart, or the network printer's port and queue.
// The steps hold the package lock (services.lock) for their whole length,
// taken by the calling thread, which releases it once the Install's
// privileged steps are over: when another privileged program holds it,
// nothing runs and the outcome is kPackageBusy. packsetup takes the lock
// itself, so it is handed over for packsetup's run and taken back after; a
// program that takes it in between makes packsetup refuse (its 32), or the
// steps after it (kPackageBusy), so no two ever run at once.
PrivilegedReport RunPrivilegedSteps(const InstallServices& services, const PrivilegedRequest& request,
                                    const SetupWait& wait);

}  // namespace pravik::portwizard
