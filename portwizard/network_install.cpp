#include "portwizard/network_install.h"

#include <algorithm>

#include "common/load_failure.h"
#include "common/package_printers.h"
#include "portwizard/startup.h"

namespace pravik::portwizard {
namespace {

constexpr uint32_t kRawTcpPort = 9100;
// The elevated run ends so, as every program does, when a DLL is missing.
static_assert(static_cast<int>(InstallOutcome::kDllNotLoaded) == kDllNotLoadedExit);

}  // namespace

InstallOutcome OutcomeOfExitCode(int exitCode) {
  for (InstallOutcome known : {InstallOutcome::kDone, InstallOutcome::kBadRequest, InstallOutcome::kPortFailed,
                               InstallOutcome::kQueueFailed, InstallOutcome::kDriverFailed,
                               InstallOutcome::kDriverNotStarted, InstallOutcome::kFolderUnseen,
                               InstallOutcome::kPackageBusy, InstallOutcome::kDllNotLoaded}) {
    if (exitCode == static_cast<int>(known)) return known;
  }
  return InstallOutcome::kNotFinished;
}

bool ValidPrinterAddress(std::string_view address) {
  // Blanks and quotes, which could split or end a command-line argument, fail this test. Comparing
  // ranges keeps the result independent of the locale, unlike isalnum.
  return !address.empty() && address.size() <= kArgumentLimit &&
         std::all_of(address.begin(), address.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == ':';
         });
}

std::string NetworkPrinterName(const NetworkPrinterRequest& request) { return request.model + "-" + request.address; }

std::optional<std::string> PortScript(const InstallServices& services) {
  // No separator is added, so folders.system has to end with a backslash.
  const std::string scripts = services.folders.system + "Printing_Admin_Scripts\\";
  for (const FolderEntry& language : services.files.List(scripts + "*")) {
    if (!language.folder || language.name == "." || language.name == "..") continue;
    const std::string script = scripts + language.name + "\\prnport.vbs";
    // Listing a full path without a wildcard serves as the existence test. The first language
    // folder that holds the script wins.
    if (!services.files.List(script).empty()) return script;
  }
  return std::nullopt;
}

std::optional<SpoolerPrinterInfo> WaitForPrinter(const InstallServices& services,
                                                 const std::vector<std::string>& families, uint32_t limitMs,
                                                 const std::function<bool(const SpoolerPrinterInfo&)>& accept,
                                                 const std::function<void()>& betweenPolls) {
  const uint32_t start = services.clock.TickCount();
  for (;;) {
    // A failed listing counts as "not there yet" and is simply asked again.
    if (const std::optional<std::vector<SpoolerPrinterInfo>> printers =
            ListPackagePrinters(services.spooler, families)) {
      auto found = std::find_if(printers->begin(), printers->end(), accept);
      if (found != printers->end()) return *found;
    }
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200, or 512 ms. The test follows the question, so a limit of 0 still asks once. Time spent
    // in betweenPolls counts too.
    if (services.clock.TickCount() - start >= limitMs) return std::nullopt;
    services.clock.Sleep(kNewPrinterPollMs);
    if (betweenPolls) betweenPolls();
  }
}

// The port is made through the spooler's standard TCP/IP port monitor, which
// every Windows has whatever its language. Only where that is refused does
// the system's own prnport.vbs run (kept in a language folder of its
// scripts folder).
InstallOutcome MakePortAndQueue(const InstallServices& services, const NetworkPrinterRequest& request) {
  const std::string port = "IP_" + request.address;
  if (!services.spooler.AddRawTcpPort(port, request.address, kRawTcpPort)) {
    const std::optional<std::string> script = PortScript(services);
    if (!script ||
        services.runner.RunHidden(AddTcpPortCommand(services.folders, request.address, *script), kToolLimitMs) != 0) {
      return InstallOutcome::kPortFailed;
    }
  }
  const std::string printerName = NetworkPrinterName(request);
  // printui reports nothing through its exit code, and one still running
  // at its limit may yet make the queue: the spooler says whether it is there.
  services.runner.RunHidden(AddQueueCommand(services.folders, printerName, port, request.model), kToolLimitMs);
  // The clock starts after the queue tool's run, so the limits add up: up to 5 s for the tool,
  // then about 30 s here.
  const uint32_t start = services.clock.TickCount();
  for (;;) {
    const std::optional<std::vector<SpoolerPrinterInfo>> all = services.spooler.ListPrinters();
    // WaitForPrinter would not do here, as it takes only online printers of the package's
    // families; the name alone decides.
    if (all && std::any_of(all->begin(), all->end(),
                           [&](const SpoolerPrinterInfo& candidate) { return candidate.name == printerName; })) {
      return InstallOutcome::kDone;
    }
    if (services.clock.TickCount() - start >= kNewPrinterLimitMs) return InstallOutcome::kQueueFailed;
    services.clock.Sleep(kNewPrinterPollMs);
  }
}

}  // namespace pravik::portwizard
