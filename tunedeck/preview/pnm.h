// Binary PPM (P6) and PGM (P5), the picture files that every build reads
// without a platform loader, and the grey files the preview tool writes.
#pragma once
#include <istream>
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

// The same from a stream whose first two bytes, `magic`, have been read
// already. The header is read and checked before any pixel is stored, and
// nothing past the picture's raster is read, so a pipe works as well as a
// file and trailing bytes cost nothing.
Bitmap32 ReadPnm(std::istream& in, std::string_view magic);

// A P5 file of the picture's grey values, taken from the blue byte: the
// preview's output has red, green and blue equal. Empty pictures have no
// PGM form: PictureError.
std::string EncodePgm(const Bitmap32& picture);

}  // namespace pravik::tunedeck
