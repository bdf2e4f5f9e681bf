/*
 * Turns options into preview controls, renders one picture with them and saves the result, with
 * optional timing. RunPreviewRender has ParsePreviewRenderArgs check the options, loads the
 * picture, moves it into a ToolHost and builds the renderer on that host. The bitmap passed to
 * ShowImageDisplay is the one written out later, so the renderer must still exist when Shown() is
 * read. The output file is opened only after a render has left pixels to write.
 */
#include "tunedeck/tools/preview_render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/text.h"
#include "tunedeck/preview/pnm.h"
#include "tunedeck/preview/renderer.h"

namespace pravik::tunedeck {
namespace {

constexpr const char* kUsage =
    "usage: preview-render --in FILE --panel WxH [--angle 0|90|180|270|none] [--paper-rotate] [--flip-h] [--flip-v] "
    "[--zoom INDEX] [--align-h left|center|right|none] [--align-v top|center|bottom|none] "
    "[--halftone bw|dither|none] [--level N] [--reverse] [--bench N] --out FILE.pgm";

// An argument inside a one-line message: control bytes escaped, so that a
// line break in an argument cannot break the message in two.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
    // being below 0x20; as unsigned it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      // A line feed becomes the four characters \x0A; with the NUL that takes five of the eight
      // bytes.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Both bounds are inclusive. On failure `value` keeps what it held, whether the text is no number
// or the number is out of range.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  try {
    // StrToInt allows blanks before the number; an option value does not.
    if (text.empty() || text[0] == ' ' || text[0] == '\t') return false;
    const int32_t v = StrToInt(text);
    if (v < low || v > high) return false;
    value = v;
    return true;
  } catch (const ConvertError&) {
    return false;
  }
}

bool ParsePanel(const std::string& text, PreviewControls& c) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  // "640x480" splits at index 3 into 640 and 480. "640x" fails on its empty height after the width
  // has been stored, which does no harm because the caller then drops its whole working copy.
  return ParseInt(text.substr(0, x), 1, 10000, c.PanelImagePreviewWidth) &&
         ParseInt(text.substr(x + 1), 1, 10000, c.PanelImagePreviewHeight);
}

bool ParseAngle(const std::string& text, PreviewControls& c) {
  if (text != "0" && text != "90" && text != "180" && text != "270" && text != "none") return false;
  // The four flags are set together, so at most one is true and a later --angle replaces an
  // earlier one. "none" clears them all, including the default of 0 degrees.
  c.RadioButtonRotate0 = text == "0";
  c.RadioButtonRotate90 = text == "90";
  c.RadioButtonRotate180 = text == "180";
  c.RadioButtonRotate270 = text == "270";
  return true;
}

// Left and top are buttons of their own, but only centre and the far side
// change the picture.
bool ParseAlign(const std::string& text, const char* nearSide, const char* farSide, bool& center, bool& far) {
  if (text != nearSide && text != "center" && text != farSide && text != "none") return false;
  // The near side and "none" both clear the two flags, so they give the same result here.
  center = text == "center";
  far = text == farSide;
  return true;
}

bool ParseHalftone(const std::string& text, PreviewControls& c) {
  if (text != "bw" && text != "dither" && text != "none") return false;
  // "dither" and "none" both clear the flag, which also undoes an earlier "bw".
  c.RadioButtonHalftoneBW = text == "bw";
  return true;
}

// The tool's stand-in for the main form: fixed controls and picture, and
// the last picture shown. The tool only writes that picture out at the end,
// so it is not copied: the renderer keeps it until the next render.
class ToolHost final : public PreviewHost {
 public:
  ToolHost(const PreviewControls& controls, Bitmap32 picture) : controls_(controls), picture_(std::move(picture)) {}
  PreviewControls ReadPreviewControls() const override { return controls_; }
  const Bitmap32& ImageSrcPicture() const override { return picture_; }
  void MoveImageDisplay(int, int) override {}
  void PlacePanelDisplay(const preview::Bounds&) override {}
  // Keeps the address only, so the bitmap must outlive each later call of Shown().
  void ShowImageDisplay(const Bitmap32& picture) override { shown_ = &picture; }
  const Bitmap32& Shown() const { return shown_ ? *shown_ : none_; }

 private:
  PreviewControls controls_;
  Bitmap32 picture_;
  const Bitmap32* shown_ = nullptr;
  // What Shown() refers to until a picture has been shown, which spares its callers a null check.
  const Bitmap32 none_;
};

bool WriteFile(const std::string& utf8Path, const std::string& bytes) {
  // The path is built from char8_t text so that it is read as UTF-8 on each platform; a plain char
  // path would be taken in the ANSI code page on Windows.
  std::ofstream file(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a disk that fills up at the last moment is still seen by the
  // fail() below. A file that could not be opened ends up there too.
  file.close();
  return !file.fail();
}

// Sorts the caller's vector in place. It needs at least one time, or the even case would index
// before the start.
double MedianMicroseconds(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  // Five times give the one at index 2; four give the mean of those at indexes 1 and 2.
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace

// Works on a local copy and hands it over at the end, so `parsed` is untouched when a problem is
// returned. When an option is repeated, the last one counts.
std::string ParsePreviewRenderArgs(const std::vector<std::string>& args, PreviewRenderArgs& parsed) {
  PreviewRenderArgs p;
  p.controls.RadioButtonRotate0 = true;
  PreviewControls& c = p.controls;
  bool havePanel = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--paper-rotate") {
      c.CheckBoxPaperRotate = true;
    } else if (option == "--flip-h") {
      c.CheckBoxFlipHorizontal = true;
    } else if (option == "--flip-v") {
      c.CheckBoxFlipVertical = true;
    } else if (option == "--reverse") {
      c.CheckBoxEffectReverse = true;
    } else if (option == "--in" || option == "--out" || option == "--panel" || option == "--angle" ||
               option == "--zoom" || option == "--align-h" || option == "--align-v" || option == "--halftone" ||
               option == "--level" || option == "--bench") {
      if (i + 1 == args.size()) return option + " needs a value";
      // The next argument is the value whatever it looks like: "--in --out" names an input file
      // called "--out".
      const std::string& value = args[++i];
      bool ok = true;
      if (option == "--in") {
        p.in = value;
        ok = !value.empty();
      } else if (option == "--out") {
        p.out = value;
        ok = !value.empty();
      } else if (option == "--panel") {
        // The flag records that a size was given, since the controls alone do not tell a given
        // size from their defaults.
        ok = havePanel = ParsePanel(value, c);
      } else if (option == "--angle") {
        ok = ParseAngle(value, c);
      } else if (option == "--zoom") {
        ok = ParseInt(value, -1, 20, c.ComboBoxZoomIndex);
      } else if (option == "--align-h") {
        ok = ParseAlign(value, "left", "right", c.RadioButtonZoomAlignHCenter, c.RadioButtonZoomAlignHRight);
      } else if (option == "--align-v") {
        ok = ParseAlign(value, "top", "bottom", c.RadioButtonZoomAlignVCenter, c.RadioButtonZoomAlignVBottom);
      } else if (option == "--halftone") {
        ok = ParseHalftone(value, c);
      } else if (option == "--level") {
        ok = ParseInt(value, 0, 100, c.TrackBarBlacknessAdjust);
      } else {
        ok = ParseInt(value, 1, 1000000, p.benchRuns);
      }
      if (!ok) return "bad value for " + option + ": " + Quoted(value);
    } else {
      return "unknown option " + Quoted(option);
    }
  }
  // The required options are checked after the loop, so they may come in any order.
  if (p.in.empty()) return "--in is missing";
  if (!havePanel) return "--panel is missing";
  if (p.out.empty()) return "--out is missing";
  // Checked once every option is known: --paper-rotate turns the frame.
  const preview::Bounds frame =
      preview::FrameBounds(c.PanelImagePreviewWidth, c.PanelImagePreviewHeight, c.CheckBoxPaperRotate);
  // The messages name the panel as the user typed it; the frame computed from it can have another
  // size.
  const std::string panel = std::to_string(c.PanelImagePreviewWidth) + "x" + std::to_string(c.PanelImagePreviewHeight);
  if (frame.width < 1 || frame.height < 1) return "--panel " + panel + " leaves no preview frame to render into";
  if (!preview::FrameFits(frame.width, frame.height)) {
    return "--panel " + panel + " makes a preview frame of " + std::to_string(frame.width) + "x" +
           std::to_string(frame.height) + " pixels, more than the " + std::to_string(preview::kMaxFramePixels) +
           " a render may take";
  }
  parsed = std::move(p);
  return {};
}

int RunPreviewRender(const std::vector<std::string>& args, const PictureLoader* platformLoader, std::ostream& out,
                     std::ostream& err) {
  // Help is recognised only as the sole argument; next to others, --help is reported as an unknown
  // option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage << "\n";
    return 0;
  }
  PreviewRenderArgs parsed;
  if (std::string problem = ParsePreviewRenderArgs(args, parsed); !problem.empty()) {
    err << "preview-render: " << problem << " (--help shows the usage)\n";
    return 2;
  }
  Bitmap32 picture;
  try {
    picture = PictureFileLoader(platformLoader).Load(parsed.in);
  } catch (const PictureError& e) {
    err << "preview-render: " << e.what() << "\n";
    return 2;
  }

  // Declared before the renderer, so the host is destroyed after the renderer that was built on
  // it.
  ToolHost host(parsed.controls, std::move(picture));
  PreviewRenderer renderer(host);
  renderer.SetReady();
  std::vector<double> times;
  // Without --bench the count is 0 and one render is still made, so `times` is never empty.
  const int runs = std::max(1, parsed.benchRuns);
  times.reserve(static_cast<size_t>(runs));
  try {
    for (int run = 0; run < runs; ++run) {
      // Each render is timed by itself with a clock that does not jump when the system time is
      // set. Loading the picture and writing the file are not included.
      const auto start = std::chrono::steady_clock::now();
      renderer.RenderPreview();
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  } catch (const PictureError& e) {
    err << "preview-render: " << e.what() << "\n";
    return 2;
  }
  // A picture far thinner than the frame can fit into it with no pixel left;
  // a PGM of no pixels is no picture, so nothing is written.
  if (host.Shown().Empty()) {
    err << "preview-render: the picture keeps no pixel when fitted into the preview frame\n";
    return 2;
  }

  // Only this failure gives exit code 1, which lets a script tell an unwritable output from bad
  // input.
  if (!WriteFile(parsed.out, EncodePgm(host.Shown()))) {
    err << "preview-render: cannot write " << parsed.out << "\n";
    return 1;
  }
  // The report comes after the file is written, so it appears only for a run that succeeded.
  if (parsed.benchRuns > 0) {
    char median[32];
    std::snprintf(median, sizeof median, "%.1f", MedianMicroseconds(times));
    out << runs << " renders of " << host.Shown().width << "x" << host.Shown().height
        << ", median microseconds per render:\n"
        << median << "\n";
  }
  return 0;
}

}  // namespace pravik::tunedeck
