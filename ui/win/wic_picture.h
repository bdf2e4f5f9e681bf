// Picture files through the Windows Imaging Component, which decodes BMP,
// GIF, JPEG, PNG, TIFF, icons and any codec the machine adds: the one reader
// behind every picture a program loads.
#pragma once
#include <string>

#include "ui/picture.h"

namespace pravik::ui::win {

// The file's first frame as 0xAARRGGBB pixels. A frame of more than
// maxPixels is scaled down, keeping its shape, to at most maxPixels while it
// is decoded: its rows are converted a band at a time and shrunk as they
// come (PictureShrinker), so no full-size copy of the frame is made. Throws
// PictureError when the file cannot be opened, is no picture or has no
// pixels. Any thread may call it.
Bitmap ReadPicture(const std::string& utf8Path, long long maxPixels = kMaxPicturePixels);

}  // namespace pravik::ui::win
