// The state of the main form's controls that the preview reads, one field
// per control, filled by the form at every render.
#pragma once

namespace pravik::tunedeck {

struct PreviewControls {
  // The size of PanelImagePreview, in screen pixels.
  int PanelImagePreviewWidth = 0;
  int PanelImagePreviewHeight = 0;

  bool CheckBoxPaperRotate = false;
  bool RadioButtonRotate0 = false;
  bool RadioButtonRotate90 = false;
  bool RadioButtonRotate180 = false;
  bool RadioButtonRotate270 = false;
  bool CheckBoxFlipHorizontal = false;
  bool CheckBoxFlipVertical = false;

  // ComboBoxZoom's item index: 0 is 50%, 10 is 100%, -1 none selected.
  int ComboBoxZoomIndex = 10;
  bool RadioButtonZoomAlignHCenter = false;
  bool RadioButtonZoomAlignHRight = false;
  bool RadioButtonZoomAlignVCenter = false;
  bool RadioButtonZoomAlignVBottom = false;

  // Threshold when checked; dither otherwise, also when neither halftone
  // button is checked.
  bool RadioButtonHalftoneBW = false;
  int TrackBarBlacknessAdjust = 50;  // 0 to 100
  bool CheckBoxEffectReverse = false;

  int TrackBarOffsetX = 0;  // -10 to 10
  int TrackBarOffsetY = 0;
};

}  // namespace pravik::tunedeck
