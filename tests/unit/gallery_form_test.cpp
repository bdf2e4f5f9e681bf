// The gallery's form, headless: every caption has its row, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_console.h"
#include "ui/gallery/gallery_form.h"

namespace pravik::gallery {
namespace {

TEST(GalleryForm, TranslatesCompletelyInBothLanguages) {
  for (bool english : {false, true}) {
    // Application, console and engine are made anew for each language, so that a line reported in
    // one pass cannot show up in the other.
    ui::Application app;
    testing::RecordingConsole console;
    CaptionEngine captions(GalleryCaptions(), english, console, MissLines::FormNarrowComponentsWide);
    auto* form = app.CreateForm<TfrmGallery>(captions);
    // A caption without a row would leave a line on the console. The message shows the last one
    // and checks for an empty list first, as back() needs an element.
    EXPECT_TRUE(console.lines.empty()) << english << ": " << (console.lines.empty() ? "" : console.lines.back());
    EXPECT_EQ(console.opened, 0) << english;
    EXPECT_EQ(form->Caption(), english ? "Control Gallery" : "控件一览");
    EXPECT_EQ(form->SpeedButtonPrintTestPage->Caption(), english ? "Print\nTestPage" : "打印测试页");
    // The doubled ampersand is still there in what Caption() returns.
    EXPECT_EQ(form->ButtonSaveWifiConfig->Caption(), english ? "Save&&Reset" : "保存并重启生效");
    EXPECT_EQ(form->LabeledEditWifiPassword->EditLabel().Caption(), english ? "WIFI Password: " : "WIFI 密码: ");
    EXPECT_EQ(form->Font().Name, english ? "Tahoma" : "微软雅黑");
    EXPECT_EQ(form->PageControlPrint->VisibleTabs().size(), 3u);
    EXPECT_EQ(form->ClassName(), "TfrmGallery");
    EXPECT_EQ(form->ButtonOk->ClassName(), "Button");
  }
}

}  // namespace
}  // namespace pravik::gallery
