// The owner-draw canvas over a device context; model units in, pixels out.
#pragma once
#include <windows.h>

#include "ui/canvas.h"

namespace pravik::ui::win {

class GdiCanvas final : public Canvas {
 public:
  GdiCanvas(HDC dc, int dpi) : dc_(dc), dpi_(dpi) {}
  void FillRect(const Rect& rect) override;
  void TextAt(int x, int y, std::string_view text) override;
  Size TextExtent(std::string_view text) override;

 private:
  HDC dc_;
  int dpi_;
};

// Text extents at 96 DPI, the model's units: lines split at line feeds.
Size MeasureText(const Font& font, std::string_view text);

}  // namespace pravik::ui::win
