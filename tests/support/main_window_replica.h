// A stand-in for the settings panel's main window with all its controls, as
// the form library's benchmarks build it: names, captions, nesting, Align.
#pragma once
#include "common/caption_engine.h"
#include "ui/forms.h"

namespace pravik::testing {

class MainWindowReplica : public ui::Form {
 public:
  // Built in Chinese, then translated as the panel's constructor does.
  MainWindowReplica(ui::Component* owner, CaptionEngine& captions);
  // Controls on the form, owned components included.
  size_t ControlTotal() const;
};

}  // namespace pravik::testing
