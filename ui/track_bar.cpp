/*
 * Keeps a track bar's range and position consistent. The range and position setters meet in
 * SetParams, which stores the new values and tells the peer before it raises OnChange.
 */
#include "ui/track_bar.h"

#include <algorithm>

#include "ui/application.h"

namespace pravik::ui {

TrackBar::TrackBar(Component* owner) : Control(owner, TextProperty::None) { SetBounds(0, 0, 150, 45); }

void TrackBar::SetMin(int min) { SetParams(min, std::max(min, max_), position_); }
// With 0 to 10 and position 3, SetMax(-5) gives the range -5 to -5 and position -5.
void TrackBar::SetMax(int max) { SetParams(std::min(min_, max), max, position_); }
void TrackBar::SetPosition(int position) { SetParams(min_, max_, position); }

void TrackBar::SetParams(int min, int max, int position) {
  // std::clamp needs min <= max, which the three callers ensure.
  position = std::clamp(position, min, max);
  if (min != min_ || max != max_) {
    min_ = min;
    max_ = max;
    Changed(Aspect::Contents);
  }
  if (position == position_) return;
  position_ = position;
  Changed(Aspect::State);
  if (OnChange) OnChange(*this);
}

void TrackBar::UserSetPosition(int position) {
  if (!CanFocus()) return;
  Application::Current().Guard([this, position] { SetPosition(position); });
}

std::unique_ptr<Peer> TrackBar::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
