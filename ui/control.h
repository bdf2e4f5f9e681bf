// Visual controls: parent and children, bounds, Align with margins and
// padding, enabled and visible state, font and colour inherited from the
// parent, caption or text, and the user-input entry points (User*), which
// the Win32 peers call for real input and headless tests call directly.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/component.h"
#include "ui/peer.h"
#include "ui/types.h"

namespace pravik::ui {

class Form;
class PopupMenu;

// A caption as it is shown: "&&" gives one ampersand, a single "&" marks
// the next character as the keyboard accelerator and is not shown.
std::string DisplayText(std::string_view caption);
// The accelerator a caption marks, in lower case ('\0' for none): what Alt
// and the key press.
char AccessKey(std::string_view caption);

// The text a kind publishes by name: "Caption" (labels, buttons, panels,
// forms ...), "Text" (edits, combo boxes) or none (track bars, images ...).
enum class TextProperty { None, Caption, Text };

class Control : public Component {
 public:
  Control(Component* owner, TextProperty published);
  ~Control() override;

  Control* Parent() const { return parent_; }
  void SetParent(Control* parent);
  size_t ControlCount() const { return children_.size(); }
  Control& Controls(size_t index) const { return *children_[index]; }
  // The form this control sits on (the control itself when it is a form).
  Form* ParentForm();
  // This control or one of its children, at any depth.
  bool Contains(const Control* control) const;

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  const Rect& BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  // The area children are placed in, in this control's coordinates.
  virtual Rect ClientRect() const { return {0, 0, Width(), Height()}; }

  ui::Align Align() const { return align_; }
  void SetAlign(ui::Align align);
  bool AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(bool on);
  const Spacing& Margins() const { return margins_; }
  void SetMargins(Spacing margins);
  const Spacing& Padding() const { return padding_; }
  void SetPadding(Spacing padding);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent up to a visible form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Enabled, and every parent enabled: the state in which user input arrives.
  bool EnabledChain() const;

  const std::string& Caption() const { return text_; }
  void SetCaption(std::string_view caption);

  const ui::Font& Font() const { return font_; }
  void SetFont(const ui::Font& font);  // also clears ParentFont
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  ui::Color Color() const { return color_; }
  void SetColor(ui::Color color);  // also clears ParentColor
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);

  ui::Cursor Cursor() const { return cursor_; }
  void SetCursor(ui::Cursor cursor) { cursor_ = cursor; }
  ui::PopupMenu* PopupMenu() const { return popupMenu_; }

  // What a screen reader says for the control. A control that shows no text
  // of its own (a track bar, a list, a picture) is named by the control
  // whose caption stands beside it or around it (a row's caption, a group
  // box), or by a name of its own; every other control by its caption.
  Control* AccessibleLabel() const { return accessibleLabel_; }
  void SetAccessibleLabel(Control* label) { accessibleLabel_ = label; }
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(std::string_view name) { accessibleName_ = name; }
  ui::AccessibleRole AccessibleRole() const { return accessibleRole_; }
  void SetAccessibleRole(ui::AccessibleRole role) { accessibleRole_ = role; }
  // The name as read out: the label's caption, the own name or the caption,
  // without access-key markers.
  virtual std::string SpokenName() const;
  void SetPopupMenu(ui::PopupMenu* menu) { popupMenu_ = menu; }

  // Takes the focus when the control can (showing and enabled); otherwise
  // the request is dropped.
  void SetFocus();
  bool Focused() const;
  bool CanFocus() const { return Showing() && EnabledChain(); }
  // Whether Tab stops at this kind of control: the ones a user works with.
  virtual bool TabStop() const { return false; }

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;

  // User input: dropped while the control cannot take input; exceptions
  // leaving the handlers go to the application's error box.
  virtual void UserClick();
  void UserDblClick();

  bool HasProperty(std::string_view name) const override;
  std::string GetProperty(std::string_view name) const override;
  bool SetProperty(std::string_view name, std::string_view value) override;

  // Native windows, made on demand (Form::HandleNeeded) for this control and
  // its children. Null in headless mode.
  Peer* GetPeer() const { return peer_.get(); }
  // The screen's pixels per inch where the control is shown (96 headless).
  int ScreenDpi() const { return peer_ ? peer_->Dpi() : 96; }
  void CreatePeers(PeerFactory& factory);
  void DestroyPeer();
  virtual std::unique_ptr<Peer> CreatePeer(PeerFactory& factory) = 0;

  // For peers: state that the native window changed on its own.
  void PeerSetBounds(const Rect& bounds);

  // Puts the windows of this control's children, and theirs, in reading
  // order (ReadingOrder), which is the order Tab visits them in and the one
  // screen readers name a control by. Called once the layout stands.
  void ArrangeWindowOrder();
  // Puts a child of this control right before another one in the list of
  // children (the order windows are made in).
  void MoveChildBefore(Control& child, const Control& before);

 protected:
  void Changed(Aspect aspect) {
    if (peer_) peer_->Changed(aspect);
  }
  // Raises OnClick.
  virtual void Click();
  // Where aligned children go before the padding: the client rectangle less
  // this kind's own frame (bevels, a group box's caption).
  virtual Rect AlignRect() const { return ClientRect(); }
  void Realign();
  // The text's extent in this control's font.
  Size MeasureText(std::string_view text) const;

  virtual void BoundsChanged() {}
  virtual void ParentChanged() {}
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}

 private:
  void ApplyBounds(const Rect& bounds);
  void InheritFont(const ui::Font& font);
  void InheritColor(ui::Color color);
  void ParentRealign();
  // The focus leaves this control (or a child of it) as it is disabled or
  // hidden, and comes back once it can take it again.
  void HandFocusOn();
  void TakeFocusBack();

  TextProperty published_;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  Rect bounds_;
  ui::Align align_ = ui::Align::None;
  bool alignWithMargins_ = false;
  Spacing margins_ = Spacing::All(3);
  Spacing padding_;
  bool aligning_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  ui::Font font_;
  bool parentFont_ = true;
  ui::Color color_ = kBtnFace;
  bool parentColor_ = true;
  ui::Cursor cursor_ = ui::Cursor::Default;
  ui::PopupMenu* popupMenu_ = nullptr;
  Control* accessibleLabel_ = nullptr;
  std::string accessibleName_;
  ui::AccessibleRole accessibleRole_ = ui::AccessibleRole::Standard;
  std::unique_ptr<Peer> peer_;
};

}  // namespace pravik::ui
