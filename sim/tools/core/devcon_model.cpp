/*
 * Plays the device tool without touching the system: ParseDevconState turns the state text into
 * packages and devices, and RunDevcon answers one command from them as output text and an exit
 * code. The state is only read, so rescan and restart print their message and change nothing. Two
 * further helpers build a log line and cut the program name off a raw command line.
 */
#include "sim/tools/core/devcon_model.h"

#include "common/text.h"
#include "common/text_file.h"

namespace pravik::sim {
namespace {

// "a|b|c" into its three fields; missing ones are empty.
std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    fields.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Pads or cuts to three, so callers may index 0 to 2 unchecked: "a|b" gives "a", "b" and "", and
  // a fourth field is dropped.
  fields.resize(3);
  return fields;
}

// The pointers refer into state.devices and hold only while that vector is left unchanged.
std::vector<const Device*> Matching(const DevconState& state, std::string_view pattern) {
  std::vector<const Device*> found;
  for (const Device& d : state.devices) {
    if (WildcardMatch(pattern, d.instanceId)) found.push_back(&d);
  }
  return found;
}

}  // namespace

DevconState ParseDevconState(std::string_view text) {
  DevconState state;
  for (std::string_view line : SplitLines(text)) {
    if (line.starts_with("package ")) {
      // 8 is the length of "package ", blank included; 7 below is that of "device ".
      std::vector<std::string> f = Fields(line.substr(8));
      state.packages.push_back({f[0], f[1], f[2]});
    } else if (line.starts_with("device ")) {
      std::vector<std::string> f = Fields(line.substr(7));
      state.devices.push_back({f[0], f[1], f[2]});
    }
  }
  return state;
}

DevconRun RunDevcon(const DevconState& state, const std::vector<std::string>& args) {
  DevconRun run;
  std::string& out = run.output;
  const std::string command = args.empty() ? std::string() : AsciiLower(args[0]);
  // The argument count is part of each match, so "dp_enum x" or "status" without a pattern ends in
  // the syntax error below. The command word matches in any case.
  if (command == "dp_enum" && args.size() == 1) {
    if (state.packages.empty()) {
      out = "There are no 3rd party Driver Packages on this machine.\r\n";
      return run;
    }
    out = "The following 3rd party Driver Packages are on this machine:\r\n";
    for (const DriverPackage& p : state.packages) {
      out += p.publishedName + "\r\n";
      out += "    Provider: " + p.provider + "\r\n";
      out += "    Class: " + p.className + "\r\n";
      out += "    Date and version: 12/16/2026 1.0.0.1\r\n";
      out += "    Signer name: (unsigned)\r\n";
    }
  } else if (command == "status" && args.size() == 2) {
    std::vector<const Device*> found = Matching(state, args[1]);
    for (const Device* d : found) {
      out += d->instanceId + "\r\n";
      out += "    Name: " + d->name + "\r\n";
      out += "    " + d->status + "\r\n";
    }
    // Finding nothing is still a successful run: the exit code stays 0.
    out += found.empty() ? "No matching devices found.\r\n"
                         : std::to_string(found.size()) + " matching device(s) found.\r\n";
  } else if (command == "rescan" && args.size() == 1) {
    out = "Scanning for new hardware.\r\nScanning completed.\r\n";
  } else if (command == "restart" && args.size() == 2) {
    out = std::to_string(Matching(state, args[1]).size()) + " device(s) restarted.\r\n";
  } else {
    out = "devcon: invalid command or arguments\r\n";
    run.exitCode = 3;
  }
  return run;
}

std::string ToolLogLine(std::string_view tool, std::string_view folder, std::string_view arguments) {
  std::string line(tool);
  line += '\t';
  line += folder;
  line += '\t';
  line += arguments;
  return line;
}

// The result is a view into commandLine, which must outlive it. For "C:\t\devcon.exe" in quotes
// followed by two blanks and status *, it is status * with its own spacing kept.
std::string_view CommandLineArguments(std::string_view commandLine) {
  size_t end;
  if (commandLine.starts_with('"')) {
    end = commandLine.find('"', 1);
    // Without a closing quote the whole line counts as the program name, and the arguments are
    // empty.
    end = end == std::string_view::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(" \t");
    if (end == std::string_view::npos) end = commandLine.size();
  }
  std::string_view rest = commandLine.substr(end);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  return rest;
}

}  // namespace pravik::sim
