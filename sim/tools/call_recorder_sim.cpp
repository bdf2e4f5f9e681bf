// call_recorder.exe: a program that only records that it ran, where and with
// which arguments, in tools.log beside it, and ends with the exit code in
// <its name>_exit.txt beside it (0 when there is none), after the
// milliseconds in <its name>_wait_ms.txt beside it if there is one. Copied
// under the name of a program that a scenario must not really run.
#include <windows.h>

#include <cstdlib>

#include "sim/tools/win/tool_call_win.h"

int wmain() {
  using namespace pravik::sim;
  const win::ToolCall call = win::RecordCall();
  const std::string base = call.tool.substr(0, call.tool.rfind('.'));
  if (const std::optional<std::string> wait = win::ReadBeside(call, (base + "_wait_ms.txt").c_str())) {
    Sleep(static_cast<DWORD>(std::atoi(wait->c_str())));
  }
  const std::optional<std::string> code = win::ReadBeside(call, (base + "_exit.txt").c_str());
  return code ? std::atoi(code->c_str()) : 0;
}
