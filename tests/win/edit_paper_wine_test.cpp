// The paper dialog with real windows: its layout measured with the system's
// fonts in both languages, and mouse and keys reaching its handlers.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/spooler_memory.h"
#include "tests/support/panel_fakes.h"
#include "tunedeck/captions.h"
#include "tunedeck/paper/edit_paper.h"
#include "ui/win/win_platform.h"

namespace pravik::tunedeck {
namespace {

// Runs the paper dialog against an in-memory spooler, once in each language. The two fakes stand
// between the controller and the outside: one records the paper numbers selected, the other
// records message texts and answers Ok at once, so no box can block a test. Each test first calls
// ShowNewPaper, which fills the fields through the controller, shows the dialog and drains the
// queue. After that the tests either measure the controls or send mouse and key messages, then
// check the spooler, the fakes and the window.
struct Driver final : PaperDriver {
  int GetCurrentPaper() override { return 0; }
  void SelectPaper(int number) override { selected.push_back(number); }
  std::string GetFeatureOption(std::string_view) override { return "mm1.5"; }
  std::vector<int> selected;
};

struct View final : PaperView {
  void SetPaperItems(const std::vector<std::string>& names) override { items = names; }
  void SetPaperIndex(int) override {}
  int ShowMessage(std::string_view text, std::string_view, uint32_t, BoxOwner) override {
    boxes.emplace_back(text);
    return static_cast<int>(ui::ModalResult::Ok);
  }
  void ShowElevationShield(bool) override {}
  uintptr_t WindowOf(BoxOwner) override { return 0; }
  std::vector<std::string> items, boxes;
};

// Dereferences the peer unchecked, so the control must already have one.
HWND Hwnd(ui::Control* c) { return reinterpret_cast<HWND>(c->GetPeer()->Handle()); }

// The parameter is true for English; captions and controller both get it, so their languages
// agree.
class EditPaperWineTest : public ::testing::TestWithParam<bool> {
 protected:
  EditPaperWineTest() : captions(CaptionTable(), GetParam(), console, MissLines::FormNarrowComponentsWide) {
    spooler.AddPrinter("Pravik LX20");
    // 210 x 297 mm in thousandths; being seeded first, it is Forms()[0].
    spooler.SeedBuiltin("A4", 210000, 297000);
    // The dialog is no main form: closing it must not end the application.
    app.CreateForm<ui::Form>();
    dialog = app.CreateForm<TfrmEditPaper>(papers, captions);
  }
  void Pump() {
    while (app.HandleMessage(0)) {
    }
  }
  void Key(ui::Control* target, WPARAM key) {
    SetFocus(Hwnd(target));
    // Posted, not sent, so that the keys pass through the application's message loop in Pump.
    PostMessageW(Hwnd(target), WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
    PostMessageW(Hwnd(target), WM_KEYUP, key, 0xC0000001);
    Pump();
  }
  std::pair<DWORD, DWORD> Selection(ui::Control* edit) {
    DWORD start = 0, end = 0;
    SendMessageW(Hwnd(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  void ShowNewPaper() {
    PaperDialogFields fields = dialog->Fields();
    papers.PrepareNewPaper(fields);
    dialog->SetFields(fields);
    dialog->Show();
    Pump();
  }

  // Declaration order matters: console is built before captions, and spooler, driver and view
  // before papers, which take them.
  ui::Application app{std::make_unique<ui::win::Win32Platform>()};
  testing::RecordingConsole console;
  CaptionEngine captions;
  MemorySpooler spooler;
  Driver driver;
  View view;
  PaperController papers{spooler, "Pravik LX20", driver, view, GetParam()};
  TfrmEditPaper* dialog = nullptr;
};

TEST_P(EditPaperWineTest, CaptionsMeasuredWithTheSystemFontsFitTheLayout) {
  ShowNewPaper();
  EXPECT_TRUE(console.lines.empty());
  TfrmEditPaper& d = *dialog;
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &d.LabeledEditName->EditLabel(), d.GroupBox2, &d.LabeledEditWidth->EditLabel(),
           &d.LabeledEditHeight->EditLabel(), d.GroupBox3, &d.LabeledEditMarginLeft->EditLabel(),
           &d.LabeledEditMarginRight->EditLabel(), &d.LabeledEditMarginTop->EditLabel(),
           &d.LabeledEditMarginBottom->EditLabel(), d.Button1, d.Button2}) {
    SCOPED_TRACE(c->Caption());
    const ui::Control* parent = c->Parent();
    EXPECT_GE(c->Left(), 4);
    EXPECT_LE(c->BoundsRect().Right, parent->Width() - 4);
    for (size_t i = 0; i < parent->ControlCount(); ++i) {
      const ui::Control& other = parent->Controls(i);
      // Only siblings sharing some height with the control can collide; one starting exactly at
      // its bottom edge is skipped.
      if (&other == c || other.Top() >= c->BoundsRect().Bottom || other.BoundsRect().Bottom <= c->Top()) continue;
      EXPECT_TRUE(other.BoundsRect().Right <= c->Left() || other.Left() >= c->BoundsRect().Right)
          << "overlaps " << other.Name();
    }
  }
  // The window's client area is the designed one, scaled to the screen.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  RECT client;
  GetClientRect(reinterpret_cast<HWND>(d.Handle()), &client);
  // MulDiv rounds to nearest: at 120 dpi, 475 becomes 594 and 333 becomes 416.
  EXPECT_EQ(client.right, MulDiv(475, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(333, dpi, 96));
}

TEST_P(EditPaperWineTest, ClickEnterAndEscapeReachTheHandlers) {
  ShowNewPaper();
  const size_t nameLength = GetParam() ? 9 : 4;  // "New Paper" or "新建纸张", in characters
  EXPECT_EQ(Selection(dialog->LabeledEditName), std::make_pair(DWORD{0}, static_cast<DWORD>(nameLength)));

  dialog->LabeledEditName->SetText("W1");
  dialog->LabeledEditHeight->SetText("25.5");
  SendMessageW(Hwnd(dialog->LabeledEditHeight), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageW(Hwnd(dialog->LabeledEditHeight), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  Pump();
  // One click selects the whole text, the four characters of "25.5".
  EXPECT_EQ(Selection(dialog->LabeledEditHeight), std::make_pair(DWORD{0}, DWORD{4}));

  Key(dialog->LabeledEditHeight, VK_RETURN);
  ASSERT_EQ(spooler.Forms().size(), 2u);
  // Only name and height were typed, so the width of 40 mm and the 1.5 mm margins come from the
  // prepared fields. Right is 40000 - 1500 = 38500, bottom 25500 - 1500 = 24000.
  EXPECT_EQ(spooler.Forms()[1], (SpoolerForm{kFormUser, "W1", 40000, 25500, 1500, 1500, 38500, 24000}));
  // Paper numbers count from 1 here: A4 is 1, the new form 2.
  EXPECT_EQ(driver.selected, std::vector<int>{2});
  EXPECT_TRUE(view.boxes.empty());

  // Storing leaves the dialog open, so Escape still has something to close.
  ASSERT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(dialog->Handle())));
  Key(dialog->LabeledEditWidth, VK_ESCAPE);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(dialog->Handle())));
}

INSTANTIATE_TEST_SUITE_P(Languages, EditPaperWineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Becomes the test name's suffix, which gtest requires to be unique and
                           // alphanumeric.
                           return std::string(info.param ? "English" : "Chinese");
                         });

}  // namespace
}  // namespace pravik::tunedeck
