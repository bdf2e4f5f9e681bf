// Printer settings profiles against the simulator on the virtual clock:
// a full export, and an import that changes every writable register of a
// full profile (secrets included) and reads it back. exchanges counts the
// frames each run sends; device_ms is the time the runs would hold a real
// device (drain waits, the restart and the polls while it is away).
#include <benchmark/benchmark.h>

#include "common/usb/printer_profile.h"
#include "tests/bench/profile_drift.h"
#include "tests/support/usb_sim_port.h"
#include "tuneprofile/profile_commands.h"

namespace {

using namespace pravik;

constexpr const char* kPrinter = "Pravik LX20 Label";

void BM_ProfileExport(benchmark::State& state) {
  sim::PrinterDevice device;
  testing::SimUsbPort port(device, kPrinter);
  Utf8AnsiCodec codec;
  usb::TUsbPrnCmd cmd(port, codec, kPrinter);
  size_t exchanges = 0;
  for (auto _ : state) {
    usb::PrinterSnapshot snapshot;
    if (usb::ReadPrinter(cmd, snapshot)) state.SkipWithError("the printer did not answer");
    benchmark::DoNotOptimize(usb::WriteProfile(snapshot, true, "2026-12-17T00:00:00Z"));
    exchanges += device.Received().size();
    device.ClearReceived();
  }
  state.counters["exchanges"] = static_cast<double>(exchanges) / static_cast<double>(state.iterations());
  state.counters["device_ms"] = static_cast<double>(port.now) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProfileExport);

void BM_ProfileImportEveryRegister(benchmark::State& state) {
  sim::PrinterDevice device;
  testing::SimUsbPort port(device, kPrinter);
  Utf8AnsiCodec codec;
  usb::TUsbPrnCmd cmd(port, codec, kPrinter);
  usb::PrinterSnapshot snapshot;
  usb::ReadPrinter(cmd, snapshot);
  usb::ParsedProfile profile;
  if (usb::ParseProfile(usb::WriteProfile(snapshot, true, "-"), codec, profile)) state.SkipWithError("bad profile");
  const auto& drift = bench::kProfileDrift;
  const usb::WaitClock clock{[&port](uint32_t ms) { port.now += ms; }};
  size_t exchanges = 0, changes = 0;
  uint64_t deviceMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* setting : drift) sim::ApplySetting(device.Registers(), setting);
    device.ClearReceived();
    const uint64_t start = port.now;
    state.ResumeTiming();
    usb::PrinterSnapshot current;
    usb::ImportPlan plan;
    if (usb::ReadPrinter(cmd, current) || usb::PlanImport(profile, current, false, plan)) {
      state.SkipWithError("refused");
      break;
    }
    usb::WriteChanges(cmd, plan);
    const auto differ = usb::VerifyAfterRestart(cmd, plan, clock);
    if (!differ || !differ->empty()) state.SkipWithError("read back differs");
    changes += plan.changes.size();
    exchanges += device.Received().size();
    deviceMs += port.now - start;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["changes"] = static_cast<double>(changes) / n;
  state.counters["exchanges"] = static_cast<double>(exchanges) / n;
  state.counters["device_ms"] = static_cast<double>(deviceMs) / n;
}
BENCHMARK(BM_ProfileImportEveryRegister);

// "tuneprofile set PRINT_DARKNESS=N" on one printer, as the program runs it:
// the pair checked, the printer read, one write, the save, the restart, the
// wait and the read-back. Each run sets the other of two levels.
void BM_TuneprofileSetOneRegister(benchmark::State& state) {
  sim::PrinterDevice device;
  testing::SimUsbPort port(device, kPrinter);
  Utf8AnsiCodec codec;
  usb::TUsbPrnCmd cmd(port, codec, kPrinter);
  const usb::WaitClock clock{[&port](uint32_t ms) { port.now += ms; }};
  const tuneprofile::Output quiet{[](std::string_view) {}, [](std::string_view) {}};
  const std::vector<std::string> pairs[] = {{"PRINT_DARKNESS=3"}, {"PRINT_DARKNESS=-3"}};
  size_t exchanges = 0, run = 0;
  uint64_t deviceMs = 0;
  for (auto _ : state) {
    const uint64_t start = port.now;
    device.ClearReceived();
    usb::ParsedProfile profile;
    if (usb::ParseAssignments(pairs[run++ % 2], codec, profile) ||
        tuneprofile::ImportProfile(cmd, profile, {}, clock, quiet) != tuneprofile::kDone) {
      state.SkipWithError("set failed");
      break;
    }
    exchanges += device.Received().size();
    deviceMs += port.now - start;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["exchanges"] = static_cast<double>(exchanges) / n;
  state.counters["device_ms"] = static_cast<double>(deviceMs) / n;
}
BENCHMARK(BM_TuneprofileSetOneRegister);

}  // namespace
