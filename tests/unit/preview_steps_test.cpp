/*
 * Tests the preview pipeline one step at a time on pictures small enough to work out by hand. The
 * steps covered are frame and angle, fitting and turning, grey, flips, zoom, halftone, reverse and
 * the return to 32-bit pixels. Many steps change the picture in place, so several tests call them
 * in a row and the second expectation builds on the first. Expected values are exact, because
 * truncation, integer shares and white outside the picture are part of the result. Degenerate
 * sizes are run through the whole of RenderPicture.
 */
#include "tunedeck/preview/steps.h"

#include <gtest/gtest.h>

#include <numeric>

namespace pravik::tunedeck::preview {
namespace {

// Replaces the pixel vector as a whole, so the list must hold exactly w x h values, row by row;
// nothing here checks it.
GreyImage Grey(int w, int h, std::vector<uint8_t> values) {
  GreyImage g(w, h);
  g.pixels = std::move(values);
  return g;
}

Bitmap32 Pixels(int w, int h, std::vector<uint32_t> values) {
  Bitmap32 b(w, h);
  b.pixels = std::move(values);
  return b;
}

TEST(PreviewFrame, PaperShapedAndCentred) {
  // The spare space is halved and cut: (323 - 242) / 2 = 40.5 puts the left edge at 40. A negative
  // panel width gives a frame of width 0 at 0, not a negative one.
  struct Case {
    int pw, ph;
    bool paperRotate;
    Bounds frame;
  } const cases[] = {
      {323, 300, false, {40, 9, 242, 281}}, {323, 300, true, {10, 37, 302, 225}}, {16, 16, true, {0, 2, 15, 12}},
      {1, 1, false, {0, 0, 0, 0}},          {0, 0, true, {0, 0, 0, 0}},           {-5, 10, false, {0, 0, 0, 9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameBounds(c.pw, c.ph, c.paperRotate), c.frame) << c.pw << "x" << c.ph << " " << c.paperRotate;
  }
}

TEST(PreviewAngle, ButtonsAndPaperRotation) {
  struct Case {
    int checked;  // -1: no button
    bool paperRotate;
    int angle;
  } const cases[] = {
      {0, false, 0},  {90, false, 90}, {180, false, 180}, {270, false, 270}, {-1, false, 0},
      {0, true, 90},  {90, true, 180}, {180, true, 270},  {270, true, 0},  // 360 wraps to 0
      {-1, true, 90},
  };
  for (const Case& c : cases) {
    PreviewControls controls;
    // At most one button is set; -1 matches none of them and must act like 0.
    controls.RadioButtonRotate0 = c.checked == 0;
    controls.RadioButtonRotate90 = c.checked == 90;
    controls.RadioButtonRotate180 = c.checked == 180;
    controls.RadioButtonRotate270 = c.checked == 270;
    controls.CheckBoxPaperRotate = c.paperRotate;
    EXPECT_EQ(Angle(controls), c.angle) << c.checked << " " << c.paperRotate;
  }
}

TEST(PreviewStretch, NearestPixelUnderEachCentre) {
  // Each pixel holds its own index, y x 4 + x, so the results show which pixel was picked.
  const Bitmap32 source = Pixels(4, 4, [] {
    std::vector<uint32_t> v(16);
    std::iota(v.begin(), v.end(), 0);
    return v;
  }());
  Bitmap32 target;
  Stretch(source, 2, 2, target);
  // Halving puts the target centres at 1 and 3, so the picks are (1, 1), (3, 1), (1, 3) and (3,
  // 3): 5, 7, 13, 15.
  EXPECT_EQ(target.pixels, (std::vector<uint32_t>{5, 7, 13, 15}));
  Stretch(source, 4, 4, target);
  EXPECT_EQ(target, source);
  Stretch(Pixels(2, 1, {1, 2}), 4, 2, target);
  EXPECT_EQ(target.pixels, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  // A zero width must empty the target, which still holds the 4 x 2 picture from the call before.
  Stretch(source, 0, 3, target);
  EXPECT_TRUE(target.Empty());
}

TEST(PreviewFit, TruncatedSizes) {
  struct Case {
    // The scale m is the smaller of the two ratios, and both sides are then cut to whole pixels.
    // For 1024 x 683 in 242 x 281, m = 242 / 1024 and the height is 161.4, so 161. At 90 and 270
    // the source's width is measured against the frame's height.
    int sw, sh, angle, dw, dh, w, h;
  } const cases[] = {
      {1024, 683, 0, 242, 281, 242, 161},
      {1024, 683, 180, 242, 281, 242, 161},
      {1024, 683, 90, 302, 225, 150, 225},   // turned into a wide frame: scaled to 225 x 150 first
      {1024, 683, 270, 242, 281, 187, 281},  // m = 281 / 1024
      {11, 5, 0, 15, 100, 14, 6},            // 11 x (15 / 11) is just below 15
      {4, 4, 0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    Bitmap32 output;
    Fit(Bitmap32(c.sw, c.sh, 0x123456), c.angle, c.dw, c.dh, output);
    EXPECT_EQ(output.width, c.w) << c.sw << "x" << c.sh << " at " << c.angle;
    EXPECT_EQ(output.height, c.h) << c.sw << "x" << c.sh << " at " << c.angle;
  }
  // An empty source has to clear what the output held, not leave the 3 x 3 picture standing.
  Bitmap32 output(3, 3);
  Fit(Bitmap32(), 0, 100, 100, output);
  EXPECT_TRUE(output.Empty());
}

TEST(PreviewFit, QuarterTurnsClockwise) {
  // A B C      90: D A   180: F E D   270: C F
  // D E F          E B        C B A        B E
  //                F C                     A D
  enum : uint32_t { A = 1, B, C, D, E, F };
  const Bitmap32 source = Pixels(3, 2, {A, B, C, D, E, F});
  Bitmap32 output;
  Fit(source, 90, 2, 3, output);
  EXPECT_EQ(output, Pixels(2, 3, {D, A, E, B, F, C}));

  // Fit does only the quarter turn. At 270 it leaves the same pixels as at 90, and Rotate180 adds
  // the missing half turn; at 180 it only scales. Leaving out the second call would show those two
  // angles upside down.
  Fit(source, 270, 2, 3, output);
  Rotate180(output);
  EXPECT_EQ(output, Pixels(2, 3, {C, F, B, E, A, D}));

  Fit(source, 180, 3, 2, output);
  Rotate180(output);
  EXPECT_EQ(output, Pixels(3, 2, {F, E, D, C, B, A}));
}

TEST(PreviewFit, ScalesBeforeTurning) {
  // 4 x 2 into a 1 x 2 frame at 90: m = 0.5, scaled to 2 x 1 from the
  // pixels under the centres, (1, 1) and (3, 1), then turned.
  const Bitmap32 source = Pixels(4, 2, {10, 11, 12, 13, 20, 21, 22, 23});
  Bitmap32 output;
  Fit(source, 90, 1, 2, output);
  // The tens digit gives the row and the units digit the column: 21 is (1, 1) and 23 is (3, 1).
  // The clockwise turn puts the left one on top.
  EXPECT_EQ(output, Pixels(1, 2, {21, 23}));
}

// The weighted sum is cut, not rounded: green alone is 149.7 and gives 149. The three primaries
// give 76 + 149 + 29 = 254, yet white must be 255, so the cut has to come after the channels are
// added.
TEST(PreviewGrey, FixedPointLuma) {
  struct Case {
    uint32_t r, g, b, grey;
  } const cases[] = {
      {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 76},      {0, 255, 0, 149},
      {0, 0, 255, 29},      {1, 1, 1, 1}, {128, 128, 128, 128}, {10, 200, 30, 123},
  };
  for (const Case& c : cases) {
    GreyImage grey;
    ToGrey(Pixels(1, 1, {Rgb(c.r, c.g, c.b)}), grey);
    EXPECT_EQ(grey.pixels[0], c.grey) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(PreviewFlip, MirrorsRowsAndColumns) {
  GreyImage g = Grey(3, 2, {1, 2, 3, 4, 5, 6});
  FlipHorizontal(g);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
  // Works on the rows already mirrored above, so the two flips together reverse the whole list.
  FlipVertical(g);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  // With an odd number of rows the middle one must stay where it is.
  GreyImage odd = Grey(1, 3, {1, 2, 3});
  FlipVertical(odd);
  EXPECT_EQ(odd.pixels, (std::vector<uint8_t>{3, 2, 1}));
}

// Uses a window as large as the scaled picture, so the result is the whole of it.
GreyImage Resampled(const GreyImage& source, int w, int h) {
  GreyImage target;
  ResampleWindow(source, w, h, {0, 0, w, h}, target);
  return target;
}

TEST(PreviewResample, SamplePointsOnePixelAside) {
  const GreyImage black(4, 4, 0);
  const GreyImage same = Resampled(black, 4, 4);
  // sx = 0 reads xa = -1, outside and white: (3 x 255 + 0) / 4.
  EXPECT_EQ(same.At(0, 0), 191);
  EXPECT_EQ(same.At(1, 0), 127);  // (255 + 255) / 4: ya = -1 only
  EXPECT_EQ(same.At(1, 1), 0);
  EXPECT_EQ(same.At(3, 3), 191);  // xb = yb = 4, past the far edge

  // Doubling: sx = 0.5 gives xa = 0 and xb = 1 with half weights each;
  // sx = 1 reads columns 0 and 2, the latter outside.
  const GreyImage halves = Grey(2, 2, {0, 200, 0, 200});
  const GreyImage doubled = Resampled(halves, 4, 4);
  EXPECT_EQ(doubled.At(1, 1), 100);
  EXPECT_EQ(doubled.At(2, 1), 127);  // (0 + 255) x 0.5 x 2 / 2
}

TEST(PreviewResample, WindowMatchesTheWhole) {
  GreyImage source(7, 5);
  // Steps of 37 wrap round at 256 without repeating within 35 pixels, so a window that is off by
  // one can't match by chance.
  for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = static_cast<uint8_t>(i * 37);
  const GreyImage whole = Resampled(source, 10, 8);
  GreyImage part;
  ResampleWindow(source, 10, 8, {3, 2, 5, 4}, part);
  ASSERT_EQ(part.width, 5);
  ASSERT_EQ(part.height, 4);
  for (int y = 0; y < 4; ++y) {
    // A window must equal the same part cut from the full result. That lets a zoom compute only
    // what is visible without changing a pixel.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(part.At(x, y), whole.At(x + 3, y + 2));
  }
}

TEST(PreviewZoom, Factors) {
  EXPECT_EQ(ZoomFactor(-1), 0.45f);
  EXPECT_EQ(ZoomFactor(0), 0.5f);
  EXPECT_EQ(ZoomFactor(20), 1.5f);
  // 0.45f is a little below 0.45, and the product is taken in double.
  EXPECT_EQ(ZoomedSize(240, ZoomFactor(-1)), 107);
  EXPECT_EQ(ZoomedSize(242, ZoomFactor(20)), 363);
}

TEST(PreviewZoom, HundredPercentLeavesThePicture) {
  PreviewControls c;
  c.ComboBoxZoomIndex = 10;
  c.RadioButtonZoomAlignHCenter = true;
  GreyImage g = Grey(2, 1, {10, 20});
  // At 100% the step leaves the picture at 2 x 1 and doesn't lay it on a canvas of the 40 x 30
  // frame.
  Zoom(g, 40, 30, c);
  EXPECT_EQ(g, Grey(2, 1, {10, 20}));
}

// The bounding box of the pixels that are not white.
Bounds Ink(const GreyImage& g) {
  int x0 = g.width, y0 = g.height, x1 = -1, y1 = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.At(x, y) != 255) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  // x1 and y1 are the last inked column and row, hence the + 1. An all-white picture never raises
  // x1 above -1 and gives an empty box.
  return x1 < 0 ? Bounds{} : Bounds{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(PreviewZoom, ShrunkPictureSitsByAlignmentInAWhiteField) {
  // The picture is black and as large as the frame, so the ink shows where it landed. At 50% it is
  // 20 x 10: centring puts it at (10, 5), right and bottom at (20, 10). At 45% the sizes fall just
  // below 18 and 9 and become 17 and 8. Border pixels mix in white from outside but stay below
  // 255, so they still count as ink.
  struct Case {
    bool hCenter, hRight, vCenter, vBottom;
    int index;
    Bounds ink;
  } const cases[] = {
      {false, false, false, false, 0, {0, 0, 20, 10}},  // 50%, no button: top-left
      {true, false, true, false, 0, {10, 5, 20, 10}},  {false, true, false, true, 0, {20, 10, 20, 10}},
      {false, false, false, false, -1, {0, 0, 17, 8}},  // nothing selected: 45%
      {true, false, false, true, 5, {5, 5, 30, 15}},    // 75%
  };
  for (const Case& c : cases) {
    PreviewControls controls;
    controls.ComboBoxZoomIndex = c.index;
    controls.RadioButtonZoomAlignHCenter = c.hCenter;
    controls.RadioButtonZoomAlignHRight = c.hRight;
    controls.RadioButtonZoomAlignVCenter = c.vCenter;
    controls.RadioButtonZoomAlignVBottom = c.vBottom;
    GreyImage g(40, 20, 0);
    Zoom(g, 40, 20, controls);
    EXPECT_EQ(g.width, 40);
    EXPECT_EQ(g.height, 20);
    EXPECT_EQ(Ink(g), c.ink) << c.index << " " << c.hCenter << c.hRight << c.vCenter << c.vBottom;
  }
}

TEST(PreviewZoom, CanvasCentresASmallerPicture) {
  PreviewControls controls;
  controls.ComboBoxZoomIndex = 0;
  GreyImage g(10, 4, 0);  // in a 40 x 20 frame: placed at (15, 8) before the zoom
  Zoom(g, 40, 20, controls);
  // Half of 10 x 4 would be 5 x 2, but the two sample points lie one canvas pixel to either side.
  // Column 7 reads 13 and 15, column 12 reads 23 and 25, and the picture covers 15 to 24; so both
  // are inked and the box is one wider and one taller.
  EXPECT_EQ(Ink(g), (Bounds{7, 4, 6, 3}));
}

TEST(PreviewZoom, EnlargedPictureShowsTheAlignedWindow) {
  // Black left half, white right half; at 150% the edge lies at scaled
  // column 30. Columns whose two sample points are both black stay 0.
  GreyImage halves(40, 20, 255);
  for (int y = 0; y < 20; ++y) std::fill(halves.Row(y), halves.Row(y) + 20, 0);
  struct Case {
    bool hCenter, hRight;
    int lastBlack;
  } const cases[] = {{true, false, 18}, {false, false, 28}, {false, true, 8}};
  // The scaled picture is 60 wide, so the 40-column window starts at 10 when centred, at 0 on the
  // left and at 20 on the right. All three cases look at the same scaled column: 18 + 10 = 28 + 0
  // = 8 + 20.
  for (const Case& c : cases) {
    PreviewControls controls;
    controls.ComboBoxZoomIndex = 20;
    controls.RadioButtonZoomAlignHCenter = c.hCenter;
    controls.RadioButtonZoomAlignHRight = c.hRight;
    controls.RadioButtonZoomAlignVCenter = true;
    GreyImage g = halves;
    Zoom(g, 40, 20, controls);
    ASSERT_EQ(g.width, 40);
    // A row in the middle, away from the top and bottom edges where white from outside is mixed
    // in.
    const uint8_t* row = g.Row(10);
    EXPECT_EQ(row[c.lastBlack], 0) << c.hCenter << c.hRight;
    EXPECT_GT(row[c.lastBlack + 1], 0) << c.hCenter << c.hRight;
    EXPECT_EQ(row[c.lastBlack + 4], 255) << c.hCenter << c.hRight;
  }
}

TEST(PreviewHalftone, ThresholdByBlackLevel) {
  struct Case {
    int level, threshold;
  } const cases[] = {{0, 0}, {1, 1}, {49, 49}, {50, 50}, {51, 54}, {99, 246}, {100, 250}};
  for (const Case& c : cases) {
    EXPECT_EQ(Threshold(c.level), c.threshold) << c.level;
    // The three pixels sit just below the threshold, on it and at white. Only the first turns
    // black, since a value equal to the threshold counts as white. At threshold 0 nothing lies
    // below, so even 0 becomes white.
    GreyImage g =
        Grey(3, 1, {static_cast<uint8_t>(std::max(0, c.threshold - 1)), static_cast<uint8_t>(c.threshold), 255});
    ApplyThreshold(g, c.level);
    EXPECT_EQ(g.pixels, (std::vector<uint8_t>{static_cast<uint8_t>(c.threshold == 0 ? 255 : 0), 255, 255})) << c.level;
  }
}

TEST(PreviewHalftone, GammaTable) {
  // At level 0 the exponent is 0, so the curve is flat at its top; at 50 it is 1 and each value
  // maps to itself.
  const auto zero = GammaTable(0);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(zero[k], 255) << k;
  const auto identity = GammaTable(50);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(identity[k], k) << k;
  // At 100 the curve is the square: (k + 0.5)^2 / 256 - 0.5.
  const auto square = GammaTable(100);
  EXPECT_EQ(square[0], 0);
  EXPECT_EQ(square[128], 64);
  // 255.5 squared / 256 - 0.5 is just above 254.5 and still gives 254, so entries are cut, not
  // rounded.
  EXPECT_EQ(square[255], 254);
}

TEST(PreviewHalftone, DitherAtLevelZeroIsWhite) {
  GreyImage g(5, 4, 0);
  g.At(2, 2) = 128;
  // The gamma table makes each pixel 255 before errors are spread, so the grey one at (2, 2)
  // leaves no error and no dot.
  Dither(g, 0);
  EXPECT_EQ(g, GreyImage(5, 4, 255));
}

TEST(PreviewHalftone, FloydSteinbergIntegerShares) {
  // By hand: (0,0) 128 -> 255, e -127: shares -55, -39, -7 (truncated toward
  // zero). (1,0) 45 -> 0, e 45: 19, 8, 14, 2. (2,0) 179 -> 255, e -76: -14,
  // -23. Row 1: 59 -> 0, e 59 gives (1,1) +25: 110 - 7 + 14 - 14 + 25 = 128,
  // which turns white. Floored shares or exact ones would leave it at 127.
  GreyImage g = Grey(3, 2, {128, 100, 160, 90, 110, 130});
  FloydSteinberg(g);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{255, 0, 255, 0, 255, 0}));

  // A flat mid grey keeps half its pixels black.
  GreyImage flat(16, 16, 128);
  FloydSteinberg(flat);
  int white = 0;
  for (uint8_t v : flat.pixels) {
    ASSERT_TRUE(v == 0 || v == 255);
    white += v == 255;
  }
  // Half of the 256 pixels is 128; the margin of 8 allows for error lost at the borders and by
  // truncation.
  EXPECT_NEAR(white, 128, 8);
}

TEST(PreviewPicture, DegenerateSizesGiveEmptyOrWhitePictures) {
  struct Case {
    int sw, sh, dw, dh, zoom, w, h;
  } const cases[] = {
      {0, 0, 30, 20, 10, 0, 0},    // no picture at 100%: nothing
      {0, 0, 30, 20, -1, 30, 20},  // no picture zoomed: the white field
      {40, 30, 0, 0, 10, 0, 0},    {40, 30, 0, 0, 20, 0, 0},
      {40, 30, 1, 0, 5, 0, 0},     {1, 500, 30, 20, 10, 0, 20},  // fits as 0.04 x 20: no pixels
      {1, 500, 30, 20, 0, 30, 20},
  };
  for (const Case& c : cases) {
    PreviewControls controls;
    controls.ComboBoxZoomIndex = c.zoom;
    // Starts with a size and a value that no case expects, so an output left untouched fails.
    Bitmap32 output(3, 3, 7);
    RenderPicture(Bitmap32(c.sw, c.sh, Rgb(1, 2, 3)), controls, c.dw, c.dh, output);
    // Compares areas, not sides, so 0 x 20 and 0 x 0 both pass as no pixels.
    EXPECT_EQ(output.width * output.height, c.w * c.h) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
    for (uint32_t p : output.pixels) ASSERT_EQ(p, 0x00FFFFFFu) << c.sw << "x" << c.sh << " in " << c.dw << "x" << c.dh;
  }
}

TEST(PreviewHalftone, LevelsOutsideTheTrackBarStayInRange) {
  // The largest index comes closest to the limit: 256 x 256 / 255.5 - 0.5 is just above 256, which
  // would wrap to 0 in a byte if it weren't held at 255.
  const auto below = GammaTable(-50);  // 1 / x: every entry above 255
  for (int k = 0; k < 256; ++k) EXPECT_EQ(below[k], 255) << k;
  const auto above = GammaTable(1000);
  EXPECT_EQ(above[0], 0);
  // At 1000 the exponent is 20, and even the top entry falls to about 245.
  EXPECT_LT(above[255], 255);
}

TEST(PreviewOutput, ReverseAndPixels) {
  GreyImage g = Grey(3, 1, {0, 100, 255});
  Reverse(g);
  EXPECT_EQ(g.pixels, (std::vector<uint8_t>{255, 155, 0}));
  Bitmap32 out(7, 7);
  ToPixels(g, out);
  // 255 - 100 = 155 is 0x9B, repeated in three channels with the top byte zero. The output also
  // takes the grey picture's size in place of its own 7 x 7.
  EXPECT_EQ(out, Pixels(3, 1, {0x00FFFFFF, 0x009B9B9B, 0}));
}

}  // namespace
}  // namespace pravik::tunedeck::preview
