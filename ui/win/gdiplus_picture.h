// Picture files through GDI+, which decodes BMP, GIF, JPEG, PNG, TIFF and
// icons: the one reader behind every picture a program loads.
#pragma once
#include <cstdint>
#include <string>

#include "ui/picture.h"

namespace pravik::ui::win {

// Keeps GDI+ started while it lives.
class GdiplusPictureReader {
 public:
  // Throws PictureError when GDI+ does not start.
  GdiplusPictureReader();
  ~GdiplusPictureReader();
  GdiplusPictureReader(const GdiplusPictureReader&) = delete;
  GdiplusPictureReader& operator=(const GdiplusPictureReader&) = delete;

  // The file's first frame as 0xAARRGGBB pixels; a frame of more than
  // maxPixels is scaled down, keeping its shape, to at most maxPixels.
  // Throws PictureError when the file cannot be opened, is no picture or
  // has no pixels.
  Bitmap Read(const std::string& utf8Path, long long maxPixels = kMaxPicturePixels) const;

 private:
  uintptr_t token_ = 0;
};

}  // namespace pravik::ui::win
