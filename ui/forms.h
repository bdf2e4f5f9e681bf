// The form library: a small VCL-like component model with Win32 peers.
//
// Event rules (the same in headless mode and with real windows):
//   - Setting CheckBox::Checked to a new value raises OnClick.
//   - Checking a RadioButton unchecks the radio buttons of the same parent
//     and raises its OnClick; unchecking raises nothing.
//   - Setting TrackBar::Position to a new value raises OnChange, also when a
//     new range moves the position.
//   - Setting Edit::Text to a new value raises OnChange.
//   - Setting ComboBox::ItemIndex or ListView::ItemIndex raises nothing;
//     the user's selection in a combo box raises OnChange.
//   - User input (the User* entry points, which the Win32 peers call on
//     genuine input) changes the state through the same setters, so it raises
//     the same events. A control that is disabled, or whose parent is, or
//     that is not showing, takes no user input and raises nothing.
//   - Events raised by user input run in Application::Guard: an exception
//     that leaves a handler is shown in the standard error box. Events raised
//     by setters reach the code that called the setter.
//   - Setting a value equal to the current one raises nothing.
#pragma once

#include "ui/application.h"
#include "ui/buttons.h"
#include "ui/canvas.h"
#include "ui/combo_box.h"
#include "ui/component.h"
#include "ui/control.h"
#include "ui/dialogs.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/page_control.h"
#include "ui/panels.h"
#include "ui/timer.h"
#include "ui/track_bar.h"

namespace pravik::ui {

// Creates a control owned by `owner` and placed on `parent`:
// PanelPaperAndTool = Add<ui::Panel>(this, "PanelPaperAndTool", this);
template <class T>
T* Add(Component* owner, std::string name, Control* parent) {
  T* c = new T(owner);
  c->SetName(std::move(name));
  c->SetParent(parent);
  return c;
}

// Creates a component without a parent (timers, menus, image lists ...).
template <class T>
T* Add(Component* owner, std::string name) {
  T* c = new T(owner);
  c->SetName(std::move(name));
  return c;
}

}  // namespace pravik::ui
