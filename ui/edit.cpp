#include "ui/edit.h"

#include "ui/application.h"

namespace pravik::ui {
namespace {

int CharCount(std::string_view utf8) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts as one
  // character.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

Edit::Edit(Component* owner) : Control(owner, TextProperty::Text) {
  SetColor(kWindow);
  SetBounds(0, 0, 121, 21);
}

void Edit::SelectAll() {
  selStart_ = 0;
  selLength_ = CharCount(Text());
  Changed(Aspect::State);
}

void Edit::PeerSetSelection(int start, int length) {
  // Stored without Changed, unlike in SelectAll.
  selStart_ = start;
  selLength_ = length;
}

void Edit::TextChanged() {
  selStart_ = CharCount(Text());
  selLength_ = 0;
  if (OnChange) OnChange(*this);
}

void Edit::UserSetText(std::string_view text) {
  if (!CanFocus() || readOnly_) return;
  Application::Current().Guard([this, text] { SetText(text); });
}

std::unique_ptr<Peer> Edit::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

BoundLabel::BoundLabel(LabeledEdit& edit) : Label(&edit), edit_(edit) {
  SetName("SubLabel");
  SetFocusControl(&edit);
}

void BoundLabel::BoundsChanged() { edit_.PlaceLabel(); }

LabeledEdit::LabeledEdit(Component* owner) : Edit(owner) {
  label_ = new BoundLabel(*this);
  SetAccessibleLabel(label_);
}

void LabeledEdit::SetLabelPosition(ui::LabelPosition position) {
  labelPosition_ = position;
  PlaceLabel();
}

void LabeledEdit::SetLabelSpacing(int spacing) {
  labelSpacing_ = spacing;
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  // Still null while the BoundLabel constructor runs, so a bounds change from inside it stops
  // here.
  if (label_ == nullptr) return;
  if (labelPosition_ == ui::LabelPosition::Left) {
    // Centred on the edit: heights 21 and 16 put the label 2 lower than the edit's top.
    label_->SetBounds(Left() - label_->Width() - labelSpacing_, Top() + (Height() - label_->Height()) / 2,
                      label_->Width(), label_->Height());
  } else {
    label_->SetBounds(Left(), Top() - label_->Height() - labelSpacing_, label_->Width(), label_->Height());
  }
}

// The label is made before its edit: Windows names an edit after the text
// right before it.
void LabeledEdit::ParentChanged() {
  label_->SetParent(Parent());
  if (Parent() != nullptr) Parent()->MoveChildBefore(*label_, *this);
  PlaceLabel();
}

void LabeledEdit::VisibleChanged() { label_->SetVisible(Visible()); }
void LabeledEdit::EnabledChanged() { label_->SetEnabled(Enabled()); }

}  // namespace pravik::ui
