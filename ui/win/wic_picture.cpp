#include "ui/win/wic_picture.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "common/win/com_thread.h"
#include "common/win/unicode.h"
#include "ui/picture_shrink.h"

namespace pravik::ui::win {
namespace {

// Owns one reference to a COM object.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T** Out() { return &p_; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// A band of rows converted at a time, and the widest row read (256 MiB as
// the programs' pixels).
constexpr UINT kBandBytes = 4u << 20;
constexpr UINT kMaxRowPixels = 1u << 26;

[[noreturn]] void Fail(const std::string& path, HRESULT hr) {
  switch (hr) {
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
    case HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION):
    case HRESULT_FROM_WIN32(ERROR_INVALID_NAME): throw PictureError("Cannot open the picture file " + path);
    case E_OUTOFMEMORY: throw PictureError(path + " is too large to be read");
    default: throw PictureError(path + " is not a picture that can be read (WIC error " + Hex(hr) + ")");
  }
}

void Check(const std::string& path, HRESULT hr) {
  if (FAILED(hr)) Fail(path, hr);
}

}  // namespace

Bitmap ReadPicture(const std::string& utf8Path, long long maxPixels) {
  const pravik::win::ComForThisThread com;
  ComRef<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) throw PictureError("The picture loader (WIC) cannot be started (" + Hex(hr) + ")");

  const std::wstring widePath = pravik::win::Widen(utf8Path);
  ComRef<IWICBitmapDecoder> decoder;
  Check(utf8Path, factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, decoder.Out()));
  ComRef<IWICBitmapFrameDecode> frame;
  Check(utf8Path, decoder->GetFrame(0, frame.Out()));
  UINT width = 0, height = 0;
  Check(utf8Path, frame->GetSize(&width, &height));
  if (width == 0 || height == 0) throw PictureError(utf8Path + " has no pixels");

  // Straight (not premultiplied) alpha, as the programs' pixels carry it.
  ComRef<IWICFormatConverter> converter;
  Check(utf8Path, factory->CreateFormatConverter(converter.Out()));
  Check(utf8Path, converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom));
  if (width > kMaxRowPixels || height > static_cast<UINT>(INT_MAX)) {
    throw PictureError(utf8Path + " is too large to be read");
  }
  if (static_cast<long long>(width) * height <= maxPixels) {
    Bitmap picture(static_cast<int>(width), static_cast<int>(height));
    Check(utf8Path, converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.pixels.size() * 4),
                                          reinterpret_cast<BYTE*>(picture.pixels.data())));
    return picture;
  }

  // Too many pixels: the rows are converted a band at a time and shrunk as
  // they come, so the frame is never held whole as the programs' pixels.
  const auto [w, h] = FittedSize(width, height, maxPixels);
  PictureShrinker shrinker(static_cast<int>(width), static_cast<int>(height), w, h);
  const UINT band = std::clamp<UINT>(kBandBytes / (width * 4), 1, height);
  std::vector<uint32_t> rows(static_cast<size_t>(width) * band);
  for (UINT y = 0; y < height; y += band) {
    const UINT count = std::min(band, height - y);
    const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(count)};
    Check(utf8Path, converter->CopyPixels(&rect, width * 4, width * 4 * count, reinterpret_cast<BYTE*>(rows.data())));
    for (UINT i = 0; i < count; ++i) shrinker.AddRow(rows.data() + static_cast<size_t>(i) * width);
  }
  return shrinker.Take();
}

}  // namespace pravik::ui::win
