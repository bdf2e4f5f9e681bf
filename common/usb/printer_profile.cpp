/*
 * Turns a printer's settings into an editable text profile and loads such a profile back into a
 * printer. Saving goes from ReadPrinter, which fills a snapshot, to WriteProfile. Loading goes
 * from ParseProfile, or ParseAssignments for NAME=VALUE pairs, through PlanImport, which compares
 * the entries with a fresh snapshot, to WriteChanges and, after the restart that it requests,
 * VerifyAfterRestart. The static page and register tables drive every step, and entries and
 * changes point into them. Values travel as strings in one canonical form, so that a plain string
 * comparison tells whether a setting differs.
 */
#include "common/usb/printer_profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <set>

#include "common/address.h"
#include "common/usb/usb_frame.h"

namespace pravik::usb {
namespace {

// The two numbers are the lowest and highest value Canonical accepts. PRINT_DARKNESS has none here
// because its range depends on the printer, so PlanImport checks it against the size the printer
// reports. The order of the rows is also the order in which changes to them are written.
constexpr ProfileRegister kPrintRegisters[] = {
    {"PRINT_DARKNESS", ProfileValue::kDarkness, false}, {"PRINT_MODE", ProfileValue::kMode, false, 0, 2},
    {"AUTO_FEED", ProfileValue::kSwitch, false, 0, 1},  {"AUTO_REPRINT", ProfileValue::kSwitch, false, 0, 1},
    {"PRINT_ONLY_ONE_PAGE", ProfileValue::kSwitch, false, 0, 1},
};
constexpr ProfileRegister kBluetoothRegisters[] = {
    {"BLUETOOTH_NAME", ProfileValue::kText, false},
    {"BLUETOOTH_PASSWORD", ProfileValue::kText, true},
    {"BLUETOOTH_NAME_LE", ProfileValue::kText, false},
    {"BLUETOOTH_PASSWORD_LE", ProfileValue::kText, true},
};
constexpr ProfileRegister kLanRegisters[] = {
    {"LAN_CONFIG_IPADDRESS", ProfileValue::kAddress, false},
    {"LAN_CONFIG_NETMASK", ProfileValue::kAddress, false},
    {"LAN_CONFIG_GATEWAY", ProfileValue::kAddress, false},
};
constexpr ProfileRegister kWifiRegisters[] = {
    {"WIFI_CONFIG_SSID", ProfileValue::kText, false},         {"WIFI_CONFIG_PASSWORD", ProfileValue::kText, true},
    {"WIFI_CONFIG_IPADDRESS", ProfileValue::kAddress, false}, {"WIFI_CONFIG_NETMASK", ProfileValue::kAddress, false},
    {"WIFI_CONFIG_GATEWAY", ProfileValue::kAddress, false},
};
// Each row holds the section name, the register that tells whether the printer has the page (null
// when it is always there), the command that saves it and its registers. The address of a row
// serves as the page's identity and its position as the write order, so work with pointers into
// this table, not with copies of rows.
const ProfilePage kPages[] = {
    {"PrintSettings", nullptr, "reg_value_save", kPrintRegisters},
    {"Bluetooth", "BT_ENABLED", "bt_config_save", kBluetoothRegisters},
    {"LAN", "LAN_ENABLED", "reg_value_save", kLanRegisters},
    {"WIFI", "WIFI_ENABLED", "reg_value_save", kWifiRegisters},
};
constexpr const char* kHeader = "Profile";
// ReadPrinter reads the three rows marked true with ReadText and the others with ReadInt.
constexpr InfoRegister kInfoRegisters[] = {
    {"PRINT_DARKNESS_SIZE", false}, {"BT_ENABLED", false}, {"LAN_ENABLED", false}, {"WIFI_ENABLED", false},
    {"OEM_MODELNAME", true},        {"VERSION", true},     {"VERSION_CMD", true},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns go as well as blanks, so a line of a CR LF file that was split at LF alone
// comes out without its CR.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Decimal with an optional minus and nothing else, within 32 bits.
bool StrictInt(std::string_view text, int32_t& out) {
  if (text.empty() || text.front() == '+') return false;
  // from_chars skips no blanks and stops at the first character that is not a digit, so "12a" is
  // caught by comparing ptr with end. By then out already holds 12; a caller must not use it after
  // a false return.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Four numbers from 0 to 255 and three dots, nothing else; unlike the
// dialog's lenient parse, a profile states exactly what it means.
bool StrictAddress(std::string_view text, IpAddress& out) {
  for (size_t i = 0; i < 4; ++i) {
    // The fourth number takes all that is left. In "1.2.3.4.5" it is "4.5", which StrictInt
    // refuses, so a fifth number cannot slip through.
    const size_t dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return false;
    const std::string_view part = text.substr(0, dot);
    int32_t n = 0;
    // Leading zeros pass and are read as decimal: "010" becomes 10, and FormatIpAddress then
    // builds the canonical text from the number.
    if (part.empty() || part.size() > 3 || part.front() == '-' || !StrictInt(part, n) || n > 255) return false;
    out[i] = static_cast<uint8_t>(n);
    // After the fourth number dot equals the size of the text, and dot + 1 would reach past its
    // end; min keeps the removal within it.
    text.remove_prefix(std::min(text.size(), dot + 1));
  }
  return true;
}

// The lead byte gives the length of each character. Stray continuation bytes, C0, C1 and anything
// above F4 get length 0 and are refused.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80                          ? 1
                     : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2
                     : (c & 0xF0) == 0xE0              ? 3
                     : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4
                                                       : 0;
    // A character cut off at the end of the text fails here, which also keeps the loop below
    // within the text.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// A quoted text with its escapes undone; the reason when it is malformed.
std::optional<std::string> Unquote(std::string_view v, std::string& out) {
  out.clear();
  // Starts at 1 because callers pass a value only after seeing that it begins with a quote. On
  // failure out may hold the part decoded so far.
  size_t i = 1;
  for (; i < v.size() && v[i] != '"'; ++i) {
    if (v[i] != '\\') {
      out.push_back(v[i]);
      continue;
    }
    // A backslash as the last character leaves the loop with i at the end, and is reported as a
    // missing closing quote.
    if (++i == v.size()) break;
    switch (v[i]) {
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'x': {
        unsigned value = 0;
        const char* from = v.data() + i + 1;
        // Exactly two digits are read, so "\x41B" is "A" followed by "B". With one digit before
        // the closing quote, from_chars stops at the quote, short of `to`, and the escape is
        // refused.
        const char* to = v.data() + std::min(v.size(), i + 3);
        auto [ptr, ec] = std::from_chars(from, to, value, 16);
        if (ec != std::errc() || ptr != to) return "\\x needs two hex digits";
        out.push_back(static_cast<char>(value));
        i += 2;
        break;
      }
      default: return std::string("unknown escape \\") + v[i];
    }
  }
  // i can be one past the size here: when the value ends after a single hex digit, the escape
  // still advances by two and the loop adds one more. Hence >= and not ==.
  if (i >= v.size()) return "the closing quote is missing";
  if (!Trim(v.substr(i + 1)).empty()) return "text after the closing quote";
  return std::nullopt;
}

std::string RangeText(int32_t low, int32_t high) { return std::to_string(low) + " to " + std::to_string(high); }

// Checks one value for its register; the reason when it does not suit.
std::optional<std::string> Canonical(const ProfileRegister& reg, std::string_view raw, const AnsiCodec& codec,
                                     std::string& out) {
  // Each kind is rewritten to the form ReadProfileValue gives for the same setting. Without that,
  // "007" in a profile would count as a change from "7" on the printer.
  switch (reg.type) {
    case ProfileValue::kDarkness:
    case ProfileValue::kMode:
    case ProfileValue::kSwitch: {
      int32_t n = 0;
      if (!StrictInt(raw, n)) return "\"" + std::string(raw) + "\" is not a whole number";
      // The darkness limit is not known until a printer has been read, so only the form of the
      // number is checked here and PlanImport does the rest.
      if (reg.type != ProfileValue::kDarkness && (n < reg.low || n > reg.high)) {
        // The wording fits the limit text of DescribeRule: "3 is not within 0 to 2" for a mode, "3
        // is not 0 or 1" for a switch.
        return std::to_string(n) + (reg.type == ProfileValue::kMode ? " is not within " : " is not ") +
               DescribeRule(reg).limit;
      }
      out = std::to_string(n);
      return std::nullopt;
    }
    case ProfileValue::kAddress: {
      IpAddress address{};
      if (!StrictAddress(raw, address)) return "\"" + std::string(raw) + "\" is not a dotted address";
      out = FormatIpAddress(address);
      return std::nullopt;
    }
    case ProfileValue::kText: {
      // Quotes are optional. Unquoted text is taken literally, backslashes included, but has lost
      // its outer blanks to Trim; a value with blanks at its ends has to be quoted.
      if (!raw.empty() && raw.front() == '"') {
        if (std::optional<std::string> why = Unquote(raw, out)) return why;
      } else {
        out = std::string(raw);
      }
      // Tested after unquoting, so the placeholder is refused in quotes too. It keeps a listing
      // that was copied back as input from setting the password to "(set)".
      if (reg.secret && IsSecretPlaceholder(out)) {
        return "\"" + out + "\" is what is shown in place of a secret, not a value for it";
      }
      // A NUL can arrive through the escape \x00 even when the profile itself holds none.
      if (out.find('\0') != std::string::npos) return std::string("the text holds a NUL");
      if (!ValidUtf8(out)) return std::string("the text is not UTF-8");
      // The limit counts bytes in the system's code page, not in UTF-8: "ä" is two bytes in UTF-8
      // but one in a single-byte code page. The round trip comes first, because a length measured
      // on replaced characters would mean nothing.
      const std::string ansi = codec.ToAnsi(out);
      if (codec.FromAnsi(ansi) != out) return std::string("the text has characters this system's code page lacks");
      const size_t bytes = ansi.size();
      const size_t limit = MaxTextBytes(reg.name);
      if (bytes > limit) {
        return "the text takes " + std::to_string(bytes) + " bytes, the printer takes at most " + std::to_string(limit);
      }
      return std::nullopt;
    }
  }
  return std::string("unknown register kind");
}

const ProfilePage* FindPage(std::string_view section) {
  for (const ProfilePage& page : kPages) {
    if (section == page.section) return &page;
  }
  return nullptr;
}

const ProfileRegister* FindRegister(const ProfilePage& page, std::string_view name) {
  for (const ProfileRegister& reg : page.registers) {
    if (name == reg.name) return &reg;
  }
  return nullptr;
}

// Where a register lives, for a key put under the wrong section.
const ProfilePage* PageOf(std::string_view name) {
  // The first match is the only one, as no register name stands on two pages.
  // PrinterSnapshot::values relies on the same rule: it is keyed by the register name without the
  // page.
  for (const ProfilePage& page : kPages) {
    if (FindRegister(page, name)) return &page;
  }
  return nullptr;
}

// One KEY=VALUE line of a page, added to `out` in canonical form; the reason
// when the register is not the page's or the value does not suit it.
std::optional<std::string> CheckRegisterLine(const ProfilePage* page, std::string_view key, std::string_view value,
                                             const AnsiCodec& codec, int lineNo, ParsedProfile& out) {
  // page must not be null; ParseProfile makes sure that a section is open first. An entry is added
  // only after its value has passed, so entries hold canonical values and nothing else.
  const ProfileRegister* reg = FindRegister(*page, key);
  if (!reg) {
    const ProfilePage* home = PageOf(key);
    return home ? std::string(key) + " belongs in [" + home->section + "]" : "unknown register " + std::string(key);
  }
  std::string canonical;
  if (std::optional<std::string> why = Canonical(*reg, value, codec, canonical)) return std::string(key) + ": " + *why;
  out.entries.push_back({page, reg, std::move(canonical), lineNo});
  return std::nullopt;
}

// Does not hide secrets. Callers that print for a reader test reg.secret first; WriteProfile
// passes secrets through when it was asked to include them.
std::string Shown(const ProfileRegister& reg, const std::string& value) {
  return reg.type == ProfileValue::kText ? QuoteText(value) : value;
}

}  // namespace

// Gives the value in the same form as Canonical, which is what lets PlanImport and
// VerifyAfterRestart compare strings. A false return means that the printer did not deliver the
// register.
bool ReadProfileValue(TUsbPrnCmd& printer, const ProfileRegister& reg, std::string& out) {
  switch (reg.type) {
    case ProfileValue::kText: return printer.ReadText(reg.name, &out);
    case ProfileValue::kAddress: {
      IpAddress address{};
      if (!printer.ReadBytes(reg.name, address)) return false;
      out = FormatIpAddress(address);
      return true;
    }
    default: {
      int32_t n = 0;
      if (!printer.ReadInt(reg.name, &n)) return false;
      out = std::to_string(n);
      return true;
    }
  }
}

namespace {

// Expects a value that has been through Canonical. StrToInt throws ConvertError on anything that
// is not a number, and a throw here would leave a run of writes half done.
bool WriteValue(TUsbPrnCmd& printer, const ProfileRegister& reg, const std::string& value) {
  switch (reg.type) {
    case ProfileValue::kText: return printer.WriteText(reg.name, value);
    case ProfileValue::kAddress: return printer.WriteBytes(reg.name, ParseIpAddress(value));
    default: return printer.WriteInt(reg.name, StrToInt(value));
  }
}

}  // namespace

std::span<const ProfilePage> ProfilePages() { return kPages; }

// The limit text is also part of the messages Canonical builds for modes and switches, so a change
// of wording here changes those sentences.
RegisterRule DescribeRule(const ProfileRegister& reg) {
  switch (reg.type) {
    case ProfileValue::kDarkness: return {"integer", "-N/2 to N/2, N the printer's PRINT_DARKNESS_SIZE"};
    case ProfileValue::kSwitch: return {"integer", std::to_string(reg.low) + " or " + std::to_string(reg.high)};
    case ProfileValue::kMode: return {"integer", RangeText(reg.low, reg.high)};
    case ProfileValue::kAddress: return {"address", "dotted, four numbers from 0 to 255"};
    case ProfileValue::kText:
      return {"text", "at most " + std::to_string(MaxTextBytes(reg.name)) + " bytes in the system's code page"};
  }
  return {};
}

// These are the words ShownLine and Describe print instead of a secret. A new word there has to be
// added here, or Canonical would accept it as a password.
bool IsSecretPlaceholder(std::string_view value) {
  return value == "(set)" || value == "(empty)" || value == "(changed)";
}

namespace {

// Takes a whole code point, not a surrogate; the caller joins or refuses those beforehand. For
// example U+00E4 gives C3 (C0 with the upper bits, 3) and A4 (80 with the lower six bits, 24 hex).
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> ProfileTextAsUtf8(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  const bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
  if (little || big) {
    bytes.remove_prefix(2);
    // An odd count would make the last unit read one byte past the end.
    if (bytes.size() % 2 != 0) return std::string("not a text file: UTF-16 with an odd number of bytes");
    auto unit = [&](size_t i) -> char16_t {
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      return static_cast<char16_t>(little ? a | b << 8 : a << 8 | b);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
      char32_t c = unit(i);
      // A high surrogate counts only together with a low one right after it. D83D DE00 gives 10000
      // + (3D << 10) + 200 = 1F600 in hex, and the extra step of i skips the second half.
      if (c >= 0xD800 && c <= 0xDBFF && i + 2 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
        i += 2;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        return std::string("not a text file: a broken UTF-16 sequence");
      }
      AppendUtf8(c, utf8);
    }
  } else {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    utf8 = std::string(bytes);
  }
  // Catches UTF-16 without its mark, where ASCII characters carry a zero byte each. The test runs
  // on the decoded text, so it covers a NUL inside marked UTF-16 as well.
  if (utf8.find('\0') != std::string::npos) {
    return std::string("not a text file: it holds NUL bytes (a profile is UTF-8, or UTF-16 with its byte order mark)");
  }
  return std::nullopt;
}
std::span<const InfoRegister> InfoRegisters() { return kInfoRegisters; }

// Both pointers are null for an unknown name; callers test reg before they use page.
RegisterPlace FindProfileRegister(std::string_view name) {
  const ProfilePage* page = PageOf(name);
  return page ? RegisterPlace{page, FindRegister(*page, name)} : RegisterPlace{};
}

const InfoRegister* FindInfoRegister(std::string_view name) {
  for (const InfoRegister& reg : kInfoRegisters) {
    if (name == reg.name) return &reg;
  }
  return nullptr;
}

// An empty secret is shown as "(empty)", so a reader can tell a missing password from one that is
// set without seeing it.
std::string ShownLine(const ProfileRegister& reg, const std::string& value) {
  if (reg.secret) return std::string(reg.name) + "=" + (value.empty() ? "(empty)" : "(set)");
  return std::string(reg.name) + "=" + Shown(reg, value);
}

std::optional<ProfileProblem> ParseAssignments(std::span<const std::string> pairs, const AnsiCodec& codec,
                                               ParsedProfile& out) {
  out = {};
  // The pairs have no header, so the format is filled in here, while the model stays empty;
  // PlanImport then leaves out its family check.
  out.format = kProfileFormat;
  std::set<std::string, std::less<>> seen;
  for (const std::string& pair : pairs) {
    // Splits at the first "=", so a value such as a password may itself contain one.
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return ProfileProblem{0, "\"" + pair + "\" is not NAME=VALUE"};
    const std::string_view key = Trim(std::string_view(pair).substr(0, eq));
    const RegisterPlace place = FindProfileRegister(key);
    if (!place.reg) return ProfileProblem{0, "unknown register " + std::string(key)};
    if (!seen.insert(std::string(key)).second) return ProfileProblem{0, std::string(key) + " appears twice"};
    if (std::optional<std::string> why =
            CheckRegisterLine(place.page, key, Trim(std::string_view(pair).substr(eq + 1)), codec, 0, out)) {
      return ProfileProblem{0, std::move(*why)};
    }
    out.sectionLines.emplace(place.page, 0);
  }
  return std::nullopt;
}

// The inverse of Unquote: what is escaped here, Unquote turns back into the same bytes. A new
// escape has to be added to both.
std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // char may be signed, and a byte of a multi-byte character would then be negative and pass for
    // a control character below 0x20. As unsigned it is 0x80 or more and is copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Room for the backslash, the x, two digits and the closing NUL.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out.push_back(ch);
        }
    }
  }
  return out + "\"";
}

// Returns the name of the first register that could not be read, or nothing on success. After a
// failure the snapshot is incomplete and should not be saved or planned against.
std::optional<std::string> ReadPrinter(TUsbPrnCmd& printer, PrinterSnapshot& snapshot) {
  TUsbPrnCmd::Batch batch(printer);
  snapshot = {};
  if (!printer.ReadInt("PRINT_DARKNESS_SIZE", &snapshot.darknessSize)) return "PRINT_DARKNESS_SIZE";
  for (const ProfilePage& page : kPages) {
    if (page.presenceSwitch) {
      int32_t present = 0;
      if (!printer.ReadInt(page.presenceSwitch, &present)) return page.presenceSwitch;
      // A page that is switched off is left out of pages and values altogether, which is how
      // WriteProfile and PlanImport know that the printer lacks it.
      if (present == 0) continue;
    }
    snapshot.pages.push_back(&page);
    for (const ProfileRegister& reg : page.registers) {
      if (!ReadProfileValue(printer, reg, snapshot.values[reg.name])) return reg.name;
    }
  }
  std::string version, command;
  if (!printer.ReadText("OEM_MODELNAME", &snapshot.model)) return "OEM_MODELNAME";
  if (!printer.ReadText("VERSION", &version)) return "VERSION";
  if (!printer.ReadText("VERSION_CMD", &command)) return "VERSION_CMD";
  // Version "1.2" with command version "7" becomes "1.2.7"; without the second part there is no
  // trailing dot.
  snapshot.firmware = command.empty() ? version : version + "." + command;
  return std::nullopt;
}

// The output is meant to pass ParseProfile again, so the keys and section names of the two must
// agree. savedAt is written without quoting and must therefore be a single line.
std::string WriteProfile(const PrinterSnapshot& snapshot, bool withSecrets, std::string_view savedAt) {
  std::string out = "; Pravik printer profile\n";
  out += "[" + std::string(kHeader) + "]\n";
  out += "Format=" + std::to_string(kProfileFormat) + "\n";
  out += "Model=" + QuoteText(snapshot.model) + "\n";
  out += "Firmware=" + QuoteText(snapshot.firmware) + "\n";
  out += "Saved=" + std::string(savedAt) + "\n";
  for (const ProfilePage* page : snapshot.pages) {
    out += "\n[" + std::string(page->section) + "]\n";
    for (const ProfileRegister& reg : page->registers) {
      // The line is left out rather than filled with a placeholder: a register that is absent from
      // a profile is not touched on import, so the printer keeps its password.
      if (reg.secret && !withSecrets) continue;
      auto it = snapshot.values.find(reg.name);
      if (it == snapshot.values.end()) continue;
      out += std::string(reg.name) + "=" + Shown(reg, it->second) + "\n";
    }
  }
  return out;
}

std::string Describe(const ProfileProblem& problem) {
  return problem.line > 0 ? "line " + std::to_string(problem.line) + ": " + problem.reason : problem.reason;
}

// Stops at the first problem and returns it with its line; out then holds only what was read up to
// there. Sections may come in any order, which is why the header is checked for completeness after
// the loop.
std::optional<ProfileProblem> ParseProfile(std::string_view text, const AnsiCodec& codec, ParsedProfile& out) {
  out = {};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool inHeader = false, sawHeader = false;
  const ProfilePage* page = nullptr;
  std::set<std::string, std::less<>> seenKeys;
  int formatLine = 0;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t eol = text.find('\n');
    const std::string_view line = Trim(text.substr(0, eol));
    // The last line may lack its line end; eol is then npos, and the rest of the text is consumed.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    auto problem = [&](std::string reason) { return ProfileProblem{lineNo, std::move(reason)}; };
    // Comments take whole lines only. A ";" or "#" further along is part of the value.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // Also refuses a lone "[", so the line has at least two characters when the name is cut out
      // below.
      if (line.back() != ']') return problem("a section line ends with \"]\"");
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      const bool header = name == kHeader;
      const ProfilePage* next = header ? nullptr : FindPage(name);
      if (!header && !next) return problem("unknown section [" + std::string(name) + "]");
      // The header has no page and so no entry in sectionLines; its repetition is tracked by
      // sawHeader instead.
      if (header ? sawHeader : out.sectionLines.contains(next)) {
        return problem("section [" + std::string(name) + "] appears twice");
      }
      inHeader = header;
      sawHeader = sawHeader || header;
      page = next;
      if (page) out.sectionLines[page] = lineNo;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return problem("not a section, a KEY=VALUE line or a comment");
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (!inHeader && !page) return problem(std::string(key) + " comes before any section");
    // The section is part of the key, as in "LAN.LAN_CONFIG_NETMASK". A register put under the
    // wrong section is thus reported by CheckRegisterLine with its proper home, not as a
    // repetition.
    const std::string scopedKey = (page ? page->section : kHeader) + std::string(".") + std::string(key);
    if (!seenKeys.insert(scopedKey).second) return problem(std::string(key) + " appears twice");
    if (inHeader) {
      std::string* field = key == "Model"      ? &out.model
                           : key == "Firmware" ? &out.firmware
                           : key == "Saved"    ? &out.saved
                                               : nullptr;
      if (key == "Format") {
        formatLine = lineNo;
        if (!StrictInt(value, out.format)) return problem("Format is not a whole number");
        // Another format is refused at once, so the lines after it are not judged by rules that
        // may not apply to them.
        if (out.format != kProfileFormat) {
          return problem("format " + std::to_string(out.format) + " is not the format " +
                         std::to_string(kProfileFormat) + " this program reads");
        }
      } else if (field) {
        // Header texts are only shown, never sent: no frame limit applies.
        if (!value.empty() && value.front() == '"') {
          if (std::optional<std::string> why = Unquote(value, *field)) return problem(std::string(key) + ": " + *why);
        } else {
          *field = std::string(value);
        }
      } else {
        return problem("unknown header key " + std::string(key));
      }
      continue;
    }
    if (std::optional<std::string> why = CheckRegisterLine(page, key, value, codec, lineNo, out)) {
      return problem(std::move(*why));
    }
  }
  if (!sawHeader) return ProfileProblem{0, "the [Profile] section is missing"};
  if (formatLine == 0) return ProfileProblem{0, "the [Profile] section has no Format"};
  if (out.model.empty()) return ProfileProblem{0, "the [Profile] section has no Model"};
  return std::nullopt;
}

// The family is the name before its first digit, without case or outer blanks: "Label 200" and
// "LABEL-free" give "label" and "label-free". A name without digits counts as a whole.
std::string ModelFamily(std::string_view model) {
  const size_t digit = model.find_first_of("0123456789");
  return AsciiLower(Trim(model.substr(0, digit)));
}

std::string Describe(const ProfileChange& change) {
  const std::string name = change.reg->name;
  if (change.reg->secret) return name + ": (changed)";
  return name + ": " + Shown(*change.reg, change.from) + " -> " + Shown(*change.reg, change.to);
}

// Only compares and sends nothing, so a profile refused here leaves the printer as it was. With
// force, another family is accepted and missing pages are skipped, but a darkness out of range is
// still refused.
std::optional<ProfileProblem> PlanImport(const ParsedProfile& profile, const PrinterSnapshot& current, bool force,
                                         ImportPlan& plan) {
  plan = {};
  // Pairs from a command line name no model: they are meant for whichever printer they go to.
  if (!force && !profile.model.empty() && ModelFamily(profile.model) != ModelFamily(current.model)) {
    return ProfileProblem{0, "the profile was saved from " + QuoteText(profile.model) + ", another family than " +
                                 QuoteText(current.model) + " (--force loads it all the same)"};
  }
  // The shift on the unsigned value keeps half from being negative, so -half cannot overflow. An
  // odd size rounds down: 31 gives 15 and a range of -15 to 15.
  const int32_t half = static_cast<int32_t>(static_cast<uint32_t>(current.darknessSize) >> 1);
  for (const ProfileEntry& entry : profile.entries) {
    const bool present = std::find(current.pages.begin(), current.pages.end(), entry.page) != current.pages.end();
    if (!present) {
      const int line = profile.sectionLines.at(entry.page);
      if (!force) return ProfileProblem{line, "this printer has no [" + std::string(entry.page->section) + "] page"};
      const std::string note = "[" + std::string(entry.page->section) + "] skipped: this printer does not have it";
      // Each register of a missing page comes through here, but the page is noted once.
      if (std::find(plan.skipped.begin(), plan.skipped.end(), note) == plan.skipped.end()) plan.skipped.push_back(note);
      continue;
    }
    if (entry.reg->type == ProfileValue::kDarkness) {
      const int32_t n = StrToInt(entry.value);
      if (n < -half || n > half) {
        return ProfileProblem{entry.line, std::string(entry.reg->name) + ": " + entry.value +
                                              " is not within this printer's " + RangeText(-half, half)};
      }
    }
    // Values that already match are expected too: VerifyAfterRestart checks the whole profile, not
    // just what was written.
    plan.expected.push_back(entry);
    // at() finds the value because ReadPrinter stores each register of a page that it lists.
    const std::string& now = current.values.at(entry.reg->name);
    if (now != entry.value) plan.changes.push_back({entry.page, entry.reg, now, entry.value});
  }
  // Page order, so that the printer sees the writes as the dialog's saves send them.
  std::stable_sort(plan.changes.begin(), plan.changes.end(), [](const ProfileChange& a, const ProfileChange& b) {
    // Comparing addresses works because the pages lie in one table, and registers are compared
    // only within the same page, so within one array. Changes built from copies of the rows would
    // lose this order.
    return a.page < b.page || (a.page == b.page && a.reg < b.reg);
  });
  return std::nullopt;
}

std::vector<std::string> WriteChanges(TUsbPrnCmd& printer, const ImportPlan& plan) {
  std::vector<std::string> refused;
  // A printer that already matches is neither written nor restarted.
  if (plan.changes.empty()) return refused;
  TUsbPrnCmd::Batch batch(printer);
  std::vector<std::string> saving;
  for (const ProfileChange& change : plan.changes) {
    // A refusal is noted and the rest still goes out, so the caller gets a full list of what
    // failed instead of a printer left at an unknown point.
    if (!WriteValue(printer, *change.reg, change.to)) refused.push_back(change.reg->name);
    // Pages share saving commands, and each is sent once, in the order of first use. Changes on
    // PrintSettings, Bluetooth and LAN need two: reg_value_save and bt_config_save.
    if (std::find(saving.begin(), saving.end(), change.page->savingCommand) == saving.end()) {
      saving.push_back(change.page->savingCommand);
    }
  }
  for (const std::string& command : saving) {
    if (!printer.RunSavingCommand(command)) refused.push_back(command);
  }
  // Comes after the saving commands, so that the restart does not overtake them, and is sent even
  // when something before it was refused.
  if (!printer.RunCommand("power_reset")) refused.push_back("power_reset");
  return refused;
}

// Returns nothing when the printer did not come back in time, an empty list when all values match,
// and otherwise one line for each register that differs or does not answer.
std::optional<std::vector<std::string>> VerifyAfterRestart(TUsbPrnCmd& printer, const ImportPlan& plan,
                                                           const WaitClock& clock) {
  // The printer answers "power_reset" before it leaves the bus: the first
  // look comes one poll later, so that it is not read on its way out.
  TUsbPrnCmd::Batch batch(printer);
  uint32_t waited = 0;
  int32_t size = 0;
  do {
    // Only the sleeps are counted, not the time the reads take. With a poll of 1000 and a timeout
    // of 5000 the printer is tried five times, the last time at 5000. pollMs must be above 0, or
    // waited would never grow.
    if (waited >= clock.timeoutMs) return std::nullopt;
    clock.sleep(clock.pollMs);
    waited += clock.pollMs;
  } while (!printer.ReadInt("PRINT_DARKNESS_SIZE", &size));
  std::vector<std::string> differ;
  for (const ProfileEntry& entry : plan.expected) {
    std::string now;
    if (!ReadProfileValue(printer, *entry.reg, now)) {
      differ.push_back(std::string(entry.reg->name) + ": did not answer");
    } else if (now != entry.value) {
      // For a secret only the fact is reported; neither the expected nor the present value may
      // appear in the text.
      differ.push_back(entry.reg->secret
                           ? std::string(entry.reg->name) + ": differs"
                           : std::string(entry.reg->name) + ": expected " + Shown(*entry.reg, entry.value) +
                                 ", the printer holds " + Shown(*entry.reg, now));
    }
  }
  return differ;
}

}  // namespace pravik::usb
