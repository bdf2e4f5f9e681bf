// Pictures in memory: rows of pixels from the top, and the error a picture
// file that cannot be read raises. The form library shows bitmaps with them,
// and the panel's preview renders into the same type.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace pravik::ui {

template <typename Pixel>
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  Raster() = default;
  Raster(int w, int h, Pixel fill = Pixel()) { Resize(w, h, fill); }

  // Keeps the allocation when the picture shrinks, so that a raster reused
  // again and again stops growing.
  void Resize(int w, int h, Pixel fill = Pixel()) {
    if (w <= 0 || h <= 0) w = h = 0;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  }
  bool Empty() const { return pixels.empty(); }
  Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Sets the rectangle from (x0, y0) to (x1, y1), both corners included.
  void Fill(int x0, int y0, int x1, int y1, Pixel value) {
    for (int y = y0; y <= y1; ++y) std::fill(Row(y) + x0, Row(y) + x1 + 1, value);
  }
  Pixel* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const Pixel* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }

  friend bool operator==(const Raster&, const Raster&) = default;
};

// 0xAARRGGBB pixels (B, G, R, A bytes in memory, as a 32-bit DIB holds
// them). Controls draw the alpha as coverage; code that works on colour
// alone keeps it at zero and makes the picture opaque to show it.
using Bitmap = Raster<uint32_t>;

// Pictures above this many pixels are scaled down while read (WIC), or
// refused (the plain PNM reader) rather than allocated.
constexpr long long kMaxPicturePixels = 1LL << 25;

// A picture file that cannot be read. The programs do not catch it: the
// application shows it in its standard error box.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pravik::ui
