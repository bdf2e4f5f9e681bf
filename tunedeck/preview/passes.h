// The preview pipeline of steps.h run as three passes over the picture, with
// the same pixels as the steps one after the other:
//   1. fit, turn and flips: each picture pixel's nearest source pixel. An
//      upright picture under a zoom is not copied: pass 2 reads the source
//      rows in place through the same maps;
//   2. the zoom's bilinear scaling, only of what lands in the frame, with the
//      white around the fitted picture as constants;
//   3. threshold or gamma and Floyd-Steinberg, then reversal, written as the
//      output's 32-bit pixels.
// The buffers stay allocated between renders, so a render at an unchanged
// frame size allocates nothing.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tunedeck/preview/bitmap.h"
#include "tunedeck/preview/controls.h"

namespace pravik::tunedeck::preview {

// One Floyd-Steinberg step: what a value becomes and the shares it hands on.
struct DitherStep;

class RenderPasses {
 public:
  // As RenderPicture in steps.h, from the source's grey values (ToGrey):
  // the fit picks source pixels without mixing them, so their grey values
  // are all the pipeline reads. Throws PictureError for a frame that does
  // not fit kMaxFramePixels.
  void Render(const GreyImage& source, const PreviewControls& controls, int frameWidth, int frameHeight,
              Bitmap32& output);

 private:
  // Sample points of a run of target positions: indexes into the canvas with
  // its white border, and the two weights already divided by b - a. Made
  // again only when the run changes.
  struct Taps {
    std::vector<int> a, b;
    std::vector<double> weightA, weightB;
    int made[4] = {-1, -1, -1, -1};
    void Make(int targetSize, int sourceSize, int first, int count);
  };
  // The taps of the columns that land on the fitted picture rather than on
  // the white around it, [first, end) for each of a and b, as indexes into a
  // picture row.
  struct Picks {
    std::vector<int> a, b;
    int firstA = 0, endA = 0, firstB = 0, endB = 0;
  };

  void FitOntoCanvas(const GreyImage& source, const PreviewControls& controls, int frameWidth, int frameHeight);
  void ZoomOntoFrame(const PreviewControls& controls, int frameWidth, int frameHeight);
  void PrepareProducts(int n);
  const double* RowProducts(int canvasRow);
  void Threshold(int blackLevel, bool reverse, Bitmap32& output) const;
  void Dither(int blackLevel, bool reverse, Bitmap32& output);

  // Pass 1's picture when it is copied: the fitted grey picture, w x h.
  std::vector<uint8_t> canvas_;
  std::vector<int> sourceColumns_, sourceRows_;
  // The fitted picture as pass 2 reads it: the rows of canvas_ or of the
  // source, and the columns of a row (none: a row of canvas_ is the picture
  // row itself). Its place on the zoom's canvas, whose white border of one
  // pixel counts as row and column 0.
  std::vector<const uint8_t*> pictureRows_;
  const int* pictureColumns_ = nullptr;
  int pictureLeft_ = 0, pictureTop_ = 0, pictureWidth_ = 0, pictureHeight_ = 0;
  // The picture the halftone works on (width_ x height_, rows of width_):
  // canvas_ itself at 100%, else frame_.
  std::vector<uint8_t> frame_;
  const uint8_t* grey_ = nullptr;
  int width_ = 0, height_ = 0;
  // Pass 2: the taps, and the horizontal products of the canvas rows in
  // use, four rows in a ring tagged with the row they hold, then those of a
  // white row.
  Taps columns_, rows_;
  Picks picks_;
  std::vector<double> products_;
  int productRows_[4] = {-1, -1, -1, -1};
  // Pass 3: Floyd-Steinberg's values of the row to walk, each held as its
  // entry in the table of steps.
  std::vector<const DitherStep*> values_;
  // For each grey value where it starts in the table of steps, through the
  // gamma table of the last dithered render's black level.
  int fromAboveLevel_ = -1;
  const DitherStep* fromAboveTable_ = nullptr;
  std::array<uintptr_t, 256> fromAbove_{};
};

}  // namespace pravik::tunedeck::preview
