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

// Also the unit for the group heights below: four rows take 4 * 26 = 104 plus a fixed 20, so
// changing it resizes the groups with their rows.
constexpr int kRowHeight = 26;
constexpr int kCaptionWidth = 86;  // the row caption on the left of each settings row

// A settings row: its caption on the left, its controls after it.
ui::Panel* RowPanel(ui::Component* owner, const char* name, ui::Control* parent, const char* caption) {
  // The row's text is the panel's own caption, which lets the controls in the row name the panel
  // as their accessible label.
  auto* p = PlainPanel(owner, name, parent, ui::Align::Top, kRowHeight);
  p->SetCaption(caption);
  p->SetAlignment(ui::Alignment::Left);
  return p;
}

// Adds a control centred in a row's height: a height of 20 gives a top of (26 - 20) / 2 = 3, 16
// gives 5 and 22 gives 2. The parent therefore has to be kRowHeight tall. `left` counts from the
// row's edge, so it must clear the caption.
template <class T>
T* Place(ui::Component* owner, const char* name, ui::Control* parent, const char* caption, int left, int width,
         int height = 20) {
  T* c = Add<T>(owner, name, parent);
  c->SetCaption(caption);
  c->SetBounds(left, (kRowHeight - height) / 2, width, height);
  return c;
}

// A box or bar that shows no text of its own is named by its row's caption.
ui::ComboBox* RowCombo(ui::Component* owner, const char* name, ui::Panel* row, int left, int width) {
  auto* c = Place<ui::ComboBox>(owner, name, row, "", left, width, 22);
  c->SetAccessibleLabel(row);
  return c;
}

// Builds a slider of fixed width, 220, filling the row's height. It starts disabled here, which is
// why the sliders do not appear in the StartDisabled lists.
ui::TrackBar* LevelBar(ui::Component* owner, const char* name, ui::Panel* parent, int left, int min, int max) {
  auto* t = Add<ui::TrackBar>(owner, name, parent);
  t->SetAccessibleLabel(parent);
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

// A group box of the settings: its caption over its rows. A height of 0
// leaves the height to the alignment.
ui::GroupBox* Group(ui::Component* owner, const char* name, ui::Control* parent, const char* caption, ui::Align align,
                    int height, ui::Spacing padding) {
  auto* g = Add<ui::GroupBox>(owner, name, parent);
  g->SetCaption(caption);
  g->SetAlign(align);
  // The client-aligned paper group passes 0, since its size comes from the space its neighbours
  // leave; the other groups give a height to go with their top alignment.
  if (height != 0) g->SetHeight(height);
  g->SetPadding(padding);
  return g;
}

// Every setting control starts disabled; the load enables what answers.
void StartDisabled(std::initializer_list<ui::Control*> controls) {
  for (ui::Control* c : controls) c->SetEnabled(false);
}

// The version, the two tool buttons and the paper choice along the top.
void PaperAndTools(TfrmMain& f) {
  // Lays the tools in a strip 161 wide on the left, leaving the rest to the paper group. The two
  // buttons span 0 to 78 and 80 to 158, so the second ends level with the version label above
  // them.
  f.PanelPaperAndTool = PlainPanel(&f, "PanelPaperAndTool", &f, ui::Align::Top, 85);
  f.Panel4 = PlainPanel(&f, "Panel4", f.PanelPaperAndTool, ui::Align::Left, 161);
  f.LabelVersion = Add<ui::Label>(&f, "LabelVersion", f.Panel4);
  f.LabelVersion->SetAutoSize(false);
  f.LabelVersion->SetAlignment(ui::Alignment::Right);
  f.LabelVersion->SetBounds(0, 0, 158, 16);
  // A copy of the form's font with another colour. CreateControls has to set the form's font
  // before this runs, or the label would not match it.
  ui::Font grey = f.Font();
  grey.Color = ui::kGray;
  f.LabelVersion->SetFont(grey);
  f.SpeedButtonPrintTestPage = ToolButton(&f, "SpeedButtonPrintTestPage", f.Panel4, "打印测试页", TestPageGlyph());
  f.SpeedButtonPrintTestPage->SetBounds(0, 18, 78, 64);
  f.SpeedButtonPrinterSettings = ToolButton(&f, "SpeedButtonPrinterSettings", f.Panel4, "打印机设置", PrinterGlyph());
  f.SpeedButtonPrinterSettings->SetBounds(80, 18, 78, 64);
  // Stays off until the printer status timer finds a USB printer.
  f.SpeedButtonPrinterSettings->SetEnabled(false);

  ui::GroupBox* g = f.GroupBoxPapers =
      Group(&f, "GroupBoxPapers", f.PanelPaperAndTool, "纸张选择", ui::Align::Client, 0, {6, 0, 6, 2});
  // Right-aligned children fill from the right edge in the order they were
  // added, so New goes first for the buttons to read Edit, Delete, New.
  f.SpeedButtonAddPaper = ToolButton(&f, "SpeedButtonAddPaper", g, "新建", AddGlyph());
  f.SpeedButtonDeletePaper = ToolButton(&f, "SpeedButtonDeletePaper", g, "删除", DeleteGlyph());
  f.SpeedButtonEditPaper = ToolButton(&f, "SpeedButtonEditPaper", g, "编辑", EditGlyph());
  for (ui::SpeedButton* b : {f.SpeedButtonAddPaper, f.SpeedButtonDeletePaper, f.SpeedButtonEditPaper}) {
    b->SetWidth(56);
    b->SetAlign(ui::Align::Right);
  }
  // Owner drawing lets ComboBoxPaperNamesDrawItem paint two lines per entry. The height of 36 is a
  // start value that the drawing raises when the two lines need more.
  f.ComboBoxPaperNames = Add<ui::ComboBox>(&f, "ComboBoxPaperNames", g);
  f.ComboBoxPaperNames->SetStyle(ui::ComboStyle::OwnerDrawFixed);
  f.ComboBoxPaperNames->SetItemHeight(36);
  f.ComboBoxPaperNames->SetAlign(ui::Align::Client);
  f.ComboBoxPaperNames->SetAlignWithMargins(true);
  f.ComboBoxPaperNames->SetMargins({0, 4, 8, 4});
  f.ComboBoxPaperNames->SetAccessibleLabel(g);
}

// The print settings' left column: the paper type over the preview.
void PreviewColumn(TfrmMain& f) {
  // The group sits directly on the form. Its left part, 335 wide, holds the paper type and the
  // preview; SettingsColumn later fills the rest of the same group.
  f.GroupBoxPrintEffect = Group(&f, "GroupBoxPrintEffect", &f, "打印设置", ui::Align::Top, 384, {4, 2, 4, 4});
  f.Panel3 = PlainPanel(&f, "Panel3", f.GroupBoxPrintEffect, ui::Align::Left, 335);
  ui::Panel* type = f.PanelPaperType = RowPanel(&f, "PanelPaperType", f.Panel3, "纸张类型:");
  // The buttons follow one another without gaps: 72 + 62 = 134, then 196, then 258, and the last
  // ends at 324. Starting at kCaptionWidth, 86, would put the end at 338, past the column's 335.
  f.RadioButtonPageMarkLabel = Place<ui::RadioButton>(&f, "RadioButtonPageMarkLabel", type, "标签纸", 72, 62);
  f.RadioButtonPageMarkBlack = Place<ui::RadioButton>(&f, "RadioButtonPageMarkBlack", type, "黑标纸", 134, 62);
  f.RadioButtonPageMarkNone = Place<ui::RadioButton>(&f, "RadioButtonPageMarkNone", type, "连续纸", 196, 62);
  f.RadioButtonPageMarkTrim = Place<ui::RadioButton>(&f, "RadioButtonPageMarkTrim", type, "不定长", 258, 66);
  f.PanelImagePreview = PlainPanel(&f, "PanelImagePreview", f.Panel3, ui::Align::Client, 0);
  f.PanelImagePreview->SetColor(ui::kSilver);
  f.PanelImagePreview->SetBorderWidth(4);
  // No bounds are set here, as this white panel is placed through PlacePanelDisplay.
  f.PanelDisplay = Add<ui::Panel>(&f, "PanelDisplay", f.PanelImagePreview);
  f.PanelDisplay->SetBevelOuter(ui::BevelCut::None);
  f.PanelDisplay->SetColor(ui::kWhite);
  f.PanelDisplay->SetBorderWidth(1);
  f.ImageDisplay = Add<ui::Image>(&f, "ImageDisplay", f.PanelDisplay);
  f.ImageDisplay->SetStretch(true);
  f.ImageDisplay->SetProportional(true);
  f.ImageDisplay->SetCenter(true);
  f.ImageDisplay->SetCrisp(true);
  f.ImageDisplay->SetAccessibleRole(ui::AccessibleRole::Graphic);
  // Keeps the source picture in an invisible control. The renderer's host hands out
  // imageSrcPicture_ instead, so the two have to be set together.
  f.ImageSrc = Add<ui::Image>(&f, "ImageSrc", f.PanelImagePreview);
  f.ImageSrc->SetVisible(false);
  f.ImageSrc->SetAutoSize(true);
  StartDisabled(
      {f.RadioButtonPageMarkLabel, f.RadioButtonPageMarkBlack, f.RadioButtonPageMarkNone, f.RadioButtonPageMarkTrim});
}

// The print settings' right column, above its group boxes: the reset button.
void SettingsColumn(TfrmMain& f) {
  // Needs GroupBoxPrintEffect from PreviewColumn, and must itself run before the four groups that
  // take Panel2 as their parent.
  f.Panel2 = PlainPanel(&f, "Panel2", f.GroupBoxPrintEffect, ui::Align::Client, 0);
  f.Panel2->SetPadding({8, 0, 0, 0});
  f.Panel1 = PlainPanel(&f, "Panel1", f.Panel2, ui::Align::Top, 28);
  f.ButtonResetDefault = Add<ui::Button>(&f, "ButtonResetDefault", f.Panel1);
  f.ButtonResetDefault->SetCaption("恢复默认");
  f.ButtonResetDefault->SetWidth(96);
  f.ButtonResetDefault->SetAlign(ui::Align::Right);
  f.ButtonResetDefault->SetAlignWithMargins(true);
  f.ButtonResetDefault->SetMargins({0, 2, 4, 2});
  f.ButtonResetDefault->SetEnabled(false);
}

// Four rows give a height of 20 + 4 * 26 = 124. The red row is counted even though it starts
// hidden, so the group already has room for it.
void Effects(TfrmMain& f) {
  ui::GroupBox* g = f.GroupBoxEffects =
      Group(&f, "GroupBoxEffects", f.Panel2, "效果", ui::Align::Top, 20 + 4 * kRowHeight, {6, 0, 4, 0});
  ui::Panel* row = f.PanelDirection = RowPanel(&f, "PanelDirection", g, "打印方向:");
  // Each button starts where the one before ends: 86, 132, 178 and 230. The check box begins at
  // 290, 8 after the last button's end at 282.
  f.RadioButtonRotate0 = Place<ui::RadioButton>(&f, "RadioButtonRotate0", row, "0", kCaptionWidth, 46);
  f.RadioButtonRotate90 = Place<ui::RadioButton>(&f, "RadioButtonRotate90", row, "90", kCaptionWidth + 46, 46);
  f.RadioButtonRotate180 = Place<ui::RadioButton>(&f, "RadioButtonRotate180", row, "180", kCaptionWidth + 92, 52);
  f.RadioButtonRotate270 = Place<ui::RadioButton>(&f, "RadioButtonRotate270", row, "270", kCaptionWidth + 144, 52);
  f.CheckBoxPaperRotate = Place<ui::CheckBox>(&f, "CheckBoxPaperRotate", row, "纸张旋转", kCaptionWidth + 204, 100);
  row = f.PanelEffect = RowPanel(&f, "PanelEffect", g, "特殊效果:");
  f.CheckBoxFlipHorizontal = Place<ui::CheckBox>(&f, "CheckBoxFlipHorizontal", row, "水平翻转", kCaptionWidth, 88);
  f.CheckBoxFlipVertical = Place<ui::CheckBox>(&f, "CheckBoxFlipVertical", row, "垂直翻转", kCaptionWidth + 88, 88);
  f.CheckBoxEffectReverse = Place<ui::CheckBox>(&f, "CheckBoxEffectReverse", row, "黑白反色", kCaptionWidth + 176, 88);
  f.CheckBoxDualColor = Place<ui::CheckBox>(&f, "CheckBoxDualColor", row, "双色打印", kCaptionWidth + 264, 88);
  row = f.PanelThreshold = RowPanel(&f, "PanelThreshold", g, "二值化:");
  f.RadioButtonHalftoneBW = Place<ui::RadioButton>(&f, "RadioButtonHalftoneBW", row, "阈值", kCaptionWidth, 60);
  f.RadioButtonHalftoneDither =
      Place<ui::RadioButton>(&f, "RadioButtonHalftoneDither", row, "水印", kCaptionWidth + 60, 64);
  // The buttons end at 86 + 124 = 210; the level's label takes 214 to 242 and its bar 244 to 464.
  // The red row repeats these places, so the two line up.
  f.LabelBlacknessAdjust = Place<ui::Label>(&f, "LabelBlacknessAdjust", row, "100", kCaptionWidth + 128, 28, 16);
  f.TrackBarBlacknessAdjust = LevelBar(&f, "TrackBarBlacknessAdjust", row, kCaptionWidth + 158, 0, 100);
  row = f.PanelThresholdRed = RowPanel(&f, "PanelThresholdRed", g, "红色:");
  f.RadioButtonHalftoneRedBW = Place<ui::RadioButton>(&f, "RadioButtonHalftoneRedBW", row, "阈值", kCaptionWidth, 60);
  f.RadioButtonHalftoneRedDither =
      Place<ui::RadioButton>(&f, "RadioButtonHalftoneRedDither", row, "水印", kCaptionWidth + 60, 64);
  f.LabelBlacknessRedAdjust = Place<ui::Label>(&f, "LabelBlacknessRedAdjust", row, "100", kCaptionWidth + 128, 28, 16);
  f.TrackBarBlacknessRedAdjust = LevelBar(&f, "TrackBarBlacknessRedAdjust", row, kCaptionWidth + 158, 0, 100);
  // Hidden rather than left out: BindEvents dereferences the red controls, so they have to exist.
  f.PanelThresholdRed->SetVisible(false);
  for (ui::TrackBar* t : {f.TrackBarBlacknessAdjust, f.TrackBarBlacknessRedAdjust}) {
    t->SetPageSize(10);
    // Set before any event is bound, so this first position does not reach the change handlers.
    t->SetPosition(50);
  }
  StartDisabled({f.RadioButtonRotate0, f.RadioButtonRotate90, f.RadioButtonRotate180, f.RadioButtonRotate270,
                 f.CheckBoxPaperRotate, f.CheckBoxFlipHorizontal, f.CheckBoxFlipVertical, f.CheckBoxEffectReverse,
                 f.CheckBoxDualColor, f.RadioButtonHalftoneBW, f.RadioButtonHalftoneDither, f.RadioButtonHalftoneRedBW,
                 f.RadioButtonHalftoneRedDither});
}

void Zoom(TfrmMain& f) {
  f.GroupBox1 = Group(&f, "GroupBox1", f.Panel2, "打印缩放", ui::Align::Top, 20 + kRowHeight + 4, {6, 0, 4, 0});
  f.PanelZoom = RowPanel(&f, "PanelZoom", f.GroupBox1, "缩放调整:");
  f.ComboBoxZoom = RowCombo(&f, "ComboBoxZoom", f.PanelZoom, kCaptionWidth, 96);
  // Fills 21 entries, where the entry at index i reads 50 + 5 * i percent: index 0 is 50%, 10 is
  // 100% and 20 is 150%. The preview's snapshot carries the index alone, so a new start or step
  // alters what each index means to its reader. No entry is selected here.
  for (int percent = 50; percent <= 150; percent += 5) f.ComboBoxZoom->AddItem(std::to_string(percent) + "%");
}

// Two rows and the fixed extras give a height of 20 + 52 + 2 = 74. Both bars have 20 positions, 0
// to 19, and start at 86 + 50 = 136, just past the label that ends at 134.
void Trim(TfrmMain& f) {
  ui::GroupBox* g = f.GroupBoxTrim =
      Group(&f, "GroupBoxTrim", f.Panel2, "纸张裁剪", ui::Align::Top, 20 + 2 * kRowHeight + 2, {6, 0, 4, 0});
  f.PanelTrimTop = RowPanel(&f, "PanelTrimTop", g, "顶部裁剪:");
  f.LabelTrimTop = Place<ui::Label>(&f, "LabelTrimTop", f.PanelTrimTop, "0.0mm", kCaptionWidth, 48, 16);
  f.TrackBarTrimTop = LevelBar(&f, "TrackBarTrimTop", f.PanelTrimTop, kCaptionWidth + 50, 0, 19);
  f.PanelTrimBottom = RowPanel(&f, "PanelTrimBottom", g, "底部裁剪:");
  f.LabelTrimBottom = Place<ui::Label>(&f, "LabelTrimBottom", f.PanelTrimBottom, "0.0mm", kCaptionWidth, 48, 16);
  f.TrackBarTrimBottom = LevelBar(&f, "TrackBarTrimBottom", f.PanelTrimBottom, kCaptionWidth + 50, 0, 19);
}

// Built like the trim group, but the bars run from -10 to 10, so 0 lies in the middle and the
// positions handed to the preview are signed.
void Adjust(TfrmMain& f) {
  ui::GroupBox* g = f.GroupBoxAdjust =
      Group(&f, "GroupBoxAdjust", f.Panel2, "位置微调", ui::Align::Top, 20 + 2 * kRowHeight + 2, {6, 0, 4, 0});
  f.PanelPrintOffsetX = RowPanel(&f, "PanelPrintOffsetX", g, "水平偏移X:");
  f.LabelOffsetX = Place<ui::Label>(&f, "LabelOffsetX", f.PanelPrintOffsetX, "0.0mm", kCaptionWidth, 48, 16);
  f.TrackBarOffsetX = LevelBar(&f, "TrackBarOffsetX", f.PanelPrintOffsetX, kCaptionWidth + 50, -10, 10);
  f.PanelPrintOffsetY = RowPanel(&f, "PanelPrintOffsetY", g, "垂直偏移Y:");
  f.LabelOffsetY = Place<ui::Label>(&f, "LabelOffsetY", f.PanelPrintOffsetY, "0.0mm", kCaptionWidth, 48, 16);
  f.TrackBarOffsetY = LevelBar(&f, "TrackBarOffsetY", f.PanelPrintOffsetY, kCaptionWidth + 50, -10, 10);
}

// The zoom alignment stays hidden below the layout: the load sets it and the
// preview reads it, but the user does not see it.
void HiddenZoomAlignment(TfrmMain& f) {
  // Both rows hang directly on the form, not in the settings column. The horizontal and vertical
  // choices are read separately, and each has its own panel.
  ui::Panel* row = f.PanelZoomAlignH = RowPanel(&f, "PanelZoomAlignH", &f, "缩放对齐:");
  f.RadioButtonZoomAlignHLeft = Place<ui::RadioButton>(&f, "RadioButtonZoomAlignHLeft", row, "左", kCaptionWidth, 40);
  f.RadioButtonZoomAlignHCenter =
      Place<ui::RadioButton>(&f, "RadioButtonZoomAlignHCenter", row, "中", kCaptionWidth + 40, 40);
  f.RadioButtonZoomAlignHRight =
      Place<ui::RadioButton>(&f, "RadioButtonZoomAlignHRight", row, "右", kCaptionWidth + 80, 40);
  row = f.PanelZoomAlignV = RowPanel(&f, "PanelZoomAlignV", &f, "");
  f.RadioButtonZoomAlignVTop = Place<ui::RadioButton>(&f, "RadioButtonZoomAlignVTop", row, "上", kCaptionWidth, 40);
  f.RadioButtonZoomAlignVCenter =
      Place<ui::RadioButton>(&f, "RadioButtonZoomAlignVCenter", row, "中", kCaptionWidth + 40, 40);
  f.RadioButtonZoomAlignVBottom =
      Place<ui::RadioButton>(&f, "RadioButtonZoomAlignVBottom", row, "下", kCaptionWidth + 80, 40);
  // Hiding the panels takes their buttons out of sight with them, while ReadPreviewControls still
  // asks the buttons for their Checked states.
  f.PanelZoomAlignH->SetVisible(false);
  f.PanelZoomAlignV->SetVisible(false);
  StartDisabled({f.RadioButtonZoomAlignHLeft, f.RadioButtonZoomAlignHCenter, f.RadioButtonZoomAlignHRight,
                 f.RadioButtonZoomAlignVTop, f.RadioButtonZoomAlignVCenter, f.RadioButtonZoomAlignVBottom});
}

}  // namespace

// Gives the form's control pointers their objects. The calls build on each other: PaperAndTools
// copies the form's font, PreviewColumn makes the group that SettingsColumn fills, and
// SettingsColumn makes Panel2, the parent of the effects, zoom, trim and adjust groups. These
// groups are added in the order they read from the top.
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

  PaperAndTools(*this);
  PreviewColumn(*this);
  // Gives the preview a picture before the user opens one. PreviewColumn has to come first,
  // because it creates ImageSrc.
  imageSrcPicture_ = SamplePhoto();
  ImageSrc->SetPicture(ToUiBitmap(imageSrcPicture_));
  SettingsColumn(*this);
  Effects(*this);
  Zoom(*this);
  Trim(*this);
  Adjust(*this);
  HiddenZoomAlignment(*this);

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
  // FormShow enables this timer without setting an interval, so it has to be set here.
  TimerSwitchToFront->SetInterval(100);
}

}  // namespace pravik::tunedeck
