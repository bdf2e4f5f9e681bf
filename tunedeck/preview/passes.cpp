#include "tunedeck/preview/passes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "tunedeck/preview/steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pravik::tunedeck::preview {
namespace {

// Width and height without clearing the pixels: every pass writes all of them.
template <typename Pixel>
void Reshape(Raster<Pixel>& picture, int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

// Grey values as doubles, for the zoom's products.
constexpr auto kByteValues = [] {
  std::array<double, 256> values{};
  for (int v = 0; v < 256; ++v) values[v] = v;
  return values;
}();

// Floyd-Steinberg for every value a pixel can reach: grey values lie in
// 0..255 and the shares a pixel receives add up to at most its neighbours'
// largest error, so no error exceeds 127 either way and no value leaves
// -127..382.
constexpr int kMinValue = -127, kMaxValue = 382;

}  // namespace

// The shares to the row below travel in one pointer-sized word of slots,
// each share made positive by a bias: lower-left in the lowest slot, then
// lower, then lower-right. A pixel's word added to the running word shifted
// down by one slot leaves in the lowest slot what the pixel to the left of it
// receives from above: three shares (|share| <= 127 x 5 / 16 = 39) and three
// biases. A 64-bit word has room for 16-bit slots that hold the shares
// already as distances in the table of steps; a 32-bit word has 10-bit slots
// of plain shares.
using Shares = uintptr_t;

// A Floyd-Steinberg step for one value: the share to the right, the pixel
// shown and the three shares to the row below.
struct alignas(16) DitherStep {
  int32_t right;   // the share to the right, as a distance in this table's bytes
  uint32_t pixel;  // 0 or 0x00FFFFFF
  Shares lower;    // lower-left, lower and lower-right, each in its slot
};
static_assert(sizeof(DitherStep) == 16);

namespace {

constexpr bool kWideShares = sizeof(Shares) == 8;
constexpr int kSlotBits = kWideShares ? 16 : 10;
constexpr Shares kSlotMask = (Shares{1} << kSlotBits) - 1;
// What one unit of a share is in a slot, and what a slot's unit is in bytes.
constexpr Shares kSlotUnit = kWideShares ? sizeof(DitherStep) : 1;
constexpr Shares kSlotBytes = sizeof(DitherStep) / kSlotUnit;
constexpr int kShareBias = 64;
static_assert((3 * (kShareBias + 39) + 1) * kSlotUnit <= kSlotMask);

// Each share is truncated toward zero on its own and the remainder is lost.
// Reversed, the pixel shown is the other one.
constexpr auto DitherSteps(bool reverse) {
  std::array<DitherStep, kMaxValue - kMinValue + 1> steps{};
  for (int v = kMinValue; v <= kMaxValue; ++v) {
    const int32_t n = v >= 128 ? 255 : 0;
    const int32_t e = v - n;
    const Shares lowerLeft = (e * 3 / 16 + kShareBias) * kSlotUnit, lower = (e * 5 / 16 + kShareBias) * kSlotUnit,
                 lowerRight = (e * 1 / 16 + kShareBias) * kSlotUnit;
    steps[v - kMinValue] = {e * 7 / 16 * static_cast<int32_t>(sizeof(DitherStep)),
                            static_cast<uint32_t>(reverse ? 255 - n : n) * 0x010101u,
                            lowerLeft | lower << kSlotBits | lowerRight << 2 * kSlotBits};
  }
  return steps;
}
constexpr auto kDitherSteps = DitherSteps(false);
constexpr auto kDitherStepsReversed = DitherSteps(true);

}  // namespace

void RenderPasses::Taps::Make(int targetSize, int sourceSize, int first, int count) {
  a.resize(count);
  b.resize(count);
  weightA.resize(count);
  weightB.resize(count);
  const double ratio = static_cast<double>(targetSize) / sourceSize;
  for (int i = 0; i < count; ++i) {
    const double s = (first + i) / ratio;
    const int pa = static_cast<int>(s - 1);
    const int pb = static_cast<int>(s + 1);
    // Every point outside the source reads the border's white.
    a[i] = std::clamp(pa, -1, sourceSize) + 1;
    b[i] = std::clamp(pb, -1, sourceSize) + 1;
    // b - a is 1 or 2, so dividing the weights instead of the sum scales
    // every product by a power of two: exact, and the sum comes out the same.
    const double inverse = 1.0 / (pb - pa);
    weightA[i] = (pb - s) * inverse;
    weightB[i] = (s - pa) * inverse;
  }
}

void RenderPasses::FitOntoCanvas(const GreyImage& source, const PreviewControls& c, int frameWidth,
                                 int frameHeight) {
  const int angle = Angle(c);
  const bool quarter = angle == 90 || angle == 270;
  // The plain stretch's size, before the quarter turn.
  int stretchWidth = 0, stretchHeight = 0;
  if (!source.Empty() && frameWidth > 0 && frameHeight > 0) {
    const int sw = source.width, sh = source.height;
    const double m = quarter ? std::min(static_cast<double>(frameWidth) / sh, static_cast<double>(frameHeight) / sw)
                             : std::min(static_cast<double>(frameWidth) / sw, static_cast<double>(frameHeight) / sh);
    stretchWidth = static_cast<int>(sw * m);
    stretchHeight = static_cast<int>(sh * m);
    if (stretchWidth <= 0 || stretchHeight <= 0) stretchWidth = stretchHeight = 0;
  }
  const int w = quarter ? stretchHeight : stretchWidth;
  const int h = quarter ? stretchWidth : stretchHeight;

  uint8_t* origin;
  if (c.ComboBoxZoomIndex != 10) {
    // The zoom's canvas: the picture centred on white, with the resampler's
    // white border. The fitted picture is never larger than the frame.
    canvasStride_ = frameWidth + 2;
    canvas_.assign(static_cast<size_t>(canvasStride_) * (frameHeight + 2), 255);
    origin = canvas_.data() + static_cast<size_t>(canvasStride_) * (1 + (frameHeight - h) / 2) + 1 +
             (frameWidth - w) / 2;
  } else {
    canvasStride_ = w;
    canvas_.resize(static_cast<size_t>(w) * h);
    origin = canvas_.data();
    grey_ = canvas_.data();
    width_ = w;
    height_ = h;
  }
  if (w == 0) return;

  // The stretch's nearest source pixels, then the half turn and the flips
  // as mirrors of the output's axes.
  const bool halfTurn = angle == 180 || angle == 270;
  const bool mirrorX = c.CheckBoxFlipHorizontal != halfTurn, mirrorY = c.CheckBoxFlipVertical != halfTurn;
  auto nearest = [](int i, int size, int stretched) {
    return static_cast<int>((2LL * i + 1) * size / (2LL * stretched));
  };
  sourceColumns_.resize(quarter ? h : w);
  sourceRows_.resize(quarter ? w : h);
  const size_t stride = static_cast<size_t>(canvasStride_);
  if (!quarter) {
    for (int x = 0; x < w; ++x) sourceColumns_[x] = nearest(mirrorX ? w - 1 - x : x, source.width, stretchWidth);
    for (int y = 0; y < h; ++y) sourceRows_[y] = nearest(mirrorY ? h - 1 - y : y, source.height, stretchHeight);
    // The rows read lie a page or more apart, where the hardware does not
    // fetch ahead: the row after next is asked for while this one is copied.
    const int firstColumn = std::min(sourceColumns_.front(), sourceColumns_.back());
    const int lastColumn = std::max(sourceColumns_.front(), sourceColumns_.back());
    for (int y = 0; y < h; ++y) {
      if (y + 2 < h) {
        const uint8_t* ahead = source.Row(sourceRows_[y + 2]);
        for (int x = firstColumn; x <= lastColumn; x += 64) __builtin_prefetch(ahead + x);
        __builtin_prefetch(ahead + lastColumn);
      }
      const uint8_t* from = source.Row(sourceRows_[y]);
      uint8_t* to = origin + y * stride;
      for (int x = 0; x < w; ++x) to[x] = from[sourceColumns_[x]];
    }
  } else {
    // Turned a quarter clockwise: output column x is a source row (read
    // along, so the source is read in its own order), output row y a column.
    for (int y = 0; y < h; ++y) sourceColumns_[y] = nearest(mirrorY ? h - 1 - y : y, source.width, stretchWidth);
    for (int x = 0; x < w; ++x) sourceRows_[x] = nearest(mirrorX ? x : w - 1 - x, source.height, stretchHeight);
    for (int x = 0; x < w; ++x) {
      const uint8_t* from = source.Row(sourceRows_[x]);
      uint8_t* to = origin + x;
      for (int y = 0; y < h; ++y) to[y * stride] = from[sourceColumns_[y]];
    }
  }
}

// v x weight for both sample columns of every target column, for one canvas
// row. A target row reads two canvas rows and most canvas rows serve more
// than one target row, so each is multiplied out once.
const double* RenderPasses::RowProducts(int canvasRow) {
  const size_t n = columns_.a.size();
  double* slot = products_.data() + (canvasRow & 3) * 2 * n;
  if (productRows_[canvasRow & 3] == canvasRow) return slot;
  productRows_[canvasRow & 3] = canvasRow;
  const uint8_t* row = canvas_.data() + static_cast<size_t>(canvasRow) * canvasStride_;
  const int* a = columns_.a.data();
  const int* b = columns_.b.data();
  const double* weightA = columns_.weightA.data();
  const double* weightB = columns_.weightB.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Grey values as doubles from a table: two lookups fill a register.
  const double* value = kByteValues.data();
  for (; i + 2 <= n; i += 2) {
    const __m128d va = _mm_loadh_pd(_mm_load_sd(value + row[a[i]]), value + row[a[i + 1]]);
    const __m128d vb = _mm_loadh_pd(_mm_load_sd(value + row[b[i]]), value + row[b[i + 1]]);
    _mm_storeu_pd(slot + i, _mm_mul_pd(va, _mm_loadu_pd(weightA + i)));
    _mm_storeu_pd(slot + n + i, _mm_mul_pd(vb, _mm_loadu_pd(weightB + i)));
  }
#endif
  for (; i < n; ++i) {
    slot[i] = row[a[i]] * weightA[i];
    slot[n + i] = row[b[i]] * weightB[i];
  }
  return slot;
}

void RenderPasses::ZoomOntoFrame(const PreviewControls& c, int frameWidth, int frameHeight) {
  frame_.assign(static_cast<size_t>(frameWidth) * frameHeight, 255);
  grey_ = frame_.data();
  width_ = frameWidth;
  height_ = frameHeight;

  const float zoom = ZoomFactor(c.ComboBoxZoomIndex);
  const int scaledWidth = ZoomedSize(frameWidth, zoom), scaledHeight = ZoomedSize(frameHeight, zoom);
  // As Zoom in steps.h: one paste at the aligned place, of only the window of
  // the scaled picture that lands in the frame.
  const int dx = frameWidth - scaledWidth, dy = frameHeight - scaledHeight;
  const int x = c.RadioButtonZoomAlignHCenter ? dx / 2 : c.RadioButtonZoomAlignHRight ? dx : 0;
  const int y = c.RadioButtonZoomAlignVCenter ? dy / 2 : c.RadioButtonZoomAlignVBottom ? dy : 0;
  const int left = std::max(0, -x), top = std::max(0, -y);
  const int width = std::min(scaledWidth, frameWidth - x) - left;
  const int height = std::min(scaledHeight, frameHeight - y) - top;
  if (width <= 0 || height <= 0) return;

  columns_.Make(scaledWidth, frameWidth, left, width);
  rows_.Make(scaledHeight, frameHeight, top, height);
  const size_t n = static_cast<size_t>(width);
  products_.resize(4 * 2 * n);
  std::fill(std::begin(productRows_), std::end(productRows_), -1);
  for (int j = 0; j < height; ++j) {
    // Two rows one or two apart, or the same border row: never one slot.
    const double* upper = RowProducts(rows_.a[j]);
    const double* lower = RowProducts(rows_.b[j]);
    const double ha = rows_.weightA[j], hb = rows_.weightB[j];
    uint8_t* to = frame_.data() + static_cast<size_t>(y + top + j) * frameWidth + x + left;
    // The sum in the steps' order: upper row's two columns, then the lower
    // row's. The weights are not negative and add up to one, so the value
    // needs no clamping.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d vha = _mm_set1_pd(ha), vhb = _mm_set1_pd(hb);
    auto sum2 = [&](size_t k) {
      __m128d s = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(upper + k), vha), _mm_mul_pd(_mm_loadu_pd(upper + n + k), vha));
      s = _mm_add_pd(s, _mm_mul_pd(_mm_loadu_pd(lower + k), vhb));
      return _mm_add_pd(s, _mm_mul_pd(_mm_loadu_pd(lower + n + k), vhb));
    };
    for (; i + 4 <= n; i += 4) {
      const __m128i q = _mm_unpacklo_epi64(_mm_cvttpd_epi32(sum2(i)), _mm_cvttpd_epi32(sum2(i + 2)));
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
      const int32_t four = _mm_cvtsi128_si32(bytes);
      std::memcpy(to + i, &four, 4);
    }
#endif
    for (; i < n; ++i) {
      const double sum = upper[i] * ha + upper[n + i] * ha + lower[i] * hb + lower[n + i] * hb;
      to[i] = static_cast<uint8_t>(static_cast<int>(sum));
    }
  }
}

void RenderPasses::Threshold(int blackLevel, bool reverse, Bitmap32& output) const {
  const int t = preview::Threshold(blackLevel);
  uint32_t pixels[256];
  for (int g = 0; g < 256; ++g) pixels[g] = ((g >= t) != reverse) ? 0x00FFFFFFu : 0u;
  const size_t count = static_cast<size_t>(width_) * height_;
  for (size_t i = 0; i < count; ++i) output.pixels[i] = pixels[grey_[i]];
}

namespace {

// Floyd-Steinberg over the table of steps. A value is held as its step, and
// the share from the left moves it along the table, so a row's critical path
// is one load per pixel. That path is as short as it gets; two rows are
// walked together instead, the lower one pixel behind, so that the processor
// runs their two paths side by side.
class DitherWalk {
 public:
  // fromAbove[g]: the address of the step of grey value g through the gamma
  // table, less the biases of the three shares it gets from above.
  explicit DitherWalk(const uintptr_t* fromAbove) : fromAbove_(fromAbove) {}

  // The value of a pixel of grey g that got the lowest slot of shares.
  const DitherStep* Value(uint8_t g, Shares shares) const {
    return reinterpret_cast<const DitherStep*>(fromAbove_[g] + (shares & kSlotMask) * kSlotBytes);
  }
  // The value of a pixel of grey g that gets nothing from above.
  const DitherStep* Value(uint8_t g) const { return Value(g, 3 * kShareBias * kSlotUnit); }

  // One row: its values in, its pixels out, and in their place the values
  // of the row below, from that row's grey values and the shares. A value is
  // replaced once it has been read.
  void OneRow(const DitherStep** values, uint32_t* out, const uint8_t* greyBelow, int w) const {
    Row row;
    row.Step(values[0], out[0]);
    for (int x = 1; x < w; ++x) {
      row.Step(values[x], out[x]);
      values[x - 1] = Value(greyBelow[x - 1], row.shares);
    }
    values[w - 1] = Value(greyBelow[w - 1], row.Last());
  }

  // Two rows, the second one pixel behind the first: a pixel of the second
  // row starts once the first row has handed it its last share.
  void TwoRows(const DitherStep** values, uint32_t* out, uint32_t* outSecond, const uint8_t* greySecond,
               const uint8_t* greyBelow, int w) const {
    Row first, second;
    first.Step(values[0], out[0]);
    if (w > 1) {
      first.Step(values[1], out[1]);
      second.Step(Value(greySecond[0], first.shares), outSecond[0]);
    }
    for (int x = 2; x < w; ++x) {
      first.Step(values[x], out[x]);
      second.Step(Value(greySecond[x - 1], first.shares), outSecond[x - 1]);
      values[x - 2] = Value(greyBelow[x - 2], second.shares);
    }
    second.Step(Value(greySecond[w - 1], first.Last()), outSecond[w - 1]);
    if (w > 1) values[w - 2] = Value(greyBelow[w - 2], second.shares);
    values[w - 1] = Value(greyBelow[w - 1], second.Last());
  }

 private:
  struct Row {
    intptr_t right = 0;
    // The first pixel gets nothing from a pixel to its left: its slot starts
    // with that share's bias alone.
    Shares shares = kShareBias * kSlotUnit << 2 * kSlotBits;

    void Step(const DitherStep* value, uint32_t& out) {
      const DitherStep* step =
          reinterpret_cast<const DitherStep*>(reinterpret_cast<const char*>(value) + right);
      out = step->pixel;
      right = step->right;
      shares = (shares >> kSlotBits) + step->lower;
    }
    // The last pixel's shares: none comes from a pixel to its right.
    Shares Last() const { return (shares >> kSlotBits) + kShareBias * kSlotUnit; }
  };

  const uintptr_t* fromAbove_;
};

}  // namespace

void RenderPasses::Dither(int blackLevel, bool reverse, Bitmap32& output) {
  if (gammaLevel_ != blackLevel) {
    gamma_ = GammaTable(blackLevel);
    gammaLevel_ = blackLevel;
  }
  const int w = width_, h = height_;
  const DitherStep* table = (reverse ? kDitherStepsReversed : kDitherSteps).data();
  // Unsigned arithmetic: the address less the biases may lie before the table.
  for (int g = 0; g < 256; ++g) {
    fromAbove_[g] = reinterpret_cast<uintptr_t>(table + (gamma_[g] - kMinValue)) - 3 * kShareBias * sizeof(DitherStep);
  }
  const DitherWalk walk(fromAbove_.data());
  values_.resize(w);
  const DitherStep** current = values_.data();
  for (int x = 0; x < w; ++x) current[x] = walk.Value(grey_[x]);
  // A row below the last one is never read; any grey row keeps its values
  // inside the table.
  auto greyRow = [this, w, h](int y) { return grey_ + static_cast<size_t>(std::min(y, h - 1)) * w; };

  // A row whose every value is within 2 of black or white hands on no share
  // (7 x 2 / 16 truncates to 0): it is shown as it is, and the row below
  // starts from its grey values alone. White fields around a zoomed picture
  // are such rows.
  const DitherStep* black = table - kMinValue;
  const DitherStep* white = black + 255;
  auto quiet = [black, white, w](const DitherStep* const* values) {
    for (int x = 0; x < w; ++x) {
      const DitherStep* v = values[x];
      if ((v < black - 2 || v > black + 2) && (v < white - 2 || v > white + 2)) return false;
    }
    return true;
  };

  for (int y = 0; y < h;) {
    if (quiet(current)) {
      uint32_t* out = output.Row(y);
      for (int x = 0; x < w; ++x) out[x] = current[x]->pixel;
      const uint8_t* grey = greyRow(y + 1);
      for (int x = 0; x < w; ++x) current[x] = walk.Value(grey[x]);
      ++y;
    } else if (y + 1 < h) {
      walk.TwoRows(current, output.Row(y), output.Row(y + 1), greyRow(y + 1), greyRow(y + 2), w);
      y += 2;
    } else {
      walk.OneRow(current, output.Row(y), greyRow(y + 1), w);
      ++y;
    }
  }
}

void RenderPasses::Render(const GreyImage& source, const PreviewControls& c, int frameWidth, int frameHeight,
                          Bitmap32& output) {
  if (!FrameFits(frameWidth, frameHeight)) throw ui::PictureError("the preview frame is too large to render");
  const bool zoom = c.ComboBoxZoomIndex != 10;
  if (zoom && (frameWidth <= 0 || frameHeight <= 0)) {
    Reshape(output, 0, 0);
    return;
  }
  FitOntoCanvas(source, c, frameWidth, frameHeight);
  if (zoom) ZoomOntoFrame(c, frameWidth, frameHeight);
  Reshape(output, width_, height_);
  if (output.Empty()) return;
  if (c.RadioButtonHalftoneBW) {
    Threshold(c.TrackBarBlacknessAdjust, c.CheckBoxEffectReverse, output);
  } else {
    Dither(c.TrackBarBlacknessAdjust, c.CheckBoxEffectReverse, output);
  }
}

}  // namespace pravik::tunedeck::preview
