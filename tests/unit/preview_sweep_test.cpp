// Renders the sample photograph over a matrix of settings and compares a
// digest of every output with the golden list. The list was written by the
// native build; the Windows build, run under Wine, must match it exactly.
// PRAVIK_UPDATE_GOLDEN=1 rewrites the list (and skips the comparison).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tunedeck/preview/sample_photo.h"
#include "tunedeck/preview/steps.h"

namespace pravik::tunedeck {
namespace {

// The macro must be a string literal, as it is joined to the rest at compile time. The list read
// and rewritten is thus the one in the source tree.
const char* const kGoldenPath = PRAVIK_SOURCE_ROOT "/tests/fixtures/preview/sweep-digests.txt";

// 64-bit FNV-1a over the size and then the pixels. Values are taken apart by shifts, low byte
// first, so the result does not depend on the machine's byte order. Mixing in the size keeps a 2 x
// 3 picture apart from a 3 x 2 one with the same pixels.
uint64_t Digest(const Bitmap32& picture) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(picture.width));
  mix(static_cast<uint32_t>(picture.height));
  for (uint32_t p : picture.pixels) mix(p);
  return h;
}

struct Sweep {
  std::map<std::string, std::string> digests;
  Bitmap32 photo = SamplePhoto();

  // The name is the key in the golden list, so it must hold each setting the sweep varies: two
  // cases with one name would leave a single digest. The first case becomes "323x300 a0 z-1 h- v-
  // bw0 reverse".
  void Render(const PreviewControls& c) {
    std::ostringstream name;
    name << c.PanelImagePreviewWidth << "x" << c.PanelImagePreviewHeight << " a"
         << (c.RadioButtonRotate0     ? "0"
             : c.RadioButtonRotate90  ? "90"
             : c.RadioButtonRotate180 ? "180"
             : c.RadioButtonRotate270 ? "270"
                                      : "-")
         << (c.CheckBoxPaperRotate ? " paper" : "") << (c.CheckBoxFlipHorizontal ? " fh" : "")
         << (c.CheckBoxFlipVertical ? " fv" : "") << " z" << c.ComboBoxZoomIndex << " h"
         << (c.RadioButtonZoomAlignHCenter  ? "c"
             : c.RadioButtonZoomAlignHRight ? "r"
                                            : "-")
         << " v"
         << (c.RadioButtonZoomAlignVCenter   ? "c"
             : c.RadioButtonZoomAlignVBottom ? "b"
                                             : "-")
         << (c.RadioButtonHalftoneBW ? " bw" : " dither") << c.TrackBarBlacknessAdjust
         << (c.CheckBoxEffectReverse ? " reverse" : "");
    const preview::Bounds frame =
        preview::FrameBounds(c.PanelImagePreviewWidth, c.PanelImagePreviewHeight, c.CheckBoxPaperRotate);
    Bitmap32 output;
    preview::RenderPicture(photo, c, frame.width, frame.height, output);
    char hex[17];
    // Sixteen digits and the terminator fill the buffer. The cast matches %llx where uint64_t is
    // another type.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Digest(output)));
    digests[name.str()] = hex;
  }
};

TEST(PreviewSweep, MatchesTheGoldenDigests) {
  Sweep sweep;
  const int angles[] = {0, 90, 180, 270, -1};
  const int zooms[] = {-1, 0, 3, 10, 14, 20};
  const int levels[] = {0, 23, 49, 50, 51, 77, 100};
  const char* const aligns[] = {"--", "cc", "rb", "cb"};
  // Counts the cases and picks the settings that have no loop of their own. The innermost loop has
  // four alignments, so n % 4 is also the alignment's index: "cc" comes with the horizontal flip,
  // "cb" with both. Adding an alignment or reordering the loops changes the names and digests of
  // many cases.
  int n = 0;
  for (int angle : angles) {
    for (bool paper : {false, true}) {
      for (int zoom : zooms) {
        for (const char* align : aligns) {
          PreviewControls c;
          c.PanelImagePreviewWidth = n % 2 ? 160 : 323;
          c.PanelImagePreviewHeight = n % 2 ? 211 : 300;
          c.RadioButtonRotate0 = angle == 0;
          c.RadioButtonRotate90 = angle == 90;
          c.RadioButtonRotate180 = angle == 180;
          c.RadioButtonRotate270 = angle == 270;
          c.CheckBoxPaperRotate = paper;
          c.CheckBoxFlipHorizontal = n % 4 == 1 || n % 4 == 3;
          c.CheckBoxFlipVertical = n % 4 >= 2;
          c.ComboBoxZoomIndex = zoom;
          c.RadioButtonZoomAlignHCenter = align[0] == 'c';
          c.RadioButtonZoomAlignHRight = align[0] == 'r';
          c.RadioButtonZoomAlignVCenter = align[1] == 'c';
          c.RadioButtonZoomAlignVBottom = align[1] == 'b';
          c.RadioButtonHalftoneBW = n % 2 == 0;
          // The level moves on every second case, so a halftone pair shares it: n = 4 and n = 5
          // both take levels[2], which is 49.
          c.TrackBarBlacknessAdjust = levels[(n / 2) % 7];
          c.CheckBoxEffectReverse = n % 3 == 0;
          sweep.Render(c);
          ++n;
        }
      }
    }
  }
  // Every black level, both halftones: the gamma curve at each level.
  for (int level = 0; level <= 100; ++level) {
    for (bool bw : {false, true}) {
      PreviewControls c;
      c.PanelImagePreviewWidth = 200;
      c.PanelImagePreviewHeight = 160;
      c.RadioButtonRotate0 = true;
      c.RadioButtonHalftoneBW = bw;
      c.TrackBarBlacknessAdjust = level;
      sweep.Render(c);
    }
  }

  // The curves themselves, entries the photograph may not reach included:
  // the platforms' pow() must agree on every one.
  for (int level = 0; level <= 100; ++level) {
    const std::array<uint8_t, 256> table = preview::GammaTable(level);
    Bitmap32 asPicture(256, 1);
    for (int k = 0; k < 256; ++k) asPicture.pixels[k] = table[k];
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Digest(asPicture)));
    sweep.digests["gamma table " + std::to_string(level)] = hex;
  }

  const char* update = std::getenv("PRAVIK_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    // Binary on both ends keeps line ends as a bare \n on Windows too; a \r would otherwise become
    // part of the name.
    std::ofstream out(kGoldenPath, std::ios::binary);
    for (const auto& [name, digest] : sweep.digests) out << digest << " " << name << "\n";
    ASSERT_TRUE(out.good()) << kGoldenPath;
    GTEST_SKIP() << "rewrote " << kGoldenPath;
  }

  std::ifstream in(kGoldenPath, std::ios::binary);
  ASSERT_TRUE(in) << kGoldenPath;
  std::map<std::string, std::string> golden;
  for (std::string line; std::getline(in, line);) {
    // Names contain blanks and digests do not, so the first blank is the border.
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) golden[line.substr(blank + 1)] = line.substr(0, blank);
  }
  // Catches golden entries the sweep no longer produces, which the loop below would not visit. It
  // has to come first: golden[name] inserts an empty digest for a missing name, which fails the
  // comparison but also changes the size.
  EXPECT_EQ(golden.size(), sweep.digests.size());
  for (const auto& [name, digest] : sweep.digests) EXPECT_EQ(digest, golden[name]) << name;
}

}  // namespace
}  // namespace pravik::tunedeck
