// Timers fire OnTimer on the window thread every Interval milliseconds while
// enabled. Setting Enabled or Interval starts the count again. In headless
// mode the test moves the clock (HeadlessPlatform::AdvanceClock).
#pragma once
#include <cstdint>

#include "ui/component.h"

namespace pravik::ui {

class Timer : public Component {
 public:
  explicit Timer(Component* owner);
  ~Timer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  // Enabled with a non-zero interval.
  bool Running() const { return enabled_ && interval_ != 0; }

  NotifyEvent OnTimer;

  // For the platform: one tick.
  void Fire();

 private:
  void Update();

  bool enabled_ = true;
  uint32_t interval_ = 1000;
};

}  // namespace pravik::ui
