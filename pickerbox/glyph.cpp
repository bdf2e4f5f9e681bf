#include "pickerbox/glyph.h"

#include <algorithm>
#include <iterator>

namespace pravik::pickerbox {
namespace {

constexpr uint32_t kWindow = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFFE6EAEF;
constexpr uint32_t kBody = 0xFF4A5A70;
constexpr uint32_t kLid = 0xFF5E708A;
constexpr uint32_t kEdge = 0xFF7A8CA6;
constexpr uint32_t kSeam = 0xFF2E3A4A;
constexpr uint32_t kSlot = 0xFF1E2630;
constexpr uint32_t kKey = 0xFFC9D1DB;
constexpr uint32_t kLight = 0xFF3CB371;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kPaperEdge = 0xFFB8C2CE;
constexpr uint32_t kInk = 0xFF27303C;
constexpr uint32_t kPrint = 0xFF9AA6B4;

// A rectangle with its corners cut by `r` pixels on a diagonal.
void RoundedFill(ui::Bitmap& b, int x0, int y0, int x1, int y1, int r, uint32_t colour) {
  for (int y = y0; y <= y1; ++y) {
    const int cut = std::max({0, r - (y - y0), r - (y1 - y)});
    b.Fill(x0 + cut, y, x1 - cut, y, colour);
  }
}

}  // namespace

ui::Bitmap PrinterIcon() {
  ui::Bitmap b(72, 72, kWindow);
  RoundedFill(b, 6, 63, 65, 66, 2, kShadow);  // the table under it
  RoundedFill(b, 13, 12, 58, 27, 3, kLid);    // the lid over the label roll
  b.Fill(16, 13, 55, 13, kEdge);
  RoundedFill(b, 7, 26, 64, 60, 3, kBody);    // the body
  b.Fill(8, 27, 63, 27, kSeam);
  b.Fill(51, 33, 55, 36, kLight);             // ready light
  b.Fill(42, 34, 47, 35, kKey);               // feed key
  b.Fill(14, 44, 57, 47, kSlot);              // the slot the label leaves by
  // The label, printed with a bar code and two lines of text.
  b.Fill(18, 46, 53, 69, kPaperEdge);
  b.Fill(19, 46, 52, 68, kPaper);
  constexpr int kBars[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1};
  int x = 23;
  for (size_t i = 0; i < std::size(kBars); ++i) {
    if (i % 2 == 0) b.Fill(x, 50, x + kBars[i] - 1, 58, kInk);
    x += kBars[i];
  }
  b.Fill(23, 61, 48, 62, kPrint);
  b.Fill(23, 65, 40, 66, kPrint);
  return b;
}

}  // namespace pravik::pickerbox
