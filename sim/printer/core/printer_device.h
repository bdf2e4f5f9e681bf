// The printer at the far end of the USB channel, played from a register
// table. It takes request frames as the host writes them and queues its
// replies as chunks, each readable from a given time on: one host read
// takes at most one chunk, as one USB transfer would. Time is whatever
// clock the caller counts in milliseconds.
//
// Replies: a read of a register gets 20 P(16) payload (an integer as 4
// bytes, a text with its NUL, bytes as they are); a write or command gets
// 30 00 00, or 30 01 00 when the register or command is unknown, of another
// kind, read-only, or the value does not suit it. An unknown register read
// also gets 30 01 00, and so does a read listed in failingReads. A
// malformed frame is recorded with the reason and gets no reply.
//
// Writes change the live registers; a saving command keeps them over a
// restart. "power_reset" answers, then the device is gone for the restart
// delay and comes back with the saved registers. "reg_restore_default"
// brings back the factory registers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "sim/printer/core/register_table.h"

namespace pravik::sim {

constexpr size_t kPrinterRequestBuffer = 128;

struct ReceivedFrame {
  uint8_t direction = 0;  // 0x20 read, 0x30 write or command
  uint8_t kind = 0;
  std::string name;
  std::string value;  // of a write
  std::string raw;    // the whole frame
  std::string error;  // why the frame was refused; empty when well-formed
};

struct PrinterBehaviour {
  uint32_t latencyMs = 0;      // from request to reply
  size_t partSize = 0;         // replies come in parts of this many bytes (0: whole)
  uint32_t partGapMs = 0;      // between the parts
  bool firstPartOnly = false;  // the rest of every reply never comes
  uint32_t restartDelayMs = 3000;
  bool mute = false;  // records requests, answers none
  // Reads of these registers are refused (30 01 00) as long as they are
  // listed, over restarts too; writes to them still work.
  std::set<std::string, std::less<>> failingReads;
};

class PrinterDevice {
 public:
  explicit PrinterDevice(RegisterTable factory = FullModel());

  RegisterTable& Registers() { return live_; }
  const RegisterTable& SavedRegisters() const { return saved_; }

  // Gone from the moment its answer to "power_reset" is sent; that answer
  // can still be read.
  bool Present(uint64_t now) const { return now < goneAt_ || now >= backAt_; }
  // Whether it left the bus (to restart) between `since` and `now`.
  bool LeftBetween(uint64_t since, uint64_t now) const { return goneAt_ >= since && goneAt_ <= now; }
  // Bytes from the host; every complete frame is answered. Ignored while
  // the device is away.
  void HostWrite(std::span<const uint8_t> bytes, uint64_t now);
  // Up to into.size() bytes of the first chunk readable at `now`; 0 when
  // there is none. The rest of a chunk stays for the next read.
  size_t HostRead(std::span<uint8_t> into, uint64_t now);
  std::optional<uint64_t> NextOutputAt() const;

  // Bytes waiting for the host before its next request, as if left over
  // from an earlier exchange.
  void QueueStale(const std::string& bytes, uint64_t now);
  // The next request gets these bytes instead of its answer (it still acts
  // on the request); an empty string: no answer at all. Several queue up,
  // one per request.
  void ScriptReply(std::string bytes) { scripted_.push_back(std::move(bytes)); }

  const std::vector<ReceivedFrame>& Received() const { return received_; }
  // Names of the write and command frames, in order.
  std::vector<std::string> WrittenNames() const;
  void ClearReceived() { received_.clear(); }

  PrinterBehaviour behaviour;

 private:
  struct Chunk {
    uint64_t at;
    std::string bytes;
  };
  std::optional<ReceivedFrame> TakeFrame();
  std::string Answer(const ReceivedFrame& frame, uint64_t now);
  std::string AnswerRead(const ReceivedFrame& frame) const;
  bool Store(const ReceivedFrame& frame);
  bool Run(const ReceivedFrame& frame, uint64_t now);
  void Queue(const std::string& bytes, uint64_t at);

  RegisterTable factory_, saved_, live_;
  std::string input_;
  std::deque<Chunk> output_;
  std::deque<std::string> scripted_;
  std::vector<ReceivedFrame> received_;
  uint64_t goneAt_ = UINT64_MAX;
  uint64_t backAt_ = 0;
};

// One line for a log of what the printer received; password values are
// given by their length only.
std::string DescribeFrame(const ReceivedFrame& frame);

}  // namespace pravik::sim
