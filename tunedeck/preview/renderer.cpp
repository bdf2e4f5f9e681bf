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
  passes_.Render(*source_, controls, frame.width, frame.height, *output_);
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
