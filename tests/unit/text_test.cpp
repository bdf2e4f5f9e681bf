/*
 * Runs tables of input text through the number scanners, the wildcard matcher, the ASCII
 * lowercaser and the code page check. The scanners report failure by return value, Atol32 clamps
 * and falls back to 0, and StrToInt throws, so the tables pin how the three styles differ on the
 * same kind of bad input. Rows stream their text into the expectation, which names the failing
 * row.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "tests/support/latin1_codec.h"

namespace pravik {
namespace {

struct HexCase {
  const char* text;
  bool ok;
  // Not looked at when ok is false: the result must then keep what it held before the call.
  uint32_t value;
};

TEST(ScanHex32, ReadsLikeScanfPercentX) {
  // Nine digits keep the low 32 bits, so 123456789 gives 0x23456789, and -1 wraps to 0xffffffff. A
  // lone 0 is a number, but 0x with no digit after it is a failure.
  const HexCase cases[] = {
      {"1a2B", true, 0x1a2b}, {"0x10", true, 0x10},
      {"0X10", true, 0x10},   {"  ff", true, 0xff},
      {"12G4", true, 0x12},   {"abcdefgh", true, 0xabcdef},
      {"", false, 0},         {"zz", false, 0},
      {"0xZ", false, 0},      {"-1", true, 0xffffffffu},
      {"+7", true, 7},        {"123456789", true, 0x23456789},
      {"0", true, 0},         {"0x", false, 0},
  };
  for (const HexCase& c : cases) {
    // A marker no row expects, so a failed scan that still wrote 0 would show.
    uint32_t out = 0xdeadbeef;
    EXPECT_EQ(ScanHex32(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : 0xdeadbeef) << c.text;
  }
}

TEST(ScanDec32, ReadsLikeScanfPercentD) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } const cases[] = {
      {"42", true, 42}, {"-7", true, -7}, {" 12abc", true, 12}, {"abc", false, 0},
      {"", false, 0},   {"+3", true, 3},  {"-", false, 0},      {"2147483647", true, 2147483647},
  };
  for (const Case& c : cases) {
    int32_t out = -99;
    EXPECT_EQ(ScanDec32(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : -99) << c.text;
  }
}

TEST(Atol32, SaturatesAtThe32BitLimitsInsteadOfWrapping) {
  struct Case {
    const char* text;
    // 4294967296 is 2^32, which would wrap to 0; the expected INT32_MAX tells clamping from
    // wrapping.
    int32_t value;
  } const cases[] = {
      {"214748365", 214748365},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
      {"-0000000000002147483648", INT32_MIN},
      {" \t+12x", 12},
      {"-", 0},
      {"", 0},
      {"x5", 0},
      {"4294967296", INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Atol32(c.text), c.value) << c.text;
}

TEST(StrToInt, AcceptsOnlyWholeIntegers) {
  EXPECT_EQ(StrToInt("12"), 12);
  EXPECT_EQ(StrToInt(" -3"), -3);
  EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
  // Trailing text is an error here, while Atol32 above reads 12 from a text ending in x.
  for (const char* bad : {"", "abc", "12x", "1.5", "2147483648", "-", "99999999999999999999"}) {
    EXPECT_THROW(StrToInt(bad), ConvertError) << bad;
  }
  try {
    StrToInt("A4");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'A4'"), std::string::npos);
  }
}

TEST(WildcardMatch, StarsQuestionMarksAndCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // In "*ab" against "aab" the star must take the first a: matching "ab" at the start fails on the
  // second a, so the matcher has to go back and retry one character on.
  const Case cases[] = {
      {"*.inf", "pravik.INF", true},   {"*.inf", "pravik.inf.bak", false}, {"*.*", "README", true},
      {"?x*", "axe", true},            {"?x*", "x", false},                {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},      {"**", "", true},                   {"", "", true},
      {"", "a", false},                {"*ab", "aab", true},               {"*a*a", "aa", true},
      {"USBPRINT\\PRAVIK*", "usbprint\\praviklx20\\7&2A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Trying every split of every star takes exponential time on such a
// pattern: the name here would keep it going for years.
TEST(WildcardMatch, ManyStarsAgainstALongNameThatFails) {
  const std::string name(400, 'A');
  EXPECT_FALSE(WildcardMatch("*A*A*A*A*A*A*A*B", name));
  EXPECT_TRUE(WildcardMatch("*A*A*A*A*A*A*A*", name));
}

TEST(AsciiLower, LeavesMultiByteTextAlone) {
  EXPECT_EQ(AsciiLower("English_US"), "english_us");
  // The literal is split because a hex escape takes as many hex digits as follow: "\xD0Ab" would
  // be read as one oversized escape.
  EXPECT_EQ(AsciiLower("\xD6\xD0"
                       "Ab"),
            "\xD6\xD0"
            "ab");
}

// What a code page cannot hold comes back changed: such a text must not be
// handed to a peer that reads it in that code page.
TEST(AnsiCodecHolds, OnlyTextThatComesBackUnchanged) {
  const struct {
    const char* text;
    bool latin1;
  } cases[] = {
      {"", true},
      {"Pravik LX30", true},
      {"a literal ? is text", true},
      {"Étiquette 58x40", true},
      {"前台标签打印机", false},
      {"Étiquette €", false},               // one character too many
      {"\xF0\x9F\x96\xA8 printer", false},  // U+1F5A8, outside the basic plane
  };
  const testing::Latin1Codec latin1;
  const Utf8AnsiCodec utf8;
  for (const auto& c : cases) {
    EXPECT_EQ(latin1.Holds(c.text), c.latin1) << c.text;
    EXPECT_TRUE(utf8.Holds(c.text)) << c.text;
  }
}

}  // namespace
}  // namespace pravik
