// The USB printer port for native tests: the printer simulator behind a
// virtual clock. Waits advance the clock instead of sleeping; every open,
// cancel and close is logged, and faults of the I/O itself can be switched on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/printer/core/printer_device.h"
#include "common/usb/usb_port.h"

namespace pravik::testing {

// The printer the native USB tests talk to.
inline constexpr const char* kSimPrinterName = "Pravik LX20 Label";

class SimUsbPort final : public usb::UsbPrinterPort {
 public:
  static constexpr const char* kDevicePath = "\\\\?\\usb#vid_ffff&pid_0001#sim0#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

  struct Faults {
    bool openWriteFails = false;
    bool openReadFails = false;
    bool readStartFails = false;
    bool writeStalls = false;  // the write never completes
    bool writeShort = false;   // one byte less is taken
    // A read that has had nothing for this long ends, with no bytes or as a
    // failure, as some drivers end idle reads (0: it waits for ever).
    uint32_t idleReadEndsAfterMs = 0;
    bool idleReadFails = false;
  };

  SimUsbPort(sim::PrinterDevice& device, std::string printerName)
      : device_(device), printerName_(std::move(printerName)) {}

  std::string FindUsbDevicePath(std::string_view printerName) override;
  std::unique_ptr<usb::OverlappedFile> Open(const std::string& path, usb::IoDirection direction) override;

  sim::PrinterDevice& device() { return device_; }

  uint64_t now = 0;  // ms
  Faults faults;
  // "open write", "open read", "start read", "start write", "cancel read",
  // "close read", ...
  std::vector<std::string> events;
  int openFiles = 0;

 private:
  sim::PrinterDevice& device_;
  std::string printerName_;
};

// Bytes from hex pairs separated by blanks: Hex("1F 52 0C 00").
std::string Hex(std::string_view pairs);

}  // namespace pravik::testing
