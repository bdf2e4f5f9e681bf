// Taking stock of the driver package beside the program and of what an
// earlier installation left on the machine, removing that, installing the
// package and having Plug and Play look again. The installer runs these on
// its worker thread, the remover on its main thread; every call blocks.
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
#include "common/text.h"
#include "common/tool_commands.h"

namespace pravik {

// The package inventory: ordered lists, repeats kept.
struct PackageInventory {
  std::vector<std::string> gpdFiles;       // full paths
  std::vector<std::string> gpdPaperNames;  // PaperSize option names of the GPD files
  std::vector<std::string> iniPaperNames;  // sections of install_papers.ini
  std::vector<std::string> infFiles;       // full paths
  std::vector<std::string> driverNames;    // the INF files' 64-bit models
  std::vector<std::string> printerNames;   // local printers using one of them
  std::vector<std::string> oemPackages;    // driver-store names of earlier copies (oem12.inf)
};

// The driver store, behind a port: SetupUninstallOEMInf on Windows.
class DriverStore {
 public:
  virtual ~DriverStore() = default;
  // Removes a published package even while devices use it. Nothing when the
  // package is gone afterwards (also when it was not there at all); else why
  // it stays.
  virtual std::optional<std::string> UninstallOemPackage(std::string_view publishedName) = 0;
};

// Where the progress lines go: standard output.
class LineOutput {
 public:
  virtual ~LineOutput() = default;
  virtual void Print(std::string_view text) = 0;
};

// Where a routine's error message goes: a message box, or, in a run without
// windows, a line.
class ErrorNotice {
 public:
  virtual ~ErrorNotice() = default;
  virtual void ShowError(std::string_view text, std::string_view caption) = 0;
};

// Prints label + value as one line.
void PrintItemLine(LineOutput& out, std::string_view label, std::string_view value);

// What the routines work with; all of it outlives the call.
struct PackageTools {
  FileSystem& files;
  const AnsiCodec& codec;
  SpoolerPort& spooler;
  ProcessRunner& runner;
  const ToolFolders& folders;  // folders.program is the package
  DriverStore& store;
  LineOutput& out;
  std::function<void(uint32_t ms)> sleep;
};

// The driver-store packages whose provider line holds `provider`
// (case-sensitive, anywhere in the line), from devcon's dp_enum output: of
// the lines that hold ".inf" or "Provider:", each provider line (one that
// starts with "Provider:" after its blanks) holding the provider selects the
// kept line just before it, without its leading blanks and tabs, unless that
// is a provider line too.
// An empty provider selects nothing. Lines are taken whole, however long.
std::vector<std::string> OemPackagesInDevconOutput(std::string_view output, std::string_view provider);

// devcon's runs are ended, with whatever they started, after this long (a
// line says so); the package installer keeps its unlimited wait.
constexpr uint32_t kDevconTimeLimitMs = 60000;

// Appends the local printers whose driver is exactly `driver`.
void FindPrintersUsingDriver(SpoolerPort& spooler, std::string_view driver, std::vector<std::string>& list);
// Runs devcon dp_enum once and appends the provider's packages; none when it
// did not end in time or wrote more than can be read.
void FindOemPackages(PackageTools& tools, std::string_view provider, std::vector<std::string>& list);

enum class InventorySummary { kPrint, kNone };
// Empties and fills the inventory: GPD files and their papers, the paper
// list, INF files and their models, the printers using those models, and
// devcon's packages of each INF file's provider. The installer prints a
// summary of printers and packages.
void CollectInventory(PackageTools& tools, PackageInventory& inventory, InventorySummary summary);

// One removal each, checked by what the spooler or the store answers and by
// a look afterwards. Printers and drivers go through the spooler itself
// rather than printui: the same effect without a process per name, and no
// name to quote. A driver goes from the environment of the machine's
// processor, the one the package installer of that architecture installed it
// into.
Removal DeletePrinter(PackageTools& tools, std::string_view printer);
Removal DeleteDriver(PackageTools& tools, std::string_view driver);
// "Windows x64" for the x64 tools, else "Windows NT x86".
std::string_view PrinterEnvironment(std::string_view toolArchitecture);
Removal UninstallOemPackage(PackageTools& tools, std::string_view package);
// "not removed:NAME (reason)", the line of a thing that is still there.
std::string NotRemovedText(std::string_view name, std::string_view reason);
// Says the line of a removal that left its thing in place; true when it did.
bool ReportStays(const Removal& removal, std::string_view name, ErrorNotice& notice);

// The installer's removal: printers, then drivers, then packages, each with
// its progress line before it is removed; a driver that is not installed
// gets neither. The remover pauses after each package removal. Paper forms
// stay. Each thing still there afterwards is named through `notice`;
// returns false when there was one.
bool RemovePreviousInstallation(PackageTools& tools, const PackageInventory& inventory, ErrorNotice& notice,
                                uint32_t pauseAfterPackageMs = 0);

// The package installer's exit code, a bit field: packages installed on a
// device (bits 0-7), packages placed in the driver store (bits 8-15),
// packages that failed (bits 16-23), a restart needed (0x40000000) and a
// package that could not be installed (0x80000000). -1 is a tool that did
// not start.
struct DpinstOutcome {
  uint32_t installed = 0;
  uint32_t stored = 0;
  uint32_t failed = 0;
  bool restartNeeded = false;
  bool succeeded = false;  // ran, no package failed, the high bit clear
};
DpinstOutcome DecodeDpinstExitCode(int exitCode);
// "DPInst.exe error 0x%08x": English whatever the language.
std::string DpinstErrorText(int exitCode);
// Runs the package installer on the "driver" folder once and prints its exit
// code; a code that is no success is shown as an error.
DpinstOutcome InstallDriverPackage(PackageTools& tools, ErrorNotice& notice);

void RescanDevices(PackageTools& tools);

}  // namespace pravik
