// The diagnostic console that the caption engine opens on the first caption
// missing from its table.
#pragma once
#include <string_view>

namespace pravik {

class DebugConsole {
 public:
  virtual ~DebugConsole() = default;
  // Gives the process a console and points the C standard output at it.
  virtual void Open() = 0;
  // A line in the narrow form: the text in the system's ANSI code page.
  virtual void PrintNarrow(std::string_view utf8) = 0;
  // A line in the wide form: the text as UTF-16.
  virtual void PrintWide(std::string_view utf8) = 0;
};

}  // namespace pravik
