// One request and its reply with the USB printer: a read is armed before the
// request is written, and both directions are cancelled before the exchange
// returns. A batch of exchanges (one dialog read, one save, one profile step)
// looks the device up and opens it once, and closes it when it ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/usb/usb_port.h"

namespace pravik::usb {

constexpr uint32_t kDrainWaitMs = 5;
constexpr uint32_t kIoWaitMs = 500;
// A device that keeps sending without being asked would hold the window
// forever; this many reads of stale bytes end the exchange instead.
constexpr int kMaxStaleReads = 64;

bool IsUsbPrinter(UsbPrinterPort& port, std::string_view printerName);

// Exchanges with one printer through one lookup and one pair of open
// directions. Whatever may leave bytes behind in the device (a failed or
// incomplete exchange, a reply that filled the buffer, stale bytes met while
// draining) closes both directions: the next exchange looks the device up
// again, so a printer that went away fails at once and one that came back is
// found. Handles that died with a device that left the bus between two
// exchanges are replaced before anything is sent. The first exchange after
// an opening drains with a timed wait; after a reply that ended where its own
// framing says, nothing of it can be on its way, and a poll that does not
// wait drains instead.
class ExchangeBatch {
 public:
  ExchangeBatch(UsbPrinterPort& port, std::string printerName)
      : port_(port), printerName_(std::move(printerName)) {}
  ~ExchangeBatch() { Close(); }
  ExchangeBatch(const ExchangeBatch&) = delete;
  ExchangeBatch& operator=(const ExchangeBatch&) = delete;

  // Writes `request` and receives the reply into `reply`; returns the count
  // of reply bytes received, 0 on any failure. The bytes of `reply` past that
  // count are zero, whatever the device sent before the request. The port
  // awaits it as a whole, lookup and opening included.
  size_t Exchange(std::span<const uint8_t> request, std::span<uint8_t> reply);

 private:
  size_t ExchangeHere(std::span<const uint8_t> request, std::span<uint8_t> reply);
  bool Open();
  void Close();

  UsbPrinterPort& port_;
  std::string printerName_;
  std::unique_ptr<OverlappedFile> writer_, reader_;
  bool settled_ = false;  // the last reply was whole: nothing of it can still arrive
};

// One exchange as a batch of its own.
size_t Exchange(UsbPrinterPort& port, std::string_view printerName, std::span<const uint8_t> request,
                std::span<uint8_t> reply);

}  // namespace pravik::usb
