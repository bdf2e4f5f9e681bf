// What the Windows Installer package makes of the driver installer's and the
// remover's runs: their command lines from the installed folder, and their
// exit codes turned into the installation's result. The custom actions
// (deploy/win/custom_actions.cpp) only run the command and report.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tool_commands.h"

namespace pravik::deploy {


enum class Result {
  kDone,
  kDoneRestart,  // done; Windows must restart to finish it
  kFailed,
  kBusy,  // another installer or remover ran: nothing was changed, try again later
};

struct Outcome {
  Result result;
  // One line for the installer's log, naming the code and each of its reasons.
  std::string line;
  // What the failure box says (empty unless the result is a failure).
  std::string message;
  bool operator==(const Outcome&) const = default;
};

// The exit code of "packsetup.exe /quiet", kRunFailed when it did not start,
// kOutputTooLarge when it was ended for writing too much.
Outcome SetupOutcome(int exitCode);
// The exit code of "packpurge.exe /quiet", likewise.
Outcome PurgeOutcome(int exitCode);

// The package's LANGUAGE property: empty for none, "english" or "chinese" in
// any case (given back in lower case); any other value is refused.
std::optional<std::string> LanguageProperty(std::string_view value);

// The installer's data for the deferred action: "<installed folder>|<LANGUAGE>"
// (a bar can be neither in a path nor in a language).
struct ActionData {
  std::string folder;  // with a trailing backslash
  std::string language;
  bool operator==(const ActionData&) const = default;
};
std::optional<ActionData> ParseActionData(std::string_view data);

// The two runs from the installed folder, unattended; nothing for a folder
// that would break the quoting or a language that is refused.
Command SetupCommand(const ActionData& data);
Command PurgeCommand(std::string_view folder);

// A run's output as lines for the log, without their line ends and without
// empty lines.
std::vector<std::string> OutputLines(std::string_view output);

}  // namespace pravik::deploy
