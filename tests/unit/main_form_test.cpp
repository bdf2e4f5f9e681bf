// The main window on the headless platform, against a plug-in that answers
// from the simulator's feature table.
#include "tunedeck/main_form.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "sim/plugin/core/plugin_model.h"
#include "tests/support/access_keys.h"
#include "tests/support/panel_fakes.h"
#include "tunedeck/app_transport.h"
#include "tunedeck/captions.h"
#include "ui/headless.h"

namespace pravik::tunedeck {
namespace {

struct Request {
  uint32_t code;
  std::string payload;
  bool operator==(const Request&) const = default;
};

class MainFormTest : public ::testing::Test {
 protected:
  explicit MainFormTest(bool english = false)
      : transport([this](uint32_t code, const std::string& payload) { Answer(code, payload); }),
        captions(CaptionTable(), english, console, MissLines::FormNarrowComponentsWide) {
    params.DialogWindow = 0x1234;
    // The host window. The show tests look for this handle in the embedding and bring-to-front
    // calls; 0 means no host.
    params.ParentWindow = 0x5678;
    params.UseEnglish = english;
  }

  // Makes the channel and then the form on the first call and returns the same form afterwards. A
  // test that changes params must do so before it first calls Form() or Shown(), since the channel
  // is given the printer name here.
  TfrmMain& Form() {
    if (!form) {
      channel.emplace(transport, codec, params.PrinterName);
      form = app.CreateForm<TfrmMain>(params, *channel, system, captions);
    }
    return *form;
  }
  // Shown as the plug-in shows it: the load runs 100 ms later.
  TfrmMain& Shown() {
    Form().Show();
    Platform().AdvanceClock(100);
    return *form;
  }
  ui::HeadlessPlatform& Platform() { return static_cast<ui::HeadlessPlatform&>(app.GetPlatform()); }

  // The plug-in answers inside the request, as a block of data to the form.
  void Answer(uint32_t code, const std::string& payload) {
    // Requests that start while another still waits for its reply.
    struct Depth {
      int& now;
      explicit Depth(int& d, int& deepest) : now(d) { deepest = std::max(deepest, ++now); }
      ~Depth() { --now; }
    } depth(waiting, deepestWait);
    log.push_back({code, payload});
    // What the window thread handles while this request waits for its reply.
    if (duringWait) duringWait({code, payload});
    std::optional<sim::PluginReply> reply = plugin.Answer(code, payload);
    if (!reply || !form) return;
    form->CopyDataReceived(reply->marker, reply->bytes.data(), reply->bytes.size());
  }

  std::vector<Request> Writes() const {
    std::vector<Request> writes;
    for (const Request& r : log) {
      if (r.code == kCmdSetFeatureOption) writes.push_back(r);
    }
    return writes;
  }

  ui::Application app;
  sim::PluginModel plugin;
  std::vector<Request> log;
  std::function<void(const Request&)> duringWait;
  int waiting = 0;
  int deepestWait = 0;
  Utf8AnsiCodec codec;
  AppTransport transport;
  std::optional<FeatureChannel> channel;  // made with the form, once the parameters are final
  StartupParams params;
  testing::FakePanelSystem system;
  testing::RecordingConsole console;
  CaptionEngine captions;
  TfrmMain* form = nullptr;
};

TEST_F(MainFormTest, LoadReadsEverySettingInOrderAndWritesNothing) {
  Form().LoadSettings();
  std::vector<std::string> reads;
  for (const Request& r : log) {
    if (r.code == kCmdGetFeatureOption) reads.push_back(r.payload);
  }
  // The order is part of the check: PrintDualColorSupport comes before PrintDualColor because its
  // answer decides whether the latter is read at all.
  EXPECT_EQ(reads, (std::vector<std::string>{
                       "Orientation",           "OrientationExt",   "PaperRotate",     "Halftone",
                       "BlacknessAdjustH",      "BlacknessAdjustL", "HalftoneRed",     "BlacknessRedAdjustH",
                       "BlacknessRedAdjustL",   "FlipHorizontal",   "FlipVertical",    "PrintReverse",
                       "PrintDualColorSupport", "PrintDualColor",   "PrintZoom",       "PrintZoomAlignH",
                       "PrintZoomAlignV",       "PrintTrimTop",     "PrintTrimBottom", "PrintOffsetX",
                       "PrintOffsetY",          "PageMark"}));
  // Later writes depend on the names enumerated at the end of the load: the channel sends nothing
  // for a name that is not in its list.
  EXPECT_EQ(log.back(), (Request{kCmdEnumFeatures, "EnumFeatures"}));
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Form().Preview().Ready());
  EXPECT_FALSE(Form().ImageDisplay->Picture().Empty());
}

TEST_F(MainFormTest, OptionsReachTheControls) {
  plugin.Set("Orientation", "LANDSCAPE_CC90");
  plugin.Set("OrientationExt", "ON");
  // Tens and units travel apart: h5 and l3 make 5 * 10 + 3 = 53.
  plugin.Set("BlacknessAdjustH", "h5");
  plugin.Set("BlacknessAdjustL", "l3");
  plugin.Set("PrintZoom", "z52");
  // p25 is +2.5 mm in tenths; the bar counts half millimetres, so its position is 25 / 5 = 5. In
  // the same way m10 is -1.0 mm and position -2.
  plugin.Set("PrintTrimTop", "p25");
  plugin.Set("PrintOffsetX", "m10");
  plugin.Set("PrintOffsetY", "p20");
  plugin.Set("PageMark", "PageMarkTrim");
  plugin.Set("Halftone", "GREY");  // outside the vocabulary: neither button
  plugin.Set("PrintZoomAlignH", "Right");
  TfrmMain& f = Form();
  f.LoadSettings();

  // With OrientationExt ON, LANDSCAPE_CC90 selects the 270 button. The click on the 90 button in
  // the handler test writes the same Orientation value.
  EXPECT_TRUE(f.RadioButtonRotate270->Checked());
  EXPECT_TRUE(f.RadioButtonRotate0->Enabled());
  EXPECT_EQ(f.TrackBarBlacknessAdjust->Position(), 53);
  EXPECT_EQ(f.LabelBlacknessAdjust->Caption(), "53");
  EXPECT_EQ(f.ComboBoxZoom->ItemIndex(), 0);
  EXPECT_EQ(f.TrackBarTrimTop->Position(), 5);
  EXPECT_EQ(f.LabelTrimTop->Caption(), "2.5mm");
  EXPECT_EQ(f.TrackBarOffsetX->Position(), -2);
  EXPECT_EQ(f.LabelOffsetX->Caption(), " -1.0mm");
  EXPECT_EQ(f.LabelOffsetY->Caption(), "+2.0mm");
  EXPECT_TRUE(f.RadioButtonPageMarkTrim->Checked());
  // The buttons are enabled because an answer came, even though it fits neither of them.
  EXPECT_TRUE(f.RadioButtonHalftoneBW->Enabled());
  EXPECT_FALSE(f.RadioButtonHalftoneBW->Checked());
  EXPECT_FALSE(f.RadioButtonHalftoneDither->Checked());
  EXPECT_TRUE(f.RadioButtonZoomAlignHRight->Checked());
  EXPECT_FALSE(f.PanelZoomAlignH->Visible());
  EXPECT_TRUE(f.ButtonResetDefault->Enabled());
  EXPECT_TRUE(Writes().empty());
}

// Black levels far out of range end at the nearer end of the track bar, not,
// wrapped round, at the other one.
TEST_F(MainFormTest, OutOfRangeBlackLevelsSaturate) {
  struct Case {
    const char* high;
    const char* low;
    int position;
  } const cases[] = {{"h214748365", "l0", 100}, {"h-214748365", "l0", 0}, {"h214748364", "l8", 100}};
  // Ten times 214748365 is 2147483650, past the 32-bit maximum of 2147483647, and its negative is
  // below the minimum. The third case passes the product, 2147483640, and goes over only when the
  // 8 is added, so the sum needs the same care as the product.
  for (const Case& c : cases) {
    plugin.Set("BlacknessAdjustH", c.high);
    plugin.Set("BlacknessAdjustL", c.low);
    Form().LoadSettings();
    EXPECT_EQ(Form().TrackBarBlacknessAdjust->Position(), c.position) << c.high << " " << c.low;
  }
}

TEST_F(MainFormTest, HandlersWriteWhatChangedAndOnlyForTheCheckedSender) {
  // The load has to run first: it enumerates the features, and without that the channel would drop
  // the writes below.
  TfrmMain& f = Shown();
  log.clear();

  f.RadioButtonRotate0Click(*f.RadioButtonRotate180);  // not checked: nothing
  f.RadioButtonRotate90->UserClick();
  f.TrackBarBlacknessAdjust->UserSetPosition(51);  // 50 -> 51: only the units change
  // 100 is sent as h10 and l0, so the tens part can have two digits. Both parts differ from the h5
  // and l1 held now, so both are written, tens first.
  f.TrackBarBlacknessAdjust->UserSetPosition(100);
  f.TrackBarOffsetY->UserSetPosition(-3);
  f.TrackBarTrimBottom->UserSetPosition(19);
  f.ComboBoxZoom->UserSelect(1);
  f.CheckBoxFlipVertical->UserClick();
  f.RadioButtonPageMarkBlack->UserClick();
  f.RadioButtonZoomAlignVBottom->SetEnabled(true);
  f.RadioButtonZoomAlignVBottom->SetChecked(true);
  f.FormClick(f);  // the form itself is no alignment button
  EXPECT_EQ(Writes(), (std::vector<Request>{{kCmdSetFeatureOption, "Orientation=LANDSCAPE_CC90"},
                                            {kCmdSetFeatureOption, "BlacknessAdjustL=l1"},
                                            {kCmdSetFeatureOption, "BlacknessAdjustH=h10"},
                                            {kCmdSetFeatureOption, "BlacknessAdjustL=l0"},
                                            {kCmdSetFeatureOption, "PrintOffsetY=m15"},
                                            {kCmdSetFeatureOption, "PrintTrimBottom=p95"},
                                            {kCmdSetFeatureOption, "PrintZoom=z55"},
                                            {kCmdSetFeatureOption, "FlipVertical=ON"},
                                            {kCmdSetFeatureOption, "PageMark=PageMarkBlack"},
                                            {kCmdSetFeatureOption, "PrintZoomAlignV=Bottom"}}));
  EXPECT_EQ(f.LabelOffsetY->Caption(), " -1.5mm");
  EXPECT_EQ(f.LabelTrimBottom->Caption(), "9.5mm");
}

// A drag goes on while each write waits for a plug-in that answers late:
// every write of a bar runs the next step of the drag inside it. Whatever
// was written in between, the last value of each keyword is the bar's.
TEST_F(MainFormTest, ADragDuringAWriteEndsWithTheBarsPosition) {
  struct Case {
    // Pointers to members, because the table is built before there is a form to point into.
    ui::TrackBar* TfrmMain::*bar;
    std::vector<int> drag;
    std::vector<std::string> keywords;
    std::vector<std::string> last;  // each keyword's value for the drag's end
    ui::Label* TfrmMain::*label;
    std::string caption;
  };
  const Case cases[] = {
      {&TfrmMain::TrackBarBlacknessAdjust, {51, 58, 60, 69}, {"BlacknessAdjustH", "BlacknessAdjustL"},
       {"h6", "l9"}, &TfrmMain::LabelBlacknessAdjust, "69"},
      // Dragged away and back while the first write waits: one write.
      {&TfrmMain::TrackBarBlacknessAdjust, {43, 57, 43}, {"BlacknessAdjustH", "BlacknessAdjustL"}, {"h4", "l3"},
       &TfrmMain::LabelBlacknessAdjust, "43"},
      {&TfrmMain::TrackBarTrimTop, {3, 4, 9}, {"PrintTrimTop"}, {"p45"}, &TfrmMain::LabelTrimTop, "4.5mm"},
      {&TfrmMain::TrackBarOffsetX, {-1, -5, 2}, {"PrintOffsetX"}, {"p10"}, &TfrmMain::LabelOffsetX, "+1.0mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords.front());
    TfrmMain& f = Shown();
    ui::TrackBar& bar = *(f.*c.bar);
    size_t step = 1;
    // Moves the bar from inside Answer, before the model stores the waiting write. A nested write
    // therefore reaches the model first, and the older value of the outer write lands on top of
    // it. Unless the newest position is written once more after that, the older value would stay.
    duringWait = [&](const Request& r) {
      if (r.code == kCmdSetFeatureOption && step < c.drag.size()) bar.UserSetPosition(c.drag[step++]);
    };
    log.clear();
    bar.UserSetPosition(c.drag.front());
    // Cleared before the next pass, as the function refers to locals of this one.
    duringWait = nullptr;
    EXPECT_EQ(step, c.drag.size());  // the whole drag ran inside writes
    EXPECT_EQ(bar.Position(), c.drag.back());
    for (size_t k = 0; k < c.keywords.size(); ++k) {
      std::string last;
      for (const Request& r : Writes()) {
        if (r.payload.starts_with(c.keywords[k] + "=")) last = r.payload.substr(c.keywords[k].size() + 1);
      }
      EXPECT_EQ(last, c.last[k]) << c.keywords[k];
      // The log has the order in which writes were sent, the model the order in which they were
      // completed. Nested writes make the two differ, so both must end on the bar's value.
      EXPECT_EQ(plugin.Get(c.keywords[k]), c.last[k]) << c.keywords[k];
    }
    EXPECT_EQ((f.*c.label)->Caption(), c.caption);
  }
}

// The arrow key held on the blackness bar: each step arrives while the write
// of an earlier one waits for the plug-in. No write starts inside another;
// the steps coalesce, and the last write is where the bar ends.
TEST_F(MainFormTest, KeyStepsDuringAWriteNeverStartAWriteInsideIt) {
  TfrmMain& f = Shown();
  ui::TrackBar& bar = *f.TrackBarBlacknessAdjust;
  bar.UserSetPosition(40);
  const int steps = 30;
  int pressed = 0;
  duringWait = [&](const Request& r) {
    // Two steps per waiting write: the key repeats faster than the plug-in answers.
    if (r.code != kCmdSetFeatureOption || pressed >= steps) return;
    for (int i = 0; i < 2 && pressed < steps; ++i, ++pressed) bar.UserSetPosition(bar.Position() + 1);
  };
  log.clear();
  deepestWait = 0;
  pressed = 1;
  bar.UserSetPosition(bar.Position() + 1);
  duringWait = nullptr;
  EXPECT_EQ(pressed, steps);
  EXPECT_EQ(bar.Position(), 40 + steps);
  EXPECT_EQ(deepestWait, 1);
  std::vector<std::string> highs;
  for (const Request& r : Writes()) {
    if (r.payload.starts_with("BlacknessAdjustH=")) highs.push_back(r.payload);
  }
  // Fewer writes than steps, and the last one for the bar's end (70: h7 l0).
  EXPECT_LT(highs.size(), static_cast<size_t>(steps));
  ASSERT_FALSE(Writes().empty());
  EXPECT_EQ(Writes().back().payload, "BlacknessAdjustL=l0");
  EXPECT_EQ(highs.back(), "BlacknessAdjustH=h7");
  EXPECT_EQ(f.LabelBlacknessAdjust->Caption(), "70");
}

TEST_F(MainFormTest, TrimAndPaperTypeLeaveThePreviewAlone) {
  TfrmMain& f = Shown();
  ui::Bitmap before = f.ImageDisplay->Picture();
  f.TrackBarTrimTop->UserSetPosition(7);
  f.RadioButtonPageMarkNone->UserClick();
  EXPECT_EQ(f.ImageDisplay->Picture().pixels, before.pixels);
  f.CheckBoxEffectReverse->UserClick();
  EXPECT_NE(f.ImageDisplay->Picture().pixels, before.pixels);
}

TEST_F(MainFormTest, DualColourPanelFollowsTheOptionEvenWhenUnsupported) {
  // OFF hides the check box, but PrintDualColor is still read, and its ON checks the box and opens
  // the red panel.
  plugin.Set("PrintDualColorSupport", "OFF");
  plugin.Set("PrintDualColor", "ON");
  TfrmMain& f = Form();
  f.LoadSettings();
  EXPECT_FALSE(f.CheckBoxDualColor->Visible());
  EXPECT_TRUE(f.CheckBoxDualColor->Checked());
  EXPECT_TRUE(f.PanelThresholdRed->Visible());

  plugin.Remove("PrintDualColorSupport");  // unanswered: the option is not even read
  log.clear();
  f.LoadSettings();
  for (const Request& r : log) EXPECT_NE(r.payload, "PrintDualColor");
}

TEST_F(MainFormTest, UnansweredFeaturesStayDisabledUntilAResetFindsThem) {
  // A removed keyword gets no answer, which leaves its control disabled after the load.
  plugin.Remove("PaperRotate");
  plugin.Remove("PrintTrimTop");
  TfrmMain& f = Shown();
  EXPECT_FALSE(f.CheckBoxPaperRotate->Enabled());
  EXPECT_FALSE(f.TrackBarTrimTop->Enabled());
  EXPECT_TRUE(f.CheckBoxFlipHorizontal->Enabled());

  plugin.Set("PaperRotate", "ON");
  plugin.Set("PrintTrimTop", "p10");
  plugin.Set("PrintZoom", "z150");  // the reset sets it back to its default
  log.clear();
  // The reset asks for a keyword with Default appended and sets the answer under the plain
  // keyword. The channel reads before it writes and sends only a difference, so z150 to z100 is
  // the sole write. The controls are then brought up to date, which enables the two features that
  // answer now.
  f.ButtonResetDefault->UserClick();
  EXPECT_TRUE(f.CheckBoxPaperRotate->Enabled());
  EXPECT_TRUE(f.CheckBoxPaperRotate->Checked());
  EXPECT_TRUE(f.TrackBarTrimTop->Enabled());
  EXPECT_EQ(f.TrackBarTrimTop->Position(), 2);
  EXPECT_EQ(f.ComboBoxZoom->ItemIndex(), 10);
  EXPECT_EQ(log[0], (Request{kCmdGetFeatureOption, "PageMarkDefault"}));
  EXPECT_EQ(log[1], (Request{kCmdGetFeatureOption, "PageMark"}));  // the read before a write
  EXPECT_EQ(Writes(), (std::vector<Request>{{kCmdSetFeatureOption, "PrintZoom=z100"}}));
}

TEST_F(MainFormTest, AResetSkipsADefaultThePlugInDoesNotGive) {
  TfrmMain& f = Shown();
  plugin.Set("FlipHorizontal", "ON");
  plugin.Set("PrintOffsetX", "p20");
  plugin.Set("PrintZoom", "z150");
  // With no default to write, the option must keep its value instead of being set to an empty
  // string. The controls still follow the plug-in afterwards: p20 is position 20 / 5 = 4.
  plugin.Remove("FlipHorizontalDefault");
  plugin.Remove("PrintOffsetXDefault");
  log.clear();
  f.ButtonResetDefault->UserClick();
  EXPECT_EQ(Writes(), (std::vector<Request>{{kCmdSetFeatureOption, "PrintZoom=z100"}}));
  EXPECT_EQ(plugin.Get("FlipHorizontal"), "ON");
  EXPECT_EQ(plugin.Get("PrintOffsetX"), "p20");
  EXPECT_TRUE(f.CheckBoxFlipHorizontal->Checked());
  EXPECT_EQ(f.TrackBarOffsetX->Position(), 4);
}

// A picture that cannot be loaded changes nothing and is named in a box in
// the panel's language (the English one is the loader's own text).
TEST_F(MainFormTest, APictureThatCannotBeLoadedIsNamedInChinese) {
  TfrmMain& f = Shown();
  const ui::Bitmap before = f.ImageDisplay->Picture();
  const std::string missing = ::testing::TempDir() + "no_such_picture.jpg";
  Platform().dialogAnswers = {missing};
  f.OpenPreviewImage1->Click();
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_EQ(Platform().boxes[0].text, "无法载入图片文件 " + missing + "：文件无法打开，或不是可读取的图片。");
  EXPECT_EQ(Platform().boxes[0].flags, ui::mb::kOk | ui::mb::kIconError);
  EXPECT_EQ(f.ImageDisplay->Picture().pixels, before.pixels);
}

TEST_F(MainFormTest, ShowEmbedsLoadsAfter100MsAndBringsTheHostForward) {
  TfrmMain& f = Form();
  f.Show();
  // Embedding happens within Show(), while the load still waits for its timer.
  EXPECT_EQ(system.embeddedInto, std::vector<uint32_t>{0x5678});
  EXPECT_TRUE(log.empty());
  Platform().AdvanceClock(99);
  EXPECT_TRUE(log.empty());
  Platform().AdvanceClock(1);
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(system.broughtToFront, std::vector<uint32_t>{0x5678});
  size_t requests = log.size();
  // Long enough for the one-second printer check to run several times; it sends no request to the
  // plug-in and brings nothing forward.
  Platform().AdvanceClock(5000);
  EXPECT_EQ(log.size(), requests);  // the load runs once per show
  EXPECT_EQ(system.broughtToFront.size(), 1u);
  f.OnMouseActivate(f);  // a click into the inactive panel
  EXPECT_EQ(system.broughtToFront, (std::vector<uint32_t>{0x5678, 0x5678}));
}

TEST_F(MainFormTest, WithoutHostTheWindowStillLoads) {
  // Has to be set before Form(). No host means no embedding and no bringing forward, neither after
  // the load nor on a click.
  params.ParentWindow = 0;
  TfrmMain& f = Form();
  f.Show();
  Platform().AdvanceClock(200);
  f.OnMouseActivate(f);
  EXPECT_TRUE(system.embeddedInto.empty());
  EXPECT_TRUE(system.broughtToFront.empty());
  EXPECT_TRUE(f.CheckBoxPaperRotate->Enabled());
}

TEST_F(MainFormTest, PrinterButtonFollowsTheUsbPrinter) {
  TfrmMain& f = Form();
  EXPECT_FALSE(f.SpeedButtonPrinterSettings->Enabled());
  system.usbPresent = true;
  // The form was never shown, so the check runs from its creation. One has run by 100 ms and the
  // next comes 1000 ms later: the button keeps its state for 999 ms after the printer is gone.
  Platform().AdvanceClock(100);
  EXPECT_TRUE(f.SpeedButtonPrinterSettings->Enabled());
  system.usbPresent = false;
  Platform().AdvanceClock(999);
  EXPECT_TRUE(f.SpeedButtonPrinterSettings->Enabled());
  Platform().AdvanceClock(1);
  EXPECT_FALSE(f.SpeedButtonPrinterSettings->Enabled());
  EXPECT_EQ(system.usbQueries.back(), "Pravik LX20");
}

TEST_F(MainFormTest, VersionLabelAndTestPage) {
  params.ImageVersion = 1;
  params.PluginVersion = 5;
  params.PrinterName = "Pravik LX20 Label";
  TfrmMain& f = Form();
  EXPECT_EQ(f.LabelVersion->Caption(), "Ver:3.1.15.12");
  f.Show();
  f.SpeedButtonPrintTestPage->UserClick();
  // The clock has not moved since Show(), so the load has not run and none of its requests are in
  // the log.
  EXPECT_EQ(log, (std::vector<Request>{{kCmdNotifyTestPage, "Pravik LX20 Label"}}));
  EXPECT_EQ(system.commands,
            std::vector<std::string>{
                R"("C:\Windows\system32\rundll32.exe" printui.dll,PrintUIEntry /k /n "Pravik LX20 Label")"});
}

TEST_F(MainFormTest, UnreadableFileVersionShowsOnlyThePrefix) {
  // Without the file version nothing follows the prefix, not even the numbers from params.
  system.fileVersionLast = std::nullopt;
  EXPECT_EQ(Form().LabelVersion->Caption(), "Ver:");
}

TEST_F(MainFormTest, EveryDesignCaptionHasATableRow) {
  Form();
  EXPECT_TRUE(console.lines.empty()) << console.lines.size() << " lines, first: " << console.lines[1];
}

// A fixture of its own because googletest constructs fixtures without arguments, so a test cannot
// pass the language.
class EnglishMainFormTest : public MainFormTest {
 protected:
  EnglishMainFormTest() : MainFormTest(true) {}
};

TEST_F(EnglishMainFormTest, APictureThatCannotBeLoadedIsNamedByTheLoader) {
  TfrmMain& f = Shown();
  const std::string missing = ::testing::TempDir() + "no_such_picture.jpg";
  Platform().dialogAnswers = {missing};
  f.OpenPreviewImage1->Click();
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_EQ(Platform().boxes[0].text, "Cannot open the picture file " + missing + ".");
}

TEST_F(EnglishMainFormTest, CaptionsAndFontInEnglish) {
  TfrmMain& f = Form();
  EXPECT_TRUE(console.lines.empty()) << console.lines.size() << " lines, first: " << console.lines[1];
  EXPECT_EQ(f.Caption(), "PrinterManagement");
  EXPECT_EQ(ui::DisplayText(f.SpeedButtonPrintTestPage->Caption()), "Print\nTestPage");
  EXPECT_EQ(f.GroupBoxEffects->Caption(), "Effets");
  EXPECT_EQ(ui::DisplayText(f.RadioButtonPageMarkNone->Caption()), "Cont.");
  EXPECT_EQ(f.OpenPreviewImage1->Caption(), "Open Preview Image");
  EXPECT_EQ(f.Font().Name, "Tahoma");
  EXPECT_EQ(f.CheckBoxDualColor->Font().Name, "Tahoma");
  // More controls than letters in their captions: radio buttons after the
  // first of their group go without, and the two "Mid" share one caption.
  EXPECT_EQ(testing::AccessKeyProblems(f, {"Vari.", "Dither", "Right", "Bot.", "Mid"}), "");
  // The embedded panel has no way out of its own: Esc and Enter are the host's.
  EXPECT_EQ(f.CancelButton(), nullptr);
}

}  // namespace
}  // namespace pravik::tunedeck

namespace pravik::tunedeck {
namespace {

// A screen reader names the bars and boxes by the captions painted beside
// them, and the preview as a picture, in the panel's language.
TEST_F(MainFormTest, ControlsWithoutTextOfTheirOwnAreNamedByTheirRowsCaption) {
  TfrmMain& f = Form();
  const std::pair<ui::Control*, const char*> named[] = {
      {f.TrackBarBlacknessAdjust, "二值化:"}, {f.TrackBarBlacknessRedAdjust, "红色:"},
      {f.TrackBarTrimTop, "顶部裁剪:"},       {f.TrackBarTrimBottom, "底部裁剪:"},
      {f.TrackBarOffsetX, "水平偏移X:"},      {f.TrackBarOffsetY, "垂直偏移Y:"},
      {f.ComboBoxZoom, "缩放调整:"},          {f.ComboBoxPaperNames, "纸张选择"},
      {f.ImageDisplay, "预览"},
  };
  for (const auto& [control, name] : named) EXPECT_EQ(control->SpokenName(), name) << control->Name();
  EXPECT_EQ(f.ImageDisplay->AccessibleRole(), ui::AccessibleRole::Graphic);
}

TEST_F(EnglishMainFormTest, NamesFollowTheTranslatedCaptions) {
  TfrmMain& f = Form();
  EXPECT_EQ(f.TrackBarBlacknessAdjust->SpokenName(), "Halftone:");
  EXPECT_EQ(f.ComboBoxZoom->SpokenName(), "Zoom:");
  EXPECT_EQ(f.ImageDisplay->SpokenName(), "Preview");
}

}  // namespace
}  // namespace pravik::tunedeck
