// dpinst_x64.exe / dpinst_x32.exe stand-in: records its call in tools.log
// and ends with the exit code written in dpinst_exit.txt beside it (decimal
// or 0x hexadecimal; 1, one package installed, when there is none).
#include <windows.h>

#include "common/text.h"
#include "sim/tools/win/tool_call_win.h"

int wmain() {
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
  return static_cast<int>(code);
}
