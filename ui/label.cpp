/*
 * Fits an auto-sized label to its displayed text whenever text, font or AutoSize changes; docked
 * labels keep the size docking gives them.
 */
#include "ui/label.h"

namespace pravik::ui {

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void Label::SetAlignment(ui::Alignment alignment) {
  alignment_ = alignment;
  Changed(Aspect::Contents);
}

void Label::AdjustSize() {
  if (!autoSize_ || Align() != ui::Align::None) return;
  Size size = MeasureText(DisplayText(Caption()));
  // With left 10, width 50 and a new width of 30, left becomes 30 and the right edge stays at 60.
  int left = alignment_ == ui::Alignment::Right ? Left() + Width() - size.Width : Left();
  SetBounds(left, Top(), size.Width, size.Height);
}

std::unique_ptr<Peer> Label::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
