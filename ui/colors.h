// The colours a control is painted in. Outside high contrast every control
// keeps the colours it was given. In high contrast only the system's colours
// show, so that text stays readable in the scheme the user picked: a fixed
// surface (a white form, a silver panel) yields to the window colour, and
// text or a line takes the text colour that goes with the surface it is
// drawn on. The Win32 peers ask here, and nowhere else, which colour to use.
#pragma once
#include <cstdint>

#include "ui/picture.h"
#include "ui/types.h"

namespace pravik::ui {

constexpr bool IsSystemColor(Color color) { return (color & kSystemColor) == kSystemColor; }

// The colour a surface given `color` is filled with.
Color SurfaceColor(Color color, bool highContrast);

// The colour of text given `color` drawn on a surface given `surface`. In
// high contrast a grey of its own (secondary text: a version, a paper's
// size) becomes the system's grey text, except on the highlight, and every
// other colour the text colour of the surface.
Color TextColor(Color color, Color surface, bool highContrast);

// A coloured glyph as high contrast shows it: its dark pixels in `ink`
// (0xAARRGGBB, opaque), its light and transparent ones transparent, so that
// the drawing keeps its shape in the text colour on any surface.
Bitmap InkGlyph(const Bitmap& glyph, uint32_t ink);

}  // namespace pravik::ui
