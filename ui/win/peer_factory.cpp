/*
 * Turns each kind of control into the window class that shows it on Win32. The compiler picks the
 * overload from the static type of the argument, so no runtime type test is needed. Every call
 * makes a new peer, and the caller owns it through the returned base pointer.
 */
#include "ui/win/peer_factory.h"

#include "ui/win/button_peers.h"
#include "ui/win/form_peer.h"
#include "ui/win/list_peers.h"
#include "ui/win/pane_peers.h"
#include "ui/win/text_peers.h"

namespace pravik::ui::win {

std::unique_ptr<Peer> WinPeerFactory::Make(Form& c) { return std::make_unique<FormPeer>(c); }
// The pane and text peers create their window in the constructor and keep a reference to the
// control, which therefore has to outlive the peer.
std::unique_ptr<Peer> WinPeerFactory::Make(Panel& c) { return std::make_unique<PanelPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(GroupBox& c) { return std::make_unique<GroupBoxPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(Bevel& c) { return std::make_unique<BevelPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(Label& c) { return std::make_unique<LabelPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(Button& c) { return std::make_unique<ButtonPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(SpeedButton& c) { return std::make_unique<SpeedButtonPeer>(c); }
// Check boxes and radio buttons share one peer class, so a change to CheckPeer affects both.
std::unique_ptr<Peer> WinPeerFactory::Make(CheckBox& c) { return std::make_unique<CheckPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(RadioButton& c) { return std::make_unique<CheckPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(Edit& c) { return std::make_unique<EditPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(ComboBox& c) { return std::make_unique<ComboPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(TrackBar& c) { return std::make_unique<TrackBarPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(ListView& c) { return std::make_unique<ListViewPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(PageControl& c) { return std::make_unique<PageControlPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(TabSheet& c) { return std::make_unique<TabSheetPeer>(c); }
std::unique_ptr<Peer> WinPeerFactory::Make(Image& c) { return std::make_unique<ImagePeer>(c); }

}  // namespace pravik::ui::win
