/*
 * Decodes a picture file through GDI+ into opaque 32-bit pixels. The constructor starts GDI+ and
 * the destructor shuts it down, so Load has to run between the two. Load opens the file, checks
 * its size, locks its pixels as ARGB and blends each one over white; a failed open or lock leaves
 * through Fail as a PictureError.
 */
#include "tunedeck/preview/win/gdiplus_loader.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "common/win/unicode.h"
#include "tunedeck/preview/pnm.h"

namespace pravik::tunedeck::win {
namespace {

using namespace Gdiplus::DllExports;

struct BitmapDisposer {
  void operator()(Gdiplus::GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
};
using BitmapPtr = std::unique_ptr<Gdiplus::GpBitmap, BitmapDisposer>;

[[noreturn]] void Fail(const std::string& path, Gdiplus::GpStatus status) {
  switch (status) {
    case Gdiplus::FileNotFound:
    case Gdiplus::Win32Error:
    case Gdiplus::AccessDenied: throw PictureError("Cannot open the picture file " + path);
    default:
      throw PictureError(path + " is not a picture that can be read (GDI+ status " + std::to_string(status) + ")");
  }
}

// Blends straight alpha over white; adding 127 before the division rounds to nearest. Black at
// alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever the colour.
uint32_t OverWhite(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb & 0xFFFFFF;
  auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return Rgb(mix(RedOf(argb)), mix(GreenOf(argb)), mix(BlueOf(argb)));
}

}  // namespace

GdiplusPictureLoader::GdiplusPictureLoader() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
    throw PictureError("The picture loader (GDI+) cannot be started");
  }
  token_ = token;
}

GdiplusPictureLoader::~GdiplusPictureLoader() { Gdiplus::GdiplusShutdown(token_); }

Bitmap32 GdiplusPictureLoader::Load(const std::string& utf8Path) const {
  Gdiplus::GpBitmap* raw = nullptr;
  const std::wstring widePath = pravik::win::Widen(utf8Path);
  Gdiplus::GpStatus status = GdipCreateBitmapFromFile(widePath.c_str(), &raw);
  if (status != Gdiplus::Ok) Fail(utf8Path, status);
  // Owned from here on, so the throws below still dispose the image.
  BitmapPtr bitmap(raw);

  UINT width = 0, height = 0;
  GdipGetImageWidth(bitmap.get(), &width);
  GdipGetImageHeight(bitmap.get(), &height);
  if (width == 0 || height == 0) throw PictureError(utf8Path + " has no pixels");
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in UINT and pass the limit.
  if (static_cast<long long>(width) * height > kMaxPicturePixels) throw PictureError(utf8Path + " is too large");

  const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data = {};
  status = GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data);
  if (status != Gdiplus::Ok) Fail(utf8Path, status);

  Bitmap32 picture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < picture.height; ++y) {
    // Rows are found through Stride, in bytes, as it may differ from width * 4 and is negative for
    // bottom-up data.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    uint32_t* to = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) to[x] = OverWhite(row[x]);
  }
  GdipBitmapUnlockBits(bitmap.get(), &data);
  return picture;
}

}  // namespace pravik::tunedeck::win
