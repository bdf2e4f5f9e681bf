/*
 * Drives PreviewRenderer through a recording host and checks what it asks the form to do, in which
 * order and with which pixels. FakeForm supplies the controls and the source picture, and logs the
 * move, frame and show calls. A render needs SetReady first; the source is then read once and kept
 * until ResetPreviewSource, while ApplyPreviewOffset works at any time. The later tests call
 * RenderPicture directly for turns and flips, and OpenPreviewPicture for swapping the source while
 * a preview is up.
 */
#include "tunedeck/preview/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tunedeck/preview/open_picture.h"

namespace pravik::tunedeck {
namespace {

// The main form as the renderer sees it, with a log of what was done to it.
class FakeForm final : public PreviewHost {
 public:
  PreviewControls controls;
  Bitmap32 imageSrc;
  std::vector<std::string> log;
  preview::Bounds frame;
  int imageLeft = 0, imageTop = 0;
  Bitmap32 shown;
  int dpi = 96;
  // Counts reads of the source to show when the renderer keeps its own copy; mutable because the
  // accessor is const.
  mutable int imageSrcReads = 0;

  PreviewControls ReadPreviewControls() const override { return controls; }
  const Bitmap32& ImageSrcPicture() const override {
    ++imageSrcReads;
    return imageSrc;
  }
  void MoveImageDisplay(int left, int top) override {
    log.push_back("move");
    imageLeft = left, imageTop = top;
  }
  void PlacePanelDisplay(const preview::Bounds& f) override {
    log.push_back("frame");
    frame = f;
  }
  void ShowImageDisplay(const Bitmap32& picture) override {
    log.push_back("show");
    shown = picture;
  }
  int PreviewDpi() const override { return dpi; }
};

// Left half dark, right half light: turns and flips show.
Bitmap32 TwoTone(int w, int h, uint32_t left, uint32_t right) {
  // Starts with the right colour everywhere and paints over the left w / 2 columns, so an odd
  // width gives the middle column to the right side.
  Bitmap32 b(w, h, right);
  for (int y = 0; y < h; ++y) std::fill(b.Row(y), b.Row(y) + w / 2, left);
  return b;
}

class PreviewRendererTest : public ::testing::Test {
 protected:
  // A 323 x 300 panel holds the frame {40, 9, 242, 281} that the tests expect. The tones 20 and
  // 230 are neither black nor white, so a shown picture of only those two proves that halftoning
  // ran.
  PreviewRendererTest() {
    form.controls.PanelImagePreviewWidth = 323;
    form.controls.PanelImagePreviewHeight = 300;
    form.controls.RadioButtonRotate0 = true;
    form.controls.RadioButtonHalftoneBW = true;
    form.imageSrc = TwoTone(300, 200, Rgb(20, 20, 20), Rgb(230, 230, 230));
  }
  // Declared before the renderer, which is built from it: members are constructed in this order
  // and destroyed in reverse.
  FakeForm form;
  PreviewRenderer renderer{form};
};

TEST_F(PreviewRendererTest, NothingBeforeTheReadyFlag) {
  EXPECT_FALSE(renderer.Ready());
  renderer.RenderPreview();
  EXPECT_TRUE(form.log.empty());
  // Not even the source is read before the flag is set, so an early call can't fix a stale picture
  // in place.
  EXPECT_EQ(form.imageSrcReads, 0);
  EXPECT_FALSE(renderer.HasSource());
}

TEST_F(PreviewRendererTest, RenderPlacesFrameAndShowsBlackAndWhite) {
  form.controls.TrackBarOffsetX = 3;
  form.controls.TrackBarOffsetY = -4;
  renderer.SetReady();
  renderer.RenderPreview();
  EXPECT_EQ(form.log, (std::vector<std::string>{"move", "frame", "show"}));
  // One step of the offset bar moves the picture two layout units: 3 gives 6 and -4 gives -8.
  EXPECT_EQ(form.imageLeft, 6);
  EXPECT_EQ(form.imageTop, -8);
  EXPECT_EQ(form.frame, (preview::Bounds{40, 9, 242, 281}));
  // 100%: the fitted size, 242 x trunc(200 x 242 / 300).
  ASSERT_EQ(form.shown.width, 242);
  ASSERT_EQ(form.shown.height, 161);
  for (uint32_t p : form.shown.pixels) ASSERT_TRUE(p == 0 || p == 0x00FFFFFF) << std::hex << p;
  EXPECT_EQ(form.shown.At(0, 0), 0u);
  EXPECT_EQ(form.shown.At(241, 0), 0x00FFFFFFu);
}

// At 125 and 150 % the picture is made for the screen's pixels: the frame
// stays in layout units, the picture has as many pixels as the frame's
// width covers on screen, and is still only black and white.
TEST_F(PreviewRendererTest, ThePictureIsMadeAtTheScreensPixels) {
  struct Case {
    int dpi, width, height;
  };
  // The frame width scales with the dpi and a half rounds up: 242 x 120 / 96 = 302.5 gives 303.
  // The height follows from that new width and is cut: 200 x 484 / 300 = 322.7 gives 322.
  for (const Case& c : {Case{96, 242, 161}, Case{120, 303, 202}, Case{144, 363, 242}, Case{192, 484, 322}}) {
    SCOPED_TRACE(c.dpi);
    form.dpi = c.dpi;
    renderer.SetReady();
    renderer.RenderPreview();
    EXPECT_EQ(form.frame, (preview::Bounds{40, 9, 242, 281}));
    ASSERT_EQ(form.shown.width, c.width);
    ASSERT_EQ(form.shown.height, c.height);
    for (uint32_t p : form.shown.pixels) ASSERT_TRUE(p == 0 || p == 0x00FFFFFF) << std::hex << p;
    EXPECT_EQ(form.imageLeft, 0);  // the offset stays in layout units
  }
}

TEST_F(PreviewRendererTest, OffsetMovesOnlyThePicture) {
  renderer.SetReady();
  renderer.RenderPreview();
  const Bitmap32 before = form.shown;
  form.log.clear();
  form.controls.TrackBarOffsetX = -10;
  form.controls.TrackBarOffsetY = 10;
  renderer.ApplyPreviewOffset();
  EXPECT_EQ(form.log, (std::vector<std::string>{"move"}));
  EXPECT_EQ(form.imageLeft, -20);
  EXPECT_EQ(form.imageTop, 20);
  // A full render after the move must give the same pixels, so the offset never enters the picture
  // itself.
  renderer.RenderPreview();
  EXPECT_EQ(form.shown, before);
}

// Unlike RenderPreview, moving the picture needs neither the flag nor a source.
TEST_F(PreviewRendererTest, OffsetWorksBeforeTheReadyFlag) {
  form.controls.TrackBarOffsetX = 1;
  renderer.ApplyPreviewOffset();
  EXPECT_EQ(form.imageLeft, 2);
}

TEST_F(PreviewRendererTest, SourceKeptUntilReset) {
  renderer.SetReady();
  renderer.RenderPreview();
  const Bitmap32 first = form.shown;
  // The tones are swapped behind the renderer's back. Without a reset it must go on showing the
  // old picture, and the read count stays at one.
  form.imageSrc = TwoTone(300, 200, Rgb(230, 230, 230), Rgb(20, 20, 20));
  renderer.RenderPreview();
  EXPECT_EQ(form.shown, first);
  EXPECT_EQ(form.imageSrcReads, 1);

  renderer.ResetPreviewSource();
  EXPECT_FALSE(renderer.HasSource());
  renderer.RenderPreview();
  EXPECT_EQ(form.imageSrcReads, 2);
  EXPECT_EQ(form.shown.At(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(form.shown.At(241, 0), 0u);
}

// With no zoom entry selected the picture is shrunk into a white field of the whole frame, so the
// height is 281 and not the fitted 161.
TEST_F(PreviewRendererTest, ZoomFillsTheFrame) {
  renderer.SetReady();
  form.controls.ComboBoxZoomIndex = -1;
  renderer.RenderPreview();
  EXPECT_EQ(form.shown.width, 242);
  EXPECT_EQ(form.shown.height, 281);
}

TEST(PreviewPicture, PaperRotationWithTwoSeventyRendersUpright) {
  const Bitmap32 source = TwoTone(30, 20, Rgb(0, 0, 0), Rgb(255, 255, 255));
  PreviewControls upright;
  upright.RadioButtonRotate0 = true;
  PreviewControls turned;
  // Paper rotation adds a quarter turn: 270 + 90 wraps to 0. The 30 x 20 source then doubles into
  // the 60 x 80 frame, which gives 60 x 40.
  turned.RadioButtonRotate270 = true;
  turned.CheckBoxPaperRotate = true;
  Bitmap32 a, b;
  preview::RenderPicture(source, upright, 60, 80, a);
  preview::RenderPicture(source, turned, 60, 80, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.width, 60);
  EXPECT_EQ(a.height, 40);

  PreviewControls quarter = upright;
  quarter.CheckBoxPaperRotate = true;  // 0 with paper rotation renders as 90
  preview::RenderPicture(source, quarter, 60, 80, b);
  EXPECT_EQ(b.width, 53);  // m = min(60 / 20, 80 / 30)
  EXPECT_EQ(b.height, 80);
  EXPECT_EQ(b.At(0, 0), 0u);  // the dark left half is now on top
  EXPECT_EQ(b.At(0, 79), 0x00FFFFFFu);
}

TEST(PreviewPicture, FlipsAndReverse) {
  const Bitmap32 source = TwoTone(30, 20, Rgb(0, 0, 0), Rgb(255, 255, 255));
  PreviewControls c;
  c.RadioButtonHalftoneBW = true;
  Bitmap32 plain, flipped, reversed;
  preview::RenderPicture(source, c, 30, 20, plain);
  // The controls build up from here: the reversed render keeps both flips, which is why it is
  // compared with the flipped picture and not the plain one.
  c.CheckBoxFlipHorizontal = true;
  c.CheckBoxFlipVertical = true;
  preview::RenderPicture(source, c, 30, 20, flipped);
  c.CheckBoxEffectReverse = true;
  preview::RenderPicture(source, c, 30, 20, reversed);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The frame has the size of the source, so nothing is scaled and both flips together send
      // (x, y) to (29 - x, 19 - y).
      ASSERT_EQ(flipped.At(x, y), plain.At(29 - x, 19 - y));
      ASSERT_EQ(reversed.At(x, y), 0x00FFFFFF ^ flipped.At(x, y));
    }
  }
}

// Gives the fixture's picture with the tones swapped, so the top-left pixel alone tells which
// source was rendered.
class FakeLoader final : public PictureLoader {
 public:
  Bitmap32 Load(const std::string& path) const override {
    if (path == "bad.png") throw PictureError("bad.png is not a picture that can be read");
    return TwoTone(300, 200, Rgb(230, 230, 230), Rgb(20, 20, 20));
  }
};

TEST_F(PreviewRendererTest, OpenedPictureRendersAtOnceOnlyAfterAFirstRender) {
  FakeLoader loader;
  OpenPreviewPicture("light-left.png", loader, form.imageSrc, renderer);
  EXPECT_EQ(form.imageSrc.At(0, 0), Rgb(230, 230, 230));
  EXPECT_TRUE(form.log.empty());

  renderer.SetReady();
  OpenPreviewPicture("light-left.png", loader, form.imageSrc, renderer);
  EXPECT_TRUE(form.log.empty());  // ready, but never rendered: the first render picks it up

  renderer.RenderPreview();
  EXPECT_EQ(form.shown.At(0, 0), 0x00FFFFFFu);
  // Written straight into the form with no reset. The open that follows has to replace it, drop
  // the kept source and render at once, since a first render has taken place.
  form.imageSrc = Bitmap32(10, 10, 0);
  form.log.clear();
  OpenPreviewPicture("light-left.png", loader, form.imageSrc, renderer);
  EXPECT_EQ(form.log, (std::vector<std::string>{"move", "frame", "show"}));
  EXPECT_EQ(form.shown.At(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(form.shown.height, 161);  // the loaded 300 x 200, not the 10 x 10 it replaced
}

TEST_F(PreviewRendererTest, UnreadablePictureKeepsThePreviousOne) {
  FakeLoader loader;
  renderer.SetReady();
  renderer.RenderPreview();
  const Bitmap32 picture = form.imageSrc;
  const Bitmap32 shown = form.shown;
  form.log.clear();
  // Loading has to finish before the form's picture or the renderer's source is touched; otherwise
  // a failed open would lose the preview still on screen.
  EXPECT_THROW(OpenPreviewPicture("bad.png", loader, form.imageSrc, renderer), PictureError);
  EXPECT_EQ(form.imageSrc, picture);
  EXPECT_TRUE(renderer.HasSource());
  EXPECT_TRUE(form.log.empty());
  EXPECT_EQ(form.shown, shown);
}

}  // namespace
}  // namespace pravik::tunedeck
