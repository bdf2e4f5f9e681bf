// The caption engine's debug console in tests: how often it was opened and
// every line written to it, in order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/caption_console.h"

namespace pravik::testing {

class RecordingConsole : public DebugConsole {
 public:
  void Open() override { ++opened; }
  void PrintNarrow(std::string_view utf8) override { Add("narrow ", utf8); }
  void PrintWide(std::string_view utf8) override { Add("wide ", utf8); }

  int opened = 0;
  // Each line as written.
  std::vector<std::string> lines;
  // The same lines led by the form they were written in: "narrow ..." or "wide ...".
  std::vector<std::string> tagged;

 private:
  void Add(const char* form, std::string_view utf8) {
    lines.emplace_back(utf8);
    tagged.push_back(form + std::string(utf8));
  }
};

}  // namespace pravik::testing
