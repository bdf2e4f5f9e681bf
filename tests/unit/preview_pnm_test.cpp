#include "tunedeck/preview/pnm.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tunedeck/preview/picture_loader.h"
#include "tunedeck/preview/sample_photo.h"

namespace pravik::tunedeck {
namespace {

std::string Bytes(std::string header, std::initializer_list<int> raster) {
  for (int b : raster) header.push_back(static_cast<char>(b));
  return header;
}

TEST(PreviewPnm, Decodes) {
  struct Case {
    const char* what;
    std::string file;
    int w, h;
    std::vector<uint32_t> pixels;
  } const cases[] = {
      {"P6", Bytes("P6\n2 1\n255\n", {255, 0, 0, 0, 0, 255}), 2, 1, {Rgb(255, 0, 0), Rgb(0, 0, 255)}},
      {"P5 on one line", Bytes("P5 2 1 255 ", {0, 200}), 2, 1, {0, Rgb(200, 200, 200)}},
      {"comments", Bytes("P6\n# by hand\n1 1\n# maximum\n255\r", {1, 2, 3}), 1, 1, {Rgb(1, 2, 3)}},
      {"maximum 15", Bytes("P5\n2 1\n15\n", {15, 7}), 2, 1, {Rgb(255, 255, 255), Rgb(119, 119, 119)}},
      {"16 bits", Bytes("P5\n1 1\n65535\n", {0x80, 0x00}), 1, 1, {Rgb(128, 128, 128)}},
      {"value above the maximum", Bytes("P5\n1 1\n15\n", {200}), 1, 1, {Rgb(255, 255, 255)}},
      {"a second picture follows", Bytes("P5\n1 1\n255\n", {9, 'P', '5'}), 1, 1, {Rgb(9, 9, 9)}},
  };
  for (const Case& c : cases) {
    const Bitmap32 picture = DecodePnm(c.file);
    EXPECT_EQ(picture.width, c.w) << c.what;
    EXPECT_EQ(picture.height, c.h) << c.what;
    EXPECT_EQ(picture.pixels, c.pixels) << c.what;
  }
}

TEST(PreviewPnm, RefusesWhatItCannotRead) {
  const std::string cases[] = {
      "",
      "P3\n1 1\n255\n0 0 0\n",  // plain (ASCII) PPM
      "P6\n1 1\n255",           // no blank before the raster
      "P6\n1 1\n",              // no maximum
      Bytes("P6\n0 1\n255\n", {}),
      Bytes("P6\n2 1\n255\n", {1, 2, 3, 4, 5}),  // truncated
      Bytes("P5\n1 1\n0\n", {0}),
      Bytes("P5\n1 1\n70000\n", {0, 0}),
      "P6\n100000 100000\n255\n",
      "P5\n99999999999 1\n255\n",
      "P5\nx 1\n255\n",
  };
  for (const std::string& file : cases) EXPECT_THROW(DecodePnm(file), PictureError) << file;
}

TEST(PreviewPnm, WritesGreyFromTheBlueByte) {
  Bitmap32 picture(2, 1);
  picture.pixels = {0x00FFFFFF, 0x00000000};
  EXPECT_EQ(EncodePgm(picture), Bytes("P5\n2 1\n255\n", {255, 0}));
  EXPECT_EQ(EncodePgm(Bitmap32()), "P5\n0 0\n255\n");
}

class PlatformStub final : public PictureLoader {
 public:
  Bitmap32 Load(const std::string&) const override { return Bitmap32(3, 3, Rgb(1, 2, 3)); }
};

TEST(PreviewPictureFile, PnmItselfOthersToThePlatform) {
  const std::string dir = ::testing::TempDir();
  const std::string ppm = dir + "preview_loader.ppm", gif = dir + "preview_loader.gif", bad = dir + "preview_bad.ppm";
  std::ofstream(ppm, std::ios::binary) << Bytes("P6\n1 1\n255\n", {7, 8, 9});
  std::ofstream(gif, std::ios::binary) << "GIF89a";
  std::ofstream(bad, std::ios::binary) << "P6\n4 4\n255\n";

  PlatformStub platform;
  EXPECT_EQ(PictureFileLoader().Load(ppm).pixels, std::vector<uint32_t>{Rgb(7, 8, 9)});
  EXPECT_EQ(PictureFileLoader(&platform).Load(ppm).pixels, std::vector<uint32_t>{Rgb(7, 8, 9)});
  EXPECT_EQ(PictureFileLoader(&platform).Load(gif).width, 3);
  EXPECT_THROW(PictureFileLoader().Load(gif), PictureError);
  EXPECT_THROW(PictureFileLoader(&platform).Load(dir + "preview_missing.ppm"), PictureError);
  try {
    PictureFileLoader().Load(bad);
    ADD_FAILURE() << "a truncated file loaded";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("preview_bad.ppm"), std::string::npos) << e.what();
  }
}

TEST(PreviewSamplePhoto, IsTheAssetColourLandscape) {
  std::ifstream file(PRAVIK_SOURCE_ROOT "/assets/sample-photo.ppm", std::ios::binary);
  ASSERT_TRUE(file) << PRAVIK_SOURCE_ROOT;
  const std::string asset((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(SamplePhotoFile(), asset);

  const Bitmap32 photo = SamplePhoto();
  EXPECT_EQ(photo.width, 1024);
  EXPECT_EQ(photo.height, 683);
  int coloured = 0;
  for (uint32_t p : photo.pixels) coloured += RedOf(p) != GreenOf(p) || GreenOf(p) != BlueOf(p);
  EXPECT_GT(coloured, static_cast<int>(photo.pixels.size()) / 2);
}

}  // namespace
}  // namespace pravik::tunedeck
