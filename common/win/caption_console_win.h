// The caption engine's console on Windows: AllocConsole, with the C standard
// output reopened on it.
#pragma once
#include <windows.h>

#include "common/caption_console.h"

namespace pravik::win {

class Win32DebugConsole final : public DebugConsole {
 public:
  void Open() override;
  void PrintNarrow(std::string_view utf8) override;
  void PrintWide(std::string_view utf8) override;

 private:
  HANDLE output_ = nullptr;  // the console's, owned by the system
};

}  // namespace pravik::win
