// The speed buttons' pictures, drawn in code: 32 x 32, transparent around.
#pragma once
#include "ui/image.h"

namespace pravik::tunedeck {

ui::Bitmap TestPageGlyph();
ui::Bitmap PrinterGlyph();
ui::Bitmap EditGlyph();
ui::Bitmap DeleteGlyph();
ui::Bitmap AddGlyph();

}  // namespace pravik::tunedeck
