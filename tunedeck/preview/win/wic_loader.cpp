/*
 * Reads a picture through the shared WIC reader, capped at kMaxPicturePixels, then flattens its
 * transparency onto white in place.
 */
#include "tunedeck/preview/win/wic_loader.h"

#include "tunedeck/preview/pnm.h"
#include "ui/win/wic_picture.h"

namespace pravik::tunedeck::win {
namespace {

// Expects colours not premultiplied by alpha; at alpha 0 each channel becomes (65025 + 127) / 255
// = 255.
uint32_t OverWhite(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb & 0xFFFFFF;
  auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return Rgb(mix(RedOf(argb)), mix(GreenOf(argb)), mix(BlueOf(argb)));
}

}  // namespace

Bitmap32 WicPictureLoader::Load(const std::string& utf8Path) const {
  Bitmap32 picture = ui::win::ReadPicture(utf8Path, kMaxPicturePixels);
  for (uint32_t& pixel : picture.pixels) pixel = OverWhite(pixel);
  return picture;
}

}  // namespace pravik::tunedeck::win
