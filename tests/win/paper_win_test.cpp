// The spooler adapter against Wine's spooler, which has no printers and keeps
// no user forms, and paper names outside the system's code page.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/spooler_memory.h"
#include "common/win/process_runner_win.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "tunedeck/paper/paper_controller.h"
#include "tunedeck/paper/paper_list.h"
#include "tunedeck/win/paper_elevation_win.h"
#include "ui/types.h"

// winspool.h's A/W macro would rename the memory spooler's AddPrinter.
#undef AddPrinter

namespace pravik {
namespace {

class WinSpoolerTest : public ::testing::Test {
 protected:
  win::WinSpooler spooler;
};

TEST_F(WinSpoolerTest, PrintersThatDoNotExistDoNotOpen) {
  for (const char* name : {"No such printer", "没有这台打印机", ""}) {
    EXPECT_EQ(spooler.Open(name), nullptr) << name;
  }
  EXPECT_EQ(tunedeck::LoadPaperForms(spooler, "没有这台打印机"), tunedeck::PaperLists{});
}

TEST_F(WinSpoolerTest, ThePrintServerListsAndReadsItsBuiltinForms) {
  auto server = spooler.OpenServer();
  ASSERT_NE(server, nullptr);
  auto forms = server->ListForms();
  ASSERT_TRUE(forms);
  auto a4 = std::find_if(forms->begin(), forms->end(), [](const SpoolerForm& f) { return f.name == "A4"; });
  ASSERT_NE(a4, forms->end());
  EXPECT_EQ(*a4, (SpoolerForm{.flags = kFormBuiltin,
                              .name = "A4",
                              .width = 210000,
                              .height = 297000,
                              .left = 0,
                              .top = 0,
                              .right = 210000,
                              .bottom = 297000}));
  EXPECT_EQ(server->ReadForm("A4"), *a4);
  EXPECT_FALSE(server->ReadForm("没有这种纸"));
}

// Wine's spooler keeps no user forms: AddForm and DeleteForm report success
// and change nothing, SetForm refuses an unknown form. So a write cannot be
// read back here; what the adapter hands the spooler is checked on its own
// below.
TEST_F(WinSpoolerTest, FormWritesAreAnsweredAndLeaveNothingBehind) {
  auto server = spooler.OpenServer();
  ASSERT_NE(server, nullptr);
  const auto before = server->ListForms();
  ASSERT_TRUE(before);
  const SpoolerForm probe{
      .name = "pravik 标签 probe", .width = 40000, .height = 30000, .right = 40000, .bottom = 30000};
  EXPECT_TRUE(server->AddNewForm(probe));
  EXPECT_EQ(server->ListForms(), before);
  EXPECT_FALSE(server->ReadForm(probe.name));
  EXPECT_FALSE(server->ReplaceForm("没有这种纸", probe));
  EXPECT_TRUE(server->RemoveForm(probe.name));
  EXPECT_EQ(server->ListForms(), before);
}

// The record a write sends: the name as UTF-16 whatever the code page holds,
// sizes and printable area in thousandths of a millimetre, and the same form
// back.
TEST(WinSpoolerForms, TheRecordCarriesTheFormInUtf16) {
  const struct {
    const char* name;
    const wchar_t* wide;
  } cases[] = {
      {"标签 58x40", L"\u6807\u7b7e 58x40"},
      {"Étiquette 58x40", L"\u00c9tiquette 58x40"},
      {"Label 58x40", L"Label 58x40"},
  };
  for (const auto& c : cases) {
    const SpoolerForm form{
        .name = c.name, .width = 58000, .height = 40000, .left = 2000, .top = 1000, .right = 56000, .bottom = 39000};
    std::wstring wide = win::Widen(form.name);
    const FORM_INFO_1W info = win::FormInfo(form, wide);
    EXPECT_EQ(info.Flags, kFormUser);
    EXPECT_STREQ(info.pName, c.wide) << c.name;
    EXPECT_EQ(info.Size.cx, 58000);
    EXPECT_EQ(info.Size.cy, 40000);
    EXPECT_EQ(info.ImageableArea.left, 2000);
    EXPECT_EQ(info.ImageableArea.top, 1000);
    EXPECT_EQ(info.ImageableArea.right, 56000);
    EXPECT_EQ(info.ImageableArea.bottom, 39000);
    EXPECT_EQ(win::FormFromInfo(info), form) << c.name;
  }
}

// The elevated paper run end to end: the panel starts tunedeck itself through
// the shell's "runas" (Wine runs it with rights, without a prompt), the run
// reads its command line and makes that change, and its exit code comes back
// as the outcome. Wine's spooler answers an add as done and refuses to
// change a form it does not have.
TEST(ElevatedPaperRun, IsTunedeckItselfAndReportsItsChange) {
  using tunedeck::PaperChangeKind;
  using tunedeck::PaperRunResult;
  const std::string self = win::ProgramPath();
  const std::string folder = self.substr(0, self.find_last_of('\\') + 1);
  win::WinProcessRunner runner;
  tunedeck::win::ShellPaperElevation elevation(runner, folder + "tunedeck.exe", folder);
  EXPECT_FALSE(elevation.Needed()) << "Wine runs every program as administrator";
  const SpoolerForm form{
      .name = "pravik 标签 run", .width = 40000, .height = 30000, .left = 1500, .right = 39500, .bottom = 30000};
  EXPECT_EQ(elevation.Run({PaperChangeKind::kAdd, form}, 0), PaperRunResult::kDone);
  EXPECT_EQ(runner.LastElevatedExitCode(), tunedeck::kPaperRunDone);
  SpoolerForm unknown = form;
  unknown.name = "没有这种纸";
  EXPECT_EQ(elevation.Run({PaperChangeKind::kChange, unknown}, 0), PaperRunResult::kFailed);
  EXPECT_EQ(runner.LastElevatedExitCode(), tunedeck::kPaperRunRefused);
  // A name the run would refuse is not sent at all.
  SpoolerForm quoted = form;
  quoted.name = "a \"b\"";
  EXPECT_EQ(elevation.Run({PaperChangeKind::kDelete, quoted}, 0), PaperRunResult::kFailed);
  EXPECT_EQ(runner.LastElevatedExitCode(), tunedeck::kPaperRunRefused) << "no second run was started";
  // Started by anyone with more or other arguments, it changes nothing.
  const std::string exe = "\"" + folder + "tunedeck.exe\" ";
  EXPECT_EQ(runner.RunHidden(exe + "-paper-form:add \"-name:W\""), tunedeck::kPaperRunBadCommandLine);
  EXPECT_EQ(runner.RunHidden(exe + "-paper-form:delete -name:W -hdialog:1"), tunedeck::kPaperRunBadCommandLine);
  EXPECT_EQ(runner.RunHidden(exe + "-paper-form:add -name:W -size:40000,30000,0,0,40000,30000"),
            tunedeck::kPaperRunDone);
}

struct QuietDriver : tunedeck::PaperDriver {
  int GetCurrentPaper() override { return 0; }
  void SelectPaper(int) override {}
  std::string GetFeatureOption(std::string_view) override { return {}; }
};

struct RecordingView : tunedeck::PaperView {
  void SetPaperItems(const std::vector<std::string>&) override {}
  void SetPaperIndex(int) override {}
  int ShowMessage(std::string_view text, std::string_view, uint32_t, tunedeck::BoxOwner) override {
    messages.emplace_back(text);
    return static_cast<int>(ui::ModalResult::Ok);
  }
  void ShowElevationShield(bool) override {}
  uintptr_t WindowOf(tunedeck::BoxOwner) override { return 0; }
  std::vector<std::string> messages;
};

std::wstring Repeat(std::wstring_view piece, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Paper names in any language, whatever the system's code page: the name as
// an edit gives it (wide, narrowed to UTF-8) is stored and reaches the
// spooler's record as the same UTF-16; the limit counts UTF-16 units.
TEST(PaperNamesOutsideTheCodePage, AreStoredAndReachTheSpoolerUnchanged) {
  ASSERT_TRUE(GetACP() == 936 || GetACP() == 1252) << "code page " << GetACP();
  const std::wstring tag = L"\xD83C\xDFF7";  // one character beyond the basic plane
  const struct {
    std::wstring typed;
    const char* refusal;
  } cases[] = {
      {L"\u0e09\u0e25\u0e32\u0e01 \u6807\u7b7e \u00e9 \u043c\u043c", nullptr},  // Thai, Chinese, Latin, Cyrillic
      {Repeat(L"\u00e9", 31), nullptr},
      {Repeat(L"\u6807", 32), "纸张名称太长(最多31个字符)!!!"},
      {Repeat(tag, 15) + L"n", nullptr},
      {Repeat(tag, 16), "纸张名称太长(最多31个字符)!!!"},
  };
  MemorySpooler spooler;
  spooler.AddPrinter("Pravik LX20");
  QuietDriver driver;
  RecordingView view;
  tunedeck::PaperController papers(spooler, "Pravik LX20", driver, view, false);
  for (const auto& c : cases) {
    const std::string name = win::Narrow(c.typed);
    view.messages.clear();
    const bool stored =
        papers.StorePaper({.name = name, .nameEnabled = true, .size = {"40", "30", "0", "0", "0", "0"}});
    EXPECT_EQ(stored, c.refusal == nullptr) << name;
    EXPECT_EQ(view.messages, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{}) << name;
    if (!stored) continue;
    auto printer = spooler.Open("Pravik LX20");
    ASSERT_NE(printer, nullptr);
    const auto form = printer->ReadForm(name);
    ASSERT_TRUE(form) << name;
    std::wstring wide = win::Widen(form->name);
    EXPECT_EQ(std::wstring(win::FormInfo(*form, wide).pName), c.typed) << name;
  }
}

}  // namespace
}  // namespace pravik
