// A surface for owner-drawn items: the handler sets the font and brush, fills
// and writes text. Coordinates are in 96-DPI units like the rest of the model.
#pragma once
#include <cstdint>
#include <string_view>

#include "ui/types.h"

namespace pravik::ui {

enum ItemState : uint32_t {
  kDrawSelected = 1,
  kDrawFocused = 2,
  kDrawDisabled = 4,
  kDrawComboEdit = 8,  // the combo box's own field, not its list
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  ui::Font Font;
  ui::Color BrushColor = kWindow;

  virtual void FillRect(const Rect& rect) = 0;
  // Text with its top-left corner at (x, y), in Font, on a clear background.
  virtual void TextAt(int x, int y, std::string_view text) = 0;
  virtual Size TextExtent(std::string_view text) = 0;
  int TextHeight(std::string_view text) { return TextExtent(text).Height; }
  int TextWidth(std::string_view text) { return TextExtent(text).Width; }
};

}  // namespace pravik::ui
