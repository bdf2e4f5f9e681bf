/*
 * Declares the Win32 side of the peer factory, through which controls get their windows without
 * naming a Win32 class.
 */
#pragma once
#include "ui/peer.h"

namespace pravik::ui::win {

// Holds no state of its own. A new kind of control needs an overload in PeerFactory, one here and
// a peer class for the definition to construct.
class WinPeerFactory final : public PeerFactory {
 public:
  std::unique_ptr<Peer> Make(Form&) override;
  std::unique_ptr<Peer> Make(Panel&) override;
  std::unique_ptr<Peer> Make(GroupBox&) override;
  std::unique_ptr<Peer> Make(Bevel&) override;
  std::unique_ptr<Peer> Make(Label&) override;
  std::unique_ptr<Peer> Make(Button&) override;
  std::unique_ptr<Peer> Make(SpeedButton&) override;
  std::unique_ptr<Peer> Make(CheckBox&) override;
  std::unique_ptr<Peer> Make(RadioButton&) override;
  std::unique_ptr<Peer> Make(Edit&) override;
  std::unique_ptr<Peer> Make(ComboBox&) override;
  std::unique_ptr<Peer> Make(TrackBar&) override;
  std::unique_ptr<Peer> Make(ListView&) override;
  std::unique_ptr<Peer> Make(PageControl&) override;
  std::unique_ptr<Peer> Make(TabSheet&) override;
  std::unique_ptr<Peer> Make(Image&) override;
};

}  // namespace pravik::ui::win
