/*
 * Builds request frames byte by byte in a fixed array and tells callers beforehand what will fit.
 * Put does not check bounds, so Read and Write compare the finished size with the capacity before
 * the first byte goes in. The two overhead constants mirror the byte layout and must change with
 * it.
 */
#include "common/usb/usb_frame.h"

namespace pravik::usb {
namespace {

constexpr size_t kReadOverhead = 7;    // header, direction, kind, NUL
constexpr size_t kWriteOverhead = 11;  // also the name and value lengths

}  // namespace

void RequestFrame::Put16(size_t value) {
  Put(static_cast<uint8_t>(value & 0xff));
  Put(static_cast<uint8_t>(value >> 8 & 0xff));
}

void RequestFrame::PutName(std::string_view name) {
  for (char c : name) Put(static_cast<uint8_t>(c));
  Put(0);
}

std::optional<RequestFrame> RequestFrame::Read(std::string_view name, ValueKind kind) {
  if (name.size() + kReadOverhead > kRequestCapacity) return std::nullopt;
  RequestFrame frame;
  frame.Put(0x1f);
  frame.Put(0x52);
  frame.Put16(name.size() + 3);
  frame.Put(kDirectionRead);
  frame.Put(static_cast<uint8_t>(kind));
  frame.PutName(name);
  return frame;
}

std::optional<RequestFrame> RequestFrame::Write(std::string_view name, ValueKind kind, std::span<const uint8_t> value) {
  if (!WriteFits(name, value.size())) return std::nullopt;
  RequestFrame frame;
  frame.Put(0x1f);
  frame.Put(0x52);
  // The length counts what follows it: direction, kind, two 16-bit lengths and the name's NUL make
  // the 7.
  frame.Put16(name.size() + value.size() + 7);
  frame.Put(kDirectionWrite);
  frame.Put(static_cast<uint8_t>(kind));
  frame.Put16(name.size() + 1);
  frame.Put16(value.size());
  frame.PutName(name);
  for (uint8_t b : value) frame.Put(b);
  return frame;
}

bool WriteFits(std::string_view name, size_t valueBytes) {
  return name.size() + valueBytes + kWriteOverhead <= kRequestCapacity;
}

// A 14-character name has an overhead of 14 + 11 + 1 = 26, leaving 102 bytes. Comparing first
// keeps the unsigned subtraction from wrapping for names over 116.
size_t MaxTextBytes(std::string_view name) {
  const size_t overhead = name.size() + kWriteOverhead + 1;  // the text's NUL
  return overhead > kRequestCapacity ? 0 : kRequestCapacity - overhead;
}

}  // namespace pravik::usb
