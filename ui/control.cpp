/*
 * Keeps a tree of visual controls consistent: parent links, docked layout, inherited font and
 * colour, focus and native windows. A typical setter returns if nothing changes, stores the value,
 * tells the peer through Changed, then runs hooks and realigns or passes the value to children.
 * The parent tree is separate from ownership, which Component handles. Without peers the same
 * model code runs and Changed does nothing. User input enters through the User* methods, which
 * test CanFocus and run handlers under Guard.
 */
#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/buttons.h"
#include "ui/form.h"
#include "ui/reading_order.h"

namespace pravik::ui {

std::string DisplayText(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    // Steps onto the character after the marker, so "&File" gives "File" and "A&&B" gives "A&B". A
    // lone "&" at the very end is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

char AccessKey(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') {
      char c = caption[i + 1];
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // Skips the second half of "&&"; otherwise "a&&b" would seem to mark 'b'.
    ++i;
  }
  return '\0';
}

Control::Control(Component* owner, TextProperty published) : Component(owner), published_(published) {}

Control::~Control() {
  DestroyPeer();
  // When a form itself is being destroyed, its Form part is already gone here, so the cast in
  // ParentForm gives null and the call is skipped.
  if (Form* form = ParentForm(); form != nullptr) form->ControlGone(this);
  // Children belong to their owners and may outlive this control, so they are only unlinked, not
  // deleted.
  for (Control* child : children_) child->parent_ = nullptr;
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (align_ != ui::Align::None) parent_->Realign();
  }
}

void Control::SetParent(Control* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The window goes together with those of the children; new ones are made below if the new
    // parent already has its own.
    DestroyPeer();
    parent_->Realign();
  }
  parent_ = parent;
  if (parent_ == nullptr) {
    ParentChanged();
    return;
  }
  parent_->children_.push_back(this);
  if (parentFont_) InheritFont(parent_->font_);
  if (parentColor_) InheritColor(parent_->color_);
  parent_->Realign();
  // If the parent has no window yet, this control gets one later, when CreatePeers walks down from
  // above.
  if (parent_->peer_ != nullptr) {
    if (PeerFactory* factory = Application::Current().GetPlatform().Peers()) CreatePeers(*factory);
  }
  ParentChanged();
  // ParentChanged is virtual and may change the parent again, hence the second test of parent_.
  if (peer_ != nullptr && parent_ != nullptr) parent_->ArrangeWindowOrder();
}

void Control::MoveChildBefore(Control& child, const Control& before) {
  auto& list = children_;
  auto from = std::find(list.begin(), list.end(), &child);
  if (from == list.end() || std::find(list.begin(), list.end(), &before) == list.end()) return;
  list.erase(from);
  // The erase shifted the list, so the place is looked up afresh. With children A, B, C, moving C
  // before A gives C, A, B.
  list.insert(std::find(list.begin(), list.end(), &before), &child);
}

void Control::ArrangeWindowOrder() {
  const Peer* previous = nullptr;
  bool inRadioGroup = false;
  for (Control* c : ReadingOrder(*this)) {
    if (c->peer_ == nullptr) continue;
    // A run of radio buttons is one group for the arrow keys; every other
    // control is a group of its own.
    bool radio = dynamic_cast<RadioButton*>(c) != nullptr;
    // For an edit, two radio buttons and a push button the flags are true, true, false, true. A
    // label between the radio buttons does not split their group, as only tab stops update
    // inRadioGroup.
    bool groupStart = c->TabStop() && !(radio && inRadioGroup);
    if (c->TabStop()) inRadioGroup = radio;
    previous = c->peer_->PlaceAfter(previous, groupStart);
    c->ArrangeWindowOrder();
  }
}

Form* Control::ParentForm() {
  Control* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  // Null when the topmost control is not a form, as for a panel not yet placed on one.
  return dynamic_cast<Form*>(c);
}

void Control::SetBounds(int left, int top, int width, int height) {
  ApplyBounds({left, top, left + std::max(width, 0), top + std::max(height, 0)});
  // The parent then decides the position again: a top-aligned child keeps the height given here,
  // but its left, top and width are overwritten.
  if (align_ != ui::Align::None) ParentRealign();
}

void Control::PeerSetBounds(const Rect& bounds) {
  Rect before = bounds_;
  ApplyBounds(bounds);
  if (align_ != ui::Align::None && bounds_ != before) ParentRealign();
}

void Control::ApplyBounds(const Rect& bounds) {
  // Also ends the round trip when a window reports back bounds the model already holds.
  if (bounds == bounds_) return;
  bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  Changed(Aspect::Bounds);
  // Children are placed relative to this control, so a mere move leaves their layout valid.
  if (resized) Realign();
  BoundsChanged();
}

void Control::SetAlign(ui::Align align) {
  if (align == align_) return;
  align_ = align;
  ParentRealign();
}

void Control::SetAlignWithMargins(bool on) {
  if (on == alignWithMargins_) return;
  alignWithMargins_ = on;
  if (align_ != ui::Align::None) ParentRealign();
}

void Control::SetMargins(Spacing margins) {
  if (margins == margins_) return;
  margins_ = margins;
  if (align_ != ui::Align::None && alignWithMargins_) ParentRealign();
}

void Control::SetPadding(Spacing padding) {
  if (padding == padding_) return;
  padding_ = padding;
  Realign();
}

void Control::ParentRealign() {
  if (parent_ != nullptr) parent_->Realign();
}

// Children dock in this order of kinds: top, bottom, left, right, client;
// within a kind in creation order, so the first top-aligned child sits
// highest and the first bottom-aligned one lowest. Hidden children take no room.
void Control::Realign() {
  // Placing children can lead back here through their hooks; such nested requests are dropped, as
  // the outer pass is still working on area.
  if (aligning_) return;
  aligning_ = true;
  Rect area = AlignRect();
  area.Left += padding_.Left;
  area.Top += padding_.Top;
  area.Right -= padding_.Right;
  area.Bottom -= padding_.Bottom;
  const ui::Align order[] = {ui::Align::Top, ui::Align::Bottom, ui::Align::Left, ui::Align::Right, ui::Align::Client};
  for (ui::Align kind : order) {
    for (Control* c : children_) {
      if (c->align_ != kind || !c->visible_) continue;
      Spacing m = c->alignWithMargins_ ? c->margins_ : Spacing{};
      int w = std::max(area.Width() - m.Left - m.Right, 0);
      int h = std::max(area.Height() - m.Top - m.Bottom, 0);
      Rect r;
      switch (kind) {
        case ui::Align::Top:
          r = {area.Left + m.Left, area.Top + m.Top, area.Left + m.Left + w, area.Top + m.Top + c->Height()};
          // In an area 0 to 100 high, a child of height 30 with margins of 3 lies from 33 minus
          // 30, that is 3, to 33, and area.Top becomes 36. The limit keeps the remaining area from
          // turning negative when children need more room than there is.
          area.Top = std::min(r.Bottom + m.Bottom, area.Bottom);
          break;
        case ui::Align::Bottom:
          r = {area.Left + m.Left, area.Bottom - m.Bottom - c->Height(), area.Left + m.Left + w,
               area.Bottom - m.Bottom};
          area.Bottom = std::max(r.Top - m.Top, area.Top);
          break;
        case ui::Align::Left:
          r = {area.Left + m.Left, area.Top + m.Top, area.Left + m.Left + c->Width(), area.Top + m.Top + h};
          area.Left = std::min(r.Right + m.Right, area.Right);
          break;
        case ui::Align::Right:
          r = {area.Right - m.Right - c->Width(), area.Top + m.Top, area.Right - m.Right, area.Top + m.Top + h};
          area.Right = std::max(r.Left - m.Left, area.Left);
          break;
        // The area is not reduced here, so several client-aligned children without margins all get
        // the same rectangle.
        default: r = {area.Left + m.Left, area.Top + m.Top, area.Left + m.Left + w, area.Top + m.Top + h}; break;
      }
      c->ApplyBounds(r);
    }
  }
  aligning_ = false;
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  Changed(Aspect::Visible);
  if (align_ != ui::Align::None) ParentRealign();
  // Comes after visible_ is set and the layout is redone, since both focus methods judge by
  // CanFocus, which reads the new state.
  if (visible) TakeFocusBack();
  else HandFocusOn();
}

bool Control::Showing() const {
  const Control* c = this;
  while (c->parent_ != nullptr) {
    if (!c->visible_) return false;
    c = c->parent_;
  }
  // A chain that ends in something other than a form never counts as showing, however visible its
  // members are.
  return c->visible_ && dynamic_cast<const Form*>(c) != nullptr;
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Aspect::Enabled);
  EnabledChanged();
  if (enabled) TakeFocusBack();
  else HandFocusOn();
}

bool Control::Contains(const Control* control) const {
  for (const Control* c = control; c != nullptr; c = c->parent_) {
    if (c == this) return true;
  }
  return false;
}

// A focus left on a control that takes no input is lost for the keyboard:
// Tab, Esc and Enter would go nowhere. It moves on along the tab order.
void Control::HandFocusOn() {
  Form* form = ParentForm();
  if (form == nullptr || form == this) return;
  Control* focused = form->ActiveControl();
  // Acts only if the focus sits on this control or inside it and can no longer stay there.
  // Disabling a panel thus moves the focus off an edit within it, but not off one beside it.
  if (focused == nullptr || !Contains(focused) || focused->CanFocus()) return;
  Control* next = NextFocusable(*form, focused);
  // The owed focus is kept from the first loss: a lock that disables one
  // control after the other hands the focus on several times.
  Control* owed = form->FocusOwed() != nullptr && !form->FocusOwed()->CanFocus() ? form->FocusOwed() : focused;
  if (!form->Visible()) {
    // No window to move the focus in: the model's choice is taken when the
    // form shows again.
    form->SetActiveControl(next);
  } else if (next != nullptr) {
    next->SetFocus();
  } else {
    form->SetActiveControl(nullptr);
    // SetFocus did not run in this branch, so the form's peer has to be told of the change here.
    form->Changed(Aspect::Focus);
  }
  form->FocusHandedOn(owed, next);
}

void Control::TakeFocusBack() {
  Form* form = ParentForm();
  if (form == nullptr || form == this) return;
  Control* owed = form->FocusOwed();
  if (owed == nullptr || !Contains(owed) || !owed->CanFocus()) return;
  // The focus goes back only while the form reports it as still handed on; FocusReturned is called
  // in either case.
  if (form->FocusStillHanded()) owed->SetFocus();
  form->FocusReturned();
}

bool Control::EnabledChain() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

void Control::SetCaption(std::string_view caption) {
  if (caption == text_) return;
  text_ = std::string(caption);
  Changed(Aspect::Caption);
  TextChanged();
}

void Control::SetFont(const ui::Font& font) {
  // Cleared first, so that a later font change in the parent no longer reaches this control.
  parentFont_ = false;
  InheritFont(font);
}

void Control::SetParentFont(bool on) {
  parentFont_ = on;
  if (on && parent_ != nullptr) InheritFont(parent_->font_);
}

void Control::InheritFont(const ui::Font& font) {
  if (font == font_) return;
  font_ = font;
  Changed(Aspect::Font);
  FontChanged();
  for (Control* c : children_) {
    // A child with a font of its own stops the spread: nothing below it is visited either.
    if (c->parentFont_) c->InheritFont(font_);
  }
}

// AlignRect may depend on the font, as with a group box's caption, so the children are placed
// again. An override that still needs this must call it.
void Control::FontChanged() { Realign(); }

void Control::SetColor(ui::Color color) {
  parentColor_ = false;
  InheritColor(color);
}

void Control::SetParentColor(bool on) {
  parentColor_ = on;
  if (on && parent_ != nullptr) InheritColor(parent_->color_);
}

void Control::InheritColor(ui::Color color) {
  if (color == color_) return;
  color_ = color;
  Changed(Aspect::Color);
  for (Control* c : children_) {
    if (c->parentColor_) c->InheritColor(color_);
  }
}

void Control::SetFocus() {
  Form* form = ParentForm();
  if (form == nullptr || !CanFocus()) return;
  // The form's model is updated before the peer hears of it; headless, this line is the whole
  // effect.
  form->SetActiveControl(this);
  Changed(Aspect::Focus);
}

bool Control::Focused() const {
  // ParentForm is not const because it hands out a mutable form; nothing is modified here.
  Form* form = const_cast<Control*>(this)->ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

void Control::Click() {
  if (OnClick) OnClick(*this);
}

void Control::UserClick() {
  if (!CanFocus()) return;
  Application::Current().Guard([this] { Click(); });
}

void Control::UserDblClick() {
  if (!CanFocus() || !OnDblClick) return;
  Application::Current().Guard([this] { OnDblClick(*this); });
}

Size Control::MeasureText(std::string_view text) const {
  // Measured by the platform, not the peer, so it works before any window exists.
  return Application::Current().GetPlatform().TextExtent(font_, text);
}

bool Control::HasProperty(std::string_view name) const {
  return (published_ == TextProperty::Caption && name == "Caption") ||
         (published_ == TextProperty::Text && name == "Text");
}

// An unknown name and an empty text both give an empty string; HasProperty tells them apart.
std::string Control::GetProperty(std::string_view name) const { return HasProperty(name) ? text_ : std::string(); }

bool Control::SetProperty(std::string_view name, std::string_view value) {
  if (!HasProperty(name)) return false;
  SetCaption(value);
  return true;
}

void Control::CreatePeers(PeerFactory& factory) {
  // An existing peer is kept, so repeated calls only fill gaps. The parent's peer is made before
  // those of its children.
  if (peer_ == nullptr) peer_ = CreatePeer(factory);
  for (Control* c : children_) c->CreatePeers(factory);
}

void Control::DestroyPeer() {
  if (peer_ == nullptr) return;
  // The reverse of CreatePeers: children lose their windows before the parent does, and each peer
  // is detached before it is destroyed.
  for (Control* c : children_) c->DestroyPeer();
  peer_->Detach();
  peer_.reset();
}

}  // namespace pravik::ui

namespace pravik::ui {

std::string Control::SpokenName() const {
  // The label wins over the control's own name, and both win over the caption. With a label
  // captioned "&Volume" the result is "Volume", even if a name is set too.
  if (accessibleLabel_ != nullptr) return DisplayText(accessibleLabel_->Caption());
  if (!accessibleName_.empty()) return DisplayText(accessibleName_);
  // An edit's text is what was typed, not a name.
  return published_ == TextProperty::Caption ? DisplayText(Caption()) : std::string();
}

}  // namespace pravik::ui
