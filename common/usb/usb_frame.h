// The printer's request frames. A request starts 1F 52 and a 16-bit length;
// all numbers are little-endian. Read:  1F 52 L 20 kind name NUL, L = n + 3.
// Write or run: 1F 52 L 30 kind (n + 1) v name NUL value, L = n + v + 7.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pravik::usb {

enum class ValueKind : uint8_t {
  kInteger = 0x00,
  kText = 0x01,
  kCommand = 0x02,
  kBytes = 0x03,
  kSavingCommand = 0x12,
};

// The printer's own input buffer; no request may be longer.
constexpr size_t kRequestCapacity = 128;
constexpr size_t kReplyCapacity = 256;
// Replies: 20 P(16) payload to a read, 30 status ... to a write or command.
constexpr size_t kReplyHeaderSize = 3;
constexpr uint8_t kDirectionRead = 0x20;
constexpr uint8_t kDirectionWrite = 0x30;

class RequestFrame {
 public:
  // Nothing when the frame would not fit the printer's request buffer.
  static std::optional<RequestFrame> Read(std::string_view name, ValueKind kind);
  static std::optional<RequestFrame> Write(std::string_view name, ValueKind kind, std::span<const uint8_t> value);

  std::span<const uint8_t> Bytes() const { return {bytes_.data(), size_}; }

 private:
  RequestFrame() = default;
  void Put(uint8_t byte) { bytes_[size_++] = byte; }
  void Put16(size_t value);
  void PutName(std::string_view name);

  std::array<uint8_t, kRequestCapacity> bytes_{};
  size_t size_ = 0;
};

// Whether a write to `name` with a value of `valueBytes` fits.
bool WriteFits(std::string_view name, size_t valueBytes);

// The longest text, in ANSI bytes without its NUL, that a write to the
// register `name` can carry (0 also for a name too long for any write).
size_t MaxTextBytes(std::string_view name);

}  // namespace pravik::usb
