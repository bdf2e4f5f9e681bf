// For the demos that scripts drive (screenshots): the ready file appears once
// the window has been up for a moment, so that what it shows has been drawn,
// and a modal box opened meanwhile is up too (its loop runs the timers).
// The demo ends itself once the script has removed the file after its shot,
// or after a while when nobody does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/win/program_win.h"
#include "ui/forms.h"

namespace pravik::ui::win {

inline void SignalReadyAfter(Component* owner, uint32_t ms, std::string utf8Path, std::function<void()> end) {
  if (utf8Path.empty()) return;
  constexpr uint32_t kPollMs = 100;
  constexpr uint32_t kLingerMs = 10000;  // the longest a screenshot may take
  auto* timer = Add<Timer>(owner, "TimerReady");
  timer->SetInterval(ms);
  timer->OnTimer = [timer, path = std::move(utf8Path), end = std::move(end), signalled = false,
                    waited = uint32_t{0}](Component&) mutable {
    if (!signalled) {
      pravik::win::SignalReady(path);
      signalled = true;
      timer->SetInterval(kPollMs);
      return;
    }
    waited += kPollMs;
    if (pravik::win::ReadyStillThere(path) && waited < kLingerMs) return;
    timer->SetEnabled(false);
    end();
  };
}

}  // namespace pravik::ui::win
