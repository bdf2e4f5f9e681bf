// The preview's platform picture loader: GDI+ as Wine (or Windows) has it.
#include "tunedeck/preview/win/gdiplus_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tunedeck/preview/pnm.h"

namespace pravik::tunedeck::win {
namespace {

const std::string kDir = PRAVIK_SOURCE_ROOT "/tests/fixtures/preview/loader/";

class PreviewLoaderTest : public ::testing::Test {
 protected:
  GdiplusPictureLoader gdiplus;
  Bitmap32 card = PictureFileLoader().Load(kDir + "card.ppm");
};

TEST_F(PreviewLoaderTest, LosslessFormatsGiveThePixels) {
  for (const char* name : {"card.png", "card.bmp", "card.gif"}) {
    EXPECT_EQ(gdiplus.Load(kDir + name), card) << name;
  }
}

TEST_F(PreviewLoaderTest, JpegComesClose) {
  const Bitmap32 jpeg = gdiplus.Load(kDir + "card.jpg");
  ASSERT_EQ(jpeg.width, 4);
  ASSERT_EQ(jpeg.height, 3);
  for (size_t i = 0; i < card.pixels.size(); ++i) {
    EXPECT_NEAR(RedOf(jpeg.pixels[i]), RedOf(card.pixels[i]), 4) << i;
    EXPECT_NEAR(GreenOf(jpeg.pixels[i]), GreenOf(card.pixels[i]), 4) << i;
    EXPECT_NEAR(BlueOf(jpeg.pixels[i]), BlueOf(card.pixels[i]), 4) << i;
  }
}

TEST_F(PreviewLoaderTest, TransparencyOverWhite) {
  const Bitmap32 picture = gdiplus.Load(kDir + "alpha.png");
  ASSERT_EQ(picture.pixels.size(), 2u);
  EXPECT_EQ(picture.pixels[0], Rgb(255, 255, 255));  // fully transparent
  EXPECT_EQ(picture.pixels[1], Rgb(127, 127, 255));  // blue at alpha 128
}

TEST_F(PreviewLoaderTest, UnreadableFilesThrow) {
  EXPECT_THROW(gdiplus.Load(kDir + "notapicture.png"), PictureError);
  try {
    gdiplus.Load(kDir + "no-such-picture.png");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-picture.png"), std::string::npos) << e.what();
  }
}

TEST_F(PreviewLoaderTest, NamesOutsideTheAnsiCodePage) {
  const std::string name = ::testing::TempDir() + "\xE9\xA2\x84\xE8\xA7\x88-\xC3\xA9t\xC3\xA9.png";  // 预览-été
  const auto path = std::filesystem::path(std::u8string(name.begin(), name.end()));
  std::filesystem::copy_file(kDir + "card.png", path, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(gdiplus.Load(name), card);
  EXPECT_EQ(PictureFileLoader(&gdiplus).Load(name), card);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace pravik::tunedeck::win
