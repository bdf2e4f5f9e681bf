/*
 * Loads picture files through the flat GDI+ functions into 32-bit pixel bitmaps. The reader starts
 * GDI+ on construction and shuts it down at the end, so reads happen within its lifetime. Read
 * opens the file, checks its size and then either copies the pixels row by row or, above the
 * limit, has ReadScaled draw them smaller. Failing steps that are checked end in a PictureError,
 * and the smart pointers release the GDI+ objects on the way out.
 */
#include "ui/win/gdiplus_picture.h"

#include <windows.h>
#include <objidl.h>  // before gdiplus.h: PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "common/win/unicode.h"

namespace pravik::ui::win {
namespace {

using namespace Gdiplus::DllExports;

struct BitmapDisposer {
  void operator()(Gdiplus::GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
};
using BitmapPtr = std::unique_ptr<Gdiplus::GpBitmap, BitmapDisposer>;

struct GraphicsDeleter {
  void operator()(Gdiplus::GpGraphics* graphics) const { GdipDeleteGraphics(graphics); }
};
struct AttributesDisposer {
  void operator()(Gdiplus::GpImageAttributes* attributes) const { GdipDisposeImageAttributes(attributes); }
};

[[noreturn]] void Fail(const std::string& path, Gdiplus::GpStatus status) {
  // Statuses about reaching the file get their own message. Others, including those from later
  // steps such as drawing, report the number.
  switch (status) {
    case Gdiplus::FileNotFound:
    case Gdiplus::Win32Error:
    case Gdiplus::AccessDenied: throw PictureError("Cannot open the picture file " + path);
    default:
      throw PictureError(path + " is not a picture that can be read (GDI+ status " + std::to_string(status) + ")");
  }
}

// The largest size of the same shape within maxPixels, at least one pixel
// each way.
std::pair<int, int> FittedSize(UINT width, UINT height, long long maxPixels) {
  // Both sides shrink by the square root of the pixel ratio. For 8000 by 6000 and a limit of 12
  // million the ratio is 0.25 and the scale 0.5, giving 4000 by 3000.
  const double scale = std::sqrt(static_cast<double>(maxPixels) / (static_cast<double>(width) * height));
  // Raising a side to 1 can break the limit, which the loop below repairs by trimming the longer
  // side. A picture of 100000 by 1 with a limit of 1000 scales to about 10000 by 1 and is then cut
  // to 1000 by 1.
  int w = std::max(1, static_cast<int>(width * scale));
  int h = std::max(1, static_cast<int>(height * scale));
  while (static_cast<long long>(w) * h > maxPixels) (w >= h ? w : h) -= 1;
  return {w, h};
}

// A picture above maxPixels is drawn scaled into a bitmap of at most
// maxPixels whose pixels are the result's own, so nothing beyond the
// decoder's own work is allocated at full size.
Bitmap ReadScaled(Gdiplus::GpBitmap* source, UINT width, UINT height, long long maxPixels, const std::string& path) {
  const auto [w, h] = FittedSize(width, height, maxPixels);
  Bitmap picture(w, h);
  Gdiplus::GpBitmap* rawTarget = nullptr;
  // The GDI+ bitmap wraps the picture's own memory instead of copying it, so the picture must
  // outlive the target. At four bytes a pixel, rows need no padding and the stride is w * 4.
  Gdiplus::GpStatus status = GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB,
                                                       reinterpret_cast<BYTE*>(picture.pixels.data()), &rawTarget);
  if (status != Gdiplus::Ok) Fail(path, status);
  BitmapPtr target(rawTarget);
  Gdiplus::GpGraphics* rawGraphics = nullptr;
  status = GdipGetImageGraphicsContext(target.get(), &rawGraphics);
  if (status != Gdiplus::Ok) Fail(path, status);
  std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter> graphics(rawGraphics);
  Gdiplus::GpImageAttributes* rawAttributes = nullptr;
  status = GdipCreateImageAttributes(&rawAttributes);
  if (status != Gdiplus::Ok) Fail(path, status);
  std::unique_ptr<Gdiplus::GpImageAttributes, AttributesDisposer> attributes(rawAttributes);
  // Mirrored edges keep the border's colour: the filter would otherwise mix
  // transparency into the outer rows.
  GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
  // Pixels replace what is there, alpha included, instead of being blended over the empty target.
  GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
  GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBilinear);
  // Samples at pixel centres; the default would shift the scaled picture by half a pixel.
  GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
  // The source rectangle is given in pixels, so the resolution stored in the file has no influence
  // on the result.
  status = GdipDrawImageRectRectI(graphics.get(), source, 0, 0, w, h, 0, 0, static_cast<INT>(width),
                                  static_cast<INT>(height), Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
  if (status != Gdiplus::Ok) Fail(path, status);
  // GDI+ lets go of the pixel memory before the picture is handed to the caller, graphics first
  // because it draws on the target.
  graphics.reset();
  target.reset();
  return picture;
}

}  // namespace

GdiplusPictureReader::GdiplusPictureReader() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // If this fails the constructor throws and the destructor does not run, so there is no shutdown
  // without a start.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
    throw PictureError("The picture loader (GDI+) cannot be started");
  }
  token_ = token;
}

GdiplusPictureReader::~GdiplusPictureReader() { Gdiplus::GdiplusShutdown(token_); }

Bitmap GdiplusPictureReader::Read(const std::string& utf8Path, long long maxPixels) const {
  Gdiplus::GpBitmap* raw = nullptr;
  const std::wstring widePath = pravik::win::Widen(utf8Path);
  Gdiplus::GpStatus status = GdipCreateBitmapFromFile(widePath.c_str(), &raw);
  if (status != Gdiplus::Ok) Fail(utf8Path, status);
  BitmapPtr bitmap(raw);

  UINT width = 0, height = 0;
  GdipGetImageWidth(bitmap.get(), &width);
  GdipGetImageHeight(bitmap.get(), &height);
  if (width == 0 || height == 0) throw PictureError(utf8Path + " has no pixels");
  // The product is taken in 64 bits: 70000 by 70000 is 4.9 billion and would wrap in a UINT. A
  // picture exactly at the limit is still copied unscaled.
  if (static_cast<long long>(width) * height > maxPixels) return ReadScaled(bitmap.get(), width, height, maxPixels, utf8Path);

  const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data = {};
  // Asking for 32bppARGB makes GDI+ convert other formats, so the copy below deals with one
  // layout.
  status = GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data);
  if (status != Gdiplus::Ok) Fail(utf8Path, status);

  Bitmap picture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < picture.height; ++y) {
    // Stride is signed and may be negative for images stored bottom up, so the offset is computed
    // as a signed number of bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                        static_cast<ptrdiff_t>(y) * data.Stride);
    std::copy(row, row + picture.width, picture.Row(y));
  }
  GdipBitmapUnlockBits(bitmap.get(), &data);
  return picture;
}

}  // namespace pravik::ui::win
