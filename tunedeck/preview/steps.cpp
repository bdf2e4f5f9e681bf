#include "tunedeck/preview/steps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pravik::tunedeck::preview {
namespace {

// Copies the source onto the target with its top-left corner at (x, y);
// whatever falls outside the target is cut.
void Paste(const GreyImage& source, GreyImage& target, int x, int y) {
  const int x0 = std::max(0, x), x1 = std::min(target.width, x + source.width);
  const int y0 = std::max(0, y), y1 = std::min(target.height, y + source.height);
  if (x0 >= x1) return;
  for (int ty = y0; ty < y1; ++ty) {
    const uint8_t* from = source.Row(ty - y) + (x0 - x);
    std::copy(from, from + (x1 - x0), target.Row(ty) + x0);
  }
}

// Bilinear sample coordinates of a run of target positions: the points a
// and b, as indexes into a source with a white border of one pixel, their
// weights, and b - a (1 or 2).
struct Taps {
  std::vector<int> a, b, span;
  std::vector<double> weightA, weightB;  // b - s and s - a

  Taps(int targetSize, int sourceSize, int first, int count)
      : a(count), b(count), span(count), weightA(count), weightB(count) {
    const double ratio = static_cast<double>(targetSize) / sourceSize;
    for (int i = 0; i < count; ++i) {
      const double s = (first + i) / ratio;
      const int pa = static_cast<int>(s - 1);
      const int pb = static_cast<int>(s + 1);
      // Every point outside the source reads the border's white.
      a[i] = std::clamp(pa, -1, sourceSize) + 1;
      b[i] = std::clamp(pb, -1, sourceSize) + 1;
      span[i] = pb - pa;
      weightA[i] = pb - s;
      weightB[i] = s - pa;
    }
  }
};

constexpr double kInverseSpan[5] = {0, 1.0, 0.5, 0, 0.25};

// One Floyd-Steinberg step for every value a pixel can reach. Grey values
// lie in 0..255 and the shares a pixel receives add up to at most its
// neighbours' largest error, so by induction no error exceeds 127 either way
// and no value leaves -127..382.
constexpr int kMinValue = -127, kMaxValue = 382;

// Eight bytes, so that the lookup on the row's critical path (value, then
// the share to the right) is a single scaled load.
struct alignas(8) ErrorStep {
  int8_t right, lowerLeft, lower, lowerRight;  // |share| <= 127 x 7 / 16
  uint8_t value;                               // 0 or 255
};

constexpr auto kErrorSteps = [] {
  std::array<ErrorStep, kMaxValue - kMinValue + 1> steps{};
  for (int v = kMinValue; v <= kMaxValue; ++v) {
    const int32_t n = v >= 128 ? 255 : 0;
    const int32_t e = v - n;
    // Each share is truncated toward zero on its own; the remainder is lost.
    steps[v - kMinValue] = {static_cast<int8_t>(e * 7 / 16), static_cast<int8_t>(e * 3 / 16),
                            static_cast<int8_t>(e * 5 / 16), static_cast<int8_t>(e * 1 / 16), static_cast<uint8_t>(n)};
  }
  return steps;
}();
static_assert(sizeof(ErrorStep) == 8);

}  // namespace

bool FrameFits(int frameWidth, int frameHeight) {
  return static_cast<long long>(std::max(0, frameWidth)) * std::max(0, frameHeight) <= kMaxFramePixels;
}

Bounds FrameBounds(int panelWidth, int panelHeight, bool paperRotate) {
  panelWidth = std::max(0, panelWidth);
  panelHeight = std::max(0, panelHeight);
  Bounds frame;
  frame.width = paperRotate ? panelWidth * 15 / 16 : panelWidth * 3 / 4;
  frame.height = paperRotate ? panelHeight * 3 / 4 : panelHeight * 15 / 16;
  frame.left = (panelWidth - frame.width) / 2;
  frame.top = (panelHeight - frame.height) / 2;
  return frame;
}

int Angle(const PreviewControls& c) {
  int angle = 0;
  if (c.RadioButtonRotate0) angle = 0;
  if (c.RadioButtonRotate90) angle = 90;
  if (c.RadioButtonRotate180) angle = 180;
  if (c.RadioButtonRotate270) angle = 270;
  if (c.CheckBoxPaperRotate) {
    angle += 90;
    if (angle > 270) angle = 0;
  }
  return angle;
}

void Stretch(const Bitmap32& source, int width, int height, Bitmap32& target) {
  if (source.Empty()) width = height = 0;
  target.Resize(width, height);
  if (target.Empty()) return;
  std::vector<int> columns(static_cast<size_t>(target.width));
  for (int x = 0; x < target.width; ++x) {
    columns[x] = static_cast<int>((2LL * x + 1) * source.width / (2LL * target.width));
  }
  for (int y = 0; y < target.height; ++y) {
    const uint32_t* from = source.Row(static_cast<int>((2LL * y + 1) * source.height / (2LL * target.height)));
    uint32_t* to = target.Row(y);
    for (int x = 0; x < target.width; ++x) to[x] = from[columns[x]];
  }
}

void Fit(const Bitmap32& source, int angle, int frameWidth, int frameHeight, Bitmap32& output) {
  if (source.Empty() || frameWidth <= 0 || frameHeight <= 0) {
    output.Resize(0, 0);
    return;
  }
  const int sw = source.width, sh = source.height;
  if (angle == 90 || angle == 270) {
    const double m = std::min(static_cast<double>(frameWidth) / sh, static_cast<double>(frameHeight) / sw);
    Bitmap32 scaled;
    Stretch(source, static_cast<int>(sw * m), static_cast<int>(sh * m), scaled);
    output.Resize(scaled.height, scaled.width);
    for (int y = 0; y < output.height; ++y) {
      uint32_t* to = output.Row(y);
      for (int x = 0; x < output.width; ++x) to[x] = scaled.At(y, scaled.height - 1 - x);
    }
  } else {
    const double m = std::min(static_cast<double>(frameWidth) / sw, static_cast<double>(frameHeight) / sh);
    Stretch(source, static_cast<int>(sw * m), static_cast<int>(sh * m), output);
  }
}

void Rotate180(Bitmap32& picture) { std::reverse(picture.pixels.begin(), picture.pixels.end()); }

void ToGrey(const Bitmap32& picture, GreyImage& grey) {
  grey.Resize(picture.width, picture.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t p = picture.pixels[i];
    grey.pixels[i] = static_cast<uint8_t>((RedOf(p) * 19595 + GreenOf(p) * 38469 + BlueOf(p) * 7472) >> 16);
  }
}

void FlipHorizontal(GreyImage& grey) {
  for (int y = 0; y < grey.height; ++y) std::reverse(grey.Row(y), grey.Row(y) + grey.width);
}

void FlipVertical(GreyImage& grey) {
  for (int y = 0; y < grey.height / 2; ++y) {
    std::swap_ranges(grey.Row(y), grey.Row(y) + grey.width, grey.Row(grey.height - 1 - y));
  }
}

float ZoomFactor(int zoomIndex) { return static_cast<float>((zoomIndex * 5 + 50) * 0.01); }

int ZoomedSize(int side, float zoom) { return std::max(0, static_cast<int>(side * static_cast<double>(zoom))); }

void ResampleWindow(const GreyImage& source, int targetWidth, int targetHeight, const Bounds& window,
                    GreyImage& target) {
  target.Resize(source.Empty() ? 0 : window.width, source.Empty() ? 0 : window.height);
  if (target.Empty()) return;
  const int stride = source.width + 2;
  // Grey bytes, not doubles: the copy then costs no more than the canvas.
  std::vector<uint8_t> bordered(static_cast<size_t>(stride) * (source.height + 2), 255);
  for (int y = 0; y < source.height; ++y) {
    std::copy(source.Row(y), source.Row(y) + source.width, bordered.begin() + (y + 1) * stride + 1);
  }
  const Taps columns(targetWidth, source.width, window.left, window.width);
  const Taps rows(targetHeight, source.height, window.top, window.height);
  for (int ty = 0; ty < target.height; ++ty) {
    const uint8_t* rowA = bordered.data() + static_cast<size_t>(rows.a[ty]) * stride;
    const uint8_t* rowB = bordered.data() + static_cast<size_t>(rows.b[ty]) * stride;
    const double ha = rows.weightA[ty], hb = rows.weightB[ty];
    const int spanY = rows.span[ty];
    uint8_t* to = target.Row(ty);
    for (int tx = 0; tx < target.width; ++tx) {
      const int a = columns.a[tx], b = columns.b[tx];
      const double wa = columns.weightA[tx], wb = columns.weightB[tx];
      const double sum = rowA[a] * wa * ha + rowA[b] * wb * ha + rowB[a] * wa * hb + rowB[b] * wb * hb;
      // The divisor is 1, 2 or 4, so multiplying by its inverse is exact. The
      // weights are not negative and sum to the divisor: no clamping needed.
      to[tx] = static_cast<uint8_t>(sum * kInverseSpan[columns.span[tx] * spanY]);
    }
  }
}

void Zoom(GreyImage& grey, int frameWidth, int frameHeight, const PreviewControls& c) {
  if (c.ComboBoxZoomIndex == 10) return;
  GreyImage canvas(frameWidth, frameHeight, 255);
  Paste(grey, canvas, (canvas.width - grey.width) / 2, (canvas.height - grey.height) / 2);

  const float zoom = ZoomFactor(c.ComboBoxZoomIndex);
  const int scaledWidth = ZoomedSize(canvas.width, zoom), scaledHeight = ZoomedSize(canvas.height, zoom);

  // A shrunk picture is pasted at the aligned place; an enlarged one shows
  // the aligned window. Both are one paste at (W - W') / 2 or W - W', as the
  // truncating division is symmetric around zero.
  const int dx = canvas.width - scaledWidth, dy = canvas.height - scaledHeight;
  const int x = c.RadioButtonZoomAlignHCenter ? dx / 2 : c.RadioButtonZoomAlignHRight ? dx : 0;
  const int y = c.RadioButtonZoomAlignVCenter ? dy / 2 : c.RadioButtonZoomAlignVBottom ? dy : 0;

  // Only the part of the scaled picture that lands in the frame is computed.
  Bounds shown;
  shown.left = std::max(0, -x);
  shown.top = std::max(0, -y);
  shown.width = std::max(0, std::min(scaledWidth, canvas.width - x) - shown.left);
  shown.height = std::max(0, std::min(scaledHeight, canvas.height - y) - shown.top);
  GreyImage scaled;
  ResampleWindow(canvas, scaledWidth, scaledHeight, shown, scaled);
  grey.Resize(canvas.width, canvas.height, 255);
  Paste(scaled, grey, x + shown.left, y + shown.top);
}

int Threshold(int blackLevel) { return blackLevel < 50 ? blackLevel : 4 * blackLevel - 150; }

void ApplyThreshold(GreyImage& grey, int blackLevel) {
  const int t = Threshold(blackLevel);
  for (uint8_t& g : grey.pixels) g = g >= t ? 255 : 0;
}

std::array<uint8_t, 256> GammaTable(int blackLevel) {
  const double gamma = blackLevel * 0.02;
  std::array<uint8_t, 256> table;
  for (int k = 0; k < 256; ++k) {
    // Levels 0 to 100 keep every entry within -0.5 to 255.5; the clamp only
    // keeps other levels from overflowing the conversion.
    table[k] = static_cast<uint8_t>(std::clamp(std::pow((k + 0.5) / 256, gamma) * 256 - 0.5, 0.0, 255.0));
  }
  return table;
}

void Dither(GreyImage& grey, int blackLevel) {
  const std::array<uint8_t, 256> table = GammaTable(blackLevel);
  for (uint8_t& g : grey.pixels) g = table[g];
  FloydSteinberg(grey);
}

void FloydSteinberg(GreyImage& grey) {
  const int w = grey.width;
  if (w == 0) return;
  // Two rows of 32-bit values: the one being quantised and the next, which
  // collects its shares. The shares to the row below are summed in registers
  // and stored once a pixel has received its last one.
  std::vector<int32_t> current(grey.pixels.begin(), grey.pixels.begin() + w);
  std::vector<int32_t> next(static_cast<size_t>(w));
  const std::vector<uint8_t> noRow(static_cast<size_t>(w), 0);
  for (int y = 0; y < grey.height; ++y) {
    uint8_t* out = grey.Row(y);
    const uint8_t* greyBelow = y + 1 < grey.height ? grey.Row(y + 1) : noRow.data();
    int32_t fromLeft = 0, below = 0, belowRight = 0;
    for (int x = 0; x < w; ++x) {
      const ErrorStep& step = kErrorSteps[current[x] + fromLeft - kMinValue];
      out[x] = step.value;
      fromLeft = step.right;
      if (x > 0) next[x - 1] = greyBelow[x - 1] + below + step.lowerLeft;
      below = belowRight + step.lower;
      belowRight = step.lowerRight;
    }
    next[w - 1] = greyBelow[w - 1] + below;
    current.swap(next);
  }
}

void Reverse(GreyImage& grey) {
  for (uint8_t& g : grey.pixels) g = static_cast<uint8_t>(255 - g);
}

void ToPixels(const GreyImage& grey, Bitmap32& output) {
  output.Resize(grey.width, grey.height);
  for (size_t i = 0; i < grey.pixels.size(); ++i) output.pixels[i] = grey.pixels[i] * 0x010101u;
}

void RenderPicture(const Bitmap32& source, const PreviewControls& c, int frameWidth, int frameHeight,
                   Bitmap32& output) {
  if (!FrameFits(frameWidth, frameHeight)) throw ui::PictureError("the preview frame is too large to render");
  const int angle = Angle(c);
  Fit(source, angle, frameWidth, frameHeight, output);
  if (angle == 180 || angle == 270) Rotate180(output);
  GreyImage grey;
  ToGrey(output, grey);
  if (c.CheckBoxFlipHorizontal) FlipHorizontal(grey);
  if (c.CheckBoxFlipVertical) FlipVertical(grey);
  Zoom(grey, frameWidth, frameHeight, c);
  if (c.RadioButtonHalftoneBW) {
    ApplyThreshold(grey, c.TrackBarBlacknessAdjust);
  } else {
    Dither(grey, c.TrackBarBlacknessAdjust);
  }
  if (c.CheckBoxEffectReverse) Reverse(grey);
  ToPixels(grey, output);
}

}  // namespace pravik::tunedeck::preview
