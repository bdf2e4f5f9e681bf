/*
 * Checks the preview command line in two layers, the parser alone and then whole runs. The parser
 * tests turn a string into words, parse them and compare the returned problem text, where an empty
 * string means success. The run tests write small PGM pictures to the temporary folder, call the
 * tool with string streams in place of the console, and look at the exit code, the output file and
 * both streams. Runs share one output path, so the failure test removes that file before each run.
 */
#include "tunedeck/tools/preview_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pravik::tunedeck {
namespace {

// Splits at any whitespace and knows no quoting, so paths put into these lines must hold no
// blanks.
std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(PreviewRenderArgs, Defaults) {
  PreviewRenderArgs a;
  ASSERT_EQ(ParsePreviewRenderArgs(Split("--in a.ppm --panel 323x300 --out b.pgm"), a), "");
  EXPECT_EQ(a.in, "a.ppm");
  EXPECT_EQ(a.out, "b.pgm");
  EXPECT_EQ(a.benchRuns, 0);
  const PreviewControls& c = a.controls;
  EXPECT_EQ(c.PanelImagePreviewWidth, 323);
  EXPECT_EQ(c.PanelImagePreviewHeight, 300);
  EXPECT_TRUE(c.RadioButtonRotate0);
  EXPECT_FALSE(c.RadioButtonRotate90 || c.RadioButtonRotate180 || c.RadioButtonRotate270 || c.CheckBoxPaperRotate);
  EXPECT_FALSE(c.CheckBoxFlipHorizontal || c.CheckBoxFlipVertical || c.CheckBoxEffectReverse);
  EXPECT_EQ(c.ComboBoxZoomIndex, 10);
  EXPECT_FALSE(c.RadioButtonZoomAlignHCenter || c.RadioButtonZoomAlignHRight);
  EXPECT_FALSE(c.RadioButtonZoomAlignVCenter || c.RadioButtonZoomAlignVBottom);
  EXPECT_FALSE(c.RadioButtonHalftoneBW);
  EXPECT_EQ(c.TrackBarBlacknessAdjust, 50);
}

TEST(PreviewRenderArgs, EveryOption) {
  PreviewRenderArgs a;
  // Options come in a different order than in the test above, and the panel's separator is a
  // capital X: both must be accepted.
  ASSERT_EQ(ParsePreviewRenderArgs(Split("--out o.pgm --panel 10X20 --angle 270 --paper-rotate --flip-h --flip-v "
                                         "--zoom -1 --align-h right --align-v center --halftone bw --level 0 "
                                         "--reverse --bench 7 --in i.ppm"),
                                   a),
            "");
  const PreviewControls& c = a.controls;
  EXPECT_EQ(c.PanelImagePreviewWidth, 10);
  EXPECT_EQ(c.PanelImagePreviewHeight, 20);
  EXPECT_TRUE(c.RadioButtonRotate270 && !c.RadioButtonRotate0);
  EXPECT_TRUE(c.CheckBoxPaperRotate && c.CheckBoxFlipHorizontal && c.CheckBoxFlipVertical && c.CheckBoxEffectReverse);
  EXPECT_EQ(c.ComboBoxZoomIndex, -1);
  EXPECT_TRUE(c.RadioButtonZoomAlignHRight && !c.RadioButtonZoomAlignHCenter);
  EXPECT_TRUE(c.RadioButtonZoomAlignVCenter && !c.RadioButtonZoomAlignVBottom);
  EXPECT_TRUE(c.RadioButtonHalftoneBW);
  EXPECT_EQ(c.TrackBarBlacknessAdjust, 0);
  EXPECT_EQ(a.benchRuns, 7);

  // Parsed into the same object, which still holds the first line's values. "none" must therefore
  // end with no rotation although 270 was set, and with the black-and-white halftone off again.
  ASSERT_EQ(ParsePreviewRenderArgs(Split("--in i --panel 5x5 --out o --angle none --halftone none --align-h center "
                                         "--align-h left --align-v bottom"),
                                   a),
            "");
  EXPECT_FALSE(a.controls.RadioButtonRotate0 || a.controls.RadioButtonRotate90 || a.controls.RadioButtonRotate180 ||
               a.controls.RadioButtonRotate270);
  EXPECT_FALSE(a.controls.RadioButtonHalftoneBW);
  EXPECT_FALSE(a.controls.RadioButtonZoomAlignHCenter || a.controls.RadioButtonZoomAlignHRight);  // the later wins
  EXPECT_TRUE(a.controls.RadioButtonZoomAlignVBottom);
}

// Panels whose frame would be empty, or would take more memory than a render
// may, are refused before any picture is read.
TEST(PreviewRenderArgs, FramesOutsideTheBoundAreRefused) {
  struct Case {
    std::string panel;
    // Whether the parser should accept the panel. 4096x5826 and 4096x5827 sit on either side of
    // the upper bound, so a shift of one unit shows.
    bool ok;
  } const cases[] = {
      {"--panel 1x1", false},       {"--panel 2x1", false},         {"--panel 1x2", false},
      {"--panel 2x2", true},        {"--panel 2x2 --paper-rotate", true},
      {"--panel 10000x10000", false}, {"--panel 4096x5826", true},  {"--panel 4096x5827", false},
      {"--paper-rotate --panel 4096x4096", true},
  };
  PreviewRenderArgs a;
  for (const Case& c : cases) {
    const std::string problem = ParsePreviewRenderArgs(Split("--in i.ppm --out o.pgm " + c.panel), a);
    EXPECT_EQ(problem.empty(), c.ok) << c.panel << ": " << problem;
    if (!c.ok) {
      EXPECT_NE(problem.find("--panel"), std::string::npos) << problem;
    }
  }
}

TEST(PreviewRenderArgs, Refused) {
  // Each line leaves out one of the three required options: --in, --panel, then --out.
  const std::string missing[] = {"--panel 10x10 --out o.pgm", "--in i.ppm --out o.pgm", "--in i.ppm --panel 10x10"};
  // Each after a complete, valid command line.
  const std::string bad[] = {
      "--panel 10",  "--panel 0x5",  "--panel 10x", "--panel x10",     "--panel 10x10x", "--panel 10001x5",
      "--angle 45",  "--angle",      "--zoom 21",   "--zoom -2",       "--zoom 1.5",     "--zoom ten",
      "--level 101", "--level -1",   "--level 5%",  "--halftone gray", "--align-h top",  "--align-v left",
      "--bench 0",   "--frobnicate", "--in",        "--reverse yes",
  };
  PreviewRenderArgs a;
  for (const std::string& line : missing) EXPECT_NE(ParsePreviewRenderArgs(Split(line), a), "") << line;
  for (const std::string& extra : bad) {
    // The bad part goes last, so the refusal can come from nothing else. A trailing "--angle" or
    // "--in" lacks its value, and "--reverse yes" leaves a word over, since that switch takes
    // none.
    const std::string line = "--in i.ppm --out o.pgm --panel 10x10 " + extra;
    EXPECT_NE(ParsePreviewRenderArgs(Split(line), a), "") << line;
  }
}

class PreviewRenderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The length is given because the pixels start with a zero byte, at which a plain C string
    // would end. The temporary stream closes at the end of the statement, so the file is complete
    // before a run reads it.
    std::ofstream(in_, std::ios::binary) << "P5\n4 2\n255\n" << std::string("\x00\x40\x80\xff\x00\x40\x80\xff", 8);
    // Fitting 100 rows into a frame 15 high would scale the single column to 0.15 of a pixel.
    std::ofstream(thin_, std::ios::binary) << "P5\n1 100\n255\n" << std::string(100, '\x80');
  }
  int Run(const std::string& line) {
    // Emptied so that the checks see the latest run's text alone.
    out_.str("");
    err_.str("");
    return RunPreviewRender(Split(line), nullptr, out_, err_);
  }
  // Must stay ahead of the three paths, which are built from it in declaration order.
  std::string dir_ = ::testing::TempDir();
  std::string in_ = dir_ + "preview_run_in.pgm";
  std::string thin_ = dir_ + "preview_run_thin.pgm";
  std::string outFile_ = dir_ + "preview_run_out.pgm";
  std::ostringstream out_, err_;
};

TEST_F(PreviewRenderRun, WritesThePgm) {
  ASSERT_EQ(Run("--in " + in_ + " --panel 16x16 --halftone bw --level 50 --out " + outFile_), 0) << err_.str();
  std::ifstream file(outFile_, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  const std::string pgm((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Frame 12 x 15; the 4 x 2 picture fits as 12 x 6 with each pixel three
  // wide. Level 50: 0 turns black, 64, 128 and 255 white.
  std::string expected = "P5\n12 6\n255\n";
  // Both source rows are the same, so the six output rows are too: one black pixel and three white
  // ones, each three wide.
  for (int y = 0; y < 6; ++y) expected.append(3, '\0').append(9, '\xff');
  EXPECT_EQ(pgm, expected);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(PreviewRenderRun, BenchPrintsTheMedianLast) {
  ASSERT_EQ(Run("--in " + in_ + " --panel 16x16 --bench 5 --out " + outFile_), 0) << err_.str();
  std::string text = out_.str();
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  // Without its final line break the text can be searched for the break before the last line. If
  // there is none, npos + 1 wraps to 0 and the whole text is taken.
  text.pop_back();
  const std::string last = text.substr(text.rfind('\n') + 1);
  size_t used = 0;
  const double median = std::stod(last, &used);
  // The number must fill the line, with no unit or label after it.
  EXPECT_EQ(used, last.size()) << last;
  EXPECT_GE(median, 0.0);
}

// An argument with a line break in it is quoted with the break escaped, so
// the message stays one line.
TEST(PreviewRenderArgs, MessagesQuoteControlBytes) {
  PreviewRenderArgs a;
  // The words are passed as a list because Split would cut at the line break. The literal is
  // broken before "0" since \x7f0 would be read as one escape.
  EXPECT_EQ(ParsePreviewRenderArgs({"--in", "a", "--out", "b", "--panel", "1--hal0000x1000\a\n\x7f" "0"}, a),
            "bad value for --panel: \"1--hal0000x1000\\x07\\x0A\\x7F0\"");
  EXPECT_EQ(ParsePreviewRenderArgs({"--in", "a", "--out\r\n"}, a), "unknown option \"--out\\x0D\\x0A\"");
}

TEST_F(PreviewRenderRun, FailuresSayOneLine) {
  struct Case {
    std::string line;
    // 2 stands for bad arguments or an input that cannot be used, 1 for an output that cannot be
    // written.
    int code;
  } const cases[] = {
      {"--in " + in_ + " --panel 16 --out " + outFile_, 2},
      {"--in " + dir_ + "preview_run_missing.ppm --panel 16x16 --out " + outFile_, 2},
      {"--in " + in_ + " --panel 16x16 --out " + dir_ + "no-such-folder/x.pgm", 1},
      {"--in " + in_ + " --panel 1x1 --out " + outFile_, 2},
      {"--in " + in_ + " --panel 10000x10000 --zoom 11 --out " + outFile_, 2},
      {"--in " + thin_ + " --panel 16x16 --out " + outFile_, 2},  // fitted, it keeps no pixel
  };
  for (const Case& c : cases) {
    // A file left by an earlier run would look like output of this one.
    std::remove(outFile_.c_str());
    EXPECT_EQ(Run(c.line), c.code) << c.line;
    EXPECT_FALSE(std::ifstream(outFile_).good()) << "a failed run wrote " << outFile_;
    const std::string err = err_.str();
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(err.rfind("preview-render: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n');
  }
}

}  // namespace
}  // namespace pravik::tunedeck
