// The printer chooser's window, headless: which printers it lists and how the
// list follows the spooler on the virtual clock, the user's selection, and
// what Open and the other buttons run, against the spooler in memory and a
// recording runner.
#include "pickerbox/select_printer.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/package_printers.h"
#include "common/process_runner_recording.h"
#include "common/spooler_memory.h"
#include "pickerbox/captions.h"
#include "tests/support/access_keys.h"
#include "tests/support/panel_fakes.h"
#include "ui/headless.h"

namespace pravik::pickerbox {
namespace {

const ToolFolders kFolders{"C:\\windows\\system32\\", "C:\\windows\\sysnative\\", "C:\\Program Files\\Pravik\\", "x64"};
// Models Pravik LX20, Pravik LX30 and Solo.
const DriverCatalogue kCatalogue{{"Pravik LX20", "Pravik LX30", "Solo"}, {"Pravik", "Solo"}};

SpoolerPrinterInfo Printer(std::string name, std::string driver, uint32_t attributes = 0) {
  return {std::move(name), "IP_10.0.0.9", std::move(driver), attributes};
}

// The chooser with what it uses; one at a time, as there is one application.
struct Chooser {
  // Shown, as the user finds it, unless `show` says otherwise.
  TfrmSelectPrinter& Make(bool english = false, const DriverCatalogue& catalogue = kCatalogue, bool show = true) {
    captions = std::make_unique<CaptionEngine>(CaptionTable(), english, console, MissLines::AllNarrow);
    form = app.CreateForm<TfrmSelectPrinter>(catalogue, ChooserServices{runner, kFolders, spooler, *captions});
    if (show) form->Show();
    return *form;
  }
  void List(const std::vector<std::string>& names) {
    for (const std::string& name : names) spooler.ListPrinter(Printer(name, "Pravik LX20"));
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < form->ListView1->ItemCount(); ++i) items.push_back(form->ListView1->Item(i).Caption);
    return items;
  }
  std::string SelectedName() const {
    const ui::ListItem* item = form->ListView1->Selected();
    return item ? item->Caption : "<none>";
  }
  // One second on the virtual clock: one tick of Timer1.
  void Second() { ui::Headless().AdvanceClock(1000); }

  ui::Application app;
  RecordingRunner runner;
  MemorySpooler spooler;
  testing::RecordingConsole console;
  std::unique_ptr<CaptionEngine> captions;
  TfrmSelectPrinter* form = nullptr;
};

class ChooserTest : public ::testing::Test, protected Chooser {};

TEST_F(ChooserTest, ListsTheOnlinePrintersOfThePackagesFamilies) {
  struct Case {
    SpoolerPrinterInfo printer;
    bool listed;
  };
  const Case cases[] = {
      {Printer("Shop LX20", "Pravik LX20"), true},
      {Printer("Shop LX30", "Pravik LX30"), true},
      {Printer("Other family", "Pravik2 LX20"), false},
      {Printer("Family in capitals", "PRAVIK LX99"), true},
      {Printer("Driver without a space", "Solo"), true},
      {Printer("Longer word, no space", "Solo2"), false},
      {Printer("Family only as a prefix", "Pravi LX20"), false},
      {Printer("Offline", "Pravik LX20", kPrinterWorkOffline), false},
      {Printer("Offline among other flags", "Pravik LX20", 0x440), false},
      {Printer("Other flags only", "Pravik LX20", 0x40), true},
      {Printer("A blank first", " Pravik LX20"), false},
      {Printer("标签打印机", "Pravik LX30"), true},
      {Printer("Laser", "Generic Laser"), false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    spooler.ListPrinter(c.printer);
    if (c.listed) expected.push_back(c.printer.name);
  }
  TfrmSelectPrinter& f = Make(false, kCatalogue, false);
  // Filled before the window is first shown, in the spooler's order.
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(Items(), expected);
  for (int i = 0; i < f.ListView1->ItemCount(); ++i) EXPECT_EQ(f.ListView1->Item(i).ImageIndex, 0);
  EXPECT_EQ(SelectedName(), "Shop LX20");
  // The wizard recognises its new printer by the same rule.
  const std::optional<std::vector<SpoolerPrinterInfo>> printers = ListPackagePrinters(spooler, kCatalogue.families);
  ASSERT_TRUE(printers.has_value());
  std::vector<std::string> shared;
  for (const SpoolerPrinterInfo& p : *printers) shared.push_back(p.name);
  EXPECT_EQ(shared, expected);
}

TEST_F(ChooserTest, TheListFollowsTheSpoolerEverySecond) {
  List({"A", "B", "C", "D", "E"});
  TfrmSelectPrinter& f = Make();
  spooler.ClearCalls();
  spooler.ListPrinter(Printer("F", "Pravik LX30"));
  ui::Headless().AdvanceClock(999);
  EXPECT_TRUE(spooler.Calls().empty());
  EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  ui::Headless().AdvanceClock(1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));

  // Two neighbours gone in one refresh, and the last one with them.
  spooler.UnlistPrinter("B");
  spooler.UnlistPrinter("C");
  spooler.UnlistPrinter("F");
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"A", "D", "E"}));

  // Renamed: the old name leaves, the new one comes at the end.
  spooler.UnlistPrinter("A");
  spooler.ListPrinter(Printer("A (shop)", "Pravik LX20"));
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"D", "E", "A (shop)"}));

  // Taken offline: gone at the next tick; back online: at the end again.
  spooler.UnlistPrinter("D");
  spooler.ListPrinter(Printer("D", "Pravik LX20", kPrinterWorkOffline));
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"E", "A (shop)"}));
  spooler.UnlistPrinter("D");
  spooler.ListPrinter(Printer("D", "Pravik LX20"));
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"E", "A (shop)", "D"}));

  // Printers that cannot be listed leave the list as it was.
  spooler.Refuse(SpoolerOp::kListPrinters);
  spooler.UnlistPrinter("E");
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"E", "A (shop)", "D"}));
  spooler.Refuse(SpoolerOp::kListPrinters, false);
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"A (shop)", "D"}));
  EXPECT_FALSE(app.Terminated());
  EXPECT_TRUE(f.Timer1->Running());
}

TEST_F(ChooserTest, TheUsersSelectionStaysWhileItsPrinterIsListed) {
  TfrmSelectPrinter& f = Make();
  EXPECT_EQ(f.ListView1->ItemIndex(), -1);  // nothing to select yet
  List({"A", "B", "C"});
  Second();
  EXPECT_EQ(SelectedName(), "A");

  f.ListView1->UserSelect(2);
  spooler.UnlistPrinter("A");
  List({"D"});
  Second();
  EXPECT_EQ(Items(), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_EQ(SelectedName(), "C");

  // The user clears the selection: the first item is selected again.
  f.ListView1->UserSelect(-1);
  Second();
  EXPECT_EQ(SelectedName(), "B");

  // The selected printer goes: the first remaining one takes its place.
  f.ListView1->UserSelect(1);
  spooler.UnlistPrinter("C");
  Second();
  EXPECT_EQ(SelectedName(), "B");
  spooler.UnlistPrinter("B");
  spooler.UnlistPrinter("D");
  Second();
  EXPECT_EQ(f.ListView1->ItemCount(), 0);
  EXPECT_EQ(f.ListView1->ItemIndex(), -1);
}

TEST(Chooser, OpenRunsThePreferencesHiddenUnwaitedAndEnds) {
  struct Case {
    const char* what;
    void (*open)(TfrmSelectPrinter&);
  };
  const Case ways[] = {
      {"Open", [](TfrmSelectPrinter& f) { f.btnOK->UserClick(); }},
      {"double click", [](TfrmSelectPrinter& f) { f.ListView1->UserDblClick(); }},
      {"Enter", [](TfrmSelectPrinter& f) { f.DefaultButton()->UserClick(); }},
  };
  for (const Case& way : ways) {
    Chooser c;
    c.spooler.ListPrinter(Printer("Shop LX20", "Pravik LX20"));
    c.spooler.ListPrinter(Printer("标签 LX30", "Pravik LX30"));
    TfrmSelectPrinter& f = c.Make();
    f.ListView1->UserSelect(1);
    way.open(f);
    EXPECT_EQ(c.runner.Runs(),
              (std::vector<RecordedRun>{{RunMode::kHidden,
                                         "\"C:\\windows\\sysnative\\rundll32.exe\" printui.dll,PrintUIEntry /e /n "
                                         "\"标签 LX30\"",
                                         0u,
                                         ""}}))
        << way.what;
    EXPECT_TRUE(c.app.Terminated()) << way.what;
  }
}

TEST_F(ChooserTest, OpenWithNothingChosenDoesNothing) {
  TfrmSelectPrinter& f = Make();
  f.btnOK->UserClick();
  f.ListView1->UserDblClick();
  List({"A"});
  Second();
  f.ListView1->UserSelect(-1);  // the refresh to come would select A again
  f.btnOK->UserClick();
  EXPECT_TRUE(runner.Runs().empty());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ChooserTest, ANameHoldingADoubleQuoteIsNotRun) {
  spooler.ListPrinter(Printer("Shop \"A\" LX20", "Pravik LX20"));
  TfrmSelectPrinter& f = Make();
  ASSERT_EQ(SelectedName(), "Shop \"A\" LX20");
  f.btnOK->UserClick();
  EXPECT_TRUE(runner.Runs().empty());
}

TEST_F(ChooserTest, TheWizardAndThePrintersViewLeaveTheChooserOpen) {
  List({"A"});
  TfrmSelectPrinter& f = Make();
  f.Button1->UserClick();
  f.Button2->UserClick();
  EXPECT_EQ(runner.Runs(),
            (std::vector<RecordedRun>{{RunMode::kShown, "\"C:\\Program Files\\Pravik\\portwizard.exe\"", {}, ""},
                                      {RunMode::kShown, "\"C:\\windows\\system32\\control.exe\" printers", {}, ""}}));
  EXPECT_FALSE(app.Terminated());
  f.btnCancel->UserClick();
  EXPECT_EQ(runner.Runs().size(), 2u);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(ChooserTest, AnEmptyCatalogueListsNothing) {
  List({"A"});
  TfrmSelectPrinter& f = Make(false, DriverCatalogue{});
  Second();
  EXPECT_EQ(f.ListView1->ItemCount(), 0);
  f.btnOK->UserClick();
  EXPECT_TRUE(runner.Runs().empty());
  EXPECT_FALSE(app.Terminated());
}

TEST(Chooser, CaptionsInBothLanguagesWithoutMisses) {
  for (bool english : {false, true}) {
    Chooser c;
    TfrmSelectPrinter& f = c.Make(english);
    EXPECT_TRUE(c.console.lines.empty()) << english;
    // As shown: the English captions carry access keys.
    std::vector<std::string> captions;
    for (const ui::Control* c : std::vector<const ui::Control*>{&f, f.GroupBox1, f.btnOK, f.btnCancel, f.Button1,
                                                                 f.Button2}) {
      captions.push_back(ui::DisplayText(c->Caption()));
    }
    if (english) {
      EXPECT_EQ(captions, (std::vector<std::string>{"PrintConfig", "Select Printer", "OPEN", "Cancel",
                                                    "Add Network Printer", "Control Printers"}));
      EXPECT_EQ(f.Font().Name, "Tahoma");
      EXPECT_EQ(testing::AccessKeyProblems(f), "");
    } else {
      EXPECT_EQ(captions,
                (std::vector<std::string>{"打印设置", "选择打印机", "打开", "取消", "添加网络打印机", "设备和打印机"}));
      EXPECT_EQ(f.Font().Name, "微软雅黑");
    }
    EXPECT_EQ(f.DefaultButton(), f.btnOK);
  }
}

TEST_F(ChooserTest, OnePictureOfSeventyTwoPixelsDrawnWhole) {
  TfrmSelectPrinter& f = Make();
  ASSERT_EQ(f.ListView1->LargeImages(), f.ImageList1);
  ASSERT_EQ(f.ImageList1->Count(), 1);
  const ui::Bitmap& picture = f.ImageList1->Picture(0);
  EXPECT_EQ(picture.width, 72);
  EXPECT_EQ(picture.height, 72);
  // The list is not masked and draws every pixel: none may be see-through,
  // and the picture is more than its background.
  EXPECT_FALSE(f.ImageList1->Masked());
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }));
  EXPECT_GT(std::count_if(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return p != 0xFFFFFFFF; }),
            72 * 72 / 4);
}

}  // namespace
}  // namespace pravik::pickerbox
