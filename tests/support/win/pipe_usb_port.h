// The USB channel's production I/O with the device lookup replaced by a named
// pipe, which the printer simulator serves as the printer would: the one
// printer named here is found at the pipe, no other printer at all.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/usb/usb_port.h"
#include "common/usb/win/usb_port_win.h"

namespace pravik::testing {

class PipeUsbPort final : public usb::UsbPrinterPort {
 public:
  PipeUsbPort(std::string printerName, std::string pipePath)
      : printerName_(std::move(printerName)), pipePath_(std::move(pipePath)) {}
  std::string FindUsbDevicePath(std::string_view printerName) override {
    return printerName == printerName_ ? pipePath_ : std::string();
  }
  std::unique_ptr<usb::OverlappedFile> Open(const std::string& path, usb::IoDirection direction) override {
    return usb::win::OpenOverlappedFile(path, direction);
  }

 private:
  std::string printerName_, pipePath_;
};

}  // namespace pravik::testing
