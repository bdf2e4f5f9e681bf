#include "ui/win/list_peers.h"

namespace pravik::ui::win {

TrackBarPeer::TrackBarPeer(TrackBar& bar) : WindowPeer(bar), bar_(bar) { CreateChild(TRACKBAR_CLASSW, Style(), 0); }

DWORD TrackBarPeer::Style() const {
  DWORD style = TBS_HORZ;
  if (bar_.TickStyle() == TickStyle::None) {
    style |= TBS_NOTICKS;
  } else {
    style |= TBS_AUTOTICKS;
    if (bar_.TickMarks() == TickMarks::Both) style |= TBS_BOTH;
    if (bar_.TickMarks() == TickMarks::TopLeft) style |= TBS_TOP;
  }
  if (bar_.ShowSelRange()) style |= TBS_ENABLESELRANGE;
  if (bar_.PositionToolTip() != PositionToolTip::None) style |= TBS_TOOLTIPS;
  return style;
}

bool TrackBarPeer::Apply(Aspect aspect) {
  switch (aspect) {
    case Aspect::Contents: {
      Sync sync(*this);
      // The low 16 bits hold the control's own styles and are replaced; the window styles above
      // them, such as visible and disabled, stay.
      LONG_PTR keep = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(0xFFFF);
      SetWindowLongPtrW(hwnd_, GWL_STYLE, keep | static_cast<LONG_PTR>(Style()));
      SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.Min());
      SendMessageW(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.Max());
      SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, bar_.PageSize());
      SendMessageW(hwnd_, TBM_SETTICFREQ, static_cast<WPARAM>(bar_.Frequency()), 0);
      if (bar_.PositionToolTip() != PositionToolTip::None) {
        SendMessageW(hwnd_, TBM_SETTIPSIDE, bar_.PositionToolTip() == PositionToolTip::Top ? TBTS_TOP : TBTS_BOTTOM, 0);
      }
      // The position comes after the range, because the control clamps it: 150 sent under an old
      // maximum of 100 would become 100. TRUE redraws once for all of the changes.
      SendMessageW(hwnd_, TBM_SETPOS, TRUE, bar_.Position());
      return true;
    }
    case Aspect::State: {
      Sync sync(*this);
      SendMessageW(hwnd_, TBM_SETPOS, TRUE, bar_.Position());
      return true;
    }
    default: return false;
  }
}

void TrackBarPeer::OnScroll(WORD code) {
  if (Syncing()) return;
  int position = static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
  bar_.UserSetPosition(position);
  // If the model settled on another position, the thumb is moved there.
  if (bar_.Position() != position) Changed(Aspect::State);
}

}  // namespace pravik::ui::win
