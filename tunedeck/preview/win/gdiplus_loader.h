// The platform's picture loader on Windows: GDI+ decodes BMP, GIF, JPEG,
// PNG, TIFF and icons.
#pragma once
#include <cstdint>
#include <string>

#include "tunedeck/preview/picture_loader.h"

namespace pravik::tunedeck::win {

// Keeps GDI+ started for its lifetime.
class GdiplusPictureLoader final : public PictureLoader {
 public:
  GdiplusPictureLoader();
  ~GdiplusPictureLoader() override;
  GdiplusPictureLoader(const GdiplusPictureLoader&) = delete;
  GdiplusPictureLoader& operator=(const GdiplusPictureLoader&) = delete;

  // The first frame, composed over white where the picture is transparent.
  Bitmap32 Load(const std::string& utf8Path) const override;

 private:
  uintptr_t token_ = 0;
};

}  // namespace pravik::tunedeck::win
