// The link between a control's state and its native window. The control
// tells its peer which aspect changed; the peer reads the new state from the
// control. Without a platform that makes peers (headless mode) controls have
// none and keep working on their own state.
#pragma once
#include <cstdint>
#include <memory>

#include "ui/types.h"

namespace pravik::ui {

enum class Aspect {
  Bounds,
  Visible,
  Enabled,
  Caption,
  Font,
  Color,
  Focus,
  // Kind-specific state: check mark, position, selection, text, page.
  State,
  // Kind-specific contents and style: items, columns, range, pictures.
  Contents,
};

class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Changed(Aspect aspect) = 0;
  // The native window handle as an integer.
  virtual uintptr_t Handle() const = 0;
  // The platform's own handling of a message a form passes on (Form::Dispatch).
  virtual void DefaultHandler(Message& message) { (void)message; }
  // Screen pixels per inch where the control is shown: 96 is one pixel a unit.
  virtual int Dpi() const { return 96; }
  // Puts the window right after `previous` among its siblings (first when
  // null); groupStart opens a new group for the arrow keys. Returns the
  // peer the next sibling goes after: a kind whose parts are windows beside
  // its own gives its last part.
  virtual const Peer* PlaceAfter(const Peer* previous, bool groupStart) {
    (void)previous;
    (void)groupStart;
    return this;
  }
  // Called before the control starts its destruction: the peer must no
  // longer call into it.
  virtual void Detach() = 0;
};

class Form;
class Panel;
class GroupBox;
class Bevel;
class Label;
class Button;
class SpeedButton;
class CheckBox;
class RadioButton;
class Edit;
class ComboBox;
class TrackBar;
class ListView;
class PageControl;
class TabSheet;
class Image;

// One maker per control kind; each control asks for its own.
class PeerFactory {
 public:
  virtual ~PeerFactory() = default;
  virtual std::unique_ptr<Peer> Make(Form&) = 0;
  virtual std::unique_ptr<Peer> Make(Panel&) = 0;
  virtual std::unique_ptr<Peer> Make(GroupBox&) = 0;
  virtual std::unique_ptr<Peer> Make(Bevel&) = 0;
  virtual std::unique_ptr<Peer> Make(Label&) = 0;
  virtual std::unique_ptr<Peer> Make(Button&) = 0;
  virtual std::unique_ptr<Peer> Make(SpeedButton&) = 0;
  virtual std::unique_ptr<Peer> Make(CheckBox&) = 0;
  virtual std::unique_ptr<Peer> Make(RadioButton&) = 0;
  virtual std::unique_ptr<Peer> Make(Edit&) = 0;
  virtual std::unique_ptr<Peer> Make(ComboBox&) = 0;
  virtual std::unique_ptr<Peer> Make(TrackBar&) = 0;
  virtual std::unique_ptr<Peer> Make(ListView&) = 0;
  virtual std::unique_ptr<Peer> Make(PageControl&) = 0;
  virtual std::unique_ptr<Peer> Make(TabSheet&) = 0;
  virtual std::unique_ptr<Peer> Make(Image&) = 0;
};

}  // namespace pravik::ui
