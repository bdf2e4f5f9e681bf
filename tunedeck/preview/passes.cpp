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

// The source pixel under the centre of each of `stretched` pixels, as the
// plain stretch picks it: (2i + 1) x size / (2 x stretched), carried from one
// pixel to the next instead of a 64-bit division each. In reverse order when
// mirrored.
void NearestPixels(int size, int stretched, bool mirror, std::vector<int>& pixels) {
  pixels.resize(stretched);
  const int64_t denominator = 2 * int64_t{stretched};
  const int64_t stepQuotient = 2 * int64_t{size} / denominator, stepRemainder = 2 * int64_t{size} % denominator;
  int64_t quotient = size / denominator, remainder = size % denominator;
  for (int i = 0; i < stretched; ++i) {
    pixels[mirror ? stretched - 1 - i : i] = static_cast<int>(quotient);
    quotient += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
}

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
  const int run[4] = {targetSize, sourceSize, first, count};
  if (std::equal(std::begin(run), std::end(run), std::begin(made))) return;
  std::copy(std::begin(run), std::end(run), std::begin(made));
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

void RenderPasses::FitOntoCanvas(const GreyImage& source, const PreviewControls& c, int frameWidth, int frameHeight) {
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

  const bool zoom = c.ComboBoxZoomIndex != 10;
  // On the zoom's canvas the picture is centred on white; it is never
  // larger than the frame.
  pictureLeft_ = 1 + (frameWidth - w) / 2;
  pictureTop_ = 1 + (frameHeight - h) / 2;
  pictureWidth_ = w;
  pictureHeight_ = h;
  pictureRows_.resize(h);
  pictureColumns_ = nullptr;
  // An upright zoomed picture is read from the source in place.
  const bool copied = !zoom || quarter;
  canvas_.resize(copied ? static_cast<size_t>(w) * h : 0);
  if (!zoom) {
    grey_ = canvas_.data();
    width_ = w;
    height_ = h;
  }
  if (w == 0) return;

  // The stretch's nearest source pixels, then the half turn and the flips
  // as mirrors of the output's axes.
  const bool halfTurn = angle == 180 || angle == 270;
  const bool mirrorX = c.CheckBoxFlipHorizontal != halfTurn, mirrorY = c.CheckBoxFlipVertical != halfTurn;
  uint8_t* origin = canvas_.data();
  if (!quarter) {
    NearestPixels(source.width, stretchWidth, mirrorX, sourceColumns_);
    NearestPixels(source.height, stretchHeight, mirrorY, sourceRows_);
    if (!copied) {
      for (int y = 0; y < h; ++y) pictureRows_[y] = source.Row(sourceRows_[y]);
      pictureColumns_ = sourceColumns_.data();
      return;
    }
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
      uint8_t* to = origin + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) to[x] = from[sourceColumns_[x]];
    }
  } else {
    // Turned a quarter clockwise: output column x is a source row (read
    // along, so the source is read in its own order), output row y a column.
    NearestPixels(source.width, stretchWidth, mirrorY, sourceColumns_);
    NearestPixels(source.height, stretchHeight, !mirrorX, sourceRows_);
    for (int x = 0; x < w; ++x) {
      const uint8_t* from = source.Row(sourceRows_[x]);
      uint8_t* to = origin + x;
      for (int y = 0; y < h; ++y) to[static_cast<size_t>(y) * w] = from[sourceColumns_[y]];
    }
  }
  if (zoom) {
    for (int y = 0; y < h; ++y) pictureRows_[y] = origin + static_cast<size_t>(y) * w;
  }
}

namespace {

// value x weight for the taps in [first, end), the values picked from a row.
void MultiplyPicked(const uint8_t* row, const int* picks, const double* weights, int first, int end, double* products) {
  int i = first;
#if defined(__SSE2__)
  // A grey value v written into the low bits of the double 2^52 makes
  // 2^52 + v exactly; subtracting 2^52 leaves v, with no conversion
  // instruction or table lookup.
  const __m128i exponent = _mm_set1_epi32(0x43300000);
  const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
  auto values = [&](int k) {
#if defined(__x86_64__)
    const __m128i pair = _mm_cvtsi64_si128(row[picks[k]] | static_cast<uint64_t>(row[picks[k + 1]]) << 32);
#else
    const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(row[picks[k]]), _mm_cvtsi32_si128(row[picks[k + 1]]));
#endif
    return _mm_sub_pd(_mm_castsi128_pd(_mm_unpacklo_epi32(pair, exponent)), twoTo52);
  };
  for (; i + 4 <= end; i += 4) {
    _mm_storeu_pd(products + i, _mm_mul_pd(values(i), _mm_loadu_pd(weights + i)));
    _mm_storeu_pd(products + i + 2, _mm_mul_pd(values(i + 2), _mm_loadu_pd(weights + i + 2)));
  }
#endif
  for (; i < end; ++i) products[i] = row[picks[i]] * weights[i];
}

}  // namespace

// v x weight for both sample columns of every target column, for one canvas
// row. A target row reads two canvas rows and most canvas rows serve more
// than one target row, so each is multiplied out once. Only the taps on the
// picture change from row to row: the others keep the white products that
// PrepareProducts put in every slot.
const double* RenderPasses::RowProducts(int canvasRow) {
  const size_t n = columns_.a.size();
  const int y = canvasRow - pictureTop_;
  if (y < 0 || y >= pictureHeight_) return products_.data() + 4 * 2 * n;
  double* slot = products_.data() + (canvasRow & 3) * 2 * n;
  if (productRows_[canvasRow & 3] == canvasRow) return slot;
  productRows_[canvasRow & 3] = canvasRow;
  const uint8_t* row = pictureRows_[y];
  MultiplyPicked(row, picks_.a.data(), columns_.weightA.data(), picks_.firstA, picks_.endA, slot);
  MultiplyPicked(row, picks_.b.data(), columns_.weightB.data(), picks_.firstB, picks_.endB, slot + n);
  return slot;
}

namespace {

// The frame's white around the window [left, right) x [top, bottom), which
// the zoom then writes whole.
void WhiteAround(std::vector<uint8_t>& frame, size_t frameWidth, size_t left, size_t top, size_t right, size_t bottom) {
  uint8_t* pixels = frame.data();
  std::fill(pixels, pixels + top * frameWidth, uint8_t{255});
  for (size_t row = top; row < bottom; ++row) {
    uint8_t* line = pixels + row * frameWidth;
    std::fill(line, line + left, uint8_t{255});
    std::fill(line + right, line + frameWidth, uint8_t{255});
  }
  std::fill(pixels + bottom * frameWidth, pixels + frame.size(), uint8_t{255});
}

// One target row from the products of its upper and lower canvas rows, in
// the steps' order: the upper row's two columns, then the lower row's. The
// weights are not negative and add up to one, so the value needs no clamping.
void BlendRow(const double* upper, const double* lower, double ha, double hb, int n, uint8_t* to) {
  int i = 0;
#if defined(__SSE2__)
  const __m128d vha = _mm_set1_pd(ha), vhb = _mm_set1_pd(hb);
  auto sum2 = [&](int k) {
    __m128d s = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(upper + k), vha), _mm_mul_pd(_mm_loadu_pd(upper + n + k), vha));
    s = _mm_add_pd(s, _mm_mul_pd(_mm_loadu_pd(lower + k), vhb));
    return _mm_cvttpd_epi32(_mm_add_pd(s, _mm_mul_pd(_mm_loadu_pd(lower + n + k), vhb)));
  };
  for (; i + 8 <= n; i += 8) {
    const __m128i low = _mm_unpacklo_epi64(sum2(i), sum2(i + 2));
    const __m128i high = _mm_unpacklo_epi64(sum2(i + 4), sum2(i + 6));
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(words, words));
  }
  for (; i + 4 <= n; i += 4) {
    const __m128i q = _mm_unpacklo_epi64(sum2(i), sum2(i + 2));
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

}  // namespace

// The picks of the n column taps, and the products of a white row in every
// slot of the ring and in the white slot after it: the taps off the picture
// keep those for the whole render.
void RenderPasses::PrepareProducts(int n) {
  // The taps are in ascending order, so those on the picture are one run.
  auto pick = [this, n](const std::vector<int>& taps, std::vector<int>& picks, int& first, int& end) {
    first = static_cast<int>(std::lower_bound(taps.begin(), taps.end(), pictureLeft_) - taps.begin());
    end = static_cast<int>(std::lower_bound(taps.begin(), taps.end(), pictureLeft_ + pictureWidth_) - taps.begin());
    picks.resize(n);
    for (int i = first; i < end; ++i) {
      const int column = taps[i] - pictureLeft_;
      picks[i] = pictureColumns_ ? pictureColumns_[column] : column;
    }
  };
  pick(columns_.a, picks_.a, picks_.firstA, picks_.endA);
  pick(columns_.b, picks_.b, picks_.firstB, picks_.endB);

  const size_t stride = 2 * static_cast<size_t>(n);
  products_.resize(5 * stride);
  double* white = products_.data() + 4 * stride;
  for (int i = 0; i < n; ++i) {
    white[i] = 255 * columns_.weightA[i];
    white[n + i] = 255 * columns_.weightB[i];
  }
  for (int ring = 0; ring < 4; ++ring) {
    double* slot = products_.data() + ring * stride;
    std::copy(white, white + picks_.firstA, slot);
    std::copy(white + picks_.endA, white + n, slot + picks_.endA);
    std::copy(white + n, white + n + picks_.firstB, slot + n);
    std::copy(white + n + picks_.endB, white + stride, slot + n + picks_.endB);
  }
  std::fill(std::begin(productRows_), std::end(productRows_), -1);
}

void RenderPasses::ZoomOntoFrame(const PreviewControls& c, int frameWidth, int frameHeight) {
  frame_.resize(static_cast<size_t>(frameWidth) * frameHeight);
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
  if (width <= 0 || height <= 0) {
    std::fill(frame_.begin(), frame_.end(), uint8_t{255});
    return;
  }
  const size_t windowLeft = static_cast<size_t>(x + left), windowTop = static_cast<size_t>(y + top);
  WhiteAround(frame_, frameWidth, windowLeft, windowTop, windowLeft + width, windowTop + height);

  columns_.Make(scaledWidth, frameWidth, left, width);
  rows_.Make(scaledHeight, frameHeight, top, height);
  PrepareProducts(width);
  for (int j = 0; j < height; ++j) {
    // Two rows one or two apart, or the same border row: never one slot.
    const double* upper = RowProducts(rows_.a[j]);
    const double* lower = RowProducts(rows_.b[j]);
    BlendRow(upper, lower, rows_.weightA[j], rows_.weightB[j], width,
             frame_.data() + (windowTop + j) * frameWidth + windowLeft);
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
      const DitherStep* step = reinterpret_cast<const DitherStep*>(reinterpret_cast<const char*>(value) + right);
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
  const DitherStep* table = (reverse ? kDitherStepsReversed : kDitherSteps).data();
  if (fromAboveLevel_ != blackLevel || fromAboveTable_ != table) {
    const std::array<uint8_t, 256> gamma = GammaTable(blackLevel);
    // Unsigned arithmetic: the address less the biases may lie before the table.
    for (int g = 0; g < 256; ++g) {
      fromAbove_[g] = reinterpret_cast<uintptr_t>(table + (gamma[g] - kMinValue)) - 3 * kShareBias * sizeof(DitherStep);
    }
    fromAboveLevel_ = blackLevel;
    fromAboveTable_ = table;
  }
  const int w = width_, h = height_;
  const DitherWalk walk(fromAbove_.data());
  values_.resize(w);
  const DitherStep** current = values_.data();
  for (int x = 0; x < w; ++x) current[x] = walk.Value(grey_[x]);
  // A row below the last one is never read; any grey row keeps its values
  // inside the table.
  auto greyRow = [this, w, h](int y) { return grey_ + static_cast<size_t>(std::min(y, h - 1)) * w; };

  int y = 0;
  for (; y + 1 < h; y += 2) {
    walk.TwoRows(current, output.Row(y), output.Row(y + 1), greyRow(y + 1), greyRow(y + 2), w);
  }
  if (y < h) walk.OneRow(current, output.Row(y), greyRow(y + 1), w);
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
