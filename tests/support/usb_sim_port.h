// The USB printer port for native tests: the printer simulator behind a
// virtual clock. Waits advance the clock instead of sleeping; every open,
// cancel and close is logged, and faults of the I/O itself can be switched on.
// With `windows` set, the clock also runs as a Windows desk spends time.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/printer/core/printer_device.h"
#include "common/usb/usb_port.h"

namespace pravik::testing {

// The printer the native USB tests talk to.
inline constexpr const char* kSimPrinterName = "Pravik LX20 Label";

// The virtual clock: whole milliseconds to the device and to tests, kept in
// microseconds so that the 15.625 ms tick of the Windows model adds up.
struct SimClock {
  uint64_t us = 0;
  operator uint64_t() const { return us / 1000; }  // NOLINT: read as milliseconds everywhere
  SimClock& operator+=(uint64_t ms) {
    us += ms * 1000;
    return *this;
  }
};

// What the bare virtual clock does not show of a Windows desk. A wait that
// runs out ends on a tick of the system timer, so its time is rounded up to
// whole ticks: 15.625 ms by default, 1 ms where a program has asked for the
// finest timer. A wait that is satisfied earlier ends when it is, and a wait
// of 0 only polls. Finding the device (registry and SetupAPI enumeration on a
// desk with many devices) and opening one direction cost set times.
struct WindowsTiming {
  uint32_t tickUs = 15625;
  uint32_t lookupUs = 5000;
  uint32_t openUs = 1000;
};
inline constexpr WindowsTiming kWindowsFineTimer{1000};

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

  // The printer leaves the bus; it comes back under `path` (another USB
  // port can give another path). Handles opened before are dead for good.
  void Unplug() { plugged_ = false; }
  void Replug(std::string path = kDevicePath);
  // Whether a handle opened at `openedMs` under plug `plug` still reaches
  // the device.
  bool Reaches(uint64_t openedMs, int plug) const;
  int Plug() const { return plugs_; }
  // How long a wait of `ms` that runs out takes, in microseconds.
  uint64_t WaitUs(uint32_t ms) const;

  SimClock now;
  std::optional<WindowsTiming> windows;
  Faults faults;
  int lookups = 0;
  // "open write", "open read", "start read", "start write", "cancel read",
  // "close read", ...
  std::vector<std::string> events;
  int openFiles = 0;

 private:
  sim::PrinterDevice& device_;
  std::string printerName_;
  std::string devicePath_ = kDevicePath;
  bool plugged_ = true;
  int plugs_ = 0;
};

// Bytes from hex pairs separated by blanks: Hex("1F 52 0C 00").
std::string Hex(std::string_view pairs);

}  // namespace pravik::testing
