// Benchmarks on the virtual clock under the Windows timing model of the USB
// test port (testing::WindowsTiming): a run is timed three ways, on the bare
// virtual clock, with the default 15.625 ms timer tick and with a 1 ms tick,
// against a printer whose every reply takes one USB round trip. The floor is
// one round trip per exchange: what no host-side change can save.
//
// A row: ModelRig gives the printer and the channel; the run does its work,
// calls StartTiming() where the measured part begins (else it is all timed)
// and returns whether it worked. For example:
//   PrintRow("set PRINT_DARKNESS", Measure([](ModelRig& rig) {
//     return rig.printer.WriteInt("PRINT_DARKNESS", 3); }));
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "common/text.h"
#include "common/usb/printer_profile.h"
#include "common/usb/usb_prn_cmd.h"
#include "sim/printer/core/printer_device.h"
#include "tests/support/usb_sim_port.h"

namespace pravik::bench {

// A full-speed USB request out and its reply in: one 1 ms frame each.
constexpr uint32_t kRoundTripMs = 2;

struct ModelRig {
  explicit ModelRig(std::optional<testing::WindowsTiming> timing) {
    device.behaviour.latencyMs = kRoundTripMs;
    port.windows = timing;
  }
  void StartTiming() {
    startUs = port.now.us;
    restartUs = 0;
    device.ClearReceived();
  }
  // Polls for a printer that restarts as tuneprofile does: its restart is
  // its own time, counted apart; what each poll costs counts.
  usb::WaitClock RestartClock() {
    return {[this](uint32_t ms) {
      port.now += ms;
      restartUs += uint64_t{ms} * 1000;
    }};
  }

  sim::PrinterDevice device;
  testing::SimUsbPort port{device, testing::kSimPrinterName};
  Utf8AnsiCodec codec;
  usb::TUsbPrnCmd printer{port, codec, testing::kSimPrinterName};
  uint64_t startUs = 0;
  uint64_t restartUs = 0;
};

struct ModelFigures {
  size_t exchanges = 0;
  double bareMs = 0, windowsMs = 0, fineTimerMs = 0, restartMs = 0;
  bool ok = true;
  double FloorMs() const { return static_cast<double>(exchanges * kRoundTripMs); }
  double Ratio() const { return exchanges ? windowsMs / FloorMs() : 0; }
};

inline ModelFigures Measure(const std::function<bool(ModelRig&)>& run) {
  ModelFigures figures;
  const std::optional<testing::WindowsTiming> timings[] = {std::nullopt, testing::WindowsTiming{},
                                                           testing::kWindowsFineTimer};
  double* into[] = {&figures.bareMs, &figures.windowsMs, &figures.fineTimerMs};
  for (int i = 0; i < 3; ++i) {
    ModelRig rig(timings[i]);
    figures.ok = run(rig) && figures.ok;
    *into[i] = static_cast<double>(rig.port.now.us - rig.startUs - rig.restartUs) / 1000.0;
    figures.exchanges = rig.device.Received().size();
    figures.restartMs = static_cast<double>(rig.restartUs) / 1000.0;
  }
  return figures;
}

inline void PrintHeader() {
  std::printf("%-46s %9s %9s %11s %9s %8s %7s\n", "ms, printer restart not counted", "exchanges", "bare",
              "tick 15.625", "tick 1", "floor", "ratio");
}

inline void PrintRow(const char* what, const ModelFigures& f) {
  std::printf("%-46s %9zu %9.1f %11.1f %9.1f %8.1f %7.2f%s\n", what, f.exchanges, f.bareMs, f.windowsMs,
              f.fineTimerMs, f.FloorMs(), f.Ratio(), f.ok ? "" : "  FAILED");
}

}  // namespace pravik::bench
