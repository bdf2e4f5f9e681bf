/*
 * Drives a timer through the platform: each change of a setting stops it and starts it again if it
 * is still running.
 */
#include "ui/timer.h"

#include "ui/application.h"

namespace pravik::ui {

Timer::Timer(Component* owner) : Component(owner) { Update(); }

Timer::~Timer() { Application::Current().GetPlatform().StopTimer(*this); }

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void Timer::SetInterval(uint32_t ms) {
  interval_ = ms;
  Update();
}

void Timer::Update() {
  Platform& platform = Application::Current().GetPlatform();
  platform.StopTimer(*this);
  if (Running()) platform.StartTimer(*this);
}

void Timer::Fire() {
  // A tick that arrives after the timer was disabled is dropped.
  if (!Running() || !OnTimer) return;
  Application::Current().Guard([this] { OnTimer(*this); });
}

}  // namespace pravik::ui
