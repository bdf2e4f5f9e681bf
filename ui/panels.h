// Containers drawn by us or the system: panels (bevels, border, an optional
// caption), group boxes (framed, captioned) and bevels (lines and frames).
#pragma once
#include "ui/control.h"

namespace pravik::ui {

enum class BevelCut { None, Lowered, Raised, Space };

class Panel : public Control {
 public:
  explicit Panel(Component* owner) : Control(owner, TextProperty::Caption) {}

  BevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(BevelCut cut) {
    bevelOuter_ = cut;
    FrameChanged();
  }
  BevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(BevelCut cut) {
    bevelInner_ = cut;
    FrameChanged();
  }
  // Blank space between the bevels and the children.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width) {
    borderWidth_ = width;
    FrameChanged();
  }
  // A one-pixel line around the panel.
  bool BorderSingle() const { return borderSingle_; }
  void SetBorderSingle(bool on) {
    borderSingle_ = on;
    FrameChanged();
  }
  ui::Alignment Alignment() const { return alignment_; }
  void SetAlignment(ui::Alignment a) {
    alignment_ = a;
    Changed(Aspect::Contents);
  }
  ui::VerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(ui::VerticalAlignment a) {
    verticalAlignment_ = a;
    Changed(Aspect::Contents);
  }

  // Width of the drawn frame on each side: border, bevels, border width.
  int FrameWidth() const;

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  Rect AlignRect() const override;

 private:
  void FrameChanged();

  BevelCut bevelOuter_ = BevelCut::Raised;
  BevelCut bevelInner_ = BevelCut::None;
  int borderWidth_ = 0;
  bool borderSingle_ = false;
  ui::Alignment alignment_ = ui::Alignment::Center;
  ui::VerticalAlignment verticalAlignment_ = ui::VerticalAlignment::Center;
};

class GroupBox : public Control {
 public:
  explicit GroupBox(Component* owner) : Control(owner, TextProperty::Caption) {}
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  // Below the caption line, inside the frame.
  Rect AlignRect() const override;
  void TextChanged() override { Realign(); }
};

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
enum class BevelStyle { Lowered, Raised };

class Bevel : public Control {
 public:
  explicit Bevel(Component* owner) : Control(owner, TextProperty::None) {}
  BevelShape Shape() const { return shape_; }
  void SetShape(BevelShape shape) {
    shape_ = shape;
    Changed(Aspect::Contents);
  }
  BevelStyle Style() const { return style_; }
  void SetStyle(BevelStyle style) {
    style_ = style;
    Changed(Aspect::Contents);
  }
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  BevelShape shape_ = BevelShape::Box;
  BevelStyle style_ = BevelStyle::Lowered;
};

}  // namespace pravik::ui
