// The wizard's start: its language and its mode, from the system, the stored
// setting and the "-language:" arguments, whose value is also stored.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/process_runner.h"
#include "common/tool_commands.h"

namespace pravik::portwizard {

struct WizardMode {
  bool useEnglish = false;
  // Started with a "-language:" argument: USB search and driver installation.
  bool fullMode = false;
  // The value to store as the suite's language setting, when there is one.
  std::optional<std::string> language;
  bool operator==(const WizardMode&) const = default;
};

// Arguments are read as at most this many bytes of their UTF-8 text.
constexpr size_t kArgumentLimit = 255;
// The language setting's write is awaited at most this long.
constexpr uint32_t kStoreLimitMs = 5000;

// useEnglish comes from the language rule (system language, stored setting)
// and is only ever set here, never cleared. Every "-language:" argument
// (argument 0 included, quotes around it removed) selects full mode and sets
// English when its value holds "english" in any case. The value to store is
// the last one the setting can safely hold (storing each in turn leaves just
// that one); a value it cannot hold decides this run all the same.
WizardMode ReadStartupSettings(bool useEnglish, const std::vector<std::string>& arguments);

// Stores the language setting through the native reg tool, which needs
// administrator rights; the outcome of the write is not looked at.
void StoreLanguage(ProcessRunner& runner, const ToolFolders& folders, const std::string& value);

}  // namespace pravik::portwizard
