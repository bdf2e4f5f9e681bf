// Paper changes for a user whose rights cannot change forms: the shield, one
// elevated run per change, and the run's command line read strictly.
#include "tunedeck/paper/paper_elevation.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/spooler_memory.h"
#include "tests/support/split_parameters.h"
#include "tests/support/spooler_forms.h"
#include "tunedeck/paper/paper_controller.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace pravik::tunedeck {
namespace {

using testing::Form;
using ui::ModalResult;

// Drives paper changes by a user without form rights from both ends: the elevated run's command
// line and the panel's controller. FakeElevation joins the two, because it turns a PaperChange
// into parameters, splits them again and calls RunPaperChange on the same MemorySpooler the
// controller uses. The spooler's denial switch stands for the missing rights and is lifted just
// around that run. What reached the spooler, the elevation, the driver and the view is recorded,
// and the tests compare those records after each action.
constexpr const char* kStandardUserPrinter = "Pravik LX20";
// Two different values that are not zero, so a recorded owner shows which window the controller
// passed with a change.
constexpr uintptr_t kDialogWindow = 0xD1A, kMainWindow = 0x3A1;

// Puts argument 0 in front, since ReadPaperRunRequest and RunPaperChange are given whole argument
// vectors and the change starts at index 1.
std::vector<std::string> SplitAsWindows(const std::string& parameters) {
  return testing::SplitParameters("tunedeck.exe", parameters);
}

struct PaperChangeCase {
  const char* what;
  std::vector<std::string> arguments;  // after argument 0
  // Empty when the arguments must be refused. A value also sends the case through the round trip
  // of writing and reading.
  std::optional<PaperChange> change;
};

PaperChange AddChange(SpoolerForm form) { return {PaperChangeKind::kAdd, std::move(form)}; }

TEST(PaperRunCommandLine, OnlyOneWholeChangeIsRead) {
  // Fixes the order of the six numbers after "-size:": width, height, left, top, right, bottom.
  // Right and bottom are edges measured from the origin, not margins, so 39500 lies 500 inside a
  // width of 40000. The blank in the name makes the round trip depend on correct quoting.
  const SpoolerForm label{.name = "Label 40", .width = 40000, .height = 30000, .left = 1500, .top = 2000,
                          .right = 39500, .bottom = 30000};
  // The accepted rows mark the limits that the refused rows step over. A name of 31 units passes
  // and 32 fails; edges may be negative down to -2147483648, while width and height must be above
  // zero and 2147483648 no longer fits. A delete takes a name without sizes, an add needs them,
  // and the operation comes first.
  const PaperChangeCase cases[] = {
      {"add", {"-paper-form:add", "-name:Label 40", "-size:40000,30000,1500,2000,39500,30000"}, AddChange(label)},
      {"change", {"-paper-form:change", "-name:Label 40", "-size:40000,30000,1500,2000,39500,30000"},
       PaperChange{PaperChangeKind::kChange, label}},
      {"delete", {"-paper-form:delete", "-name:Label 40"},
       PaperChange{PaperChangeKind::kDelete, SpoolerForm{.name = "Label 40"}}},
      {"negative edges", {"-paper-form:add", "-name:W", "-size:10,10,-1,0,-2147483648,10"},
       AddChange({.name = "W", .width = 10, .height = 10, .left = -1, .right = INT32_MIN, .bottom = 10})},
      {"31 units", {"-paper-form:delete", "-name:" + std::string(31, 'n')},
       PaperChange{PaperChangeKind::kDelete, SpoolerForm{.name = std::string(31, 'n')}}},
      {"nothing", {}, std::nullopt},
      {"no name", {"-paper-form:delete"}, std::nullopt},
      {"unknown operation", {"-paper-form:rename", "-name:W"}, std::nullopt},
      {"operation in capitals", {"-paper-form:ADD", "-name:W", "-size:1,1,0,0,1,1"}, std::nullopt},
      {"delete with sizes", {"-paper-form:delete", "-name:W", "-size:1,1,0,0,1,1"}, std::nullopt},
      {"add without sizes", {"-paper-form:add", "-name:W"}, std::nullopt},
      {"an extra argument", {"-paper-form:add", "-name:W", "-size:1,1,0,0,1,1", "-printer:X"}, std::nullopt},
      {"out of order", {"-name:W", "-paper-form:delete"}, std::nullopt},
      {"two operations", {"-paper-form:delete", "-paper-form:delete"}, std::nullopt},
      {"empty name", {"-paper-form:delete", "-name:"}, std::nullopt},
      {"32 units", {"-paper-form:delete", "-name:" + std::string(32, 'n')}, std::nullopt},
      {"a quote in the name", {"-paper-form:delete", "-name:a\"b"}, std::nullopt},
      {"a control character", {"-paper-form:delete", "-name:a\tb"}, std::nullopt},
      {"a trailing backslash", {"-paper-form:delete", "-name:a\\"}, std::nullopt},
      {"five sizes", {"-paper-form:add", "-name:W", "-size:1,1,0,0,1"}, std::nullopt},
      {"seven sizes", {"-paper-form:add", "-name:W", "-size:1,1,0,0,1,1,1"}, std::nullopt},
      {"an empty size", {"-paper-form:add", "-name:W", "-size:1,,0,0,1,1"}, std::nullopt},
      {"a plus sign", {"-paper-form:add", "-name:W", "-size:+1,1,0,0,1,1"}, std::nullopt},
      {"a blank", {"-paper-form:add", "-name:W", "-size:1, 1,0,0,1,1"}, std::nullopt},
      {"a decimal", {"-paper-form:add", "-name:W", "-size:1.5,1,0,0,1,1"}, std::nullopt},
      {"past 32 bits", {"-paper-form:add", "-name:W", "-size:2147483648,1,0,0,1,1"}, std::nullopt},
      {"a zero width", {"-paper-form:add", "-name:W", "-size:0,1,0,0,1,1"}, std::nullopt},
      {"a negative height", {"-paper-form:add", "-name:W", "-size:1,-1,0,0,1,1"}, std::nullopt},
      {"a trailing comma", {"-paper-form:add", "-name:W", "-size:1,1,0,0,1,1,"}, std::nullopt},
  };
  // Each row is checked in three ways: what is read from it, that it counts as a request for a
  // paper run, and, if it was accepted, that writing and reading it again gives the same change.
  for (const PaperChangeCase& c : cases) {
    std::vector<std::string> arguments{"tunedeck.exe"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(ReadPaperRunRequest(arguments), c.change) << c.what;
    // Any of them keeps the panel from showing, refused or not.
    if (!c.arguments.empty()) EXPECT_TRUE(AsksForPaperRun(arguments)) << c.what;
    // Every change read is passed on as the same change.
    if (c.change) {
      // Writing is checked against the reader and not against a fixed string, so the quoting may
      // change as long as both sides still agree.
      const std::optional<std::string> parameters = PaperRunParameters(*c.change);
      ASSERT_TRUE(parameters) << c.what;
      EXPECT_EQ(ReadPaperRunRequest(SplitAsWindows(*parameters)), c.change) << *parameters;
    }
  }
  // An ordinary start of the panel must not be taken for a paper run, or the panel would never
  // show.
  EXPECT_FALSE(AsksForPaperRun({"tunedeck.exe", "-hdialog:1a2b", "-printer:Pravik LX20"}));
  // What the run would refuse is never sent.
  EXPECT_EQ(PaperRunParameters(AddChange({.name = "a\"b", .width = 1, .height = 1})), std::nullopt);
  EXPECT_EQ(PaperRunParameters(AddChange({.name = "W", .width = 0, .height = 1})), std::nullopt);
}

// Runs the real entry point against one spooler, so the steps build on each other: W is added,
// refused as a duplicate, widened and deleted. The exit code tells a change the spooler refused
// from a command line that was never acted on.
TEST(PaperRun, MakesTheOneChangeOnTheServerAndSaysHowItWent) {
  MemorySpooler spooler;
  spooler.SeedBuiltin("A4", 210000, 297000);
  // Takes the arguments by value because it inserts argument 0 into its own copy.
  const auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tunedeck.exe");
    return RunPaperChange(spooler, arguments);
  };
  EXPECT_EQ(run({"-paper-form:add", "-name:W", "-size:40000,30000,0,0,40000,30000"}), kPaperRunDone);
  EXPECT_EQ(*spooler.FindForm("W"), Form(kFormUser, "W", 40000, 30000));
  // An add never overwrites. The same name a second time is refused, and replacing the sizes takes
  // "-paper-form:change", as the next step does.
  EXPECT_EQ(run({"-paper-form:add", "-name:W", "-size:40000,30000,0,0,40000,30000"}), kPaperRunRefused);
  EXPECT_EQ(run({"-paper-form:change", "-name:W", "-size:50000,30000,0,0,50000,30000"}), kPaperRunDone);
  EXPECT_EQ(spooler.FindForm("W")->width, 50000);
  EXPECT_EQ(run({"-paper-form:delete", "-name:A4"}), kPaperRunRefused);  // built in
  EXPECT_EQ(run({"-paper-form:delete", "-name:W"}), kPaperRunDone);
  EXPECT_EQ(spooler.FindForm("W"), nullptr);
  // Emptied so that the next check sees just the calls of the run with the extra argument, which
  // must stop before the spooler is opened.
  spooler.ClearCalls();
  EXPECT_EQ(run({"-paper-form:delete", "-name:W", "extra"}), kPaperRunBadCommandLine);
  EXPECT_TRUE(spooler.Calls().empty()) << "a bad command line looks at nothing";
  spooler.Refuse(SpoolerOp::kOpen);
  EXPECT_EQ(run({"-paper-form:delete", "-name:W"}), kPaperRunRefused);
  // Covers all the runs above, the refused ones included: each must close what it opened.
  EXPECT_EQ(spooler.OpenHandles(), 0);
}

// Keeps both the paper now selected and the history of selections, so a test can tell no selection
// from selecting the same paper again. Paper numbers count from 1 and include the built-in forms.
struct StandardUserDriver : PaperDriver {
  int GetCurrentPaper() override { return current; }
  void SelectPaper(int number) override {
    selected.push_back(number);
    current = number;
  }
  std::string GetFeatureOption(std::string_view) override { return {}; }
  int current = 0;
  std::vector<int> selected;
};

struct StandardUserView : PaperView {
  void SetPaperItems(const std::vector<std::string>& names) override { items = names; }
  void SetPaperIndex(int) override {}
  // Yes to the overwrite question, OK to everything else.
  int ShowMessage(std::string_view text, std::string_view, uint32_t flags, BoxOwner) override {
    // The text is stored before the answer is given, so `boxes` holds questions and failures in
    // the order they were shown.
    boxes.emplace_back(text);
    // The masked flags are compared with the whole kYesNo value, so icon bits in the same flags do
    // not change the answer.
    return static_cast<int>((flags & ui::mb::kYesNo) == ui::mb::kYesNo ? ModalResult::Yes : ModalResult::Ok);
  }
  void ShowElevationShield(bool on) override { shield = on; }
  uintptr_t WindowOf(BoxOwner owner) override { return owner == BoxOwner::kDialog ? kDialogWindow : kMainWindow; }
  std::vector<std::string> items, boxes;
  bool shield = false;
};

// The elevated run as the shell would start it: the parameters split as
// Windows does and read by the run itself, which has the rights.
struct FakeElevation : PaperElevation {
  // Keeps a reference to the fixture's spooler, so the elevated run changes the same forms that
  // the controller reads back afterwards.
  explicit FakeElevation(MemorySpooler& s) : spooler(s) {}
  bool Needed() override { return needed; }
  // Sends the change through its text form, as a second process would receive it, so a field lost
  // in quoting or parsing shows up in the spooler. Exit codes other than kPaperRunDone all become
  // kFailed; a refused prompt has its own result because the controller stays silent on it.
  PaperRunResult Run(const PaperChange& change, uintptr_t owner) override {
    // Recorded before the prompt can be refused, so `runs` counts the attempts and not the
    // successes.
    runs.push_back(change);
    owners.push_back(owner);
    if (refusePrompt) return PaperRunResult::kPromptRefused;
    const std::optional<std::string> parameters = PaperRunParameters(change);
    if (!parameters) return PaperRunResult::kFailed;
    // The denial is lifted for this call alone. Afterwards `standardUser` decides whether it
    // returns, so a later direct change by the panel meets it again.
    spooler.DenyFormChanges(false);
    const int code = RunPaperChange(spooler, SplitAsWindows(*parameters));
    spooler.DenyFormChanges(standardUser);
    return code == kPaperRunDone ? PaperRunResult::kDone : PaperRunResult::kFailed;
  }
  MemorySpooler& spooler;
  // What the token suggests before anything is tried. It is separate from the spooler's denial, so
  // a test can make the two disagree.
  bool needed = true;
  bool standardUser = true;
  bool refusePrompt = false;
  std::vector<PaperChange> runs;
  std::vector<uintptr_t> owners;
};

class StandardUserPapers : public ::testing::Test {
 protected:
  // Seeding order gives the paper numbers: A4 is 1, 40x30 is 2 and 58x40 is 3. The driver starts
  // on 58x40, and a form added later becomes number 4.
  StandardUserPapers() {
    spooler.AddPrinter(kStandardUserPrinter);
    spooler.SeedBuiltin("A4", 210000, 297000);
    spooler.Seed(Form(kFormUser, "40x30", 40000, 30000));  // paper 2
    spooler.Seed(Form(kFormUser, "58x40", 58000, 40000));  // paper 3
    spooler.DenyFormChanges();
    driver.current = 3;
  }
  // Runs after each test of the fixture, so a handle leaked on a refused or denied path fails that
  // test too.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0); }
  // The changes tried through the panel's own printer handle.
  int DirectChanges() const {
    int n = 0;
    bool server = false;
    for (const SpoolerCall& call : spooler.Calls()) {
      if (call.op == SpoolerOp::kOpen) server = call.name.empty();
      n += !server && (call.op == SpoolerOp::kAdd || call.op == SpoolerOp::kSet || call.op == SpoolerOp::kDelete);
    }
    return n;
  }
  // Fills the dialog as the user would, in millimetres as text. Width "50" and height "30" with
  // four zero margins become a form of 50000 by 30000 whose right and bottom edges are 50000 and
  // 30000. nameEnabled marks a new paper; tests that edit one set it to false.
  PaperDialogFields NewPaper(std::string name, std::string width = "50") {
    return {.caption = "新建纸张", .name = std::move(name), .nameEnabled = true,
            .size = {width, "30", "0.0", "0.0", "0.0", "0.0"}};
  }

  MemorySpooler spooler;
  StandardUserDriver driver;
  StandardUserView view;
  FakeElevation elevation{spooler};
};

TEST_F(StandardUserPapers, EachChangeIsOneElevatedRunAndTheListIsReadAgain) {
  // The fifth argument chooses the language of the texts: false gives the Chinese ones and true
  // the English.
  PaperController papers(spooler, kStandardUserPrinter, driver, view, false, &elevation);
  EXPECT_TRUE(view.shield) << "New, Edit and Delete carry the shield from the start";
  papers.RefreshPaperList();

  ASSERT_TRUE(papers.StorePaper(NewPaper("W1")));
  ASSERT_NE(spooler.FindForm("W1"), nullptr);
  // A4 is missing because the list offers the user's own forms, so list index 0 is 40x30 although
  // its paper number is 2.
  EXPECT_EQ(view.items, (std::vector<std::string>{"40x30", "58x40", "W1"}));
  EXPECT_EQ(driver.selected, std::vector<int>{4}) << "the new paper becomes the driver's, as ever";

  PaperDialogFields edited = NewPaper("W1", "60");
  // A locked name means the paper is being edited, so an existing form is expected and no
  // overwrite question comes up.
  edited.nameEnabled = false;
  ASSERT_TRUE(papers.StorePaper(edited));
  EXPECT_EQ(spooler.FindForm("W1")->width, 60000);

  papers.ComboBoxPaperNamesChange(0);
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(spooler.FindForm("40x30"), nullptr);
  EXPECT_EQ(view.items, (std::vector<std::string>{"58x40", "W1"}));

  const SpoolerForm w1{.name = "W1", .width = 50000, .height = 30000, .right = 50000, .bottom = 30000};
  SpoolerForm w1wider = w1;
  // The right margin is still zero, so the right edge has to move with the width.
  w1wider.width = w1wider.right = 60000;
  EXPECT_EQ(elevation.runs, (std::vector<PaperChange>{{PaperChangeKind::kAdd, w1},
                                                      {PaperChangeKind::kChange, w1wider},
                                                      {PaperChangeKind::kDelete, SpoolerForm{.name = "40x30"}}}));
  // Add and edit come from the paper dialog and delete from the main window, and the prompt must
  // belong to the window the user is working in.
  EXPECT_EQ(elevation.owners, (std::vector<uintptr_t>{kDialogWindow, kDialogWindow, kMainWindow}));
  EXPECT_EQ(DirectChanges(), 0) << "nothing is tried that the token cannot do";
  EXPECT_EQ(view.boxes, std::vector<std::string>{GetPaperTexts(false).DeleteQuestion("40x30")});
}

// The name is typed as new but already exists. After Yes the controller sends one kChange instead
// of a delete and an add, which would ask for rights twice and could leave the paper deleted if
// the second prompt were refused.
TEST_F(StandardUserPapers, AnOverwriteIsOneChangeInOneRun) {
  PaperController papers(spooler, kStandardUserPrinter, driver, view, false, &elevation);
  papers.RefreshPaperList();
  ASSERT_TRUE(papers.StorePaper(NewPaper("40x30")));
  EXPECT_EQ(view.boxes, std::vector<std::string>{std::string(GetPaperTexts(false).overwriteQuestion)});
  ASSERT_EQ(elevation.runs.size(), 1u);
  EXPECT_EQ(elevation.runs[0].kind, PaperChangeKind::kChange);
  EXPECT_EQ(spooler.FindForm("40x30")->width, 50000);
}

TEST_F(StandardUserPapers, ADeniedCallTurnsTheShieldOnAndTheChangeGoesElevated) {
  elevation.needed = false;  // the token looked able; the spooler says otherwise
  PaperController papers(spooler, kStandardUserPrinter, driver, view, false, &elevation);
  EXPECT_FALSE(view.shield);
  papers.RefreshPaperList();
  ASSERT_TRUE(papers.StorePaper(NewPaper("W1")));
  EXPECT_TRUE(view.shield);
  EXPECT_EQ(elevation.runs.size(), 1u);
  // The one direct attempt is the call that was denied. The same change then went to the elevated
  // run without asking the user to press anything again.
  EXPECT_EQ(DirectChanges(), 1);
  EXPECT_TRUE(view.boxes.empty());
  // From then on every change goes straight to the elevated run.
  spooler.ClearCalls();
  papers.ComboBoxPaperNamesChange(0);
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(elevation.runs.size(), 2u);
  EXPECT_EQ(DirectChanges(), 0);
}

TEST_F(StandardUserPapers, ARefusedPromptChangesNothingAndSaysNothingMore) {
  elevation.refusePrompt = true;
  PaperController papers(spooler, kStandardUserPrinter, driver, view, false, &elevation);
  papers.RefreshPaperList();
  // A full copy of the forms, so a change made in spite of the refusal shows up even where no test
  // names the form.
  const std::vector<SpoolerForm> before = spooler.Forms();
  EXPECT_FALSE(papers.StorePaper(NewPaper("W1"))) << "the dialog stays open";
  PaperDialogFields edited = NewPaper("40x30");
  edited.nameEnabled = false;
  EXPECT_FALSE(papers.StorePaper(edited));
  papers.ComboBoxPaperNamesChange(0);
  // Choosing a paper may itself select one in the driver. Emptying the record here leaves what the
  // delete does after the refused prompt.
  driver.selected.clear();
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(elevation.runs.size(), 3u);
  EXPECT_EQ(spooler.Forms(), before);
  // The delete question comes before the prompt, so it is the one box left. The add and the edit
  // end without any.
  EXPECT_EQ(view.boxes, std::vector<std::string>{GetPaperTexts(false).DeleteQuestion("40x30")});
  EXPECT_TRUE(driver.selected.empty());
}

TEST_F(StandardUserPapers, AFailedRunShowsTheFailureAsADirectOneWould) {
  PaperController papers(spooler, kStandardUserPrinter, driver, view, true, &elevation);
  papers.RefreshPaperList();
  // PaperRunParameters gives nothing for a zero width, so FakeElevation answers kFailed before a
  // run starts. The controller must show that as it shows a refusal from the spooler.
  EXPECT_FALSE(papers.StorePaper(NewPaper("W1", "0")));  // the spooler refuses a zero width
  papers.ComboBoxPaperNamesChange(0);
  // Here the run does start and the spooler turns it down, so kFailed arrives by the exit code
  // instead.
  spooler.Refuse(SpoolerOp::kDelete);
  papers.SpeedButtonDeletePaperClick();
  EXPECT_EQ(view.boxes, (std::vector<std::string>{"Create Paper Fail!!!", GetPaperTexts(true).DeleteQuestion("40x30"),
                                                  GetPaperTexts(true).DeleteFailed("40x30")}));
}

TEST_F(StandardUserPapers, WithRightsNothingIsElevated) {
  // Lifts the denial the fixture set up, so token and spooler agree that the user may change
  // forms.
  spooler.DenyFormChanges(false);
  elevation.needed = false;
  PaperController papers(spooler, kStandardUserPrinter, driver, view, false, &elevation);
  papers.RefreshPaperList();
  ASSERT_TRUE(papers.StorePaper(NewPaper("W1")));
  // A refusal that is no denial stays the spooler's answer.
  EXPECT_FALSE(papers.StorePaper(NewPaper("W2", "0")));
  // W2 failed because of its zero width and not for lack of rights. Elevating would only repeat
  // the refusal after a needless prompt.
  EXPECT_TRUE(elevation.runs.empty());
  EXPECT_FALSE(view.shield);
  EXPECT_EQ(view.boxes, std::vector<std::string>{"创建纸张失败!!!"});
}

}  // namespace
}  // namespace pravik::tunedeck
