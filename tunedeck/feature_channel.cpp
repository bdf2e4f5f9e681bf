/*
 * Sends numbered requests through the transport and turns the replies, which arrive separately
 * through StoreReply, into option text, a paper number and the feature list. SendRequest leaves
 * its outcome in shared fields (marker, length, buffer and timeout flag), so a caller must read
 * them before the next request goes out. SetFeatureOption depends on an earlier EnumFeatures,
 * because it drops keywords that are not in the list.
 */
#include "tunedeck/feature_channel.h"

#include <algorithm>
#include <cstring>

namespace pravik::tunedeck {

FeatureChannel::FeatureChannel(ChannelTransport& transport, const AnsiCodec& codec, std::string printerName)
    : transport_(transport), codec_(codec), printerName_(std::move(printerName)), replyBuffer_(kReplyBufferSize) {}

void FeatureChannel::SendRequest(uint32_t code, std::string_view payload) {
  // Cleared before Send, because the reply may already be stored when Send returns; clearing it
  // afterwards would lose that reply and wait out the deadline.
  replyMarker_ = 0;
  transport_.Send(code, codec_.ToAnsi(payload));
  uint32_t t0 = transport_.TickCount();
  timedOut_ = false;
  for (;;) {
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 32 ms.
    uint32_t elapsed = transport_.TickCount() - t0;
    if (elapsed >= kReplyWaitMs) break;
    if (replyMarker_ != 0) return;
    // Wait for a message no longer than the deadline, so an idle queue
    // cannot hold the request past it.
    transport_.PumpOne(kReplyWaitMs - elapsed);
  }
  timedOut_ = true;
}

void FeatureChannel::StoreReply(uint32_t marker, const void* data, size_t length) {
  replyMarker_ = marker;
  // A reply without data is an empty one, whatever length it claims: the
  // buffer still holds the previous reply's bytes.
  replyLength_ = data == nullptr ? 0 : static_cast<uint32_t>(std::min(length, kReplyBufferSize));
  if (replyLength_ != 0) std::memcpy(replyBuffer_.data(), data, replyLength_);
}

std::string FeatureChannel::ReplyText() const {
  const char* begin = replyBuffer_.data();
  const char* end = std::find(begin, begin + replyLength_, '\0');
  return codec_.FromAnsi(std::string_view(begin, static_cast<size_t>(end - begin)));
}

void FeatureChannel::EnumFeatures() {
  features_.clear();
  SendRequest(kCmdEnumFeatures, "EnumFeatures");
  if (timedOut_) return;
  // Integer division drops a partial record at the end: 130 bytes give two names.
  size_t records = replyLength_ / kFeatureRecordSize;
  for (size_t r = 0; r < records; ++r) {
    const char* record = replyBuffer_.data() + r * kFeatureRecordSize;
    // A record without a NUL still ends at its 64th byte.
    const char* end = std::find(record, record + kFeatureRecordSize, '\0');
    features_.push_back(codec_.FromAnsi(std::string_view(record, static_cast<size_t>(end - record))));
  }
}

std::string FeatureChannel::GetFeatureOption(std::string_view keyword) {
  SendRequest(kCmdGetFeatureOption, keyword);
  if (timedOut_ || replyLength_ == 0) return {};
  return ReplyText();
}

bool FeatureChannel::IsEnumerated(std::string_view keyword) const {
  return std::find(features_.begin(), features_.end(), keyword) != features_.end();
}

void FeatureChannel::SetFeatureOption(std::string_view keyword, std::string_view option) {
  if (!IsEnumerated(keyword)) return;
  // A read that times out gives an empty string, so a non-empty option is still sent.
  if (GetFeatureOption(keyword) == option) return;
  std::string payload(keyword);
  payload += '=';
  payload += option;
  SendRequest(kCmdSetFeatureOption, payload);
}

void FeatureChannel::SelectPaper(int number) { SendRequest(kCmdSelectPaper, std::to_string(number)); }

int FeatureChannel::GetCurrentPaper() {
  SendRequest(kCmdGetCurrentPaper, printerName_);
  if (timedOut_) return 0;
  return StrToInt(ReplyText());
}

void FeatureChannel::NotifyTestPage() { SendRequest(kCmdNotifyTestPage, printerName_); }

}  // namespace pravik::tunedeck
