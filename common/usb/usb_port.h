// What the USB printer channel needs from the machine: the device behind a
// spooler printer, and that device opened once per direction for overlapped
// input or output. Windows implements it with SetupAPI and CreateFile; tests
// put the printer simulator behind it.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pravik::usb {

enum class IoState { kPending, kDone, kFailed };
enum class IoDirection { kRead, kWrite };

// One open direction of the device, with at most one operation in flight.
// Closing it (the destructor) first cancels that operation and waits until
// it has settled, so the device never writes into a buffer its owner has
// already let go.
class OverlappedFile {
 public:
  virtual ~OverlappedFile() = default;
  // Start an operation; false when it could not even be started. The buffer
  // must outlive the operation.
  virtual bool StartRead(std::span<uint8_t> into) = 0;
  virtual bool StartWrite(std::span<const uint8_t> data) = 0;
  // Waits at most `ms` for the operation to end; true when it has ended.
  virtual bool Wait(uint32_t ms) = 0;
  // The operation's state, without waiting; `bytes` is set once it is done.
  virtual IoState Result(uint32_t& bytes) = 0;
  // Cancels the operation in flight, if any, and waits until it has settled.
  virtual void Cancel() = 0;
};

class UsbPrinterPort {
 public:
  virtual ~UsbPrinterPort() = default;
  // The device path of the USB printer-class device that shares its
  // container with the spooler printer; empty when there is none.
  virtual std::string FindUsbDevicePath(std::string_view printerName) = 0;
  // nullptr when the path cannot be opened.
  virtual std::unique_ptr<OverlappedFile> Open(const std::string& path, IoDirection direction) = 0;
};

}  // namespace pravik::usb
