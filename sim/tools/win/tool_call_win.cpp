/*
 * Records one run of a tool and serves its files. RecordCall gathers the program's folder, name
 * and arguments, appends them with the current directory as one log line and returns them;
 * ReadBeside later uses that folder to find files. InfFolder gives PublishedInfFiles its search
 * path. Text is UTF-8 in between, converted to wide or ANSI only at the Windows calls.
 */
#include "sim/tools/win/tool_call_win.h"

#include <windows.h>

#include "common/win/files_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "sim/tools/core/devcon_model.h"

namespace pravik::sim::win {

using pravik::win::Narrow;
using pravik::win::ScopedFile;
using pravik::win::Widen;

ToolCall RecordCall() {
  ToolCall call;
  call.folder = pravik::win::ProgramFolder();
  const std::string file = pravik::win::ProgramPath();
  // If the path has no backslash, rfind gives npos and adding 1 wraps to 0, so the whole text is
  // kept.
  call.tool = file.substr(file.rfind('\\') + 1);
  call.arguments = std::string(CommandLineArguments(Narrow(GetCommandLineW())));
  wchar_t current[MAX_PATH];
  DWORD c = GetCurrentDirectoryW(MAX_PATH, current);
  const std::string line = ToolLogLine(call.tool, Narrow(std::wstring(current, c)), call.arguments) + "\r\n";
  wchar_t logPath[MAX_PATH];
  const DWORD named = GetEnvironmentVariableW(L"PRAVIK_TOOLS_LOG", logPath, MAX_PATH);
  // The call returns 0 for an unset variable and the needed size when the buffer is too small, so
  // both cases fall back to the tool's own folder.
  const std::wstring logFile =
      named > 0 && named < MAX_PATH ? std::wstring(logPath, named) : Widen(call.folder + "tools.log");
  // Append access puts each line at the end of the file, and OPEN_ALWAYS creates it on first use.
  ScopedFile log(CreateFileW(logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (log) WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return call;
}

std::string InfFolder() {
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return Narrow(std::wstring(windows, n)) + "\\inf\\";
}

std::vector<std::pair<std::string, std::string>> PublishedInfFiles() {
  std::vector<std::pair<std::string, std::string>> published;
  pravik::win::WinFileSystem files;
  const std::string folder = InfFolder();
  for (const FolderEntry& entry : files.List(folder + "oem*.inf")) {
    if (entry.folder) continue;
    // A file that cannot be read is left out, not listed with empty content.
    std::optional<std::string> content = files.ReadAll(folder + entry.name);
    if (content) published.emplace_back(entry.name, *content);
  }
  return published;
}

std::optional<std::string> ReadBeside(const ToolCall& call, const char* name) {
  return pravik::win::WinFileSystem().ReadAll(call.folder + name);
}

void PrintAnsi(const std::string& utf8) {
  const std::string ansi = pravik::win::WideToAnsi(Widen(utf8));
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

}  // namespace pravik::sim::win
