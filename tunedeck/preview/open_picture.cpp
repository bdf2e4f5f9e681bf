/*
 * Replaces the source picture first, then resets and rerenders a renderer that already has a
 * source, in that order.
 */
#include "tunedeck/preview/open_picture.h"

namespace pravik::tunedeck {

void OpenPreviewPicture(const std::string& utf8Path, const PictureLoader& loader, Bitmap32& imageSrc,
                        PreviewRenderer& renderer) {
  imageSrc = loader.Load(utf8Path);
  if (renderer.HasSource()) {
    renderer.ResetPreviewSource();
    renderer.RenderPreview();
  }
}

}  // namespace pravik::tunedeck
