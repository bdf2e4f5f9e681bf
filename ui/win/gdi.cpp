#include "ui/win/gdi.h"

#include <cwchar>
#include <map>
#include <tuple>

#include "common/win/unicode.h"
#include "ui/colors.h"
#include "ui/win/dpi.h"

namespace pravik::ui::win {

BufferedPaint::BufferedPaint(HDC target, const RECT& area) : target_(target), area_(area), memory_(target) {
  bitmap_ = GdiObject<HBITMAP>(CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top));
  old_ = SelectObject(memory_.Get(), bitmap_.Get());
  // Shifts the origin so that callers draw in the target's coordinates. For an area starting at
  // (20, 10), that point lands on the bitmap's first pixel.
  SetWindowOrgEx(memory_.Get(), area.left, area.top, nullptr);
}

BufferedPaint::~BufferedPaint() {
  BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, memory_.Get(), area_.left,
         area_.top, SRCCOPY);
  // The bitmap member is destroyed after this body, and GDI does not delete a bitmap still
  // selected into a DC.
  SelectObject(memory_.Get(), old_);
}

namespace {

COLORREF Resolve(Color color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0xFFFFFF;
}

// Wine's SystemParametersInfo answers "off" whatever the user chose; there
// the choice is read where the user's profile keeps it, as Windows keeps it.
bool WineProfileSaysHighContrast() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return false;
  wchar_t flags[16] = {};
  DWORD size = sizeof flags;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", RRF_RT_REG_SZ,
                   nullptr, flags, &size) != ERROR_SUCCESS) {
    return false;
  }
  return (wcstoul(flags, nullptr, 10) & HCF_HIGHCONTRASTON) != 0;
}

bool ReadHighContrast() {
  HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
  if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != 0 &&
      (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0) {
    return true;
  }
  return WineProfileSaysHighContrast();
}

bool& HighContrastFlag() {
  static bool on = ReadHighContrast();
  return on;
}

}  // namespace

bool HighContrast() { return HighContrastFlag(); }

void SchemeChanged() { HighContrastFlag() = ReadHighContrast(); }

COLORREF SurfaceRgb(Color surface) { return Resolve(SurfaceColor(surface, HighContrast())); }

COLORREF TextRgb(Color text, Color surface) { return Resolve(TextColor(text, surface, HighContrast())); }

HBRUSH BrushFor(Color surface) {
  // Keyed by the colour itself: a changed scheme finds or makes its own.
  static std::map<COLORREF, GdiObject<HBRUSH>> brushes;
  COLORREF rgb = SurfaceRgb(surface);
  auto& brush = brushes[rgb];
  if (brush.Get() == nullptr) brush = GdiObject<HBRUSH>(CreateSolidBrush(rgb));
  return brush.Get();
}

HFONT FontFor(const Font& font, int dpi) {
  static std::map<std::tuple<std::string, int, bool, int>, GdiObject<HFONT>> fonts;
  // The colour is not part of the key, as it belongs to the DC and not to the font.
  auto& handle = fonts[{font.Name, font.Height, font.Bold, dpi}];
  if (handle.Get() == nullptr) {
    LOGFONTW lf{};
    // The sign survives scaling: -12 at 144 DPI gives -18, and GDI takes negative heights as
    // character height without internal leading.
    lf.lfHeight = Scale(font.Height, dpi);
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    std::wstring face = pravik::win::Widen(font.Name);
    // Cuts longer names to LF_FACESIZE - 1 characters and ends them with a null.
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    handle = GdiObject<HFONT>(CreateFontIndirectW(&lf));
  }
  return handle.Get();
}

namespace {

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height marks the rows as running from top to bottom.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

GdiObject<HBITMAP> MakeDib(const Bitmap& bitmap, bool premultiply) {
  BITMAPINFO info = TopDownInfo(bitmap.width, bitmap.height);
  void* bits = nullptr;
  GdiObject<HBITMAP> dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (dib.Get() == nullptr) return dib;
  bool anyAlpha = false;
  for (uint32_t p : bitmap.pixels) anyAlpha = anyAlpha || (p >> 24) != 0;
  auto* out = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
    uint32_t p = bitmap.pixels[i];
    if (!anyAlpha) p |= 0xFF000000u;
    if (premultiply) {
      uint32_t a = p >> 24;
      // Adding 127 rounds to the nearest value: channel 101 at alpha 128 gives 13055 / 255 = 51,
      // where plain division would give 50.
      auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
      p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
    out[i] = p;
  }
  return dib;
}

Bitmap GlyphFor(const Bitmap& glyph, Color surface, bool enabled) {
  if (!HighContrast()) return glyph;
  const COLORREF ink = enabled ? TextRgb(kBtnText, surface) : GetSysColor(COLOR_GRAYTEXT);
  return InkGlyph(glyph, (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink));
}

void DrawBitmap(HDC dc, const Bitmap& bitmap, const RECT& to) {
  if (bitmap.Empty()) return;
  BITMAPINFO info = TopDownInfo(bitmap.width, bitmap.height);
  int oldMode = SetStretchBltMode(dc, HALFTONE);
  // GDI requires the brush origin to be set again after switching to HALFTONE, or the pattern may
  // be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, bitmap.width, bitmap.height,
                bitmap.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
}

void DrawBitmapCrisp(HDC dc, const Bitmap& bitmap, const RECT& on) {
  if (bitmap.Empty()) return;
  // A bitmap larger than the rectangle spills over evenly: 20 pixels in a width of 16 start 2
  // pixels to the left.
  const int left = on.left + (on.right - on.left - bitmap.width) / 2;
  const int top = on.top + (on.bottom - on.top - bitmap.height) / 2;
  BITMAPINFO info = TopDownInfo(bitmap.width, bitmap.height);
  SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(bitmap.width), static_cast<DWORD>(bitmap.height), 0, 0, 0,
                    static_cast<UINT>(bitmap.height), bitmap.pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace pravik::ui::win
