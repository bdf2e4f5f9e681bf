// The one picture of the chooser's printer list.
#pragma once
#include "ui/picture.h"

namespace pravik::pickerbox {

// A label printer with a label coming out, 72 by 72 pixels, opaque on the
// list's white: the list draws every pixel.
ui::Bitmap PrinterIcon();

}  // namespace pravik::pickerbox
