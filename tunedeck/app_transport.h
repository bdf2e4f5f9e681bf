// The feature channel's transport inside the application: requests go out
// through a sender (SendMessage on Windows), the wait pumps the
// application's messages so timers and clicks keep running.
#pragma once
#include <functional>
#include <string>

#include "tunedeck/feature_channel.h"
#include "ui/application.h"

namespace pravik::tunedeck {

class AppTransport final : public ChannelTransport {
 public:
  using Sender = std::function<void(uint32_t code, const std::string& ansiPayload)>;
  explicit AppTransport(Sender sender) : sender_(std::move(sender)) {}

  void Send(uint32_t code, const std::string& ansiPayload) override { sender_(code, ansiPayload); }
  void PumpOne(uint32_t timeoutMs) override { ui::Application::Current().HandleMessage(timeoutMs); }
  uint32_t TickCount() override { return ui::Application::Current().TickCount(); }

 private:
  Sender sender_;
};

}  // namespace pravik::tunedeck
