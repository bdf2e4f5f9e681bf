// Installing a network printer: the port, the queue, the wait for the new
// printer and the default. These steps need administrator rights, so a
// wizard that runs without them starts itself elevated with the request on
// its command line, and the elevated run reports the outcome by exit code.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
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
};

// Every tool run of an installation, and every run of the device tool, is
// awaited at most this long.
constexpr uint32_t kToolLimitMs = 5000;
// Plug and Play may take this long to bring up a new printer; the spooler
// is asked at this interval until then.
constexpr uint32_t kNewPrinterLimitMs = 30000;
constexpr uint32_t kNewPrinterPollMs = 500;
constexpr uint32_t kBeforeDefaultMs = 1000;

// How an installation ended; also the exit code of the elevated run.
enum class InstallOutcome : int {
  kDone = 0,
  kBadRequest = 0x50,   // the elevated run's arguments were refused
  kPortFailed = 0x51,   // no TCP/IP port
  kQueueFailed = 0x52,  // no printer of that name after the queue tool ran
  kNotSeen = 0x53,      // the printer exists, but not online with a package driver
  kNotFinished = 0x54,  // the elevated run could not be started or ended otherwise
};

// The exit code of an elevated run as an outcome; codes it never gives
// (a crash, a run still going) mean it did not finish.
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

// Whether the command line asks for the elevated network installation:
// some argument begins with one of its two prefixes.
bool AsksForNetworkInstall(const std::vector<std::string>& arguments);
// The elevated run's arguments for a request; nothing when the request
// cannot be passed safely.
std::optional<std::string> NetworkInstallParameters(const NetworkPrinterRequest& request,
                                                    const std::vector<std::string>& models);
// The request from the elevated run's own command line. Any program of the
// user can start that run, so it is read as strictly as the window reads
// its inputs: argument 0 and exactly the two arguments, in their order; an
// address that ValidPrinterAddress accepts; a model of the package's
// catalogue, without quotes. Nothing otherwise.
std::optional<NetworkPrinterRequest> ReadNetworkInstallRequest(const std::vector<std::string>& arguments,
                                                               const std::vector<std::string>& models);

// prnport.vbs by its path in the system's scripts folder, else by its bare
// name when the working folder has it; nothing when there is none (the
// script host would then report success without making anything).
std::optional<std::string> PortScript(const InstallServices& services);

// Asks the spooler every kNewPrinterPollMs, for up to limitMs, for an online
// printer of the package's families that `accept` takes; the first found.
std::optional<SpoolerPrinterInfo> WaitForPrinter(const InstallServices& services,
                                                 const std::vector<std::string>& families, uint32_t limitMs,
                                                 const std::function<bool(const SpoolerPrinterInfo&)>& accept);

// Makes the port (the spooler's TCP/IP port monitor, else prnport.vbs) and
// the queue, waits for the printer and makes it the default.
InstallOutcome InstallNetworkPrinter(const InstallServices& services, const std::vector<std::string>& families,
                                     const NetworkPrinterRequest& request);

}  // namespace pravik::portwizard
