/*
 * Checks the PNM code from both ends: whole files held in strings go through DecodePnm, and
 * streams go through ReadPnm with the magic already taken off. Bytes builds the binary inputs for
 * both, and PipeBuffer stands in for a pipe, so the tests can count how much was pulled. EncodePgm
 * is checked by exact bytes and by reading its output back. The file tests write small pictures to
 * the temporary directory and use PlatformStub to tell which reader answered. The last test
 * compares the built-in sample photo with the asset on disk.
 */
#include "tunedeck/preview/pnm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <streambuf>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tunedeck/preview/picture_loader.h"
#include "tunedeck/preview/sample_photo.h"

namespace pravik::tunedeck {
namespace {

// Takes the raster as ints so that values above 127 need no casts in the tables. Zero bytes
// survive because they are appended one by one, not read from a C string.
std::string Bytes(std::string header, std::initializer_list<int> raster) {
  for (int b : raster) header.push_back(static_cast<char>(b));
  return header;
}

TEST(PreviewPnm, Decodes) {
  // Samples are scaled to 255: with maximum 15, 7 becomes 7 x 255 / 15 = 119. Two-byte samples put
  // the high byte first, so 0x8000 of 65535 is 127.5, rounded to 128. A sample above the maximum,
  // 200 of 15, is held at full white.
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
  // Nothing the suite would refuse to read back.
  EXPECT_THROW(EncodePgm(Bitmap32()), PictureError);
  // The round trip gives equal pixels only because both inputs are grey; a coloured pixel would
  // come back as its blue byte in all three channels.
  EXPECT_EQ(DecodePnm(EncodePgm(picture)).pixels, picture.pixels);
}

// A stream that hands out its bytes a few at a time and cannot seek, as a
// pipe does, and counts what was taken from it.
class PipeBuffer final : public std::streambuf {
 public:
  explicit PipeBuffer(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t taken = 0;

 protected:
  // Runs when the three-byte chunk is used up. No seek method is overridden, so the base class
  // reports failure for any attempt to go back.
  int_type underflow() override {
    if (taken == bytes_.size()) return traits_type::eof();
    const size_t n = std::min<size_t>(3, bytes_.size() - taken);
    std::copy_n(bytes_.data() + taken, n, chunk_);
    taken += n;
    setg(chunk_, chunk_, chunk_ + n);
    // to_int_type goes through unsigned char, so a raster byte of 0xFF is not mistaken for end of
    // file.
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::string bytes_;
  char chunk_[3];
};

TEST(PreviewPnm, ReadsFromAStreamThatCannotSeek) {
  PipeBuffer pipe(Bytes("2 1\n255\n", {255, 0, 0, 0, 0, 255}));
  std::istream in(&pipe);
  // The caller hands over the magic separately, so the stream starts at the size.
  const Bitmap32 picture = ReadPnm(in, "P6");
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{Rgb(255, 0, 0), Rgb(0, 0, 255)}));

  // A 2 x 2 grey raster needs four bytes and the stream ends after three.
  PipeBuffer cut(Bytes("2 2\n255\n", {1, 2, 3}));
  std::istream cutIn(&cut);
  EXPECT_THROW(ReadPnm(cutIn, "P5"), PictureError);
}

// Only the header and the raster are read: what follows the picture is
// left in the stream, however long it is.
TEST(PreviewPnm, ReadsNoFurtherThanTheRaster) {
  const std::string picture = Bytes("1 1\n255\n", {9});
  PipeBuffer pipe(picture + std::string(1 << 20, 'x'));
  std::istream in(&pipe);
  EXPECT_EQ(ReadPnm(in, "P5").pixels, std::vector<uint32_t>{Rgb(9, 9, 9)});
  // The picture is 9 bytes, three full chunks, so the bound of 12 leaves room for one extra refill
  // but not for draining the megabyte behind it.
  EXPECT_LE(pipe.taken, picture.size() + 3);
}

// A header that promises more than the file holds fails at once; a raster
// that ends inside a row fails too.
TEST(PreviewPnm, TruncatedRastersAreRefusedAtEveryLength) {
  const std::string header = "P6\n3 2\n65535\n";
  // 3 x 2 pixels, three channels and two bytes a sample make 36 bytes. A row is 18, so the loop
  // cuts inside samples, inside rows and exactly between the two rows.
  const std::string raster(3 * 2 * 3 * 2, '\x40');
  for (size_t keep = 0; keep < raster.size(); ++keep) {
    EXPECT_THROW(DecodePnm(header + raster.substr(0, keep)), PictureError) << keep;
    // Drops "P6" from the header, because ReadPnm gets it as an argument.
    PipeBuffer pipe(header.substr(2) + raster.substr(0, keep));
    std::istream in(&pipe);
    EXPECT_THROW(ReadPnm(in, "P6"), PictureError) << keep;
  }
  EXPECT_EQ(DecodePnm(header + raster).pixels.size(), 6u);
}

// Answers with a 3 x 3 picture whatever the path, so its result can't be confused with the 1 x 1
// file written below.
class PlatformStub final : public PictureLoader {
 public:
  Bitmap32 Load(const std::string&) const override { return Bitmap32(3, 3, Rgb(1, 2, 3)); }
};

TEST(PreviewPictureFile, PnmItselfOthersToThePlatform) {
  const std::string dir = ::testing::TempDir();
  const std::string ppm = dir + "preview_loader.ppm", gif = dir + "preview_loader.gif", bad = dir + "preview_bad.ppm";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before a loader opens it.
  std::ofstream(ppm, std::ios::binary) << Bytes("P6\n1 1\n255\n", {7, 8, 9});
  std::ofstream(gif, std::ios::binary) << "GIF89a";
  std::ofstream(bad, std::ios::binary) << "P6\n4 4\n255\n";

  PlatformStub platform;
  EXPECT_EQ(PictureFileLoader().Load(ppm).pixels, std::vector<uint32_t>{Rgb(7, 8, 9)});
  EXPECT_EQ(PictureFileLoader(&platform).Load(ppm).pixels, std::vector<uint32_t>{Rgb(7, 8, 9)});
  EXPECT_EQ(PictureFileLoader(&platform).Load(gif).width, 3);
  EXPECT_THROW(PictureFileLoader().Load(gif), PictureError);
  EXPECT_THROW(PictureFileLoader(&platform).Load(dir + "preview_missing.ppm"), PictureError);
  // Written out instead of EXPECT_THROW because the message matters: it has to name the file that
  // failed.
  try {
    PictureFileLoader().Load(bad);
    ADD_FAILURE() << "a truncated file loaded";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find("preview_bad.ppm"), std::string::npos) << e.what();
  }
}

#ifndef _WIN32
// A picture given as a pipe (preview-render --in /dev/stdin, or a fifo) is read
// as it comes, not refused because the reader cannot go back.
TEST(PreviewPictureFile, ReadsAPipe) {
  const std::string fifo = ::testing::TempDir() + "preview_loader.fifo";
  // A fifo left by an earlier run would make mkfifo fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a fifo blocks until the other end is open too, so the writer needs its own thread.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << Bytes("P6\n1 1\n255\n", {7, 8, 9}) << "trailer"; });
  Bitmap32 picture;
  // An exception that escaped here would destroy a thread not yet joined, which ends the whole
  // process instead of failing one test.
  EXPECT_NO_THROW(picture = PictureFileLoader().Load(fifo));
  writer.join();
  std::remove(fifo.c_str());
  EXPECT_EQ(picture.pixels, std::vector<uint32_t>{Rgb(7, 8, 9)});
}
#endif

TEST(PreviewSamplePhoto, IsTheAssetColourLandscape) {
  std::ifstream file(PRAVIK_SOURCE_ROOT "/assets/sample-photo.ppm", std::ios::binary);
  ASSERT_TRUE(file) << PRAVIK_SOURCE_ROOT;
  const std::string asset((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(SamplePhotoFile(), asset);

  const Bitmap32 photo = SamplePhoto();
  EXPECT_EQ(photo.width, 1024);
  EXPECT_EQ(photo.height, 683);
  int coloured = 0;
  // Counts pixels whose channels differ; more than half must, so a grey picture of the right size
  // would fail.
  for (uint32_t p : photo.pixels) coloured += RedOf(p) != GreenOf(p) || GreenOf(p) != BlueOf(p);
  EXPECT_GT(coloured, static_cast<int>(photo.pixels.size()) / 2);
}

}  // namespace
}  // namespace pravik::tunedeck
