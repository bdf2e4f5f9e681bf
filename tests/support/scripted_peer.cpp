/*
 * Drives a feature channel along a virtual clock: Send logs a request and asks the script for an
 * answer, which reaches the channel at once or waits in a queue ordered by due time. PumpOne moves
 * the clock and runs at most one queued action per call, so delayed replies, idle messages and
 * handlers share one timeline. Attach must come before the first reply, because replies are stored
 * through the attached channel.
 */
#include "tests/support/scripted_peer.h"

#include <algorithm>

namespace pravik::testing {

void ScriptedPeer::ServeOptions(std::map<std::string, std::string>* options, std::vector<std::string> features,
                                std::string paper) {
  // The map is held by pointer and must outlive the script; a set is therefore visible to later
  // gets and to the test.
  SetScript([options, features, paper](uint32_t code, const std::string& payload) {
    Reply reply;
    switch (code) {
      case tunedeck::kCmdEnumFeatures:
        for (const std::string& f : features) {
          std::string record = f;
          record.resize(tunedeck::FeatureChannel::kFeatureRecordSize, '\0');
          reply.bytes += record;
        }
        break;
      case tunedeck::kCmdGetFeatureOption: {
        auto it = options->find(payload);
        if (it == options->end()) reply.none = true;
        else reply.bytes = it->second + std::string(1, '\0');
        break;
      }
      case tunedeck::kCmdSetFeatureOption: {
        size_t eq = payload.find('=');
        (*options)[payload.substr(0, eq)] = payload.substr(eq + 1);
        break;
      }
      case tunedeck::kCmdGetCurrentPaper: reply.bytes = paper + std::string(1, '\0'); break;
      default: break;
    }
    return reply;
  });
}

void ScriptedPeer::Send(uint32_t code, const std::string& ansiPayload) {
  log.push_back({code, ansiPayload});
  if (!script_) return;
  Reply reply = script_(code, ansiPayload);
  if (reply.none) return;
  if (reply.delayMs == 0) {
    channel_->StoreReply(reply.marker, reply.bytes.data(), reply.bytes.size());
  } else {
    QueueReply(now_ + reply.delayMs, reply.marker, reply.bytes);
  }
}

void ScriptedPeer::QueueReply(uint32_t atMs, uint32_t marker, std::string bytes) {
  Queue(atMs, [this, marker, bytes] { channel_->StoreReply(marker, bytes.data(), bytes.size()); });
}

void ScriptedPeer::Queue(uint32_t at, std::function<void()> action) {
  Event event{at, std::move(action)};
  // Events due at the same time keep the order in which they were queued.
  auto pos = std::upper_bound(queue_.begin(), queue_.end(), at, [](uint32_t t, const Event& e) { return t < e.at; });
  queue_.insert(pos, std::move(event));
}

void ScriptedPeer::PumpOne(uint32_t timeoutMs) {
  ++pumpCalls;
  if (!queue_.empty() && queue_.front().at <= now_ + timeoutMs) {
    // Taken off the queue before it runs, so the action may itself queue events.
    Event event = std::move(queue_.front());
    queue_.pop_front();
    // An overdue event never turns the clock back: due at 1200 with the clock at 1500, it runs at
    // 1500.
    now_ = std::max(now_, event.at);
    event.action();
    return;
  }
  now_ += timeoutMs;  // nothing arrived: the wait ran out
}

}  // namespace pravik::testing
