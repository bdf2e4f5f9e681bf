// Handles of GDI objects and device contexts, released by their owners.
#pragma once
#include <windows.h>

#include <string>
#include <utility>

#include "ui/image.h"
#include "ui/types.h"

namespace pravik::ui::win {

template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  H Get() const { return handle_; }
  void Reset() {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = nullptr;
  }

 private:
  H handle_ = nullptr;
};

// Selects an object into a DC for the scope.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, old_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class MemoryDC {
 public:
  explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDC() { DeleteDC(dc_); }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// Paints into an off-screen bitmap and copies it to the target at the end,
// so that a control never shows half-drawn.
class BufferedPaint {
 public:
  BufferedPaint(HDC target, const RECT& area);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  HDC Get() const { return memory_.Get(); }

 private:
  HDC target_;
  RECT area_;
  MemoryDC memory_;
  GdiObject<HBITMAP> bitmap_;
  HGDIOBJ old_;
};

// Whether the user's scheme is a high-contrast one; read once and again
// after SchemeChanged (the system's colours or its settings changed).
bool HighContrast();
void SchemeChanged();
// The one place that turns a control's colours into the DC's: a surface's
// brush and colour, and the colour of text or lines on a surface, as
// ui/colors.h chooses them for the scheme of the moment.
COLORREF SurfaceRgb(Color surface);
COLORREF TextRgb(Color text, Color surface);
// Shared brushes and fonts, alive until the program ends. The brush is the
// surface's (SurfaceRgb).
HBRUSH BrushFor(Color surface);
HFONT FontFor(const Font& font, int dpi);

// A top-down 32-bit DIB section of the bitmap, premultiplied for GdiAlphaBlend
// when asked. A picture whose alpha is 0 everywhere carries none and is
// taken as opaque.
GdiObject<HBITMAP> MakeDib(const Bitmap& bitmap, bool premultiply);
// A glyph in its own colours, or in high contrast in the text colour of
// `surface` (grey text when disabled).
Bitmap GlyphFor(const Bitmap& glyph, Color surface, bool enabled);
// Draws the bitmap into the rectangle, stretching with halftoning.
void DrawBitmap(HDC dc, const Bitmap& bitmap, const RECT& to);
// The bitmap at its own size, centred on `on`: every pixel one screen pixel.
void DrawBitmapCrisp(HDC dc, const Bitmap& bitmap, const RECT& on);

}  // namespace pravik::ui::win
