// The fused passes against the steps run one after the other, on pictures
// small enough to walk every setting: same size and same pixels, always.
#include "tunedeck/preview/passes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "tunedeck/preview/steps.h"

namespace pravik::tunedeck::preview {
namespace {

// The pipeline as the steps describe it, each on the whole picture.
Bitmap32 BySteps(const Bitmap32& source, const PreviewControls& c, int frameWidth, int frameHeight) {
  Bitmap32 output;
  RenderPicture(source, c, frameWidth, frameHeight, output);
  return output;
}

struct Random {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Noise, with a white band and a black block: flat fields, where the values
// sit at the ends of the dither's table, and edges next to them.
Bitmap32 Picture(int w, int h, Random& random) {
  Bitmap32 picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t noise = random.Next();
      picture.At(x, y) = y < h / 4 ? Rgb(255, 255, 255) : x < w / 3 && y > h / 2 ? 0 : noise & 0xFFFFFF;
    }
  }
  return picture;
}

std::string Describe(const PreviewControls& c, int sw, int sh, int fw, int fh) {
  std::ostringstream s;
  s << sw << "x" << sh << " in " << fw << "x" << fh << " r" << c.RadioButtonRotate0 << c.RadioButtonRotate90
    << c.RadioButtonRotate180 << c.RadioButtonRotate270 << " paper " << c.CheckBoxPaperRotate << " flips "
    << c.CheckBoxFlipHorizontal << c.CheckBoxFlipVertical << " zoom " << c.ComboBoxZoomIndex << " align "
    << c.RadioButtonZoomAlignHCenter << c.RadioButtonZoomAlignHRight << c.RadioButtonZoomAlignVCenter
    << c.RadioButtonZoomAlignVBottom << " bw " << c.RadioButtonHalftoneBW << " level "
    << c.TrackBarBlacknessAdjust << " reverse " << c.CheckBoxEffectReverse;
  return s.str();
}

TEST(PreviewPasses, SamePixelsAsTheSteps) {
  Random random{12345};
  const int zooms[] = {-1, 0, 3, 9, 10, 11, 17, 20};
  const int levels[] = {0, 1, 23, 49, 50, 51, 57, 77, 99, 100};
  // One set of buffers for every render, as the renderer keeps them.
  RenderPasses passes;
  int cases = 0;
  for (int round = 0; round < 12; ++round) {
    // Wide, tall, one pixel thin, and larger than the frame or smaller.
    const int sizes[][2] = {{37, 23}, {19, 41}, {1, 30}, {30, 1}, {64, 48}, {5, 5}};
    const int sw = sizes[round % 6][0], sh = sizes[round % 6][1];
    const Bitmap32 source = Picture(sw, sh, random);
    GreyImage grey;
    ToGrey(source, grey);
    for (int angle = -1; angle < 4; ++angle) {
      for (bool paper : {false, true}) {
        for (int zoom : zooms) {
          PreviewControls c;
          c.RadioButtonRotate0 = angle == 0;
          c.RadioButtonRotate90 = angle == 1;
          c.RadioButtonRotate180 = angle == 2;
          c.RadioButtonRotate270 = angle == 3;
          c.CheckBoxPaperRotate = paper;
          c.ComboBoxZoomIndex = zoom;
          const uint32_t bits = random.Next();
          c.CheckBoxFlipHorizontal = bits & 1;
          c.CheckBoxFlipVertical = bits & 2;
          c.RadioButtonZoomAlignHCenter = bits & 4;
          c.RadioButtonZoomAlignHRight = !(bits & 4) && (bits & 8);
          c.RadioButtonZoomAlignVCenter = bits & 16;
          c.RadioButtonZoomAlignVBottom = !(bits & 16) && (bits & 32);
          c.RadioButtonHalftoneBW = bits & 64;
          c.CheckBoxEffectReverse = bits & 128;
          c.TrackBarBlacknessAdjust = levels[random.Below(10)];
          const int fw = 1 + random.Below(48), fh = 1 + random.Below(48);
          Bitmap32 fused(3, 3, 7);
          passes.Render(grey, c, fw, fh, fused);
          const Bitmap32 expected = BySteps(source, c, fw, fh);
          ASSERT_EQ(fused.width, expected.width) << Describe(c, sw, sh, fw, fh);
          ASSERT_EQ(fused.height, expected.height) << Describe(c, sw, sh, fw, fh);
          ASSERT_TRUE(fused.pixels == expected.pixels) << Describe(c, sw, sh, fw, fh);
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 12 * 5 * 2 * 8);
}

TEST(PreviewPasses, EmptyPicturesAndFrames) {
  RenderPasses passes;
  const GreyImage none;
  GreyImage some(4, 3, 100);
  struct Case {
    const GreyImage* source;
    int fw, fh, zoom;
  } const cases[] = {
      {&none, 30, 20, 10}, {&none, 30, 20, 0}, {&some, 0, 0, 10}, {&some, 0, 0, 20}, {&some, 1, 0, 5}, {&some, 0, 9, 10},
  };
  for (const Case& k : cases) {
    PreviewControls c;
    c.ComboBoxZoomIndex = k.zoom;
    Bitmap32 fused(3, 3, 7);
    passes.Render(*k.source, c, k.fw, k.fh, fused);
    Bitmap32 source(k.source->width, k.source->height);
    for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = k.source->pixels[i] * 0x010101u;
    EXPECT_EQ(fused, BySteps(source, c, k.fw, k.fh)) << k.fw << "x" << k.fh << " zoom " << k.zoom;
  }
}

}  // namespace
}  // namespace pravik::tunedeck::preview
