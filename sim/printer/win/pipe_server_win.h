// Serves a simulated printer on a named pipe, so that the USB channel's real
// overlapped I/O can run against it by path. The channel opens the path
// twice per exchange, once to write and once to read; each open connects to
// a pipe instance of its own, and a few instances always stand ready so
// that opens never find the pipe busy. Requests arrive on the write end;
// the printer's output goes to every connected end that has sent nothing,
// which is the read end of the exchange in progress.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "sim/printer/core/printer_device.h"

namespace pravik::sim::win {

class PipePrinterServer {
 public:
  // `path` is "\\.\pipe\<name>".
  PipePrinterServer(PrinterDevice& device, std::wstring path);
  ~PipePrinterServer();
  PipePrinterServer(const PipePrinterServer&) = delete;
  PipePrinterServer& operator=(const PipePrinterServer&) = delete;

  // Serves until Stop; false when the pipe cannot be created.
  bool Serve();
  void Stop() { SetEvent(stop_); }

  // Runs `f(device, now)` while the server leaves the device alone.
  template <typename F>
  auto WithDevice(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(device_, Now());
  }

  // Called with each frame the printer receives, on the serving thread.
  std::function<void(const ReceivedFrame&)> onFrame;

 private:
  struct End;

  uint64_t Now() const;
  bool Listen();
  void Handle(End& end);
  void Flush();

  PrinterDevice& device_;
  std::wstring path_;
  HANDLE stop_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::list<std::unique_ptr<End>> ends_;
  size_t framesSeen_ = 0;
};

}  // namespace pravik::sim::win
