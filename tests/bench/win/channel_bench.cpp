// 1,000 option reads against the plug-in simulator: a reply that arrives
// inside SendMessage must not pay any part of the reply wait.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/support/win/sim_process.h"

int main() {
  using pravik::testing::ChannelPanel;
  using pravik::testing::PluginSimProcess;
  // Declared before the panel that uses it, so it is destroyed after the panel.
  PluginSimProcess sim;
  if (!sim.started()) {
    std::fprintf(stderr, "channel_bench: the plug-in simulator did not start\n");
    return 1;
  }
  ChannelPanel panel(sim);
  constexpr int kRounds = 1000;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> micros;
  micros.reserve(kRounds);
  int timeouts = 0;
  for (int i = 0; i < kRounds; ++i) {
    QueryPerformanceCounter(&start);
    panel.channel.GetFeatureOption("BlacknessAdjustH");
    QueryPerformanceCounter(&end);
    // Checked after the second clock reading, so the check is not part of the measured time.
    timeouts += panel.channel.TimedOut() ? 1 : 0;
    // Ticks become microseconds: at 10 MHz, 250 ticks are 25 us.
    micros.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
  }
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (double m : micros) total += m;
  std::printf("GetFeatureOption round trips: %d, timeouts: %d\n", kRounds, timeouts);
  // With 1000 sorted values the median is at index 500 and p99 at index 990, which leaves nine
  // values above it.
  std::printf("per request: mean %.1f us, median %.1f us, p99 %.1f us, max %.1f us\n", total / kRounds,
              micros[kRounds / 2], micros[kRounds * 99 / 100], micros.back());
  // A single timeout is enough for a failing exit code; slow times alone are not.
  return timeouts == 0 ? 0 : 1;
}
