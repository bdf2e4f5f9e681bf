#include "ui/form.h"

#include "ui/application.h"
#include "ui/buttons.h"
#include "ui/page_control.h"

namespace pravik::ui {

Form::Form(Component* owner) : Control(owner, TextProperty::Caption) {
  SetVisible(false);
  SetColor(kBtnFace);
  SetFont(ui::Font{});
}

Form::~Form() {
  // Windows and controls go while this is still a form: their last messages
  // may reach Dispatch.
  DestroyPeer();
  DestroyComponents();
}

namespace {

template <typename Kind, typename Test>
Kind* FindFirst(Control& parent, Test test) {
  for (size_t i = 0; i < parent.ControlCount(); ++i) {
    Control& c = parent.Controls(i);
    if (auto* k = dynamic_cast<Kind*>(&c); k != nullptr && test(*k)) return k;
    if (Kind* inner = FindFirst<Kind>(c, test)) return inner;
  }
  return nullptr;
}

}  // namespace

Button* Form::DefaultButton() {
  return FindFirst<Button>(*this, [](Button& b) { return b.IsDefault() && b.CanFocus(); });
}

Button* Form::CancelButton() {
  return FindFirst<Button>(*this, [](Button& b) { return b.Cancel() && b.CanFocus(); });
}

bool Form::UserCancel() {
  Button* cancel = CancelButton();
  if (cancel == nullptr) return false;
  cancel->UserClick();
  return true;
}

bool Form::UserSwitchPage(bool forward) {
  PageControl* pages = nullptr;
  for (Control* c = activeControl_; c != nullptr && pages == nullptr; c = c->Parent()) {
    pages = dynamic_cast<PageControl*>(c);
  }
  if (pages == nullptr || !pages->CanFocus()) {
    pages = FindFirst<PageControl>(*this, [](PageControl& p) { return p.CanFocus(); });
  }
  if (pages == nullptr) return false;
  // The focus on the page that goes stays with the pages: on their tabs.
  bool onPage = activeControl_ != nullptr && activeControl_ != pages && pages->Contains(activeControl_);
  pages->SelectNextPage(forward);
  if (onPage || activeControl_ == nullptr) {
    pages->SetFocus();
    focusOwed_ = focusHandedTo_ = nullptr;
  }
  return true;
}

void Form::FocusHandedOn(Control* from, Control* to) {
  focusOwed_ = from;
  focusHandedTo_ = to;
}

void Form::FocusReturned() { focusOwed_ = focusHandedTo_ = nullptr; }

void Form::ControlGone(const Control* control) {
  if (activeControl_ == control) activeControl_ = nullptr;
  if (focusOwed_ == control || focusHandedTo_ == control) focusOwed_ = focusHandedTo_ = nullptr;
}

void Form::SetVisible(bool visible) {
  // The peers must exist before the visible state changes, so that there is a window to show.
  if (visible && !Visible()) HandleNeeded();
  Control::SetVisible(visible);
}

void Form::VisibleChanged() {
  if (!Visible()) return;
  if (OnShow) OnShow(*this);
  // Before the window shows: its first tab stop takes the focus.
  ArrangeWindowOrder();
}

ui::ModalResult Form::ShowModal() {
  modalResult_ = ui::ModalResult::None;
  modal_ = true;
  Show();
  // Set only after Show: a result set in OnShow therefore ends the form at once.
  inModalLoop_ = true;
  Application::Current().GetPlatform().RunModal(*this);
  inModalLoop_ = false;
  if (modal_ && (modalResult_ != ui::ModalResult::None || !Visible())) TryEndModal();
  return modalResult_;
}

void Form::SetModalResult(ui::ModalResult result) {
  modalResult_ = result;
  // Outside a running modal loop (headless tests) the form ends here.
  if (modal_ && !inModalLoop_ && result != ui::ModalResult::None) TryEndModal();
}

bool Form::TryEndModal() {
  if (!modal_) return true;
  // A form already hidden ends without asking OnClose.
  if (Visible()) {
    if (modalResult_ == ui::ModalResult::None) return false;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(*this, action);
    if (action == CloseAction::None) {
      // The refused result is cleared, so the form stays modal until a new one is set.
      modalResult_ = ui::ModalResult::None;
      return false;
    }
  }
  // Cleared before Hide, so a nested call returns true at once.
  modal_ = false;
  Hide();
  return true;
}

void Form::Close() {
  if (modal_) {
    // OnClose is not called here, because TryEndModal asks it.
    SetModalResult(ui::ModalResult::Cancel);
    return;
  }
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(*this, action);
  if (action == CloseAction::None) return;
  Application& app = Application::Current();
  if (app.MainForm() == this) {
    app.Terminate();
  } else {
    Hide();
  }
}

void Form::HandleNeeded() {
  if (GetPeer() != nullptr) return;
  // Without a peer factory, as in headless mode, the form stays without a window and Handle
  // returns 0.
  if (PeerFactory* factory = Application::Current().GetPlatform().Peers()) CreatePeers(*factory);
}

uintptr_t Form::Handle() {
  HandleNeeded();
  return GetPeer() != nullptr ? GetPeer()->Handle() : 0;
}

void Form::CopyDataReceived(uintptr_t marker, const void* data, size_t length) {
  if (OnCopyData) OnCopyData(*this, marker, data, length);
}

void Form::Dispatch(Message& message) {
  if (GetPeer() != nullptr) GetPeer()->DefaultHandler(message);
}

std::unique_ptr<Peer> Form::CreatePeer(PeerFactory& factory) { return factory.Make(*this); }

}  // namespace pravik::ui
