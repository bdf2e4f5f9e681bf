// A feature-channel peer for native tests: a virtual clock, a log of
// requests, and replies given at once, later, or never.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tunedeck/feature_channel.h"

namespace pravik::testing {

struct LoggedRequest {
  uint32_t code;
  std::string payload;
  bool operator==(const LoggedRequest&) const = default;
};

class ScriptedPeer : public tunedeck::ChannelTransport {
 public:
  struct Reply {
    uint32_t marker = 1;
    std::string bytes;     // sent as given; add the NUL yourself when wanted
    uint32_t delayMs = 0;  // 0: inside Send
    bool none = false;     // never answered
  };
  using Script = std::function<Reply(uint32_t code, const std::string& payload)>;

  void Attach(tunedeck::FeatureChannel* channel) { channel_ = channel; }
  void SetScript(Script script) { script_ = std::move(script); }

  // Answers like a plug-in that holds `options`: command 3 gives the option,
  // command 1 the keywords in `features`, command 6 `paper`; others are
  // acknowledged with an empty reply.
  void ServeOptions(std::map<std::string, std::string>* options, std::vector<std::string> features,
                    std::string paper = "1");

  void Send(uint32_t code, const std::string& ansiPayload) override;
  void PumpOne(uint32_t timeoutMs) override;
  uint32_t TickCount() override { return now_; }

  // A message that is no reply: it wakes the pump, as a timer tick would.
  void QueueIdleMessage(uint32_t atMs) {
    Queue(atMs, [] {});
  }
  // Runs `action` inside the pump at the given time, as a handler would run.
  void QueueHandler(uint32_t atMs, std::function<void()> action) { Queue(atMs, std::move(action)); }
  void QueueReply(uint32_t atMs, uint32_t marker, std::string bytes);

  std::vector<LoggedRequest> log;
  uint32_t pumpCalls = 0;

 private:
  struct Event {
    uint32_t at;
    std::function<void()> action;
  };
  void Queue(uint32_t at, std::function<void()> action);

  tunedeck::FeatureChannel* channel_ = nullptr;
  Script script_;
  uint32_t now_ = 1000;
  std::deque<Event> queue_;
};

}  // namespace pravik::testing
