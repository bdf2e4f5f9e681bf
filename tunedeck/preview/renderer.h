// The preview on the main form: a sample picture fitted into a paper-shaped
// frame and shown as the thermal printer would roughly print it with the
// controls' current settings.
//
// The form owns the controls: PanelImagePreview (the grey area), the frame
// PanelDisplay inside it, ImageDisplay inside the frame, and the hidden
// ImageSrc that holds the sample picture. The renderer owns the source bitmap
// (ImageSrc's picture, copied at the first render) and the output bitmap.
#pragma once
#include <optional>

#include "tunedeck/preview/bitmap.h"
#include "tunedeck/preview/controls.h"
#include "tunedeck/preview/passes.h"
#include "tunedeck/preview/steps.h"

namespace pravik::tunedeck {

class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  virtual PreviewControls ReadPreviewControls() const = 0;
  virtual const Bitmap32& ImageSrcPicture() const = 0;
  // ImageDisplay's top-left corner inside PanelDisplay.
  virtual void MoveImageDisplay(int left, int top) = 0;
  // PanelDisplay's bounds inside PanelImagePreview; ImageDisplay takes the
  // frame's width and height.
  virtual void PlacePanelDisplay(const preview::Bounds& frame) = 0;
  // ImageDisplay keeps its own copy of the picture.
  virtual void ShowImageDisplay(const Bitmap32& picture) = 0;
  // ImageDisplay's screen pixels per inch: the picture is made at that
  // resolution, one printed dot a screen pixel, so that nothing stretches it.
  virtual int PreviewDpi() const { return 96; }
};

class PreviewRenderer {
 public:
  explicit PreviewRenderer(PreviewHost& host) : host_(host) {}
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Set once by the settings load; until then a render does nothing.
  void SetReady() { ready_ = true; }
  bool Ready() const { return ready_; }

  void RenderPreview();
  // Two screen pixels per offset step (0.5 mm); the picture is not redrawn.
  void ApplyPreviewOffset();
  // The next render copies ImageSrc's picture again.
  void ResetPreviewSource();
  bool HasSource() const { return source_.has_value(); }

 private:
  PreviewHost& host_;
  bool ready_ = false;
  // The source bitmap, held as its grey values: all that the render reads.
  std::optional<GreyImage> source_;
  std::optional<Bitmap32> output_;
  // The render's working buffers, kept for the next render.
  preview::RenderPasses passes_;
};

}  // namespace pravik::tunedeck
