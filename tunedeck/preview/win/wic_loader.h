// The platform's picture loader on Windows, for the preview: the Windows
// Imaging Component decodes BMP, GIF, JPEG, PNG, TIFF and icons.
#pragma once
#include <string>

#include "tunedeck/preview/picture_loader.h"

namespace pravik::tunedeck::win {

class WicPictureLoader final : public PictureLoader {
 public:
  // The first frame, composed over white where the picture is transparent.
  Bitmap32 Load(const std::string& utf8Path) const override;
};

}  // namespace pravik::tunedeck::win
