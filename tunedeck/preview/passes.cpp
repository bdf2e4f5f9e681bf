#include "tunedeck/preview/passes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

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

// Eight bytes, so that a step is one scaled index away from another.
struct alignas(8) DitherStep {
  int8_t right, lowerLeft, lower, lowerRight;  // |share| <= 127 x 7 / 16
  uint32_t pixel;                              // the value shown: 0 or 0x00FFFFFF
};
static_assert(sizeof(DitherStep) == 8);

namespace {

// Each share is truncated toward zero on its own and the remainder is lost.
// Reversed, the pixel shown is the other one.
constexpr auto DitherSteps(bool reverse) {
  std::array<DitherStep, kMaxValue - kMinValue + 1> steps{};
  for (int v = kMinValue; v <= kMaxValue; ++v) {
    const int32_t n = v >= 128 ? 255 : 0;
    const int32_t e = v - n;
    steps[v - kMinValue] = {static_cast<int8_t>(e * 7 / 16), static_cast<int8_t>(e * 3 / 16),
                            static_cast<int8_t>(e * 5 / 16), static_cast<int8_t>(e * 1 / 16),
                            static_cast<uint32_t>(reverse ? 255 - n : n) * 0x010101u};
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

// One row of Floyd-Steinberg. A value is held as its step in the table, and a
// share moves it along the table, so the row's critical path is one load per
// pixel: the step of the pixel's own value, indexed by the share from the
// left. The shares to the row below are summed in registers and stored, on
// top of that row's grey value through the gamma table, once a pixel has
// received its last one.
struct DitherRow {
  const DitherStep* const* values;
  uint32_t* out;
  const DitherStep** below;
  const uint8_t* greyBelow;
  ptrdiff_t fromLeft = 0, lower = 0, lowerRight = 0;

  template <bool kFirst>
  void Step(int x, const DitherStep* steps, const uint8_t* gamma) {
    const DitherStep& step = values[x][fromLeft];
    out[x] = step.pixel;
    fromLeft = step.right;
    if (!kFirst) below[x - 1] = steps + (gamma[greyBelow[x - 1]] + lower + step.lowerLeft);
    lower = lowerRight + step.lower;
    lowerRight = step.lowerRight;
  }
  void Finish(int width, const DitherStep* steps, const uint8_t* gamma) {
    below[width - 1] = steps + (gamma[greyBelow[width - 1]] + lower);
  }
};

}  // namespace

void RenderPasses::Dither(int blackLevel, bool reverse, Bitmap32& output) {
  if (gammaLevel_ != blackLevel) {
    gamma_ = GammaTable(blackLevel);
    gammaLevel_ = blackLevel;
  }
  const int w = width_, h = height_;
  const DitherStep* steps = (reverse ? kDitherStepsReversed : kDitherSteps).data() - kMinValue;
  const uint8_t* gamma = gamma_.data();
  current_.resize(w);
  next_.resize(w);
  const DitherStep** current = current_.data();
  const DitherStep** next = next_.data();
  for (int x = 0; x < w; ++x) current[x] = steps + gamma[grey_[x]];
  // A row below the last one is never read; any grey row keeps its values
  // inside the table.
  auto greyRow = [this, w, h](int y) { return grey_ + static_cast<size_t>(std::min(y, h - 1)) * w; };

  // A row whose every value is within 2 of black or white hands on no share
  // (7 x 2 / 16 truncates to 0): it is shown as it is, and the row below
  // starts from its grey values alone. White fields around a zoomed picture
  // are such rows.
  auto quiet = [steps, w](const DitherStep* const* values) {
    for (int x = 0; x < w; ++x) {
      const DitherStep* v = values[x];
      if ((v < steps - 2 || v > steps + 2) && (v < steps + 253 || v > steps + 257)) return false;
    }
    return true;
  };

  for (int y = 0; y < h; ++y) {
    if (quiet(current)) {
      uint32_t* out = output.Row(y);
      for (int x = 0; x < w; ++x) out[x] = current[x]->pixel;
      const uint8_t* grey = greyRow(y + 1);
      for (int x = 0; x < w; ++x) current[x] = steps + gamma[grey[x]];
      continue;
    }
    DitherRow row{current, output.Row(y), next, greyRow(y + 1)};
    row.Step<true>(0, steps, gamma);
    for (int x = 1; x < w; ++x) row.Step<false>(x, steps, gamma);
    row.Finish(w, steps, gamma);
    std::swap(current, next);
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
