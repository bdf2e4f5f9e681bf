// Shrinking a picture row by row, as the picture reader does with frames
// above the pixel limit.
#include "ui/picture_shrink.h"

#include <gtest/gtest.h>

namespace pravik::ui {
namespace {

Bitmap Shrink(const Bitmap& source, int width, int height) {
  PictureShrinker shrinker(source.width, source.height, width, height);
  for (int y = 0; y < source.height; ++y) shrinker.AddRow(source.Row(y));
  return shrinker.Take();
}

TEST(PictureShrink, FittedSizeKeepsTheShapeWithinTheLimit) {
  const struct {
    long long width, height, max;
    int w, h;
  } cases[] = {
      {9000, 4000, 1 << 25, 8688, 3861}, {5793, 5793, 1 << 25, 5792, 5792},
      {200000, 170, 1 << 25, 198685, 168}, {20000, 20000, 1 << 25, 5792, 5792},
      {1000000, 1, 100, 100, 1},          {3, 1000000, 10, 1, 10},
      {7, 7, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto [w, h] = FittedSize(c.width, c.height, c.max);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_LE(static_cast<long long>(w) * h, c.max);
  }
}

TEST(PictureShrink, EachPixelIsTheMeanOfItsBox) {
  // 4x2 into 2x1: the boxes are the left and the right 2x2 squares.
  Bitmap source(4, 2);
  source.pixels = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000,  //
                   0xFF0000FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00};
  const Bitmap result = Shrink(source, 2, 1);
  ASSERT_EQ(result.pixels.size(), 2u);
  EXPECT_EQ(result.pixels[0], 0xFF000080u);  // two black, two blue
  EXPECT_EQ(result.pixels[1], 0xFFBF4000u);  // three red, one green
}

TEST(PictureShrink, TransparentPixelsLendNoColour) {
  Bitmap source(2, 1);
  source.pixels = {0x00FFFFFF, 0x80204060};  // clear white beside half-covered colour
  EXPECT_EQ(Shrink(source, 1, 1).pixels[0], 0x40204060u);
  source.pixels = {0x00FFFFFF, 0x00000000};
  EXPECT_EQ(Shrink(source, 1, 1).pixels[0], 0u);
}

TEST(PictureShrink, MeanAlphaIsRoundedToNearest) {
  // Three pixels into one: the box's alpha is a third of the sum, which
  // truncation and rounding up would both get wrong in one of these.
  const struct {
    uint32_t first;
    uint32_t result;
  } cases[] = {
      {0x02FF0000, 0x01FF0000},  // 2/3 rounds up to 1: still a trace of red
      {0x01FF0000, 0x00FF0000},  // 1/3 rounds down to 0: no cover left
      {0xFE00FF00, 0x5500FF00},  // 254/3 = 84.67 -> 85
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Bitmap source(3, 1, 0);
    source.pixels[0] = c.first;
    EXPECT_EQ(Shrink(source, 1, 1).pixels[0], c.result);
  }
}

TEST(PictureShrink, UnevenBoxesCoverEverySourcePixelOnce) {
  // 7x5 into 3x2: boxes of 2 or 3 columns and 2 or 3 rows; a picture of one
  // colour stays that colour, and a single odd pixel shows in one result
  // pixel only.
  Bitmap source(7, 5, 0xFF102030);
  EXPECT_EQ(Shrink(source, 3, 2), Bitmap(3, 2, 0xFF102030));
  source.At(6, 4) = 0xFF102030 + 0x60;
  const Bitmap result = Shrink(source, 3, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(result.pixels[i], 0xFF102030u) << i;
  EXPECT_EQ(result.pixels[5], 0xFF102030u + 0x0B);  // 1 of the box's 9 pixels, rounded
}

TEST(PictureShrink, ExtraRowsAreIgnored) {
  Bitmap source(2, 2, 0xFF000000);
  PictureShrinker shrinker(2, 2, 1, 1);
  for (int y = 0; y < 2; ++y) shrinker.AddRow(source.Row(y));
  const uint32_t white[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  shrinker.AddRow(white);
  EXPECT_EQ(shrinker.Take(), Bitmap(1, 1, 0xFF000000));
}

}  // namespace
}  // namespace pravik::ui
