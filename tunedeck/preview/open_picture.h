// Choosing another preview picture (OpenPreviewImage1Click, after the open
// dialog returned a file).
#pragma once
#include <string>

#include "tunedeck/preview/bitmap.h"
#include "tunedeck/preview/picture_loader.h"
#include "tunedeck/preview/renderer.h"

namespace pravik::tunedeck {

// Loads the file into imageSrc. A file that cannot be loaded throws
// PictureError and leaves imageSrc and the preview as they were. The picture
// is rendered at once only when the preview has rendered before; otherwise
// the first render picks it up.
void OpenPreviewPicture(const std::string& utf8Path, const PictureLoader& loader, Bitmap32& imageSrc,
                        PreviewRenderer& renderer);

}  // namespace pravik::tunedeck
