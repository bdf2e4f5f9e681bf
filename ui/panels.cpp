/*
 * Works out the area in which panels and group boxes lay out their children, and asks the factory
 * for each container's peer. A panel's layout area depends on its frame, so a frame change goes to
 * the peer and also realigns the children.
 */
#include "ui/panels.h"

namespace pravik::ui {

int Panel::FrameWidth() const {
  // A raised outer bevel and a border width of 5 give 0 + 1 + 0 + 5 = 6. BevelCut::Space takes its
  // pixel too.
  return (borderSingle_ ? 1 : 0) + (bevelOuter_ != BevelCut::None ? 1 : 0) + (bevelInner_ != BevelCut::None ? 1 : 0) +
         borderWidth_;
}

Rect Panel::AlignRect() const {
  Rect r = ClientRect();
  int f = FrameWidth();
  return {r.Left + f, r.Top + f, r.Right - f, r.Bottom - f};
}

void Panel::FrameChanged() {
  Changed(Aspect::Contents);
  Realign();
}

std::unique_ptr<Peer> Panel::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

Rect GroupBox::AlignRect() const {
  Rect r = ClientRect();
  // The frame is two pixels wide; the caption line sits on the top edge.
  int captionHeight = MeasureText("0").Height;
  return {r.Left + 2, r.Top + captionHeight + 2, r.Right - 2, r.Bottom - 2};
}

std::unique_ptr<Peer> GroupBox::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }
std::unique_ptr<Peer> Bevel::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
