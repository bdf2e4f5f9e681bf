// The device tool stand-in's answers, from a small state file that tests
// write beside it (devcon_state.txt), one line per item:
//   package <published name>|<provider>|<class>
//   device <instance ID>|<name>|<status line>
// Other lines are ignored. Output lines end with CR LF, as a console
// program's text-mode output does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pravik::sim {

struct DriverPackage {
  std::string publishedName;  // oem3.inf
  std::string provider;
  std::string className;
};

struct Device {
  std::string instanceId;
  std::string name;
  std::string status;  // "Driver is running."
};

struct DevconState {
  std::vector<DriverPackage> packages;
  std::vector<Device> devices;
};

DevconState ParseDevconState(std::string_view text);

// What one run prints and its exit code.
struct DevconRun {
  std::string output;
  int exitCode = 0;
};

// dp_enum, status PATTERN, rescan, restart PATTERN; anything else is a
// syntax error (exit code 3). Patterns match instance IDs with "*" and "?",
// without regard to case.
DevconRun RunDevcon(const DevconState& state, const std::vector<std::string>& args);

// One log line: the tool, the working folder and its arguments as written on
// its command line, separated by tabs.
std::string ToolLogLine(std::string_view tool, std::string_view folder, std::string_view arguments);

// The arguments part of a command line: what follows the program name
// (quoted or not) and the blanks after it.
std::string_view CommandLineArguments(std::string_view commandLine);

}  // namespace pravik::sim
