#include "common/package_inventory.h"

#include <algorithm>
#include <cstdio>

#include "common/driver_catalogue.h"
#include "common/package_lock.h"
#include "common/paper_catalogue.h"
#include "common/text_file.h"

namespace pravik {
namespace {

void PrintLine(PackageTools& tools, std::string_view label, std::string_view value) {
  PrintItemLine(tools.out, label, value);
}

void PrintCount(PackageTools& tools, std::string_view label, size_t count) {
  PrintLine(tools, label, std::to_string(count));
}

}  // namespace

std::string PackageBusyText(bool useEnglish) {
  return useEnglish ? "Another driver installer or remover is running; nothing was changed"
                    : "另一个驱动安装或卸载程序正在运行，未做任何更改";
}

void PrintItemLine(LineOutput& out, std::string_view label, std::string_view value) {
  std::string line(label);
  line += value;
  line += '\n';
  out.Print(line);
}

std::vector<std::string> OemPackagesInDevconOutput(std::string_view output, std::string_view provider) {
  std::vector<std::string> packages;
  // find with an empty string matches at 0, so an empty provider would otherwise select every
  // package.
  if (provider.empty()) return packages;
  // Filtering comes first so that "the line before" means the previous kept line. From
  // "oem12.inf", "  Provider: Foo", "  Class: Printers" the first two are kept, and provider "Foo"
  // selects "oem12.inf".
  std::vector<std::string_view> kept;
  for (std::string_view line : SplitLines(output)) {
    if (line.find(".inf") != std::string_view::npos || line.find("Provider:") != std::string_view::npos) {
      kept.push_back(line);
    }
  }
  auto trimmed = [](std::string_view line) {
    // A line of blanks only gives npos; min turns that into the line's length, so remove_prefix
    // stays within the line.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    return line;
  };
  // Only a provider line selects, and only a package's name line is
  // selected: a signer or other line that happens to hold the provider
  // (or ".inf") names no package.
  for (size_t i = 1; i < kept.size(); ++i) {
    const std::string_view line = trimmed(kept[i]);
    if (!line.starts_with("Provider:") || line.find(provider) == std::string_view::npos) continue;
    const std::string_view name = trimmed(kept[i - 1]);
    if (name.find("Provider:") != std::string_view::npos) continue;
    packages.emplace_back(name);
  }
  return packages;
}

void FindPrintersUsingDriver(SpoolerPort& spooler, std::string_view driver, std::vector<std::string>& list) {
  const std::optional<std::vector<SpoolerPrinterInfo>> printers = spooler.ListPrinters();
  // A listing that fails adds no names, which the caller cannot tell from a driver without
  // printers.
  if (!printers) return;
  for (const SpoolerPrinterInfo& printer : *printers) {
    if (printer.driver == driver) list.push_back(printer.name);
  }
}

namespace {

// Says why a devcon run gave nothing; true when it did give something.
bool DevconAnswered(PackageTools& tools, std::string_view what, int code) {
  const std::string tool = "devcon_" + tools.folders.arch + ".exe " + std::string(what);
  if (code == kStillActive) {
    PrintLine(tools, tool, ": no answer within " + std::to_string(kDevconTimeLimitMs / 1000) + " s, ended");
    return false;
  }
  if (code == kOutputTooLarge) {
    PrintLine(tools, tool, ": more output than can be read, ended; its packages are not known");
    return false;
  }
  // Any other code counts as an answer, a nonzero exit code included.
  return true;
}

}  // namespace

void FindOemPackages(PackageTools& tools, std::string_view provider, std::vector<std::string>& list) {
  std::string output;
  const int code = tools.runner.RunCaptured(DevconDriverPackagesCommand(tools.folders), output, kDevconTimeLimitMs);
  // After a timeout or too much output, whatever was captured is dropped rather than parsed in
  // part.
  if (!DevconAnswered(tools, "dp_enum", code)) return;
  // devcon writes to a pipe in the ANSI code page; the provider is UTF-8.
  for (std::string& package : OemPackagesInDevconOutput(tools.codec.FromAnsi(output), provider))
    list.push_back(std::move(package));
}

void CollectInventory(PackageTools& tools, PackageInventory& inventory, InventorySummary summary) {
  // The finders below append to their lists, so a reused inventory has to be emptied here.
  inventory = PackageInventory{};
  const std::string& folder = tools.folders.program;
  FindPackageFiles(tools.files, folder, "*.gpd", inventory.gpdFiles);
  for (const std::string& gpd : inventory.gpdFiles) {
    ReadGpdPaperNames(tools.files, tools.codec, gpd, inventory.gpdPaperNames);
  }
  ReadIniPaperNames(tools.files, tools.codec, folder + "install_papers.ini", inventory.iniPaperNames);
  FindPackageFiles(tools.files, folder, "*.inf", inventory.infFiles);
  for (const std::string& inf : inventory.infFiles) {
    // ReadInfModels replaces its list, so each INF fills one of its own; passing driverNames
    // itself would keep only the last file's models.
    std::vector<std::string> models;
    ReadInfModels(tools.files, tools.codec, inf, kModelsAmd64, models);
    inventory.driverNames.insert(inventory.driverNames.end(), models.begin(), models.end());
  }
  // A driver name that two INF files declare is looked up twice, so its printers are listed twice.
  for (const std::string& driver : inventory.driverNames) {
    FindPrintersUsingDriver(tools.spooler, driver, inventory.printerNames);
  }
  // One devcon run per INF file, each with its own time limit; an INF without a provider still
  // costs a run but adds nothing.
  for (const std::string& inf : inventory.infFiles) {
    FindOemPackages(tools, ReadInfProvider(tools.files, tools.codec, inf), inventory.oemPackages);
  }
  if (summary == InventorySummary::kNone) return;
  PrintCount(tools, "Printers:", inventory.printerNames.size());
  for (const std::string& printer : inventory.printerNames) PrintLine(tools, "Printer:", printer);
  PrintCount(tools, "Oems:", inventory.oemPackages.size());
  for (const std::string& package : inventory.oemPackages) PrintLine(tools, "Oem:", package);
}

std::string_view PrinterEnvironment(std::string_view toolArchitecture) {
  return toolArchitecture == "x64" ? "Windows x64" : "Windows NT x86";
}

namespace {

bool Listed(const std::vector<SpoolerPrinterInfo>& printers, std::string_view name) {
  return std::any_of(printers.begin(), printers.end(), [name](const SpoolerPrinterInfo& p) { return p.name == name; });
}

Removal Stays(std::string reason) { return {Removal::Outcome::kStays, std::move(reason)}; }

// Whether the driver is installed in the environment; nothing when the
// spooler cannot list its drivers.
std::optional<bool> DriverInstalled(PackageTools& tools, std::string_view driver) {
  const auto drivers = tools.spooler.ListPrinterDrivers(PrinterEnvironment(tools.folders.arch));
  if (!drivers) return std::nullopt;
  return std::find(drivers->begin(), drivers->end(), driver) != drivers->end();
}

}  // namespace

Removal DeletePrinter(PackageTools& tools, std::string_view printer) {
  const bool deleted = tools.spooler.RemovePrinter(printer);
  const auto printers = tools.spooler.ListPrinters();
  if (printers && !Listed(*printers, printer)) return {};
  if (!printers && deleted) return {};
  return Stays(deleted ? "the spooler still lists it" : "the spooler refused to delete it");
}

Removal DeleteDriver(PackageTools& tools, std::string_view driver) {
  const bool deleted = tools.spooler.RemovePrinterDriver(driver, PrinterEnvironment(tools.folders.arch));
  const std::optional<bool> installed = DriverInstalled(tools, driver);
  if (installed ? !*installed : deleted) return {};
  // A printer that still uses the driver is the usual reason.
  if (const auto printers = tools.spooler.ListPrinters()) {
    for (const SpoolerPrinterInfo& p : *printers) {
      if (p.driver == driver) return Stays("printer " + p.name + " still uses it");
    }
  }
  return Stays("the spooler refused to delete it");
}

Removal UninstallOemPackage(PackageTools& tools, std::string_view package) {
  if (std::optional<std::string> why = tools.store.UninstallOemPackage(package)) return Stays(std::move(*why));
  return {};
}

std::string NotRemovedText(std::string_view name, std::string_view reason) {
  return "not removed:" + std::string(name) + " (" + std::string(reason) + ")";
}

bool ReportStays(const Removal& removal, std::string_view name, ErrorNotice& notice) {
  if (removal.outcome != Removal::Outcome::kStays) return false;
  notice.ShowError(NotRemovedText(name, removal.reason), "Error");
  return true;
}

bool RemovePreviousInstallation(PackageTools& tools, const PackageInventory& inventory, ErrorNotice& notice,
                                uint32_t pauseAfterPackageMs) {
  bool all = true;
  for (const std::string& printer : inventory.printerNames) {
    PrintLine(tools, "delete printer:", printer);
    all = !ReportStays(DeletePrinter(tools, printer), printer, notice) && all;
  }
  for (const std::string& driver : inventory.driverNames) {
    // The INF names every model; only those installed are removed. When the
    // spooler cannot say, the removal is tried and its answer decides.
    if (DriverInstalled(tools, driver) == false) continue;
    PrintLine(tools, "delete driver:", driver);
    all = !ReportStays(DeleteDriver(tools, driver), driver, notice) && all;
  }
  for (const std::string& package : inventory.oemPackages) {
    if (package.empty()) continue;
    PrintLine(tools, "delete inf package:", package);
    all = !ReportStays(UninstallOemPackage(tools, package), package, notice) && all;
    if (pauseAfterPackageMs > 0) tools.sleep(pauseAfterPackageMs);
  }
  return all;
}

std::string DpinstErrorText(int exitCode) {
  // The text takes 19 characters up to "0x", 8 hex digits and the terminator: 28 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "DPInst.exe error 0x%08x", static_cast<unsigned>(exitCode));
  return text;
}

DpinstOutcome DecodeDpinstExitCode(int exitCode) {
  constexpr uint32_t kRestartNeeded = 0x40000000u, kCouldNotInstall = 0x80000000u;
  DpinstOutcome outcome;
  // As bits, -1 is 0xFFFFFFFF and would decode as 255 packages in each count with a restart
  // needed; the default outcome has zero counts and succeeded false.
  if (exitCode == -1) return outcome;
  // 0x40000101 decodes as one package installed, one stored, none failed and a restart needed,
  // which is a success. 0x80010000 has one failure and the high bit set, and either alone rules
  // success out.
  const auto code = static_cast<uint32_t>(exitCode);
  outcome.installed = code & 0xFFu;
  outcome.stored = code >> 8 & 0xFFu;
  outcome.failed = code >> 16 & 0xFFu;
  outcome.restartNeeded = (code & kRestartNeeded) != 0;
  outcome.succeeded = outcome.failed == 0 && (code & kCouldNotInstall) == 0;
  return outcome;
}

DpinstOutcome InstallDriverPackage(PackageTools& tools, ErrorNotice& notice) {
  const int code = tools.runner.RunHidden(DpinstCommand(tools.folders));
  PrintLine(tools, "dpinst.exe r=", std::to_string(code));
  const DpinstOutcome outcome = DecodeDpinstExitCode(code);
  // A needed restart raises no error here; the caller finds it in the returned outcome.
  if (!outcome.succeeded) notice.ShowError(DpinstErrorText(code), "Error");
  return outcome;
}

void RescanDevices(PackageTools& tools) {
  // The exit code serves only to print a line when the run hit its limit; the caller learns
  // nothing of the result.
  DevconAnswered(tools, "rescan",
                 tools.runner.RunHidden(DevconRescanCommand(tools.folders), kDevconTimeLimitMs, AtLimit::kEnd));
}

}  // namespace pravik
