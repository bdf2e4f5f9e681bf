#include "common/package_switches.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace pravik {

std::string_view Unquoted(std::string_view argument) {
  if (argument.starts_with('"')) argument.remove_prefix(1);
  if (argument.ends_with('"')) argument.remove_suffix(1);
  return argument;
}

PackageSwitches ReadPackageSwitches(const std::vector<std::string>& arguments, bool languageSwitch) {
  constexpr std::array<std::string_view, 5> kHelp{"/?", "-?", "/help", "-h", "--help"};
  PackageSwitches switches;
  bool help = false, bad = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string lower = AsciiLower(arguments[i]);
    if (lower == "/quiet" || lower == "/q") {
      switches.quiet = true;
    } else if (std::find(kHelp.begin(), kHelp.end(), lower) != kHelp.end()) {
      help = true;
    } else if (languageSwitch && Unquoted(arguments[i]).starts_with("-language:")) {
      continue;
    } else if (!bad) {
      bad = true;
      switches.bad = arguments[i];
    }
  }
  if (bad) {
    switches.run = PackageSwitches::Run::kBadLine;
  } else if (help) {
    switches.run = PackageSwitches::Run::kHelp;
  }
  return switches;
}

std::string BadArgumentText(std::string_view program, std::string_view argument) {
  return std::string(program) + ": unknown argument " + std::string(argument);
}

}  // namespace pravik
