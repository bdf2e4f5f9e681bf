/*
 * Plays a printer entirely in memory: request bytes go in, register tables change, and timed reply
 * chunks come out. HostWrite takes each complete frame through TakeFrame and Parse, then Answer,
 * which passes it to AnswerRead, Store or Run before the reply is cut up and queued for HostRead.
 * Requests work on the live registers, a saving command copies them to the saved ones, and a
 * restart copies those back. No clock is read here: the caller passes the time in, and a chunk is
 * due once that time reaches its own.
 */
#include "sim/printer/core/printer_device.h"

#include <algorithm>
#include <cstdio>

namespace pravik::sim {
namespace {

constexpr uint8_t kRead = 0x20;
constexpr uint8_t kWrite = 0x30;
constexpr uint8_t kCommand = 0x02;
constexpr uint8_t kSavingCommand = 0x12;

// The explicit length keeps the zero bytes; without it the string would end at the first one.
const std::string kOk("\x30\x00\x00", 3);
const std::string kRefused("\x30\x01\x00", 3);

size_t Le16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<size_t>(static_cast<uint8_t>(s[at + 1])) << 8;
}

// Fills in a frame's fields from its raw bytes, or its error.
void Parse(ReceivedFrame& f) {
  const std::string& raw = f.raw;
  // Bytes after the four-byte header. TakeFrame hands over at least those four, so the subtraction
  // cannot wrap.
  const size_t length = raw.size() - 4;
  if (raw.size() > kPrinterRequestBuffer) {
    f.error = "frame of " + std::to_string(raw.size()) + " bytes exceeds the request buffer";
    return;
  }
  f.direction = static_cast<uint8_t>(raw.size() > 4 ? raw[4] : 0);
  f.kind = static_cast<uint8_t>(raw.size() > 5 ? raw[5] : 0);
  size_t nameAt = 6, nameField = 0, valueLength = 0;
  if (f.direction == kRead && length >= 4) {
    nameField = length - 2;
  } else if (f.direction == kWrite && length >= 7) {
    nameField = Le16(raw, 6);
    valueLength = Le16(raw, 8);
    nameAt = 10;
    // The six bytes are direction, kind and the two length fields. For "beep" without a value the
    // name field is 5, so the length must be 5 + 0 + 6 = 11. This equality also keeps the name
    // view below inside the frame.
    if (nameField + valueLength + 6 != length) {
      f.error = "length fields disagree with the frame length";
      return;
    }
  } else {
    f.error = "unknown direction or frame too short";
    return;
  }
  const std::string_view field(raw.data() + nameAt, nameField);
  // A field of one byte could hold only the NUL, so an empty name is refused, as is a second NUL
  // inside the name.
  if (nameField < 2 || field.back() != '\0' || field.find('\0') != nameField - 1) {
    f.error = "name is not one NUL-terminated text";
    return;
  }
  f.name = std::string(field.substr(0, nameField - 1));
  f.value = raw.substr(nameAt + nameField, valueLength);
}

std::string ReadReply(const std::string& payload) {
  std::string reply{static_cast<char>(kRead), static_cast<char>(payload.size() & 0xff),
                    static_cast<char>(payload.size() >> 8 & 0xff)};
  return reply + payload;
}

}  // namespace

// The parameter is moved from first, so the other two tables copy the member instead. This relies
// on factory_ being declared ahead of them.
PrinterDevice::PrinterDevice(RegisterTable factory) : factory_(std::move(factory)), saved_(factory_), live_(factory_) {}

void PrinterDevice::HostWrite(std::span<const uint8_t> bytes, uint64_t now) {
  if (!Present(now)) return;
  input_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // One write may carry several frames or a piece of one; an unfinished frame waits in input_ for
  // later bytes.
  while (std::optional<ReceivedFrame> frame = TakeFrame()) {
    received_.push_back(*frame);
    // The request takes effect before a scripted reply replaces its answer. Malformed and muted
    // requests use up a scripted reply too.
    std::string reply = Answer(*frame, now);
    if (!scripted_.empty()) {
      reply = scripted_.front();
      scripted_.pop_front();
    }
    if (behaviour.mute || reply.empty()) continue;
    const uint64_t at = now + behaviour.latencyMs;
    const size_t part = behaviour.partSize == 0 ? reply.size() : behaviour.partSize;
    const size_t end = behaviour.firstPartOnly ? std::min(part, reply.size()) : reply.size();
    // With now 100, latency 5, parts of 3 bytes and a gap of 10, a 7-byte reply becomes chunks of
    // 3, 3 and 1 bytes due at 105, 115 and 125. With firstPartOnly, just the first is queued.
    for (size_t i = 0; i < end; i += part) {
      Queue(reply.substr(i, part), at + i / part * behaviour.partGapMs);
    }
  }
}

std::optional<ReceivedFrame> PrinterDevice::TakeFrame() {
  if (input_.size() < 4) return std::nullopt;
  ReceivedFrame frame;
  if (input_[0] != '\x1f' || input_[1] != '\x52') {
    // No frame boundary can be found here, so the swap takes all buffered input as one bad frame
    // and leaves the buffer empty for the next write.
    frame.raw.swap(input_);
    frame.error = "frame does not start with 1F 52";
    return frame;
  }
  const size_t total = 4 + Le16(input_, 2);
  // Even an oversized frame is gathered in full before Parse refuses it, so its tail is not
  // mistaken for the start of another frame.
  if (input_.size() < total) return std::nullopt;
  frame.raw = input_.substr(0, total);
  input_.erase(0, total);
  Parse(frame);
  return frame;
}

std::string PrinterDevice::Answer(const ReceivedFrame& frame, uint64_t now) {
  if (!frame.error.empty()) return {};
  if (frame.direction == kRead) return AnswerRead(frame);
  if (frame.kind == kCommand || frame.kind == kSavingCommand) return Run(frame, now) ? kOk : kRefused;
  return Store(frame) ? kOk : kRefused;
}

std::string PrinterDevice::AnswerRead(const ReceivedFrame& frame) const {
  if (behaviour.failingReads.contains(frame.name)) return kRefused;
  auto it = live_.find(frame.name);
  // The kind asked for must match the register's own; a text register is not readable as an
  // integer.
  if (it == live_.end() || static_cast<uint8_t>(it->second.kind) != frame.kind) return kRefused;
  const Register& reg = it->second;
  return ReadReply(reg.kind == RegisterKind::kText ? reg.value + '\0' : reg.value);
}

bool PrinterDevice::Store(const ReceivedFrame& frame) {
  auto it = live_.find(frame.name);
  if (it == live_.end() || !it->second.writable || static_cast<uint8_t>(it->second.kind) != frame.kind) return false;
  Register& reg = it->second;
  switch (reg.kind) {
    case RegisterKind::kInteger:
      if (frame.value.size() != 4) return false;
      reg.value = frame.value;
      return true;
    case RegisterKind::kText:
      if (frame.value.empty() || frame.value.back() != '\0') return false;
      // The stored text has no NUL, since AnswerRead appends one. A value of "ab", NUL, "cd", NUL
      // is stored as "ab".
      reg.value = frame.value.substr(0, frame.value.find('\0'));
      return true;
    case RegisterKind::kBytes:
      // The current value fixes the size, so a four-byte address can only be replaced by four
      // bytes.
      if (frame.value.size() != reg.value.size()) return false;
      reg.value = frame.value;
      return true;
  }
  return false;
}

bool PrinterDevice::Run(const ReceivedFrame& frame, uint64_t now) {
  const std::string& name = frame.name;
  if (frame.kind == kSavingCommand) {
    if (name != "reg_value_save" && name != "bt_config_save") return false;
    saved_ = live_;
    return true;
  }
  if (name == "beep" || name == "ui_prn_selftest") return true;
  if (name == "reg_restore_default") {
    // Saved registers are reset as well, so a later restart does not bring the old settings back.
    saved_ = live_ = factory_;
    return true;
  }
  if (name == "power_reset") {
    // It answers first, then leaves the bus; what it had not sent is lost.
    output_.clear();
    live_ = saved_;
    // At now 1000 with latency 20 and a restart delay of 3000, the device is away from 1020 up to,
    // but not including, 4020. HostWrite queues the answer after this returns, so the clearing
    // above does not remove it.
    goneAt_ = now + behaviour.latencyMs;
    backAt_ = goneAt_ + behaviour.restartDelayMs;
    return true;
  }
  return false;
}

void PrinterDevice::Queue(const std::string& bytes, uint64_t at) {
  // First in, first out: a chunk is never readable before the one ahead.
  if (!output_.empty()) at = std::max(at, output_.back().at);
  output_.push_back({at, bytes});
}

void PrinterDevice::QueueStale(const std::string& bytes, uint64_t now) { Queue(bytes, now); }

size_t PrinterDevice::HostRead(std::span<uint8_t> into, uint64_t now) {
  // Presence is not checked, so a queued answer stays readable while the device is away.
  if (output_.empty() || output_.front().at > now || into.empty()) return 0;
  std::string& chunk = output_.front().bytes;
  const size_t n = std::min(into.size(), chunk.size());
  std::copy_n(chunk.begin(), n, into.begin());
  chunk.erase(0, n);
  if (chunk.empty()) output_.pop_front();
  return n;
}

std::optional<uint64_t> PrinterDevice::NextOutputAt() const {
  if (output_.empty()) return std::nullopt;
  // Queue never lets times decrease, so the front chunk is the earliest. Its time may already have
  // passed.
  return output_.front().at;
}

std::vector<std::string> PrinterDevice::WrittenNames() const {
  std::vector<std::string> names;
  for (const ReceivedFrame& f : received_) {
    // Well-formed writes count even when the register refused them.
    if (f.direction == kWrite && f.error.empty()) names.push_back(f.name);
  }
  return names;
}

std::string DescribeFrame(const ReceivedFrame& f) {
  if (!f.error.empty()) return "refused: " + f.error;
  static const char* const kKinds[] = {"int", "text", "command", "bytes"};
  const char* kind = f.kind < 4 ? kKinds[f.kind] : f.kind == kSavingCommand ? "saving-command" : "kind?";
  std::string line = std::string(f.direction == kRead ? "read " : "write ") + kind + " " + f.name;
  if (f.direction == kRead || f.value.empty()) return line;
  // This check comes before the value is formatted, so the branches below never print a password
  // register's value.
  if (f.name.find("PASSWORD") != std::string::npos) {
    return line + " <" + std::to_string(f.value.size()) + " bytes>";
  }
  if (f.kind == 0x01) return line + " \"" + f.value.substr(0, f.value.find('\0')) + "\"";
  if (f.kind == 0x00 && f.value.size() == 4) {
    return line + " " + std::to_string(Register{RegisterKind::kInteger, f.value}.AsInteger());
  }
  char hex[4];
  // Unsigned bytes keep values from 80 up at two digits, which with the space and the NUL fill the
  // four-byte buffer.
  for (unsigned char c : f.value) {
    std::snprintf(hex, sizeof hex, " %02X", c);
    line += hex;
  }
  return line;
}

}  // namespace pravik::sim
