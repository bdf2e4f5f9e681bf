// Event rules of the form library, headless.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/forms.h"
#include "ui/headless.h"

namespace pravik::ui {
namespace {

// Gives each test its own application and one shown form. Tests add controls to that form, act on
// them through plain setters (code) or the User... calls (a person at the screen), and compare the
// events gathered in log with the expected list. Headless() stands in for the outside world: it
// holds the clock, the scripted answers and the message boxes that were shown.
class UiEvents : public ::testing::Test {
 protected:
  // Members are built in declaration order, so app has to stay declared above form: its address
  // goes to the new form here.
  UiEvents() : form(new Form(&app)) {
    form->SetName("frmTest");
    form->SetClientSize(400, 300);
    form->Show();
  }

  // Records "name:event" for every event bound with Log.
  NotifyEvent Log(const char* event) {
    // The lambda keeps the pointer, not a copy of the text, so pass a string literal or something
    // else that outlives the handler. The sender's name is read when the event fires.
    return [this, event](Component& sender) { log.push_back(sender.Name() + ":" + event); };
  }

  Application app;
  Form* form;
  std::vector<std::string> log;
};

TEST_F(UiEvents, CheckBoxRaisesOnClickWhenCheckedChanges) {
  auto* box = Add<CheckBox>(form, "CheckBoxFlipHorizontal", form);
  box->OnClick = Log("click");
  struct Step {
    bool set;
    size_t events;
  };
  // Setting the state it already has is silent, so the running count goes 1, 1, 2, 2. The two user
  // clicks below each flip the box and bring the log to four entries.
  for (Step s : {Step{true, 1}, Step{true, 1}, Step{false, 2}, Step{false, 2}}) {
    box->SetChecked(s.set);
    EXPECT_EQ(box->Checked(), s.set);
    EXPECT_EQ(log.size(), s.events);
  }
  box->UserClick();
  EXPECT_TRUE(box->Checked());
  box->UserClick();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(log, std::vector<std::string>(4, "CheckBoxFlipHorizontal:click"));
}

TEST_F(UiEvents, RadioButtonsOfOneParentExcludeEachOther) {
  // The form owns all the buttons, but the panels are their parents. Exclusion goes by parent,
  // which is why the button in the other panel can stay checked.
  auto* panel = Add<Panel>(form, "PanelDirection", form);
  auto* other = Add<Panel>(form, "PanelOther", form);
  RadioButton* r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = Add<RadioButton>(form, "Radio" + std::to_string(i), panel);
    r[i]->OnClick = Log("click");
  }
  auto* elsewhere = Add<RadioButton>(form, "RadioElsewhere", other);
  elsewhere->OnClick = Log("click");
  elsewhere->SetChecked(true);
  // A check box among the siblings is no radio button and stays as it is.
  auto* box = Add<CheckBox>(form, "Box", panel);
  box->SetChecked(true);
  // Checking the two bystanders above raised click events of their own; they are dropped here so
  // that the comparison below sees the panel's buttons alone.
  log.clear();

  r[0]->SetChecked(true);
  r[2]->SetChecked(true);
  EXPECT_FALSE(r[0]->Checked());
  EXPECT_FALSE(r[1]->Checked());
  EXPECT_TRUE(r[2]->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  EXPECT_TRUE(box->Checked());
  // Only the button being checked reports; the one turned off says nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"Radio0:click", "Radio2:click"}));

  log.clear();
  // Unchecking from code logs nothing and leaves the panel with no checked button, so the next
  // user click has something to change. Radio1 then takes over, and Radio2 goes off without an
  // event.
  r[2]->SetChecked(false);
  r[2]->UserClick();  // checks it again
  r[2]->UserClick();  // already checked: nothing
  r[1]->UserClick();
  EXPECT_EQ(log, (std::vector<std::string>{"Radio2:click", "Radio1:click"}));
  EXPECT_TRUE(r[1]->Checked());
  EXPECT_FALSE(r[2]->Checked());
}

TEST_F(UiEvents, TrackBarRaisesOnChangeWhenPositionMoves) {
  auto* bar = Add<TrackBar>(form, "TrackBarBlacknessAdjust", form);
  std::vector<int> seen;
  // The handler reads the position back from the bar, so the test also proves that the new value
  // is in place before the event is raised.
  bar->OnChange = [&](Component&) { seen.push_back(bar->Position()); };
  // Position 0 fits the new maximum, so there is no event yet. After that 50 is reported once, 140
  // arrives as 100, and lowering the maximum to 60 drags the position down and reports 60.
  bar->SetMax(100);
  bar->SetPosition(50);
  bar->SetPosition(50);
  bar->SetPosition(140);  // clamped to the maximum
  bar->SetMax(60);        // moves the position with it
  bar->SetMin(-8);        // leaves it
  bar->UserSetPosition(53);
  EXPECT_EQ(seen, (std::vector<int>{50, 100, 60, 53}));
}

TEST_F(UiEvents, TrackBarRangeBoundsPushEachOther) {
  auto* bar = Add<TrackBar>(form, "TrackBarDarkness", form);
  struct Case {
    int min, max;  // applied in this order, as SetMin then SetMax
    int wantMin, wantMax, wantPosition;
  };
  // Design range -1..1 at position 0 first.
  for (Case c : {Case{-8, 8, -8, 8, 0}, Case{0, 0, 0, 0, 0}, Case{-7, 7, -7, 7, 0}, Case{5, 9, 5, 9, 5},
                 Case{-3, -4, -4, -4, -4}}) {
    // Brings the bar back from whatever the previous case left. After 5..9 at position 5, for
    // example, SetMax(1) pulls the position to 1 and SetPosition(0) finishes the reset.
    bar->SetMin(-1);
    bar->SetMax(1);
    bar->SetPosition(0);
    // A bound that crosses the other one wins. With -3 then -4, the range is first -3..1; the
    // maximum of -4 then takes the minimum and the position down with it, ending at -4..-4.
    bar->SetMin(c.min);
    bar->SetMax(c.max);
    EXPECT_EQ(bar->Min(), c.wantMin) << c.min << ".." << c.max;
    EXPECT_EQ(bar->Max(), c.wantMax) << c.min << ".." << c.max;
    EXPECT_EQ(bar->Position(), c.wantPosition) << c.min << ".." << c.max;
  }
}

TEST_F(UiEvents, ComboBoxSelectionFromCodeIsSilentFromUserNot) {
  auto* combo = Add<ComboBox>(form, "ComboBoxZoom", form);
  combo->OnChange = Log("change");
  combo->SetItems({"50%", "100%", "150%"});
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "100%");
  EXPECT_TRUE(log.empty());
  // Of the three user selections only this one changes anything, hence the single log entry.
  combo->UserSelect(2);
  combo->UserSelect(2);  // no change
  combo->UserSelect(7);  // no such item
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(log, std::vector<std::string>{"ComboBoxZoom:change"});
  // An index outside the list clears the selection when it comes from code, whereas the same kind
  // of index from the user was ignored above.
  combo->SetItemIndex(9);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetItemIndex(0);
  // Replacing the items drops the selection even though index 0 would still exist in the new list.
  combo->SetItems({"A"});
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(UiEvents, EditRaisesOnChangeForCodeAndTyping) {
  auto* edit = Add<LabeledEdit>(form, "LabeledEditIP", form);
  edit->OnChange = Log("change");
  // Two events are expected in all: this call and the typed address. The repeated text and the
  // typing into the read-only edit add none.
  edit->SetText("192.168.1.20");
  edit->SetText("192.168.1.20");
  edit->UserSetText("10.0.0.1");
  EXPECT_EQ(edit->Text(), "10.0.0.1");
  edit->SetReadOnly(true);
  edit->UserSetText("typed");
  EXPECT_EQ(edit->Text(), "10.0.0.1");
  EXPECT_EQ(log, std::vector<std::string>(2, "LabeledEditIP:change"));
  // Read-only stops typing but not code: the selection length of 4 below matches this new text,
  // not the 8 characters of the old address.
  edit->SetText("40.0");
  edit->SelectAll();
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 4);
}

// User input reaches no control that is disabled, sits in a disabled or
// hidden parent, or is on a hidden form; setters work all the same.
TEST_F(UiEvents, NoUserInputWithoutEnabledShowingControl) {
  auto* panel = Add<Panel>(form, "PanelEffect", form);
  auto* box = Add<CheckBox>(form, "CheckBoxEffectReverse", panel);
  auto* bar = Add<TrackBar>(form, "TrackBarTrimTop", panel);
  auto* combo = Add<ComboBox>(form, "ComboBoxZoom", panel);
  auto* button = Add<Button>(form, "ButtonResetDefault", panel);
  combo->SetItems({"a", "b"});
  for (Control* c : std::vector<Control*>{box, bar, combo, button}) c->OnClick = Log("click");
  bar->OnChange = Log("change");
  combo->OnChange = Log("change");

  struct Blocker {
    const char* what;
    // Called with true to put the obstacle in place and with false to take it away, so each
    // obstacle is tried alone.
    std::function<void(bool)> block;
  };
  std::vector<Blocker> blockers = {
      {"control disabled",
       [&](bool on) {
         for (Control* c : {(Control*)box, (Control*)bar, (Control*)combo, (Control*)button}) c->SetEnabled(!on);
       }},
      {"parent disabled", [&](bool on) { panel->SetEnabled(!on); }},
      {"parent hidden", [&](bool on) { panel->SetVisible(!on); }},
      {"form hidden", [&](bool on) { form->SetVisible(!on); }},
  };
  for (const Blocker& b : blockers) {
    b.block(true);
    box->UserClick();
    // The values sent differ from the starting ones (position 0, index -1), so input that got
    // through would show in the state as well as in the log.
    bar->UserSetPosition(5);
    combo->UserSelect(1);
    button->UserClick();
    EXPECT_TRUE(log.empty()) << b.what;
    EXPECT_FALSE(box->Checked()) << b.what;
    EXPECT_EQ(bar->Position(), 0) << b.what;
    EXPECT_EQ(combo->ItemIndex(), -1) << b.what;
    b.block(false);
  }
  box->SetEnabled(false);
  box->SetChecked(true);
  EXPECT_EQ(log, std::vector<std::string>{"CheckBoxEffectReverse:click"});
}

TEST_F(UiEvents, ExceptionFromUserInputGoesToTheErrorBox) {
  auto* button = Add<Button>(form, "Button1", form);
  button->OnClick = [](Component&) { throw std::runtime_error("'abc' is not a valid floating point value"); };
  // The exception does not leave UserClick; it ends up as a recorded message box. The text gets a
  // closing full stop if it has none, as the two messages show.
  button->UserClick();
  auto* box = Add<CheckBox>(form, "Box", form);
  box->OnClick = [](Component&) { throw std::runtime_error("Full stop already."); };
  // The box stays checked although its handler throws. That makes the later SetChecked(false) a
  // real change, which raises the event and throws again.
  box->UserClick();
  ASSERT_EQ(Headless().boxes.size(), 2u);
  EXPECT_EQ(Headless().boxes[0].text, "'abc' is not a valid floating point value.");
  EXPECT_EQ(Headless().boxes[1].text, "Full stop already.");
  EXPECT_EQ(Headless().boxes[0].caption, app.Title());
  EXPECT_EQ(Headless().boxes[0].flags, mb::kOk | mb::kIconError);
  // From a setter the exception reaches the caller.
  EXPECT_THROW(box->SetChecked(false), std::runtime_error);
}

TEST_F(UiEvents, TimersRunOnTheVirtualClock) {
  auto* status = Add<Timer>(form, "TimerPrinterStatus");
  auto* once = Add<Timer>(form, "TimerOnShow");
  std::vector<std::string> ticks;
  status->SetInterval(100);
  status->OnTimer = [&](Component&) {
    ticks.push_back("status@" + std::to_string(Headless().Now()));
    // A new interval set inside the tick counts from that tick: after t0 + 100 come t0 + 1100 and
    // t0 + 2100.
    status->SetInterval(1000);
  };
  once->SetEnabled(false);
  once->OnTimer = [&](Component&) {
    // Switching itself off makes this a one-shot timer; left on, it would tick every 100 ms
    // through the long advance below.
    once->SetEnabled(false);
    ticks.push_back("once@" + std::to_string(Headless().Now()));
  };
  uint32_t t0 = Headless().Now();
  once->SetInterval(100);
  once->SetEnabled(true);
  // Far enough for the tick at t0 + 2100, and short of the one at t0 + 3100. Both timers fall due
  // at t0 + 100, and status is expected first.
  Headless().AdvanceClock(2150);
  std::vector<std::string> want = {"status@" + std::to_string(t0 + 100), "once@" + std::to_string(t0 + 100),
                                   "status@" + std::to_string(t0 + 1100), "status@" + std::to_string(t0 + 2100)};
  EXPECT_EQ(ticks, want);
  // Re-enabling starts the count again from now.
  ticks.clear();
  // Now t0 + 2650. Without the restart the old tick at t0 + 3100 would fall into the 999 ms below;
  // with it the next one is due at t0 + 3650.
  Headless().AdvanceClock(500);
  status->SetEnabled(false);
  status->SetEnabled(true);
  Headless().AdvanceClock(999);
  EXPECT_TRUE(ticks.empty());
  Headless().AdvanceClock(1);
  EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(UiEvents, HandleMessageWaitsOnTheVirtualClock) {
  auto* timer = Add<Timer>(form, "Timer1");
  int ticks = 0;
  timer->OnTimer = [&](Component&) { ++ticks; };
  timer->SetInterval(300);
  uint32_t t0 = app.TickCount();
  EXPECT_FALSE(app.HandleMessage(100));  // nothing due within 100 ms
  EXPECT_EQ(app.TickCount(), t0 + 100);
  // The wait could run to t0 + 350 but returns as soon as the tick is handled, leaving the clock
  // at t0 + 300.
  EXPECT_TRUE(app.HandleMessage(250));  // the tick at +300 falls inside
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(app.TickCount(), t0 + 300);
  EXPECT_TRUE(app.HandleMessage());  // no timeout: waits for the next tick
  EXPECT_EQ(app.TickCount(), t0 + 600);
  EXPECT_EQ(ticks, 2);
}

TEST_F(UiEvents, SynchronizeRunsWorkOnTheWindowThread) {
  std::thread::id ran;
  // The work runs inside HandleMessage on this thread, so ran is written and read by one thread.
  // The loop must come before the join, as it is what gets the work done.
  std::thread worker([&] { app.Synchronize([&] { ran = std::this_thread::get_id(); }); });
  while (ran == std::thread::id()) app.HandleMessage();
  worker.join();
  EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST_F(UiEvents, ModalFormEndsWithItsResultAndAsksOnClose) {
  auto* dialog = new Form(&app);
  dialog->SetName("frmEditPaper");
  std::vector<std::string> seen;
  dialog->OnShow = [&](Component&) { seen.push_back("show"); };
  bool allowClose = false;
  dialog->OnClose = [&](Form&, CloseAction& action) {
    seen.push_back("close");
    if (!allowClose) action = CloseAction::None;
  };
  // ShowModal calls this while the form is up. The first "close" comes from TryEndModal, which is
  // refused; the second comes once the driver has returned with a result set and closing allowed.
  Headless().modalDriver = [&](Form& f) {
    EXPECT_TRUE(f.Visible());
    f.SetModalResult(ModalResult::Ok);
    EXPECT_FALSE(f.TryEndModal());  // OnClose refuses: stays open
    allowClose = true;
    f.SetModalResult(ModalResult::Ok);
  };
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "close", "close"}));

  // Without a driver the form stays up until closed; Close gives Cancel.
  Headless().modalDriver = nullptr;
  EXPECT_EQ(dialog->ShowModal(), ModalResult::None);
  EXPECT_TRUE(dialog->Visible());
  dialog->Close();
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(dialog->ModalResult(), ModalResult::Cancel);
}

TEST_F(UiEvents, ClosingTheMainFormEndsTheApplication) {
  Application& a = app;
  auto* main = a.CreateForm<Form>();
  auto* second = a.CreateForm<Form>();
  // The first form made through CreateForm becomes the main one; the fixture's form, made with
  // new, does not count. Closing any other form merely hides it.
  EXPECT_EQ(a.MainForm(), main);
  second->Show();
  second->Close();
  EXPECT_FALSE(second->Visible());
  EXPECT_FALSE(a.Terminated());
  main->Close();
  EXPECT_TRUE(a.Terminated());
  a.Run();  // returns at once
}

TEST_F(UiEvents, MenuItemClickRespectsEnabled) {
  auto* menu = Add<PopupMenu>(form, "PopupMenuImagePreview");
  auto* item = Add<MenuItem>(form, "OpenPreviewImage1");
  menu->Add(*item);
  item->OnClick = Log("click");
  item->SetEnabled(false);
  item->Click();
  item->SetEnabled(true);
  item->Click();
  EXPECT_EQ(log, std::vector<std::string>{"OpenPreviewImage1:click"});
  // The form owns the item and the menu only lists it, so deleting the item must also take it off
  // the menu's list.
  delete item;
  EXPECT_TRUE(menu->Items().empty());
}

TEST_F(UiEvents, ScriptedBoxesAndDialogs) {
  Headless().boxAnswers.push_back(static_cast<int>(ModalResult::No));
  EXPECT_EQ(app.ShowMessageBox("PaperName Exist, Overwrite?", "Warning", mb::kYesNo | mb::kIconWarning),
            static_cast<int>(ModalResult::No));
  // The queue is empty by now, so the box answers Ok by itself.
  EXPECT_EQ(app.ShowMessageBox("Confirm", "Notice", mb::kOkCancel), static_cast<int>(ModalResult::Ok));
  auto* dialog = Add<OpenPictureDialog>(form, "OpenPictureDialog1");
  // One entry is used per Execute: nullopt plays a cancelled dialog, a string the chosen file.
  Headless().dialogAnswers = {std::nullopt, std::string("C:\\sample.jpg")};
  EXPECT_FALSE(dialog->Execute());
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName(), "C:\\sample.jpg");
  auto* image = Add<Image>(form, "ImageSrc", form);
  EXPECT_THROW(image->LoadFromFile(dialog->FileName()), PictureError);
  // This loader ignores the path and returns a 3 x 2 bitmap, so no file is needed. Before it was
  // set, the same load threw PictureError.
  Headless().pictureLoader = [](const std::string&) { return Bitmap(3, 2, 0xFF102030); };
  image->SetAutoSize(true);
  image->LoadFromFile(dialog->FileName());
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Picture().At(2, 1), 0xFF102030u);
}

}  // namespace
}  // namespace pravik::ui
