// The install wizard's caption table, in table order (see ui/caption_engine.h).
#pragma once
#include <span>

#include "ui/caption_engine.h"

namespace pravik::portwizard {

std::span<const CaptionRow> CaptionTable();

}  // namespace pravik::portwizard
