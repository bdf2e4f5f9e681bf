// What every stand-in tool does on Windows: knows its own file and folder,
// records its call in tools.log beside itself, reads the files a test wrote
// there and prints in the ANSI code page, as the real tools do.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pravik::sim::win {

struct ToolCall {
  std::string folder;     // the tool's own folder, with a trailing backslash
  std::string tool;       // its file name
  std::string arguments;  // as written on its command line
};

// The running tool's call, appended to tools.log beside it (UTF-8, one line:
// tool, working folder and arguments separated by tabs), or to the file
// that the environment variable PRAVIK_TOOLS_LOG names: a stand-in put in
// the system folder (certutil) then logs beside the package's tools.
ToolCall RecordCall();

// The oem*.inf files published in the Windows "inf" folder: names and
// contents (UTF-8), in listing order.
std::vector<std::pair<std::string, std::string>> PublishedInfFiles();
// The Windows "inf" folder, with a trailing backslash.
std::string InfFolder();

// A file beside the tool, or nothing.
std::optional<std::string> ReadBeside(const ToolCall& call, const char* name);

void PrintAnsi(const std::string& utf8);

}  // namespace pravik::sim::win
