// Feature-channel replies and feature tables: a plug-in that answers each
// request as the input says (now, late, never, with marker 0, with a length
// but no data, with any bytes) while the panel reads options, tables and
// the current paper.
#include <algorithm>

#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/feature_channel.h"

namespace {

using pravik::fuzz::Input;
using pravik::tunedeck::FeatureChannel;

class FuzzPeer final : public pravik::tunedeck::ChannelTransport {
 public:
  explicit FuzzPeer(Input& input) : input_(input) {}
  void Attach(FeatureChannel* channel) { channel_ = channel; }

  void Send(uint32_t, const std::string&) override {
    const uint8_t how = input_.Byte();
    pendingAt_ = (how & 3) == 0 ? 0 : now_ + input_.Byte();  // 0: answered inside the request
    pending_ = (how & 4) == 0;
    marker_ = (how & 8) ? 0 : 1 + (how >> 6);
    dataless_ = (how & 16) != 0;
    length_ = input_.Word();
    bytes_ = std::string(input_.Take(length_));
    // A length past the bytes given is no reply at all; the channel copies
    // what the length says, as Windows hands it over.
    if (bytes_.size() < length_) length_ = bytes_.size();
    if (pending_ && pendingAt_ == 0) Deliver();
  }
  void PumpOne(uint32_t timeoutMs) override {
    if (pending_ && pendingAt_ <= now_ + timeoutMs) {
      now_ = std::max(now_, pendingAt_);
      Deliver();
    } else {
      now_ += timeoutMs;
    }
  }
  uint32_t TickCount() override { return now_; }
  size_t LastLength() const { return length_; }
  // The text of the reply the last request got, as the panel must read it.
  std::string_view DeliveredText() const { return delivered_.substr(0, delivered_.find('\0')); }

 private:
  void Deliver() {
    pending_ = false;
    delivered_ = dataless_ ? std::string_view() : std::string_view(bytes_).substr(0, length_);
    channel_->StoreReply(marker_, dataless_ ? nullptr : bytes_.data(), length_);
  }

  Input& input_;
  FeatureChannel* channel_ = nullptr;
  uint32_t now_ = 0;
  uint32_t pendingAt_ = 0;
  bool pending_ = false;
  uint32_t marker_ = 1;
  bool dataless_ = false;
  size_t length_ = 0;
  std::string bytes_;
  std::string_view delivered_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  Input input(data, size);
  FuzzPeer peer(input);
  const Utf8AnsiCodec codec;
  FeatureChannel channel(peer, codec, "Pravik LX20");
  peer.Attach(&channel);
  for (int step = 0; step < 16 && !input.Empty(); ++step) {
    switch (input.Byte() % 5) {
      case 0: {
        channel.EnumFeatures();
        const size_t records = channel.TimedOut() ? 0 : peer.LastLength() / FeatureChannel::kFeatureRecordSize;
        FUZZ_CHECK(channel.Features().size() <= records);
        for (const std::string& feature : channel.Features()) {
          FUZZ_CHECK(feature.size() <= FeatureChannel::kFeatureRecordSize);
          FUZZ_CHECK(feature.find('\0') == std::string::npos);
        }
        break;
      }
      case 1: {
        const std::string option = channel.GetFeatureOption("Halftone");
        // Exactly what this reply brought: no bytes of an earlier one.
        FUZZ_CHECK(channel.TimedOut() ? option.empty() : option == peer.DeliveredText());
        break;
      }
      case 2: {
        const std::string keyword(input.Bytes(64));
        channel.SetFeatureOption(keyword, input.Bytes(64));
        break;
      }
      case 3:
        try {
          const int paper = channel.GetCurrentPaper();
          FUZZ_CHECK(!channel.TimedOut() || paper == 0);
        } catch (const ConvertError&) {
          FUZZ_CHECK(!channel.TimedOut());
        }
        break;
      default: channel.SelectPaper(static_cast<int>(input.Dword())); break;
    }
  }
  return 0;
}
