/*
 * Links menus and their items in both directions. Either destructor undoes its side of the link,
 * so menu and items can be destroyed in any order.
 */
#include "ui/menus.h"

#include <algorithm>

#include "ui/application.h"

namespace pravik::ui {

MenuItem::~MenuItem() {
  if (menu_ != nullptr) std::erase(menu_->items_, this);
}

void MenuItem::Click() {
  if (!enabled_ || !OnClick) return;
  Application::Current().Guard([this] { OnClick(*this); });
}

std::string MenuItem::GetProperty(std::string_view name) const { return HasProperty(name) ? caption_ : std::string(); }

bool MenuItem::SetProperty(std::string_view name, std::string_view value) {
  if (!HasProperty(name)) return false;
  SetCaption(value);
  return true;
}

PopupMenu::~PopupMenu() {
  for (MenuItem* item : items_) item->menu_ = nullptr;
}

void PopupMenu::Add(MenuItem& item) {
  // An item is in one menu at a time; adding it again to the same menu moves it to the end.
  if (item.menu_ != nullptr) std::erase(item.menu_->items_, &item);
  item.menu_ = this;
  items_.push_back(&item);
}

}  // namespace pravik::ui
