// Shrinking a picture while it is read: rows go in from the top, one at a
// time, and only one row of sums is held, so a picture far larger than the
// result is never held whole.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/picture.h"

namespace pravik::ui {

// The largest size of the same shape as width x height within maxPixels,
// at least one pixel each way.
std::pair<int, int> FittedSize(long long width, long long height, long long maxPixels);

// Each pixel of the result is the mean of the box of source pixels it
// covers, weighted by their alpha, so that transparent pixels lend it no
// colour; its alpha is the box's mean alpha.
class PictureShrinker {
 public:
  // Shrinks sourceWidth x sourceHeight to width x height, neither larger
  // than the source's.
  PictureShrinker(int sourceWidth, int sourceHeight, int width, int height);

  // The next source row: sourceWidth 0xAARRGGBB pixels.
  void AddRow(const uint32_t* row);
  // The result, once every source row is in.
  Bitmap Take() { return std::move(result_); }

 private:
  struct Sums {
    uint64_t alpha = 0, red = 0, green = 0, blue = 0;
  };
  long long BoxStart(long long index, long long count, long long source) const { return index * source / count; }
  void EmitRow();

  int sourceHeight_;
  int sourceRow_ = 0;  // rows taken so far
  int row_ = 0;        // the result's row being summed
  std::vector<int> columnEnds_;  // source column each result column stops before
  std::vector<Sums> sums_;
  Bitmap result_;
};

}  // namespace pravik::ui
