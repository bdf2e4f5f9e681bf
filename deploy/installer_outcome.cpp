/*
 * Builds the command lines for the two programs and turns their exit codes into an Outcome,
 * working on strings and numbers alone. Each program has a table that gives every known bit a kind
 * and a reason; Decode first sorts out the codes that are not sets of bits, then walks the table.
 * On the way in, ParseActionData splits the installer's data and completes the folder with the
 * backslash that SetupCommand and PurgeCommand build on.
 */
#include "deploy/installer_outcome.h"

#include <cstdint>
#include <cstdio>
#include <span>

#include "common/load_failure.h"
#include "common/package_switches.h"
#include "common/process_runner.h"
#include "common/text.h"
#include "packpurge/purge.h"
#include "packsetup/install_sequence.h"

namespace pravik::deploy {
namespace {

// How a bit weighs on the result: a failure outweighs a restart, and busy counts as busy only when
// it stands alone.
enum class Kind { kFailure, kRestart, kBusy };

struct Bit {
  int bit;
  Kind kind;
  std::string_view reason;
};

using namespace packsetup;
// The order here is the order of the reasons in the log line. Decode clears a bit once it has
// matched, so an earlier entry wins over a later one with the same bit.
constexpr Bit kSetupBits[] = {
    {kSetupSpoolerFailed, Kind::kFailure, "the print spooler could not be started, nothing was changed"},
    {kSetupInstallerFailed, Kind::kFailure,
     "dpinst or the driver's INF is missing, or dpinst did not start or reported a failed package"},
    {kSetupCertificateFailed, Kind::kFailure, "certutil did not add one of the package's certificates"},
    {kSetupAborted, Kind::kFailure, "it stopped on an unexpected error of its own"},
    {kSetupRestartNeeded, Kind::kRestart, "dpinst asks for a restart"},
    {kSetupBusy, Kind::kBusy, "another driver installer or remover was running, nothing was changed"},
    {kSetupNotRemoved, Kind::kFailure, "something of the earlier installation could not be removed"},
    {kDllNotLoadedExit, Kind::kFailure, "a system DLL or function could not be loaded"},
};

constexpr Bit kPurgeBits[] = {
    {packpurge::kPurgeSpoolerFailed, Kind::kFailure, "the print spooler could not be started, nothing was removed"},
    {packpurge::kPurgeAborted, Kind::kFailure, "it stopped on an unexpected error of its own"},
    {packpurge::kPurgeBusy, Kind::kBusy, "another driver installer or remover was running, nothing was changed"},
    {packpurge::kPurgeNotRemoved, Kind::kFailure, "something could not be removed"},
    {kDllNotLoadedExit, Kind::kFailure, "a system DLL or function could not be loaded"},
};

// Owns nothing: the views and the span point at literals and constant tables, which live as long
// as the program.
struct Program {
  std::string_view file;
  std::span<const Bit> bits;
  std::string_view failed;  // the box's first words on a failure
  std::string_view busy;    // the box on another installer's run
};

constexpr Program kSetup{
    "packsetup.exe", kSetupBits, "The printer driver could not be installed",
    "Another printer driver installer or remover is running. Wait until it has ended, then run this installation "
    "again."};
constexpr Program kPurge{
    "packpurge.exe", kPurgeBits, "The printer driver could not be removed, so the program files stay installed",
    "Another printer driver installer or remover is running. Wait until it has ended, then remove the package "
    "again."};

// Small codes in decimal as the programs document them; anything else (a
// crash's status, say) in hexadecimal.
std::string CodeText(int code) {
  // For example, 3010 stays "3010", while -1073741819 becomes "0xc0000005": the cast to unsigned
  // shows a negative code as the status it was.
  if (code >= 0 && code <= 0xFFFF) return std::to_string(code);
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08x", static_cast<uint32_t>(code));
  return text;
}

// The message is built from `line` before `line` is moved into the outcome; the other way round it
// would read a moved-from string.
Outcome Failed(const Program& program, std::string line) {
  std::string message = std::string(program.failed) + ": " + line + ".";
  return {Result::kFailed, std::move(line), std::move(message)};
}

Outcome Decode(const Program& program, int code) {
  const std::string name(program.file);
  // These two values come from the runner and not from the program, so they are told apart before
  // anything is read as bits.
  if (code == kRunFailed) return Failed(program, name + " could not be started");
  if (code == kOutputTooLarge) return Failed(program, name + " wrote more output than it may and was ended");
  std::string line = name + " ended with " + CodeText(code);
  if (code == 0) return {Result::kDone, line, ""};
  // Tested ahead of the table so that this value is not taken apart into unrelated reasons.
  if (code == kBadCommandLine) return Failed(program, line + ": its command line was refused");
  // Beyond the bits the programs give (a crash's status, say) no bit means
  // what it would there.
  if (code < 0 || code > 0xFF) return Failed(program, line + ": a code it does not give");

  std::vector<std::string_view> reasons;
  bool failure = false, restart = false, busy = false;
  // Holds the bits not yet explained. With bits 1 and 4 in a table, code 13 gives two reasons and
  // leaves 8.
  uint32_t rest = static_cast<uint32_t>(code);
  for (const Bit& bit : program.bits) {
    if ((rest & static_cast<uint32_t>(bit.bit)) == 0) continue;
    rest &= ~static_cast<uint32_t>(bit.bit);
    reasons.push_back(bit.reason);
    failure |= bit.kind == Kind::kFailure;
    restart |= bit.kind == Kind::kRestart;
    busy |= bit.kind == Kind::kBusy;
  }
  // A leftover bit makes the whole run a failure, even beside a restart bit, since nobody can say
  // what it stands for.
  if (rest != 0) {
    reasons.push_back("a code it does not give");
    failure = true;
  }
  line += ": ";
  for (size_t i = 0; i < reasons.size(); ++i) {
    if (i > 0) line += "; ";
    line += reasons[i];
  }
  // Busy means that nothing ran: with any other bit the code makes no sense.
  if (busy && reasons.size() == 1) return {Result::kBusy, line, std::string(program.busy)};
  // Must come before the restart test: a run that failed in part and also wants a restart is
  // reported as failed. A busy bit that gets here had other bits beside it.
  if (failure || busy) return Failed(program, line);
  if (restart) return {Result::kDoneRestart, line, ""};
  return {Result::kDone, line, ""};
}

// A quote inside the folder would end the quoted program path early and turn the rest of it into
// arguments.
bool HasQuote(std::string_view text) { return text.find('"') != std::string_view::npos; }

}  // namespace

Outcome SetupOutcome(int exitCode) { return Decode(kSetup, exitCode); }
Outcome PurgeOutcome(int exitCode) { return Decode(kPurge, exitCode); }

// An empty string in the result means that no language was given, nullopt that the value is
// refused, so callers test the optional before the string.
std::optional<std::string> LanguageProperty(std::string_view value) {
  const std::string lower = AsciiLower(value);
  if (lower.empty() || lower == "english" || lower == "chinese") return lower;
  return std::nullopt;
}

std::optional<ActionData> ParseActionData(std::string_view data) {
  const size_t bar = data.find('|');
  // Exactly one bar is accepted: "C:\App|english" passes, while data with no bar or with two is
  // refused. The first test also keeps the second search from starting at npos + 1.
  if (bar == std::string_view::npos || data.find('|', bar + 1) != std::string_view::npos) return std::nullopt;
  ActionData parsed{std::string(data.substr(0, bar)), std::string(data.substr(bar + 1))};
  // The folder is the installer's resolved INSTALLDIR: a full path, on a
  // drive or a share.
  const std::string& f = parsed.folder;
  // The size is tested first so that both indexes exist. "C:App", relative to the drive's current
  // folder, does not pass.
  const bool onDrive = f.size() >= 3 && f[1] == ':' && f[2] == '\\';
  if (!onDrive && !f.starts_with("\\\\")) return std::nullopt;
  // "C:\App" becomes "C:\App\", so a file name can be appended directly.
  if (!parsed.folder.ends_with('\\')) parsed.folder += '\\';
  return parsed;
}

Command SetupCommand(const ActionData& data) {
  const std::optional<std::string> language = LanguageProperty(data.language);
  // ParseActionData passes the language on unchecked, so it is checked here. Folder "C:\App\" with
  // "English" gives "C:\App\packsetup.exe" /quiet -language:english, the path in quotes because it
  // may hold spaces.
  if (!language || HasQuote(data.folder)) return std::nullopt;
  std::string command = "\"";
  command += data.folder;
  command += "packsetup.exe\" /quiet";
  if (!language->empty()) command += " -language:" + *language;
  return command;
}

Command PurgeCommand(std::string_view folder) {
  // Without the trailing backslash the program's name would run into the folder's, so such a
  // folder is refused and not completed here.
  if (HasQuote(folder) || !folder.ends_with('\\')) return std::nullopt;
  std::string command = "\"";
  command += folder;
  command += "packpurge.exe\" /quiet";
  return command;
}

std::vector<std::string> OutputLines(std::string_view output) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The last line needs no line end: `end` then becomes the size, and `start` moves one past it,
  // which ends the loop. "a\r\n\r\nb" gives "a" and "b"; empty output makes one pass and gives no
  // lines.
  while (start <= output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace pravik::deploy
