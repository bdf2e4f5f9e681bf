/*
 * Opens a picture by its UTF-8 path and lets its first two bytes choose the decoder: P5 or P6
 * carries on in ReadPnm with the same stream, anything else passes by path to the platform loader.
 */
#include "tunedeck/preview/picture_loader.h"

#include <filesystem>
#include <fstream>

#include "tunedeck/preview/pnm.h"

namespace pravik::tunedeck {
namespace {

// A u8string is taken as UTF-8 on every platform; a plain string would be read in the native
// narrow encoding.
std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

Bitmap32 PictureFileLoader::Load(const std::string& utf8Path) const {
  std::ifstream file(Utf8Path(utf8Path), std::ios::binary);
  if (!file) throw PictureError("Cannot open the picture file " + utf8Path);
  char magic[2] = {};
  file.read(magic, 2);
  if (!LooksLikePnm(std::string_view(magic, static_cast<size_t>(file.gcount())))) {
    if (platform_ == nullptr) throw PictureError(utf8Path + " is not a binary PPM or PGM file");
    file.close();
    return platform_->Load(utf8Path);
  }
  // Read on from here, never back: the file may be a pipe.
  try {
    return ReadPnm(file, std::string_view(magic, 2));
  } catch (const PictureError& e) {
    if (file.bad()) throw PictureError("Cannot read the picture file " + utf8Path);
    throw PictureError(utf8Path + ": " + e.what());
  }
}

}  // namespace pravik::tunedeck
