/*
 * Keeps the columns, items and selection of a list and tells the peer about changes. Adding or
 * deleting one item goes through Notify, which says what changed; other content changes send a
 * plain notice that makes the peer start over.
 */
#include "ui/list_view.h"

#include "ui/application.h"

namespace pravik::ui {

ListView::ListView(Component* owner) : Control(owner, TextProperty::None) {
  SetColor(kWindow);
  SetBounds(0, 0, 250, 150);
}

void ListView::AddColumn(std::string caption, int width) {
  columns_.push_back({std::move(caption), width});
  Changed(Aspect::Contents);
}

void ListView::SetColumnWidth(int index, int width) {
  columns_[static_cast<size_t>(index)].Width = width;
  Changed(Aspect::Contents);
}

// The change is readable only while Changed runs. Resetting it afterwards keeps a later plain
// notice from being taken for the same addition or deletion again.
void ListView::Notify(Change change, int index) {
  lastChange_ = change;
  lastChangeIndex_ = index;
  Changed(Aspect::Contents);
  lastChange_ = Change::None;
  lastChangeIndex_ = -1;
}

int ListView::AddItem(ListItem item) {
  items_.push_back(std::move(item));
  int index = ItemCount() - 1;
  Notify(Change::Added, index);
  return index;
}

void ListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  items_.erase(items_.begin() + index);
  // The selection follows its item: with item 3 selected, deleting item 1 makes it 2, and deleting
  // the selected item clears it.
  if (itemIndex_ == index) itemIndex_ = -1;
  else if (itemIndex_ > index) --itemIndex_;
  Notify(Change::Deleted, index);
}

void ListView::Clear() {
  items_.clear();
  itemIndex_ = -1;
  Changed(Aspect::Contents);
}

void ListView::SetItemIndex(int index) {
  // An index out of range clears the selection instead of failing.
  if (index < -1 || index >= ItemCount()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(Aspect::State);
}

void ListView::UserSelect(int index) {
  if (!CanFocus()) return;
  SetItemIndex(index);
}

std::unique_ptr<Peer> ListView::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
