/*
 * Runs a PaperController against an in-memory spooler, a scripted driver and a recording view, so
 * the effects of an action can be read back from all three. The spooler's form list is the shared
 * state: a paper's number is its one-based place among all forms, while the list shown to the user
 * holds the user forms alone and counts from zero. Tests usually refresh first, which fills the
 * list and takes the selection from the driver's current number, then pick, store or delete.
 * Expectations compare the stored forms, the message boxes, the numbers sent to the driver and
 * sometimes the exact spooler calls.
 */
#include "tunedeck/paper/paper_controller.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "common/spooler_memory.h"
#include "tests/support/spooler_forms.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace pravik::tunedeck {
namespace {

using ui::ModalResult;
namespace mb = ui::mb;

constexpr const char* kPrinter = "Pravik LX20";

// A plug-in that makes the selected paper its current one.
struct FakeDriver : PaperDriver {
  int GetCurrentPaper() override { return currentPaper; }
  void SelectPaper(int number) override {
    selected.push_back(number);
    currentPaper = number;
  }
  // Logs the keyword before looking it up, so a test can check the order of the requests as well
  // as the result. A keyword with no entry gives an empty text.
  std::string GetFeatureOption(std::string_view keyword) override {
    requested.emplace_back(keyword);
    auto it = options.find(std::string(keyword));
    return it == options.end() ? "" : it->second;
  }

  // The refresh test uses 0 for a driver that does not reply. Real papers count from 1, so 0
  // matches no form.
  int currentPaper = 0;
  std::vector<int> selected;
  std::map<std::string, std::string> options;
  std::vector<std::string> requested;
};

// One recorded message box. The defaulted comparison covers all four fields, so a test that
// compares boxes also pins the button flags and the owner window.
struct Box {
  std::string text;
  std::string caption;
  uint32_t flags;
  BoxOwner owner;
  bool operator==(const Box&) const = default;
};

struct FakeView : PaperView {
  // New items drop the selection, so the index a test sees afterwards is one the controller set
  // after filling the list. Setting the two in the other order would leave -1.
  void SetPaperItems(const std::vector<std::string>& names) override {
    items = names;
    index = -1;
  }
  void SetPaperIndex(int i) override { index = i; }
  int ShowMessage(std::string_view text, std::string_view caption, uint32_t flags, BoxOwner owner) override {
    boxes.push_back({std::string(text), std::string(caption), flags, owner});
    // Answers are used up in order, one per box, and error boxes take one too. Once the queue is
    // empty the reply is Ok, which confirms a delete but is not the Yes that the overwrite
    // question looks for; tests that expect an overwrite must queue Yes.
    ModalResult answer = ModalResult::Ok;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return static_cast<int>(answer);
  }
  void ShowElevationShield(bool on) override { shield = on; }
  uintptr_t WindowOf(BoxOwner owner) override { return owner == BoxOwner::kDialog ? 0xD1A : 0x3A1; }

  std::vector<std::string> items;
  bool shield = false;
  int index = -1;
  std::vector<Box> boxes;
  std::deque<ModalResult> answers;
};


using testing::Form;

// An enabled name field is what marks the dialog as a new paper: StorePaper then takes the create
// path with its overwrite question, and with a disabled field it saves over the existing form.
PaperDialogFields NewPaper(std::string name, PaperSizeTexts size) {
  return {.caption = "新建纸张", .name = std::move(name), .nameEnabled = true, .size = std::move(size)};
}

const Box kOverwriteQuestion{"已有同名的纸张，要覆盖吗？", "警告", mb::kYesNo | mb::kIconWarning, BoxOwner::kDialog};
const Box kCreateFailed{"创建纸张失败!!!", "错误", mb::kOk | mb::kIconError, BoxOwner::kDialog};
const Box kSaveFailed{"保存纸张失败!!!", "错误", mb::kOk | mb::kIconError, BoxOwner::kDialog};

// The order of seeding fixes the numbers. Letter, A4 and A5 take 1, 2 and 4, so the user papers 3,
// 5 and 6 sit at list indexes 0, 1 and 2. The gaps make a test fail if a list index is mistaken
// for a paper number.
class PaperControllerTest : public ::testing::Test {
 protected:
  PaperControllerTest() {
    spooler.AddPrinter(kPrinter);
    spooler.SeedBuiltin("Letter", 215900, 279400);
    spooler.SeedBuiltin("A4", 210000, 297000);
    spooler.Seed(Form(kFormUser, "40x30", 40000, 30000));  // paper 3
    spooler.SeedBuiltin("A5", 148000, 210000);
    spooler.Seed(Form(kFormUser, "58x40", 58000, 40000));  // paper 5
    spooler.Seed(Form(kFormUser, "80x50", 80000, 50000));  // paper 6
    driver.currentPaper = 5;
  }
  // Checks the fixture's spooler after every test, including those where a call fails or throws. A
  // test that makes its own spooler has to check that one itself.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0) << "a printer handle was left open"; }

  // The forms as they are now, and the spooler's log from here on.
  std::vector<SpoolerForm> Snapshot() {
    // The log is cleared here so that calls made by an earlier refresh do not show up in exact
    // comparisons with Ops().
    spooler.ClearCalls();
    return spooler.Forms();
  }
  std::vector<SpoolerOp> Ops() const { return spooler.CallOps(); }
  const SpoolerForm* Find(std::string_view name) const { return spooler.FindForm(name); }

  MemorySpooler spooler;
  FakeDriver driver;
  FakeView view;
  // Declared last because its initialiser uses the three members above. It is also built before
  // the constructor body adds the printer, so the printer has to be looked up by name when an
  // action needs it, not at construction.
  PaperController papers{spooler, kPrinter, driver, view, false};
};

TEST_F(PaperControllerTest, RefreshSelectsTheDriversCurrentPaper) {
  struct Case {
    int current;
    // The index is -1 for a number that belongs to no user form. Paper 5 is 58x40, the second user
    // form, hence index 1; paper 4 exists but is built in and therefore not listed.
    int index;
  } const cases[] = {{5, 1}, {3, 0}, {6, 2}, {4, -1} /* built-in A5 */, {0, -1} /* no reply */, {99, -1}};
  for (const Case& c : cases) {
    driver.currentPaper = c.current;
    papers.RefreshPaperList();
    EXPECT_EQ(view.items, (std::vector<std::string>{"40x30", "58x40", "80x50"}));
    EXPECT_EQ(view.index, c.index) << "paper " << c.current;
    EXPECT_EQ(papers.Selected(), c.index) << "paper " << c.current;
  }
  EXPECT_TRUE(driver.selected.empty()) << "a refresh selects nothing in the driver";
}

TEST_F(PaperControllerTest, PickingAnItemMakesItTheDriversPaper) {
  papers.RefreshPaperList();
  papers.ComboBoxPaperNamesChange(2);
  // An index of -1 means no item and must not reach the driver, so just the picks of 2 and 0
  // appear, translated to papers 6 and 3.
  papers.ComboBoxPaperNamesChange(-1);
  papers.ComboBoxPaperNamesChange(0);
  EXPECT_EQ(driver.selected, (std::vector<int>{6, 3}));
  EXPECT_EQ(papers.Selected(), 0);
}

TEST_F(PaperControllerTest, NewPaperIsStoredSelectedAndShownAgain) {
  papers.RefreshPaperList();
  // The order is width, height, then left, top, right and bottom margin, in millimetres. The form
  // stores thousandths and edges instead of margins: right is 40000 - 500 = 39500, and bottom is
  // 30000 - 0 = 30000.
  const PaperSizeTexts typed{"40", "30", "1.5", "2.0", "0.5", "0.0"};
  EXPECT_TRUE(papers.StorePaper(NewPaper("Label", typed)));

  ASSERT_NE(Find("Label"), nullptr);
  EXPECT_EQ(*Find("Label"), (SpoolerForm{.flags = kFormUser,
                                         .name = "Label",
                                         .width = 40000,
                                         .height = 30000,
                                         .left = 1500,
                                         .top = 2000,
                                         .right = 39500,
                                         .bottom = 30000}));
  EXPECT_EQ(view.items, (std::vector<std::string>{"40x30", "58x40", "80x50", "Label"}));
  EXPECT_EQ(view.index, 3);
  // The form is appended after the six seeded ones, so it becomes paper 7 although its list index
  // is 3.
  EXPECT_EQ(driver.selected, std::vector<int>{7});
  EXPECT_TRUE(view.boxes.empty());

  PaperDialogFields dialog;
  // Reading the form back turns the edges into margins again, 40000 - 39500 giving 0.5, and writes
  // each size with one decimal, so the typed "40" returns as "40.0". The name is locked because
  // this dialog edits an existing form.
  ASSERT_TRUE(papers.SpeedButtonEditPaperClick(dialog));
  EXPECT_EQ(dialog, (PaperDialogFields{.caption = "编辑纸张",
                                       .name = "Label",
                                       .nameEnabled = false,
                                       .size = {"40.0", "30.0", "1.5", "2.0", "0.5", "0.0"}}));
}

TEST_F(PaperControllerTest, EditedPaperIsReplacedAndTheSelectionFollowsTheDriver) {
  papers.RefreshPaperList();
  PaperDialogFields dialog;
  papers.PrepareEditPaper(dialog, "40x30");
  // 12.3456 mm is 12345.6 thousandths, and the fraction is cut off, not rounded. The dialog later
  // shows a single decimal of the stored 12345.
  dialog.size.width = "12.3456";
  EXPECT_TRUE(papers.StorePaper(dialog));

  EXPECT_EQ(spooler.Forms()[2].name, "40x30");
  EXPECT_EQ(spooler.Forms()[2].width, 12345);
  EXPECT_EQ(view.items[0], "40x30");
  EXPECT_EQ(view.index, 1) << "paper 5 is still the driver's";
  // Saving an existing paper refreshes the list but does not select the paper, unlike storing a
  // new one. The index therefore goes back to the driver's paper 5.
  EXPECT_TRUE(driver.selected.empty());
  papers.PrepareEditPaper(dialog, "40x30");
  EXPECT_EQ(dialog.size.width, "12.3");
}

TEST_F(PaperControllerTest, NewPaperTakesItsMarginsFromTheDriver) {
  // The margin is the number found behind any leading text, even text of several bytes: "M_1.5"
  // gives 1.5. An option without digits gives an empty field, not a zero.
  driver.options = {{"MarginLeftDefaultMm", "M_1.5"},
                    {"MarginRightDefaultMm", "x"},
                    {"MarginTopDefaultMm", "毫米2.0"},
                    {"MarginBottomDefaultMm", "ab"}};
  // Every field starts with an old value so that one left over from an earlier use of the dialog
  // would show in the comparison.
  PaperDialogFields dialog{
      .caption = "old", .name = "old", .nameEnabled = false, .size = {"1", "2", "3", "4", "5", "6"}};
  papers.PrepareNewPaper(dialog);
  EXPECT_EQ(dialog, (PaperDialogFields{.caption = "新建纸张",
                                       .name = "新建纸张",
                                       .nameEnabled = true,
                                       .size = {"40.0", "40.0", "1.5", "2.0", "", ""}}));
  // The driver is asked for left, right, top, bottom, while the size texts hold left, top, right,
  // bottom. Matching them by position would swap the top and right margins.
  EXPECT_EQ(driver.requested, (std::vector<std::string>{"MarginLeftDefaultMm", "MarginRightDefaultMm",
                                                        "MarginTopDefaultMm", "MarginBottomDefaultMm"}));
  EXPECT_TRUE(spooler.Calls().empty()) << "preparing a new paper needs no printer";
}

TEST_F(PaperControllerTest, NoToTheOverwriteQuestionChangesNothing) {
  papers.RefreshPaperList();
  const auto before = Snapshot();
  view.answers = {ModalResult::No};
  EXPECT_FALSE(papers.StorePaper(NewPaper("58x40", {"10", "10", "0", "0", "0", "0"})));
  EXPECT_EQ(view.boxes, std::vector<Box>{kOverwriteQuestion});
  EXPECT_EQ(spooler.Forms(), before);
  // The lookup that finds the name is the one form call made; the answer No ends the work before
  // any write, and the handle is still closed.
  EXPECT_EQ(Ops(), (std::vector<SpoolerOp>{SpoolerOp::kOpen, SpoolerOp::kGet, SpoolerOp::kClose}));
  EXPECT_TRUE(driver.selected.empty());
}

TEST_F(PaperControllerTest, YesReplacesTheFormInItsPlace) {
  papers.RefreshPaperList();
  view.answers = {ModalResult::Yes};
  EXPECT_TRUE(papers.StorePaper(NewPaper("58x40", {"58", "60", "1", "1", "1", "1"})));
  EXPECT_EQ(view.boxes, std::vector<Box>{kOverwriteQuestion});
  // Index 4 is paper 5, the place the old form had. The edges follow from the new size: 58000 -
  // 1000 = 57000 and 60000 - 1000 = 59000.
  EXPECT_EQ(spooler.Forms()[4], (SpoolerForm{.name = "58x40",
                                             .width = 58000,
                                             .height = 60000,
                                             .left = 1000,
                                             .top = 1000,
                                             .right = 57000,
                                             .bottom = 59000}));
  EXPECT_EQ(spooler.Forms().size(), 6u);
  EXPECT_EQ(view.index, 1);
  EXPECT_EQ(driver.selected, std::vector<int>{5}) << "the paper keeps its number";
}

// Answering Yes must not cost the user the old paper when the spooler will
// not take the new one.
TEST_F(PaperControllerTest, FailedOverwriteKeepsTheOldForm) {
  struct Case {
    const char* what;
    PaperSizeTexts size;
    SpoolerOp refused;
    // False leaves the spooler working normally, so the zero-width case depends on the form itself
    // being turned down. In the lookup case the existing name goes undetected, and it is the add
    // that fails on the duplicate.
    bool refuse;
  } const cases[] = {
      {"spooler refuses", {"58", "60", "1", "1", "1", "1"}, SpoolerOp::kSet, true},
      {"zero width", {"0", "60", "1", "1", "1", "1"}, SpoolerOp::kSet, false},
      {"lookup fails, add refused", {"58", "60", "1", "1", "1", "1"}, SpoolerOp::kGet, true},
  };
  for (const Case& c : cases) {
    papers.RefreshPaperList();
    const auto before = Snapshot();
    view.boxes.clear();
    view.answers = {ModalResult::Yes};
    spooler.Refuse(c.refused, c.refuse);
    EXPECT_FALSE(papers.StorePaper(NewPaper("58x40", c.size))) << c.what;
    spooler.Refuse(c.refused, false);
    EXPECT_EQ(spooler.Forms(), before) << c.what;
    // Looks at the last box only, because the overwrite question may come before the failure
    // message.
    EXPECT_EQ(view.boxes.back(), kCreateFailed) << c.what;
    // Deleting the old form and adding the new one would lose the paper if the second step failed,
    // so a delete call is wrong here even when the forms end up unchanged.
    for (const SpoolerCall& call : spooler.Calls()) {
      EXPECT_NE(call.op, SpoolerOp::kDelete) << c.what;
    }
  }
  EXPECT_TRUE(driver.selected.empty());
}

TEST_F(PaperControllerTest, RefusalsWhileSaving) {
  struct Case {
    const char* what;
    bool newPaper;
    SpoolerOp refused;
    bool closes;
    std::vector<Box> boxes;
  } const cases[] = {
      // A printer that will not open is reported as the failure it is.
      {"new: printer", true, SpoolerOp::kOpen, false, {kCreateFailed}},
      {"new: add", true, SpoolerOp::kAdd, false, {kCreateFailed}},
      {"existing: printer", false, SpoolerOp::kOpen, false, {kSaveFailed}},
      {"existing: replace", false, SpoolerOp::kSet, false, {kSaveFailed}},
      {"existing: no delete needed", false, SpoolerOp::kDelete, true, {}},
  };
  for (const Case& c : cases) {
    papers.RefreshPaperList();
    const auto before = Snapshot();
    view.boxes.clear();
    // Refused after the refresh and the snapshot, so that only the save meets the failure.
    spooler.Refuse(c.refused);
    PaperDialogFields dialog =
        c.newPaper ? NewPaper("Label", {"40", "30", "0", "0", "0", "0"})
                   : PaperDialogFields{.name = "80x50", .nameEnabled = false, .size = {"81", "50", "0", "0", "0", "0"}};
    EXPECT_EQ(papers.StorePaper(dialog), c.closes) << c.what;
    spooler.Refuse(c.refused, false);
    EXPECT_EQ(view.boxes, c.boxes) << c.what;
    if (!c.closes) {
      EXPECT_EQ(spooler.Forms(), before) << c.what;
    }
  }
  // The last case refuses deletes and still saves, which shows that an existing form is replaced
  // by a set call. Its typed width of 81 is what remains in the sixth form.
  EXPECT_EQ(spooler.Forms()[5].width, 81000);
}

TEST_F(PaperControllerTest, TextsThatAreNoNumbersStopTheSaveBeforeTheFormsAreTouched) {
  // Member pointers let one loop spoil each of the six texts in turn, for new and existing papers,
  // so a field that is parsed too late or not at all is caught.
  std::string PaperSizeTexts::*fields[] = {&PaperSizeTexts::width,       &PaperSizeTexts::height,
                                           &PaperSizeTexts::marginLeft,  &PaperSizeTexts::marginTop,
                                           &PaperSizeTexts::marginRight, &PaperSizeTexts::marginBottom};
  for (bool newPaper : {true, false}) {
    for (auto field : fields) {
      const auto before = Snapshot();
      // An existing name: a lookup would ask the overwrite question.
      PaperDialogFields dialog{.name = "58x40", .nameEnabled = newPaper, .size = {"58", "40", "0", "0", "0", "0"}};
      dialog.size.*field = "1,5mm";
      try {
        papers.StorePaper(dialog);
        // The conversion error leaves StorePaper as an exception and no box is shown, so the
        // caller has to handle it.
        ADD_FAILURE() << "saved with a text that is no number";
      } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'1,5mm' is not a valid floating point value");
      }
      EXPECT_EQ(spooler.Forms(), before);
      // The printer is opened before the texts are parsed, so the handle must also be closed while
      // the exception unwinds. No get call means the parsing comes before the name lookup.
      EXPECT_EQ(Ops(), (std::vector<SpoolerOp>{SpoolerOp::kOpen, SpoolerOp::kClose}));
      EXPECT_TRUE(view.boxes.empty());
    }
  }
}

// Any language goes (the spooler's calls are wide); the limit is 31 UTF-16
// units, so a character beyond the basic plane counts twice.
TEST_F(PaperControllerTest, NamesTheSpoolerCannotHoldAreRefusedWithAMessage) {
  auto repeat = [](std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  const char* tooLong = "纸张名称太长(最多31个字符)!!!";
  struct Case {
    std::string name;
    // Null marks a name that must be stored. Those forms stay in the spooler for the cases that
    // follow, so each name in the table has to differ or the overwrite question would appear.
    const char* message;
  } const cases[] = {
      {repeat("n", 31), nullptr},
      {repeat("n", 32), tooLong},
      {repeat("标", 31), nullptr},  // 93 bytes of UTF-8, 62 of code page 936
      {repeat("标", 32), tooLong},
      {"ฉลาก 40×30 мм", nullptr},  // outside code pages 936 and 1252 alike
      {repeat("\xF0\x9F\x8F\xB7", 15) + "n", nullptr},  // 15 characters past the basic plane: 31 units
      {repeat("\xF0\x9F\x8F\xB7", 16), tooLong},
  };
  for (const Case& c : cases) {
    const auto before = Snapshot();
    view.boxes.clear();
    const bool stored = papers.StorePaper(NewPaper(c.name, {"40", "30", "0", "0", "0", "0"}));
    if (c.message) {
      EXPECT_FALSE(stored) << c.name.size();
      EXPECT_EQ(view.boxes, (std::vector<Box>{{c.message, "错误", mb::kOk | mb::kIconError, BoxOwner::kDialog}}));
      EXPECT_EQ(spooler.Forms(), before);
    } else {
      EXPECT_TRUE(stored) << c.name;
      EXPECT_TRUE(view.boxes.empty());
      EXPECT_NE(Find(c.name), nullptr);
    }
  }
}

TEST_F(PaperControllerTest, DeleteAsksThenRemovesAndSelectsTheSamePlace) {
  papers.RefreshPaperList();
  papers.ComboBoxPaperNamesChange(0);
  // Drops the 3 recorded by the pick, leaving only what the delete sends.
  driver.selected.clear();

  view.answers = {ModalResult::Cancel};
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(view.boxes, (std::vector<Box>{{"确定要删除纸张 [40x30] 吗?", "提示", mb::kOkCancel | mb::kIconQuestion,
                                           BoxOwner::kApplication}}));
  EXPECT_EQ(spooler.Forms().size(), 6u);
  EXPECT_TRUE(driver.selected.empty());

  papers.SpeedButtonDeletePaperClick();  // OK
  EXPECT_EQ(Find("40x30"), nullptr);
  EXPECT_EQ(view.items, (std::vector<std::string>{"58x40", "80x50"}));
  EXPECT_EQ(view.index, 0);
  // Removing a form shifts the numbers of those behind it. The list index stays 0, but the driver
  // must be told the new number, since its old one no longer means the same paper.
  EXPECT_EQ(driver.selected, std::vector<int>{4}) << "58x40 moved up to paper 4";
}

TEST_F(PaperControllerTest, DeletingTheLastItemSelectsTheNewLastOne) {
  papers.RefreshPaperList();
  papers.ComboBoxPaperNamesChange(2);
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(view.items, (std::vector<std::string>{"40x30", "58x40"}));
  EXPECT_EQ(view.index, 1);
  // Index 2 no longer exists after the delete, so the selection falls back to index 1, which is
  // paper 5. The 6 comes from the pick.
  EXPECT_EQ(driver.selected, (std::vector<int>{6, 5}));
  EXPECT_EQ(driver.currentPaper, 5);

  papers.SpeedButtonDeletePaperClick();
  papers.SpeedButtonDeletePaperClick();
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(view.index, -1);
  // The second delete leaves 40x30, paper 3, to be selected. The third empties the list, so there
  // is no number to send.
  EXPECT_EQ(driver.selected, (std::vector<int>{6, 5, 3}));
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(view.boxes.size(), 3u) << "nothing selected, nothing asked";
}

TEST_F(PaperControllerTest, RefusedDeleteLeavesTheFormListed) {
  papers.RefreshPaperList();
  papers.ComboBoxPaperNamesChange(1);
  spooler.Refuse(SpoolerOp::kDelete);
  papers.SpeedButtonDeletePaperClick();
  const Box failed{"删除纸张 [58x40] 失败!!!", "错误", mb::kOk | mb::kIconError, BoxOwner::kApplication};
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[1], failed);
  EXPECT_EQ(view.items.size(), 3u);
  EXPECT_EQ(view.index, 1);

  spooler.Refuse(SpoolerOp::kDelete, false);
  spooler.Refuse(SpoolerOp::kOpen);
  view.items.clear();
  papers.SpeedButtonDeletePaperClick();
  EXPECT_TRUE(view.items.empty()) << "no printer, no refresh";
  ASSERT_EQ(view.boxes.size(), 4u);
  // The message still names 58x40 although the view's list was emptied and the printer cannot be
  // opened, so the name comes from what the controller kept.
  EXPECT_EQ(view.boxes[3], failed);
  // The first 5 is from the pick; the two refused deletes add just one more between them.
  EXPECT_EQ(driver.selected, (std::vector<int>{5, 5}));
}

TEST_F(PaperControllerTest, APrinterThatCannotBeOpenedGivesNothingToDo) {
  // Shares the fixture's spooler, where no printer has this name, so every attempt to open it
  // fails without any call being refused.
  PaperController missing(spooler, "Other printer", driver, view, false);
  view.items = {"stale"};
  missing.RefreshPaperList();
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(view.index, -1);

  PaperDialogFields dialog;
  EXPECT_FALSE(missing.SpeedButtonEditPaperClick(dialog));
  // With nothing selected this returns before asking; the box list checked below starts with the
  // create failure.
  missing.SpeedButtonDeletePaperClick();
  missing.PrepareNewPaper(dialog);
  EXPECT_EQ(dialog.caption, "新建纸张") << "the new-paper dialog still opens";
  dialog.size = {"40", "30", "0", "0", "0", "0"};
  const auto before = Snapshot();
  EXPECT_FALSE(missing.StorePaper(dialog));
  EXPECT_EQ(view.boxes, std::vector<Box>{kCreateFailed});
  // The same dialog now counts as an edit, so the same failure to open is reported as a failed
  // save instead of a failed creation.
  dialog.nameEnabled = false;
  EXPECT_FALSE(missing.StorePaper(dialog));
  EXPECT_EQ(view.boxes, (std::vector<Box>{kCreateFailed, kSaveFailed}));
  EXPECT_EQ(spooler.Forms(), before);
  EXPECT_TRUE(driver.selected.empty());
}

TEST_F(PaperControllerTest, OnlyBuiltinFormsGiveAnEmptyList) {
  MemorySpooler builtinOnly;
  builtinOnly.AddPrinter(kPrinter);
  builtinOnly.SeedBuiltin("Letter", 215900, 279400);
  builtinOnly.SeedBuiltin("A4", 210000, 297000);
  PaperController papersOf(builtinOnly, kPrinter, driver, view, false);
  papersOf.RefreshPaperList();
  EXPECT_TRUE(view.items.empty());

  PaperDialogFields dialog;
  EXPECT_FALSE(papersOf.SpeedButtonEditPaperClick(dialog));
  papersOf.SpeedButtonDeletePaperClick();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(builtinOnly.Forms().size(), 2u);
  // The check in TearDown looks at the fixture's spooler only, so the local one is checked here.
  EXPECT_EQ(builtinOnly.OpenHandles(), 0);
}

TEST_F(PaperControllerTest, EditDialogKeepsItsContentsWhenThePaperCannotBeRead) {
  const PaperDialogFields shown{
      .caption = "新建纸张", .name = "Label", .nameEnabled = true, .size = {"1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}};
  PaperDialogFields dialog = shown;
  // The printer opens but has no such form: the caption changes, while the name, its enabled state
  // and the sizes stay. When the printer itself cannot be opened, as below, even the caption is
  // left alone.
  papers.PrepareEditPaper(dialog, "gone");
  PaperDialogFields expected = shown;
  expected.caption = "编辑纸张";
  EXPECT_EQ(dialog, expected);

  dialog = shown;
  spooler.Refuse(SpoolerOp::kOpen);
  papers.PrepareEditPaper(dialog, "40x30");
  EXPECT_EQ(dialog, shown);
}

TEST_F(PaperControllerTest, EnglishTexts) {
  PaperController english(spooler, kPrinter, driver, view, true);
  english.RefreshPaperList();
  PaperDialogFields dialog;
  english.PrepareNewPaper(dialog);
  EXPECT_EQ(dialog.caption, "New Paper");
  EXPECT_EQ(dialog.name, "New Paper");
  // This dialog is kept for the failed save further down, which needs a locked name.
  english.PrepareEditPaper(dialog, "80x50");
  EXPECT_EQ(dialog.caption, "Edit Paper");

  // The single Yes goes to the overwrite question for 40x30. The error boxes that follow get the
  // default Ok, and the queue is set again before the delete.
  view.answers = {ModalResult::Yes};
  spooler.Refuse(SpoolerOp::kSet);
  EXPECT_FALSE(english.StorePaper(NewPaper("40x30", {"40", "30", "0", "0", "0", "0"})));
  EXPECT_FALSE(english.StorePaper(dialog));
  EXPECT_FALSE(english.StorePaper(NewPaper(std::string(300, 'n'), {"40", "30", "0", "0", "0", "0"})));
  view.answers = {ModalResult::Cancel};
  // The refresh selected 58x40 because the driver's current paper is 5, so that is the name in the
  // delete texts.
  english.SpeedButtonDeletePaperClick();
  spooler.Refuse(SpoolerOp::kDelete);
  english.SpeedButtonDeletePaperClick();  // OK

  const uint32_t error = mb::kOk | mb::kIconError;
  // The boxes are compared in one list, which fixes their order as well as their wording. The
  // texts are English even for dialogs built with a Chinese caption: the language comes from the
  // controller's last constructor argument, not from the dialog.
  EXPECT_EQ(
      view.boxes,
      (std::vector<Box>{
          {"PaperName Exist, Overwrite?", "Warning", mb::kYesNo | mb::kIconWarning, BoxOwner::kDialog},
          {"Create Paper Fail!!!", "Error", error, BoxOwner::kDialog},
          {"Save Paper Fail!!!", "Error", error, BoxOwner::kDialog},
          {"PaperName Too Long (31 Characters At Most)!!!", "Error", error, BoxOwner::kDialog},
          {"Confirm To Delete Paper [58x40] ?", "Notice", mb::kOkCancel | mb::kIconQuestion, BoxOwner::kApplication},
          {"Confirm To Delete Paper [58x40] ?", "Notice", mb::kOkCancel | mb::kIconQuestion, BoxOwner::kApplication},
          {"Delete Paper [58x40] Fail!!!", "Error", error, BoxOwner::kApplication},
      }));
}

}  // namespace
}  // namespace pravik::tunedeck
