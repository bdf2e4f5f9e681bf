// The answer to a screen reader's WM_GETOBJECT for a control named by its
// label or by a name of its own, or given a role of its own: the system's
// own accessible object for the window, with the name (and role) the model
// gives. Windows finds a name by the static text before an edit, combo box,
// track bar or list; Wine only for edits, and neither for a caption painted
// on a pane or a group box around a list. Dynamic Annotation
// (IAccPropServices) would say the same, but Wine answers E_NOTIMPL to it.
#pragma once
#include <windows.h>

#include "ui/control.h"

namespace pravik::ui::win {

// Whether the control wants an answer of its own: it has a label, a name or
// a role of its own, a name where its window has no text (a tab strip), or
// an access-key marker in its caption (Wine reads "Save&&Reset" as written).
bool AnswersForItself(const Control& control);
// The LRESULT for WM_GETOBJECT(OBJID_CLIENT), or 0 to leave it to the system.
LRESULT AccessibleAnswer(HWND window, const Control& control, WPARAM wParam);

}  // namespace pravik::ui::win
