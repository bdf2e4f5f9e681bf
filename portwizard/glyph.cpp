#include "portwizard/glyph.h"

namespace pravik::portwizard {
namespace {

constexpr uint32_t kBody = 0xFF4A5A70;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kTray = 0xFF2E3A4A;
constexpr uint32_t kLight = 0xFF3CB371;
constexpr uint32_t kLines = 0xFF9AA6B4;

}  // namespace

ui::Bitmap PrinterPicture() {
  ui::Bitmap b(32, 32, 0);
  b.Fill(9, 3, 22, 11, kPaper);    // paper going in
  b.Fill(3, 11, 28, 23, kBody);    // the body
  b.Fill(6, 20, 25, 21, kTray);    // the slot
  b.Fill(24, 14, 26, 15, kLight);  // ready light
  b.Fill(9, 23, 22, 29, kPaper);   // the label coming out
  for (int y = 25; y < 30; y += 2) b.Fill(11, y, 20, y, kLines);
  return b;
}

}  // namespace pravik::portwizard
