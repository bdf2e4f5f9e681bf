// The arguments of preview-render, split at NUL bytes. What the parser
// accepts must be a render the tool can do: known values only, and a frame
// that is neither empty nor beyond the render's bound.
#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/preview/steps.h"
#include "tunedeck/tools/preview_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik::tunedeck;
  const std::vector<std::string> args = pravik::fuzz::SplitAtNul(pravik::fuzz::Input(data, size).Rest(), 40);
  PreviewRenderArgs parsed;
  const std::string problem = ParsePreviewRenderArgs(args, parsed);
  FUZZ_CHECK(problem.find('\n') == std::string::npos);
  if (!problem.empty()) return 0;
  const PreviewControls& c = parsed.controls;
  FUZZ_CHECK(!parsed.in.empty() && !parsed.out.empty());
  FUZZ_CHECK(c.PanelImagePreviewWidth >= 1 && c.PanelImagePreviewWidth <= 10000);
  FUZZ_CHECK(c.PanelImagePreviewHeight >= 1 && c.PanelImagePreviewHeight <= 10000);
  const preview::Bounds frame =
      preview::FrameBounds(c.PanelImagePreviewWidth, c.PanelImagePreviewHeight, c.CheckBoxPaperRotate);
  FUZZ_CHECK(frame.width >= 1 && frame.height >= 1 && preview::FrameFits(frame.width, frame.height));
  FUZZ_CHECK(c.ComboBoxZoomIndex >= -1 && c.ComboBoxZoomIndex <= 20);
  FUZZ_CHECK(c.TrackBarBlacknessAdjust >= 0 && c.TrackBarBlacknessAdjust <= 100);
  FUZZ_CHECK(parsed.benchRuns >= 0 && parsed.benchRuns <= 1000000);
  FUZZ_CHECK(c.RadioButtonRotate0 + c.RadioButtonRotate90 + c.RadioButtonRotate180 + c.RadioButtonRotate270 <= 1);
  FUZZ_CHECK(!(c.RadioButtonZoomAlignHCenter && c.RadioButtonZoomAlignHRight));
  FUZZ_CHECK(!(c.RadioButtonZoomAlignVCenter && c.RadioButtonZoomAlignVBottom));
  return 0;
}
