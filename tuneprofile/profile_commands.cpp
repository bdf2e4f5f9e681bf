#include "tuneprofile/profile_commands.h"

#include <algorithm>

namespace pravik::tuneprofile {

const char* const kUsageText =
    "usage: tuneprofile list\n"
    "       tuneprofile export [--device PATH] [--with-secrets] FILE\n"
    "       tuneprofile import [--device PATH | --all] [--dry-run] [--force] FILE";

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  if (args.empty()) {
    error = "no command";
    return std::nullopt;
  }
  const std::string& verb = args[0];
  if (verb == "list") {
    line.verb = CommandLine::Verb::kList;
  } else if (verb == "export") {
    line.verb = CommandLine::Verb::kExport;
  } else if (verb == "import") {
    line.verb = CommandLine::Verb::kImport;
  } else {
    error = "unknown command " + verb;
    return std::nullopt;
  }
  const bool exporting = line.verb == CommandLine::Verb::kExport;
  const bool importing = line.verb == CommandLine::Verb::kImport;
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--device" && (exporting || importing)) {
      if (++i == args.size()) {
        error = "--device needs a path";
        return std::nullopt;
      }
      line.device = args[i];
    } else if (arg == "--with-secrets" && exporting) {
      line.withSecrets = true;
    } else if (arg == "--all" && importing) {
      line.all = true;
    } else if (arg == "--dry-run" && importing) {
      line.dryRun = true;
    } else if (arg == "--force" && importing) {
      line.force = true;
    } else if (arg.starts_with("--")) {
      error = arg + " is not an option of " + verb;
      return std::nullopt;
    } else {
      files.push_back(arg);
    }
  }
  if (line.all && !line.device.empty()) {
    error = "--device and --all exclude each other";
    return std::nullopt;
  }
  if (line.verb == CommandLine::Verb::kList ? !files.empty() : files.size() != 1) {
    error = line.verb == CommandLine::Verb::kList ? "list takes no file" : verb + " takes one FILE";
    return std::nullopt;
  }
  if (!files.empty()) line.file = files[0];
  return line;
}

int ChoosePrinters(const CommandLine& line, const std::vector<std::string>& connected, const Output& output,
                   std::vector<std::string>& chosen) {
  chosen.clear();
  if (!line.device.empty()) {
    chosen.push_back(line.device);
    return kDone;
  }
  if (connected.empty()) {
    output.err("no USB printer of the package is connected");
    return kNoPrinter;
  }
  if (connected.size() > 1 && !line.all) {
    output.err("several printers are connected; name one with --device, or use --all:");
    for (const std::string& name : connected) output.err("  " + name);
    return kNoPrinter;
  }
  chosen = connected;
  return kDone;
}

int ImportIntoEach(const std::vector<std::string>& printers, const std::function<int(const std::string&)>& importOne,
                   const Output& output) {
  int worst = kDone;
  for (const std::string& name : printers) {
    if (printers.size() > 1) output.out("== " + name);
    worst = std::max(worst, importOne(name));
  }
  return worst;
}

int ExportProfile(usb::TUsbPrnCmd& printer, bool withSecrets, std::string_view savedAt, std::string& file,
                  const Output& output) {
  usb::PrinterSnapshot snapshot;
  if (std::optional<std::string> silent = usb::ReadPrinter(printer, snapshot)) {
    output.err("the printer did not answer reading " + *silent);
    return kNoPrinter;
  }
  file = usb::WriteProfile(snapshot, withSecrets, savedAt);
  return kDone;
}

int ImportProfile(usb::TUsbPrnCmd& printer, const usb::ParsedProfile& profile, const ImportOptions& options,
                  const usb::WaitClock& clock, const Output& output) {
  usb::PrinterSnapshot current;
  if (std::optional<std::string> silent = usb::ReadPrinter(printer, current)) {
    output.err("the printer did not answer reading " + *silent);
    return kNoPrinter;
  }
  usb::ImportPlan plan;
  if (std::optional<usb::ProfileProblem> problem = usb::PlanImport(profile, current, options.force, plan)) {
    output.err("refused, nothing written: " + usb::Describe(*problem));
    return kRefused;
  }
  for (const std::string& note : plan.skipped) output.out(note);
  for (const usb::ProfileChange& change : plan.changes) output.out(usb::Describe(change));
  if (plan.changes.empty()) {
    output.out("no changes: the printer already holds this profile");
    return kDone;
  }
  if (options.dryRun) {
    output.out("dry run: " + std::to_string(plan.changes.size()) + " change(s), nothing written");
    return kDone;
  }
  for (const std::string& name : usb::WriteChanges(printer, plan)) output.err("the printer refused " + name);
  const std::optional<std::vector<std::string>> differ = usb::VerifyAfterRestart(printer, plan, clock);
  if (!differ) {
    output.err("the printer did not come back after its restart");
    return kNoPrinter;
  }
  for (const std::string& line : *differ) output.err("read back: " + line);
  if (!differ->empty()) return kDiffers;
  output.out(std::to_string(plan.changes.size()) + " change(s) written and read back");
  return kDone;
}

}  // namespace pravik::tuneprofile
