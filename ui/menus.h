// Context menus. Menu items are components of the form (so their captions
// are translated with it) and are listed in the menu that shows them.
#pragma once
#include <string>
#include <vector>

#include "ui/component.h"

namespace pravik::ui {

class PopupMenu;

class MenuItem : public Component {
 public:
  explicit MenuItem(Component* owner) : Component(owner) {}
  ~MenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption) { caption_ = std::string(caption); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  NotifyEvent OnClick;
  // The user picked the item: raises OnClick when the item is enabled.
  void Click();

  bool HasProperty(std::string_view name) const override { return name == "Caption"; }
  std::string GetProperty(std::string_view name) const override;
  bool SetProperty(std::string_view name, std::string_view value) override;

 private:
  friend class PopupMenu;
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  PopupMenu* menu_ = nullptr;
};

class PopupMenu : public Component {
 public:
  explicit PopupMenu(Component* owner) : Component(owner) {}
  ~PopupMenu() override;
  void Add(MenuItem& item);
  const std::vector<MenuItem*>& Items() const { return items_; }

 private:
  friend class MenuItem;
  std::vector<MenuItem*> items_;
};

}  // namespace pravik::ui
