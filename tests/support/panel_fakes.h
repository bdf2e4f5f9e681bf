// Stand-ins for the settings panel's surroundings in headless tests: the
// system calls it makes, a machine without USB printers, and the console
// that keeps its lines (recording_console.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/usb/usb_port.h"
#include "tests/support/recording_console.h"
#include "tunedeck/main_form.h"

namespace pravik::testing {

// A machine without USB printers.
class NoUsbPort final : public usb::UsbPrinterPort {
 public:
  std::string FindUsbDevicePath(std::string_view) override { return {}; }
  std::unique_ptr<usb::OverlappedFile> Open(const std::string&, usb::IoDirection) override { return nullptr; }
};

class FakePanelSystem : public tunedeck::PanelSystem {
 public:
  std::string DriverVersion() override { return driverVersion; }
  std::optional<uint16_t> FileVersionLast() override { return fileVersionLast; }
  void Embed(uintptr_t, uint32_t host) override { embeddedInto.push_back(host); }
  void BringToFront(uint32_t host) override { broughtToFront.push_back(host); }
  void RunCommand(const std::string& commandLine) override { commands.push_back(commandLine); }
  ToolFolders Tools() override { return tools; }
  bool IsUsbPrinter(const std::string& printerName) override {
    usbQueries.push_back(printerName);
    return usbPresent;
  }
  const tunedeck::PictureLoader& Pictures() override { return pictures; }

  ToolFolders tools{.system = "C:\\Windows\\system32\\",
                    .nativeSystem = "C:\\Windows\\system32\\",
                    .program = "C:\\Panel\\",
                    .arch = "x64"};
  std::string driverVersion = "3.1";
  std::optional<uint16_t> fileVersionLast = 12;
  bool usbPresent = false;
  tunedeck::PictureFileLoader pictures;
  std::vector<uint32_t> embeddedInto, broughtToFront;
  std::vector<std::string> commands, usbQueries;
};

}  // namespace pravik::testing
