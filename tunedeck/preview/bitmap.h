// Pictures as the preview handles them: 32-bit pixels (blue in bits 0-7,
// green 8-15, red 16-23, bits 24-31 zero) and 8-bit grey values (0 black,
// 255 white), row by row from the top.
#pragma once
#include <cstdint>

#include "ui/picture.h"

namespace pravik::tunedeck {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
constexpr uint32_t RedOf(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
constexpr uint32_t GreenOf(uint32_t pixel) { return (pixel >> 8) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t pixel) { return pixel & 0xFF; }

// The form library's raster, so that the preview and the controls share one
// picture type.
using ui::Raster;
using Bitmap32 = ui::Bitmap;
using GreyImage = ui::Raster<uint8_t>;

}  // namespace pravik::tunedeck
