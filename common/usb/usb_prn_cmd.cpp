/*
 * Turns register operations into single request and reply exchanges. The public methods convert
 * values and pass through Read or Write, which build the frame, hand it to Send and judge the
 * reply's header. Send uses the open batch if there is one and otherwise a one-time exchange.
 */
#include "common/usb/usb_prn_cmd.h"

#include <algorithm>

#include "common/usb/usb_exchange.h"

namespace pravik::usb {
namespace {

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Only the Batch that finds batch_ empty creates it and later drops it; an inner one leaves both
// to the outer. The device is not opened here but at the first exchange.
TUsbPrnCmd::Batch::Batch(TUsbPrnCmd& printer) : printer_(printer), outermost_(!printer.batch_) {
  if (outermost_) printer_.batch_ = std::make_unique<ExchangeBatch>(printer_.port_, printer_.printerName_);
}

TUsbPrnCmd::Batch::~Batch() {
  if (outermost_) printer_.batch_.reset();
}

TUsbPrnCmd::Reply TUsbPrnCmd::Send(const std::optional<RequestFrame>& frame) {
  Reply reply{};
  // A frame that could not be built yields a count of 0, which Read and Write reject like a failed
  // exchange.
  if (!frame) return reply;
  reply.count = batch_ ? batch_->Exchange(frame->Bytes(), reply.bytes)
                       : Exchange(port_, printerName_, frame->Bytes(), reply.bytes);
  return reply;
}

bool TUsbPrnCmd::Read(std::string_view name, ValueKind kind, Reply& reply) {
  reply = Send(RequestFrame::Read(name, kind));
  if (reply.count < kReplyHeaderSize || reply.bytes[0] != kDirectionRead) return false;
  // A reply that stops short of its announced payload (the device went away
  // mid-reply) fails: its missing bytes would read as 0, and a dialog would
  // write that 0 back on its next save. A payload longer than the reply
  // buffer is complete once the buffer is full.
  const size_t announced = kReplyHeaderSize + (size_t{reply.bytes[1]} | size_t{reply.bytes[2]} << 8);
  // An announced payload of 300 makes 303 bytes with the header, so a full buffer of 256 passes.
  return reply.count >= std::min(announced, kReplyCapacity);
}

bool TUsbPrnCmd::Write(std::string_view name, ValueKind kind, std::span<const uint8_t> value) {
  const Reply reply = Send(RequestFrame::Write(name, kind, value));
  // Byte 1 of a write reply is the status, and only 0 counts as success.
  return reply.count >= kReplyHeaderSize && reply.bytes[0] == kDirectionWrite && reply.bytes[1] == 0;
}

bool TUsbPrnCmd::ReadInt(std::string_view name, int32_t* value) {
  if (value) *value = 0;
  Reply reply;
  if (!Read(name, ValueKind::kInteger, reply)) return false;
  if (value) {
    // A payload under four bytes still gives a defined value, because Exchange zeroes the buffer
    // past the reply: 05 00 alone reads as 5.
    const uint8_t* p = reply.bytes.data() + kReplyHeaderSize;
    *value = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
  }
  return true;
}

bool TUsbPrnCmd::ReadText(std::string_view name, std::string* text) {
  if (text) text->clear();
  Reply reply;
  if (!Read(name, ValueKind::kText, reply)) return false;
  if (text) {
    const char* begin = reinterpret_cast<const char*>(reply.bytes.data()) + kReplyHeaderSize;
    // Text ends at its first NUL, or at the last byte received when there is none.
    const char* end = std::find(begin, begin + (reply.count - kReplyHeaderSize), '\0');
    *text = codec_.FromAnsi(std::string_view(begin, static_cast<size_t>(end - begin)));
  }
  return true;
}

bool TUsbPrnCmd::ReadBytes(std::string_view name, std::span<uint8_t> out) {
  Reply reply;
  if (!Read(name, ValueKind::kBytes, reply)) return false;
  // Only the low byte of the payload length counts; the copy also stays
  // inside the reply buffer.
  const size_t count = std::min({out.size(), size_t{reply.bytes[1]}, kReplyCapacity - kReplyHeaderSize});
  // Bytes of out past count keep the caller's contents, and the count is not reported.
  std::copy_n(reply.bytes.data() + kReplyHeaderSize, count, out.data());
  return true;
}

bool TUsbPrnCmd::WriteInt(std::string_view name, int32_t value) {
  // Shifting the unsigned form gives two's complement bytes, low first: -2 goes out as FE FF FF
  // FF.
  const auto v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  return Write(name, ValueKind::kInteger, bytes);
}

bool TUsbPrnCmd::WriteText(std::string_view name, std::string_view text) {
  std::string ansi = codec_.ToAnsi(text);
  // The NUL belongs to the value, so an empty text still sends one byte.
  ansi.push_back('\0');
  return Write(name, ValueKind::kText, AsBytes(ansi));
}

bool TUsbPrnCmd::WriteBytes(std::string_view name, std::span<const uint8_t> bytes) {
  return Write(name, ValueKind::kBytes, bytes);
}

bool TUsbPrnCmd::RunCommand(std::string_view name) { return Write(name, ValueKind::kCommand, {}); }

bool TUsbPrnCmd::RunSavingCommand(std::string_view name) { return Write(name, ValueKind::kSavingCommand, {}); }

bool TUsbPrnCmd::TextFits(std::string_view name, std::string_view text) const {
  // Measured after conversion, since UTF-8 and ANSI lengths can differ; the 1 is the NUL WriteText
  // appends.
  return WriteFits(name, codec_.ToAnsi(text).size() + 1);
}

}  // namespace pravik::usb
