/*
 * Carries out the commands of a tool that reads and changes printer settings. ParseCommandLine
 * checks the arguments against a table of verbs, ChoosePrinters settles which printers are meant,
 * and ForEachPrinter runs a command on each and keeps the highest result code. The per-printer
 * functions talk to a TUsbPrnCmd and send their text through Output, so they print nothing
 * themselves. An import reads the printer and plans before it writes, then checks the values after
 * a restart.
 */
#include "tuneprofile/profile_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace pravik::tuneprofile {

const char* const kUsageText =
    "usage: tuneprofile list [--device PATH] [--json]\n"
    "       tuneprofile identify [--device PATH | --all]\n"
    "       tuneprofile get [--device PATH | --all] NAME...\n"
    "       tuneprofile set [--device PATH | --all] [--dry-run] NAME=VALUE...\n"
    "       tuneprofile export [--device PATH] [--with-secrets] FILE\n"
    "       tuneprofile import [--device PATH | --all] [--dry-run] [--force] FILE\n"
    "       tuneprofile report [--device PATH] FILE";

namespace {

// Each option has its own bit, so a verb's permitted options can be joined into one number and
// tested with &.
enum Option : unsigned { kDevice = 1, kAll = 2, kSecrets = 4, kDryRun = 8, kForce = 16, kJson = 32 };
enum class Operands { kNone, kFile, kNames, kPairs };

// One verb's grammar: the options it permits and the kind of operands it takes.
struct VerbRule {
  const char* name;
  CommandLine::Verb verb;
  unsigned options;
  Operands operands;
};

// The parser looks up what a verb permits here, so this table and the usage text must be changed
// together.
constexpr VerbRule kVerbs[] = {
    {"list", CommandLine::Verb::kList, kDevice | kJson, Operands::kNone},
    {"identify", CommandLine::Verb::kIdentify, kDevice | kAll, Operands::kNone},
    {"get", CommandLine::Verb::kGet, kDevice | kAll, Operands::kNames},
    {"set", CommandLine::Verb::kSet, kDevice | kAll | kDryRun, Operands::kPairs},
    {"export", CommandLine::Verb::kExport, kDevice | kSecrets, Operands::kFile},
    {"import", CommandLine::Verb::kImport, kDevice | kAll | kDryRun | kForce, Operands::kFile},
    {"report", CommandLine::Verb::kReport, kDevice, Operands::kFile},
};

// Ties an option without a value to the CommandLine member it sets. --device is not among these
// because it takes an argument.
struct Flag {
  const char* text;
  Option option;
  bool CommandLine::*field;
};
constexpr Flag kFlags[] = {
    {"--all", kAll, &CommandLine::all},           {"--with-secrets", kSecrets, &CommandLine::withSecrets},
    {"--dry-run", kDryRun, &CommandLine::dryRun}, {"--force", kForce, &CommandLine::force},
    {"--json", kJson, &CommandLine::json},
};

// One code point from UTF-8, moving `i` past it; U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E4 B8 AD,
  // two follow: E4 & 0x0F is 4, adding B8 gives 0x138, and adding AD gives U+4E2D.
  const size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so it starts the next code point: C3 41
    // gives U+FFFD and then "A".
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (s[i++] & 0x3F);
  }
  return c;
}

// East Asian wide characters fill two cells of a console.
bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Counts console columns, not bytes: "A" followed by U+4E2D is four bytes but 3 cells. A broken
// sequence counts as one cell.
size_t Cells(std::string_view s) {
  size_t cells = 0;
  for (size_t i = 0; i < s.size();) cells += Wide(NextCodePoint(s, i)) ? 2 : 1;
  return cells;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  auto escape = [&out](unsigned unit) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\u%04x", unit);
    out += hex;
  };
  for (size_t i = 0; i < s.size();) {
    const char32_t c = NextCodePoint(s, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
      // Above U+FFFF, JSON needs a surrogate pair. U+1F600 less 0x10000 is 0xF600: its upper bits
      // give D83D and its low ten bits DE00.
      escape(0xD800 + ((c - 0x10000) >> 10));
      escape(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      escape(static_cast<unsigned>(c));
    }
  }
  return out + "\"";
}

}  // namespace

// `error` must be empty on entry, because text found in it after the operand check counts as a
// failure. Operands are only counted here: NAME=VALUE pairs are not split and register names are
// not looked up.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  if (args.empty()) {
    error = "no command";
    return std::nullopt;
  }
  const std::string& verb = args[0];
  const VerbRule* rule = nullptr;
  for (const VerbRule& r : kVerbs) {
    if (verb == r.name) rule = &r;
  }
  if (!rule) {
    error = "unknown command " + verb;
    return std::nullopt;
  }
  line.verb = rule->verb;
  std::vector<std::string> operands;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags) {
      // A flag that the verb does not permit is left unmatched, so it falls through to the message
      // that it is not an option of that verb.
      if (arg == f.text && (rule->options & f.option)) flag = &f;
    }
    if (flag) {
      line.*(flag->field) = true;
    } else if (arg == "--device" && (rule->options & kDevice)) {
      // Steps onto the path, so the loop does not take it for an operand.
      if (++i == args.size()) {
        error = "--device needs a path";
        return std::nullopt;
      }
      line.device = args[i];
    } else if (arg.starts_with("--")) {
      // An argument with two leading dashes is never an operand; one with a single dash is.
      error = arg + " is not an option of " + verb;
      return std::nullopt;
    } else {
      operands.push_back(arg);
    }
  }
  if (line.all && !line.device.empty()) {
    error = "--device and --all exclude each other";
    return std::nullopt;
  }
  switch (rule->operands) {
    case Operands::kNone:
      if (!operands.empty()) error = verb + " takes no file";
      break;
    case Operands::kFile:
      if (operands.size() != 1) error = verb + " takes one FILE";
      break;
    case Operands::kNames:
      if (operands.empty()) error = verb + " takes one NAME or more";
      break;
    case Operands::kPairs:
      if (operands.empty()) error = verb + " takes one NAME=VALUE or more";
      break;
  }
  if (!error.empty()) return std::nullopt;
  if (rule->operands == Operands::kFile) {
    // A file goes into its own member and `operands` stays empty; for the other verbs it is the
    // reverse.
    line.file = operands[0];
  } else {
    line.operands = std::move(operands);
  }
  return line;
}

// On success `chosen` holds at least one printer; on failure it is empty.
int ChoosePrinters(const CommandLine& line, const std::vector<std::string>& connected, const Output& output,
                   std::vector<std::string>& chosen) {
  chosen.clear();
  if (!line.device.empty()) {
    // A named device is taken as given, without being looked for among the connected ones.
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
  // Reached with exactly one printer, or with several and --all.
  chosen = connected;
  return kDone;
}

// A failure does not stop the round: the remaining printers still get their turn. An empty list
// gives kDone.
int ForEachPrinter(const std::vector<std::string>& printers, const std::function<int(const std::string&)>& runOne,
                   const Output& output) {
  int worst = kDone;
  for (const std::string& name : printers) {
    if (printers.size() > 1) output.out("== " + name);
    // The codes are compared as numbers, so a worse outcome must have the higher value.
    worst = std::max(worst, runOne(name));
  }
  return worst;
}

PrinterLine DescribePrinter(usb::TUsbPrnCmd& printer, std::string name, std::string device) {
  PrinterLine line{std::move(name), std::move(device)};
  std::string version, command;
  int32_t bluetooth = 0;
  // Clears what was read so far, so a line holds either a full description or a problem, never a
  // mixture.
  auto fail = [&line](const char* reg) {
    line.model.clear();
    line.firmware.clear();
    line.bluetoothName.reset();
    line.problem = std::string("the printer did not answer reading ") + reg;
    return line;
  };
  if (!printer.ReadText("OEM_MODELNAME", &line.model)) return fail("OEM_MODELNAME");
  if (!printer.ReadText("VERSION", &version)) return fail("VERSION");
  if (!printer.ReadText("VERSION_CMD", &command)) return fail("VERSION_CMD");
  // The two parts are joined with a dot: "1.2" and "7" give "1.2.7". An empty second part adds no
  // dot.
  line.firmware = command.empty() ? version : version + "." + command;
  if (!printer.ReadInt("BT_ENABLED", &bluetooth)) return fail("BT_ENABLED");
  // The name is read only when the setting is not 0. Otherwise it stays unset, which the table
  // shows as "-" and the JSON as null.
  if (bluetooth != 0) {
    std::string bluetoothName;
    if (!printer.ReadText("BLUETOOTH_NAME", &bluetoothName)) return fail("BLUETOOTH_NAME");
    line.bluetoothName = std::move(bluetoothName);
  }
  return line;
}

std::vector<std::string> PrinterTable(const std::vector<PrinterLine>& printers) {
  using Row = std::array<std::string, 5>;
  // The titles are a row like the others, so a column is never narrower than its title.
  std::vector<Row> rows{{"PRINTER", "DEVICE", "MODEL", "FIRMWARE", "BLUETOOTH"}};
  for (const PrinterLine& p : printers) {
    if (!p.problem.empty()) {
      rows.push_back({p.printer, p.device, "(" + p.problem + ")", "", ""});
    } else {
      rows.push_back({p.printer, p.device, p.model, p.firmware, p.bluetoothName.value_or("-")});
    }
  }
  std::array<size_t, 5> widths{};
  // A printer that did not answer has its reason in the model's place,
  // running on: it does not widen the columns of the others.
  for (const Row& row : rows) {
    const size_t columns = row[3].empty() && row[4].empty() ? 2 : row.size();
    for (size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], Cells(row[c]));
  }
  std::vector<std::string> lines;
  for (const Row& row : rows) {
    std::string text;
    for (size_t c = 0; c < row.size(); ++c) {
      text += row[c];
      // Pads to the column width plus two blanks: width 8 and a text of 5 cells give 5 blanks. The
      // max keeps the unsigned subtraction from wrapping when a problem text is wider than its
      // column; such a text gets just the two blanks.
      if (c + 1 < row.size()) text += std::string(std::max(widths[c], Cells(row[c])) - Cells(row[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

// Writes one object to a line, in the order given. An empty list gives "[]".
std::string PrinterJson(const std::vector<PrinterLine>& printers) {
  std::string out = "[";
  for (size_t i = 0; i < printers.size(); ++i) {
    const PrinterLine& p = printers[i];
    out += i == 0 ? "\n  {" : ",\n  {";
    out += "\"printer\": " + JsonString(p.printer) + ", \"device\": " + JsonString(p.device);
    // An object with "error" has no model, firmware or bluetoothName key, so a reader can tell the
    // two kinds apart by that key.
    if (!p.problem.empty()) {
      out += ", \"error\": " + JsonString(p.problem) + "}";
      continue;
    }
    out += ", \"model\": " + JsonString(p.model) + ", \"firmware\": " + JsonString(p.firmware) +
           ", \"bluetoothName\": " + (p.bluetoothName ? JsonString(*p.bluetoothName) : "null") + "}";
  }
  return out + (printers.empty() ? "]" : "\n]");
}

int Identify(usb::TUsbPrnCmd& printer, const Output& output) {
  if (!printer.RunCommand("beep")) {
    output.err("the printer did not answer the beep");
    return kNoPrinter;
  }
  output.out("beep sent");
  return kDone;
}

// Returns the first name found in neither register table, or nothing when each is known. It needs
// no printer, so it can run before one is opened.
std::optional<std::string> CheckRegisterNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!usb::FindProfileRegister(name).reg && !usb::FindInfoRegister(name)) return "unknown register " + name;
  }
  return std::nullopt;
}

// Prints each value as soon as it is read, so lines already sent stay valid when a later register
// fails.
int GetRegisters(usb::TUsbPrnCmd& printer, const std::vector<std::string>& names, const Output& output) {
  int worst = kDone;
  for (const std::string& name : names) {
    if (const usb::InfoRegister* info = usb::FindInfoRegister(name)) {
      const std::optional<std::string> value = usb::ReadInfoValue(printer, *info);
      if (!value) {
        output.err("the printer did not answer reading " + name);
        return kNoPrinter;
      }
      output.out(name + "=" + *value);
      continue;
    }
    // The register is used below without a null test, so the names must have passed
    // CheckRegisterNames first.
    const usb::RegisterPlace place = usb::FindProfileRegister(name);
    std::string value;
    if (usb::ReadProfileValue(printer, *place.reg, value)) {
      output.out(usb::ShownLine(*place.reg, value));
      continue;
    }
    // A register of a page the printer lacks is refused, as unknown; tell
    // that apart from a printer that stopped answering.
    int32_t present = 1;
    // The page counts as missing only if it has a presence switch and the printer answers that
    // switch with 0. A failed read of the switch falls through to the message that the printer did
    // not answer.
    if (place.page->presenceSwitch && printer.ReadInt(place.page->presenceSwitch, &present) && present == 0) {
      output.err(name + ": this printer has no [" + place.page->section + "] page");
      // A missing page is remembered in the result and the next name is read; a silent printer
      // ends the command at once.
      worst = std::max<int>(worst, kRefused);
      continue;
    }
    output.err("the printer did not answer reading " + name);
    return kNoPrinter;
  }
  return worst;
}

// `file` is assigned only after the whole printer has been read, so a failure leaves it as it was.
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

// The order matters: the plan compares the profile with the printer's current values, so these are
// read first, and nothing is written until the plan has been accepted and printed.
int ImportProfile(usb::TUsbPrnCmd& printer, const usb::ParsedProfile& profile, const ImportOptions& options,
                  const usb::WaitClock& clock, const Output& output) {
  usb::PrinterSnapshot current;
  if (std::optional<std::string> silent = usb::ReadPrinter(printer, current)) {
    output.err("the printer did not answer reading " + *silent);
    return kNoPrinter;
  }
  usb::ImportPlan plan;
  // One problem refuses the whole import, so a profile that cannot be accepted is not written in
  // part.
  if (std::optional<usb::ProfileProblem> problem = usb::PlanImport(profile, current, options.force, plan)) {
    output.err("refused, nothing written: " + usb::Describe(*problem));
    return kRefused;
  }
  for (const std::string& note : plan.skipped) output.out(note);
  for (const usb::ProfileChange& change : plan.changes) output.out(usb::Describe(change));
  if (plan.changes.empty()) {
    // Pairs of a command line carry no model; a profile file always does.
    output.out(profile.model.empty() ? "no changes: the printer already holds these values"
                                     : "no changes: the printer already holds this profile");
    return kDone;
  }
  // Tested after planning, so a dry run reports the same refusals, skipped entries and changes as
  // a real import.
  if (options.dryRun) {
    output.out("dry run: " + std::to_string(plan.changes.size()) + " change(s), nothing written");
    return kDone;
  }
  // A refused register is reported but does not end the import; the result code depends on the
  // values read back.
  for (const std::string& name : usb::WriteChanges(printer, plan)) output.err("the printer refused " + name);
  const std::optional<std::vector<std::string>> differ = usb::VerifyAfterRestart(printer, plan, clock);
  // No list means that the printer stayed silent after the restart; an empty list means that the
  // values match.
  if (!differ) {
    output.err("the printer did not come back after its restart");
    return kNoPrinter;
  }
  for (const std::string& line : *differ) output.err("read back: " + line);
  // The writes are not undone here: kDiffers tells the caller that the printer answered but holds
  // other values than planned.
  if (!differ->empty()) return kDiffers;
  output.out(std::to_string(plan.changes.size()) + " change(s) written and read back");
  return kDone;
}

}  // namespace pravik::tuneprofile
