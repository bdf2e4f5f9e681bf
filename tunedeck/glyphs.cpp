/*
 * Draws each picture by filling rectangles on a cleared 32 x 32 bitmap, with later fills covering
 * earlier ones. The two printer pictures share one base drawing, and slanted strokes are small
 * squares moved one pixel per step.
 */
#include "tunedeck/glyphs.h"

#include <cstdlib>

namespace pravik::tunedeck {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kInk = 0xFF3C4A5A;
constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF2D7DD2;
constexpr uint32_t kRed = 0xFFD23C3C;
constexpr uint32_t kGreen = 0xFF2E9E4F;

// Fill's corners are inclusive, so equal coordinates give an edge one pixel thick.
void Frame(ui::Bitmap& b, int x0, int y0, int x1, int y1, uint32_t color) {
  b.Fill(x0, y0, x1, y0, color);
  b.Fill(x0, y1, x1, y1, color);
  b.Fill(x0, y0, x0, y1, color);
  b.Fill(x1, y0, x1, y1, color);
}

// A printer body with a sheet coming out of it.
ui::Bitmap Printer(bool withLines) {
  ui::Bitmap b(kSize, kSize, 0);
  // Painted back to front: the upper sheet, the body, then the lower sheet, which covers part of
  // the body from y = 20.
  b.Fill(9, 3, 22, 12, kPaper);
  Frame(b, 9, 3, 22, 12, kInk);
  b.Fill(4, 12, 27, 23, 0xFFB8C4D0);
  Frame(b, 4, 12, 27, 23, kInk);
  b.Fill(22, 15, 24, 16, kGreen);
  b.Fill(9, 20, 22, 29, kPaper);
  Frame(b, 9, 20, 22, 29, kInk);
  if (withLines) {
    for (int y = 23; y <= 27; y += 2) b.Fill(11, y, 20, y, kBlue);
  }
  return b;
}

}  // namespace

ui::Bitmap TestPageGlyph() { return Printer(true); }
ui::Bitmap PrinterGlyph() {
  ui::Bitmap b = Printer(false);
  // A small wrench over the body.
  for (int i = 0; i < 10; ++i) b.Fill(14 + i, 26 - i, 15 + i, 27 - i, kBlue);
  return b;
}

ui::Bitmap EditGlyph() {
  ui::Bitmap b(kSize, kSize, 0);
  // The stroke starts at the lower left, so the first three steps form the dark tip.
  for (int i = 0; i < 18; ++i) b.Fill(6 + i, 23 - i, 9 + i, 26 - i, i < 3 ? kInk : kBlue);
  return b;
}

ui::Bitmap DeleteGlyph() {
  ui::Bitmap b(kSize, kSize, 0);
  for (int i = 0; i < 20; ++i) {
    // The two diagonals cross at i = 9, where both squares start at (15, 15).
    b.Fill(6 + i, 6 + i, 8 + i, 8 + i, kRed);
    b.Fill(24 - i, 6 + i, 26 - i, 8 + i, kRed);
  }
  return b;
}

ui::Bitmap AddGlyph() {
  ui::Bitmap b(kSize, kSize, 0);
  b.Fill(14, 5, 17, 26, kGreen);
  b.Fill(5, 14, 26, 17, kGreen);
  return b;
}

}  // namespace pravik::tunedeck
