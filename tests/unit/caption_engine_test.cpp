// The caption engine on headless forms, and the programs' caption tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pickerbox/captions.h"
#include "portwizard/captions.h"
#include "tests/support/recording_console.h"
#include "tunedeck/captions.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik {
namespace {

using testing::RecordingConsole;

// Builds headless forms with Chinese captions, lets a caption engine walk them, then compares the
// captions and the lines left on a recording console. The tests on this small table fix the
// matching rules, the console output and the change of font; the later ones count and sample the
// rows of three programs' tables and run the panel's table over a form named like its main window.
// This table repeats 中 within frmTest and puts a frmOther row for 标签 ahead of the right one, so a
// lookup that takes the last match or ignores the form gives a wrong caption.
constexpr CaptionRow kSmallTable[] = {
    {"frmTest", "窗体", "Window"},      {"frmTest", "中", "First"},   {"frmTest", "中", "Second"},
    {"frmOther", "标签", "Wrong form"}, {"frmTest", "标签", "Label"},
};

// GoogleTest builds a new fixture for each test, so the counts and lines in the console start from
// nothing every time.
class CaptionEngineTest : public ::testing::Test {
 protected:
  // The form gets app as its owner, so the tests never delete it.
  ui::Form* NewForm(const char* name, const char* caption) {
    auto* form = new ui::Form(&app);
    form->SetName(name);
    form->SetCaption(caption);
    return form;
  }
  // Engines made here all write to the fixture's one console, so the lines of several engines in
  // one test would add up. By default a miss on the form's own caption is a narrow line and one on
  // a component is a wide line.
  CaptionEngine Engine(bool english, MissLines style = MissLines::FormNarrowComponentsWide) {
    return CaptionEngine(kSmallTable, english, console, style);
  }

  ui::Application app;
  RecordingConsole console;
};

// Every caption below misses, so the miss lines show the walk: the form
// first, then each owned component after the components it owns itself, the
// top form's name at every depth.
TEST_F(CaptionEngineTest, WalksOwnedComponentsDepthFirstChildrenFirst) {
  ui::Form* form = NewForm("frmWalk", "甲");
  auto* panel = ui::Add<ui::Panel>(form, "Panel1", form);
  panel->SetCaption("乙");
  // Being owned by the panel, this label has to be reported before the panel itself.
  auto* inner = ui::Add<ui::Label>(panel, "Inner", panel);  // owned by the panel
  inner->SetCaption("丙");
  // Owner and parent differ on purpose: the label owns it, the panel shows it. Its line comes
  // before the label's, which shows that the walk follows owners and not the nesting on screen.
  auto* deeper = ui::Add<ui::Label>(inner, "Deeper", panel);  // owned by the label
  deeper->SetCaption("丁");
  auto* edit = ui::Add<ui::LabeledEdit>(form, "LabeledEditName", form);
  // Only the attached label has a caption to translate. The edit's text is what a user types, and
  // no miss line may name it.
  edit->EditLabel().SetCaption("戊");
  edit->SetText("not a caption");
  // A menu item has no parent control, so only the walk over owned components can reach it.
  auto* menu = ui::Add<ui::MenuItem>(form, "OpenPreviewImage1");
  menu->SetCaption("己");
  ui::Add<ui::TrackBar>(form, "TrackBar1", form);

  Engine(true).TranslateForm(form);
  // The opening line appears once, ahead of the first miss. After the form (甲) the panel's branch
  // runs from the inside out as 丁, 丙, 乙, then the edit's label and the menu item follow in the
  // order they were added. The track bar leaves no line.
  std::vector<std::string> want = {
      "narrow InitConsoleWindow OK!\n\n",    "narrow translate miss:[frmWalk][甲]\n",
      "wide translate miss:[frmWalk][丁]\n", "wide translate miss:[frmWalk][丙]\n",
      "wide translate miss:[frmWalk][乙]\n", "wide translate miss:[frmWalk][戊]\n",
      "wide translate miss:[frmWalk][己]\n",
  };
  EXPECT_EQ(console.tagged, want);
  EXPECT_EQ(console.opened, 1);
  EXPECT_EQ(form->Caption(), "甲");  // a miss leaves the caption as designed
}

TEST_F(CaptionEngineTest, FirstMatchingRowOfTheFormWins) {
  ui::Form* form = NewForm("frmTest", "窗体");
  // Two components with the same Chinese text both get row 2, "First": a row isn't used up by its
  // first match, so row 3, "Second", is never reached.
  auto* a = ui::Add<ui::RadioButton>(form, "RadioButtonZoomAlignHCenter", form);
  auto* b = ui::Add<ui::RadioButton>(form, "RadioButtonZoomAlignVCenter", form);
  auto* label = ui::Add<ui::Label>(form, "Label1", form);
  auto* empty = ui::Add<ui::Button>(form, "Button1", form);
  a->SetCaption("中");
  b->SetCaption("中");
  label->SetCaption("标签");
  Engine(true).TranslateForm(form);
  EXPECT_EQ(form->Caption(), "Window");
  EXPECT_EQ(a->Caption(), "First");
  EXPECT_EQ(b->Caption(), "First");
  EXPECT_EQ(label->Caption(), "Label");  // the row of another form is passed over
  EXPECT_EQ(empty->Caption(), "");       // empty: skipped, no miss
  EXPECT_TRUE(console.tagged.empty());
  // The console is opened by the first miss, so a form translated in full never brings it up.
  EXPECT_EQ(console.opened, 0);
}

TEST_F(CaptionEngineTest, ComparisonIsExact) {
  CaptionEngine engine = Engine(true);
  // One name differs by case, the other by a trailing space; neither may match the rows of
  // frmTest.
  for (const char* formName : {"frmtest", "frmTest "}) {
    ui::Form* form = NewForm(formName, "窗体");
    engine.TranslateForm(form);
    EXPECT_EQ(form->Caption(), "窗体") << formName;
  }
  ui::Form* form = NewForm("frmTest", "窗体 ");
  engine.TranslateForm(form);
  EXPECT_EQ(form->Caption(), "窗体 ");
  // The forms have no components, so each of the three gives one miss: 1 opening line + 3 = 4.
  EXPECT_EQ(console.tagged.size(), 4u);  // console line and three misses
}

TEST_F(CaptionEngineTest, ChineseKeepsCaptionsAndFontButReportsMisses) {
  ui::Form* form = NewForm("frmTest", "窗体");
  ui::Font yahei;
  yahei.Name = "微软雅黑";
  yahei.Height = -12;
  form->SetFont(yahei);
  auto* label = ui::Add<ui::Label>(form, "Label1", form);
  label->SetCaption("新控件");
  // With English off the lookup still runs: 窗体 is in the table and stays silent, while 新控件 is not
  // and gets its line.
  Engine(false).TranslateForm(form);
  EXPECT_EQ(form->Caption(), "窗体");
  EXPECT_EQ(form->Font().Name, "微软雅黑");
  EXPECT_EQ(console.tagged,
            (std::vector<std::string>{"narrow InitConsoleWindow OK!\n\n", "wide translate miss:[frmTest][新控件]\n"}));
}

TEST_F(CaptionEngineTest, EnglishSwitchesTheFormFontToTahoma) {
  ui::Form* form = NewForm("frmTest", "窗体");
  ui::Font yahei;
  yahei.Name = "微软雅黑";
  yahei.Height = -12;
  form->SetFont(yahei);
  auto* follows = ui::Add<ui::Label>(form, "Label1", form);
  auto* own = ui::Add<ui::Label>(form, "Label2", form);
  // A font set on the label itself cuts it off from the form's font, so the change to Tahoma must
  // reach Label1 and leave Label2 alone.
  own->SetFont(yahei);
  Engine(true).TranslateForm(form);
  EXPECT_EQ(form->Font().Name, "Tahoma");
  // Only the font's name is replaced; the height of the design stays.
  EXPECT_EQ(form->Font().Height, -12);
  EXPECT_EQ(follows->Font().Name, "Tahoma");
  EXPECT_EQ(own->Font().Name, "微软雅黑");
}

TEST_F(CaptionEngineTest, ConsoleOpensOnceForManyMissesAndForms) {
  // One engine serves both forms here, so that a second opening line before the misses of frmB
  // would show up.
  CaptionEngine engine = Engine(true, MissLines::AllNarrow);
  for (const char* name : {"frmA", "frmB"}) {
    ui::Form* form = NewForm(name, "无");
    ui::Add<ui::Label>(form, "Label1", form)->SetCaption("缺");
    engine.TranslateForm(form);
  }
  // The misses have opened the console already, so asking for it again must add neither a line nor
  // an opening.
  engine.OpenDebugConsole();
  std::vector<std::string> want = {
      "narrow InitConsoleWindow OK!\n\n",   "narrow translate miss:[frmA][无]\n", "narrow translate miss:[frmA][缺]\n",
      "narrow translate miss:[frmB][无]\n", "narrow translate miss:[frmB][缺]\n",
  };
  EXPECT_EQ(console.tagged, want);
  EXPECT_EQ(console.opened, 1);
  // A null form is accepted and leaves nothing on the console.
  engine.TranslateForm(nullptr);
  EXPECT_EQ(console.tagged.size(), want.size());
}

TEST_F(CaptionEngineTest, TranslateCaptionReportsFound) {
  CaptionEngine engine = Engine(true);
  ui::Form* form = NewForm("frmTest", "");
  auto* label = ui::Add<ui::Label>(form, "Label1", form);
  // An empty caption counts as found, which is why a walk reports no miss for it.
  EXPECT_TRUE(engine.TranslateCaption("frmTest", *label, ""));
  // The text to look up is the argument: the label's own caption is still empty at this point.
  EXPECT_TRUE(engine.TranslateCaption("frmTest", *label, "标签"));
  EXPECT_EQ(label->Caption(), "Label");
  // Rows are searched by their Chinese text only, so a caption that is already English isn't found
  // and stays as it is.
  EXPECT_FALSE(engine.TranslateCaption("frmTest", *label, "Label"));
  EXPECT_EQ(label->Caption(), "Label");
  EXPECT_TRUE(console.tagged.empty());  // only TranslateForm reports
}

TEST(CaptionTables, SizesAndFormsAsShipped) {
  struct Case {
    std::span<const CaptionRow> table;
    std::vector<std::pair<std::string, size_t>> rowsPerForm;  // in table order
  };
  std::vector<Case> cases = {
      {tunedeck::CaptionTable(),
       {{"frmSelectPrinter", 4}, {"frmMain", 50}, {"frmEditPaper", 12}, {"frmPrinterConfig", 32}}},
      {portwizard::CaptionTable(), {{"Form1", 9}}},
      {pickerbox::CaptionTable(), {{"frmSelectPrinter", 6}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, size_t>> runs;
    // Counts runs of neighbouring rows with the same form name. A form whose rows were split in
    // two places would give two runs and fail, even with the right total. The panel's table adds
    // up to 4 + 50 + 12 + 32 = 98 rows.
    for (const CaptionRow& row : c.table) {
      if (runs.empty() || runs.back().first != row.Form) runs.push_back({std::string(row.Form), 0});
      ++runs.back().second;
      EXPECT_FALSE(row.Chinese.empty());
      EXPECT_FALSE(row.English.empty());
    }
    EXPECT_EQ(runs, c.rowsPerForm);
  }
}

TEST(CaptionTables, SpotRows) {
  struct Case {
    std::span<const CaptionRow> table;
    size_t row;  // 1-based, as numbered in the table
    CaptionRow want;
  };
  std::vector<Case> cases = {
      {tunedeck::CaptionTable(), 1, {"frmSelectPrinter", "打印设置", "PrintConfig"}},
      {tunedeck::CaptionTable(), 6, {"frmMain", "打印测试页", "Print\nTestPage"}},
      {tunedeck::CaptionTable(), 13, {"frmMain", "效果", "Effets"}},
      {tunedeck::CaptionTable(), 44, {"frmMain", "中", "Mid"}},
      {tunedeck::CaptionTable(), 47, {"frmMain", "中", "Mid"}},
      {tunedeck::CaptionTable(), 57, {"frmEditPaper", "宽度(mm): ", "Width(mm): "}},
      {tunedeck::CaptionTable(), 86, {"frmPrinterConfig", "保存并重启生效", "Save&&Reset"}},
      {tunedeck::CaptionTable(), 98, {"frmPrinterConfig", "固件版本: ", "Version: "}},
      {portwizard::CaptionTable(), 2, {"Form1", "搜索到的打印机", "Printer Finded"}},
      {portwizard::CaptionTable(), 9, {"Form1", "取消", "Cancel"}},
      {pickerbox::CaptionTable(), 3, {"frmSelectPrinter", "打开", "OPEN"}},
      {pickerbox::CaptionTable(), 6, {"frmSelectPrinter", "设备和打印机", "Control Printers"}},
  };
  for (const Case& c : cases) {
    // Row numbers start at 1, so row 98 of the panel's table is index 97, its last.
    const CaptionRow& got = c.table[c.row - 1];
    EXPECT_EQ(got.Form, c.want.Form) << c.row;
    EXPECT_EQ(got.Chinese, c.want.Chinese) << c.row;
    // Compared as shown: the English captions carry access keys.
    EXPECT_EQ(ui::DisplayText(got.English), ui::DisplayText(c.want.English)) << c.row;
  }
}

// The panel's main window through its own table: the two-line speed button,
// the two "中" buttons, the context menu item; the chooser's rows never
// match on it.
TEST_F(CaptionEngineTest, TunedeckTableOnMainWindowCaptions) {
  ui::Form* form = NewForm("frmMain", "打印机管理");
  auto* testPage = ui::Add<ui::SpeedButton>(form, "SpeedButtonPrintTestPage", form);
  testPage->SetCaption("打印测试页");
  auto* h = ui::Add<ui::RadioButton>(form, "RadioButtonZoomAlignHCenter", form);
  auto* v = ui::Add<ui::RadioButton>(form, "RadioButtonZoomAlignVCenter", form);
  h->SetCaption("中");
  v->SetCaption("中");
  auto* item = ui::Add<ui::MenuItem>(form, "OpenPreviewImage1");
  item->SetCaption("打开用于预览的图片");
  auto* group = ui::Add<ui::GroupBox>(form, "GroupBoxPrintEffect", form);
  group->SetCaption("打印设置");
  // The engine is made directly because Engine() would bring the small table.
  CaptionEngine(tunedeck::CaptionTable(), true, console, MissLines::FormNarrowComponentsWide).TranslateForm(form);
  EXPECT_EQ(form->Caption(), "PrinterManagement");
  EXPECT_EQ(ui::DisplayText(testPage->Caption()), "Print\nTestPage");
  EXPECT_EQ(h->Caption(), "Mid");
  EXPECT_EQ(v->Caption(), "Mid");
  EXPECT_EQ(item->Caption(), "Open Preview Image");
  EXPECT_EQ(group->Caption(), "Print Settings");  // row 12, not the chooser's row 1
  EXPECT_TRUE(console.tagged.empty());
}

}  // namespace
}  // namespace pravik
