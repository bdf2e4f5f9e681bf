/*
 * User clicks enter through UserClick, which drops them while the control cannot take focus and
 * otherwise calls SetChecked under the application's Guard; SetChecked stores the state, notifies
 * the peer and then raises the click.
 */
#include "ui/buttons.h"

#include "ui/application.h"

namespace pravik::ui {

std::unique_ptr<Peer> Button::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }
std::unique_ptr<Peer> SpeedButton::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }
std::unique_ptr<Peer> CheckBox::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }
std::unique_ptr<Peer> RadioButton::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Aspect::State);
  Click();
}

void CheckBox::UserClick() {
  if (!CanFocus()) return;
  Application::Current().Guard([this] { SetChecked(!checked_); });
}

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Aspect::State);
  // Ends the recursion from the loop below: a sibling being unchecked neither touches the others
  // nor raises OnClick.
  if (!checked_) return;
  if (Control* parent = Parent()) {
    for (size_t i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<RadioButton*>(&parent->Controls(i));
      if (sibling != nullptr && sibling != this) sibling->SetChecked(false);
    }
  }
  // Raised last, so a handler already finds the parent's other radio buttons unchecked.
  Click();
}

void RadioButton::UserClick() {
  if (!CanFocus()) return;
  Application::Current().Guard([this] { SetChecked(true); });
}

}  // namespace pravik::ui
