// Loading a picture file for the preview.
#pragma once
#include <string>

#include "tunedeck/preview/bitmap.h"
#include "ui/picture.h"

namespace pravik::tunedeck {

using ui::PictureError;

class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  // Decodes the file at utf8Path into 32-bit pixels; throws PictureError.
  virtual Bitmap32 Load(const std::string& utf8Path) const = 0;
};

// Reads binary PPM and PGM itself and hands every other file to the
// platform's picture loader, when there is one.
class PictureFileLoader final : public PictureLoader {
 public:
  explicit PictureFileLoader(const PictureLoader* platform = nullptr) : platform_(platform) {}
  Bitmap32 Load(const std::string& utf8Path) const override;

 private:
  const PictureLoader* platform_;
};

}  // namespace pravik::tunedeck
