// Drop-down lists, optionally drawn by the program with a fixed item height.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"

namespace pravik::ui {

enum class ComboStyle { DropDownList, OwnerDrawFixed };

class ComboBox;
using DrawItemEvent =
    std::function<void(ComboBox& sender, int index, Canvas& canvas, const Rect& rect, uint32_t state)>;

// Setting ItemIndex raises nothing; a user's selection raises OnChange.
class ComboBox : public Control {
 public:
  explicit ComboBox(Component* owner);
  bool TabStop() const override { return true; }

  const std::vector<std::string>& Items() const { return items_; }
  // Replaces the items; nothing stays selected.
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  int ItemIndex() const { return itemIndex_; }
  // An index outside the items selects nothing.
  void SetItemIndex(int index);
  // The selected item, or empty.
  std::string Text() const;

  ComboStyle Style() const { return style_; }
  void SetStyle(ComboStyle style) {
    style_ = style;
    Changed(Aspect::Contents);
  }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) {
    dropDownCount_ = count;
    Changed(Aspect::Contents);
  }

  NotifyEvent OnChange;
  DrawItemEvent OnDrawItem;

  void UserSelect(int index);

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  ComboStyle style_ = ComboStyle::DropDownList;
  int itemHeight_ = 16;
  int dropDownCount_ = 8;
};

}  // namespace pravik::ui
