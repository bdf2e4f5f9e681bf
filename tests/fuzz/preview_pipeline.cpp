// The preview pipeline: any picture (a PNM file, or raw pixels) rendered
// with any state of the controls into a small panel. Every render must give
// a picture of the frame's size or smaller, in black and white only.
#include <algorithm>

#include "tests/fuzz/fuzz_input.h"
#include "tunedeck/preview/pnm.h"
#include "tunedeck/preview/renderer.h"
#include "tunedeck/preview/steps.h"

namespace {

using namespace pravik::tunedeck;
namespace ui = pravik::ui;

class FuzzHost final : public PreviewHost {
 public:
  FuzzHost(const PreviewControls& controls, const Bitmap32& picture) : controls_(controls), picture_(picture) {}
  PreviewControls ReadPreviewControls() const override { return controls_; }
  const Bitmap32& ImageSrcPicture() const override { return picture_; }
  void MoveImageDisplay(int, int) override {}
  void PlacePanelDisplay(const preview::Bounds& frame) override { frame_ = frame; }
  void ShowImageDisplay(const Bitmap32& picture) override { shown_ = picture; }

  PreviewControls controls_;
  const Bitmap32& picture_;
  preview::Bounds frame_;
  Bitmap32 shown_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pravik::fuzz::Input input(data, size);
  PreviewControls c;
  c.PanelImagePreviewWidth = input.Byte() % 97;
  c.PanelImagePreviewHeight = input.Byte() % 97;
  const uint8_t switches = input.Byte();
  c.CheckBoxPaperRotate = switches & 1;
  c.CheckBoxFlipHorizontal = switches & 2;
  c.CheckBoxFlipVertical = switches & 4;
  c.RadioButtonHalftoneBW = switches & 8;
  c.CheckBoxEffectReverse = switches & 16;
  const uint8_t angle = input.Byte();
  c.RadioButtonRotate0 = angle & 1;
  c.RadioButtonRotate90 = angle & 2;
  c.RadioButtonRotate180 = angle & 4;
  c.RadioButtonRotate270 = angle & 8;
  c.RadioButtonZoomAlignHCenter = angle & 16;
  c.RadioButtonZoomAlignHRight = angle & 32;
  c.RadioButtonZoomAlignVCenter = angle & 64;
  c.RadioButtonZoomAlignVBottom = angle & 128;
  c.ComboBoxZoomIndex = input.Byte() % 22 - 1;  // -1 (none) to 20
  c.TrackBarBlacknessAdjust = input.Byte() % 101;
  c.TrackBarOffsetX = input.Byte() % 21 - 10;

  Bitmap32 picture;
  const uint8_t kind = input.Byte();
  if (kind & 1) {
    try {
      picture = DecodePnm(input.Rest());
    } catch (const ui::PictureError&) {
      return 0;
    }
    if (picture.width > 512 || picture.height > 512) return 0;  // rendering big ones adds no paths, only time
  } else {
    const int width = 1 + input.Byte() % 64;
    const std::string_view raw = input.Rest();
    const int height = std::min<int>(64, static_cast<int>(raw.size() / 3 / width));
    if (height == 0) return 0;
    picture.Resize(width, height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      picture.pixels[i] = Rgb(uint8_t(raw[3 * i]), uint8_t(raw[3 * i + 1]), uint8_t(raw[3 * i + 2]));
    }
  }

  FuzzHost host(c, picture);
  PreviewRenderer renderer(host);
  renderer.SetReady();
  renderer.RenderPreview();
  const Bitmap32& shown = host.shown_;
  FUZZ_CHECK(shown.width <= host.frame_.width && shown.height <= host.frame_.height);
  FUZZ_CHECK(shown.pixels.size() == static_cast<size_t>(shown.width) * shown.height);
  // A zoom other than 100% always fills the frame.
  if (c.ComboBoxZoomIndex != 10 && !shown.Empty()) {
    FUZZ_CHECK(shown.width == host.frame_.width && shown.height == host.frame_.height);
  }
  for (uint32_t pixel : shown.pixels) FUZZ_CHECK(pixel == 0 || pixel == 0xFFFFFF);
  // The fused passes give the pixels of the steps run one after the other.
  Bitmap32 bySteps;
  preview::RenderPicture(picture, c, host.frame_.width, host.frame_.height, bySteps);
  FUZZ_CHECK(shown == bySteps);
  // A second render of the same state gives the same picture.
  const Bitmap32 first = shown;
  renderer.RenderPreview();
  FUZZ_CHECK(host.shown_ == first);
  return 0;
}
