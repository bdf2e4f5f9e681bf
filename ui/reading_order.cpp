/*
 * Derives an order for controls from their bounds and searches it for the next one to focus.
 * ReadingOrder sorts one container's children, and AddTabStops applies it level by level to build
 * TabOrder. NextFocusable and FirstField walk that list and skip what TabStopsAt turns down.
 * Nothing is cached: each call works from the controls as they are now.
 */
#include "ui/reading_order.h"

#include <algorithm>

#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/panels.h"

namespace pravik::ui {
namespace {

bool MiddleWithin(const Control& a, const Control& b) {
  int middle = a.Top() + a.Height() / 2;
  return middle >= b.Top() && middle < b.Top() + std::max(b.Height(), 1);
}

// Tested both ways so that a tall control does not share a row with a small one beside its top:
// with heights 100 and 20, both at top 0, the middles are 50 and 10, and 50 lies outside the small
// one.
bool SameRow(const Control& a, const Control& b) { return MiddleWithin(a, b) && MiddleWithin(b, a); }

// The sibling a label names, if it names one.
Control* Named(const Control& c) {
  auto* label = dynamic_cast<const Label*>(&c);
  if (label == nullptr || label->FocusControl() == nullptr) return nullptr;
  Control* target = label->FocusControl();
  return target->Parent() == c.Parent() && target != &c ? target : nullptr;
}

void AddTabStops(const Control& parent, std::vector<Control*>& out) {
  for (Control* c : ReadingOrder(parent)) {
    if (c->TabStop()) out.push_back(c);
    AddTabStops(*c, out);
  }
}

}  // namespace

std::vector<Control*> ReadingOrder(const Control& parent) {
  std::vector<Control*> placed, labels, bevels;
  for (size_t i = 0; i < parent.ControlCount(); ++i) {
    Control& c = parent.Controls(i);
    if (Named(c) != nullptr) labels.push_back(&c);
    else if (dynamic_cast<Bevel*>(&c) != nullptr) bevels.push_back(&c);
    else placed.push_back(&c);
  }
  // Rows, each led by its highest (then leftmost) control.
  std::stable_sort(placed.begin(), placed.end(), [](const Control* a, const Control* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  // Only a row's leader is compared. With height 20 and tops 0, 8 and 16, the third control
  // matches the second but not the first, so it starts a row of its own.
  std::vector<std::vector<Control*>> rows;
  for (Control* c : placed) {
    auto row = std::find_if(rows.begin(), rows.end(), [c](const auto& r) { return SameRow(*r.front(), *c); });
    if (row != rows.end()) row->push_back(c);
    else rows.push_back({c});
  }
  std::vector<Control*> order;
  // Sorting by Left waits until all rows are formed, since it can move the leader from the front.
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const Control* a, const Control* b) {
      return a->Left() != b->Left() ? a->Left() < b->Left() : a->Top() < b->Top();
    });
    order.insert(order.end(), row.begin(), row.end());
  }
  // Two labels that name the same control keep their child order, as each goes in directly before
  // it.
  for (Control* label : labels) {
    auto at = std::find(order.begin(), order.end(), Named(*label));
    order.insert(at, label);
  }
  order.insert(order.end(), bevels.begin(), bevels.end());
  return order;
}

std::vector<Control*> TabOrder(const Control& root) {
  std::vector<Control*> out;
  AddTabStops(root, out);
  return out;
}

namespace {

// Where Tab may stop: a radio button only where its group is entered, so
// that moving the focus never selects another radio of a group.
bool TabStopsAt(Control* c) {
  if (!c->CanFocus()) return false;
  auto* radio = dynamic_cast<RadioButton*>(c);
  return radio == nullptr || radio->GroupTabStop();
}

}  // namespace

Control* NextFocusable(const Control& root, const Control* from) {
  std::vector<Control*> order = TabOrder(root);
  auto at = std::find(order.begin(), order.end(), from);
  // A null or unlisted `from` starts the search at the front. With four stops and `from` at index
  // 2 it visits 3, 0, 1 and then 2, which is `from` itself and is refused.
  size_t start = at == order.end() ? 0 : static_cast<size_t>(at - order.begin()) + 1;
  for (size_t i = 0; i < order.size(); ++i) {
    Control* c = order[(start + i) % order.size()];
    if (c != from && TabStopsAt(c)) return c;
  }
  return nullptr;
}

Control* FirstField(const Control& root) {
  Control* first = nullptr;
  for (Control* c : TabOrder(root)) {
    if (!TabStopsAt(c)) continue;
    // A button is only remembered, because a field further along the order still wins over it.
    if (dynamic_cast<Button*>(c) == nullptr && dynamic_cast<SpeedButton*>(c) == nullptr) return c;
    if (first == nullptr) first = c;
  }
  return first;
}

}  // namespace pravik::ui
