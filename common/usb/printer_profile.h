// Printer settings profiles: a printer's registers saved to a text file, and
// a file loaded into a printer. Loading checks the whole file first, writes
// only the registers that differ, has the printer keep and restart once,
// and reads the values back.
//
// The file is UTF-8 and INI-like:
//   [Profile]                 Format=1, Model, Firmware, Saved (UTC)
//   [PrintSettings] [Bluetooth] [LAN] [WIFI]
//                             one key per register, named as on the wire
// Integers are decimal, addresses dotted, texts in double quotes with C
// escapes (\\ \" \n \r \t \xHH). ";" or "#" starts a comment line. Secrets
// are written only when asked for; a register missing from a file is left as
// the printer holds it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/usb/usb_port.h"
#include "common/usb/usb_prn_cmd.h"

namespace pravik::usb {

enum class ProfileValue { kDarkness, kMode, kSwitch, kText, kAddress };

// One register a profile or `set` may carry. low and high bound the whole
// numbers of a mode or a switch; a darkness is bounded by the printer, a
// text by its frame (MaxTextBytes).
struct ProfileRegister {
  const char* name;
  ProfileValue type;
  bool secret;
  int32_t low = 0;
  int32_t high = 0;
};

// What a register takes, as `registers` lists it: its kind and its range or
// length limit, from the same facts the checks use.
struct RegisterRule {
  std::string type;   // "integer", "text", "address"
  std::string limit;  // "0 to 2", "at most 28 bytes", ...
};
RegisterRule DescribeRule(const ProfileRegister& reg);

// What `get`, the report and a change list show in place of a secret. A
// secret's value that is one of them is refused: a placeholder must never
// become a printer's password.
bool IsSecretPlaceholder(std::string_view value);

// One page of the device dialog: its section, the switch that says whether
// the printer has it (none for the print settings) and the command that
// keeps what was written to it.
struct ProfilePage {
  const char* section;
  const char* presenceSwitch;
  const char* savingCommand;
  std::span<const ProfileRegister> registers;
};

std::span<const ProfilePage> ProfilePages();

// A profile register and its page by the register's name; both nullptr
// when no page has it.
struct RegisterPlace {
  const ProfilePage* page = nullptr;
  const ProfileRegister* reg = nullptr;
};
RegisterPlace FindProfileRegister(std::string_view name);

// The registers a printer only reports: its darkness range, which pages it
// has and what it is. Never in a profile.
struct InfoRegister {
  const char* name;
  bool text;
};
std::span<const InfoRegister> InfoRegisters();
const InfoRegister* FindInfoRegister(std::string_view name);

constexpr int kProfileFormat = 1;

// What a printer holds, every value spelled as in a profile (texts
// unquoted). Pages the printer does not have hold nothing.
struct PrinterSnapshot {
  std::string model;
  std::string firmware;  // VERSION, and "." VERSION_CMD when there is one
  int32_t darknessSize = 0;
  std::vector<const ProfilePage*> pages;
  std::map<std::string, std::string, std::less<>> values;
};

// Reads every register of the printer's pages. On failure the text names
// the register that did not answer and the snapshot is incomplete.
std::optional<std::string> ReadPrinter(TUsbPrnCmd& printer, PrinterSnapshot& snapshot);

// One register as a profile spells it (texts unquoted); false when the
// printer does not answer.
bool ReadProfileValue(TUsbPrnCmd& printer, const ProfileRegister& reg, std::string& out);

// "NAME=value" as in a profile file; a secret shows only "(set)" or "(empty)".
std::string ShownLine(const ProfileRegister& reg, const std::string& value);

// The file for a snapshot; `savedAt` goes into the header as it is.
std::string WriteProfile(const PrinterSnapshot& snapshot, bool withSecrets, std::string_view savedAt);

// Why a file is refused; line 0 when no single line is at fault.
struct ProfileProblem {
  int line = 0;
  std::string reason;
  bool operator==(const ProfileProblem&) const = default;
};
std::string Describe(const ProfileProblem& problem);

struct ProfileEntry {
  const ProfilePage* page;
  const ProfileRegister* reg;
  std::string value;  // canonical: "5", "192.0.2.7", the text itself
  int line;
};

struct ParsedProfile {
  int format = 0;
  std::string model, firmware, saved;
  std::vector<ProfileEntry> entries;
  std::map<const ProfilePage*, int> sectionLines;
};

// A profile file's bytes as UTF-8: UTF-8 with or without its byte order
// mark, or UTF-16 (little or big endian) with its mark, as Notepad and
// PowerShell save them. Anything that is not text (a NUL, a broken UTF-16
// sequence) gives the reason it is refused.
std::optional<std::string> ProfileTextAsUtf8(std::string_view bytes, std::string& utf8);

// Checks everything that does not depend on the printer: syntax, known
// sections and registers, value ranges, and that every text fits its
// register's frame in the code page `codec` converts to.
std::optional<ProfileProblem> ParseProfile(std::string_view utf8, const AnsiCodec& codec, ParsedProfile& out);

// NAME=VALUE pairs of a command line, each checked as ParseProfile checks a
// line of its page; the entries have line 0 and the profile names no model.
std::optional<ProfileProblem> ParseAssignments(std::span<const std::string> pairs, const AnsiCodec& codec,
                                               ParsedProfile& out);

// Models belong to one family when they agree up to the first digit
// ("Pravik LX20" and "Pravik LX30"), without regard to case.
std::string ModelFamily(std::string_view model);

struct ProfileChange {
  const ProfilePage* page;
  const ProfileRegister* reg;
  std::string from, to;
};
// "PRINT_DARKNESS: 2 -> 5"; a secret shows only that it changes.
std::string Describe(const ProfileChange& change);

struct ImportPlan {
  std::vector<ProfileChange> changes;
  std::vector<std::string> skipped;    // pages left out by force, one line each
  std::vector<ProfileEntry> expected;  // what the printer must hold afterwards
};

// Checks the profile against this printer (its family, its darkness range,
// its pages) and lists what differs. With `force`, another family is
// accepted and the pages the printer lacks are skipped. A profile without a
// model (ParseAssignments) fits every family.
std::optional<ProfileProblem> PlanImport(const ParsedProfile& profile, const PrinterSnapshot& current, bool force,
                                         ImportPlan& plan);

// Writes the changes in page order, then each page's saving command once and
// "power_reset". Nothing at all is sent when there are no changes. Returns the
// registers or commands the printer refused.
std::vector<std::string> WriteChanges(TUsbPrnCmd& printer, const ImportPlan& plan);

// After a restart: polls the printer every `pollMs` until it answers or
// `timeoutMs` have passed, then reads it and lists every register that does
// not hold what the profile says. Nothing when the printer never came back.
struct WaitClock {
  std::function<void(uint32_t ms)> sleep;
  uint32_t pollMs = 500;
  uint32_t timeoutMs = 60000;
};
std::optional<std::vector<std::string>> VerifyAfterRestart(TUsbPrnCmd& printer, const ImportPlan& plan,
                                                           const WaitClock& clock);

// Values quoted as the file spells texts; for change lists.
std::string QuoteText(std::string_view text);

}  // namespace pravik::usb
