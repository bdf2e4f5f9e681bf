/*
 * Builds a complete printer management window in code, with fixed captions, sizes and pictures and
 * no event handlers. The constructor works from the outer rows inwards, using small helpers for
 * the repeated rows, groups, sliders and button strips, and every component is created against the
 * form under its own name. Once the tree stands, the form goes to the caption engine for
 * translation. ControlTotal then walks the same tree and says how many components it holds.
 */
#include "tests/support/main_window_replica.h"

#include <string>
#include <vector>

namespace pravik::testing {
namespace {

using ui::Add;

// The panel's own caption serves as the row's label at the left, so controls placed in the row
// need a left position that clears the text.
ui::Panel* RowPanel(ui::Form* f, const char* name, const char* caption, ui::Control* parent, int height) {
  auto* p = Add<ui::Panel>(f, name, parent);
  p->SetBevelOuter(ui::BevelCut::None);
  p->SetAlignment(ui::Alignment::Left);
  p->SetCaption(caption);
  p->SetHeight(height);
  p->SetAlign(ui::Align::Top);
  return p;
}

ui::GroupBox* Group(ui::Form* f, const char* name, const char* caption, ui::Control* parent, int height) {
  auto* g = Add<ui::GroupBox>(f, name, parent);
  g->SetCaption(caption);
  g->SetHeight(height);
  g->SetAlign(ui::Align::Top);
  return g;
}

// Spans 90 to 240 in its row, between the row's caption and the value label at 245. It starts
// disabled, and it is returned so that a caller can set more, as the two blackness rows do with
// the page size.
ui::TrackBar* Bar(ui::Form* f, const char* name, ui::Control* parent, int min, int max) {
  auto* t = Add<ui::TrackBar>(f, name, parent);
  t->SetBounds(90, 0, 150, 26);
  t->SetMin(min);
  t->SetMax(max);
  t->SetTickStyle(ui::TickStyle::None);
  t->SetShowSelRange(false);
  t->SetPositionToolTip(ui::PositionToolTip::Top);
  t->SetCursor(ui::Cursor::SizeWE);
  t->SetEnabled(false);
  return t;
}

// The text is fixed at creation and nothing here links it to the slider beside it, so a caller
// must pass a caption that suits the slider's start.
ui::Label* ValueLabel(ui::Form* f, const char* name, const char* caption, ui::Control* parent) {
  auto* l = Add<ui::Label>(f, name, parent);
  l->SetBounds(245, 4, 40, 16);
  l->SetCaption(caption);
  return l;
}

// Each button is 52 wide with a gap of 4, so four of them from 70 stand at 70, 126, 182 and 238.
// All start disabled, and none is checked here.
void Radios(ui::Form* f, ui::Control* parent, std::vector<std::pair<const char*, const char*>> buttons, int left) {
  for (auto& [name, caption] : buttons) {
    auto* r = Add<ui::RadioButton>(f, name, parent);
    r->SetBounds(left, 4, 52, 20);
    r->SetCaption(caption);
    r->SetEnabled(false);
    left += 56;
  }
}

// The same strip for boxes 80 wide with a gap of 4: four from 80 stand at 80, 164, 248 and 332,
// and the last ends at 412.
void Checks(ui::Form* f, ui::Control* parent, std::vector<std::pair<const char*, const char*>> boxes, int left) {
  for (auto& [name, caption] : boxes) {
    auto* c = Add<ui::CheckBox>(f, name, parent);
    c->SetBounds(left, 4, 80, 20);
    c->SetCaption(caption);
    c->SetEnabled(false);
    left += 84;
  }
}

}  // namespace

MainWindowReplica::MainWindowReplica(ui::Component* owner, CaptionEngine& captions) : ui::Form(owner) {
  SetName("frmMain");
  SetCaption("打印机管理");
  SetBorderStyle(ui::BorderStyle::None);
  SetClientSize(900, 560);
  SetColor(ui::kWhite);
  ui::Font yahei;
  yahei.Name = "微软雅黑";
  yahei.Height = -12;
  SetFont(yahei);
  SetDoubleBuffered(true);
  SetKeyPreview(true);
  SetPadding({12, 4, 4, 4});

  auto* tool = RowPanel(this, "PanelPaperAndTool", "", this, 85);
  auto* panel4 = Add<ui::Panel>(this, "Panel4", tool);
  panel4->SetBevelOuter(ui::BevelCut::None);
  panel4->SetWidth(161);
  panel4->SetAlign(ui::Align::Left);
  auto* version = Add<ui::Label>(this, "LabelVersion", panel4);
  version->SetAlignment(ui::Alignment::Right);
  for (auto [name, caption, left] : {std::tuple{"SpeedButtonPrintTestPage", "打印测试页", 4},
                                     std::tuple{"SpeedButtonPrinterSettings", "打印机设置", 80}}) {
    auto* b = Add<ui::SpeedButton>(this, name, panel4);
    // Two buttons of 74 at 4 and 80 end at 154, inside the panel's 161. Top 18 plus height 64
    // gives 82, which fits the row's 85.
    b->SetBounds(left, 18, 74, 64);
    b->SetFlat(true);
    b->SetLayout(ui::GlyphLayout::Top);
    b->SetGlyph(ui::Bitmap(24, 24, 0xFF2E7D32));
    b->SetCaption(caption);
  }
  auto* papers = Add<ui::GroupBox>(this, "GroupBoxPapers", tool);
  papers->SetCaption("纸张选择");
  papers->SetAlign(ui::Align::Client);
  int left = 6;
  for (auto [name, caption] : {std::pair{"SpeedButtonEditPaper", "编辑"}, std::pair{"SpeedButtonDeletePaper", "删除"},
                               std::pair{"SpeedButtonAddPaper", "新建"}}) {
    auto* b = Add<ui::SpeedButton>(this, name, papers);
    // The lefts are 6, 56 and 106, so the last button ends at 154 and the paper list can begin at
    // 160. A fourth button would run into the list.
    b->SetBounds(left, 18, 48, 60);
    b->SetFlat(true);
    b->SetLayout(ui::GlyphLayout::Top);
    b->SetCaption(caption);
    left += 50;
  }
  auto* paperNames = Add<ui::ComboBox>(this, "ComboBoxPaperNames", papers);
  paperNames->SetStyle(ui::ComboStyle::OwnerDrawFixed);
  paperNames->SetItemHeight(36);
  paperNames->SetBounds(160, 20, 300, 40);

  // Must hold the taller of its two columns: the right one stacks 30, 150, 48, 72 and 72, which is
  // 372 of these 384. A new row there needs more height here.
  auto* effect = Group(this, "GroupBoxPrintEffect", "打印设置", this, 384);
  auto* panel3 = Add<ui::Panel>(this, "Panel3", effect);
  panel3->SetBevelOuter(ui::BevelCut::None);
  panel3->SetWidth(335);
  panel3->SetAlign(ui::Align::Left);
  auto* paperType = RowPanel(this, "PanelPaperType", "纸张类型:", panel3, 30);
  Radios(this, paperType,
         {{"RadioButtonPageMarkLabel", "标签纸"}, {"RadioButtonPageMarkBlack", "黑标纸"},
          {"RadioButtonPageMarkNone", "连续纸"}, {"RadioButtonPageMarkTrim", "不定长"}},
         70);
  auto* preview = Add<ui::Panel>(this, "PanelImagePreview", panel3);
  preview->SetColor(ui::kSilver);
  preview->SetBorderWidth(4);
  preview->SetAlign(ui::Align::Client);
  auto* display = Add<ui::Panel>(this, "PanelDisplay", preview);
  display->SetColor(ui::kWhite);
  display->SetBorderWidth(1);
  display->SetAlign(ui::Align::Client);
  auto* image = Add<ui::Image>(this, "ImageDisplay", display);
  image->SetAlign(ui::Align::Client);
  image->SetStretch(true);
  image->SetProportional(true);
  image->SetCenter(true);
  // A fixed grey picture gives the stretched, proportional and centred image something to scale.
  image->SetPicture(ui::Bitmap(320, 240, 0xFF808080));
  auto* source = Add<ui::Image>(this, "ImageSrc", preview);
  // Hidden and left without a picture here, but still part of the component tree.
  source->SetVisible(false);
  source->SetAutoSize(true);

  auto* panel2 = Add<ui::Panel>(this, "Panel2", effect);
  panel2->SetBevelOuter(ui::BevelCut::None);
  panel2->SetAlign(ui::Align::Client);
  auto* panel1 = RowPanel(this, "Panel1", "", panel2, 30);
  auto* reset = Add<ui::Button>(this, "ButtonResetDefault", panel1);
  reset->SetBounds(4, 2, 90, 25);
  reset->SetCaption("恢复默认");
  reset->SetEnabled(false);
  // The four rows inside take 28, 28, 30 and 30, together 116, which leaves 34 for the group's
  // caption and frame.
  auto* effects = Group(this, "GroupBoxEffects", "效果", panel2, 150);
  auto* direction = RowPanel(this, "PanelDirection", "打印方向:", effects, 28);
  Radios(this, direction,
         {{"RadioButtonRotate0", "0"}, {"RadioButtonRotate90", "90"}, {"RadioButtonRotate180", "180"},
          {"RadioButtonRotate270", "270"}},
         80);
  // The four direction buttons from 80 end at 300, so 310 is the first round position clear of
  // them.
  Checks(this, direction, {{"CheckBoxPaperRotate", "纸张旋转"}}, 310);
  auto* special = RowPanel(this, "PanelEffect", "特殊效果:", effects, 28);
  Checks(this, special,
         {{"CheckBoxFlipHorizontal", "水平翻转"}, {"CheckBoxFlipVertical", "垂直翻转"},
          {"CheckBoxEffectReverse", "黑白反色"}, {"CheckBoxDualColor", "双色打印"}},
         80);
  auto* threshold = RowPanel(this, "PanelThreshold", "二值化:", effects, 30);
  // Starts at 300 because the slider ends at 240 and its value label at 285.
  Radios(this, threshold, {{"RadioButtonHalftoneBW", "阈值"}, {"RadioButtonHalftoneDither", "水印"}}, 300);
  ValueLabel(this, "LabelBlacknessAdjust", "100", threshold);
  Bar(this, "TrackBarBlacknessAdjust", threshold, 0, 100)->SetPageSize(10);
  auto* red = RowPanel(this, "PanelThresholdRed", "红色:", effects, 30);
  Radios(this, red, {{"RadioButtonHalftoneRedBW", "阈值"}, {"RadioButtonHalftoneRedDither", "水印"}}, 300);
  ValueLabel(this, "LabelBlacknessRedAdjust", "100", red);
  Bar(this, "TrackBarBlacknessRedAdjust", red, 0, 100)->SetPageSize(10);
  // Only the row is hidden. Its slider, label and buttons exist all the same, so they are counted
  // and go to the caption engine with the rest.
  red->SetVisible(false);

  auto* zoomGroup = Group(this, "GroupBox1", "打印缩放", panel2, 48);
  auto* zoom = RowPanel(this, "PanelZoom", "缩放调整:", zoomGroup, 28);
  auto* zoomBox = Add<ui::ComboBox>(this, "ComboBoxZoom", zoom);
  zoomBox->SetBounds(90, 2, 100, 21);
  std::vector<std::string> items;
  // Gives 21 entries, index 0 for 50% to index 20 for 150%; 100% is index 10, since 50 + 10 * 5 =
  // 100. No entry is selected here, and the label's 100% is set on its own.
  for (int z = 50; z <= 150; z += 5) items.push_back(std::to_string(z) + "%");
  zoomBox->SetItems(items);
  ValueLabel(this, "LabelZoom", "100%", zoom);

  auto* trim = Group(this, "GroupBoxTrim", "纸张裁剪", panel2, 72);
  auto* trimTop = RowPanel(this, "PanelTrimTop", "顶部裁剪:", trim, 26);
  ValueLabel(this, "LabelTrimTop", "0.0mm", trimTop);
  Bar(this, "TrackBarTrimTop", trimTop, 0, 19);
  auto* trimBottom = RowPanel(this, "PanelTrimBottom", "底部裁剪:", trim, 26);
  ValueLabel(this, "LabelTrimBottom", "0.0mm", trimBottom);
  Bar(this, "TrackBarTrimBottom", trimBottom, 0, 19);
  auto* adjust = Group(this, "GroupBoxAdjust", "位置微调", panel2, 72);
  auto* offsetX = RowPanel(this, "PanelPrintOffsetX", "水平偏移X:", adjust, 26);
  ValueLabel(this, "LabelOffsetX", "0.0mm", offsetX);
  // The range is even about 0, so both offset sliders can move either way, while the trim sliders
  // run from 0 up to 19.
  Bar(this, "TrackBarOffsetX", offsetX, -10, 10);
  auto* offsetY = RowPanel(this, "PanelPrintOffsetY", "垂直偏移Y:", adjust, 26);
  ValueLabel(this, "LabelOffsetY", "0.0mm", offsetY);
  Bar(this, "TrackBarOffsetY", offsetY, -10, 10);

  // These two rows sit directly on the form, not in the settings group, and are hidden once their
  // buttons are in place.
  auto* alignH = RowPanel(this, "PanelZoomAlignH", "缩放对齐:", this, 28);
  Radios(this, alignH,
         {{"RadioButtonZoomAlignHLeft", "左"}, {"RadioButtonZoomAlignHCenter", "中"}, {"RadioButtonZoomAlignHRight", "右"}},
         80);
  auto* alignV = RowPanel(this, "PanelZoomAlignV", "", this, 28);
  Radios(this, alignV,
         {{"RadioButtonZoomAlignVTop", "上"}, {"RadioButtonZoomAlignVCenter", "中"}, {"RadioButtonZoomAlignVBottom", "下"}},
         80);
  alignH->SetVisible(false);
  alignV->SetVisible(false);

  auto* menu = Add<ui::PopupMenu>(this, "PopupMenuImagePreview");
  auto* open = Add<ui::MenuItem>(this, "OpenPreviewImage1");
  open->SetCaption("打开用于预览的图片");
  // Creating the item against the form does not put it in the menu; this call does.
  menu->Add(*open);
  image->SetPopupMenu(menu);
  Add<ui::OpenPictureDialog>(this, "OpenPictureDialog1");
  auto* zoomImages = Add<ui::ImageList>(this, "ImageListZoomAlign");
  zoomImages->Add(ui::Bitmap(16, 16, 0xFF000080));
  Add<ui::Timer>(this, "TimerOnShow")->SetEnabled(false);
  // Unlike the two other timers, this one is not disabled here, so its running state stays at the
  // class's default.
  Add<ui::Timer>(this, "TimerPrinterStatus")->SetInterval(100);
  auto* front = Add<ui::Timer>(this, "TimerSwitchToFront");
  front->SetEnabled(false);
  front->SetInterval(100);

  // Comes last so that the form it receives already holds all captions, those of hidden rows and
  // the menu item included. A control added below this line would miss the call.
  captions.TranslateForm(this);
}

// Counts everything beneath the form but not the form itself, and includes parts that show
// nothing, such as timers, dialogs and image lists. An explicit stack replaces recursion: each
// component popped adds its direct children to the count and to the stack. A form with 3 children,
// one of them holding 2 more, gives 5. The order of the walk does not affect the total.
size_t MainWindowReplica::ControlTotal() const {
  size_t n = 0;
  std::vector<const ui::Component*> pending{this};
  while (!pending.empty()) {
    const ui::Component* c = pending.back();
    pending.pop_back();
    for (size_t i = 0; i < c->ComponentCount(); ++i) {
      ++n;
      pending.push_back(&c->Components(i));
    }
  }
  return n;
}

}  // namespace pravik::testing
