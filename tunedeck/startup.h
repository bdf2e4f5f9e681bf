// The panel's start-up parameters and its command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"

namespace pravik::tunedeck {

struct StartupParams {
  uint32_t DialogWindow = 0;  // answers the feature channel; 0 = none
  uint32_t ParentWindow = 0;  // the host window the panel embeds into
  int32_t ImageVersion = 1;
  int32_t PluginVersion = 0;
  std::string PrinterName = "Pravik LX20";
  bool UseEnglish = false;
};

// Arguments are cut to this many bytes of the ANSI code page before use, at
// a character boundary.
constexpr size_t kMaxArgumentBytes = 255;

// Reads the arguments (argument 0 included) in order; each is given in the
// system's ANSI code page. Later arguments of a kind overwrite earlier ones;
// a number that does not parse leaves its value alone.
void ParseCommandLine(const std::vector<std::string>& ansiArgs, const AnsiCodec& codec, StartupParams& params);

// Without a feature-channel peer the panel must not start.
inline bool ShouldRun(const StartupParams& params) { return params.DialogWindow != 0; }

}  // namespace pravik::tunedeck
