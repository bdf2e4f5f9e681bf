// Forms: top-level windows that own their controls. A form's bounds are its
// client area; the peer adds the frame its border style asks for.
#pragma once
#include <cstdint>
#include <functional>

#include "ui/control.h"

namespace pravik::ui {

class Button;

enum class BorderStyle { Sizeable, Dialog, None };
enum class WindowState { Normal, Maximized };
enum class FormPosition { Designed, ScreenCenter, OwnerFormCenter };
enum class CloseAction { None, Hide };

class Form : public Control {
 public:
  explicit Form(Component* owner);
  ~Form() override;

  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }

  ui::BorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(ui::BorderStyle style) {
    borderStyle_ = style;
    Changed(Aspect::Contents);
  }
  ui::WindowState WindowState() const { return windowState_; }
  void SetWindowState(ui::WindowState state) {
    windowState_ = state;
    Changed(Aspect::State);
  }
  FormPosition Position() const { return position_; }
  void SetPosition(FormPosition position) { position_ = position; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }

  Control* ActiveControl() const { return activeControl_; }
  void SetActiveControl(Control* control) { activeControl_ = control; }
  // Whether the owed focus may go back: still where it was handed on.
  bool FocusStillHanded() const { return activeControl_ == focusHandedTo_; }
  // The showing, enabled default button that Enter presses, if any.
  Button* DefaultButton();
  // The showing, enabled cancel button that Esc presses, if any.
  Button* CancelButton();
  // Esc: presses the cancel button; false when the form has none to press.
  bool UserCancel();
  // Ctrl+Tab (forward) and Ctrl+Shift+Tab: the next or previous page of the
  // page control that holds the focus, or else of the form's first showing
  // one. False when the form has no page control to switch.
  bool UserSwitchPage(bool forward);

  // For controls: `from` lost the focus as it was disabled or hidden, and
  // `to` took it (null: nothing could, the form keeps it). The focus goes
  // back to `from` once it can take it, unless the user moved it meanwhile.
  void FocusHandedOn(Control* from, Control* to);
  Control* FocusOwed() const { return focusOwed_; }
  void FocusReturned();
  void ControlGone(const Control* control);

  // Shows the form: OnShow runs first, then the window appears.
  void SetVisible(bool visible) override;
  // Shows the form modally and returns its modal result once it ends.
  ui::ModalResult ShowModal();
  ui::ModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(ui::ModalResult result);
  bool Modal() const { return modal_; }
  // Asks OnClose; a modal form ends with Cancel, the main form ends the
  // application, any other form is hidden.
  void Close();
  // For the platform's modal loop: ends the modal state once a modal result
  // is set and OnClose allows it; true when the form is no longer modal.
  bool TryEndModal();

  // The native window, made on first use (0 in headless mode).
  uintptr_t Handle();
  bool HandleAllocated() const { return GetPeer() != nullptr; }
  void HandleNeeded();

  // Every window message of the form passes here. Override to look at a
  // message, then call Form::Dispatch for the standard handling.
  virtual void Dispatch(Message& message);

  // A block of bytes another program sent to the form's window (WM_COPYDATA
  // on Windows) with its marker, as the sender gave them: data may be null.
  void CopyDataReceived(uintptr_t marker, const void* data, size_t length);

  NotifyEvent OnShow;
  NotifyEvent OnMouseActivate;
  std::function<void(Form& sender, uintptr_t marker, const void* data, size_t length)> OnCopyData;
  std::function<void(Form& sender, CloseAction& action)> OnClose;
  // With KeyPreview, key presses reach the form before the focused control;
  // setting key to 0 swallows it.
  std::function<void(Form& sender, uint16_t& key)> OnKeyDown;

  std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) override;

 protected:
  void VisibleChanged() override;

 private:
  ui::BorderStyle borderStyle_ = ui::BorderStyle::Sizeable;
  ui::WindowState windowState_ = ui::WindowState::Normal;
  FormPosition position_ = FormPosition::Designed;
  bool keyPreview_ = false;
  bool doubleBuffered_ = false;
  Control* activeControl_ = nullptr;
  Control* focusOwed_ = nullptr;
  Control* focusHandedTo_ = nullptr;
  ui::ModalResult modalResult_ = ui::ModalResult::None;
  bool modal_ = false;
  bool inModalLoop_ = false;
};

}  // namespace pravik::ui
