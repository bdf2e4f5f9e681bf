#include "portwizard/glyph.h"

namespace pravik::portwizard {
namespace {

constexpr uint32_t kBody = 0xFF4A5A70;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kTray = 0xFF2E3A4A;
constexpr uint32_t kLight = 0xFF3CB371;
constexpr uint32_t kLines = 0xFF9AA6B4;

void Fill(ui::Bitmap& b, int x0, int y0, int x1, int y1, uint32_t color) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) b.At(x, y) = color;
  }
}

}  // namespace

ui::Bitmap PrinterPicture() {
  ui::Bitmap b(32, 32, 0);
  Fill(b, 9, 3, 23, 12, kPaper);    // paper going in
  Fill(b, 3, 11, 29, 24, kBody);    // the body
  Fill(b, 6, 20, 26, 22, kTray);    // the slot
  Fill(b, 24, 14, 27, 16, kLight);  // ready light
  Fill(b, 9, 23, 23, 30, kPaper);   // the label coming out
  for (int y = 25; y < 30; y += 2) Fill(b, 11, y, 21, y + 1, kLines);
  return b;
}

}  // namespace pravik::portwizard
