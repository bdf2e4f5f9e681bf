// The main window's design: every control with its name, caption, place,
// size and initial state. Sizes are in 96-DPI units.
#include "tunedeck/glyphs.h"
#include "tunedeck/main_form.h"
#include "tunedeck/preview/sample_photo.h"
#include "ui/layout.h"

namespace pravik::tunedeck {
namespace {

using ui::Add;
using ui::PlainPanel;

constexpr int kRowHeight = 26;
constexpr int kCaptionWidth = 86;  // the row caption on the left of each settings row

// A settings row: its caption on the left, its controls after it.
ui::Panel* RowPanel(ui::Component* owner, const char* name, ui::Control* parent, const char* caption) {
  auto* p = PlainPanel(owner, name, parent, ui::Align::Top, kRowHeight);
  p->SetCaption(caption);
  p->SetAlignment(ui::Alignment::Left);
  return p;
}

template <class T>
T* Place(ui::Component* owner, const char* name, ui::Control* parent, const char* caption, int left, int width,
         int height = 20) {
  T* c = Add<T>(owner, name, parent);
  c->SetCaption(caption);
  c->SetBounds(left, (kRowHeight - height) / 2, width, height);
  return c;
}

ui::TrackBar* LevelBar(ui::Component* owner, const char* name, ui::Control* parent, int left, int min, int max) {
  auto* t = Add<ui::TrackBar>(owner, name, parent);
  t->SetBounds(left, 0, 220, kRowHeight);
  t->SetMin(min);
  t->SetMax(max);
  t->SetTickStyle(ui::TickStyle::None);
  t->SetShowSelRange(false);
  t->SetPositionToolTip(ui::PositionToolTip::Top);
  t->SetCursor(ui::Cursor::SizeWE);
  t->SetEnabled(false);
  return t;
}

ui::SpeedButton* ToolButton(ui::Component* owner, const char* name, ui::Control* parent, const char* caption,
                            ui::Bitmap glyph) {
  auto* b = Add<ui::SpeedButton>(owner, name, parent);
  b->SetCaption(caption);
  b->SetFlat(true);
  b->SetLayout(ui::GlyphLayout::Top);
  b->SetGlyph(std::move(glyph));
  return b;
}

}  // namespace

void TfrmMain::CreateControls() {
  SetName("frmMain");
  SetCaption("打印机管理");
  SetBorderStyle(ui::BorderStyle::None);
  SetWindowState(ui::WindowState::Maximized);
  SetColor(ui::kWhite);
  SetDoubleBuffered(true);
  SetFont(ui::DesignFont());
  SetPadding({12, 4, 4, 4});
  SetKeyPreview(true);
  SetClientSize(1000, 560);

  // Paper and tools.
  PanelPaperAndTool = PlainPanel(this, "PanelPaperAndTool", this, ui::Align::Top, 85);
  Panel4 = PlainPanel(this, "Panel4", PanelPaperAndTool, ui::Align::Left, 161);
  LabelVersion = Add<ui::Label>(this, "LabelVersion", Panel4);
  LabelVersion->SetAutoSize(false);
  LabelVersion->SetAlignment(ui::Alignment::Right);
  LabelVersion->SetBounds(0, 0, 158, 16);
  ui::Font grey = Font();
  grey.Color = ui::kGray;
  LabelVersion->SetFont(grey);
  SpeedButtonPrintTestPage = ToolButton(this, "SpeedButtonPrintTestPage", Panel4, "打印测试页", TestPageGlyph());
  SpeedButtonPrintTestPage->SetBounds(0, 18, 78, 64);
  SpeedButtonPrinterSettings = ToolButton(this, "SpeedButtonPrinterSettings", Panel4, "打印机设置", PrinterGlyph());
  SpeedButtonPrinterSettings->SetBounds(80, 18, 78, 64);
  SpeedButtonPrinterSettings->SetEnabled(false);

  GroupBoxPapers = Add<ui::GroupBox>(this, "GroupBoxPapers", PanelPaperAndTool);
  GroupBoxPapers->SetCaption("纸张选择");
  GroupBoxPapers->SetAlign(ui::Align::Client);
  GroupBoxPapers->SetPadding({6, 0, 6, 2});
  // Right-aligned children fill from the right edge in the order they were
  // added, so New goes first for the buttons to read Edit, Delete, New.
  SpeedButtonAddPaper = ToolButton(this, "SpeedButtonAddPaper", GroupBoxPapers, "新建", AddGlyph());
  SpeedButtonDeletePaper = ToolButton(this, "SpeedButtonDeletePaper", GroupBoxPapers, "删除", DeleteGlyph());
  SpeedButtonEditPaper = ToolButton(this, "SpeedButtonEditPaper", GroupBoxPapers, "编辑", EditGlyph());
  for (ui::SpeedButton* b : {SpeedButtonAddPaper, SpeedButtonDeletePaper, SpeedButtonEditPaper}) {
    b->SetWidth(56);
    b->SetAlign(ui::Align::Right);
  }
  ComboBoxPaperNames = Add<ui::ComboBox>(this, "ComboBoxPaperNames", GroupBoxPapers);
  ComboBoxPaperNames->SetStyle(ui::ComboStyle::OwnerDrawFixed);
  ComboBoxPaperNames->SetItemHeight(36);
  ComboBoxPaperNames->SetAlign(ui::Align::Client);
  ComboBoxPaperNames->SetAlignWithMargins(true);
  ComboBoxPaperNames->SetMargins({0, 4, 8, 4});

  // Print settings: the preview on the left, the settings on the right.
  GroupBoxPrintEffect = Add<ui::GroupBox>(this, "GroupBoxPrintEffect", this);
  GroupBoxPrintEffect->SetCaption("打印设置");
  GroupBoxPrintEffect->SetAlign(ui::Align::Top);
  GroupBoxPrintEffect->SetHeight(384);
  GroupBoxPrintEffect->SetPadding({4, 2, 4, 4});
  Panel3 = PlainPanel(this, "Panel3", GroupBoxPrintEffect, ui::Align::Left, 335);
  PanelPaperType = RowPanel(this, "PanelPaperType", Panel3, "纸张类型:");
  RadioButtonPageMarkLabel = Place<ui::RadioButton>(this, "RadioButtonPageMarkLabel", PanelPaperType, "标签纸", 72, 62);
  RadioButtonPageMarkBlack =
      Place<ui::RadioButton>(this, "RadioButtonPageMarkBlack", PanelPaperType, "黑标纸", 134, 62);
  RadioButtonPageMarkNone = Place<ui::RadioButton>(this, "RadioButtonPageMarkNone", PanelPaperType, "连续纸", 196, 62);
  RadioButtonPageMarkTrim = Place<ui::RadioButton>(this, "RadioButtonPageMarkTrim", PanelPaperType, "不定长", 258, 66);
  PanelImagePreview = PlainPanel(this, "PanelImagePreview", Panel3, ui::Align::Client, 0);
  PanelImagePreview->SetColor(ui::kSilver);
  PanelImagePreview->SetBorderWidth(4);
  PanelDisplay = Add<ui::Panel>(this, "PanelDisplay", PanelImagePreview);
  PanelDisplay->SetBevelOuter(ui::BevelCut::None);
  PanelDisplay->SetColor(ui::kWhite);
  PanelDisplay->SetBorderWidth(1);
  ImageDisplay = Add<ui::Image>(this, "ImageDisplay", PanelDisplay);
  ImageDisplay->SetStretch(true);
  ImageDisplay->SetProportional(true);
  ImageDisplay->SetCenter(true);
  ImageSrc = Add<ui::Image>(this, "ImageSrc", PanelImagePreview);
  ImageSrc->SetVisible(false);
  ImageSrc->SetAutoSize(true);
  imageSrcPicture_ = SamplePhoto();
  ImageSrc->SetPicture(ToUiBitmap(imageSrcPicture_));

  Panel2 = PlainPanel(this, "Panel2", GroupBoxPrintEffect, ui::Align::Client, 0);
  Panel2->SetPadding({8, 0, 0, 0});
  Panel1 = PlainPanel(this, "Panel1", Panel2, ui::Align::Top, 28);
  ButtonResetDefault = Add<ui::Button>(this, "ButtonResetDefault", Panel1);
  ButtonResetDefault->SetCaption("恢复默认");
  ButtonResetDefault->SetWidth(96);
  ButtonResetDefault->SetAlign(ui::Align::Right);
  ButtonResetDefault->SetAlignWithMargins(true);
  ButtonResetDefault->SetMargins({0, 2, 4, 2});
  ButtonResetDefault->SetEnabled(false);

  GroupBoxEffects = Add<ui::GroupBox>(this, "GroupBoxEffects", Panel2);
  GroupBoxEffects->SetCaption("效果");
  GroupBoxEffects->SetAlign(ui::Align::Top);
  GroupBoxEffects->SetHeight(20 + 4 * kRowHeight);
  GroupBoxEffects->SetPadding({6, 0, 4, 0});
  PanelDirection = RowPanel(this, "PanelDirection", GroupBoxEffects, "打印方向:");
  RadioButtonRotate0 = Place<ui::RadioButton>(this, "RadioButtonRotate0", PanelDirection, "0", kCaptionWidth, 46);
  RadioButtonRotate90 =
      Place<ui::RadioButton>(this, "RadioButtonRotate90", PanelDirection, "90", kCaptionWidth + 46, 46);
  RadioButtonRotate180 =
      Place<ui::RadioButton>(this, "RadioButtonRotate180", PanelDirection, "180", kCaptionWidth + 92, 52);
  RadioButtonRotate270 =
      Place<ui::RadioButton>(this, "RadioButtonRotate270", PanelDirection, "270", kCaptionWidth + 144, 52);
  CheckBoxPaperRotate =
      Place<ui::CheckBox>(this, "CheckBoxPaperRotate", PanelDirection, "纸张旋转", kCaptionWidth + 204, 100);
  PanelEffect = RowPanel(this, "PanelEffect", GroupBoxEffects, "特殊效果:");
  CheckBoxFlipHorizontal =
      Place<ui::CheckBox>(this, "CheckBoxFlipHorizontal", PanelEffect, "水平翻转", kCaptionWidth, 88);
  CheckBoxFlipVertical =
      Place<ui::CheckBox>(this, "CheckBoxFlipVertical", PanelEffect, "垂直翻转", kCaptionWidth + 88, 88);
  CheckBoxEffectReverse =
      Place<ui::CheckBox>(this, "CheckBoxEffectReverse", PanelEffect, "黑白反色", kCaptionWidth + 176, 88);
  CheckBoxDualColor = Place<ui::CheckBox>(this, "CheckBoxDualColor", PanelEffect, "双色打印", kCaptionWidth + 264, 88);
  PanelThreshold = RowPanel(this, "PanelThreshold", GroupBoxEffects, "二值化:");
  RadioButtonHalftoneBW =
      Place<ui::RadioButton>(this, "RadioButtonHalftoneBW", PanelThreshold, "阈值", kCaptionWidth, 60);
  RadioButtonHalftoneDither =
      Place<ui::RadioButton>(this, "RadioButtonHalftoneDither", PanelThreshold, "水印", kCaptionWidth + 60, 64);
  LabelBlacknessAdjust =
      Place<ui::Label>(this, "LabelBlacknessAdjust", PanelThreshold, "100", kCaptionWidth + 128, 28, 16);
  TrackBarBlacknessAdjust = LevelBar(this, "TrackBarBlacknessAdjust", PanelThreshold, kCaptionWidth + 158, 0, 100);
  PanelThresholdRed = RowPanel(this, "PanelThresholdRed", GroupBoxEffects, "红色:");
  RadioButtonHalftoneRedBW =
      Place<ui::RadioButton>(this, "RadioButtonHalftoneRedBW", PanelThresholdRed, "阈值", kCaptionWidth, 60);
  RadioButtonHalftoneRedDither =
      Place<ui::RadioButton>(this, "RadioButtonHalftoneRedDither", PanelThresholdRed, "水印", kCaptionWidth + 60, 64);
  LabelBlacknessRedAdjust =
      Place<ui::Label>(this, "LabelBlacknessRedAdjust", PanelThresholdRed, "100", kCaptionWidth + 128, 28, 16);
  TrackBarBlacknessRedAdjust =
      LevelBar(this, "TrackBarBlacknessRedAdjust", PanelThresholdRed, kCaptionWidth + 158, 0, 100);
  PanelThresholdRed->SetVisible(false);
  for (ui::TrackBar* t : {TrackBarBlacknessAdjust, TrackBarBlacknessRedAdjust}) {
    t->SetPageSize(10);
    t->SetPosition(50);
  }

  GroupBox1 = Add<ui::GroupBox>(this, "GroupBox1", Panel2);
  GroupBox1->SetCaption("打印缩放");
  GroupBox1->SetAlign(ui::Align::Top);
  GroupBox1->SetHeight(20 + kRowHeight + 4);
  GroupBox1->SetPadding({6, 0, 4, 0});
  PanelZoom = RowPanel(this, "PanelZoom", GroupBox1, "缩放调整:");
  ComboBoxZoom = Place<ui::ComboBox>(this, "ComboBoxZoom", PanelZoom, "", kCaptionWidth, 96, 22);
  for (int percent = 50; percent <= 150; percent += 5) ComboBoxZoom->AddItem(std::to_string(percent) + "%");

  GroupBoxTrim = Add<ui::GroupBox>(this, "GroupBoxTrim", Panel2);
  GroupBoxTrim->SetCaption("纸张裁剪");
  GroupBoxTrim->SetAlign(ui::Align::Top);
  GroupBoxTrim->SetHeight(20 + 2 * kRowHeight + 2);
  GroupBoxTrim->SetPadding({6, 0, 4, 0});
  PanelTrimTop = RowPanel(this, "PanelTrimTop", GroupBoxTrim, "顶部裁剪:");
  LabelTrimTop = Place<ui::Label>(this, "LabelTrimTop", PanelTrimTop, "0.0mm", kCaptionWidth, 48, 16);
  TrackBarTrimTop = LevelBar(this, "TrackBarTrimTop", PanelTrimTop, kCaptionWidth + 50, 0, 19);
  PanelTrimBottom = RowPanel(this, "PanelTrimBottom", GroupBoxTrim, "底部裁剪:");
  LabelTrimBottom = Place<ui::Label>(this, "LabelTrimBottom", PanelTrimBottom, "0.0mm", kCaptionWidth, 48, 16);
  TrackBarTrimBottom = LevelBar(this, "TrackBarTrimBottom", PanelTrimBottom, kCaptionWidth + 50, 0, 19);

  GroupBoxAdjust = Add<ui::GroupBox>(this, "GroupBoxAdjust", Panel2);
  GroupBoxAdjust->SetCaption("位置微调");
  GroupBoxAdjust->SetAlign(ui::Align::Top);
  GroupBoxAdjust->SetHeight(20 + 2 * kRowHeight + 2);
  GroupBoxAdjust->SetPadding({6, 0, 4, 0});
  PanelPrintOffsetX = RowPanel(this, "PanelPrintOffsetX", GroupBoxAdjust, "水平偏移X:");
  LabelOffsetX = Place<ui::Label>(this, "LabelOffsetX", PanelPrintOffsetX, "0.0mm", kCaptionWidth, 48, 16);
  TrackBarOffsetX = LevelBar(this, "TrackBarOffsetX", PanelPrintOffsetX, kCaptionWidth + 50, -10, 10);
  PanelPrintOffsetY = RowPanel(this, "PanelPrintOffsetY", GroupBoxAdjust, "垂直偏移Y:");
  LabelOffsetY = Place<ui::Label>(this, "LabelOffsetY", PanelPrintOffsetY, "0.0mm", kCaptionWidth, 48, 16);
  TrackBarOffsetY = LevelBar(this, "TrackBarOffsetY", PanelPrintOffsetY, kCaptionWidth + 50, -10, 10);

  // The zoom alignment stays hidden below the layout: the load sets it and
  // the preview reads it, but the user does not see it.
  PanelZoomAlignH = RowPanel(this, "PanelZoomAlignH", this, "缩放对齐:");
  RadioButtonZoomAlignHLeft =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignHLeft", PanelZoomAlignH, "左", kCaptionWidth, 40);
  RadioButtonZoomAlignHCenter =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignHCenter", PanelZoomAlignH, "中", kCaptionWidth + 40, 40);
  RadioButtonZoomAlignHRight =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignHRight", PanelZoomAlignH, "右", kCaptionWidth + 80, 40);
  PanelZoomAlignV = RowPanel(this, "PanelZoomAlignV", this, "");
  RadioButtonZoomAlignVTop =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignVTop", PanelZoomAlignV, "上", kCaptionWidth, 40);
  RadioButtonZoomAlignVCenter =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignVCenter", PanelZoomAlignV, "中", kCaptionWidth + 40, 40);
  RadioButtonZoomAlignVBottom =
      Place<ui::RadioButton>(this, "RadioButtonZoomAlignVBottom", PanelZoomAlignV, "下", kCaptionWidth + 80, 40);
  PanelZoomAlignH->SetVisible(false);
  PanelZoomAlignV->SetVisible(false);

  // Every setting control starts disabled; the load enables what answers.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           RadioButtonPageMarkLabel,    RadioButtonPageMarkBlack,     RadioButtonPageMarkNone,
           RadioButtonPageMarkTrim,     RadioButtonRotate0,           RadioButtonRotate90,
           RadioButtonRotate180,        RadioButtonRotate270,         CheckBoxPaperRotate,
           CheckBoxFlipHorizontal,      CheckBoxFlipVertical,         CheckBoxEffectReverse,
           CheckBoxDualColor,           RadioButtonHalftoneBW,        RadioButtonHalftoneDither,
           RadioButtonHalftoneRedBW,    RadioButtonHalftoneRedDither, RadioButtonZoomAlignHLeft,
           RadioButtonZoomAlignHCenter, RadioButtonZoomAlignHRight,   RadioButtonZoomAlignVTop,
           RadioButtonZoomAlignVCenter, RadioButtonZoomAlignVBottom}) {
    c->SetEnabled(false);
  }

  PopupMenuImagePreview = Add<ui::PopupMenu>(this, "PopupMenuImagePreview");
  OpenPreviewImage1 = Add<ui::MenuItem>(this, "OpenPreviewImage1");
  OpenPreviewImage1->SetCaption("打开用于预览的图片");
  PopupMenuImagePreview->Add(*OpenPreviewImage1);
  ImageDisplay->SetPopupMenu(PopupMenuImagePreview);
  OpenPictureDialog1 = Add<ui::OpenPictureDialog>(this, "OpenPictureDialog1");
  ImageListZoomAlign = Add<ui::ImageList>(this, "ImageListZoomAlign");

  TimerOnShow = Add<ui::Timer>(this, "TimerOnShow");
  TimerOnShow->SetEnabled(false);
  TimerPrinterStatus = Add<ui::Timer>(this, "TimerPrinterStatus");
  TimerPrinterStatus->SetInterval(100);
  TimerSwitchToFront = Add<ui::Timer>(this, "TimerSwitchToFront");
  TimerSwitchToFront->SetEnabled(false);
  TimerSwitchToFront->SetInterval(100);
}

}  // namespace pravik::tunedeck
