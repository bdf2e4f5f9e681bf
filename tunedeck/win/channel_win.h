// The feature channel over WM_COPYDATA between real windows.
#pragma once
#include <windows.h>

#include <functional>

#include "tunedeck/feature_channel.h"

namespace pravik::tunedeck::win {

class CopyDataTransport final : public ChannelTransport {
 public:
  using Pump = std::function<void(uint32_t timeoutMs)>;
  // `pump` handles one window message, waiting at most the given time.
  CopyDataTransport(HWND dialogWindow, Pump pump) : dialog_(dialogWindow), pump_(std::move(pump)) {}

  // Replies go to this window: the panel's main form.
  void SetReplyWindow(HWND window) { replyWindow_ = window; }

  void Send(uint32_t code, const std::string& ansiPayload) override;
  void PumpOne(uint32_t timeoutMs) override { pump_(timeoutMs); }
  uint32_t TickCount() override { return GetTickCount(); }

 private:
  HWND dialog_;
  HWND replyWindow_ = nullptr;
  Pump pump_;
};

// The reply handler's half on the window side: copies the message's bytes.
void StoreCopyDataReply(FeatureChannel& channel, LPARAM lParam);

// Handles one window message, waiting at most timeoutMs for it. A WM_QUIT
// is put back for the message loop.
void PumpOneMessage(uint32_t timeoutMs);

}  // namespace pravik::tunedeck::win
