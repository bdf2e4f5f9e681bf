// BUTTON windows: push buttons, check boxes, radio buttons, group boxes, and
// the owner-drawn speed buttons. The check styles are the manual ones: the
// model decides the check mark, the window only reports the click.
#pragma once
#include "ui/buttons.h"
#include "ui/panels.h"
#include "ui/win/window_peer.h"

namespace pravik::ui::win {

// Enter presses a push button that has the focus, as in a dialog box: the
// dialog manager presses the button whose answer to WM_GETDLGCODE says
// "default", so a focused one says so.
LRESULT FocusedPressesOnEnter(HWND button, LRESULT dialogCode);

class ButtonPeer final : public WindowPeer {
 public:
  explicit ButtonPeer(Button& button);
  bool OnCommand(WORD code) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  Button& button_;
};

class CheckPeer final : public WindowPeer {
 public:
  CheckPeer(CheckBox& box);
  CheckPeer(RadioButton& radio);
  bool OnCommand(WORD code) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Checked() const;

  CheckBox* box_ = nullptr;
  RadioButton* radio_ = nullptr;
};

class GroupBoxPeer final : public WindowPeer {
 public:
  explicit GroupBoxPeer(GroupBox& group);

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class SpeedButtonPeer final : public WindowPeer {
 public:
  explicit SpeedButtonPeer(SpeedButton& button);
  bool OnCommand(WORD code) override;
  bool OnDrawItem(DRAWITEMSTRUCT& item) override;

 protected:
  bool Apply(Aspect aspect) override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawShield(HDC dc, const RECT& beside);

  SpeedButton& button_;
  bool hot_ = false;
};

}  // namespace pravik::ui::win
