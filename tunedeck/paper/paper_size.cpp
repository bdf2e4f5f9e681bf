/*
 * Converts between the dialog's millimetre texts and a form's integer thousandths. The form holds
 * the right and bottom edges of the printable area, while the dialog shows margins, so both
 * directions subtract from the width or height. Reading keeps the sign of any decimals beyond the
 * third, which lets TruncDifference truncate the exact difference and not one already rounded.
 */
#include "tunedeck/paper/paper_size.h"

#include <cstdlib>

#include "common/text.h"

namespace pravik::tunedeck {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Thousandths ReadMillimetres(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  auto notANumber = [&] { return ConvertError(quoted + " is not a valid floating point value"); };

  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }

  int64_t millimetres = 0;
  int64_t fraction = 0;  // the first three decimals, in thousandths
  // The weight of the next decimal: 100, 10, 1, then 0. For "4.35" the fraction is 3 x 100 + 5 x
  // 10 = 350. Later decimals only set cut, and only when they are not zero.
  int64_t scale = 100;
  bool tooLarge = false;
  bool cut = false;
  bool afterSeparator = false;
  size_t digits = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = text[i];
    if (c == '.' || c == ',') {
      if (afterSeparator) throw notANumber();
      afterSeparator = true;
      continue;
    }
    if (c < '0' || c > '9') throw notANumber();
    int d = c - '0';
    ++digits;
    if (!afterSeparator) {
      millimetres = millimetres * 10 + d;
      // Stop growing once out of range; the rest is still checked.
      if (millimetres > kMaxMillimetres) {
        tooLarge = true;
        millimetres = kMaxMillimetres + 1;
      }
    } else if (scale > 0) {
      fraction += d * scale;
      scale /= 10;
    } else if (d != 0) {
      cut = true;
    }
  }
  // Rejects an empty text, a lone sign and a lone separator; "5." and ".5" pass.
  if (digits == 0) throw notANumber();

  int64_t whole = millimetres * 1000 + fraction;
  const int64_t limit = kMaxMillimetres * 1000;
  // The limit itself is allowed, but 1000000.0001 is not: its whole part equals the limit and only
  // cut shows the excess.
  if (tooLarge || whole > limit || (whole == limit && cut)) {
    throw ConvertError(quoted + " is out of range (-" + std::to_string(kMaxMillimetres) + " to " +
                       std::to_string(kMaxMillimetres) + " mm)");
  }
  int sign = negative ? -1 : 1;
  // The sign goes into cut as well, since whole can be 0: "-0.0004" gives {0, -1}.
  return {sign * whole, cut ? sign : 0};
}

// For base 210000 and a length of "5.0005", read as {5000, 1}, d is 205000 but the exact
// difference is 204999.5, so the result is 204999. When d is 0 or the cut part pulls away from
// zero, truncation already gives d.
int64_t TruncDifference(int64_t base, Thousandths length) {
  int64_t d = base - length.whole;
  // base - length lies strictly between d - cut and d.
  if (length.cut > 0 && d >= 1) return d - 1;
  if (length.cut < 0 && d <= -1) return d + 1;
  return d;
}

std::string FormatMillimetres(int64_t thousandths) {
  // Adding 50 before dividing rounds halves up on the absolute value: 4350 gives 44 tenths, "4.4".
  // The sign is put back only if a tenth is left, so -49 gives "0.0" and -50 gives "-0.1".
  int64_t tenths = (std::llabs(thousandths) + 50) / 100;
  std::string sign = thousandths < 0 && tenths > 0 ? "-" : "";
  return sign + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string FormatPaperSize(int32_t width, int32_t height) {
  return FormatMillimetres(width) + "mm x " + FormatMillimetres(height) + "mm";
}

// Right and bottom are widened to 64 bits before subtracting, so extreme form values cannot
// overflow.
PaperSizeTexts SizeTextsOfForm(const SpoolerForm& form) {
  return {.width = FormatMillimetres(form.width),
          .height = FormatMillimetres(form.height),
          .marginLeft = FormatMillimetres(form.left),
          .marginTop = FormatMillimetres(form.top),
          .marginRight = FormatMillimetres(int64_t{form.width} - form.right),
          .marginBottom = FormatMillimetres(int64_t{form.height} - form.bottom)};
}

SpoolerForm FormOfSizeTexts(std::string name, const PaperSizeTexts& texts) {
  const Thousandths width = ReadMillimetres(texts.width);
  const Thousandths height = ReadMillimetres(texts.height);
  const Thousandths left = ReadMillimetres(texts.marginLeft);
  const Thousandths top = ReadMillimetres(texts.marginTop);
  const Thousandths right = ReadMillimetres(texts.marginRight);
  const Thousandths bottom = ReadMillimetres(texts.marginBottom);
  // Within ±kMaxMillimetres every value and difference fits 32 bits.
  return {.flags = kFormUser,
          .name = std::move(name),
          .width = static_cast<int32_t>(width.whole),
          .height = static_cast<int32_t>(height.whole),
          .left = static_cast<int32_t>(left.whole),
          .top = static_cast<int32_t>(top.whole),
          .right = static_cast<int32_t>(TruncDifference(width.whole, right)),
          .bottom = static_cast<int32_t>(TruncDifference(height.whole, bottom))};
}

}  // namespace pravik::tunedeck
