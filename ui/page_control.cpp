/*
 * Keeps one sheet of a page control active and the others hidden. The list of sheets is not stored
 * but read from the child controls on each call, so child order is page order. A sheet reports a
 * new parent, caption or tab visibility to SheetsChanged, which settles the active page before it
 * updates what is shown. User choices pass the checks in UserSelectPage before they reach
 * SetActivePage.
 */
#include "ui/page_control.h"

#include <algorithm>

#include "ui/application.h"

namespace pravik::ui {

TabSheet::TabSheet(Component* owner) : Control(owner, TextProperty::Caption) {
  SetAlign(ui::Align::Client);
  // Hidden until ShowActive finds it to be the active sheet.
  SetVisible(false);
}

ui::PageControl* TabSheet::PageControl() const { return dynamic_cast<ui::PageControl*>(Parent()); }

void TabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  if (ui::PageControl* pages = PageControl()) pages->SheetsChanged();
}

void TabSheet::ParentChanged() {
  if (ui::PageControl* pages = PageControl()) pages->SheetsChanged();
}

void TabSheet::TextChanged() {
  if (ui::PageControl* pages = PageControl()) pages->SheetsChanged();
}

std::unique_ptr<Peer> TabSheet::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

PageControl::PageControl(Component* owner) : Control(owner, TextProperty::None) { SetBounds(0, 0, 289, 193); }

std::vector<TabSheet*> PageControl::Sheets() const {
  std::vector<TabSheet*> sheets;
  for (size_t i = 0; i < ControlCount(); ++i) {
    if (auto* sheet = dynamic_cast<TabSheet*>(&Controls(i))) sheets.push_back(sheet);
  }
  return sheets;
}

int PageControl::PageCount() const { return static_cast<int>(Sheets().size()); }

// An index out of range throws std::out_of_range; a negative one turns into a huge size_t and
// throws too.
TabSheet& PageControl::Pages(int index) const { return *Sheets().at(static_cast<size_t>(index)); }

std::vector<TabSheet*> PageControl::VisibleTabs() const {
  std::vector<TabSheet*> tabs = Sheets();
  std::erase_if(tabs, [](TabSheet* t) { return !t->TabVisible(); });
  return tabs;
}

void PageControl::ShowActive() {
  for (TabSheet* sheet : Sheets()) sheet->SetVisible(sheet == active_);
}

void PageControl::SetActivePage(TabSheet* sheet) {
  // Null is accepted and hides every sheet. A sheet whose tab is hidden is accepted too, unlike in
  // UserSelectPage.
  if (sheet != nullptr && sheet->Parent() != this) return;
  active_ = sheet;
  ShowActive();
  Changed(Aspect::State);
}

void PageControl::SheetsChanged() {
  std::vector<TabSheet*> sheets = Sheets();
  auto at = std::find(sheets.begin(), sheets.end(), active_);
  // Also taken when no page was active, so the first sheet with a visible tab becomes active by
  // itself. The old pointer is only compared here, not followed, as its sheet may have left.
  if (at == sheets.end()) {
    active_ = nullptr;
    std::vector<TabSheet*> tabs = VisibleTabs();
    if (!tabs.empty()) active_ = tabs.front();
  } else if (!active_->TabVisible()) {
    // The page whose tab went hides; the next visible tab takes over, or
    // the last one before it.
    auto after = std::find_if(at, sheets.end(), [](TabSheet* t) { return t->TabVisible(); });
    if (after != sheets.end()) {
      active_ = *after;
    } else {
      // The reversed iterator starts just before the hidden page: with A and B visible and C
      // going, B is found first.
      auto before =
          std::find_if(std::make_reverse_iterator(at), sheets.rend(), [](TabSheet* t) { return t->TabVisible(); });
      active_ = before != sheets.rend() ? *before : nullptr;
    }
  }
  ShowActive();
  Changed(Aspect::Contents);
}

void PageControl::SetStyle(ui::TabStyle style) {
  style_ = style;
  // The reported area belonged to the old style; AlignRect estimates until a new report comes.
  hasDisplayRect_ = false;
  Changed(Aspect::Contents);
  Realign();
}

void PageControl::PeerSetDisplayRect(const Rect& rect) {
  if (hasDisplayRect_ && rect == displayRect_) return;
  hasDisplayRect_ = true;
  displayRect_ = rect;
  Realign();
}

Rect PageControl::AlignRect() const {
  if (hasDisplayRect_) return displayRect_;
  // Until the native control reports it: one row of tabs above the pages.
  int tabHeight = MeasureText("0").Height + 6;
  // With text 14 high, tabHeight is 20 and a 289 by 193 control gives {4, 24, 285, 189}.
  if (style_ == ui::TabStyle::Tabs) return {4, tabHeight + 4, Width() - 4, Height() - 4};
  return {0, tabHeight + 3, Width(), Height()};
}

void PageControl::UserSelectPage(TabSheet* sheet) {
  if (!CanFocus() || sheet == nullptr || !sheet->TabVisible()) return;
  SetActivePage(sheet);
}

void PageControl::SelectNextPage(bool forward) {
  std::vector<TabSheet*> tabs = VisibleTabs();
  if (tabs.empty()) return;
  auto at = std::find(tabs.begin(), tabs.end(), active_);
  size_t n = tabs.size();
  size_t index = at == tabs.end() ? 0 : static_cast<size_t>(at - tabs.begin());
  // Adding n before subtracting keeps the unsigned index from wrapping: with three tabs, back from
  // 0 gives 2, forward from 2 gives 0.
  size_t next = at == tabs.end() ? (forward ? 0 : n - 1) : (forward ? index + 1 : index + n - 1) % n;
  UserSelectPage(tabs[next]);
}

std::unique_ptr<Peer> PageControl::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui

namespace pravik::ui {

std::string PageControl::SpokenName() const {
  if (!AccessibleName().empty() || AccessibleLabel() != nullptr || ActivePage() == nullptr) return Control::SpokenName();
  return DisplayText(ActivePage()->Caption());
}

}  // namespace pravik::ui
