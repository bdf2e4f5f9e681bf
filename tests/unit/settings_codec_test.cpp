/*
 * Checks the conversions between option texts, the whole numbers a control works with, and the
 * labels shown for them. An option is a letter followed by a number, and most conversions are
 * tested in both directions. The inputs run to the ends of the 32-bit range, where results must
 * saturate or stay exact.
 */
#include "tunedeck/settings_codec.h"

#include <gtest/gtest.h>

namespace pravik::tunedeck {
namespace {

// The first character is skipped unread, then blanks and a sign are accepted and reading stops at
// the first non-digit. Text with no number gives 0, so a bad option can't be told from a real
// zero.
TEST(SettingsCodec, OptionNumbersReadLikeAtol) {
  struct Case {
    const char* option;
    int value;
  } const cases[] = {{"h5", 5},     {"l3", 3}, {"z150", 150}, {"p 25", 25}, {"m-10", -10},
                     {"p25mm", 25}, {"", 0},   {"z", 0},      {"zabc", 0},  {"h+7", 7}};
  for (const Case& c : cases) EXPECT_EQ(OptionNumber(c.option), c.value) << c.option;
}

// Option texts come from the plug-in: numbers beyond 32 bits saturate, and
// nothing computed from them wraps round to the other end of the range.
TEST(SettingsCodec, OutOfRangeOptionNumbersSaturate) {
  EXPECT_EQ(OptionNumber("h214748365"), 214748365);
  EXPECT_EQ(OptionNumber("h99999999999"), INT32_MAX);
  EXPECT_EQ(OptionNumber("h-99999999999"), INT32_MIN);
  // The level is ten times the high number plus the low one. 214748364 * 10 + 7 is exactly
  // INT32_MAX, so a low part of 8 is the first to saturate, and -9 is the first on the negative
  // side.
  struct Case {
    const char* high;
    const char* low;
    int level;
  } const cases[] = {{"h214748365", "l0", INT32_MAX},
                     {"h214748364", "l8", INT32_MAX},
                     {"h214748364", "l7", INT32_MAX},
                     {"h214748364", "l6", 2147483646},
                     {"h-214748365", "l0", INT32_MIN},
                     {"h-214748364", "l-9", INT32_MIN},
                     {"h99999999999", "l99999999999", INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(LevelFromOptions(c.high, c.low), c.level) << c.high << " " << c.low;

  EXPECT_EQ(ZoomIndexFromOption("z99999999999"), INT32_MAX / 5 - 10);
  EXPECT_EQ(ZoomIndexFromOption("z-99999999999"), INT32_MIN / 5 - 10);
  // The "m" prefix negates the number, and 2147483648 does not fit in 32 bits, so a plain negation
  // of the parsed value would overflow. The step of 5 brings the result back into range.
  EXPECT_EQ(OffsetPositionFromOption("m-2147483648"), 429496729);
  EXPECT_EQ(OffsetPositionFromOption("p-2147483648"), -429496729);
}

TEST(SettingsCodec, OptionsAndLabelsOfExtremePositionsStayExact) {
  // The products need more than 32 bits: (2147483647 + 10) * 5 is 10737418285. Doing the sum in
  // int would overflow even before the multiplication.
  EXPECT_EQ(ZoomOption(INT32_MAX), "z10737418285");
  EXPECT_EQ(ZoomOption(INT32_MIN), "z-10737418190");
  EXPECT_EQ(TrimOption(INT32_MAX), "p10737418235");
  EXPECT_EQ(OffsetOption(INT32_MIN), "m10737418240");
  EXPECT_EQ(OffsetOption(INT32_MAX), "p10737418235");
  // A position is half a millimetre. The odd value shows that the half survives at this size,
  // where a float would round it away.
  EXPECT_EQ(TrimLabel(INT32_MAX), "1073741823.5mm");
  EXPECT_EQ(OffsetLabel(INT32_MIN), " -1073741824.0mm");
}

TEST(SettingsCodec, RotationPairs) {
  struct Case {
    const char* orientation;
    const char* ext;
    std::optional<int> degrees;
  } const cases[] = {{"PORTRAIT", "OFF", 0},
                     {"PORTRAIT", "ON", 180},
                     {"LANDSCAPE_CC90", "OFF", 90},
                     {"LANDSCAPE_CC90", "ON", 270},
                     {"LANDSCAPE", "OFF", {}},
                     {"PORTRAIT", "on", {}},
                     {"", "", {}}};
  // Pairs outside the four known ones, including those in another case, give no angle, so the way
  // back is checked only where an angle exists.
  for (const Case& c : cases) {
    EXPECT_EQ(RotationFromOptions(c.orientation, c.ext), c.degrees) << c.orientation << "+" << c.ext;
    if (c.degrees) {
      EXPECT_EQ(OptionsFromRotation(*c.degrees), std::make_pair(std::string(c.orientation), std::string(c.ext)));
    }
  }
}

TEST(SettingsCodec, LevelZoomTrimOffset) {
  EXPECT_EQ(LevelFromOptions("h5", "l3"), 53);
  // The high part is not held to one digit: 100 splits into 10 and 0.
  EXPECT_EQ(OptionsFromLevel(100), std::make_pair(std::string("h10"), std::string("l0")));
  EXPECT_EQ(OptionsFromLevel(7), std::make_pair(std::string("h0"), std::string("l7")));
  EXPECT_EQ(LevelFromOptions("", "x"), 0);

  // The index is the number divided by 5, less 10, with the remainder dropped: 52 gives 10 - 10 =
  // 0. Going back gives "z50", so values off the step don't survive a round trip.
  EXPECT_EQ(ZoomIndexFromOption("z52"), 0);
  EXPECT_EQ(ZoomIndexFromOption("z100"), 10);
  EXPECT_EQ(ZoomIndexFromOption("z150"), 20);
  EXPECT_EQ(ZoomIndexFromOption("z47"), -1);  // 47 div 5 = 9, truncated
  EXPECT_EQ(ZoomOption(0), "z50");
  EXPECT_EQ(ZoomOption(20), "z150");

  EXPECT_EQ(TrimPositionFromOption("p25"), 5);
  EXPECT_EQ(TrimPositionFromOption("p95"), 19);
  // Zero is written with two digits, unlike in the level options, where it is a single "0".
  EXPECT_EQ(TrimOption(0), "p00");
  EXPECT_EQ(TrimOption(19), "p95");

  // Offsets carry their sign in the letter: 10 / 5 = 2, negated for "m". Zero is written with "p".
  EXPECT_EQ(OffsetPositionFromOption("m10"), -2);
  EXPECT_EQ(OffsetPositionFromOption("p50"), 10);
  EXPECT_EQ(OffsetPositionFromOption("m-5"), 1);  // the sign after "m" counts too
  EXPECT_EQ(OffsetOption(-2), "m10");
  EXPECT_EQ(OffsetOption(0), "p00");
  EXPECT_EQ(OffsetOption(10), "p50");
}

TEST(SettingsCodec, LabelTexts) {
  EXPECT_EQ(LevelLabel(100), "100");
  EXPECT_EQ(TrimLabel(5), "2.5mm");
  EXPECT_EQ(TrimLabel(19), "9.5mm");
  // Negative and zero labels start with a space and positive ones with a plus sign, so the texts
  // must be compared with that first character included.
  EXPECT_EQ(OffsetLabel(-2), " -1.0mm");
  EXPECT_EQ(OffsetLabel(-3), " -1.5mm");
  EXPECT_EQ(OffsetLabel(0), " 0.0mm");
  EXPECT_EQ(OffsetLabel(4), "+2.0mm");
}

// Choices are matched exactly, case included, and the result is the position in the option table.
// Reordering a table therefore changes what these numbers mean.
TEST(SettingsCodec, Choices) {
  EXPECT_EQ(HalftoneIndex("BW"), 0);
  EXPECT_EQ(HalftoneIndex("DITHER"), 1);
  EXPECT_EQ(HalftoneIndex("bw"), std::nullopt);
  EXPECT_EQ(ChoiceIndex("Right", kZoomAlignHOptions), 2);
  EXPECT_EQ(ChoiceIndex("PageMarkTrim", kPageMarkOptions), 3);
  EXPECT_EQ(ChoiceIndex("center", kZoomAlignVOptions), std::nullopt);
  EXPECT_TRUE(IsOn("ON"));
  EXPECT_FALSE(IsOn("On"));
}

}  // namespace
}  // namespace pravik::tunedeck
