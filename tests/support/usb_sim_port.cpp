/*
 * Answers overlapped USB reads and writes from the simulated device, with time passing on the
 * port's clock. Open hands out a file that remembers when and under which plug it was opened, and
 * Reaches compares both with the present state to tell whether the handle is still alive. A write
 * settles as it starts unless told to stall, while a read without data stays pending until Wait or
 * Result tries it again. Files keep a reference to the port, so it must outlive them.
 */
#include "tests/support/usb_sim_port.h"

#include <algorithm>

namespace pravik::testing {
namespace {

using usb::IoDirection;
using usb::IoState;

class SimFile final : public usb::OverlappedFile {
 public:
  SimFile(SimUsbPort& port, IoDirection direction)
      : port_(port), name_(direction == IoDirection::kRead ? "read" : "write"), openedAt_(port.now), plug_(port.Plug()) {
    ++port_.openFiles;
    port_.events.push_back("open " + name_);
  }
  ~SimFile() override {
    --port_.openFiles;
    port_.events.push_back("close " + name_);
  }

  bool StartRead(std::span<uint8_t> into) override {
    port_.events.push_back("start read");
    if (port_.faults.readStartFails || !Reaches()) return false;
    into_ = into;
    state_ = IoState::kPending;
    startedAt_ = port_.now;
    // Output already waiting in the device completes the read here, without a Wait.
    TryComplete();
    return true;
  }

  bool StartWrite(std::span<const uint8_t> data) override {
    port_.events.push_back("start write");
    if (!Reaches()) return false;
    state_ = IoState::kPending;
    // The write stays pending and the device gets no bytes; TryComplete passes over it because
    // into_ is empty, so Cancel is what ends it.
    if (port_.faults.writeStalls) return true;
    const size_t taken = port_.faults.writeShort ? data.size() - 1 : data.size();
    port_.device().HostWrite(data.first(taken), port_.now);
    state_ = IoState::kDone;
    bytes_ = static_cast<uint32_t>(taken);
    return true;
  }

  bool Wait(uint32_t ms) override {
    TryComplete();
    if (state_ != IoState::kPending) return true;
    // The wait can end early at the device's next output or at the idle limit, whichever comes
    // first. A write has neither and uses up the whole wait.
    std::optional<uint64_t> end = into_.empty() ? std::nullopt : port_.device().NextOutputAt();
    if (const std::optional<uint64_t> idle = IdleEnd(); idle && (!end || *idle < *end)) end = idle;
    const uint64_t waitUs = port_.WaitUs(ms);
    // Due times are in milliseconds, the clock in microseconds. At 10,000 us, a plain 10 ms wait
    // for output due at 15 ms stops at 15,000; output due at 25 ms leaves the clock at 20,000 and
    // the wait returns false.
    if (end && *end * 1000 <= port_.now.us + waitUs) {
      port_.now.us = std::max(port_.now.us, *end * 1000);
      TryComplete();
      return true;
    }
    port_.now.us += waitUs;
    return false;
  }

  IoState Result(uint32_t& bytes) override {
    TryComplete();
    if (state_ == IoState::kDone) bytes = bytes_;
    return state_;
  }

  void Cancel() override {
    port_.events.push_back("cancel " + name_);
    // An operation that has already finished keeps its result and byte count.
    if (state_ == IoState::kPending) state_ = IoState::kFailed;
  }

 private:
  std::optional<uint64_t> IdleEnd() const {
    if (into_.empty() || port_.faults.idleReadEndsAfterMs == 0) return std::nullopt;
    return startedAt_ + port_.faults.idleReadEndsAfterMs;
  }

  bool Reaches() const { return port_.Reaches(openedAt_, plug_); }

  // A read on a device that has gone still gets what was sent before it
  // went, then fails.
  void TryComplete() {
    if (state_ != IoState::kPending || into_.empty()) return;
    const size_t n = port_.device().HostRead(into_, port_.now);
    if (n > 0) {
      state_ = IoState::kDone;
      bytes_ = static_cast<uint32_t>(n);
    } else if (!Reaches()) {
      state_ = IoState::kFailed;
    } else if (const std::optional<uint64_t> idle = IdleEnd(); idle && port_.now >= *idle) {
      state_ = port_.faults.idleReadFails ? IoState::kFailed : IoState::kDone;
      bytes_ = 0;
    }
  }

  SimUsbPort& port_;
  std::string name_;
  uint64_t openedAt_;
  int plug_;
  std::span<uint8_t> into_;
  uint64_t startedAt_ = 0;
  IoState state_ = IoState::kFailed;
  uint32_t bytes_ = 0;
};

}  // namespace

std::string Hex(std::string_view pairs) {
  std::string bytes;
  // Each step covers two digits and one separator: "1F 52" is read at 0 and 3.
  for (size_t i = 0; i < pairs.size(); i += 3) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

void SimUsbPort::Replug(std::string path) {
  plugged_ = true;
  // The new count keeps handles from an earlier plug dead although the port is plugged in again.
  ++plugs_;
  devicePath_ = std::move(path);
}

bool SimUsbPort::Reaches(uint64_t openedMs, int plug) const {
  return plugged_ && plug == plugs_ && device_.Present(now) && !device_.LeftBetween(openedMs, now);
}

uint64_t SimUsbPort::WaitUs(uint32_t ms) const {
  const uint64_t us = uint64_t{ms} * 1000;
  if (!windows || us == 0) return us;
  // Rounds up to whole ticks: 20 ms is 20,000 us, which takes two ticks of 15,625 and so lasts
  // 31,250 us.
  return (us + windows->tickUs - 1) / windows->tickUs * windows->tickUs;
}

std::string SimUsbPort::FindUsbDevicePath(std::string_view printerName) {
  ++lookups;
  // The time is spent before the presence check, so the answer holds for the end of the lookup.
  if (windows) now.us += windows->lookupUs;
  return printerName == printerName_ && plugged_ && device_.Present(now) ? devicePath_ : "";
}

std::unique_ptr<usb::OverlappedFile> SimUsbPort::Open(const std::string& path, IoDirection direction) {
  if (windows) now.us += windows->openUs;
  if (path != devicePath_ || !plugged_ || !device_.Present(now)) return nullptr;
  if (direction == IoDirection::kRead ? faults.openReadFails : faults.openWriteFails) return nullptr;
  return std::make_unique<SimFile>(*this, direction);
}

}  // namespace pravik::testing
