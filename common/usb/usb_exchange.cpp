#include "common/usb/usb_exchange.h"

#include <algorithm>

#include "common/usb/usb_frame.h"

namespace pravik::usb {
namespace {

struct Drained {
  bool armed = false;
  bool staleMet = false;
};

// Throws away what the device sent before this request. Ends with a read
// left in flight, which will receive the reply; not armed when no read could
// be started, or the device kept sending. `waitMs` 0 only polls each read;
// once stale bytes turn up the device is sending, and the full wait applies.
Drained DrainAndArm(OverlappedFile& reader, std::span<uint8_t> reply, uint32_t waitMs) {
  Drained drained;
  for (int staleReads = 0; staleReads <= kMaxStaleReads; ++staleReads) {
    if (!reader.StartRead(reply)) return drained;
    reader.Wait(drained.staleMet ? kDrainWaitMs : waitMs);
    uint32_t stale = 0;
    // A pending read is the one we want; a failed or empty one will show up
    // as a failed reply below.
    if (reader.Result(stale) != IoState::kDone || stale == 0) {
      drained.armed = true;
      return drained;
    }
    drained.staleMet = true;
  }
  return drained;
}

bool WriteRequest(OverlappedFile& writer, std::span<const uint8_t> request) {
  uint32_t written = 0;
  return writer.StartWrite(request) && writer.Wait(kIoWaitMs) && writer.Result(written) == IoState::kDone &&
         written >= request.size();
}

size_t AnnouncedLength(std::span<const uint8_t> reply) { return kReplyHeaderSize + (reply[1] | reply[2] << 8); }

// A read reply announces its payload length; the rest may come in later reads.
size_t ReceiveReply(OverlappedFile& reader, std::span<uint8_t> reply) {
  reader.Wait(kIoWaitMs);
  uint32_t n = 0;
  if (reader.Result(n) != IoState::kDone) return 0;
  size_t received = n;
  if (received < kReplyHeaderSize || reply[0] != kDirectionRead) return received;
  const size_t expected = AnnouncedLength(reply);
  while (received < expected && received < reply.size()) {
    if (!reader.StartRead(reply.subspan(received)) || !reader.Wait(kIoWaitMs)) break;
    if (reader.Result(n) != IoState::kDone || n == 0) break;
    received += n;
  }
  return received;
}

// Whether the reply ended where its framing says: a read reply with exactly
// its announced payload, short of the buffer's end; a write reply, which
// comes in one piece, with its status.
bool Whole(std::span<const uint8_t> reply, size_t received) {
  if (received < kReplyHeaderSize || received >= reply.size()) return false;
  if (reply[0] == kDirectionRead) return received == AnnouncedLength(reply);
  return reply[0] == kDirectionWrite;
}

}  // namespace

bool IsUsbPrinter(UsbPrinterPort& port, std::string_view printerName) {
  bool found = false;
  port.Await([&] { found = !port.FindUsbDevicePath(printerName).empty(); });
  return found;
}

bool ExchangeBatch::Open() {
  const std::string path = port_.FindUsbDevicePath(printerName_);
  if (path.empty()) return false;
  writer_ = port_.Open(path, IoDirection::kWrite);
  if (writer_) reader_ = port_.Open(path, IoDirection::kRead);
  settled_ = false;
  return reader_ != nullptr;
}

void ExchangeBatch::Close() {
  // The read direction is closed before the write one.
  reader_.reset();
  writer_.reset();
  settled_ = false;
}

size_t ExchangeBatch::Exchange(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  size_t received = 0;
  port_.Await([&] { received = ExchangeHere(request, reply); });
  return received;
}

size_t ExchangeBatch::ExchangeHere(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  std::fill(reply.begin(), reply.end(), uint8_t{0});
  const bool reopened = !reader_;
  if (reopened && !Open()) {
    Close();
    return 0;
  }
  Drained drained = DrainAndArm(*reader_, reply, settled_ ? 0 : kDrainWaitMs);
  if (!reopened && !drained.armed && !drained.staleMet) {
    // The handles died with the device that left the bus since the last
    // exchange, which may be back by now. Nothing was sent yet: look again.
    Close();
    if (!Open()) {
      Close();
      return 0;
    }
    drained = DrainAndArm(*reader_, reply, kDrainWaitMs);
  }
  size_t received = 0;
  if (drained.armed && WriteRequest(*writer_, request)) received = ReceiveReply(*reader_, reply);
  reader_->Cancel();
  writer_->Cancel();
  // Stale bytes, and anything a cancelled read left behind, are not reply.
  std::fill(reply.begin() + static_cast<std::ptrdiff_t>(received), reply.end(), uint8_t{0});
  settled_ = !drained.staleMet && Whole(reply, received);
  if (!settled_) Close();
  return received;
}

size_t Exchange(UsbPrinterPort& port, std::string_view printerName, std::span<const uint8_t> request,
                std::span<uint8_t> reply) {
  return ExchangeBatch(port, std::string(printerName)).Exchange(request, reply);
}

}  // namespace pravik::usb
