// The preview renderer on the sample photograph, and ImageMagick doing a
// comparable job on the same picture, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tunedeck/preview/renderer.h"
#include "tunedeck/preview/sample_photo.h"

namespace pravik::tunedeck {
namespace {

class BenchHost final : public PreviewHost {
 public:
  // Keeps its own copy of the controls, so every render of a run reads the same settings.
  explicit BenchHost(const PreviewControls& c) : controls_(c) {}
  PreviewControls ReadPreviewControls() const override { return controls_; }
  const Bitmap32& ImageSrcPicture() const override { return photo_; }
  void MoveImageDisplay(int, int) override {}
  void PlacePanelDisplay(const preview::Bounds&) override {}
  // Copies the whole picture, so a call made during a timed render adds the cost of that copy to
  // the result.
  void ShowImageDisplay(const Bitmap32& picture) override { shown_ = picture; }

 private:
  PreviewControls controls_;
  Bitmap32 photo_ = SamplePhoto();
  Bitmap32 shown_;
};

// The panel's usual size, dithered, 150% centred.
PreviewControls Dither150() {
  // Fields not set here keep the defaults of PreviewControls.
  PreviewControls c;
  c.PanelImagePreviewWidth = 323;
  c.PanelImagePreviewHeight = 300;
  c.RadioButtonRotate0 = true;
  c.ComboBoxZoomIndex = 20;
  c.RadioButtonZoomAlignHCenter = true;
  c.RadioButtonZoomAlignVCenter = true;
  return c;
}

void BM_PreviewDither150(benchmark::State& state) {
  BenchHost host(Dither150());
  PreviewRenderer renderer(host);
  renderer.SetReady();
  // One render before the loop keeps first-time work out of the measured iterations.
  renderer.RenderPreview();
  for (auto _ : state) renderer.RenderPreview();
}
BENCHMARK(BM_PreviewDither150)->Unit(benchmark::kMicrosecond);

void BM_PreviewPaperRotateThreshold(benchmark::State& state) {
  // Starts from the other benchmark's controls, so panel size and centring stay equal and only the
  // three settings below differ.
  PreviewControls c = Dither150();
  c.CheckBoxPaperRotate = true;
  c.ComboBoxZoomIndex = 10;
  c.RadioButtonHalftoneBW = true;
  BenchHost host(c);
  PreviewRenderer renderer(host);
  renderer.SetReady();
  renderer.RenderPreview();
  for (auto _ : state) renderer.RenderPreview();
}
BENCHMARK(BM_PreviewPaperRotateThreshold)->Unit(benchmark::kMicrosecond);

// The second number in statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 2500 pages give 10000 kB. If the file cannot be read, resident stays 0 and so does the
// result.
long ResidentKilobytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 10,000 renders after a first one: the resident size must not grow.
void BM_PreviewMemoryOver10000Renders(benchmark::State& state) {
  BenchHost host(Dither150());
  PreviewRenderer renderer(host);
  renderer.SetReady();
  // A hundred renders come before the baseline, so that buffers allocated early are not counted as
  // growth.
  for (int i = 0; i < 100; ++i) renderer.RenderPreview();
  const long before = ResidentKilobytes();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) renderer.RenderPreview();
  }
  // The difference is signed: a negative value means that the resident size fell.
  state.counters["rss_growth_kB"] = static_cast<double>(ResidentKilobytes() - before);
}
// A single iteration already holds the 10,000 renders; more iterations would add their growth into
// the same counter.
BENCHMARK(BM_PreviewMemoryOver10000Renders)->Iterations(1)->Unit(benchmark::kMillisecond);

// convert photo.ppm -sample WxH -colorspace gray -dither FloydSteinberg -monochrome out.pgm
void BM_ImageMagickComparableJob(benchmark::State& state) {
  // Without an executable at the fixed path, the bare name leaves the search to the shell's PATH.
  const char* convert = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
  char out[] = "/tmp/preview_bench_XXXXXX";
  // mkstemp creates the file and writes its unique name over the X's, so out must be a writable
  // array. The descriptor is closed below because convert opens the file by name.
  const int fd = mkstemp(out);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  const std::string command = std::string(convert) +
                              " '" PRAVIK_SOURCE_ROOT "/assets/sample-photo.ppm' -sample 363x421 " +
                              "-colorspace gray -dither FloydSteinberg -monochrome pgm:" + out + " 2>/dev/null";
  // This untimed trial run shows whether the command works at all before the loop repeats it. Both
  // outcomes reach the removal of the temporary file.
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("ImageMagick's convert is not available");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  }
  std::remove(out);
}
// The work happens in a child process, whose CPU time is not charged to this one, so wall time is
// the measure.
BENCHMARK(BM_ImageMagickComparableJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace pravik::tunedeck
