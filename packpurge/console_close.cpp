#include "packpurge/console_close.h"

namespace pravik::packpurge {

bool WaitsForKey(const ConsoleFacts& facts) {
  return !facts.quiet && facts.consoleProcesses == 1 && facts.consoleVisible && facts.inputIsConsole;
}

}  // namespace pravik::packpurge
