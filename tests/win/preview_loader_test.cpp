// The preview's platform picture loader: WIC as Wine (or Windows) has it.
#include "tunedeck/preview/win/wic_loader.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "tunedeck/preview/pnm.h"

namespace pravik::tunedeck::win {
namespace {

const std::string kDir = PRAVIK_SOURCE_ROOT "/tests/fixtures/preview/loader/";

// A PNG of width x height pixels all of one palette colour, written small:
// its pixel data is all zero bytes (filter 0, index 0), which a deflate
// stream of fixed codes holds as one literal and repeats of 258 at distance 1.
// Indices of 1 bit make a picture of many pixels that a decoder holds in few
// bytes.
class OneColourPng {
 public:
  OneColourPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t bitsPerIndex = 8) {
    out_ = "\x89PNG\r\n\x1a\n";
    std::string header;
    Be32(header, width);
    Be32(header, height);
    header += static_cast<char>(bitsPerIndex);
    header += std::string("\x03\x00\x00\x00", 4);  // palette indices
    Chunk("IHDR", header);
    Chunk("PLTE", std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)});
    const uint64_t zeros = ((static_cast<uint64_t>(width) * bitsPerIndex + 7) / 8 + 1) * height;
    std::string idat("\x78\x01", 2);
    Bits(1, 1);  // the last block
    Bits(1, 2);  // fixed codes
    Code(0x30, 8);  // literal 0
    uint64_t left = zeros - 1;
    for (; left >= 258; left -= 258) {
      Code(0xC5, 8);  // length 258
      Code(0, 5);     // distance 1
    }
    for (; left > 0; --left) Code(0x30, 8);
    Code(0, 7);  // end of block
    if (bitCount_ > 0) deflate_ += static_cast<char>(bitBuffer_);
    idat += deflate_;
    Be32(idat, static_cast<uint32_t>((zeros % 65521) << 16 | 1));  // Adler-32 of zero bytes
    Chunk("IDAT", idat);
    Chunk("IEND", "");
  }
  void Save(const std::string& path) const { std::ofstream(path, std::ios::binary) << out_; }

 private:
  static void Be32(std::string& to, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) to += static_cast<char>(v >> shift);
  }
  static uint32_t Crc(std::string_view data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
  }
  void Chunk(std::string_view type, const std::string& data) {
    Be32(out_, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    out_ += body;
    Be32(out_, Crc(body));
  }
  // Deflate writes values from their lowest bit, Huffman codes from their highest.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Bit(uint32_t bit) {
    bitBuffer_ |= bit << bitCount_;
    if (++bitCount_ == 8) {
      deflate_ += static_cast<char>(bitBuffer_);
      bitBuffer_ = 0;
      bitCount_ = 0;
    }
  }
  std::string out_, deflate_;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
};

class PreviewLoaderTest : public ::testing::Test {
 protected:
  WicPictureLoader loader;
  Bitmap32 card = PictureFileLoader().Load(kDir + "card.ppm");
};

TEST_F(PreviewLoaderTest, LosslessFormatsGiveThePixels) {
  for (const char* name : {"card.png", "card.bmp", "card.gif"}) {
    EXPECT_EQ(loader.Load(kDir + name), card) << name;
  }
}

TEST_F(PreviewLoaderTest, JpegComesClose) {
  const Bitmap32 jpeg = loader.Load(kDir + "card.jpg");
  ASSERT_EQ(jpeg.width, 4);
  ASSERT_EQ(jpeg.height, 3);
  for (size_t i = 0; i < card.pixels.size(); ++i) {
    EXPECT_NEAR(RedOf(jpeg.pixels[i]), RedOf(card.pixels[i]), 4) << i;
    EXPECT_NEAR(GreenOf(jpeg.pixels[i]), GreenOf(card.pixels[i]), 4) << i;
    EXPECT_NEAR(BlueOf(jpeg.pixels[i]), BlueOf(card.pixels[i]), 4) << i;
  }
}

TEST_F(PreviewLoaderTest, TransparencyOverWhite) {
  const Bitmap32 picture = loader.Load(kDir + "alpha.png");
  ASSERT_EQ(picture.pixels.size(), 2u);
  EXPECT_EQ(picture.pixels[0], Rgb(255, 255, 255));  // fully transparent
  EXPECT_EQ(picture.pixels[1], Rgb(127, 127, 255));  // blue at alpha 128
}

TEST_F(PreviewLoaderTest, UnreadableFilesThrow) {
  EXPECT_THROW(loader.Load(kDir + "notapicture.png"), PictureError);
  try {
    loader.Load(kDir + "no-such-picture.png");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-picture.png"), std::string::npos) << e.what();
  }
}

// A phone photo's size: more pixels than a picture may hold is read scaled
// down to at most that many, keeping its shape and colour to the edges.
TEST_F(PreviewLoaderTest, PicturesAboveTheLimitAreScaledDownWhileRead) {
  const std::string small = ::testing::TempDir() + "one-colour-small.png";
  OneColourPng(3, 2, 200, 30, 90).Save(small);
  const Bitmap32 check = loader.Load(small);
  EXPECT_EQ(check, Bitmap32(3, 2, Rgb(200, 30, 90))) << "the generated PNG itself";

  const struct {
    uint32_t width, height;
  } cases[] = {{9000, 4000}, {5793, 5793} /* one pixel each way past a square of the limit */, {200000, 170}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string path = ::testing::TempDir() + "one-colour-large.png";
    OneColourPng(c.width, c.height, 200, 30, 90).Save(path);
    EXPECT_LT(std::filesystem::file_size(path), 2u << 20);
    const Bitmap32 picture = loader.Load(path);
    std::filesystem::remove(path);
    const long long pixels = static_cast<long long>(picture.width) * picture.height;
    EXPECT_LE(pixels, kMaxPicturePixels);
    EXPECT_GT(pixels, kMaxPicturePixels * 99 / 100);
    EXPECT_NEAR(static_cast<double>(picture.width) / picture.height, static_cast<double>(c.width) / c.height,
                static_cast<double>(c.width) / c.height * 0.01);
    const size_t off = static_cast<size_t>(
        std::count_if(picture.pixels.begin(), picture.pixels.end(), [](uint32_t p) { return p != Rgb(200, 30, 90); }));
    EXPECT_EQ(off, 0u) << "first " << std::hex << picture.pixels.front() << ", last " << picture.pixels.back();
  }
  std::filesystem::remove(small);
}

// 400 million pixels would take 1.6 GB as the programs' pixels: the frame
// is converted a band of rows at a time and shrunk as it comes, so the read
// stays far below that (the result itself is 128 MB, the decoder's 1-bit
// rows 50 MB).
TEST_F(PreviewLoaderTest, AHugePictureIsScaledWithinBoundedMemory) {
  const std::string path = ::testing::TempDir() + "one-colour-huge.png";
  OneColourPng(20000, 20000, 10, 120, 250, 1).Save(path);
  const Bitmap32 picture = loader.Load(path);
  std::filesystem::remove(path);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory));
  EXPECT_LT(memory.PeakWorkingSetSize, size_t{768} << 20);
  EXPECT_GT(memory.PeakWorkingSetSize, size_t{128} << 20) << "the result alone takes this much";
  EXPECT_EQ(picture.width, 5792);
  EXPECT_EQ(picture.height, 5792);
  EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), Rgb(10, 120, 250)),
            static_cast<std::ptrdiff_t>(picture.pixels.size()));
}

TEST_F(PreviewLoaderTest, NamesOutsideTheAnsiCodePage) {
  const std::string name = ::testing::TempDir() + "\xE9\xA2\x84\xE8\xA7\x88-\xC3\xA9t\xC3\xA9.png";  // 预览-été
  const auto path = std::filesystem::path(std::u8string(name.begin(), name.end()));
  std::filesystem::copy_file(kDir + "card.png", path, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(loader.Load(name), card);
  EXPECT_EQ(PictureFileLoader(&loader).Load(name), card);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace pravik::tunedeck::win
