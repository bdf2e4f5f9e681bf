// The panel's side of the feature channel: WM_COPYDATA requests to the
// plug-in's dialog window and WM_COPYDATA replies back to the main form.
//
// One request is in flight at a time, but handlers that run inside a
// request's wait may send requests of their own: the nested request resets
// the reply marker and overwrites the reply buffer, so the interrupted one
// ends with whatever reply came last.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace pravik::tunedeck {

enum ChannelCommand : uint32_t {
  kCmdEnumFeatures = 1,
  kCmdGetFeatureOption = 3,
  kCmdSetFeatureOption = 4,
  kCmdSelectPaper = 5,
  kCmdGetCurrentPaper = 6,
  kCmdNotifyTestPage = 7,
};

// What carries requests and pumps the window thread while a reply is awaited.
class ChannelTransport {
 public:
  virtual ~ChannelTransport() = default;
  // Sends one request and returns when the peer has handled it. Replies the
  // peer sends meanwhile reach FeatureChannel::StoreReply before it returns.
  virtual void Send(uint32_t code, const std::string& ansiPayload) = 0;
  // Handles window messages, waiting at most timeoutMs for one to arrive.
  virtual void PumpOne(uint32_t timeoutMs) = 0;
  virtual uint32_t TickCount() = 0;
};

class FeatureChannel {
 public:
  static constexpr size_t kReplyBufferSize = 1u << 20;
  static constexpr uint32_t kReplyWaitMs = 100;
  static constexpr size_t kFeatureRecordSize = 64;

  FeatureChannel(ChannelTransport& transport, const AnsiCodec& codec, std::string printerName);

  void SendRequest(uint32_t code, std::string_view payload);
  // The reply handler: accepts a reply at any time, waiting request or not.
  void StoreReply(uint32_t marker, const void* data, size_t length);

  void EnumFeatures();
  std::string GetFeatureOption(std::string_view keyword);
  void SetFeatureOption(std::string_view keyword, std::string_view option);
  void SelectPaper(int number);
  int GetCurrentPaper();
  void NotifyTestPage();

  bool TimedOut() const { return timedOut_; }
  const std::vector<std::string>& Features() const { return features_; }
  void ClearFeatures() { features_.clear(); }
  bool IsEnumerated(std::string_view keyword) const;

 private:
  // The reply as text: up to its first NUL, converted from ANSI.
  std::string ReplyText() const;

  ChannelTransport& transport_;
  const AnsiCodec& codec_;
  std::string printerName_;
  uint32_t replyMarker_ = 0;
  uint32_t replyLength_ = 0;
  std::vector<char> replyBuffer_;
  bool timedOut_ = false;
  std::vector<std::string> features_;
};

}  // namespace pravik::tunedeck
