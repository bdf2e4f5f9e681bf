// Helpers with which a form's design reads like the window: one call per
// control with its name, caption and place. Sizes are in 96-DPI units.
#pragma once
#include "ui/forms.h"

namespace pravik::ui {

// The font the forms are designed in (Microsoft YaHei, 9 pt); in English the
// caption engine replaces it with "Tahoma".
Font DesignFont();

// A borderless panel without a caption, docked: size is its width when it
// docks left or right, else its height.
Panel* PlainPanel(Component* owner, const char* name, Control* parent, Align align, int size = 0);

Button* PushButton(Component* owner, const char* name, Control* parent, const char* caption, int left, int top,
                   int width, int height);

// An edit with its label on its left; the edit takes the given place.
LabeledEdit* LeftLabeledEdit(Component* owner, const char* name, Control* parent, const char* label, int left, int top,
                             int width, int height);

}  // namespace pravik::ui
