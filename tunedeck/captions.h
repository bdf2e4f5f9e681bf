// The settings panel's caption table, in table order (see ui/caption_engine.h).
#pragma once
#include <span>

#include "ui/caption_engine.h"

namespace pravik::tunedeck {

std::span<const CaptionRow> CaptionTable();

}  // namespace pravik::tunedeck
