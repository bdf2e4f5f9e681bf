// Binary PPM (P6) and PGM (P5), the picture files that every build reads
// without a platform loader, and the grey files the preview tool writes.
#pragma once
#include <string>
#include <string_view>

#include "tunedeck/preview/bitmap.h"

namespace pravik::tunedeck {

using ui::kMaxPicturePixels;

bool LooksLikePnm(std::string_view bytes);

// Decodes the first picture of a P6 or P5 file with a maximum value of 1 to
// 65535; values are scaled to 0-255, grey gives equal red, green and blue.
// Throws PictureError for anything else, a truncated raster included.
Bitmap32 DecodePnm(std::string_view bytes);

// A P5 file of the picture's grey values, taken from the blue byte: the
// preview's output has red, green and blue equal.
std::string EncodePgm(const Bitmap32& picture);

}  // namespace pravik::tunedeck
