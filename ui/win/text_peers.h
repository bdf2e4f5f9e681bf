// STATIC windows for labels, EDIT windows for edits.
#pragma once
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

// Reports clicks and double clicks to the label; its style is worked out anew on each change of
// contents.
class LabelPeer final : public WindowPeer {
 public:
  explicit LabelPeer(Label& label);
  bool OnCommand(WORD code) override;

 protected:
  bool Apply(Aspect aspect) override;

 private:
  DWORD Style() const;
  Label& label_;
};

// Keeps text and selection in step with the model in both directions.
class EditPeer final : public WindowPeer {
 public:
  explicit EditPeer(Edit& edit);
  bool OnCommand(WORD code) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // Copies the window's selection to the model as start and length.
  void ReadSelection();
  Edit& edit_;
};

}  // namespace pravik::ui::win
