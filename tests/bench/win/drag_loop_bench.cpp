// The loop a user feels on the blackness bar, moved by the arrow key: the
// panel embedded in the plug-in simulator, each of 30 steps timed from the
// key until the simulator has the step's write and the preview is painted
// again. Keys reach windows only with Wine's X11 driver (make bench runs it
// on a private Xvfb). Prints "drag-loop: median_ms=N worst_ms=N".
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/bench/win/bench_clock.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/sim_process.h"

namespace {

bool LastWriteIs(const pravik::testing::PluginSimProcess& sim, size_t before, const std::string& write) {
  std::vector<std::string> lines = sim.LogLines();
  return lines.size() > before && lines.back().find(write) != std::string::npos;
}

}  // namespace

int main() {
  using pravik::testing::ProgramFolder;
  pravik::testing::PluginSimProcess sim(L"--panel \"" + ProgramFolder() + L"tunedeck.exe\"");
  if (!sim.started()) return 1;
  struct {
    HWND bar = nullptr, preview = nullptr;
  } found;
  for (int i = 0; i < 600 && (found.bar == nullptr || found.preview == nullptr); ++i) {
    Sleep(50);
    HWND panel = GetWindow(sim.host(), GW_CHILD);
    found = {pravik::testing::PanelBlacknessBar(panel), pravik::testing::PanelPreview(panel)};
  }
  if (found.bar == nullptr || found.preview == nullptr) {
    fprintf(stderr, "drag-loop: the panel showed no blackness bar or preview\n");
    return 1;
  }
  Sleep(500);  // the start-up reads settle
  SetForegroundWindow(sim.host());
  if (!pravik::testing::TabTo(found.bar)) {
    fprintf(stderr, "drag-loop: Tab never reached the blackness bar\n");
    return 1;
  }
  std::vector<double> steps;
  const int first = static_cast<int>(SendMessageW(found.bar, TBM_GETPOS, 0, 0));
  for (int i = 0; i < 30; ++i) {
    const int to = static_cast<int>(SendMessageW(found.bar, TBM_GETPOS, 0, 0)) + 1;
    // The low digit's option is the step's last write (70: "l0").
    const std::string write = "BlacknessAdjustL=l" + std::to_string(to % 10);
    const size_t before = sim.LogLines().size();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    pravik::testing::SendKey(VK_RIGHT);
    bool done = false;
    for (int spin = 0; spin < 200000 && !done; ++spin) {
      if (!LastWriteIs(sim, before, write)) continue;
      // The panel has handled all that came before, and painted the picture.
      DWORD_PTR ignored;
      SendMessageTimeoutW(found.bar, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
      while (GetUpdateRect(found.preview, nullptr, FALSE)) SwitchToThread();
      done = true;
    }
    QueryPerformanceCounter(&end);
    if (!done) {
      fprintf(stderr, "drag-loop: step %d never reached the simulator\n", i + 1);
      return 1;
    }
    steps.push_back(pravik::bench::Millis(start, end));
  }
  if (SendMessageW(found.bar, TBM_GETPOS, 0, 0) != first + 30) {
    fprintf(stderr, "drag-loop: the bar did not end 30 steps on\n");
    return 1;
  }
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  printf("drag-loop: median_ms=%.1f worst_ms=%.1f\n", (sorted[14] + sorted[15]) / 2, sorted.back());
  return 0;
}
