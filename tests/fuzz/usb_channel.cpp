// USB replies and frames: a device whose every read, write and wait ends as
// the input says, behind register reads, writes and commands with names and
// values from the input; and the lookup's texts and the address edits.
#include <algorithm>
#include <cstring>

#include "common/address.h"
#include "common/usb/usb_exchange.h"
#include "common/usb/usb_frame.h"
#include "common/usb/usb_lookup.h"
#include "common/usb/usb_prn_cmd.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace pravik::usb;
using pravik::fuzz::Input;

class FuzzFile final : public OverlappedFile {
 public:
  // Both references are kept, not copied. The input and the list of written frames must therefore
  // outlive the file, and every file opened on one port draws from the same stream of bytes.
  FuzzFile(Input& input, std::vector<std::string>& written) : input_(input), written_(written) {}

  // At most one transfer is in flight, whichever its direction. The span is only remembered here
  // and is filled later by Result, so the caller's buffer must stay alive until Result ends the
  // transfer or Cancel drops it. A drawn byte divisible by 8 refuses the start and leaves nothing
  // in flight.
  bool StartRead(std::span<uint8_t> into) override {
    FUZZ_CHECK(!inFlight_);
    if (input_.Byte() % 8 == 0) return false;
    into_ = into;
    inFlight_ = true;
    reading_ = true;
    return true;
  }
  bool StartWrite(std::span<const uint8_t> data) override {
    FUZZ_CHECK(!inFlight_);
    FUZZ_CHECK(data.size() <= kRequestCapacity);
    // Recorded before the outcome byte is drawn, so a write that then fails to start still counts.
    // This lets a caller's check on the count show that no write was even attempted.
    written_.emplace_back(reinterpret_cast<const char*>(data.data()), data.size());
    if (input_.Byte() % 8 == 0) return false;
    writeSize_ = data.size();
    inFlight_ = true;
    reading_ = false;
    return true;
  }
  // The answer is not tied to the transfer: a wait can succeed and Result still say pending, or
  // time out with data ready to collect.
  bool Wait(uint32_t) override { return input_.Byte() % 4 != 0; }
  // A pending answer keeps the transfer in flight, so it can be asked for again or cancelled;
  // failed and done both end it. The byte count is set only when the answer is done.
  IoState Result(uint32_t& bytes) override {
    if (!inFlight_) return IoState::kFailed;
    switch (input_.Byte() % 4) {
      case 0: return IoState::kPending;
      case 1: inFlight_ = false; return IoState::kFailed;
      default: break;
    }
    inFlight_ = false;
    if (reading_) {
      // Clamped to the caller's buffer: a drawn 200 for a 64-byte span takes at most 64. Short and
      // empty replies come out of the same line.
      const std::string_view arrived = input_.Take(std::min<size_t>(input_.Byte(), into_.size()));
      std::copy(arrived.begin(), arrived.end(), into_.begin());
      bytes = static_cast<uint32_t>(arrived.size());
    } else {
      // A finished write reports its full size or one byte less, so 20 bytes may come back as 19.
      // The inner minimum keeps an empty write at 0 instead of wrapping round.
      bytes = static_cast<uint32_t>(writeSize_ - std::min<size_t>(writeSize_, input_.Byte() % 2));
    }
    return IoState::kDone;
  }
  void Cancel() override { inFlight_ = false; }

 private:
  Input& input_;
  std::vector<std::string>& written_;
  std::span<uint8_t> into_;
  size_t writeSize_ = 0;
  bool inFlight_ = false;
  bool reading_ = false;
};

class FuzzPort final : public UsbPrinterPort {
 public:
  explicit FuzzPort(Input& input) : input_(input) {}
  std::string FindUsbDevicePath(std::string_view) override { return input_.Byte() % 16 == 0 ? "" : "\\\\?\\usb#fuzz"; }
  std::unique_ptr<OverlappedFile> Open(const std::string&, IoDirection) override {
    if (input_.Byte() % 16 == 0) return nullptr;
    return std::make_unique<FuzzFile>(input_, written);
  }
  // Shared by all files this port opens, so it holds the attempted frames of the whole run in
  // order.
  std::vector<std::string> written;

 private:
  Input& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  FuzzPort port(input);
  const pravik::Utf8AnsiCodec codec;
  TUsbPrnCmd cmd(port, codec, "Pravik LX20");
  // One command object serves all steps, so whatever a failed exchange leaves behind meets the
  // next one. The limit of eight keeps a long input from running on.
  for (int step = 0; step < 8 && !input.Empty(); ++step) {
    const uint8_t op = input.Byte();
    const std::string name(input.Bytes(140));
    switch (op % 9) {
      case 0: {
        // A start value other than 0 tells a failed read that clears the result from one that
        // leaves it alone.
        int32_t value = 77;
        if (!cmd.ReadInt(name, &value)) FUZZ_CHECK(value == 0);
        break;
      }
      case 1: {
        std::string text = "old";
        if (!cmd.ReadText(name, &text)) FUZZ_CHECK(text.empty());
        FUZZ_CHECK(text.size() <= kReplyCapacity - kReplyHeaderSize);
        break;
      }
      case 2: {
        // Unlike the integer and text reads, a failed byte read must leave the buffer as it was.
        // Sizes run from 0 to 7, so the empty buffer is tried too.
        std::vector<uint8_t> out(input.Byte() % 8, 0xEE);
        const std::vector<uint8_t> before = out;
        if (!cmd.ReadBytes(name, out)) FUZZ_CHECK(out == before);
        break;
      }
      case 3: cmd.WriteInt(name, static_cast<int32_t>(input.Dword())); break;
      case 4: {
        const std::string text(input.Bytes(140));
        const size_t sent = port.written.size();
        const bool ok = cmd.WriteText(name, text);
        // A text too long for the printer's buffer is never sent.
        if (!cmd.TextFits(name, text)) FUZZ_CHECK(!ok && port.written.size() == sent);
        break;
      }
      case 5: {
        const std::string_view value = input.Bytes(140);
        const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
        const auto frame = RequestFrame::Write(name, ValueKind::kBytes, {bytes, value.size()});
        FUZZ_CHECK(frame.has_value() == WriteFits(name, value.size()));
        if (frame) FUZZ_CHECK(frame->Bytes().size() == name.size() + value.size() + 11);
        cmd.WriteBytes(name, {bytes, value.size()});
        break;
      }
      // The top bit picks the variant without changing the case: 6 and 132 both leave 6 when
      // divided by 9, but only 132 has the bit set.
      case 6: (op & 0x80 ? cmd.RunSavingCommand(name) : cmd.RunCommand(name)); break;
      case 7: {
        uint8_t reply[kReplyCapacity];
        const auto frame = RequestFrame::Read(name, ValueKind::kText);
        if (frame) FUZZ_CHECK(Exchange(port, "Pravik LX20", frame->Bytes(), reply) <= sizeof reply);
        break;
      }
      default: {
        // The lookup's texts and the address edits, from the same bytes.
        const std::string other(input.Bytes(140));
        pravik::usb::IsUsbPrinterClass(name);
        pravik::usb::SameContainerId(name, other);
        FUZZ_CHECK(pravik::usb::SameContainerId(name, name));
        const pravik::IpAddress address = pravik::ParseIpAddress(name);
        // The comparison is between addresses, not texts, so a name that is no proper address may
        // still parse to something, as long as that something survives formatting.
        FUZZ_CHECK(pravik::ParseIpAddress(pravik::FormatIpAddress(address)) == address);
        uint8_t guid[16] = {};
        std::memcpy(guid, other.data(), std::min(other.size(), sizeof guid));
        // 32 hex digits, 4 hyphens and 2 braces make 38 characters. Fewer than 16 input bytes
        // leave the rest of the array zero, and the length must not change.
        FUZZ_CHECK(ContainerIdText(std::span<const uint8_t, 16>(guid)).size() == 38);
        pravik::usb::PnPDataKeyPath(name);
        break;
      }
    }
  }
  for (const std::string& frame : port.written) FUZZ_CHECK(frame.size() <= kRequestCapacity);
  return 0;
}
