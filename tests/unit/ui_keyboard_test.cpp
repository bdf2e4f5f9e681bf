// The keyboard rules of the form library, headless: reading order, tab
// order, the focus handed on and back, Esc, Ctrl+Tab and radio groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/headless.h"
#include "ui/layout.h"
#include "ui/reading_order.h"

namespace pravik::ui {
namespace {

std::vector<std::string> Names(const std::vector<Control*>& controls) {
  std::vector<std::string> names;
  for (const Control* c : controls) names.push_back(c->Name());
  return names;
}

class UiKeyboard : public ::testing::Test {
 protected:
  UiKeyboard() : form(new Form(&app)) {
    form->SetName("frmTest");
    form->SetClientSize(400, 300);
    form->Show();
  }

  template <class T>
  T* At(const char* name, int left, int top, int width, int height, Control* parent = nullptr) {
    T* c = Add<T>(form, name, parent != nullptr ? parent : form);
    c->SetBounds(left, top, width, height);
    return c;
  }

  Application app;
  Form* form;
};

TEST_F(UiKeyboard, ReadingOrderGoesByRowsThenLeftToRight) {
  // Made in an order unlike the one on screen.
  At<Button>("Cancel", 300, 260, 80, 25);
  At<Button>("Ok", 210, 260, 80, 25);
  At<Edit>("EditRight", 200, 40, 100, 21);
  // A label a little lower and shorter than the edit beside it is in its row.
  At<Label>("LabelLeft", 10, 44, 40, 13);
  At<Edit>("EditLeft", 60, 40, 100, 21);
  At<CheckBox>("Top", 10, 10, 100, 17);
  // A tall list beside a column of buttons: the list, then the buttons top down.
  At<Button>("Add", 310, 100, 80, 25);
  At<ListView>("List", 10, 100, 290, 150);
  At<Button>("Remove", 310, 130, 80, 25);
  At<Bevel>("Line", 0, 95, 400, 2);
  EXPECT_EQ(Names(ReadingOrder(*form)), (std::vector<std::string>{"Top", "LabelLeft", "EditLeft", "EditRight", "List",
                                                                   "Add", "Remove", "Ok", "Cancel", "Line"}));
}

TEST_F(UiKeyboard, ALabelComesRightBeforeTheControlItNames) {
  // Two columns with their labels above: by rows alone both labels would
  // come before both edits.
  auto* width = At<Label>("LabelWidth", 10, 10, 60, 13);
  auto* height = At<Label>("LabelHeight", 200, 10, 60, 13);
  auto* editWidth = At<Edit>("EditWidth", 10, 26, 100, 21);
  auto* editHeight = At<Edit>("EditHeight", 200, 26, 100, 21);
  width->SetFocusControl(editWidth);
  height->SetFocusControl(editHeight);
  EXPECT_EQ(Names(ReadingOrder(*form)),
            (std::vector<std::string>{"LabelWidth", "EditWidth", "LabelHeight", "EditHeight"}));

  // A labelled edit's own label is made, and read, before it.
  auto* panel = At<Panel>("Panel", 0, 100, 400, 100);
  LabeledEdit* first = LeftLabeledEdit(form, "LabeledEditName", panel, "Name:", 80, 10, 100, 21);
  LabeledEdit* second = LeftLabeledEdit(form, "LabeledEditPassword", panel, "Password:", 80, 40, 100, 21);
  ASSERT_EQ(panel->ControlCount(), 4u);
  EXPECT_EQ(&panel->Controls(0), &first->EditLabel());
  EXPECT_EQ(&panel->Controls(1), first);
  EXPECT_EQ(ReadingOrder(*panel),
            (std::vector<Control*>{&first->EditLabel(), first, &second->EditLabel(), second}));
}

TEST_F(UiKeyboard, DockedControlsAreReadWhereTheyEndUp) {
  // The button row docks at the bottom but is made first, as the forms do.
  Panel* buttons = PlainPanel(form, "PanelButtons", form, Align::Bottom, 40);
  Add<Button>(form, "ButtonClose", buttons)->SetBounds(300, 8, 80, 25);
  Panel* client = PlainPanel(form, "PanelClient", form, Align::Client);
  Add<Edit>(form, "EditFirst", client)->SetBounds(10, 10, 100, 21);
  Panel* top = PlainPanel(form, "PanelTop", form, Align::Top, 30);
  Add<CheckBox>(form, "CheckTop", top)->SetBounds(10, 5, 100, 17);
  EXPECT_EQ(Names(ReadingOrder(*form)), (std::vector<std::string>{"PanelTop", "PanelClient", "PanelButtons"}));
  // Tab goes depth first and stops at what a user works with only.
  EXPECT_EQ(Names(TabOrder(*form)), (std::vector<std::string>{"CheckTop", "EditFirst", "ButtonClose"}));
}

TEST_F(UiKeyboard, NextFocusableSkipsWhatTakesNoInputAndGoesRound) {
  auto* a = At<Edit>("A", 10, 10, 100, 21);
  auto* b = At<Edit>("B", 10, 40, 100, 21);
  auto* c = At<Edit>("C", 10, 70, 100, 21);
  At<Label>("Text", 10, 100, 50, 13);
  b->SetEnabled(false);
  EXPECT_EQ(NextFocusable(*form, a), c);
  EXPECT_EQ(NextFocusable(*form, c), a);
  EXPECT_EQ(NextFocusable(*form, nullptr), a);
  a->SetVisible(false);
  c->SetEnabled(false);
  EXPECT_EQ(NextFocusable(*form, c), nullptr);
}

TEST_F(UiKeyboard, AFormOpensOnItsFirstFieldRatherThanACommand) {
  auto* print = At<SpeedButton>("Print", 10, 10, 60, 60);
  auto* settings = At<Button>("Settings", 80, 10, 60, 25);
  EXPECT_EQ(FirstField(*form), print);  // only commands: the first of them
  auto* radioOff = At<RadioButton>("Off", 10, 80, 60, 17);
  auto* radioOn = At<RadioButton>("On", 80, 80, 60, 17);
  radioOn->SetChecked(true);
  auto* paper = At<ComboBox>("Paper", 150, 10, 100, 21);
  EXPECT_EQ(FirstField(*form), paper);
  paper->SetEnabled(false);
  EXPECT_EQ(FirstField(*form), radioOn);  // a radio group is entered at its checked one
  (void)settings;
  (void)radioOff;
}

TEST_F(UiKeyboard, FocusOfADisabledControlMovesOnAndComesBack) {
  auto* save = At<Button>("Save", 10, 10, 80, 25);
  auto* edit = At<Edit>("Edit", 10, 40, 100, 21);
  auto* close = At<Button>("Close", 10, 70, 80, 25);
  save->SetFocus();
  // A lock disables one control after the other: the focus moves on each
  // time, and stays owed to the first that lost it.
  save->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), edit);
  edit->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), close);
  close->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);  // the form keeps it
  close->SetEnabled(true);
  edit->SetEnabled(true);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  save->SetEnabled(true);
  EXPECT_EQ(form->ActiveControl(), save);

  // A focus the user moved meanwhile stays where the user put it.
  save->SetEnabled(false);
  ASSERT_EQ(form->ActiveControl(), edit);
  close->SetFocus();
  save->SetEnabled(true);
  EXPECT_EQ(form->ActiveControl(), close);
  EXPECT_EQ(form->FocusOwed(), nullptr);
}

// On Windows a radio button that takes the focus is selected: the focus
// handed on enters a radio group where Tab would, at its checked one.
TEST_F(UiKeyboard, FocusHandedOnEntersARadioGroupAtItsCheckedOne) {
  auto* save = At<Button>("Save", 10, 10, 80, 25);
  auto* off = At<RadioButton>("Off", 10, 40, 60, 17);
  auto* on = At<RadioButton>("On", 80, 40, 60, 17);
  on->SetChecked(true);
  save->SetFocus();
  save->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), on);
  EXPECT_FALSE(off->Checked());
}

TEST_F(UiKeyboard, FocusInsideAHiddenOrDisabledContainerMovesOn) {
  auto* panel = At<Panel>("Panel", 0, 0, 400, 100);
  auto* inner = At<Edit>("Inner", 10, 10, 100, 21, panel);
  auto* after = At<Button>("After", 10, 200, 80, 25);
  inner->SetFocus();
  panel->SetVisible(false);
  EXPECT_EQ(form->ActiveControl(), after);
  panel->SetVisible(true);
  EXPECT_EQ(form->ActiveControl(), inner);
  panel->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), after);
  panel->SetEnabled(true);
  EXPECT_EQ(form->ActiveControl(), inner);
}

TEST_F(UiKeyboard, EscPressesTheShowingEnabledCancelButton) {
  EXPECT_FALSE(form->UserCancel());
  auto* panel = At<Panel>("Panel", 0, 250, 400, 50);
  auto* close = At<Button>("Close", 300, 10, 80, 25, panel);
  int presses = 0;
  close->OnClick = [&presses](Component&) { ++presses; };
  EXPECT_FALSE(form->UserCancel());  // not marked as the cancel button
  close->SetCancel(true);
  EXPECT_EQ(form->CancelButton(), close);
  EXPECT_TRUE(form->UserCancel());
  EXPECT_EQ(presses, 1);
  close->SetEnabled(false);
  EXPECT_FALSE(form->UserCancel());
  close->SetEnabled(true);
  panel->SetVisible(false);
  EXPECT_FALSE(form->UserCancel());
  EXPECT_EQ(presses, 1);
}

TEST_F(UiKeyboard, CtrlTabSwitchesPagesFromAnywhereOnTheForm) {
  auto* pages = At<PageControl>("Pages", 0, 0, 400, 250);
  TabSheet* sheet[3];
  Edit* field[3];
  for (int i = 0; i < 3; ++i) {
    sheet[i] = Add<TabSheet>(form, "Sheet" + std::to_string(i), pages);
    field[i] = Add<Edit>(form, "Field" + std::to_string(i), sheet[i]);
  }
  auto* close = At<Button>("Close", 300, 260, 80, 25);
  sheet[1]->SetTabVisible(false);
  ASSERT_EQ(pages->ActivePage(), sheet[0]);

  close->SetFocus();
  EXPECT_TRUE(form->UserSwitchPage(true));
  EXPECT_EQ(pages->ActivePage(), sheet[2]);  // the hidden tab is passed over
  EXPECT_EQ(form->ActiveControl(), close);   // a focus off the pages stays
  EXPECT_TRUE(form->UserSwitchPage(true));
  EXPECT_EQ(pages->ActivePage(), sheet[0]);  // round from the last
  EXPECT_TRUE(form->UserSwitchPage(false));
  EXPECT_EQ(pages->ActivePage(), sheet[2]);

  // A focus on the page that goes moves to the tabs, and is not given
  // back to the field when its page comes again.
  field[2]->SetFocus();
  EXPECT_TRUE(form->UserSwitchPage(false));
  EXPECT_EQ(pages->ActivePage(), sheet[0]);
  EXPECT_EQ(form->ActiveControl(), pages);
  EXPECT_TRUE(form->UserSwitchPage(true));
  EXPECT_EQ(form->ActiveControl(), pages);

  pages->SetEnabled(false);
  EXPECT_FALSE(form->UserSwitchPage(true));
  EXPECT_EQ(pages->ActivePage(), sheet[2]);
}

TEST_F(UiKeyboard, TabReachesARadioGroupAtItsCheckedOneOrItsFirst) {
  auto* group = At<GroupBox>("Group", 0, 0, 400, 100);
  RadioButton* radio[3];
  // Made right to left: the first in reading order is the last made.
  for (int i = 0; i < 3; ++i) {
    radio[i] = Add<RadioButton>(form, "Radio" + std::to_string(i), group);
    radio[i]->SetBounds(250 - 100 * i, 20, 90, 17);
  }
  auto stops = [&] {
    std::vector<bool> s;
    for (RadioButton* r : radio) s.push_back(r->GroupTabStop());
    return s;
  };
  EXPECT_EQ(stops(), (std::vector<bool>{false, false, true}));
  radio[1]->SetChecked(true);
  EXPECT_EQ(stops(), (std::vector<bool>{false, true, false}));
  radio[0]->SetChecked(true);
  EXPECT_EQ(stops(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace pravik::ui
