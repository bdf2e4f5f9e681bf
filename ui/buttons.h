// Push buttons, flat speed buttons, check boxes and radio buttons.
#pragma once
#include "ui/control.h"
#include "ui/image.h"

namespace pravik::ui {

class Button : public Control {
 public:
  explicit Button(Component* owner) : Control(owner, TextProperty::Caption) {}
  bool TabStop() const override { return true; }
  // The default button is pressed by Enter anywhere on its form.
  bool IsDefault() const { return default_; }
  void SetDefault(bool on) {
    default_ = on;
    Changed(Aspect::Contents);
  }
  // The cancel button is pressed by Esc anywhere on its form.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
};

enum class GlyphLayout { Left, Top };

// A button drawn by us: flat until pressed, a glyph beside or above the
// caption; a line feed in the caption breaks it into two lines.
class SpeedButton : public Control {
 public:
  explicit SpeedButton(Component* owner) : Control(owner, TextProperty::Caption) {}
  bool TabStop() const override { return true; }
  bool Flat() const { return flat_; }
  void SetFlat(bool on) {
    flat_ = on;
    Changed(Aspect::Contents);
  }
  const Bitmap& Glyph() const { return glyph_; }
  void SetGlyph(Bitmap glyph) {
    glyph_ = std::move(glyph);
    Changed(Aspect::Contents);
  }
  GlyphLayout Layout() const { return layout_; }
  void SetLayout(GlyphLayout layout) {
    layout_ = layout;
    Changed(Aspect::Contents);
  }
  // The elevation shield: a click asks for administrator rights.
  bool ElevationShield() const { return shield_; }
  void SetElevationShield(bool on) {
    shield_ = on;
    Changed(Aspect::Contents);
  }
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  bool flat_ = false;
  bool shield_ = false;
  Bitmap glyph_;
  GlyphLayout layout_ = GlyphLayout::Left;
};

// Setting Checked to a new value raises OnClick; a user's click toggles it.
class CheckBox : public Control {
 public:
  explicit CheckBox(Component* owner) : Control(owner, TextProperty::Caption) {}
  bool TabStop() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void UserClick() override;
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  bool checked_ = false;
};

// Checking a radio button unchecks the radio buttons of the same parent and
// raises its OnClick; unchecking raises nothing. A user's click checks it.
class RadioButton : public Control {
 public:
  explicit RadioButton(Component* owner) : Control(owner, TextProperty::Caption) {}
  bool TabStop() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Tab reaches the radio buttons of one parent at the checked one, or at
  // the first in reading order while none is checked.
  bool GroupTabStop() const;
  void UserClick() override;
  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 private:
  bool checked_ = false;
};

}  // namespace pravik::ui
