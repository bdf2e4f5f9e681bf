// The paper list of the main window and the paper dialog on the headless
// platform: forms in a spooler in memory, the current paper in a plug-in
// that answers from the simulator's feature table.
#include "tunedeck/paper/edit_paper.h"

#include <gtest/gtest.h>

#include "common/spooler_memory.h"
#include "sim/plugin/core/plugin_model.h"
#include "tests/support/access_keys.h"
#include "tests/support/panel_fakes.h"
#include "tunedeck/captions.h"
#include "tunedeck/main_form.h"
#include "tunedeck/panel.h"
#include "ui/headless.h"

namespace pravik::tunedeck {
namespace {

using ui::ModalResult;
namespace mb = ui::mb;

// Plays the user of the panel's paper list and paper dialog in both languages, with the spooler,
// the plug-in and the window platform replaced by objects in memory. Main() builds the panel over
// them; each request it sends reaches Answer(), which logs it and passes the plug-in model's reply
// back to the main form within the same call. The dialog runs modally, so a test first installs
// the user's actions with OnDialog() and then clicks the button that opens it. What counts
// afterwards is the list, the stored forms, the message boxes and the logged requests.
constexpr int kYes = static_cast<int>(ModalResult::Yes);
constexpr int kNo = static_cast<int>(ModalResult::No);
constexpr int kOk = static_cast<int>(ModalResult::Ok);
constexpr int kCancel = static_cast<int>(ModalResult::Cancel);

// The defaulted comparison lets a test check code and payload of a logged request in one
// EXPECT_EQ.
struct Request {
  uint32_t code;
  std::string payload;
  bool operator==(const Request&) const = default;
};

// The texts the user sees, as each language has them.
struct Texts {
  // Selects the column of the caption table, the expected font and the wording of the questions.
  bool english;
  std::string newCaption, editCaption, overwrite, warning, createFailed, saveFailed, error, notice;
  std::string DeleteQuestion(const std::string& name) const {
    return english ? "Confirm To Delete Paper [" + name + "] ?" : "确定要删除纸张 [" + name + "] 吗?";
  }
};
// GoogleTest finds this by its name and argument type when it prints the parameter of a failing
// test; the language is enough to tell the two runs apart.
void PrintTo(const Texts& t, std::ostream* os) { *os << (t.english ? "English" : "Chinese"); }

const Texts kChinese{false,  "新建纸张",        "编辑纸张",        "已有同名的纸张，要覆盖吗？",
                     "警告", "创建纸张失败!!!", "保存纸张失败!!!", "错误",
                     "提示"};
const Texts kEnglish{true,
                     "New Paper",
                     "Edit Paper",
                     "PaperName Exist, Overwrite?",
                     "Warning",
                     "Create Paper Fail!!!",
                     "Save Paper Fail!!!",
                     "Error",
                     "Notice"};

// Sizes are in thousandths of a millimetre: 40x30 is 40000 by 30000. The right and bottom edges
// equal the full size and left and top stay zero, so such a form has no margins.
SpoolerForm UserForm(std::string name, int32_t width, int32_t height) {
  return {
      .flags = kFormUser, .name = std::move(name), .width = width, .height = height, .right = width, .bottom = height};
}

class PaperFormsTest : public ::testing::TestWithParam<Texts> {
 protected:
  // Members are initialised in the order they are declared, so t and console have to stay above
  // captions, which is built from both.
  PaperFormsTest() : t(GetParam()), captions(CaptionTable(), t.english, console, MissLines::FormNarrowComponentsWide) {
    params.DialogWindow = 0x1234;
    params.PrinterName = "Pravik LX20";
    params.UseEnglish = t.english;
    spooler.AddPrinter("Pravik LX20");
    // The order of seeding gives the paper numbers: Letter 1, A4 2, 40x30 3, A5 4, 58x40 5, 80x50
    // 6. The list shows the user forms only, so its items 0, 1 and 2 are papers 3, 5 and 6.
    // Another form in between would shift the numbers the tests expect.
    spooler.SeedBuiltin("Letter", 215900, 279400);
    spooler.SeedBuiltin("A4", 210000, 297000);
    spooler.Seed(UserForm("40x30", 40000, 30000));  // paper 3
    spooler.SeedBuiltin("A5", 148000, 210000);
    spooler.Seed(UserForm("58x40", 58000, 40000));  // paper 5
    spooler.Seed(UserForm("80x50", 80000, 50000));  // paper 6
    plugin.currentPaper = 5;
  }
  // Runs after every test, so each path through the list and the dialog, failed ones included, has
  // to close the printers it opened.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0) << "a printer handle was left open"; }

  // The forms made as the panel's start makes them.
  TfrmMain& Main() {
    // Built on the first call only, so a test can still change params before it, as the one with
    // an unknown printer does.
    if (main == nullptr) {
      // Requests made while the forms are being created find main still null: Answer() logs them
      // but delivers no reply.
      panel.emplace(params, PanelServices{system, usb, spooler, codec, captions},
                    [this](uintptr_t, uint32_t code, const std::string& payload) { Answer(code, payload); });
      panel->CreateForms(app);
      main = &panel->Main();
      dialog = &panel->EditPaper();
    }
    return *main;
  }
  // Shown and loaded, as the plug-in shows the panel.
  TfrmMain& Loaded() {
    Main().Show();
    // Showing the form isn't all: the clock has to move on before the tests read the list and the
    // log of the settings load.
    Platform().AdvanceClock(100);
    return *main;
  }
  // The cast is unchecked and relies on app running on the headless platform.
  ui::HeadlessPlatform& Platform() { return static_cast<ui::HeadlessPlatform&>(app.GetPlatform()); }

  void Answer(uint32_t code, const std::string& payload) {
    // Logged before anything else, so a request counts even when it gets no reply.
    log.push_back({code, payload});
    std::optional<sim::PluginReply> reply = plugin.Answer(code, payload);
    // Only the bytes of the current paper's reply are exchanged; the marker stays, so the form
    // still takes it for the answer to that request. The terminating zero is part of the bytes.
    if (reply && code == kCmdGetCurrentPaper && badPaperReply) reply->bytes = *badPaperReply + '\0';
    if (!reply || main == nullptr) return;
    // The form receives the reply before its own send has returned.
    main->CopyDataReceived(reply->marker, reply->bytes.data(), reply->bytes.size());
  }
  std::vector<int> PapersSelected() const {
    std::vector<int> numbers;
    for (const Request& r : log) {
      // The payload of a selection is the paper number in decimal; std::stoi would throw on
      // anything else and fail the test.
      if (r.code == kCmdSelectPaper) numbers.push_back(std::stoi(r.payload));
    }
    return numbers;
  }
  std::vector<SpoolerOp> SpoolerOps() const { return spooler.CallOps(); }
  const SpoolerForm* Find(std::string_view name) const { return spooler.FindForm(name); }
  // Acts as the user's pick, which sends the selection to the driver, unlike the list following
  // the driver after a load.
  void Select(int index) { main->ComboBoxPaperNames->UserSelect(index); }
  void Type(ui::LabeledEdit* edit, std::string_view text) { edit->UserSetText(text); }
  // Needs the dialog, so Main() or Loaded() has to come first. The texts in the braces of the
  // tests run width, height, left, top, right, bottom.
  void TypeSize(const PaperSizeTexts& s) {
    Type(dialog->LabeledEditWidth, s.width);
    Type(dialog->LabeledEditHeight, s.height);
    Type(dialog->LabeledEditMarginLeft, s.marginLeft);
    Type(dialog->LabeledEditMarginTop, s.marginTop);
    Type(dialog->LabeledEditMarginRight, s.marginRight);
    Type(dialog->LabeledEditMarginBottom, s.marginBottom);
  }
  // What the dialog shows while it is open, and whether it is still open
  // after the user's actions.
  struct Seen {
    // Taken before the user's actions, so it holds what the dialog opened with and not what was
    // typed.
    PaperDialogFields fields;
    // Stays null when the active control isn't an edit box.
    ui::Edit* focused = nullptr;
    int focusedSelection = 0;  // characters selected in the focused edit
    int shown = 0;
    bool openAfterwards = false;
  };
  // Plays the user of the dialog: `act` runs inside the modal loop.
  Seen& OnDialog(std::function<void()> act) {
    // All calls share this one record, and the returned reference points to it. A later OnDialog()
    // clears it, so a test has to check one dialog's results before it sets up the next.
    seen = Seen{};
    // The actions are copied into the driver because it runs later, when a button opens the
    // dialog, and stays installed until it is replaced.
    Platform().modalDriver = [this, act](ui::Form& form) {
      EXPECT_EQ(&form, dialog);
      ++seen.shown;
      seen.fields = dialog->Fields();
      seen.focused = dynamic_cast<ui::Edit*>(dialog->ActiveControl());
      if (seen.focused != nullptr) seen.focusedSelection = seen.focused->SelLength();
      if (act) act();
      // Still open means visible and without a result: an OK that was refused leaves both so.
      seen.openAfterwards = dialog->Visible() && dialog->ModalResult() == ModalResult::None;
      // A dialog left open is closed as its close box would.
      if (seen.openAfterwards) dialog->Close();
    };
    return seen;
  }

  const Texts t;
  ui::Application app;
  sim::PluginModel plugin;
  std::vector<Request> log;
  Utf8AnsiCodec codec;
  StartupParams params;
  MemorySpooler spooler;
  testing::FakePanelSystem system;
  testing::RecordingConsole console;
  CaptionEngine captions;
  testing::NoUsbPort usb;
  // Declared below the services handed to it, so that it is destroyed before them. It is optional
  // because Main() builds it late.
  std::optional<Panel> panel;
  // Both pointers lead to forms of the panel and are null until Main() has run.
  TfrmMain* main = nullptr;
  TfrmEditPaper* dialog = nullptr;
  Seen seen;
  std::optional<std::string> badPaperReply;  // replaces the current paper's number
};

TEST_P(PaperFormsTest, SettingsLoadEndsWithTheListAndTheDriversPaper) {
  TfrmMain& f = Loaded();
  EXPECT_EQ(f.ComboBoxPaperNames->Items(), (std::vector<std::string>{"40x30", "58x40", "80x50"}));
  // Paper 5, 58x40, is the second of the listed forms.
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), 1);
  ASSERT_GE(log.size(), 2u);
  // The order matters: the current paper is asked for last, after the features.
  EXPECT_EQ(log[log.size() - 2].code, kCmdEnumFeatures);
  EXPECT_EQ(log.back(), (Request{kCmdGetCurrentPaper, "Pravik LX20"}));
  // Showing the driver's paper in the list must not send it back as a choice of the user.
  EXPECT_TRUE(PapersSelected().empty());

  // A reset loads again and follows the driver.
  plugin.currentPaper = 6;
  f.ButtonResetDefault->UserClick();
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), 2);
  plugin.currentPaper = 4;  // the built-in A5: not listed
  f.ButtonResetDefault->UserClick();
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), -1);
}

// A current-paper reply that is no number shows the conversion error, and the
// load still ends with the preview ready and drawn.
TEST_P(PaperFormsTest, BadCurrentPaperReplyStillFinishesTheLoad) {
  // The first reply comes with the load on showing the form, the later ones with a reset, as the
  // form is visible by then. "12x" shows that leading digits don't make a number.
  for (const char* reply : {"", "A4", "12x"}) {
    badPaperReply = reply;
    // Boxes pile up over the passes, and each pass has to bring exactly one.
    Platform().boxes.clear();
    TfrmMain& f = Main();
    if (!f.Visible()) {
      Loaded();
    } else {
      f.ButtonResetDefault->UserClick();
    }
    ASSERT_EQ(Platform().boxes.size(), 1u) << reply;
    EXPECT_EQ(Platform().boxes[0].text, "'" + std::string(reply) + "' is not a valid integer value.");
    EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), -1) << reply;
    EXPECT_TRUE(f.Preview().Ready()) << reply;
    EXPECT_FALSE(f.ImageDisplay->Picture().Empty()) << reply;
  }
}

TEST_P(PaperFormsTest, PaperButtonsReadEditDeleteNewRightOfTheList) {
  TfrmMain& f = Main();
  const int list = f.ComboBoxPaperNames->BoundsRect().Right;
  EXPECT_LT(list, f.SpeedButtonEditPaper->Left());
  EXPECT_LT(f.SpeedButtonEditPaper->Left(), f.SpeedButtonDeletePaper->Left());
  EXPECT_LT(f.SpeedButtonDeletePaper->Left(), f.SpeedButtonAddPaper->Left());
}

TEST_P(PaperFormsTest, PickingAPaperMakesItTheDriversCurrentOne) {
  TfrmMain& f = Loaded();
  Select(2);
  // Item 2 is the third user form, 80x50, which is paper 6: the request carries the paper number
  // and not the index.
  EXPECT_EQ(PapersSelected(), std::vector<int>{6});
  EXPECT_EQ(plugin.currentPaper, 6);
  Select(0);
  EXPECT_EQ(PapersSelected(), (std::vector<int>{6, 3}));
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), 0);
}

TEST_P(PaperFormsTest, ItemsAreDrawnOnTwoLinesAndGrowTheItemHeight) {
  TfrmMain& f = Loaded();
  ui::Font name, size;
  name.SetSize(12);
  size.SetSize(9);
  // The heights come from the platform's own measuring, so the expected positions follow its font
  // metrics.
  const int h1 = ui::HeadlessPlatform::Measure(name, "58x40").Height;
  const int h2 = ui::HeadlessPlatform::Measure(size, "58.0mm x 40.0mm").Height;
  // With equal heights the check of the second line's position couldn't tell which of the two had
  // been used.
  ASSERT_GT(h1, h2);
  struct Case {
    // One short of both lines grows by one, 10 grows to the full height, an exact fit stays, and
    // so does 36.
    int itemHeight, expected;
  } const cases[] = {{h1 + h2 - 1, h1 + h2}, {10, h1 + h2}, {h1 + h2, h1 + h2}, {36, 36} /* never shrinks */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemHeight);
    // Set anew for each case, since drawing the item before may have changed it.
    f.ComboBoxPaperNames->SetItemHeight(c.itemHeight);
    ui::RecordingCanvas canvas;
    canvas.Font = f.ComboBoxPaperNames->Font();
    // The handler must fill with the brush it is given; that is how a selected item gets its
    // highlight.
    canvas.BrushColor = ui::kHighlight;
    const ui::Rect rect{2, 40, 300, 40 + c.itemHeight};
    // Calls the handler directly for item 1, 58x40, as no window draws the list here.
    f.ComboBoxPaperNames->OnDrawItem(*f.ComboBoxPaperNames, 1, canvas, rect, ui::kDrawSelected);

    ASSERT_EQ(canvas.ops.size(), 3u);
    EXPECT_EQ(canvas.ops[0].kind, ui::RecordingCanvas::Op::Fill);
    EXPECT_EQ(canvas.ops[0].rect, rect);
    EXPECT_EQ(canvas.ops[0].brush, ui::kHighlight);
    const auto& first = canvas.ops[1];
    EXPECT_EQ(first.text, "58x40");
    // The name starts 6 to the right of the rectangle's left edge (2 + 6 = 8), at its top.
    EXPECT_EQ(std::make_pair(first.x, first.y), std::make_pair(8, 40));
    EXPECT_EQ(first.font.Size(), 12);
    EXPECT_EQ(first.font.Name, f.ComboBoxPaperNames->Font().Name);
    const auto& second = canvas.ops[2];
    EXPECT_EQ(second.text, "58.0mm x 40.0mm");
    // The size is indented by 16 (2 + 16 = 18) and starts where the name's line ends.
    EXPECT_EQ(std::make_pair(second.x, second.y), std::make_pair(18, 40 + h1));
    EXPECT_EQ(second.font.Size(), 9);
    EXPECT_EQ(second.font.Color, ui::kSilver);
    EXPECT_EQ(f.ComboBoxPaperNames->ItemHeight(), c.expected);
  }
}

TEST_P(PaperFormsTest, NewPaperIsStoredSelectedAndShownTheSameWhenEdited) {
  TfrmMain& f = Loaded();
  Seen& opened = OnDialog([this] {
    Type(dialog->LabeledEditName, "62x30");
    TypeSize({"40.0", "30.0", "1.5", "2.0", "0.5", "0.0"});
    dialog->Button1->UserClick();
  });
  f.SpeedButtonAddPaper->UserClick();
  EXPECT_EQ(opened.shown, 1);
  // The margins are the plug-in's defaults from their third character on.
  EXPECT_EQ(opened.fields,
            (PaperDialogFields{t.newCaption, t.newCaption, true, {"40.0", "40.0", "2.0", "0.0", "2.0", "0.0"}}));
  EXPECT_EQ(opened.focused, dialog->LabeledEditName);
  // The proposed name is selected whole, so typing replaces it: "New Paper" has 9 characters and
  // 新建纸张 has 4, counted as characters and not as UTF-8 bytes.
  EXPECT_EQ(opened.focusedSelection, t.english ? 9 : 4);
  EXPECT_FALSE(opened.openAfterwards);
  EXPECT_EQ(dialog->ModalResult(), ModalResult::Ok);
  EXPECT_FALSE(dialog->Visible());

  const SpoolerForm* stored = Find("62x30");
  ASSERT_NE(stored, nullptr);
  // Margins are stored as the edges of the printable area: left 1500 and top 2000 as typed, right
  // 40000 - 500 = 39500, bottom 30000 - 0 = 30000.
  EXPECT_EQ(*stored, (SpoolerForm{kFormUser, "62x30", 40000, 30000, 1500, 2000, 39500, 30000}));
  EXPECT_EQ(f.ComboBoxPaperNames->Items().back(), "62x30");
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), 3);
  // Six forms were seeded, so the new one is paper 7, and it becomes the driver's paper without a
  // pick by the user.
  EXPECT_EQ(PapersSelected(), std::vector<int>{7});
  EXPECT_TRUE(Platform().boxes.empty());

  // Opened again: the same texts, the name fixed, the width focused.
  Seen& again = OnDialog([this] {
    // More decimals than are stored: 12.3456 mm is 12345.6 thousandths, and the fraction is cut
    // off. Rounding would give 12346.
    Type(dialog->LabeledEditWidth, "12.3456");
    dialog->Button1->UserClick();
  });
  f.SpeedButtonEditPaper->UserClick();
  EXPECT_EQ(again.fields,
            (PaperDialogFields{t.editCaption, "62x30", false, {"40.0", "30.0", "1.5", "2.0", "0.5", "0.0"}}));
  EXPECT_EQ(again.focused, dialog->LabeledEditWidth);
  // "40.0" is selected whole, ready to be typed over.
  EXPECT_EQ(again.focusedSelection, 4);
  EXPECT_FALSE(again.openAfterwards);
  EXPECT_EQ(Find("62x30")->width, 12345);
  EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), 3);  // still the driver's paper

  Seen& third = OnDialog([this] { dialog->Button2->UserClick(); });
  f.SpeedButtonEditPaper->UserClick();
  // The stored 12345 is shown with one decimal, so the text differs from the one typed before.
  EXPECT_EQ(third.fields.size.width, "12.3");
  EXPECT_EQ(dialog->ModalResult(), ModalResult::Cancel);
  EXPECT_TRUE(Platform().boxes.empty());
}

TEST_P(PaperFormsTest, OverwritingAnExistingName) {
  struct Case {
    const char* what;
    const char* name;
    const char* width;
    int answer;
    bool stored;  // the new size replaced the old form
    bool failed;  // the create error followed the question
  } const cases[] = {
      {"No keeps the old form", "58x40", "70.0", kNo, false, false},
      {"Yes replaces it", "58x40", "70.0", kYes, true, false},
      {"a refused size keeps the old form", "58x40", "0.0", kYes, false, true},
      {"a built-in form stays", "A4", "70.0", kYes, false, true},
  };
  Loaded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform().boxes.clear();
    // Taken anew in each pass, because the second case really replaces 58x40 and the later ones
    // start from that.
    const std::vector<SpoolerForm> before = spooler.Forms();
    const std::vector<std::string> items = main->ComboBoxPaperNames->Items();
    // Answers the overwrite question. A4 brings it up too, although the list doesn't show built-in
    // forms: the name is checked against all forms of the spooler.
    Platform().boxAnswers = {c.answer};
    Seen& s = OnDialog([&] {
      Type(dialog->LabeledEditName, c.name);
      TypeSize({c.width, "40.0", "0.0", "0.0", "0.0", "0.0"});
      dialog->Button1->UserClick();
    });
    main->SpeedButtonAddPaper->UserClick();

    // The question comes first in every case; the create error may only follow a Yes.
    std::vector<ui::HeadlessPlatform::ShownBox> expected{
        {dialog, t.overwrite, t.warning, mb::kYesNo | mb::kIconWarning}};
    if (c.failed) expected.push_back({dialog, t.createFailed, t.error, mb::kOk | mb::kIconError});
    ASSERT_EQ(Platform().boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(Platform().boxes[i].owner, expected[i].owner);
      EXPECT_EQ(Platform().boxes[i].text, expected[i].text);
      EXPECT_EQ(Platform().boxes[i].caption, expected[i].caption);
      EXPECT_EQ(Platform().boxes[i].flags, expected[i].flags);
    }
    EXPECT_EQ(s.openAfterwards, !c.stored);
    if (c.stored) {
      EXPECT_EQ(Find(c.name)->width, 70000);
      EXPECT_EQ(main->ComboBoxPaperNames->Text(), c.name);
      // The replaced form keeps its place, so 58x40 is still paper 5.
      EXPECT_EQ(PapersSelected().back(), 5);
    } else {
      // Compares all forms, so an old form that was deleted before the new one was refused would
      // be noticed.
      EXPECT_EQ(spooler.Forms(), before);
    }
    EXPECT_EQ(main->ComboBoxPaperNames->Items(), items);
  }
}

TEST_P(PaperFormsTest, ASizeThatIsNoNumberStopsTheSaveNamingTheText) {
  Loaded();
  struct Case {
    bool newPaper;
    PaperSizeTexts size;
    const char* text;
  } const cases[] = {
      {true, {"40.0", "30.0", "1.5", "2.0", "0.5", "x1"}, "x1"},
      {true, {"", "30.0", "1.5", "2.0", "0.5", "0.0"}, ""},
      {false, {"40.0", "30..0", "1.5", "2.0", "0.5", "0.0"}, "30..0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Platform().boxes.clear();
    const std::vector<SpoolerForm> before = spooler.Forms();
    // Gives the edit button a paper to work on, 40x30.
    Select(0);
    // Has to follow the pick, so that only the calls of the dialog's own run are left.
    spooler.ClearCalls();
    Seen& s = OnDialog([&] {
      if (c.newPaper) Type(dialog->LabeledEditName, "40x30");  // exists: the question would come first
      TypeSize(c.size);
      dialog->Button1->UserClick();
    });
    (c.newPaper ? main->SpeedButtonAddPaper : main->SpeedButtonEditPaper)->UserClick();
    EXPECT_TRUE(s.openAfterwards);
    // The one box is about the number. The name exists as well, so a save that looked at the name
    // first would have asked about overwriting.
    ASSERT_EQ(Platform().boxes.size(), 1u);
    EXPECT_EQ(Platform().boxes[0].text, "'" + std::string(c.text) + "' is not a valid floating point value.");
    EXPECT_EQ(Platform().boxes[0].flags, mb::kOk | mb::kIconError);
    EXPECT_EQ(spooler.Forms(), before);
    // Nothing may be added, set or deleted. Opening and closing the printer is allowed, and
    // reading one form only when editing, which needs its present size.
    for (SpoolerOp op : SpoolerOps()) {
      EXPECT_TRUE(op == SpoolerOp::kOpen || op == SpoolerOp::kClose || (!c.newPaper && op == SpoolerOp::kGet));
    }
  }
}

TEST_P(PaperFormsTest, AnEditTheSpoolerRefusesKeepsTheDialogOpen) {
  TfrmMain& f = Loaded();
  // Reading still works, so the dialog opens as usual and only the save fails.
  spooler.Refuse(SpoolerOp::kSet);
  Seen& s = OnDialog([this] {
    Type(dialog->LabeledEditHeight, "45.0");
    dialog->Button1->UserClick();
  });
  f.SpeedButtonEditPaper->UserClick();
  EXPECT_TRUE(s.openAfterwards);
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_EQ(Platform().boxes[0].text, t.saveFailed);
  EXPECT_EQ(Platform().boxes[0].caption, t.error);
  EXPECT_EQ(Platform().boxes[0].flags, mb::kOk | mb::kIconError);
  EXPECT_EQ(Find("58x40")->height, 40000);
}

TEST_P(PaperFormsTest, DeleteAsksFirstThenSelectsTheSamePlaceOrTheNewLast) {
  struct Case {
    // The cases build on each other, each starting from the list the one before left. Deleting
    // 40x30 (paper 3) moves 58x40 from 5 to 4; deleting 80x50 then leaves 58x40, still paper 4, as
    // the new last item. The last deletion empties the list and selects nothing.
    int selected;
    int answer;
    std::vector<std::string> items;
    int index;
    std::vector<int> papersSelected;  // after the user's own pick
  } const cases[] = {
      {1, kCancel, {"40x30", "58x40", "80x50"}, 1, {}},
      {0, kOk, {"58x40", "80x50"}, 0, {4}},  // paper numbers move up with the forms
      {1, kOk, {"58x40"}, 0, {4}},           // the last item: the new last one
      {0, kOk, {}, -1, {}},
  };
  TfrmMain& f = Loaded();
  // The load has selected item 1, which is also the first case's pick; without a selection that
  // pick is a real change.
  f.ComboBoxPaperNames->SetItemIndex(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.size());
    Select(c.selected);
    // Read before the deletion, when the list still shows the name.
    const std::string name = f.ComboBoxPaperNames->Text();
    // Drops the request of the pick itself, so that only those caused by the deletion are
    // compared.
    log.clear();
    Platform().boxes.clear();
    Platform().boxAnswers = {c.answer};
    f.SpeedButtonDeletePaper->UserClick();
    ASSERT_EQ(Platform().boxes.size(), 1u);
    EXPECT_EQ(Platform().boxes[0].text, t.DeleteQuestion(name));
    EXPECT_EQ(Platform().boxes[0].caption, t.notice);
    EXPECT_EQ(Platform().boxes[0].flags, mb::kOkCancel | mb::kIconQuestion);
    EXPECT_EQ(Platform().boxes[0].owner, &f);
    EXPECT_EQ(f.ComboBoxPaperNames->Items(), c.items);
    EXPECT_EQ(f.ComboBoxPaperNames->ItemIndex(), c.index);
    EXPECT_EQ(PapersSelected(), c.papersSelected);
    EXPECT_EQ(Find(name) != nullptr, c.answer != kOk);
  }
  // Nothing left to edit or delete.
  Platform().boxes.clear();
  // No actions are needed; the driver is there to count a dialog that shouldn't open.
  Seen& s = OnDialog(nullptr);
  f.SpeedButtonEditPaper->UserClick();
  f.SpeedButtonDeletePaper->UserClick();
  EXPECT_EQ(s.shown, 0);
  EXPECT_TRUE(Platform().boxes.empty());
}

TEST_P(PaperFormsTest, APrinterThatCannotBeOpenedGivesAnEmptyListAndAnOkThatSaysSo) {
  // Works only before the first Main(), which hands params to the panel. The spooler has no
  // printer of this name.
  params.PrinterName = "Unknown Printer";
  TfrmMain& f = Loaded();
  EXPECT_TRUE(f.ComboBoxPaperNames->Items().empty());
  Seen& s = OnDialog([this] {
    Type(dialog->LabeledEditName, "62x30");
    dialog->Button1->UserClick();
  });
  // With no paper selected, editing and deleting do nothing and show no box, while a new paper can
  // still be tried.
  f.SpeedButtonEditPaper->UserClick();
  f.SpeedButtonDeletePaper->UserClick();
  EXPECT_EQ(s.shown, 0);
  f.SpeedButtonAddPaper->UserClick();
  EXPECT_EQ(s.shown, 1);
  EXPECT_TRUE(s.openAfterwards);
  ASSERT_EQ(Platform().boxes.size(), 1u);
  // The failed opening shows up at OK as the ordinary create error, and the dialog stays open with
  // what was typed.
  EXPECT_EQ(Platform().boxes[0].text, t.createFailed);
  EXPECT_EQ(Platform().boxes[0].owner, dialog);
  EXPECT_EQ(Find("62x30"), nullptr);
}

TEST_P(PaperFormsTest, EscapeCancelsTheDialogAndOtherKeysPassOn) {
  TfrmMain& f = Loaded();
  std::vector<uint16_t> passed;
  Seen& s = OnDialog([&] {
    // Escape comes last because it ends the dialog.
    for (uint16_t key : {uint16_t{'A'}, uint16_t{0x0D} /* Enter: the default button's */, uint16_t{0x1B}}) {
      // The handler takes the key by reference and sets it to 0 once it has used it, so each key
      // needs a variable of its own to look at afterwards.
      uint16_t k = key;
      dialog->OnKeyDown(*dialog, k);
      passed.push_back(k);
    }
  });
  f.SpeedButtonAddPaper->UserClick();
  EXPECT_EQ(passed, (std::vector<uint16_t>{'A', 0x0D, 0}));
  EXPECT_FALSE(s.openAfterwards);
  EXPECT_EQ(dialog->ModalResult(), ModalResult::Cancel);
  // With key preview the form sees a key before the focused edit does, so Escape works from any of
  // the boxes.
  EXPECT_TRUE(dialog->KeyPreview());
  EXPECT_EQ(f.ComboBoxPaperNames->Items().size(), 3u);
}

TEST_P(PaperFormsTest, ClickingASizeEditSelectsItsWholeText) {
  Main();
  for (ui::LabeledEdit* e :
       {dialog->LabeledEditWidth, dialog->LabeledEditHeight, dialog->LabeledEditMarginLeft,
        dialog->LabeledEditMarginRight, dialog->LabeledEditMarginTop, dialog->LabeledEditMarginBottom}) {
    SCOPED_TRACE(e->Name());
    dialog->Show();
    e->SetText("123.4");
    // Setting a text leaves nothing selected, so the selection below can only come from the click.
    EXPECT_EQ(e->SelLength(), 0);
    e->UserClick();
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 5);
  }
  dialog->LabeledEditName->SetText("纸张");
  dialog->LabeledEditName->UserClick();
  // The name box is the exception: a click there leaves the name unselected, so part of it can be
  // changed.
  EXPECT_EQ(dialog->LabeledEditName->SelLength(), 0);
}

TEST_P(PaperFormsTest, DesignCaptionsAreAllTranslatedAndFitTheDialog) {
  Main();
  // The forms are translated as they are created, so a design caption without a row in the table
  // would have left a line here.
  EXPECT_TRUE(console.lines.empty()) << console.lines.size() << " lines, first: " << console.lines[1];
  TfrmEditPaper& d = *dialog;
  EXPECT_EQ(d.Name(), "frmEditPaper");
  EXPECT_EQ(d.ClientWidth(), 475);
  EXPECT_EQ(d.ClientHeight(), 333);
  EXPECT_EQ(d.BorderStyle(), ui::BorderStyle::Dialog);
  EXPECT_EQ(d.Position(), ui::FormPosition::ScreenCenter);
  EXPECT_EQ(d.Font().Name, t.english ? "Tahoma" : "微软雅黑");
  EXPECT_EQ(d.DefaultButton(), nullptr);  // not shown yet
  d.Show();
  EXPECT_EQ(d.DefaultButton(), d.Button1);
  // Esc is Cancel; English captions mark a key of their own each.
  EXPECT_EQ(d.CancelButton(), d.Button2);
  // The helper returns its findings as text, empty when there are none.
  if (t.english) EXPECT_EQ(testing::AccessKeyProblems(d), "");

  struct Caption {
    // The label of a labelled edit is a control of its own, so its caption and place are checked
    // separately from the edit's.
    ui::Control* control;
    const char* chinese;
    const char* english;
  } const expected[] = {
      {&d, "编辑纸张", "Edit Paper Size"},
      {&d.LabeledEditName->EditLabel(), "纸张名称: ", "PaperName: "},
      {d.GroupBox2, "纸张尺寸", "PaperSize"},
      {&d.LabeledEditWidth->EditLabel(), "宽度(mm): ", "Width(mm): "},
      {&d.LabeledEditHeight->EditLabel(), "高度(mm): ", "Height(mm): "},
      {d.GroupBox3, "打印边距", "PaperMargin"},
      {&d.LabeledEditMarginLeft->EditLabel(), "左边距(mm): ", "Left(mm): "},
      {&d.LabeledEditMarginRight->EditLabel(), "右边距(mm): ", "Right(mm): "},
      {&d.LabeledEditMarginTop->EditLabel(), "上边距(mm): ", "Top(mm): "},
      {&d.LabeledEditMarginBottom->EditLabel(), "下边距(mm): ", "Bottom(mm): "},
      {d.Button1, "确定", "OK"},
      {d.Button2, "取消", "Cancel"},
  };
  for (const Caption& c : expected) {
    EXPECT_EQ(ui::DisplayText(c.control->Caption()), t.english ? c.english : c.chinese);
    // Inside its parent, and a label clear of whatever sits to its left.
    const ui::Control* parent = c.control->Parent();
    // The dialog itself has no parent; only its caption is compared.
    if (parent == nullptr) continue;
    // Leaves at least 4 free on the left and, below, on the right, so a longer English caption
    // that runs out of its group is caught.
    EXPECT_GE(c.control->Left(), 4) << c.control->Caption();
    EXPECT_LE(c.control->BoundsRect().Right, parent->Width() - 4) << c.control->Caption();
    for (size_t i = 0; i < parent->ControlCount(); ++i) {
      const ui::Control& other = parent->Controls(i);
      // Only controls that share some height with the caption can collide with it. The bottom edge
      // is exclusive, so one starting exactly there is skipped.
      if (&other == c.control || other.Top() >= c.control->BoundsRect().Bottom ||
          other.BoundsRect().Bottom <= c.control->Top())
        continue;
      // Edges that just touch count as apart.
      const bool apart = other.BoundsRect().Right <= c.control->Left() || other.Left() >= c.control->BoundsRect().Right;
      EXPECT_TRUE(apart) << c.control->Caption() << " overlaps " << other.Name();
    }
  }
}

// Runs every test above once for each language.
INSTANTIATE_TEST_SUITE_P(Languages, PaperFormsTest, ::testing::Values(kChinese, kEnglish),
                         [](const ::testing::TestParamInfo<Texts>& info) {
                           // Becomes the ending of the test's name, so it has to be unique and
                           // made of letters and digits.
                           return std::string(info.param.english ? "English" : "Chinese");
                         });

}  // namespace
}  // namespace pravik::tunedeck
