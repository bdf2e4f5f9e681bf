// A form's top-level window. Every message goes through Form::Dispatch,
// whose inherited version comes back here for the standard handling.
#pragma once
#include "ui/form.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

class FormPeer final : public WindowPeer {
 public:
  explicit FormPeer(Form& form);
  void DefaultHandler(Message& message) override;

  // The form of a window and its children, if it is ours.
  static FormPeer* Of(HWND window);
  Form& GetForm() const { return form_; }
  // Scales the form and its controls for `dpi`, keeping its window's size:
  // the form is as large in pixels as before and lays itself out anew.
  void Rescale(int dpi);

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT FormProc(UINT msg, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const;
  void PlaceAndShow();
  void ApplyClientSize();
  void TakeClientSize();
  bool CommandById(WORD id, WORD code);

  Form& form_;
  bool sizing_ = false;
  bool creating_ = false;
  bool pressed_ = false;
};

}  // namespace pravik::ui::win
