#include "ui/win/gdiplus_picture.h"

#include <windows.h>
#include <objidl.h>  // before gdiplus.h: PROPID, left out by WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include <algorithm>
#include <memory>

#include "common/win/unicode.h"

namespace pravik::ui::win {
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

}  // namespace

GdiplusPictureReader::GdiplusPictureReader() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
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
  if (static_cast<long long>(width) * height > maxPixels) throw PictureError(utf8Path + " is too large");

  const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data = {};
  status = GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data);
  if (status != Gdiplus::Ok) Fail(utf8Path, status);

  Bitmap picture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                        static_cast<ptrdiff_t>(y) * data.Stride);
    std::copy(row, row + picture.width, picture.Row(y));
  }
  GdipBitmapUnlockBits(bitmap.get(), &data);
  return picture;
}

}  // namespace pravik::ui::win
