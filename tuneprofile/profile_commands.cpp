/*
 * Turns the arguments of the tuneprofile tool into a checked command line, picks the printers it
 * applies to, and carries out the work on each of them. One table of verbs drives both the parser
 * and the help, so the two agree. The functions that act on a printer take an open command object,
 * send text through Output and return an exit code, which ForEachPrinter merges over several
 * printers. Names should pass CheckRegisterNames before GetRegisters sees them. An import reads
 * and plans first, and writes only after the whole plan stands.
 */
#include "tuneprofile/profile_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace pravik::tuneprofile {

namespace {

// One bit per switch, so that a verb's permitted switches fit in one number and are tested with a
// single `&`.
enum Option : unsigned { kDevice = 1, kAll = 2, kSecrets = 4, kDryRun = 8, kForce = 16, kJson = 32 };
// What may follow the switches: nothing, exactly one file, or at least one name or pair.
// ParseCommandLine checks only the count; whether a name is known or a pair well formed is not
// looked at there.
enum class Operands { kNone, kFile, kNames, kPairs };

// One verb: its switches and operands, and what its help says. --device
// goes with --printer: either names the printer.
struct VerbRule {
  const char* name;
  CommandLine::Verb verb;
  // OR of Option bits. A switch whose bit is absent is refused for this verb, even though other
  // verbs take it.
  unsigned options;
  Operands operands;
  // Written without the program's name, which both usage texts put in front.
  const char* synopsis;
  const char* what;
  const char* example;
};

// The order here is the order of the help. A new verb needs a row here to be recognised; its
// switches must have their bits set, or the parser refuses them.
constexpr VerbRule kVerbs[] = {
    {"list", CommandLine::Verb::kList, kDevice | kJson, Operands::kNone, "list [PRINTER] [--json]",
     "Lists the package's connected USB printers: spooler name, device, model, firmware, Bluetooth name.",
     "tuneprofile list --json"},
    {"identify", CommandLine::Verb::kIdentify, kDevice | kAll, Operands::kNone, "identify [PRINTER | --all]",
     "Makes the printer beep, for the person at the shelf.", "tuneprofile identify --printer \"Pravik LX20 Label\""},
    {"get", CommandLine::Verb::kGet, kDevice | kAll | kJson, Operands::kNames,
     "get [PRINTER | --all] [--json] NAME...", "Reads registers; a secret shows as (set) or (empty).",
     "tuneprofile get --printer \"Pravik LX20 Label\" PRINT_DARKNESS BLUETOOTH_NAME"},
    {"set", CommandLine::Verb::kSet, kDevice | kAll | kDryRun, Operands::kPairs,
     "set [PRINTER | --all] [--dry-run] NAME=VALUE...",
     "Writes registers, then has the printer keep them and restart, and reads them back.",
     "tuneprofile set --printer \"Pravik LX20 Label\" PRINT_DARKNESS=5 \"BLUETOOTH_NAME=Shelf 3\""},
    {"export", CommandLine::Verb::kExport, kDevice | kSecrets, Operands::kFile,
     "export [PRINTER] [--with-secrets] FILE", "Saves the printer's settings as a profile (UTF-8).",
     "tuneprofile export --printer \"Pravik LX20 Label\" \"C:\\Profiles\\shelf.ini\""},
    {"import", CommandLine::Verb::kImport, kDevice | kAll | kDryRun | kForce, Operands::kFile,
     "import [PRINTER | --all] [--dry-run] [--force] FILE",
     "Loads a profile (UTF-8, or UTF-16 with its byte order mark): checked whole first, only what differs is "
     "written.",
     "tuneprofile import --all --dry-run \"C:\\Profiles\\shelf.ini\""},
    {"report", CommandLine::Verb::kReport, kDevice, Operands::kFile, "report [PRINTER] FILE",
     "Writes a support report of this machine and its printers; FILE - writes it to standard output.",
     "tuneprofile report \"C:\\Temp\\pravik-report.txt\""},
    {"registers", CommandLine::Verb::kRegisters, kJson, Operands::kNone, "registers [--json]",
     "Lists every register a profile or set may carry: page, type, range or length limit, secret.",
     "tuneprofile registers"},
};

// Looked for in the first argument only. After a verb they have no special meaning: `list --help`
// is refused as an unknown option, and `list -h` as an operand that list does not take.
constexpr const char* kHelpWords[] = {"--help", "-h", "/?"};

// Matches the whole name, case-sensitively. The result points into the static table, so it stays
// valid; null means there is no such verb.
const VerbRule* FindVerb(std::string_view name) {
  for (const VerbRule& r : kVerbs) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

// Ties a switch's text to its permission bit and, through a pointer to member, to the bool it
// sets, so one loop in the parser serves all plain switches. --device and --printer are not among
// them because they take a value.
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
  // The caller must make sure that `i` is inside the text; at least one byte is consumed on each
  // call, so loops over a text end.
  const auto lead = static_cast<unsigned char>(s[i++]);
  const size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes. For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last
  // 0x20AC, the euro sign.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts with it and a good character
    // after a cut-off one is not lost.
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (s[i++] & 0x3F);
  }
  return c;
}

// East Asian wide characters fill two cells of a console.
bool Wide(char32_t c) {
  // Fixed ranges; whatever lies outside them counts as one cell, combining marks included.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Width on a console rather than length in bytes: two Hangul syllables are six bytes of UTF-8 but
// four cells.
size_t Cells(std::string_view s) {
  size_t cells = 0;
  for (size_t i = 0; i < s.size();) cells += Wide(NextCodePoint(s, i)) ? 2 : 1;
  return cells;
}

}  // namespace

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
      escape(0xD800 + ((c - 0x10000) >> 10));
      escape(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      escape(static_cast<unsigned>(c));
    }
  }
  return out + "\"";
}

// The last line has no line break, unlike those of UsageText, so UsageText adds its own when it
// builds on this text.
std::string ShortUsageText() {
  std::string text;
  // `text` is empty only for the first verb, which gets the "usage: " label; the others get seven
  // blanks, so that the commands line up.
  for (const VerbRule& r : kVerbs) text += std::string(text.empty() ? "usage: " : "       ") + "tuneprofile " + r.synopsis + "\n";
  text += "       tuneprofile help [VERB] | --help | --version\n";
  text += "PRINTER: --printer NAME (the name list shows) or --device PATH";
  return text;
}

// An empty verb gives the full help with the exit codes, a named one just its own entry. An
// unknown name would yield the PRINTER line alone; ParseCommandLine turns such a name away
// beforehand.
std::string UsageText(std::string_view verb) {
  std::string text;
  for (const VerbRule& r : kVerbs) {
    if (!verb.empty() && verb != r.name) continue;
    text += std::string("tuneprofile ") + r.synopsis + "\n    " + r.what + "\n    e.g. " + r.example + "\n";
  }
  if (!verb.empty()) return text + "PRINTER: --printer NAME (the name list shows) or --device PATH\n";
  return ShortUsageText() + "\n\n" + text +
         "\nWithout PRINTER a command works on the only connected printer of the package.\n"
         "Quote every path and every value with a blank; cmd and PowerShell take them alike.\n"
         "\nexit codes:\n"
         "  0  done\n"
         "  1  no printer to use (none connected, several, the driver INF missing, a device that\n"
         "     cannot be opened), or the printer did not answer\n"
         "  2  refused: the profile, a pair or a name; nothing was written\n"
         "  3  written, but the printer reads back otherwise\n"
         "  4  a bad command line, or a file that cannot be read or written\n"
         "  8  stopped on an unexpected error of its own\n"
         "  9  a system DLL or function could not be loaded\n";
}

// `error` must be empty on entry: several checks below only fill it in and then test whether it is
// empty, so leftover text would make a good command line fail. On failure it holds the reason
// without a line break.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  if (args.empty()) {
    error = "no command";
    return std::nullopt;
  }
  const std::string& verb = args[0];
  const bool helpWord = std::find(std::begin(kHelpWords), std::end(kHelpWords), verb) != std::end(kHelpWords);
  if (helpWord || verb == "help" || verb == "--version") {
    line.verb = verb == "--version" ? CommandLine::Verb::kVersion : CommandLine::Verb::kHelp;
    // Counts the word itself: 2 allows `help set`, 1 allows `--version` with nothing after it.
    const size_t most = line.verb == CommandLine::Verb::kHelp ? 2 : 1;
    if (args.size() > most) {
      error = verb + " takes " + (most == 2 ? "at most one VERB" : "nothing after it");
    } else if (args.size() == 2 && !FindVerb(args[1])) {
      error = "no command " + args[1];
    }
    if (!error.empty()) return std::nullopt;
    // For help this is the verb asked about, or nothing for the full text.
    line.operands.assign(args.begin() + 1, args.end());
    return line;
  }
  const VerbRule* rule = FindVerb(verb);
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
      // A switch the verb does not permit is left unmatched here and so reaches the "is not an
      // option" branch below.
      if (arg == f.text && (rule->options & f.option)) flag = &f;
    }
    if (flag) {
      line.*(flag->field) = true;
    } else if ((arg == "--device" || arg == "--printer") && (rule->options & kDevice)) {
      // The next argument is taken as the value whatever it looks like, so a name starting with
      // dashes works, and `--printer --json` looks for a printer called --json. When the option is
      // repeated, the last value wins.
      if (++i == args.size()) {
        error = arg + (arg == "--device" ? " needs a path" : " needs a printer's name");
        return std::nullopt;
      }
      (arg == "--device" ? line.device : line.printer) = args[i];
    } else if (arg.starts_with("--")) {
      error = arg + " is not an option of " + verb;
      return std::nullopt;
    } else {
      // Only a double dash marks an option, so the single `-` that report takes for standard
      // output arrives here as its FILE.
      operands.push_back(arg);
    }
  }
  // These two checks leave at most one of --device, --printer and --all, which ChoosePrinters
  // relies on: it looks at them in turn and would silently ignore the later ones. An empty value
  // counts as not given.
  if (line.all && !line.device.empty()) {
    error = "--device and --all exclude each other";
    return std::nullopt;
  }
  if (!line.printer.empty() && (line.all || !line.device.empty())) {
    error = std::string("--printer and ") + (line.all ? "--all" : "--device") + " exclude each other";
    return std::nullopt;
  }
  // One operand too many is an error for a FILE verb, so an unquoted path with a blank, which
  // arrives as two arguments, is refused instead of being cut short.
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
    line.file = operands[0];
  } else {
    line.operands = std::move(operands);
  }
  return line;
}

// On success `chosen` holds spooler names or, with --device, the path as typed, so the caller must
// be ready to open either. On failure it is left empty and the reason has gone to output.err.
int ChoosePrinters(const CommandLine& line, const std::vector<std::string>& connected, const Output& output,
                   std::vector<std::string>& chosen) {
  chosen.clear();
  // A path is taken without a look at `connected`, so it works even where that list is empty;
  // whether it can be opened shows only later.
  if (!line.device.empty()) {
    chosen.push_back(line.device);
    return kDone;
  }
  if (!line.printer.empty()) {
    if (std::find(connected.begin(), connected.end(), line.printer) != connected.end()) {
      chosen.push_back(line.printer);
      return kDone;
    }
    // The colon announces the list that follows, so it is left out when there is nothing to list.
    output.err("no connected USB printer of the package is named " + line.printer +
               (connected.empty() ? std::string() : "; connected:"));
    for (const std::string& name : connected) output.err("  " + name);
    return kNoPrinter;
  }
  if (connected.empty()) {
    output.err(kNoneConnected);
    return kNoPrinter;
  }
  // With several printers and no choice made, nothing is picked on the user's behalf: a set or
  // import could otherwise change the wrong one.
  if (connected.size() > 1 && !line.all) {
    output.err("several printers are connected; name one with --printer or --device, or use --all:");
    for (const std::string& name : connected) output.err("  " + name);
    return kNoPrinter;
  }
  chosen = connected;
  return kDone;
}

// A failure does not stop the round; the remaining printers still get their turn. The highest exit
// code is returned, so results of 0, 3 and 1 give 3. An empty list counts as done.
int ForEachPrinter(const std::vector<std::string>& printers, const std::function<int(const std::string&)>& runOne,
                   const Output& output) {
  int worst = kDone;
  for (const std::string& name : printers) {
    // The heading appears only with several printers, so that the output for a single one stays
    // bare.
    if (printers.size() > 1) output.out("== " + name);
    worst = std::max(worst, runOne(name));
  }
  return worst;
}

// Reads stop at the first register that does not answer. The line then carries a problem and no
// readings, which the table and the JSON both take as the sign of a failed printer.
PrinterLine DescribePrinter(usb::TUsbPrnCmd& printer, std::string name, std::string device) {
  PrinterLine line{std::move(name), std::move(device)};
  std::string version, command;
  int32_t bluetooth = 0;
  // Drops what was read before the failure, so that no half-filled line gets out; the name and
  // device stay, to tell which printer it was.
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
  // A version of 1.4 with a command version of 7 shows as 1.4.7; without a command version there
  // is no trailing dot.
  line.firmware = command.empty() ? version : version + "." + command;
  if (!printer.ReadInt("BT_ENABLED", &bluetooth)) return fail("BT_ENABLED");
  // With Bluetooth off the name is not read and stays unset, which the table shows as "-" and the
  // JSON as null. An enabled one with an empty name remains distinguishable in the JSON.
  if (bluetooth != 0) {
    std::string bluetoothName;
    if (!printer.ReadText("BLUETOOTH_NAME", &bluetoothName)) return fail("BLUETOOTH_NAME");
    line.bluetoothName = std::move(bluetoothName);
  }
  return line;
}

std::vector<std::string> PrinterTable(const std::vector<PrinterLine>& printers) {
  using Row = std::array<std::string, 5>;
  // The headings are an ordinary row, so they count towards the column widths.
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
    // Only the first two columns of such a row are measured.
    const size_t columns = row[3].empty() && row[4].empty() ? 2 : row.size();
    for (size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], Cells(row[c]));
  }
  std::vector<std::string> lines;
  for (const Row& row : rows) {
    std::string text;
    for (size_t c = 0; c < row.size(); ++c) {
      text += row[c];
      // The inner max keeps the unsigned subtraction from wrapping round when a reason is wider
      // than its column: with a column of 8 and a reason of 40 cells it yields 40 - 40 + 2, two
      // blanks.
      if (c + 1 < row.size()) text += std::string(std::max(widths[c], Cells(row[c])) - Cells(row[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

// Each object has either "error" or the three readings, never both, so a reader can tell the cases
// apart by the key.
std::string PrinterJson(const std::vector<PrinterLine>& printers) {
  std::string out = "[";
  for (size_t i = 0; i < printers.size(); ++i) {
    const PrinterLine& p = printers[i];
    out += i == 0 ? "\n  {" : ",\n  {";
    out += "\"printer\": " + JsonString(p.printer) + ", \"device\": " + JsonString(p.device);
    if (!p.problem.empty()) {
      out += ", \"error\": " + JsonString(p.problem) + "}";
      continue;
    }
    out += ", \"model\": " + JsonString(p.model) + ", \"firmware\": " + JsonString(p.firmware) +
           ", \"bluetoothName\": " + (p.bluetoothName ? JsonString(*p.bluetoothName) : "null") + "}";
  }
  return out + (printers.empty() ? "]" : "\n]");
}

std::string CannotOpenText(std::string_view path, std::string_view reason) {
  return "cannot open the device " + std::string(path) + ": " + std::string(reason);
}

namespace {

// Points to the page and the register instead of copying them, so a row must not outlive the
// profile pages it came from; the rule is a copy of its own.
struct RegisterRow {
  const usb::ProfilePage* page;
  const usb::ProfileRegister* reg;
  usb::RegisterRule rule;
};

std::vector<RegisterRow> RegisterRows() {
  std::vector<RegisterRow> rows;
  for (const usb::ProfilePage& page : usb::ProfilePages()) {
    for (const usb::ProfileRegister& reg : page.registers) rows.push_back({&page, &reg, usb::DescribeRule(reg)});
  }
  return rows;
}

}  // namespace

std::vector<std::string> RegisterTable() {
  std::vector<std::array<std::string, 5>> rows{{"NAME", "PAGE", "TYPE", "RANGE OR LIMIT", "SECRET"}};
  for (const RegisterRow& r : RegisterRows()) {
    rows.push_back({r.reg->name, r.page->section, r.rule.type, r.rule.limit, r.reg->secret ? "yes" : "no"});
  }
  std::array<size_t, 5> widths{};
  for (const auto& row : rows) {
    // Widths here are byte counts, not console cells as in PrinterTable. The last column gets no
    // padding, so no trailing blanks need trimming.
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string text;
    for (size_t c = 0; c < row.size(); ++c) {
      text += row[c];
      if (c + 1 < row.size()) text += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

std::string RegisterJson() {
  std::string out = "[";
  for (const RegisterRow& r : RegisterRows()) {
    // A length of 1 means that only the opening bracket is there, so this is the first object and
    // takes no comma.
    out += out.size() == 1 ? "\n  {" : ",\n  {";
    out += "\"name\": " + JsonString(r.reg->name) + ", \"page\": " + JsonString(r.page->section) +
           ", \"type\": " + JsonString(r.rule.type) + ", \"limit\": " + JsonString(r.rule.limit) +
           ", \"secret\": " + (r.reg->secret ? "true" : "false") + "}";
  }
  return out + "\n]";
}

// Success means that the command went through, not that anybody heard it.
int Identify(usb::TUsbPrnCmd& printer, const Output& output) {
  if (!printer.RunCommand("beep")) {
    output.err("the printer did not answer the beep");
    return kNoPrinter;
  }
  output.out("beep sent");
  return kDone;
}

// Returns a message for the first unknown name, or nothing when all are known. Run before
// GetRegisters, it lets a mistyped name be refused before any register is read.
std::optional<std::string> CheckRegisterNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!usb::FindProfileRegister(name).reg && !usb::FindInfoRegister(name)) return "unknown register " + name;
  }
  return std::nullopt;
}

// The names must have passed CheckRegisterNames, because the register found for a name is used
// without a null check. Plain lines go out as they are read, so those before a failure have
// already been printed; JSON is gathered and printed at the end, so a printer that stops answering
// leaves no partial object.
int GetRegisters(usb::TUsbPrnCmd& printer, const std::vector<std::string>& names, bool json, const Output& output) {
  int worst = kDone;
  std::string object;
  // `shown` is the form for people, with texts quoted; `value` is what JSON carries, where
  // JsonString adds its own quotes and a second pair would end up in the data.
  auto add = [&](const std::string& name, const std::string& shown, const std::string& value) {
    if (!json) {
      output.out(name + "=" + shown);
      return;
    }
    object += object.empty() ? "{" : ", ";
    object += JsonString(name) + ": " + JsonString(value);
  };
  for (const std::string& name : names) {
    if (const usb::InfoRegister* info = usb::FindInfoRegister(name)) {
      std::string text;
      int32_t n = 0;
      const bool read = info->text ? printer.ReadText(info->name, &text) : printer.ReadInt(info->name, &n);
      if (!read) {
        output.err("the printer did not answer reading " + name);
        return kNoPrinter;
      }
      if (!info->text) text = std::to_string(n);
      add(name, info->text ? usb::QuoteText(text) : text, text);
      continue;
    }
    const usb::RegisterPlace place = usb::FindProfileRegister(name);
    std::string value;
    if (usb::ReadProfileValue(printer, *place.reg, value)) {
      const std::string line = usb::ShownLine(*place.reg, value);
      // Cuts the name and the sign after it, since `add` puts them back: from PRINT_DARKNESS=5 the
      // first 15 characters go and 5 remains.
      const std::string shown = line.substr(name.size() + 1);
      // A secret shows its placeholder; a text its value, unquoted, in JSON.
      add(name, shown, place.reg->secret || place.reg->type != usb::ProfileValue::kText ? shown : value);
      continue;
    }
    // A register of a page the printer lacks is refused, as unknown; tell
    // that apart from a printer that stopped answering.
    int32_t present = 1;
    // Only a presence switch that can be read and says 0 proves the page missing. The other names
    // are then still read and the result is kRefused; a page without a switch, or a switch that
    // does not answer, counts as a silent printer.
    if (place.page->presenceSwitch && printer.ReadInt(place.page->presenceSwitch, &present) && present == 0) {
      output.err(name + ": this printer has no [" + place.page->section + "] page");
      worst = std::max<int>(worst, kRefused);
      continue;
    }
    output.err("the printer did not answer reading " + name);
    return kNoPrinter;
  }
  // The object is still empty when no name gave a value, for instance when all belong to pages the
  // printer lacks.
  if (json) output.out(object.empty() ? "{}" : object + "}");
  return worst;
}

// Leaves the profile's text in `file` and writes nothing to disk. When the printer does not
// answer, `file` keeps its old content, so the caller should look at the result before saving.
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

// Serves profile files and the pairs of a command line alike. The current settings are read first
// because the plan holds only what differs from them.
int ImportProfile(usb::TUsbPrnCmd& printer, const usb::ParsedProfile& profile, const ImportOptions& options,
                  const usb::WaitClock& clock, const Output& output) {
  usb::PrinterSnapshot current;
  if (std::optional<std::string> silent = usb::ReadPrinter(printer, current)) {
    output.err("the printer did not answer reading " + *silent);
    return kNoPrinter;
  }
  usb::ImportPlan plan;
  // Planning comes before the first write, so a single bad value stops the import while the
  // printer is still unchanged.
  if (std::optional<usb::ProfileProblem> problem = usb::PlanImport(profile, current, options.force, plan)) {
    output.err("refused, nothing written: " + usb::Describe(*problem));
    return kRefused;
  }
  for (const std::string& note : plan.skipped) output.out(note);
  // Listed before the dry-run check, so a dry run shows the same changes as a real one.
  for (const usb::ProfileChange& change : plan.changes) output.out(usb::Describe(change));
  // Tested before the dry run and before any write, so a printer that already matches is neither
  // written to nor made to wait for a restart.
  if (plan.changes.empty()) {
    // Pairs of a command line carry no model; a profile file always does.
    output.out(profile.model.empty() ? "no changes: the printer already holds these values"
                                     : "no changes: the printer already holds this profile");
    return kDone;
  }
  if (options.dryRun) {
    output.out("dry run: " + std::to_string(plan.changes.size()) + " change(s), nothing written");
    return kDone;
  }
  // A refused register is reported but does not end the import; the read-back after the restart
  // decides the exit code.
  for (const std::string& name : usb::WriteChanges(printer, plan)) output.err("the printer refused " + name);
  const std::optional<std::vector<std::string>> differ = usb::VerifyAfterRestart(printer, plan, clock);
  // No value means the printer stayed away, an empty list that everything reads back as planned,
  // and a filled one names what differs. Each has its own exit code, so the three must not be
  // merged.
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
