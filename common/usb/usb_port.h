// What the USB printer channel needs from the machine: the device behind a
// spooler printer, and that device opened once per direction for overlapped
// input or output. Windows implements it with SetupAPI and CreateFile; tests
// put the printer simulator behind it.
#pragma once
#include <cstdint>
#include <functional>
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
  // Runs one whole exchange, or one presence check, to its end. All of an
  // exchange's I/O is started, waited for and cancelled inside one call, so
  // it may be moved to another thread as a unit (a cancel only reaches I/O
  // its own thread started).
  virtual void Await(const std::function<void()>& exchange) { exchange(); }
};

// Hands each exchange of `inner` to `waiter`, which runs it to its end: a
// window's thread waits so while it keeps answering its messages, where a
// slow printer would otherwise hold it, and the host window it is part of,
// for up to a second at a time.
class AwaitingPort final : public UsbPrinterPort {
 public:
  using Waiter = std::function<void(const std::function<void()>&)>;
  AwaitingPort(UsbPrinterPort& inner, Waiter waiter) : inner_(inner), waiter_(std::move(waiter)) {}
  std::string FindUsbDevicePath(std::string_view printerName) override { return inner_.FindUsbDevicePath(printerName); }
  std::unique_ptr<OverlappedFile> Open(const std::string& path, IoDirection direction) override {
    return inner_.Open(path, direction);
  }
  void Await(const std::function<void()>& exchange) override { waiter_(exchange); }

 private:
  UsbPrinterPort& inner_;
  Waiter waiter_;
};

}  // namespace pravik::usb
