// The colour choice for the normal scheme and for high contrast.
#include <gtest/gtest.h>

#include "ui/colors.h"

namespace pravik::ui {
namespace {

TEST(UiColors, OutsideHighContrastEveryColourStaysAsGiven) {
  for (Color c : {kWhite, kSilver, kGray, kRed, kWindow, kBtnFace, kHighlight, kGrayText}) {
    EXPECT_EQ(SurfaceColor(c, false), c);
    for (Color surface : {kWhite, kBtnFace, kHighlight}) EXPECT_EQ(TextColor(c, surface, false), c);
  }
}

TEST(UiColors, HighContrastSurfacesYieldToTheSystemsOwn) {
  struct Case {
    Color given, shown;
  } cases[] = {
      {kWhite, kWindow},  {kSilver, kWindow},       {kBlack, kWindow},   {kRed, kWindow},
      {kWindow, kWindow}, {kBtnFace, kBtnFace}, {kHighlight, kHighlight},
  };
  for (const Case& c : cases) EXPECT_EQ(SurfaceColor(c.given, true), c.shown) << std::hex << c.given;
}

TEST(UiColors, HighContrastTextTakesTheTextColourOfItsSurface) {
  struct Case {
    Color text, surface, shown;
  } cases[] = {
      // A white form's labels, its grey version and the silver paper sizes.
      {kWindowText, kWhite, kWindowText},
      {kGray, kWhite, kGrayText},
      {kSilver, kWindow, kGrayText},
      {kSilver, kHighlight, kHighlightText},  // the selected paper's size
      {kGrayText, kHighlight, kHighlightText},
      {kGrayText, kBtnFace, kGrayText},
      // Text of any other fixed colour, black and white among them.
      {kRed, kWhite, kWindowText},
      {kBlack, kWhite, kWindowText},
      {kWhite, kBtnFace, kBtnText},
      {kNavy, kSilver, kWindowText},
      // System text on the other system surfaces: their own pairs.
      {kWindowText, kBtnFace, kBtnText},
      {kBtnText, kWindow, kWindowText},
      {kWindowText, kHighlight, kHighlightText},
      {kHighlightText, kHighlight, kHighlightText},
      {kWindowText, kBtnShadow, kBtnText},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextColor(c.text, c.surface, true), c.shown) << std::hex << c.text << " on " << c.surface;
  }
}

TEST(UiColors, InkGlyphKeepsTheDrawingInOneColourAndDropsWhatItIsDrawnOn) {
  constexpr uint32_t kInk = 0x00FFFF00;
  Bitmap glyph(5, 1, 0);
  glyph.pixels = {0xFF3C4A5A,   // dark ink: drawn
                  0xFFD23C3C,   // strong red: drawn
                  0xFFFFFFFF,   // paper: left out
                  0xFFB8C4D0,   // a pale body: left out
                  0x403C4A5A};  // mostly transparent: left out
  Bitmap inked = InkGlyph(glyph, kInk);
  ASSERT_EQ(inked.width, 5);
  EXPECT_EQ(inked.pixels, (std::vector<uint32_t>{0xFFFFFF00, 0xFFFFFF00, 0, 0, 0}));
  // A glyph without alpha is opaque throughout: its dark pixels still draw.
  Bitmap opaque(2, 1, 0);
  opaque.pixels = {0x00000000, 0x00FFFFFF};
  EXPECT_EQ(InkGlyph(opaque, kInk).pixels, (std::vector<uint32_t>{0xFFFFFF00, 0}));
}

}  // namespace
}  // namespace pravik::ui
