// Whether the remover waits for a key before it ends. Double-clicked in
// Explorer it gets a console of its own, which closes with it before its
// lines can be read; started from a console, a script or a deployment tool
// it must never wait, or the caller hangs on it.
#pragma once
namespace pravik::packpurge {

struct ConsoleFacts {
  bool quiet = false;             // started with /quiet or /q
  unsigned consoleProcesses = 0;  // processes attached to its console; 0 for none
  bool consoleVisible = false;    // the console's window is shown
  bool inputIsConsole = false;    // standard input reads that console
};

// Only in a console of its own (no other process on it), shown, with
// standard input on it, and never under /quiet.
bool WaitsForKey(const ConsoleFacts& facts);

constexpr const char* kPressAnyKey = "Press any key to close this window.\n";

}  // namespace pravik::packpurge
