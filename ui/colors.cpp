#include "ui/colors.h"

namespace pravik::ui {
namespace {

bool IsOwnGrey(Color color) {
  const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return !IsSystemColor(color) && r == g && g == b && r != 0 && r != 0xFF;
}

Color TextOf(Color surface) {
  switch (surface) {
    case kWindow: return kWindowText;
    case kHighlight: return kHighlightText;
    default: return kBtnText;
  }
}

}  // namespace

Color SurfaceColor(Color color, bool highContrast) {
  if (!highContrast || IsSystemColor(color)) return color;
  return kWindow;
}

Color TextColor(Color color, Color surface, bool highContrast) {
  if (!highContrast) return color;
  surface = SurfaceColor(surface, true);
  if ((color == kGrayText || IsOwnGrey(color)) && surface != kHighlight) return kGrayText;
  return TextOf(surface);
}

Bitmap InkGlyph(const Bitmap& glyph, uint32_t ink) {
  // A glyph without any alpha is opaque throughout, as the peers draw it.
  bool anyAlpha = false;
  for (uint32_t p : glyph.pixels) anyAlpha = anyAlpha || (p >> 24) != 0;
  Bitmap out(glyph.width, glyph.height, 0);
  for (size_t i = 0; i < glyph.pixels.size(); ++i) {
    const uint32_t p = glyph.pixels[i];
    if (anyAlpha && (p >> 24) < 0x80) continue;
    // Light pixels (paper, a pale body) are what the glyph draws on.
    const uint32_t luma = (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000;
    if (luma < 0xC0) out.pixels[i] = ink | 0xFF000000u;
  }
  return out;
}

}  // namespace pravik::ui
