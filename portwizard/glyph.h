// The one picture of the wizard's printer list.
#pragma once
#include "ui/picture.h"

namespace pravik::portwizard {

// A printer, 32 by 32 pixels, transparent around it.
ui::Bitmap PrinterPicture();

}  // namespace pravik::portwizard
