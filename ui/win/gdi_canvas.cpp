#include "ui/win/gdi_canvas.h"

#include <string>

#include "common/win/unicode.h"
#include "ui/win/dpi.h"
#include "ui/win/gdi.h"

namespace pravik::ui::win {
namespace {

Size Extent(HDC dc, const std::wstring& text) {
  // Empty text still has the height of one line, so a blank label does not collapse.
  if (text.empty()) {
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    return {0, metrics.tmHeight};
  }
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  return {box.right, box.bottom};
}

}  // namespace

void GdiCanvas::FillRect(const Rect& rect) {
  // Scaling edges instead of widths keeps neighbours touching: at 120 DPI, 0 to 3 and 3 to 6
  // become 0 to 4 and 4 to 8.
  RECT r{Scale(rect.Left, dpi_), Scale(rect.Top, dpi_), Scale(rect.Right, dpi_), Scale(rect.Bottom, dpi_)};
  ::FillRect(dc_, &r, BrushFor(BrushColor));
}

void GdiCanvas::TextAt(int x, int y, std::string_view text) {
  Selection font(dc_, FontFor(Font, dpi_));
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, TextRgb(Font.Color, BrushColor));
  std::wstring wide = pravik::win::Widen(text);
  TextOutW(dc_, Scale(x, dpi_), Scale(y, dpi_), wide.c_str(), static_cast<int>(wide.size()));
}

Size GdiCanvas::TextExtent(std::string_view text) {
  Selection font(dc_, FontFor(Font, dpi_));
  Size s = Extent(dc_, pravik::win::Widen(text));
  return {Unscale(s.Width, dpi_), Unscale(s.Height, dpi_)};
}

Size MeasureText(const Font& font, std::string_view text) {
  // One memory DC serves all calls, without a lock.
  static MemoryDC dc(nullptr);
  Selection selected(dc.Get(), FontFor(font, 96));
  return Extent(dc.Get(), pravik::win::Widen(text));
}

}  // namespace pravik::ui::win
