// The USB printer channel's port on Windows: the device found through the
// spooler's Plug and Play data and SetupAPI, opened with CreateFile for
// overlapped I/O.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "common/usb/usb_port.h"

namespace pravik::usb::win {

std::string FindUsbDevicePath(std::string_view printerName);

// Opens any path (a device interface, a named pipe) for overlapped I/O in
// one direction; nullptr when it cannot be opened.
std::unique_ptr<OverlappedFile> OpenOverlappedFile(const std::string& path, IoDirection direction);

class UsbPrinterPortWin final : public UsbPrinterPort {
 public:
  std::string FindUsbDevicePath(std::string_view printerName) override { return win::FindUsbDevicePath(printerName); }
  std::unique_ptr<OverlappedFile> Open(const std::string& path, IoDirection direction) override {
    return OpenOverlappedFile(path, direction);
  }
};

}  // namespace pravik::usb::win
