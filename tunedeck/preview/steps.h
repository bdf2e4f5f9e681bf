// The steps of the preview pipeline, in the order RenderPicture runs them.
// Integer divisions truncate toward zero; so do conversions of floating
// point values to integers.
#pragma once
#include <array>
#include <cstdint>

#include "tunedeck/preview/bitmap.h"
#include "tunedeck/preview/controls.h"

namespace pravik::tunedeck::preview {

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A render holds a few frame-sized rasters at once (the fitted picture, its
// grey copy, the zoom's canvas, its bordered copy and window: some 8 bytes a
// pixel). Frames above this many pixels are refused rather than rendered.
constexpr long long kMaxFramePixels = 1LL << 24;
bool FrameFits(int frameWidth, int frameHeight);

// PanelDisplay inside PanelImagePreview: paper-shaped, upright or turned.
Bounds FrameBounds(int panelWidth, int panelHeight, bool paperRotate);

// 0, 90, 180 or 270; paper rotation adds 90 and 360 wraps to 0.
int Angle(const PreviewControls& controls);

// Plain nearest-neighbour stretch: every target pixel takes the source pixel
// under its centre. Integer arithmetic, so every build gives the same pixels.
void Stretch(const Bitmap32& source, int width, int height, Bitmap32& target);

// Fits the whole source into a frameWidth x frameHeight frame, the size
// truncated. For 90 and 270 the picture is scaled first and then turned a
// quarter clockwise, so the turn works on the small picture.
void Fit(const Bitmap32& source, int angle, int frameWidth, int frameHeight, Bitmap32& output);

void Rotate180(Bitmap32& picture);

// Luma in 16-bit fixed point.
void ToGrey(const Bitmap32& picture, GreyImage& grey);

void FlipHorizontal(GreyImage& grey);
void FlipVertical(GreyImage& grey);

// The zoom of ComboBoxZoom's item index, in single precision.
float ZoomFactor(int zoomIndex);
// A zoomed side: trunc(side x zoom), the product taken in double precision.
int ZoomedSize(int side, float zoom);

// Scales the source to targetWidth x targetHeight with bilinear weights on
// sample points about one pixel on each side of the exact position; points
// outside the source read as white. Only the target pixels inside window are
// computed, and target gets the window's size.
void ResampleWindow(const GreyImage& source, int targetWidth, int targetHeight, const Bounds& window,
                    GreyImage& target);

// Centres the picture on a white frame-sized canvas, scales the canvas by the
// zoom and places the result in the frame by the alignment buttons: shrunk
// pictures are pasted, enlarged ones are cut.
void Zoom(GreyImage& grey, int frameWidth, int frameHeight, const PreviewControls& controls);

int Threshold(int blackLevel);
void ApplyThreshold(GreyImage& grey, int blackLevel);

std::array<uint8_t, 256> GammaTable(int blackLevel);
// Gamma table, then Floyd-Steinberg.
void Dither(GreyImage& grey, int blackLevel);
// Error diffusion with integer shares (7, 3, 5, 1 sixteenths, truncated
// toward zero) in plain row order; leaves only 0 and 255.
void FloydSteinberg(GreyImage& grey);

void Reverse(GreyImage& grey);

// Grey values as 32-bit pixels with red, green and blue equal.
void ToPixels(const GreyImage& grey, Bitmap32& output);

// A render's picture for a frameWidth x frameHeight frame: fitted, turned,
// grey, flipped, zoomed, halftoned and reversed as the controls say, by the
// steps above run one after the other on whole pictures. The renderer uses
// RenderPasses, which fuses them; this is what its pixels are held to.
// Throws PictureError for a frame that does not fit kMaxFramePixels.
void RenderPicture(const Bitmap32& source, const PreviewControls& controls, int frameWidth, int frameHeight,
                   Bitmap32& output);

}  // namespace pravik::tunedeck::preview
