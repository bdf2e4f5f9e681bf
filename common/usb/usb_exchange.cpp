#include "common/usb/usb_exchange.h"

#include <algorithm>

#include "common/usb/usb_frame.h"

namespace pravik::usb {
namespace {

// Throws away what the device sent before this request. Ends with a read
// left in flight, which will receive the reply; false when no read could be
// armed, or the device kept sending.
bool DrainAndArm(OverlappedFile& reader, std::span<uint8_t> reply) {
  for (int staleReads = 0; staleReads <= kMaxStaleReads; ++staleReads) {
    if (!reader.StartRead(reply)) return false;
    reader.Wait(kDrainWaitMs);
    uint32_t stale = 0;
    // A pending read is the one we want; a failed or empty one will show up
    // as a failed reply below.
    if (reader.Result(stale) != IoState::kDone || stale == 0) return true;
  }
  return false;
}

bool WriteRequest(OverlappedFile& writer, std::span<const uint8_t> request) {
  uint32_t written = 0;
  return writer.StartWrite(request) && writer.Wait(kIoWaitMs) && writer.Result(written) == IoState::kDone &&
         written >= request.size();
}

// A read reply announces its payload length; the rest may come in later reads.
size_t ReceiveReply(OverlappedFile& reader, std::span<uint8_t> reply) {
  reader.Wait(kIoWaitMs);
  uint32_t n = 0;
  if (reader.Result(n) != IoState::kDone) return 0;
  size_t received = n;
  if (received < kReplyHeaderSize || reply[0] != kDirectionRead) return received;
  const size_t expected = kReplyHeaderSize + (reply[1] | reply[2] << 8);
  while (received < expected && received < reply.size()) {
    if (!reader.StartRead(reply.subspan(received)) || !reader.Wait(kIoWaitMs)) break;
    if (reader.Result(n) != IoState::kDone || n == 0) break;
    received += n;
  }
  return received;
}

size_t Transfer(OverlappedFile& reader, OverlappedFile& writer, std::span<const uint8_t> request,
                std::span<uint8_t> reply) {
  if (!DrainAndArm(reader, reply)) return 0;
  if (!WriteRequest(writer, request)) return 0;
  return ReceiveReply(reader, reply);
}

}  // namespace

bool IsUsbPrinter(UsbPrinterPort& port, std::string_view printerName) {
  return !port.FindUsbDevicePath(printerName).empty();
}

size_t Exchange(UsbPrinterPort& port, std::string_view printerName, std::span<const uint8_t> request,
                std::span<uint8_t> reply) {
  std::fill(reply.begin(), reply.end(), uint8_t{0});
  const std::string path = port.FindUsbDevicePath(printerName);
  if (path.empty()) return 0;
  // Destroyed in reverse: the read direction is closed before the write one.
  std::unique_ptr<OverlappedFile> writer = port.Open(path, IoDirection::kWrite);
  if (!writer) return 0;
  std::unique_ptr<OverlappedFile> reader = port.Open(path, IoDirection::kRead);
  if (!reader) return 0;
  const size_t received = Transfer(*reader, *writer, request, reply);
  reader->Cancel();
  writer->Cancel();
  // Stale bytes, and anything a cancelled read left behind, are not reply.
  std::fill(reply.begin() + static_cast<std::ptrdiff_t>(received), reply.end(), uint8_t{0});
  return received;
}

}  // namespace pravik::usb
