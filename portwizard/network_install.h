// Installing a network printer: the port and the queue, which need
// administrator rights (portwizard/install_steps.h runs them), and the wait
// for a new printer, which the window does with the user's own rights.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/package_lock.h"
#include "common/process_runner.h"
#include "common/spooler.h"
#include "common/tool_commands.h"
#include "portwizard/network_probe.h"

namespace pravik::portwizard {

struct InstallServices {
  ProcessRunner& runner;
  const ToolFolders& folders;
  SpoolerPort& spooler;
  FileSystem& files;
  InstallClock& clock;
  PackageLock& lock;  // the machine's one lock of the privileged programs
};

// Every tool run of an installation, and every run of the device tool, is
// awaited at most this long; a device restart gets longer and is never cut
// halfway, as a printer stopped halfway stays stopped until it is plugged in
// again.
constexpr uint32_t kToolLimitMs = 5000;
constexpr uint32_t kRestartLimitMs = 60000;
// Plug and Play may take this long to bring up a new printer; the spooler
// is asked at this interval until then.
constexpr uint32_t kNewPrinterLimitMs = 30000;
constexpr uint32_t kNewPrinterPollMs = 500;
constexpr uint32_t kBeforeDefaultMs = 1000;

// How an installation ended; the low byte of the elevated run's exit code
// (portwizard/install_steps.h).
enum class InstallOutcome : int {
  kDone = 0,
  kBadRequest = 0x50,        // the elevated run's arguments were refused
  kPortFailed = 0x51,        // no TCP/IP port
  kQueueFailed = 0x52,       // no printer of that name after the queue tool ran
  kNotSeen = 0x53,           // the printer exists, but not online with a package driver
  kNotFinished = 0x54,       // the elevated run could not be started or ended otherwise
  kDriverFailed = 0x55,      // packsetup ran and reported a failed installation
  kDriverNotStarted = 0x56,  // packsetup could not be started
  kFolderUnseen = 0x57,      // the elevated run could not read its package folder
  kStillRunning = 0x58,      // the wait for a privileged step ran out; it goes on
  kPackageBusy = 0x59,       // another installer, remover or wizard held the package lock
  kDllNotLoaded = 0x80,      // a DLL or function of Windows was missing (common/load_failure.h)
};

// The outcome an elevated run's exit code byte gives; one the run never
// reports (a crash, the window's own outcomes) means it did not finish.
InstallOutcome OutcomeOfExitCode(int exitCode);

// A network address that may go into the tools' command lines: not empty,
// at most 255 bytes, only letters, digits, dots, hyphens and colons (a
// numeric address or a host name).
bool ValidPrinterAddress(std::string_view address);

struct NetworkPrinterRequest {
  std::string address;
  std::string model;
  bool operator==(const NetworkPrinterRequest&) const = default;
};

// "Model-address", the new printer's name.
std::string NetworkPrinterName(const NetworkPrinterRequest& request);

// prnport.vbs by its path in the system's scripts folder; nothing when
// there is none (the script host would then report success without making
// anything). A script of the working folder is never taken: the elevated
// run would execute whatever lies there with administrator rights.
std::optional<std::string> PortScript(const InstallServices& services);

// Asks the spooler every kNewPrinterPollMs, for up to limitMs, for an online
// printer of the package's families that `accept` takes; the first found.
// `betweenPolls` runs after each pause, before the next question.
std::optional<SpoolerPrinterInfo> WaitForPrinter(const InstallServices& services,
                                                 const std::vector<std::string>& families, uint32_t limitMs,
                                                 const std::function<bool(const SpoolerPrinterInfo&)>& accept,
                                                 const std::function<void()>& betweenPolls = {});

// Makes the port (the spooler's TCP/IP port monitor, else prnport.vbs) and
// the queue: kDone once the spooler lists a printer of the queue's name,
// whatever its state.
InstallOutcome MakePortAndQueue(const InstallServices& services, const NetworkPrinterRequest& request);

}  // namespace pravik::portwizard
