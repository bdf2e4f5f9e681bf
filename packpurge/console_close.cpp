/*
 * Decides from gathered facts and argument text whether the console stays open for a key.
 */
#include "packpurge/console_close.h"

#include <algorithm>

#include "common/text.h"

namespace pravik::packpurge {

bool WaitsForKey(const ConsoleFacts& facts) {
  return !facts.quiet && facts.consoleProcesses == 1 && facts.consoleVisible && facts.inputIsConsole;
}

bool AsksQuiet(const std::vector<std::string>& arguments) {
  // An empty vector starts at begin() + 0, which is already its end.
  return std::any_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                     [](const std::string& argument) { return AsciiLower(argument) == "/quiet"; });
}

}  // namespace pravik::packpurge
