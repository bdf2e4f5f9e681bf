// Page controls: one tab per sheet whose tab is visible; only the active
// sheet is shown.
#pragma once
#include <vector>

#include "ui/control.h"

namespace pravik::ui {

class PageControl;

// A page of a page control; set its parent to the page control.
class TabSheet : public Control {
 public:
  explicit TabSheet(Component* owner);
  ui::PageControl* PageControl() const;
  // A sheet whose tab is hidden cannot be chosen by the user.
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  void ParentChanged() override;
  void TextChanged() override;

 private:
  bool tabVisible_ = true;
};

enum class TabStyle { Tabs, Buttons, FlatButtons };

class PageControl : public Control {
 public:
  explicit PageControl(Component* owner);
  bool TabStop() const override { return true; }
  // The tab strip is read as the page it shows.
  std::string SpokenName() const override;

  int PageCount() const;
  TabSheet& Pages(int index) const;
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* sheet);
  ui::TabStyle Style() const { return style_; }
  void SetStyle(ui::TabStyle style);

  // The pages whose tabs show, in order.
  std::vector<TabSheet*> VisibleTabs() const;

  // The area of the pages, as the native control reports it.
  void PeerSetDisplayRect(const Rect& rect);

  void UserSelectPage(TabSheet* sheet);
  // The next (or previous) page whose tab shows, going round; as the user
  // chooses it.
  void SelectNextPage(bool forward);

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

  // For the sheets.
  void SheetsChanged();

 protected:
  Rect AlignRect() const override;

 private:
  std::vector<TabSheet*> Sheets() const;
  void ShowActive();

  TabSheet* active_ = nullptr;
  ui::TabStyle style_ = ui::TabStyle::Tabs;
  bool hasDisplayRect_ = false;
  Rect displayRect_;
};

}  // namespace pravik::ui
