// How long the device dialog's read and a profile copy hold a Windows desk,
// on the virtual clock under the Windows timing model (windows_model.h). The
// dialog and the profile commands are the real ones, on the headless
// platform; the printer is the simulator. The last line is for scripts:
// device_read_ms and profile_copy_ms under the 15.625 ms tick, whole ms.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/caption_console.h"
#include "tests/bench/profile_drift.h"
#include "tests/bench/windows_model.h"
#include "tests/support/recording_console.h"
#include "tests/support/usb_dialog_read.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "tuneprofile/profile_commands.h"
#include "ui/headless.h"

namespace {

using namespace pravik;
using bench::ModelRig;

// The dialog opened on the headless platform until its first read is done.
bool DialogRead(ModelRig& rig) {
  ui::Application app;
  tunedeck::StartupParams params;
  params.PrinterName = testing::kSimPrinterName;
  testing::RecordingConsole console;
  CaptionEngine captions(tunedeck::CaptionTable(), false, console, MissLines::FormNarrowComponentsWide);
  app.CreateForm<ui::Form>();
  auto* form = app.CreateForm<tunedeck::TfrmPrinterConfig>(params, rig.port, rig.codec, captions);
  rig.StartTiming();
  form->Show();
  auto& platform = static_cast<ui::HeadlessPlatform&>(app.GetPlatform());
  for (int ms = 0; ms < 1000 && form->TimerShow->Enabled(); ms += 10) platform.AdvanceClock(10);
  return !form->TimerShow->Enabled() && rig.device.WrittenNames() == std::vector<std::string>{"beep"};
}

const tuneprofile::Output kQuiet{[](std::string_view) {}, [](std::string_view) {}};

bool Export(ModelRig& rig, std::string& file) {
  return tuneprofile::ExportProfile(rig.printer, true, "-", file, kQuiet) == tuneprofile::kDone;
}

// A profile of this printer, taken untimed; then every register drifts, so
// that loading the profile writes all seventeen.
bool Import(ModelRig& rig) {
  std::string file;
  usb::ParsedProfile profile;
  if (!Export(rig, file) || usb::ParseProfile(file, rig.codec, profile)) return false;
  for (const char* setting : bench::kProfileDrift) sim::ApplySetting(rig.device.Registers(), setting);
  rig.StartTiming();
  return tuneprofile::ImportProfile(rig.printer, profile, {}, rig.RestartClock(), kQuiet) == tuneprofile::kDone;
}

// "tuneprofile set PRINT_DARKNESS=3" on one printer: the pair checked, the
// printer read, one write, the save, the restart, the wait and the read-back.
bool SetOneRegister(ModelRig& rig) {
  const std::vector<std::string> pairs{"PRINT_DARKNESS=3"};
  usb::ParsedProfile profile;
  if (usb::ParseAssignments(pairs, rig.codec, profile)) return false;
  rig.StartTiming();
  return tuneprofile::ImportProfile(rig.printer, profile, {}, rig.RestartClock(), kQuiet) == tuneprofile::kDone &&
         rig.device.WrittenNames().size() > 0;
}

long Whole(double ms) { return std::lround(std::ceil(ms)); }

}  // namespace

int main() {
  bench::PrintHeader();
  const bench::ModelFigures read = bench::Measure(DialogRead);
  bench::PrintRow("device dialog, full read", read);
  bench::PrintRow("  the same reads, one lookup each (unbatched)", bench::Measure([](ModelRig& rig) {
                    return testing::DialogRead(rig.printer) == testing::kDialogReadExchanges;
                  }));
  const bench::ModelFigures exported = bench::Measure([](ModelRig& rig) {
    std::string file;
    return Export(rig, file);
  });
  bench::PrintRow("profile export", exported);
  const bench::ModelFigures imported = bench::Measure(Import);
  bench::PrintRow("profile import, 17 changes, restart, read-back", imported);
  std::printf("  (the printer's own restart, %.0f ms, is not counted)\n", imported.restartMs);
  bench::ModelFigures copy = imported;
  copy.exchanges += exported.exchanges;
  copy.bareMs += exported.bareMs;
  copy.windowsMs += exported.windowsMs;
  copy.fineTimerMs += exported.fineTimerMs;
  copy.ok = exported.ok && imported.ok;
  bench::PrintRow("profile copy: export + import + read-back", copy);
  bench::PrintRow("tuneprofile set PRINT_DARKNESS=3, read-back", bench::Measure(SetOneRegister));
  std::printf("device_read_ms=%ld profile_copy_ms=%ld\n", Whole(read.windowsMs), Whole(copy.windowsMs));
  return read.ok && copy.ok ? 0 : 1;
}
