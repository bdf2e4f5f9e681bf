// devcon_x64.exe / devcon_x32.exe stand-in: prints what the driver kit's
// device tool prints for dp_enum, status, rescan and restart, from
// devcon_state.txt beside it and the packages published in the Windows "inf"
// folder, and records every call in tools.log. With devcon_hangs.txt beside it
// it records the call and never ends.
#include <windows.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/text_file.h"
#include "common/win/unicode.h"
#include "sim/tools/core/devcon_model.h"
#include "sim/tools/core/driver_store_model.h"
#include "sim/tools/win/tool_call_win.h"

int wmain(int argc, wchar_t** argv) {
  using namespace pravik::sim;
  const win::ToolCall call = win::RecordCall();
  // A device tool that hangs, as one may on a real desk: recorded, then asleep.
  if (win::ReadBeside(call, "devcon_hangs.txt")) Sleep(INFINITE);
  std::optional<std::string> stateFile = win::ReadBeside(call, "devcon_state.txt");
  DevconState state = ParseDevconState(stateFile ? *stateFile : std::string());
  const pravik::win::SystemAnsiCodec codec;
  for (const auto& [name, content] : win::PublishedInfFiles()) {
    state.packages.push_back(PublishedPackage(name, pravik::DecodeTextFile(content, codec)));
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(pravik::win::Narrow(argv[i]));
  const DevconRun run = RunDevcon(state, args);
  win::PrintAnsi(run.output);
  return run.exitCode;
}
