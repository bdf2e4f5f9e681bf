// Checks a form's access keys: no two controls with different captions share
// one, and every button, check box, radio button and label of a field has
// one unless it is named among those left without (a window with more
// controls than its captions have letters).
#pragma once
#include <map>
#include <set>
#include <string>

#include "ui/forms.h"

namespace pravik::testing {

namespace detail {

inline bool NeedsKey(const ui::Control& c) {
  if (dynamic_cast<const ui::Button*>(&c) || dynamic_cast<const ui::SpeedButton*>(&c) ||
      dynamic_cast<const ui::CheckBox*>(&c) || dynamic_cast<const ui::RadioButton*>(&c)) {
    return true;
  }
  auto* label = dynamic_cast<const ui::Label*>(&c);
  return label != nullptr && label->FocusControl() != nullptr;
}

inline void Walk(const ui::Control& parent, std::map<char, std::string>& owners, const std::set<std::string>& without,
                 std::string& problems) {
  for (size_t i = 0; i < parent.ControlCount(); ++i) {
    const ui::Control& c = parent.Controls(i);
    Walk(c, owners, without, problems);
    if (c.Caption().empty()) continue;
    const std::string shown = ui::DisplayText(c.Caption());
    const char key = ui::AccessKey(c.Caption());
    if (key == '\0') {
      if (NeedsKey(c) && without.count(shown) == 0) problems += c.Name() + " \"" + shown + "\" has no access key; ";
      continue;
    }
    if (without.count(shown) != 0) problems += c.Name() + " \"" + shown + "\" has a key but is listed without; ";
    auto [at, added] = owners.emplace(key, shown);
    if (!added && at->second != shown) {
      problems += std::string("'") + key + "' marks both \"" + at->second + "\" and \"" + shown + "\"; ";
    }
  }
}

}  // namespace detail

// Empty when the form's keys are sound; else what is wrong, control by control.
inline std::string AccessKeyProblems(const ui::Form& form, const std::set<std::string>& leftWithout = {}) {
  std::map<char, std::string> owners;
  std::string problems;
  detail::Walk(form, owners, leftWithout, problems);
  return problems;
}

}  // namespace pravik::testing
