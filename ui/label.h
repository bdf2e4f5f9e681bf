// Static text. With AutoSize (the default) the label takes its text's size;
// right-aligned labels keep their right edge when they do.
#pragma once
#include "ui/control.h"

namespace pravik::ui {

class Label : public Control {
 public:
  explicit Label(Component* owner) : Control(owner, TextProperty::Caption) { AdjustSize(); }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  ui::Alignment Alignment() const { return alignment_; }
  void SetAlignment(ui::Alignment alignment);
  ui::VerticalAlignment Layout() const { return layout_; }
  void SetLayout(ui::VerticalAlignment layout) {
    layout_ = layout;
    Changed(Aspect::Contents);
  }

  // The control this label names: the window order puts the label right
  // before it, so that a screen reader names the control after the label
  // and the label's access key takes the focus there.
  Control* FocusControl() const { return focusControl_; }
  void SetFocusControl(Control* control) { focusControl_ = control; }

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  void TextChanged() override { AdjustSize(); }
  void FontChanged() override { AdjustSize(); }

 private:
  void AdjustSize();

  Control* focusControl_ = nullptr;
  bool autoSize_ = true;
  ui::Alignment alignment_ = ui::Alignment::Left;
  ui::VerticalAlignment layout_ = ui::VerticalAlignment::Top;
};

}  // namespace pravik::ui
