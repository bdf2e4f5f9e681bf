// The order in which a reader, Tab and a screen reader take a form's
// controls: the form library puts the windows in this order once the
// layout stands, and moves the focus along it.
#pragma once
#include <vector>

#include "ui/control.h"

namespace pravik::ui {

// A container's children in reading order: top to bottom, and left to
// right within a row, from their bounds. Two controls share a row when the
// middle of each lies within the other's height. A label that names a
// control (Label::FocusControl) comes right before that control, wherever it
// sits; bevels, which only draw lines, come last.
std::vector<Control*> ReadingOrder(const Control& parent);

// Every control below root that Tab stops at (Control::TabStop), in the
// order Tab visits them: reading order, depth first. Hidden and disabled
// ones are listed too; CanFocus tells which can take the focus now.
std::vector<Control*> TabOrder(const Control& root);

// The first control after `from` in root's tab order that can take the
// focus, going round past the end; null when none can. `from` need not
// be able to take the focus itself.
Control* NextFocusable(const Control& root, const Control* from);

// Where the focus goes when a form opens and no control was given it: the
// first control in tab order that takes input rather than a command (not a
// push or tool button), or else the first one that can take the focus.
Control* FirstField(const Control& root);

}  // namespace pravik::ui
