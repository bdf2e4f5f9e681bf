// The built-in preview picture (assets/sample-photo.ppm, see assets/README.md).
#pragma once
#include <string_view>

#include "tunedeck/preview/bitmap.h"

namespace pravik::tunedeck {

// The embedded file's bytes: a binary PPM.
std::string_view SamplePhotoFile();
// Decoded, 1024 x 683.
Bitmap32 SamplePhoto();

}  // namespace pravik::tunedeck
