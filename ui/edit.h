// Single-line edits, and edits with a label of their own beside them.
#pragma once
#include "ui/control.h"
#include "ui/label.h"

namespace pravik::ui {

// Setting Text to a new value raises OnChange, as typing does.
class Edit : public Control {
 public:
  explicit Edit(Component* owner);
  bool TabStop() const override { return true; }

  const std::string& Text() const { return Caption(); }
  void SetText(std::string_view text) { SetCaption(text); }
  // Shown in place of each character; 0 shows the text.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c) {
    passwordChar_ = c;
    Changed(Aspect::Contents);
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) {
    readOnly_ = on;
    Changed(Aspect::Contents);
  }

  // The selection, in characters.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SelectAll();
  void PeerSetSelection(int start, int length);

  NotifyEvent OnChange;

  // The user's typing: the whole new text.
  void UserSetText(std::string_view text);

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  void TextChanged() override;

 private:
  char passwordChar_ = 0;
  bool readOnly_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

enum class LabelPosition { Above, Left };

class LabeledEdit;

// The label of a labelled edit: owned by the edit, placed by it, on the
// edit's parent.
class BoundLabel : public Label {
 public:
  BoundLabel(LabeledEdit& edit);

 protected:
  void BoundsChanged() override;

 private:
  LabeledEdit& edit_;
};

class LabeledEdit : public Edit {
 public:
  explicit LabeledEdit(Component* owner);

  Label& EditLabel() { return *label_; }
  ui::LabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(ui::LabelPosition position);
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int spacing);
  void PlaceLabel();

 protected:
  void BoundsChanged() override { PlaceLabel(); }
  void ParentChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;

 private:
  BoundLabel* label_ = nullptr;
  ui::LabelPosition labelPosition_ = ui::LabelPosition::Above;
  int labelSpacing_ = 3;
};

}  // namespace pravik::ui
