// Printer settings profiles through the real overlapped I/O against the
// printer simulator on a named pipe: a full export, and an import that
// changes every writable register (secrets included), restarts the printer
// (300 ms away) and reads everything back. Each line gives the exchanges of
// one run and its wall time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "common/usb/printer_profile.h"
#include "common/win/unicode.h"
#include "sim/printer/win/pipe_server_win.h"
#include "tests/bench/profile_drift.h"
#include "tests/bench/win/bench_clock.h"
#include "tests/support/win/pipe_usb_port.h"

namespace {

using namespace pravik;
using pravik::bench::Millis;

// Median and max milliseconds of `rounds` runs; `before` runs untimed first.
void Report(const char* what, int rounds, sim::win::PipePrinterServer& server, const std::function<void()>& before,
            const std::function<bool()>& run, int& failures) {
  std::vector<double> ms;
  size_t exchanges = 0;
  for (int i = 0; i < rounds; ++i) {
    before();
    // Clearing comes after before(), so the count read at the end covers just the run itself.
    server.WithDevice([](sim::PrinterDevice& d, uint64_t) {
      d.ClearReceived();
      return 0;
    });
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    // A failed run is counted but its time still enters the statistics, so the figures mean little
    // unless the failure count is 0.
    failures += run() ? 0 : 1;
    QueryPerformanceCounter(&end);
    ms.push_back(Millis(start, end));
    // Overwritten each round: the printed number belongs to the last run, not to a sum or mean.
    exchanges = server.WithDevice([](sim::PrinterDevice& d, uint64_t) { return d.Received().size(); });
  }
  std::sort(ms.begin(), ms.end());
  // For an even count this takes the upper middle value: with 10 rounds, the sixth smallest.
  std::printf("%-44s %3zu exchanges  median %8.1f ms  max %8.1f ms\n", what, exchanges, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main() {
  // The process id keeps two benchmarks running at once from sharing a pipe name.
  const std::string path = "\\\\.\\pipe\\pravik-profile-bench-" + std::to_string(GetCurrentProcessId());
  sim::PrinterDevice device;
  device.behaviour.restartDelayMs = 300;
  sim::win::PipePrinterServer server(device, win::Widen(path));
  // Serving needs its own thread, because the printer calls below wait on this one for their
  // replies.
  std::thread serving([&] { server.Serve(); });
  // The server thread may not have created the pipe yet. Up to 200 sleeps of 25 ms allow about 5
  // seconds, after which the program goes on either way.
  for (int i = 0; i < 200 && !WaitNamedPipeW(win::Widen(path).c_str(), 0); ++i) Sleep(25);

  testing::PipeUsbPort port(path, path);
  win::SystemAnsiCodec codec;
  usb::TUsbPrnCmd cmd(port, codec, path);
  int failures = 0;
  std::string file;
  Report(
      "export (every page, secrets included)", 10, server, [] {},
      [&] {
        usb::PrinterSnapshot snapshot;
        if (usb::ReadPrinter(cmd, snapshot)) return false;
        // Kept outside the lambda: the last successful export becomes the profile that the import
        // below restores.
        file = usb::WriteProfile(snapshot, true, "-");
        return true;
      },
      failures);

  usb::ParsedProfile profile;
  if (usb::ParseProfile(file, codec, profile)) ++failures;
  const auto& drift = bench::kProfileDrift;
  // Really sleeps, since the simulated restart takes real time here.
  const usb::WaitClock clock{[](uint32_t ms) { Sleep(ms); }, 50, 10000};
  Report(
      "import of 17 changes, restart, read-back", 5, server,
      [&] {
        // Needed before every round: a successful import puts the profile's values back, and
        // without new drift the next plan would have nothing to write.
        server.WithDevice([&](sim::PrinterDevice& d, uint64_t) {
          for (const char* setting : drift) sim::ApplySetting(d.Registers(), setting);
          return 0;
        });
      },
      [&] {
        usb::PrinterSnapshot current;
        usb::ImportPlan plan;
        if (usb::ReadPrinter(cmd, current) || usb::PlanImport(profile, current, false, plan)) return false;
        // A plan with fewer or more changes than the drift list would time a different job, so it
        // counts as a failure.
        if (plan.changes.size() != std::size(drift)) return false;
        usb::WriteChanges(cmd, plan);
        const auto differ = usb::VerifyAfterRestart(cmd, plan, clock);
        // Success needs both a result and an empty list of differences; no result at all is a
        // failure too.
        return differ && differ->empty();
      },
      failures);

  // Stop must come before join, which waits for Serve to return.
  server.Stop();
  serving.join();
  std::printf("failed runs: %d\n", failures);
  return failures == 0 ? 0 : 1;
}
