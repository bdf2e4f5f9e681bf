// The font the panel's forms are designed in; in English the caption
// engine replaces it with "Tahoma".
#pragma once
#include "ui/types.h"

namespace pravik::tunedeck {

inline ui::Font DesignFont() {
  ui::Font font;
  font.Name = "微软雅黑";  // Microsoft YaHei, 9 pt
  font.Height = -12;
  return font;
}

}  // namespace pravik::tunedeck
