// One request and its reply with the USB printer: the device is looked up
// and opened afresh, a read is armed before the request is written, and
// both directions are cancelled and closed before the exchange returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/usb/usb_port.h"

namespace pravik::usb {

constexpr uint32_t kDrainWaitMs = 5;
constexpr uint32_t kIoWaitMs = 500;
// A device that keeps sending without being asked would hold the window
// forever; this many reads of stale bytes end the exchange instead.
constexpr int kMaxStaleReads = 64;

bool IsUsbPrinter(UsbPrinterPort& port, std::string_view printerName);

// Writes `request` and receives the reply into `reply`; returns the count of
// reply bytes received, 0 on any failure. The bytes of `reply` past that
// count are zero, whatever the device sent before the request.
size_t Exchange(UsbPrinterPort& port, std::string_view printerName, std::span<const uint8_t> request,
                std::span<uint8_t> reply);

}  // namespace pravik::usb
