// List views: a report with columns (sub-items beyond the last column are
// kept but not shown) or large icons; one item can be selected.
#pragma once
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/image.h"

namespace pravik::ui {

enum class ViewStyle { Icon, Report };

struct ListColumn {
  std::string Caption;
  int Width = 50;
};

struct ListItem {
  std::string Caption;
  std::vector<std::string> SubItems;
  int ImageIndex = -1;
  bool operator==(const ListItem&) const = default;
};

// Setting ItemIndex raises nothing; OnDblClick reports the user's double click.
class ListView : public Control {
 public:
  explicit ListView(Component* owner);
  bool TabStop() const override { return true; }

  ui::ViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(ui::ViewStyle style) {
    viewStyle_ = style;
    Changed(Aspect::Contents);
  }

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const ListColumn& Column(int index) const { return columns_[static_cast<size_t>(index)]; }
  void AddColumn(std::string caption, int width);
  void SetColumnWidth(int index, int width);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const ListItem& Item(int index) const { return items_[static_cast<size_t>(index)]; }
  // Returns the new item's index.
  int AddItem(ListItem item);
  void DeleteItem(int index);
  void Clear();
  // The selected item's index, -1 for none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  const ListItem* Selected() const { return itemIndex_ >= 0 ? &items_[static_cast<size_t>(itemIndex_)] : nullptr; }

  ImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(ImageList* images) {
    smallImages_ = images;
    Changed(Aspect::Contents);
  }
  ImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(ImageList* images) {
    largeImages_ = images;
    Changed(Aspect::Contents);
  }

  // Style flags, read when the window is made.
  bool ReadOnly = true;
  bool ColumnClick = true;
  bool HideSelection = true;
  bool FlatScrollBars = false;
  bool AutoArrange = false;
  bool RowSelect = false;
  int BorderWidth = 0;

  // The user selected the item (-1: cleared the selection).
  void UserSelect(int index);

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

  // For the peer: what the last Contents notice was about. One item added
  // or deleted is applied as such; None means start over.
  enum class Change { None, Added, Deleted };
  Change LastChange() const { return lastChange_; }
  int LastChangeIndex() const { return lastChangeIndex_; }

 private:
  void Notify(Change change, int index);

  ui::ViewStyle viewStyle_ = ui::ViewStyle::Icon;
  std::vector<ListColumn> columns_;
  std::vector<ListItem> items_;
  int itemIndex_ = -1;
  ImageList* smallImages_ = nullptr;
  ImageList* largeImages_ = nullptr;
  Change lastChange_ = Change::None;
  int lastChangeIndex_ = -1;
};

}  // namespace pravik::ui
