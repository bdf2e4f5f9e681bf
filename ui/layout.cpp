/*
 * Creates controls for form designs: each helper adds one under its owner, name and parent, sets
 * its properties and returns it, so the caller can adjust it further.
 */
#include "ui/layout.h"

namespace pravik::ui {

Font DesignFont() {
  Font font;
  font.Name = "微软雅黑";  // Microsoft YaHei
  font.Height = -12;       // 9 pt at 96 DPI
  return font;
}

Panel* PlainPanel(Component* owner, const char* name, Control* parent, Align align, int size) {
  auto* p = Add<Panel>(owner, name, parent);
  p->SetBevelOuter(BevelCut::None);
  p->SetAlign(align);
  // Only the extent across the docking edge is set. Alignments other than Left and Right,
  // including None, take size as the height.
  if (align == Align::Left || align == Align::Right) {
    p->SetWidth(size);
  } else {
    p->SetHeight(size);
  }
  return p;
}

Button* PushButton(Component* owner, const char* name, Control* parent, const char* caption, int left, int top,
                   int width, int height) {
  auto* b = Add<Button>(owner, name, parent);
  b->SetCaption(caption);
  b->SetBounds(left, top, width, height);
  return b;
}

LabeledEdit* LeftLabeledEdit(Component* owner, const char* name, Control* parent, const char* label, int left, int top,
                             int width, int height) {
  auto* e = Add<LabeledEdit>(owner, name, parent);
  e->EditLabel().SetCaption(label);
  e->SetLabelPosition(LabelPosition::Left);
  // The bounds cover the edit alone, so the caller must leave room for the label to the left of
  // them.
  e->SetBounds(left, top, width, height);
  return e;
}

}  // namespace pravik::ui
