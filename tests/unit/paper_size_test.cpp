/*
 * Checks the path from typed millimetre texts to a spooler form in whole thousandths and back to
 * texts with one decimal. Parsing keeps the sign of whatever it cuts off below a thousandth, and
 * the subtraction that turns a right or bottom margin into an edge needs that sign to truncate
 * correctly. Texts that are no number or out of range end in a ConvertError whose message quotes
 * them.
 */
#include "tunedeck/paper/paper_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/text.h"

namespace pravik::tunedeck {
namespace {

template <class F>
std::string ConvertErrorOf(F action) {
  // Only ConvertError is caught; another exception escapes and fails the test. A missing refusal
  // returns a text that matches no expected message.
  try {
    action();
  } catch (const ConvertError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ReadMillimetres, ExactThousandths) {
  struct Case {
    const char* text;
    // Whole thousandths cut toward zero, then the sign of the part cut off: 12.3456 gives 12345
    // and 1, while 12.3450 leaves nothing over and gives 0.
    Thousandths value;
  } const cases[] = {
      {"40", {40000, 0}},
      {"40.0", {40000, 0}},
      {"1.5", {1500, 0}},
      {"4.35", {4350, 0}},  // 4.35 * 1000 is 4349.99... in binary floating point
      {"0.001", {1, 0}},
      {"12.3456", {12345, 1}},
      {"12.3450", {12345, 0}},
      {"2,5", {2500, 0}},
      {" \t7.25 ", {7250, 0}},
      {".5", {500, 0}},
      {"5.", {5000, 0}},
      {"+3", {3000, 0}},
      {"-0.5", {-500, 0}},
      {"-0.0004", {0, -1}},
      {"-1.2345", {-1234, -1}},
      {"000012.5", {12500, 0}},
      {"1000000", {1000000000, 0}},
      {"-1000000.000", {-1000000000, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadMillimetres(c.text), c.value) << c.text;
  }
}

TEST(ReadMillimetres, RefusalsNameTheText) {
  const char* notNumbers[] = {"",    "  ", "abc", "1.2.3", "1,2.5", "12mm", "1e3",
                              "--1", "+",  ".",   "1 2",   "0x10",  "inf",  "1.5-"};
  for (const char* text : notNumbers) {
    EXPECT_EQ(ConvertErrorOf([&] { ReadMillimetres(text); }),
              std::string("'").append(text).append("' is not a valid floating point value"));
  }
  // The limits themselves are accepted above, so a ten-thousandth beyond is already too much. The
  // last text would overflow 64 bits, yet is reported as out of range.
  const char* outOfRange[] = {"1000000.0001", "-1000001", "99999999999999999999999999"};
  for (const char* text : outOfRange) {
    EXPECT_EQ(ConvertErrorOf([&] { ReadMillimetres(text); }),
              std::string("'").append(text).append("' is out of range (-1000000 to 1000000 mm)"));
  }
}

// trunc(base - length) against the same sum in whole ten-thousandths, where
// C++ integer division truncates toward zero as required.
TEST(TruncDifference, AgreesWithExactArithmetic) {
  const int64_t bases[] = {-3, -1, 0, 1, 2, 40000};
  const char* lengths[] = {"0.0004", "-0.0004", "0.001",   "-0.001",  "0.0015", "-0.0015",
                           "0.0020", "0.0029",  "-0.0031", "40.0006", "0.0",    "-0.0"};
  for (int64_t base : bases) {
    for (const char* text : lengths) {
      const Thousandths length = ReadMillimetres(text);
      // The product can land just beside the whole number, so it is rounded below; a plain cast
      // could lose one.
      const double tenThousandths = std::stod(text) * 10000.0;
      // Base 2 less 0.0015 mm is (20 - 15) / 10 = 0, although 2 less the whole thousandth is 1:
      // the remainder's sign decides.
      const int64_t exact = (base * 10 - std::llround(tenThousandths)) / 10;
      EXPECT_EQ(TruncDifference(base, length), exact) << base << " - " << text << " mm";
    }
  }
}

TEST(FormatMillimetres, OneDecimalHalvesAwayFromZero) {
  struct Case {
    // Rounding works on the integer: 1250 becomes 1.3 and -50 becomes -0.1, but -40 rounds to zero
    // and must lose its minus.
    int64_t thousandths;
    const char* text;
  } const cases[] = {
      {40000, "40.0"}, {1500, "1.5"}, {12345, "12.3"}, {12350, "12.4"}, {1249, "1.2"}, {1250, "1.3"},
      {0, "0.0"},      {49, "0.0"},   {50, "0.1"},     {-40, "0.0"},    {-50, "-0.1"}, {-1500, "-1.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMillimetres(c.thousandths), c.text) << c.thousandths;
  }
  EXPECT_EQ(FormatPaperSize(40000, 30000), "40.0mm x 30.0mm");
  EXPECT_EQ(FormatPaperSize(12345, 101600), "12.3mm x 101.6mm");
}

TEST(PaperSizeTexts, FormAndTextsBothWays) {
  const PaperSizeTexts typed{"40", "30", "1.5", "2.0", "0.5", "0.0"};
  const SpoolerForm form = FormOfSizeTexts("Label 40x30", typed);
  EXPECT_EQ(form, (SpoolerForm{.flags = kFormUser,
                               .name = "Label 40x30",
                               .width = 40000,
                               .height = 30000,
                               .left = 1500,
                               .top = 2000,
                               .right = 39500,
                               .bottom = 30000}));
  EXPECT_EQ(SizeTextsOfForm(form), (PaperSizeTexts{"40.0", "30.0", "1.5", "2.0", "0.5", "0.0"}));

  const SpoolerForm fine = FormOfSizeTexts("x", {"12.3456", "30", "0", "0", "0.0006", "0"});
  EXPECT_EQ(fine.width, 12345);
  // The edge starts from the stored width, not the typed one: 12345 - 0.6 = 12344.4, cut to 12344.
  // Subtracting the texts first would give 12345.
  EXPECT_EQ(fine.right, 12344);
  EXPECT_EQ(SizeTextsOfForm(fine).width, "12.3");
}

TEST(PaperSizeTexts, TheFirstTextThatIsNoNumberIsNamed) {
  const PaperSizeTexts good{"40", "30", "1", "1", "1", "1"};
  std::string PaperSizeTexts::*fields[] = {&PaperSizeTexts::width,       &PaperSizeTexts::height,
                                           &PaperSizeTexts::marginLeft,  &PaperSizeTexts::marginTop,
                                           &PaperSizeTexts::marginRight, &PaperSizeTexts::marginBottom};
  for (auto field : fields) {
    PaperSizeTexts texts = good;
    // The second character is a capital letter O, not a zero.
    texts.*field = "4O.0";
    EXPECT_EQ(ConvertErrorOf([&] { FormOfSizeTexts("x", texts); }), "'4O.0' is not a valid floating point value");
  }
  // Height and bottom margin are both bad; height is read first, so its text is the one reported.
  const PaperSizeTexts two{"40", "h", "1", "1", "1", "b"};
  EXPECT_EQ(ConvertErrorOf([&] { FormOfSizeTexts("x", two); }), "'h' is not a valid floating point value");
}

}  // namespace
}  // namespace pravik::tunedeck
