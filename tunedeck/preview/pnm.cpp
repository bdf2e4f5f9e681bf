#include "tunedeck/preview/pnm.h"

#include "tunedeck/preview/picture_loader.h"

namespace pravik::tunedeck {
namespace {

class HeaderReader {
 public:
  explicit HeaderReader(std::string_view bytes) : bytes_(bytes), pos_(2) {}

  // The next header number, after blanks and comments.
  long long Number() {
    SkipBlanksAndComments();
    long long value = 0;
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
      value = value * 10 + (bytes_[pos_] - '0');
      if (value > 1'000'000'000) throw PictureError("the PNM header holds a number out of range");
      ++pos_;
    }
    if (pos_ == start) throw PictureError("the PNM header is incomplete");
    return value;
  }

  // The raster starts after exactly one blank behind the maximum value.
  size_t RasterStart() {
    if (pos_ >= bytes_.size() || !IsBlank(bytes_[pos_])) throw PictureError("the PNM header is incomplete");
    return pos_ + 1;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

  void SkipBlanksAndComments() {
    while (pos_ < bytes_.size()) {
      if (IsBlank(bytes_[pos_])) {
        ++pos_;
      } else if (bytes_[pos_] == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  std::string_view bytes_;
  size_t pos_;
};

}  // namespace

bool LooksLikePnm(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

Bitmap32 DecodePnm(std::string_view bytes) {
  if (!LooksLikePnm(bytes)) throw PictureError("not a binary PPM or PGM file");
  const int channels = bytes[1] == '6' ? 3 : 1;
  HeaderReader header(bytes);
  const long long width = header.Number();
  const long long height = header.Number();
  const long long maxValue = header.Number();
  const size_t start = header.RasterStart();
  if (width < 1 || height < 1) throw PictureError("the picture has no pixels");
  if (width * height > kMaxPicturePixels) throw PictureError("the picture is too large");
  if (maxValue < 1 || maxValue > 65535) throw PictureError("the PNM maximum value is out of range");

  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  const size_t samples = static_cast<size_t>(width * height) * channels;
  if (bytes.size() - start < samples * sampleBytes) throw PictureError("the PNM raster is truncated");

  const auto* raster = reinterpret_cast<const unsigned char*>(bytes.data() + start);
  auto sample = [&](size_t i) -> uint32_t {
    uint32_t v = sampleBytes == 2 ? (raster[2 * i] << 8) | raster[2 * i + 1] : raster[i];
    if (v > maxValue) v = static_cast<uint32_t>(maxValue);
    if (maxValue == 255) return v;
    return static_cast<uint32_t>((v * 255 + maxValue / 2) / maxValue);
  };

  Bitmap32 picture(static_cast<int>(width), static_cast<int>(height));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    if (channels == 3) {
      picture.pixels[i] = Rgb(sample(3 * i), sample(3 * i + 1), sample(3 * i + 2));
    } else {
      uint32_t g = sample(i);
      picture.pixels[i] = Rgb(g, g, g);
    }
  }
  return picture;
}

std::string EncodePgm(const Bitmap32& picture) {
  std::string out = "P5\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  out.reserve(out.size() + picture.pixels.size());
  for (uint32_t pixel : picture.pixels) out.push_back(static_cast<char>(BlueOf(pixel)));
  return out;
}

}  // namespace pravik::tunedeck
