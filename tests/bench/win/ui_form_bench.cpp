// Creating, translating and showing the panel's main window with real
// windows: prints the times, asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/panel_fakes.h"
#include "tunedeck/app_transport.h"
#include "tunedeck/captions.h"
#include "tunedeck/main_form.h"
#include "ui/win/win_platform.h"

namespace {

// Counts everything below the owner but not the owner itself: two children, one of them with three
// of its own, give 2 + 3 = 5.
size_t CountComponents(const pravik::ui::Component& owner) {
  size_t n = owner.ComponentCount();
  for (size_t i = 0; i < owner.ComponentCount(); ++i) n += CountComponents(owner.Components(i));
  return n;
}

// Only differences between two readings matter. At 10 MHz, 25,000 ticks are 2.5 ms.
double NowMs() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Milliseconds of one round. The first three are consecutive stretches that add up to total.
struct Run {
  double model, windows, shown, total;
};

// Takes the runs by value, so sorting leaves the caller's vector in running order; main relies on
// that when it prints front() as the first run. With 20 runs it returns the eleventh smallest
// value.
double Median(std::vector<Run> runs, double Run::*field) {
  std::sort(runs.begin(), runs.end(), [field](const Run& a, const Run& b) { return a.*field < b.*field; });
  return runs[runs.size() / 2].*field;
}

}  // namespace

int main() {
  using namespace pravik;
  ui::Application app(std::make_unique<ui::win::Win32Platform>());
  pravik::testing::RecordingConsole console;
  CaptionEngine captions(tunedeck::CaptionTable(), true, console, MissLines::FormNarrowComponentsWide);
  // A plug-in that answers every request at once with an empty reply.
  tunedeck::TfrmMain* form = nullptr;
  // The transport exists before any form, so it captures the pointer by reference and sees each
  // round's form. While the pointer is null, requests get no reply.
  tunedeck::AppTransport transport([&form](uint32_t, const std::string&) {
    if (form) form->CopyDataReceived(1, nullptr, 0);
  });
  Utf8AnsiCodec codec;
  tunedeck::StartupParams params;
  tunedeck::FeatureChannel channel(transport, codec, params.PrinterName);
  testing::FakePanelSystem system;
  constexpr int kRuns = 20;
  std::vector<Run> runs;
  size_t components = 0;
  for (int i = 0; i < kRuns; ++i) {
    double start = NowMs();
    form = new tunedeck::TfrmMain(&app, params, channel, system, captions);
    double built = NowMs();
    // Asked for separately, so that creating the windows is timed apart from showing them.
    form->HandleNeeded();
    double windows = NowMs();
    form->Show();
    // Handles the queued messages before the clock is read, so that painting counts as part of
    // showing.
    while (app.HandleMessage(0)) {
    }
    double end = NowMs();
    runs.push_back({built - start, windows - built, end - windows, end - start});
    components = CountComponents(*form);
    delete form;
    // Cleared before messages are handled again, so that a late request cannot reach the deleted
    // form.
    form = nullptr;
    while (app.HandleMessage(0)) {
    }
  }
  std::printf("main window, %zu components, English captions, %d runs\n", components, kRuns);
  std::printf("  create + translate + show: first %.1f ms, median %.1f ms\n", runs.front().total,
              Median(runs, &Run::total));
  std::printf("  median parts: model and translation %.1f ms, windows %.1f ms, show and paint %.1f ms\n",
              Median(runs, &Run::model), Median(runs, &Run::windows), Median(runs, &Run::shown));
  std::printf("  caption misses: %d\n", static_cast<int>(console.lines.size()));
  return 0;
}
