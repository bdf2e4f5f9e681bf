// PPM and PGM picture files: read from memory and, a few bytes at a time,
// from a stream that cannot seek (a pipe). Both ways must agree, and what
// the preview tool writes must read back.
#include <algorithm>
#include <optional>
#include <streambuf>

#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/preview/picture_loader.h"
#include "tunedeck/preview/pnm.h"

namespace {

class PipeBuffer final : public std::streambuf {
 public:
  PipeBuffer(std::string_view bytes, size_t chunk) : bytes_(bytes), chunk_(std::max<size_t>(1, chunk)) {}

 protected:
  int_type underflow() override {
    if (bytes_.empty()) return traits_type::eof();
    const size_t n = std::min(chunk_, bytes_.size());
    char* begin = const_cast<char*>(bytes_.data());
    setg(begin, begin, begin + n);
    bytes_.remove_prefix(n);
    return traits_type::to_int_type(*begin);
  }

 private:
  std::string_view bytes_;
  size_t chunk_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::tunedeck;
  pravik::fuzz::Input input(data, size);
  const size_t chunk = input.Byte() % 8;
  const std::string_view file = input.Rest();

  std::optional<Bitmap32> fromMemory, fromPipe;
  try {
    fromMemory = DecodePnm(file);
  } catch (const PictureError&) {
  }
  if (LooksLikePnm(file)) {
    PipeBuffer pipe(file.substr(2), chunk);
    std::istream in(&pipe);
    try {
      fromPipe = ReadPnm(in, file.substr(0, 2));
    } catch (const PictureError&) {
    }
  }
  FUZZ_CHECK(fromMemory.has_value() == fromPipe.has_value());
  if (!fromMemory) return 0;
  FUZZ_CHECK(*fromMemory == *fromPipe);
  const Bitmap32& picture = *fromMemory;
  FUZZ_CHECK(picture.width >= 1 && picture.height >= 1);
  FUZZ_CHECK(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height);

  // The grey file of the picture reads back as its blue bytes.
  const Bitmap32 back = DecodePnm(EncodePgm(picture));
  FUZZ_CHECK(back.width == picture.width && back.height == picture.height);
  for (size_t i = 0; i < back.pixels.size(); ++i) FUZZ_CHECK(back.pixels[i] == BlueOf(picture.pixels[i]) * 0x010101u);
  return 0;
}
