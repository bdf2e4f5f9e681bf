/*
 * Turns binary PGM and PPM into 32-bit pixels and writes grey pictures back as PGM. ReadPnm does
 * the decoding for files, pipes and memory alike: it takes the magic already read, pulls three
 * numbers through HeaderReader, checks them, and only then reads the raster row by row. The
 * stream's position is the shared state, so each step must leave it exactly where the next begins.
 * DecodePnm wraps bytes in a ViewBuffer to use the same path.
 */
#include "tunedeck/preview/pnm.h"

#include <optional>
#include <streambuf>
#include <vector>

#include "tunedeck/preview/picture_loader.h"

namespace pravik::tunedeck {
namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Digits are peeked before they are taken, so the byte that ends a number stays in the stream for
// EndOfHeader or the next skip.
class HeaderReader {
 public:
  explicit HeaderReader(std::istream& in) : in_(in) {}

  // The next header number, after blanks and comments.
  long long Number() {
    SkipBlanksAndComments();
    long long value = 0;
    int digits = 0;
    for (int c = in_.peek(); c >= '0' && c <= '9'; c = in_.peek()) {
      value = value * 10 + (c - '0');
      // Checked after every digit, so value cannot overflow however long the digits run, and width
      // * height stays within 10^18, which a long long holds.
      if (value > 1'000'000'000) throw PictureError("the PNM header holds a number out of range");
      in_.get();
      ++digits;
    }
    if (digits == 0) throw PictureError("the PNM header is incomplete");
    return value;
  }

  // The raster starts after exactly one blank behind the maximum value.
  void EndOfHeader() {
    // Skipping more blanks here would eat pixels, since a first sample of 10 or 32 looks like a
    // blank.
    if (!IsBlank(in_.get())) throw PictureError("the PNM header is incomplete");
  }

 private:
  void SkipBlanksAndComments() {
    for (int c = in_.peek(); c != std::char_traits<char>::eof(); c = in_.peek()) {
      if (IsBlank(c)) {
        in_.get();
      } else if (c == '#') {
        while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r') c = in_.get();
      } else {
        break;
      }
    }
  }

  std::istream& in_;
};

// Bytes still to come, when the stream can tell without reading them.
std::optional<unsigned long long> BytesLeft(std::istream& in) {
  const std::streampos here = in.tellg();
  if (here == std::streampos(-1)) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streampos end = in.tellg();
  in.seekg(here);
  if (end == std::streampos(-1) || !in) {
    // A failed seek sets failbit, which would make every later read fail; a stream that cannot
    // seek is still readable forwards.
    in.clear();
    return std::nullopt;
  }
  return static_cast<unsigned long long>(end - here);
}

// A read-only stream buffer over bytes in memory.
class ViewBuffer final : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }

 protected:
  // The base class refuses every seek; with these two overrides BytesLeft can measure bytes in
  // memory as it does a file.
  pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) override {
    const off_type base = dir == std::ios::beg ? 0 : dir == std::ios::cur ? gptr() - eback() : egptr() - eback();
    return seekpos(pos_type(base + offset), std::ios::in);
  }
  pos_type seekpos(pos_type pos, std::ios::openmode) override {
    // The position just past the last byte is valid, as BytesLeft seeks there to find the length.
    if (pos < 0 || pos > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + static_cast<off_type>(pos), egptr());
    return pos;
  }
};

}  // namespace

bool LooksLikePnm(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

Bitmap32 ReadPnm(std::istream& in, std::string_view magic) {
  if (!LooksLikePnm(magic)) throw PictureError("not a binary PPM or PGM file");
  const int channels = magic[1] == '6' ? 3 : 1;
  HeaderReader header(in);
  const long long width = header.Number();
  const long long height = header.Number();
  const long long maxValue = header.Number();
  header.EndOfHeader();
  if (width < 1 || height < 1) throw PictureError("the picture has no pixels");
  if (width * height > kMaxPicturePixels) throw PictureError("the picture is too large");
  if (maxValue < 1 || maxValue > 65535) throw PictureError("the PNM maximum value is out of range");

  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  const size_t rowBytes = static_cast<size_t>(width) * channels * sampleBytes;
  // A file that cannot hold the raster is refused before its pixels are
  // allocated; a pipe shows it only when it ends.
  const std::optional<unsigned long long> left = BytesLeft(in);
  const unsigned long long rasterBytes =
      static_cast<unsigned long long>(rowBytes) * static_cast<unsigned long long>(height);
  if (left && *left < rasterBytes) throw PictureError("the PNM raster is truncated");

  // Maps 0..maxValue onto 0..255, rounding to nearest: 512 of 1023 gives (130560 + 511) / 1023 =
  // 128, where plain division gives 127. Samples above the maximum are clamped first, so results
  // never pass 255.
  auto scale = [maxValue](uint32_t v) -> uint32_t {
    if (v > maxValue) v = static_cast<uint32_t>(maxValue);
    if (maxValue == 255) return v;
    return static_cast<uint32_t>((v * 255 + maxValue / 2) / maxValue);
  };

  Bitmap32 picture;
  // With the length unknown, the header's size is only a claim, so memory grows with the rows that
  // arrive.
  if (left) picture.pixels.reserve(static_cast<size_t>(width * height));
  std::vector<unsigned char> row(rowBytes);
  for (long long y = 0; y < height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes));
    if (static_cast<size_t>(in.gcount()) != rowBytes) throw PictureError("the PNM raster is truncated");
    auto sample = [&](size_t i) {
      // Two-byte samples come high byte first: 0x01 0x02 is 258.
      return scale(sampleBytes == 2 ? uint32_t{row[2 * i]} << 8 | row[2 * i + 1] : uint32_t{row[i]});
    };
    for (long long x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(x) * channels;
      if (channels == 3) {
        picture.pixels.push_back(Rgb(sample(i), sample(i + 1), sample(i + 2)));
      } else {
        const uint32_t g = sample(i);
        picture.pixels.push_back(Rgb(g, g, g));
      }
    }
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return picture;
}

Bitmap32 DecodePnm(std::string_view bytes) {
  if (!LooksLikePnm(bytes)) throw PictureError("not a binary PPM or PGM file");
  // ReadPnm expects the stream just behind the magic, so the two bytes are cut off and passed
  // separately.
  ViewBuffer buffer(bytes.substr(2));
  std::istream in(&buffer);
  return ReadPnm(in, bytes.substr(0, 2));
}

std::string EncodePgm(const Bitmap32& picture) {
  if (picture.Empty()) throw PictureError("an empty picture has no PGM form");
  std::string out = "P5\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  out.reserve(out.size() + picture.pixels.size());
  // Only blue is written, which is exact for grey pixels; colour loses its red and green.
  for (uint32_t pixel : picture.pixels) out.push_back(static_cast<char>(BlueOf(pixel)));
  return out;
}

}  // namespace pravik::tunedeck
