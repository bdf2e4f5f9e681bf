// The platform's picture loader on Windows, for the preview: GDI+ decodes
// BMP, GIF, JPEG, PNG, TIFF and icons.
#pragma once
#include <string>

#include "tunedeck/preview/picture_loader.h"
#include "ui/win/gdiplus_picture.h"

namespace pravik::tunedeck::win {

class GdiplusPictureLoader final : public PictureLoader {
 public:
  // The first frame, composed over white where the picture is transparent.
  Bitmap32 Load(const std::string& utf8Path) const override;

 private:
  ui::win::GdiplusPictureReader reader_;
};

}  // namespace pravik::tunedeck::win
