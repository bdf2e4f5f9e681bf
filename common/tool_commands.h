// The command line of every Windows tool the suite runs, built in one place.
//
// A value placed in a command must reach the tool as exactly one argument, so
// a builder refuses (returns nothing, and nothing is run) a value that could
// end its quoting or split: a double quote anywhere, or a backslash at the
// end of a quoted value (it would escape the closing quote); an unquoted value
// also may not be empty or hold a blank.
//
// The system's own tools are named by their full path in a system folder:
// process creation looks in the program's own folder first, and an installer
// is often run elevated from a download folder, where a planted rundll32.exe
// would run with its rights. Which system folder each tool runs from is
// listed once, in ToolTable(). The package's tools (devcon, dpinst) are the
// ones in the program folder. Every program path is quoted, as a folder may
// hold blanks.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pravik {

// A command line to run, or nothing when a value was refused.
using Command = std::optional<std::string>;

// Where the tools are. Folders end with a backslash.
struct ToolFolders {
  std::string system;        // the system folder as this program sees it
  std::string nativeSystem;  // the system folder of the machine's own processor
  std::string program;       // the folder of the running program file
  std::string arch;          // "x64" or "x32" (ToolArchitecture), in the package tools' names
};

// Where a tool runs from. A 32-bit program on 64-bit Windows that names
// System32 is given SysWOW64, the 32-bit copies; Sysnative reaches the
// machine's own.
enum class ToolFolder {
  kNativeSystem,  // ToolFolders::nativeSystem: the machine's own copy
  kSystem,        // ToolFolders::system: either copy does the same
  kProgram,       // the program folder: the package's own files
};

struct ToolEntry {
  std::string_view file;  // "devcon" and "dpinst" take "_<arch>.exe"
  ToolFolder folder;
  std::string_view why;
};

// Every program the suite starts, once.
std::span<const ToolEntry> ToolTable();

// The full path of a tool of the table, by its folder there (the package's
// tools with the architecture in their names); empty for a file not listed.
std::string ToolPath(const ToolFolders& f, std::string_view file);

// The package tools' architecture from the native processor architecture
// (SYSTEM_INFO): AMD64 (9) and IA64 (6) give x64, every other one x32.
std::string ToolArchitectureFor(uint16_t processorArchitecture);

// Printing preferences and the test page, through printui.
Command TestPageCommand(const ToolFolders& f, std::string_view printer);
Command PreferencesCommand(const ToolFolders& f, std::string_view printer);
// The raw TCP port "IP_<address>" on port 9100, through prnport.vbs: the
// bare name, which cscript looks for in the working folder, or the script's
// full path.
Command AddTcpPortCommand(const ToolFolders& f, std::string_view address, std::string_view script = "prnport.vbs");
// A printer queue for a model on a port, quietly.
Command AddQueueCommand(const ToolFolders& f, std::string_view queue, std::string_view port, std::string_view model);

// devcon: the driver store's third-party packages; the devices whose
// instance ID matches USBPRINT\<family>* (the caller upper-cases the key);
// a Plug and Play rescan; a restart of every USB printer.
Command DevconDriverPackagesCommand(const ToolFolders& f);
Command DevconStatusCommand(const ToolFolders& f, std::string_view familyKey);
Command DevconRescanCommand(const ToolFolders& f);
Command DevconRestartUsbPrintersCommand(const ToolFolders& f);
// dpinst: the package's "driver" folder installed silently, unsigned and
// older-over-newer accepted, no entry in the list of installed programs.
Command DpinstCommand(const ToolFolders& f);

// certutil, started through the shell's elevation verb in the program folder.
struct ShellCommand {
  std::string file;
  std::string parameters;
  std::string folder;
  bool operator==(const ShellCommand&) const = default;
};
// The file name goes in double quotes when it holds a blank; the store is
// one of certutil's store names ("root", "CA", "TrustedPublisher").
std::optional<ShellCommand> TrustCertificateCommand(const ToolFolders& f, std::string_view fileName,
                                                    std::string_view store = "root");
// The package's installer, started elevated in the program folder, without
// arguments.
ShellCommand PackageSetupCommand(const ToolFolders& f);

// The suite's language setting in the native registry view, through reg.
// Only letters, digits, hyphens and underscores are passed; an empty value
// is stored as an empty setting.
Command StoreLanguageCommand(const ToolFolders& f, std::string_view value);

Command ControlPrintersCommand(const ToolFolders& f);

// The install wizard in the program folder, without arguments: it then
// installs network printers only.
Command InstallWizardCommand(const ToolFolders& f);

// The three lines of the batch file that runs one command with the native
// system folder as its working folder, so that a 32-bit program reaches the
// 64-bit tools and registry. CR LF line ends.
std::string BatchFileText(std::string_view nativeSystemFolder, std::string_view command);

}  // namespace pravik
