// The panel's start-up parameters and its command line.
#pragma once
#include <cstdint>
#include <optional>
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

// How a window's thread scales for the display.
enum class DpiAwareness { kUnaware, kSystem, kPerMonitor, kPerMonitorV2 };

// What the system tells of the host window before the forms are made.
struct HostDpiFacts {
  // The thread's awareness can be set and a window's be read, and a window
  // tells its DPI (Windows 10 1607 and later).
  bool callsPresent = false;
  std::optional<DpiAwareness> hostAwareness;  // none: no host, or it told none
  int hostDpi = 0;                            // the host window's; 0: untold
  int systemDpi = 96;
};

struct EmbedDpi {
  // Taken by the window thread before the forms are made; none: the
  // program's own (per-monitor v2, from its manifest).
  std::optional<DpiAwareness> threadAwareness;
  // The DPI the forms are scaled by once embedded; 0: their own window's,
  // as a window of its own has it.
  int formDpi = 0;
};

// The panel becomes a child of another program's window. Windows does not
// support a child of another process with another DPI awareness (it resets
// the child's awareness), and a child is never told of a DPI change of its
// own: so the panel takes the host's awareness for its thread and the host's
// DPI for its forms, and follows the host when it moves to another display.
// Where the system cannot say, the panel scales as a window of its own does.
EmbedDpi ChooseEmbedDpi(const HostDpiFacts& facts);

}  // namespace pravik::tunedeck
