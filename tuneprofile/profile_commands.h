// tuneprofile's commands apart from the machine: the command line, and
// export and import against one printer, with the lines they print and the
// exit codes the README documents.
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
  kNoPrinter = 1,  // no printer, several without --device, or it did not answer
  kRefused = 2,    // the profile was refused; nothing was written
  kDiffers = 3,    // written, but the printer reads back otherwise
  kUsage = 4,      // a bad command line, or a file that cannot be read or written
};

struct CommandLine {
  enum class Verb { kList, kExport, kImport } verb = Verb::kList;
  std::string device;  // empty: the only connected printer
  bool all = false;
  bool withSecrets = false;
  bool dryRun = false;
  bool force = false;
  std::string file;
};

// Arguments after the program name; the reason when they make no sense.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
extern const char* const kUsageText;

struct Output {
  std::function<void(std::string_view line)> out;
  std::function<void(std::string_view line)> err;
};

// The printers a command works on: the --device path, else the package's
// connected printers, all of them with --all, else the only one. kDone, or
// kNoPrinter after saying why there is none to use.
int ChoosePrinters(const CommandLine& line, const std::vector<std::string>& connected, const Output& output,
                   std::vector<std::string>& chosen);

// Runs `importOne` for each printer, under a "== NAME" line when there are
// several; the highest exit code of them.
int ImportIntoEach(const std::vector<std::string>& printers, const std::function<int(const std::string&)>& importOne,
                   const Output& output);

// Reads the printer into `file`. kDone or kNoPrinter.
int ExportProfile(usb::TUsbPrnCmd& printer, bool withSecrets, std::string_view savedAt, std::string& file,
                  const Output& output);

struct ImportOptions {
  bool dryRun = false;
  bool force = false;
};

// The profile is parsed once for every printer (ParseProfile); this loads it
// into one printer, printing one line per change.
int ImportProfile(usb::TUsbPrnCmd& printer, const usb::ParsedProfile& profile, const ImportOptions& options,
                  const usb::WaitClock& clock, const Output& output);

}  // namespace pravik::tuneprofile
