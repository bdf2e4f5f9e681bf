// tuneprofile's commands apart from the machine: the command line, and
// listing, identifying, reading, setting, exporting and importing against
// one printer, with the lines they print and the exit codes the README
// documents.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/usb/printer_profile.h"
#include "common/usb/usb_prn_cmd.h"

namespace pravik::tuneprofile {

enum ExitCode : int {
  kDone = 0,
  kNoPrinter = 1,  // no printer to use (none connected, several without --printer or --device, the driver INF
                   // missing, a device that cannot be opened), or it did not answer
  kRefused = 2,    // the profile, a pair or a name was refused; nothing was written
  kDiffers = 3,    // written, but the printer reads back otherwise
  kUsage = 4,      // a bad command line, or a file that cannot be read or written
};

struct CommandLine {
  enum class Verb {
    kList, kExport, kImport, kIdentify, kGet, kSet, kReport, kRegisters, kHelp, kVersion
  } verb = Verb::kList;
  std::string device;   // empty: the only connected printer, or the one named by `printer`
  std::string printer;  // a spooler printer's name, as `list` shows it
  bool all = false;
  bool withSecrets = false;
  bool dryRun = false;
  bool force = false;
  bool json = false;
  std::string file;
  std::vector<std::string> operands;  // get: register names; set: NAME=VALUE pairs; help: a verb
};

// Arguments after the program name; the reason when they make no sense.
// "--help", "-h", "/?" and "help [VERB]" ask for the usage, "--version" for
// the suite's version.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
// Every verb's synopsis, then what each does with an example; with a verb,
// that verb's alone. The examples quote every path and every value with a
// blank, as cmd and PowerShell both take them.
std::string UsageText(std::string_view verb = {});
// The synopses alone, after a bad command line.
std::string ShortUsageText();

struct Output {
  std::function<void(std::string_view line)> out;
  std::function<void(std::string_view line)> err;
};

// The printers a command works on: the --device path, else the --printer
// name when it is one of the package's connected printers, else the
// connected printers, all of them with --all, else the only one. kDone, or
// kNoPrinter after saying why there is none to use.
int ChoosePrinters(const CommandLine& line, const std::vector<std::string>& connected, const Output& output,
                   std::vector<std::string>& chosen);

// Runs `runOne` for each printer, under a "== NAME" line when there are
// several; the highest exit code of them.
int ForEachPrinter(const std::vector<std::string>& printers, const std::function<int(const std::string&)>& runOne,
                   const Output& output);

// What `list` shows of one printer. `problem` says what could not be read;
// the fields after it are then empty.
struct PrinterLine {
  std::string printer;
  std::string device;
  std::string model;
  std::string firmware;
  std::optional<std::string> bluetoothName;  // none: the printer has no Bluetooth
  std::string problem;
};
PrinterLine DescribePrinter(usb::TUsbPrnCmd& printer, std::string name, std::string device);
// A table with a heading, its columns lined up for a console's character
// cells (a Chinese character takes two).
std::vector<std::string> PrinterTable(const std::vector<PrinterLine>& printers);
// The same as a JSON array, in ASCII: other characters as \u escapes, so that
// no code page between the program and a script can spoil them. "[]" for none.
std::string PrinterJson(const std::vector<PrinterLine>& printers);
// A JSON string in that ASCII form.
std::string JsonString(std::string_view utf8);

// Why there is no printer to use, each with its own line and exit code 1.
constexpr const char* kNoneConnected = "no USB printer of the package is connected";
constexpr const char* kNoDriverInf = "the package's driver INF is not beside the program";
std::string CannotOpenText(std::string_view path, std::string_view reason);

// Every register a profile or `set` may carry: name, page, type, range or
// length limit and whether it is a secret; a table, or a JSON array.
std::vector<std::string> RegisterTable();
std::string RegisterJson();

// The printer beeps, for the person at the shelf. kDone or kNoPrinter.
int Identify(usb::TUsbPrnCmd& printer, const Output& output);

// The names `get` takes: the profile's registers and the ones a printer only
// reports; the reason when one is neither.
std::optional<std::string> CheckRegisterNames(const std::vector<std::string>& names);
// "NAME=value" for each name, as a profile spells it, a password as "(set)"
// or "(empty)"; with `json`, one object of the names and their values as
// texts, unquoted. A register of a page the printer lacks is refused
// (kRefused); the first one the printer does not answer ends the reading
// (kNoPrinter).
int GetRegisters(usb::TUsbPrnCmd& printer, const std::vector<std::string>& names, bool json, const Output& output);

// Reads the printer into `file`. kDone or kNoPrinter.
int ExportProfile(usb::TUsbPrnCmd& printer, bool withSecrets, std::string_view savedAt, std::string& file,
                  const Output& output);

struct ImportOptions {
  bool dryRun = false;
  bool force = false;
};

// The profile is parsed once for every printer (ParseProfile, or
// ParseAssignments for `set`); this loads it into one printer, printing one
// line per change.
int ImportProfile(usb::TUsbPrnCmd& printer, const usb::ParsedProfile& profile, const ImportOptions& options,
                  const usb::WaitClock& clock, const Output& output);

}  // namespace pravik::tuneprofile
