/*
 * Keeps the item list and a selected index that is either -1 or a valid position, notifies the
 * peer of changes, and raises OnChange only for a selection made through UserSelect.
 */
#include "ui/combo_box.h"

#include "ui/application.h"

namespace pravik::ui {

ComboBox::ComboBox(Component* owner) : Control(owner, TextProperty::None) {
  // An explicit colour also stops the parent's colour from replacing it.
  SetColor(kWindow);
  SetBounds(0, 0, 145, 21);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed(Aspect::Contents);
}

void ComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed(Aspect::Contents);
}

void ComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Aspect::State);
}

std::string ComboBox::Text() const { return itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)] : std::string(); }

void ComboBox::SetItemHeight(int height) {
  if (height == itemHeight_) return;
  itemHeight_ = height;
  Changed(Aspect::Contents);
}

void ComboBox::UserSelect(int index) {
  // Indexes out of range are rejected here because SetItemIndex would take them as a request to
  // clear the selection.
  if (!CanFocus() || index < 0 || index >= static_cast<int>(items_.size()) || index == itemIndex_) return;
  Application::Current().Guard([this, index] {
    SetItemIndex(index);
    if (OnChange) OnChange(*this);
  });
}

std::unique_ptr<Peer> ComboBox::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
