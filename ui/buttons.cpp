/*
 * Carries out state changes of check boxes and radio buttons, and hands each button kind to the
 * peer factory. A user's click passes CanFocus and Guard, then lands in SetChecked, which program
 * code also calls directly. Radio buttons have no group object: their siblings are found by
 * scanning the parent's direct children on each change.
 */
#include "ui/buttons.h"

#include "ui/application.h"
#include "ui/reading_order.h"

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

namespace {

template <typename Action>
void ForEachRadio(Control* parent, Action action) {
  if (parent == nullptr) return;
  for (size_t i = 0; i < parent->ControlCount(); ++i) {
    if (auto* radio = dynamic_cast<RadioButton*>(&parent->Controls(i))) action(*radio);
  }
}

}  // namespace

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Aspect::State);
  if (checked_) {
    ForEachRadio(Parent(), [this](RadioButton& sibling) {
      // The nested call runs with checked_ false, so it unchecks nobody else and raises no
      // OnClick.
      if (&sibling != this) sibling.SetChecked(false);
    });
  }
  // Which of them Tab stops at may have changed.
  ForEachRadio(Parent(), [this](RadioButton& sibling) {
    if (&sibling != this) sibling.Changed(Aspect::State);
  });
  // Raised last, so a handler already sees the siblings unchecked.
  if (checked_) Click();
}

bool RadioButton::GroupTabStop() const {
  if (checked_ || Parent() == nullptr) return checked_;
  bool anyChecked = false;
  ForEachRadio(Parent(), [&anyChecked](RadioButton& r) { anyChecked = anyChecked || r.Checked(); });
  if (anyChecked) return false;
  for (Control* c : ReadingOrder(*Parent())) {
    if (dynamic_cast<RadioButton*>(c) != nullptr) return c == this;
  }
  return false;
}

void RadioButton::UserClick() {
  if (!CanFocus()) return;
  // Clicking a button that is already checked ends at SetChecked's first test and raises nothing.
  Application::Current().Guard([this] { SetChecked(true); });
}

}  // namespace pravik::ui
