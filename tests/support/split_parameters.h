// A program's parameters split as Windows splits a command line, for the
// plain ones the suite builds: blanks separate, double quotes group and go.
// Argument 0 comes first.
#pragma once
#include <string>
#include <vector>

namespace pravik::testing {

inline std::vector<std::string> SplitParameters(const std::string& program, const std::string& parameters) {
  std::vector<std::string> arguments{program};
  std::string current;
  bool quoted = false, any = false;
  for (char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

}  // namespace pravik::testing
