// dpinst_x64.exe / dpinst_x32.exe stand-in: records its call in tools.log
// and ends with the exit code written in dpinst_exit.txt beside it (decimal
// or 0x hexadecimal; 1, one package installed, when there is none), after
// waiting the milliseconds in dpinst_wait_ms.txt if there is one. Unless
// that code is a failure, it publishes each INF file of the /PATH folder in
// the Windows "inf" folder, as the real installer does.
#include <windows.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/win/files_win.h"
#include "common/win/unicode.h"
#include "sim/tools/core/driver_store_model.h"
#include "sim/tools/win/tool_call_win.h"

namespace {

void Publish(const std::string& folder) {
  pravik::win::WinFileSystem files;
  const std::string from = folder.ends_with('\\') ? folder : folder + "\\";
  for (const pravik::FolderEntry& entry : files.List(from + "*.inf")) {
    if (entry.folder) continue;
    const std::optional<std::string> content = files.ReadAll(from + entry.name);
    if (!content) continue;
    const std::string name = pravik::sim::PublishedName(pravik::sim::win::PublishedInfFiles(), *content);
    CopyFileW(pravik::win::Widen(from + entry.name).c_str(),
              pravik::win::Widen(pravik::sim::win::InfFolder() + name).c_str(), FALSE);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using namespace pravik::sim;
  const win::ToolCall call = win::RecordCall();
  std::optional<std::string> chosen = win::ReadBeside(call, "dpinst_exit.txt");
  uint32_t code = 1;
  if (chosen) {
    std::string text = *chosen;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    int32_t decimal = 0;
    if (!(text.starts_with("0x") && pravik::ScanHex32(text, code)) && pravik::ScanDec32(text, decimal)) {
      code = static_cast<uint32_t>(decimal);
    }
  }
  if (std::optional<std::string> wait = win::ReadBeside(call, "dpinst_wait_ms.txt")) {
    int32_t ms = 0;
    if (pravik::ScanDec32(*wait, ms) && ms > 0) Sleep(static_cast<DWORD>(ms));
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(pravik::win::Narrow(argv[i]));
  if (const std::optional<std::string> folder = DpinstPackageFolder(args); folder && DpinstPublishes(code)) {
    Publish(*folder);
  }
  return static_cast<int>(code);
}
