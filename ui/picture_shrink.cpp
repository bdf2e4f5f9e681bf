/*
 * Averages boxes of source pixels into result pixels. AddRow adds each source row to one set of
 * sums per result column; on the last row of a box EmitRow turns the sums into a result row and
 * clears them. Both take box edges from BoxStart, so neighbouring boxes meet without gap or
 * overlap.
 */
#include "ui/picture_shrink.h"

#include <algorithm>
#include <cmath>

namespace pravik::ui {

std::pair<int, int> FittedSize(long long width, long long height, long long maxPixels) {
  const double scale = std::sqrt(static_cast<double>(maxPixels) / (static_cast<double>(width) * height));
  long long w = std::clamp(static_cast<long long>(width * scale), 1LL, width);
  // Raising a side to 1 can leave the product too large, so the loop trims the longer side: 10000
  // x 1 within 100 pixels scales to 1000 x 1 and ends as 100 x 1.
  long long h = std::clamp(static_cast<long long>(height * scale), 1LL, height);
  while (w * h > maxPixels && (w > 1 || h > 1)) (w >= h ? w : h) -= 1;
  return {static_cast<int>(w), static_cast<int>(h)};
}

PictureShrinker::PictureShrinker(int sourceWidth, int sourceHeight, int width, int height)
    : sourceHeight_(sourceHeight), sums_(width), result_(width, height) {
  columnEnds_.reserve(width);
  // Ten source columns shrunk to four give the ends 2, 5, 7 and 10.
  for (int x = 1; x <= width; ++x) columnEnds_.push_back(static_cast<int>(BoxStart(x, width, sourceWidth)));
}

void PictureShrinker::AddRow(const uint32_t* row) {
  if (row_ >= result_.height) return;
  int from = 0;
  for (int x = 0; x < result_.width; ++x) {
    Sums& s = sums_[x];
    for (; from < columnEnds_[x]; ++from) {
      const uint32_t pixel = row[from];
      const uint64_t a = pixel >> 24;
      s.alpha += a;
      s.red += a * ((pixel >> 16) & 0xFF);
      s.green += a * ((pixel >> 8) & 0xFF);
      s.blue += a * (pixel & 0xFF);
    }
  }
  ++sourceRow_;
  if (sourceRow_ == BoxStart(row_ + 1, result_.height, sourceHeight_)) EmitRow();
}

void PictureShrinker::EmitRow() {
  const long long rows = BoxStart(row_ + 1, result_.height, sourceHeight_) - BoxStart(row_, result_.height, sourceHeight_);
  uint32_t* out = result_.Row(row_);
  int from = 0;
  for (int x = 0; x < result_.width; ++x) {
    Sums& s = sums_[x];
    const uint64_t count = static_cast<uint64_t>(rows) * static_cast<uint64_t>(columnEnds_[x] - from);
    from = columnEnds_[x];
    uint32_t pixel = 0;
    if (s.alpha > 0) {
      // Colours are divided by the alpha sum, not by the pixel count: one opaque red and one clear
      // pixel give 0x80FF0000, half covered but still full red.
      auto mean = [&s](uint64_t sum) { return static_cast<uint32_t>((sum + s.alpha / 2) / s.alpha); };
      pixel = static_cast<uint32_t>((s.alpha + count / 2) / count) << 24 | mean(s.red) << 16 | mean(s.green) << 8 |
              mean(s.blue);
    }
    out[x] = pixel;
    s = Sums{};
  }
  ++row_;
}

}  // namespace pravik::ui
