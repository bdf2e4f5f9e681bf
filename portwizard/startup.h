// The wizard's start: its language and its mode, from the system, the stored
// setting and the "-language:" arguments, which are also stored.
#pragma once
#include <string>
#include <vector>

#include "common/process_runner.h"
#include "common/tool_commands.h"

namespace pravik::portwizard {

struct WizardMode {
  bool useEnglish = false;
  // Started with a "-language:" argument: USB search and driver installation.
  bool fullMode = false;
  bool operator==(const WizardMode&) const = default;
};

// Arguments are read as at most this many bytes of their UTF-8 text.
constexpr size_t kArgumentLimit = 255;
// The language setting's write is awaited at most this long.
constexpr uint32_t kStoreLimitMs = 5000;

// useEnglish comes from the language rule (system language, stored setting)
// and is only ever set here, never cleared. Every "-language:" argument
// (argument 0 included, quotes around it removed) selects full mode, sets
// English when its value holds "english" in any case, and is stored as the
// suite's language setting in turn; a value the setting cannot safely hold
// is not stored, yet decides this run all the same.
WizardMode ReadStartupSettings(bool useEnglish, const std::vector<std::string>& arguments, ProcessRunner& runner,
                               const ToolFolders& folders);

}  // namespace pravik::portwizard
