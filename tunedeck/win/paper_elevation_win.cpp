#include "tunedeck/win/paper_elevation_win.h"

#include <windows.h>

#include "common/win/program_win.h"

namespace pravik::tunedeck::win {

bool ShellPaperElevation::Needed() { return !pravik::win::ProcessIsElevated(); }

PaperRunResult ShellPaperElevation::Run(const PaperChange& change, uintptr_t ownerWindow) {
  const std::optional<std::string> parameters = PaperRunParameters(change);
  if (!parameters) return PaperRunResult::kFailed;
  // The run shows no window; the wait answers this one's messages, so it
  // stays painted behind the prompt.
  const ElevatedRun run{ShellCommand{self_, *parameters, folder_}, kShowHidden, kMaskNoCloseProcess | kMaskNoUi,
                        std::nullopt, true, ownerWindow};
  if (!runner_.RunElevated(run)) {
    return runner_.LastShellError() == ERROR_CANCELLED ? PaperRunResult::kPromptRefused : PaperRunResult::kFailed;
  }
  return runner_.LastElevatedExitCode() == kPaperRunDone ? PaperRunResult::kDone : PaperRunResult::kFailed;
}

}  // namespace pravik::tunedeck::win
