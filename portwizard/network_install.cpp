#include "portwizard/network_install.h"

#include <algorithm>

#include "common/package_printers.h"
#include "portwizard/startup.h"

namespace pravik::portwizard {
namespace {

constexpr std::string_view kAddressPrefix = "-network-printer-address:";
constexpr std::string_view kModelPrefix = "-network-printer-model:";
constexpr uint32_t kRawTcpPort = 9100;

}  // namespace

InstallOutcome OutcomeOfExitCode(int exitCode) {
  for (InstallOutcome known : {InstallOutcome::kDone, InstallOutcome::kBadRequest, InstallOutcome::kPortFailed,
                               InstallOutcome::kQueueFailed, InstallOutcome::kNotSeen}) {
    if (exitCode == static_cast<int>(known)) return known;
  }
  return InstallOutcome::kNotFinished;
}

bool ValidPrinterAddress(std::string_view address) {
  return !address.empty() && address.size() <= kArgumentLimit &&
         std::all_of(address.begin(), address.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == ':';
         });
}

std::string NetworkPrinterName(const NetworkPrinterRequest& request) { return request.model + "-" + request.address; }

bool AsksForNetworkInstall(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return argument.starts_with(kAddressPrefix) || argument.starts_with(kModelPrefix);
  });
}

std::optional<std::string> NetworkInstallParameters(const NetworkPrinterRequest& request,
                                                    const std::vector<std::string>& models) {
  // What the elevated run would refuse is not sent, nor a backslash, which
  // before the closing quote would escape it.
  if (request.model.find('\\') != std::string::npos) return std::nullopt;
  const std::vector<std::string> arguments{"", std::string(kAddressPrefix) + request.address,
                                           std::string(kModelPrefix) + request.model};
  if (!ReadNetworkInstallRequest(arguments, models)) return std::nullopt;
  return arguments[1] + " \"" + arguments[2] + "\"";
}

std::optional<NetworkPrinterRequest> ReadNetworkInstallRequest(const std::vector<std::string>& arguments,
                                                               const std::vector<std::string>& models) {
  if (arguments.size() != 3) return std::nullopt;
  const std::string& address = arguments[1];
  const std::string& model = arguments[2];
  if (!address.starts_with(kAddressPrefix) || !model.starts_with(kModelPrefix)) return std::nullopt;
  NetworkPrinterRequest request{address.substr(kAddressPrefix.size()), model.substr(kModelPrefix.size())};
  if (!ValidPrinterAddress(request.address)) return std::nullopt;
  if (request.model.empty() || request.model.find('"') != std::string::npos ||
      std::find(models.begin(), models.end(), request.model) == models.end()) {
    return std::nullopt;
  }
  return request;
}

std::optional<std::string> PortScript(const InstallServices& services) {
  const std::string scripts = services.folders.system + "Printing_Admin_Scripts\\";
  for (const FolderEntry& language : services.files.List(scripts + "*")) {
    if (!language.folder || language.name == "." || language.name == "..") continue;
    const std::string script = scripts + language.name + "\\prnport.vbs";
    if (!services.files.List(script).empty()) return script;
  }
  constexpr const char* kWorkingFolderScript = "prnport.vbs";
  if (!services.files.List(kWorkingFolderScript).empty()) return kWorkingFolderScript;
  return std::nullopt;
}

std::optional<SpoolerPrinterInfo> WaitForPrinter(const InstallServices& services,
                                                 const std::vector<std::string>& families, uint32_t limitMs,
                                                 const std::function<bool(const SpoolerPrinterInfo&)>& accept) {
  const uint32_t start = services.clock.TickCount();
  for (;;) {
    if (const std::optional<std::vector<SpoolerPrinterInfo>> printers =
            ListPackagePrinters(services.spooler, families)) {
      auto found = std::find_if(printers->begin(), printers->end(), accept);
      if (found != printers->end()) return *found;
    }
    if (services.clock.TickCount() - start >= limitMs) return std::nullopt;
    services.clock.Sleep(kNewPrinterPollMs);
  }
}

// The port is made through the spooler's standard TCP/IP port monitor, which
// every Windows has whatever its language. Only where that is refused does
// prnport.vbs run: the system's own copy (kept in a language folder of its
// scripts folder), else the script of the working folder.
InstallOutcome InstallNetworkPrinter(const InstallServices& services, const std::vector<std::string>& families,
                                     const NetworkPrinterRequest& request) {
  const std::string port = "IP_" + request.address;
  if (!services.spooler.AddRawTcpPort(port, request.address, kRawTcpPort)) {
    const std::optional<std::string> script = PortScript(services);
    if (!script ||
        services.runner.RunHidden(AddTcpPortCommand(services.folders, request.address, *script), kToolLimitMs) != 0) {
      return InstallOutcome::kPortFailed;
    }
  }
  const std::string printerName = NetworkPrinterName(request);
  // printui reports nothing through its exit code; the spooler says whether
  // the queue is there.
  services.runner.RunHidden(AddQueueCommand(services.folders, printerName, port, request.model), kToolLimitMs);
  const std::optional<SpoolerPrinterInfo> printer =
      WaitForPrinter(services, families, kNewPrinterLimitMs,
                     [&](const SpoolerPrinterInfo& candidate) { return candidate.name == printerName; });
  if (!printer) {
    const std::optional<std::vector<SpoolerPrinterInfo>> all = services.spooler.ListPrinters();
    const bool exists = all && std::any_of(all->begin(), all->end(), [&](const SpoolerPrinterInfo& candidate) {
                          return candidate.name == printerName;
                        });
    return exists ? InstallOutcome::kNotSeen : InstallOutcome::kQueueFailed;
  }
  services.clock.Sleep(kBeforeDefaultMs);
  services.spooler.MakeDefault(printer->name);
  return InstallOutcome::kDone;
}

}  // namespace pravik::portwizard
