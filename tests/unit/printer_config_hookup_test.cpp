// The main window's printer-settings button and the device configuration
// dialog together, wired as the panel wires them, against the printer
// simulator: the button follows the USB device and opens the dialog modally.
#include <gtest/gtest.h>

#include "common/spooler_memory.h"
#include "common/usb/usb_exchange.h"
#include "sim/printer/core/printer_device.h"
#include "tests/support/panel_fakes.h"
#include "tests/support/usb_sim_port.h"
#include "tunedeck/captions.h"
#include "tunedeck/device/printer_config.h"
#include "tunedeck/main_form.h"
#include "tunedeck/panel.h"
#include "ui/headless.h"

namespace pravik::tunedeck {
namespace {

// The panel's surroundings, with the simulated USB device behind IsUsbPrinter.
class SimPanelSystem final : public testing::FakePanelSystem {
 public:
  explicit SimPanelSystem(usb::UsbPrinterPort& port) : port_(port) {}
  bool IsUsbPrinter(const std::string& printerName) override { return usb::IsUsbPrinter(port_, printerName); }

 private:
  usb::UsbPrinterPort& port_;
};

class PrinterConfigHookup : public ::testing::Test {
 protected:
  PrinterConfigHookup() {
    device.behaviour.restartDelayMs = 2500;
    panel.CreateForms(app);
    mainForm = &panel.Main();
    dialog = &panel.PrinterConfig();
  }

  void Advance(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += 10) {
      port.now += 10;
      Platform().AdvanceClock(10);
    }
  }
  ui::HeadlessPlatform& Platform() { return static_cast<ui::HeadlessPlatform&>(app.GetPlatform()); }

  ui::Application app;
  StartupParams params;
  sim::PrinterDevice device;
  testing::SimUsbPort port{device, params.PrinterName};
  Utf8AnsiCodec codec;
  SimPanelSystem system{port};
  MemorySpooler spooler;
  testing::RecordingConsole console;
  CaptionEngine captions{CaptionTable(), false, console, MissLines::FormNarrowComponentsWide};
  // The plug-in is not asked here.
  Panel panel{params, {system, port, spooler, codec, captions}, [](uintptr_t, uint32_t, const std::string&) {}};
  TfrmMain* mainForm = nullptr;
  TfrmPrinterConfig* dialog = nullptr;
};

TEST_F(PrinterConfigHookup, TheButtonFollowsTheDeviceAndOpensTheDialogModally) {
  EXPECT_TRUE(console.lines.empty());
  Advance(100);
  ASSERT_TRUE(mainForm->SpeedButtonPrinterSettings->Enabled());

  bool wasReady = false, buttonWhileAway = true;
  Platform().modalDriver = [&](ui::Form& form) {
    EXPECT_EQ(&form, dialog);
    Advance(100);
    wasReady = dialog->ButtonPowerReset->Enabled();
    Platform().boxAnswers.push_back(static_cast<int>(ui::ModalResult::Yes));  // restart? Yes
    dialog->ButtonPowerReset->UserClick();
    Advance(1000);  // the main window's check while the printer restarts
    buttonWhileAway = mainForm->SpeedButtonPrinterSettings->Enabled();
    Advance(2100);
    dialog->ButtonClose->UserClick();
  };
  mainForm->SpeedButtonPrinterSettingsClick(*mainForm->SpeedButtonPrinterSettings);
  EXPECT_TRUE(wasReady);
  EXPECT_FALSE(buttonWhileAway);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(device.WrittenNames(), (std::vector<std::string>{"beep", "power_reset", "beep"}));
  EXPECT_TRUE(mainForm->SpeedButtonPrinterSettings->Enabled());
}

}  // namespace
}  // namespace pravik::tunedeck
