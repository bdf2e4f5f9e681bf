// The preview pipeline of steps.h run as three passes over the picture, with
// the same pixels as the steps one after the other:
//   1. fit, turn and flips: each output pixel is read once from the grey
//      source, straight onto the zoom's white canvas when there is a zoom;
//   2. the zoom's bilinear scaling, only of what lands in the frame;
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
  // its white border, and the two weights already divided by b - a.
  struct Taps {
    std::vector<int> a, b;
    std::vector<double> weightA, weightB;
    void Make(int targetSize, int sourceSize, int first, int count);
  };

  void FitOntoCanvas(const GreyImage& source, const PreviewControls& controls, int frameWidth, int frameHeight);
  void ZoomOntoFrame(const PreviewControls& controls, int frameWidth, int frameHeight);
  const double* RowProducts(int canvasRow);
  void Threshold(int blackLevel, bool reverse, Bitmap32& output) const;
  void Dither(int blackLevel, bool reverse, Bitmap32& output);

  // Pass 1's picture: the fitted grey picture, or with a zoom the frame-sized
  // canvas with a white border of one pixel around it.
  std::vector<uint8_t> canvas_;
  int canvasStride_ = 0;
  std::vector<int> sourceColumns_, sourceRows_;
  // The picture the halftone works on (width_ x height_, rows of width_):
  // canvas_ itself at 100%, else frame_.
  std::vector<uint8_t> frame_;
  const uint8_t* grey_ = nullptr;
  int width_ = 0, height_ = 0;
  // Pass 2: the taps, and the horizontal products of the canvas rows in
  // use, four rows in a ring tagged with the row they hold.
  Taps columns_, rows_;
  std::vector<double> products_;
  int productRows_[4] = {-1, -1, -1, -1};
  // Pass 3: Floyd-Steinberg's values of the row to walk, each held as its
  // entry in the table of steps.
  std::vector<const DitherStep*> values_;
  // The gamma table of the last dithered render's black level, and for each
  // grey value where it starts in the table of steps through it.
  int gammaLevel_ = -1;
  std::array<uint8_t, 256> gamma_{};
  std::array<uintptr_t, 256> fromAbove_{};
};

}  // namespace pravik::tunedeck::preview
