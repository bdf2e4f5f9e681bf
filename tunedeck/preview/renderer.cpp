/*
 * Draws the preview in stages: the picture is moved to its offset, the frame is placed, the sample
 * is reduced to grey, and the passes render it at screen resolution. The grey copy outlives a
 * render, so a changed sample shows only after ResetPreviewSource.
 */
#include "tunedeck/preview/renderer.h"

namespace pravik::tunedeck {

void PreviewRenderer::RenderPreview() {
  if (!ready_) return;
  ApplyPreviewOffset();
  const PreviewControls controls = host_.ReadPreviewControls();
  const preview::Bounds frame = preview::FrameBounds(controls.PanelImagePreviewWidth, controls.PanelImagePreviewHeight,
                                                     controls.CheckBoxPaperRotate);
  host_.PlacePanelDisplay(frame);
  if (!source_) preview::ToGrey(host_.ImageSrcPicture(), source_.emplace());
  if (!output_) output_.emplace();
  // Rounded as the screen rounds the frame's own edges.
  const auto physical = [dpi = host_.PreviewDpi()](int units) { return (units * dpi + 48) / 96; };
  // At 144 dpi a side of 101 units becomes (14544 + 48) / 96 = 152 pixels.
  passes_.Render(*source_, controls, physical(frame.width), physical(frame.height), *output_);
  host_.ShowImageDisplay(*output_);
}

void PreviewRenderer::ApplyPreviewOffset() {
  const PreviewControls controls = host_.ReadPreviewControls();
  host_.MoveImageDisplay(2 * controls.TrackBarOffsetX, 2 * controls.TrackBarOffsetY);
}

void PreviewRenderer::ResetPreviewSource() {
  source_.reset();
  output_.reset();
}

}  // namespace pravik::tunedeck
