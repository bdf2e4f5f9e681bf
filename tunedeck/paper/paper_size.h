// Paper lengths between the spooler's thousandths of a millimetre and the
// millimetre texts of the paper dialog.
//
// Reading is exact decimal arithmetic on the digits typed, not floating
// point, so 4.35 gives 4350 and not 4349 and both builds agree. Either '.'
// or ',' is accepted as the decimal separator (the panel writes '.'), with
// no digit grouping; blanks around the number and a sign are allowed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/spooler.h"

namespace pravik::tunedeck {

// A length in millimetres times 1000: the whole thousandths, truncated toward
// zero, and the sign of the part that was cut off (0 when nothing was).
struct Thousandths {
  int64_t whole = 0;
  int cut = 0;
  bool operator==(const Thousandths&) const = default;
};

// Lengths are kept within this many millimetres either way, so that sums of
// two of them still fit the spooler's 32-bit fields.
constexpr int64_t kMaxMillimetres = 1000000;

// Throws ConvertError naming the text when it is not a number of millimetres
// or lies outside ±kMaxMillimetres.
Thousandths ReadMillimetres(std::string_view text);

// trunc(base - length), exact for lengths with more than three decimals.
int64_t TruncDifference(int64_t base, Thousandths length);

// The length with one decimal ("%0.1f" of thousandths / 1000); halves are
// rounded away from zero.
std::string FormatMillimetres(int64_t thousandths);

// "%0.1fmm x %0.1fmm" of width and height.
std::string FormatPaperSize(int32_t width, int32_t height);

// The six edits of the paper dialog.
struct PaperSizeTexts {
  std::string width, height, marginLeft, marginTop, marginRight, marginBottom;
  bool operator==(const PaperSizeTexts&) const = default;
};

// Margins are the distances of the printable area from the paper's edges.
PaperSizeTexts SizeTextsOfForm(const SpoolerForm& form);

// A user form from the dialog's texts. All six are read before anything is
// built; the first that is not a number throws ConvertError.
SpoolerForm FormOfSizeTexts(std::string name, const PaperSizeTexts& texts);

}  // namespace pravik::tunedeck
