// For the demos that scripts drive (screenshots): the ready file appears once
// the window has been up for a moment, so that what it shows has been drawn,
// and a modal box opened meanwhile is up too (its loop runs the timers).
// A while later the demo ends itself.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/win/program_win.h"
#include "ui/forms.h"

namespace pravik::ui::win {

inline void SignalReadyAfter(Component* owner, uint32_t ms, std::string utf8Path, std::function<void()> end) {
  if (utf8Path.empty()) return;
  constexpr uint32_t kLingerMs = 2000;  // time for the screenshot
  auto* timer = Add<Timer>(owner, "TimerReady");
  timer->SetInterval(ms);
  timer->OnTimer = [timer, path = std::move(utf8Path), end = std::move(end), signalled = false](Component&) mutable {
    if (signalled) {
      timer->SetEnabled(false);
      end();
      return;
    }
    pravik::win::SignalReady(path);
    signalled = true;
    timer->SetInterval(kLingerMs);
  };
}

}  // namespace pravik::ui::win
