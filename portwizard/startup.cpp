#include "portwizard/startup.h"

#include <string_view>

#include "common/text.h"

namespace pravik::portwizard {

WizardMode ReadStartupSettings(bool useEnglish, const std::vector<std::string>& arguments) {
  constexpr std::string_view kPrefix = "-language:";
  WizardMode mode{useEnglish, false, std::nullopt};
  for (const std::string& argument : arguments) {
    std::string_view text = std::string_view(argument).substr(0, kArgumentLimit);
    if (text.starts_with('"')) text.remove_prefix(1);
    if (text.ends_with('"')) text.remove_suffix(1);
    if (!text.starts_with(kPrefix)) continue;
    mode.fullMode = true;
    const std::string_view value = text.substr(kPrefix.size());
    if (AsciiLower(value).find("english") != std::string::npos) mode.useEnglish = true;
    if (StoreLanguageCommand(ToolFolders{}, value)) mode.language = std::string(value);
  }
  return mode;
}

void StoreLanguage(ProcessRunner& runner, const ToolFolders& folders, const std::string& value) {
  // The native reg tool by its full path, so it writes the view the language
  // rule reads; no batch file, whose name another process could take first.
  runner.RunHidden(StoreLanguageCommand(folders, value), kStoreLimitMs, AtLimit::kEnd);
}

}  // namespace pravik::portwizard
