// Pictures as the preview handles them: 32-bit pixels (blue in bits 0-7,
// green 8-15, red 16-23, bits 24-31 zero) and 8-bit grey values (0 black,
// 255 white), row by row from the top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pravik::tunedeck {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr uint32_t RedOf(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
constexpr uint32_t GreenOf(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t pixel) { return pixel & 0xFF; }

template <typename Pixel>
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  Raster() = default;
  Raster(int w, int h, Pixel fill = Pixel()) { Resize(w, h, fill); }

  // Keeps the allocation when the picture shrinks, so that a raster reused
  // render after render stops growing.
  void Resize(int w, int h, Pixel fill = Pixel()) {
    if (w <= 0 || h <= 0) w = h = 0;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  }
  bool Empty() const { return pixels.empty(); }
  Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const Pixel* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }

  friend bool operator==(const Raster&, const Raster&) = default;
};

using Bitmap32 = Raster<uint32_t>;
using GreyImage = Raster<uint8_t>;

}  // namespace pravik::tunedeck
