// Horizontal track bars. Setting Position to a new value raises OnChange, as
// the user's dragging or arrow keys do; a range that moves the position
// raises it too.
#pragma once
#include "ui/control.h"

namespace pravik::ui {

enum class TickMarks { BottomRight, TopLeft, Both };
enum class TickStyle { None, Auto };
enum class PositionToolTip { None, Top, Bottom };

class TrackBar : public Control {
 public:
  explicit TrackBar(Component* owner);
  bool TabStop() const override { return true; }

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // A minimum above the maximum takes the maximum with it, and the other way
  // round; the position is kept inside the range.
  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int size) {
    pageSize_ = size;
    Changed(Aspect::Contents);
  }
  int Frequency() const { return frequency_; }
  void SetFrequency(int frequency) {
    frequency_ = frequency;
    Changed(Aspect::Contents);
  }
  ui::TickMarks TickMarks() const { return tickMarks_; }
  void SetTickMarks(ui::TickMarks marks) {
    tickMarks_ = marks;
    Changed(Aspect::Contents);
  }
  ui::TickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(ui::TickStyle style) {
    tickStyle_ = style;
    Changed(Aspect::Contents);
  }
  bool ShowSelRange() const { return showSelRange_; }
  void SetShowSelRange(bool on) {
    showSelRange_ = on;
    Changed(Aspect::Contents);
  }
  ui::PositionToolTip PositionToolTip() const { return toolTip_; }
  void SetPositionToolTip(ui::PositionToolTip tip) {
    toolTip_ = tip;
    Changed(Aspect::Contents);
  }

  NotifyEvent OnChange;

  // The user moved the thumb to this position.
  void UserSetPosition(int position);

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  void SetParams(int min, int max, int position);

  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int pageSize_ = 2;
  int frequency_ = 1;
  ui::TickMarks tickMarks_ = ui::TickMarks::BottomRight;
  ui::TickStyle tickStyle_ = ui::TickStyle::Auto;
  bool showSelRange_ = true;
  ui::PositionToolTip toolTip_ = ui::PositionToolTip::None;
};

}  // namespace pravik::ui
