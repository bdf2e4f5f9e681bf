#include "ui/gallery/gallery_form.h"

#include <cmath>
#include <iterator>
#include <string>

#include "ui/layout.h"

namespace pravik::gallery {
namespace {

using ui::Add;

// Each row holds the form's name, the text the code below sets and its English. Keep the second
// column equal to those captions, down to the trailing space in "WIFI SSID: ", when either
// changes. The doubled && is shown as a single ampersand, since a lone one would mark an access
// key.
constexpr CaptionRow kCaptions[] = {
    {"frmGallery", "控件一览", "Control Gallery"},
    {"frmGallery", "打印测试页", "Print\nTestPage"},
    {"frmGallery", "打印机设置", "Printer\nConfig"},
    {"frmGallery", "纸张选择", "Select Paper"},
    {"frmGallery", "效果", "Effets"},
    {"frmGallery", "打印方向:", "Orientation:"},
    {"frmGallery", "0", "0"},
    {"frmGallery", "90", "90"},
    {"frmGallery", "180", "180"},
    {"frmGallery", "270", "270"},
    {"frmGallery", "纸张旋转", "PaperRotate"},
    {"frmGallery", "水平翻转", "FlipHor."},
    {"frmGallery", "二值化:", "Halftone:"},
    {"frmGallery", "100", "100"},
    {"frmGallery", "打开用于预览的图片", "Open Preview Image"},
    {"frmGallery", "打印设置", "PrintSettings"},
    {"frmGallery", "蓝牙设置", "Bluetooth"},
    {"frmGallery", "WIFI设置", "WIFI"},
    {"frmGallery", "固件信息", "Firmware"},
    {"frmGallery", "WIFI SSID: ", "WIFI SSID: "},
    {"frmGallery", "WIFI 密码: ", "WIFI Password: "},
    {"frmGallery", "保存并重启生效", "Save&&Reset"},
    {"frmGallery", "硬件名称: ", "ModelName: "},
    {"frmGallery", "确定", "OK"},
    {"frmGallery", "取消", "Cancel"},
};

}  // namespace

// The span points into a constant array that lasts as long as the program, so callers may keep it.
std::span<const CaptionRow> GalleryCaptions() { return kCaptions; }

// Draws a disc with a white cross on it. The color is given as 0xRRGGBB without alpha; pixels
// outside the disc are skipped and keep the bitmap's initial 0.
ui::Bitmap GlyphPicture(uint32_t color, int size) {
  ui::Bitmap b(size, size, 0);
  // The centre lies between pixels when the size is even: 24 gives a centre of 11.5 and a radius
  // of 11, which leaves a thin rim free.
  double c = (size - 1) / 2.0, r = size / 2.0 - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - c, y - c);
      if (d > r) continue;
      // Each bar is about a quarter of the size wide: at 24 the limit is 3, so columns 9 to 14 are
      // white.
      bool mark = std::abs(x - c) < size / 8.0 || std::abs(y - c) < size / 8.0;
      b.At(x, y) = mark ? 0xFFFFFFFFu : (0xFF000000u | color);
    }
  }
  return b;
}

// Draws a gradient with red growing to the right and blue growing downwards, under a white disc in
// the middle.
ui::Bitmap SamplePicture(int width, int height) {
  ui::Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The product comes before the division, as x / width alone would be 0 in integers. At 160
      // by 120 the last column has red 253 and the last row blue 252. An empty bitmap never gets
      // here, so nothing is divided by zero.
      uint32_t red = static_cast<uint32_t>(255 * x / width), blue = static_cast<uint32_t>(255 * y / height);
      bool disc = std::hypot(x - width / 2.0, y - height / 2.0) < height / 4.0;
      b.At(x, y) = disc ? 0xFFFFFFFFu : (0xFF000000u | (red << 16) | (0x60u << 8) | blue);
    }
  }
  return b;
}

TfrmGallery::TfrmGallery(ui::Component* owner, CaptionEngine& captions) : ui::Form(owner) {
  SetName("frmGallery");
  SetCaption("控件一览");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetClientSize(640, 560);
  SetColor(ui::kWhite);
  SetFont(ui::DesignFont());
  SetDoubleBuffered(true);
  SetKeyPreview(true);
  SetPadding({12, 4, 4, 4});

  BuildTool();
  BuildEffects();

  // The first bottom-aligned control sits lowest: the buttons, then the line.
  PanelButtons = ui::PlainPanel(this, "PanelButtons", this, ui::Align::Bottom, 45);
  Bevel1 = Add<ui::Bevel>(this, "Bevel1", this);
  PanelButtons->SetPadding(ui::Spacing::All(8));
  Bevel1->SetShape(ui::BevelShape::BottomLine);
  Bevel1->SetHeight(8);
  Bevel1->SetAlign(ui::Align::Bottom);
  ButtonOk = Add<ui::Button>(this, "ButtonOk", PanelButtons);
  ButtonOk->SetCaption("确定");
  ButtonOk->SetDefault(true);
  ButtonOk->SetBounds(0, 0, 78, 29);
  ButtonOk->SetAlign(ui::Align::Right);
  ButtonCancel = Add<ui::Button>(this, "ButtonCancel", PanelButtons);
  ButtonCancel->SetCaption("取消");
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetBounds(0, 0, 75, 29);
  ButtonCancel->SetAlignWithMargins(true);
  ButtonCancel->SetMargins({0, 0, 12, 0});
  ButtonCancel->SetAlign(ui::Align::Right);
  ButtonCancel->OnClick = ui::Handler(this, &TfrmGallery::ButtonCancelClick);

  BuildPages();

  TimerOnShow = Add<ui::Timer>(this, "TimerOnShow");
  TimerOnShow->SetEnabled(false);
  TimerOnShow->OnTimer = ui::Handler(this, &TfrmGallery::TimerOnShowTimer);
  OnShow = [this](ui::Component&) {
    TimerOnShow->SetInterval(100);
    TimerOnShow->SetEnabled(true);
  };

  captions.TranslateForm(this);
  // Texts written by code after the translation, as the panel writes its own.
  LabelVersion->SetCaption("Ver:3.1.15.12");
  TrackBarBlacknessAdjust->SetPosition(50);
}

void TfrmGallery::BuildTool() {
  PanelTool = ui::PlainPanel(this, "PanelTool", this, ui::Align::Top, 85);

  auto* left = ui::PlainPanel(this, "Panel4", PanelTool, ui::Align::Left, 161);
  LabelVersion = Add<ui::Label>(this, "LabelVersion", left);
  LabelVersion->SetAutoSize(false);
  LabelVersion->SetAlignment(ui::Alignment::Right);
  LabelVersion->SetBounds(0, 0, 155, 16);
  ui::Font grey = LabelVersion->Font();
  grey.Color = ui::kGray;
  LabelVersion->SetFont(grey);
  SpeedButtonPrintTestPage = Add<ui::SpeedButton>(this, "SpeedButtonPrintTestPage", left);
  SpeedButtonPrinterSettings = Add<ui::SpeedButton>(this, "SpeedButtonPrinterSettings", left);
  ui::SpeedButton* buttons[] = {SpeedButtonPrintTestPage, SpeedButtonPrinterSettings};
  const char* captions[] = {"打印测试页", "打印机设置"};
  for (int i = 0; i < 2; ++i) {
    buttons[i]->SetBounds(4 + i * 76, 18, 74, 64);
    buttons[i]->SetFlat(true);
    buttons[i]->SetLayout(ui::GlyphLayout::Top);
    buttons[i]->SetGlyph(GlyphPicture(i == 0 ? 0x2E7D32 : 0x1565C0, 24));
    buttons[i]->SetCaption(captions[i]);
  }
  SpeedButtonPrinterSettings->SetEnabled(false);

  GroupBoxPapers = Add<ui::GroupBox>(this, "GroupBoxPapers", PanelTool);
  GroupBoxPapers->SetCaption("纸张选择");
  GroupBoxPapers->SetAlign(ui::Align::Client);
  GroupBoxPapers->SetPadding({6, 2, 6, 4});
  ComboBoxPaperNames = Add<ui::ComboBox>(this, "ComboBoxPaperNames", GroupBoxPapers);
  ComboBoxPaperNames->SetStyle(ui::ComboStyle::OwnerDrawFixed);
  ComboBoxPaperNames->SetItemHeight(36);
  ComboBoxPaperNames->SetBounds(6, 20, 300, 40);
  ComboBoxPaperNames->SetAccessibleLabel(GroupBoxPapers);
  ComboBoxPaperNames->SetItems({"标签 40x30", "Receipt 80mm"});
  ComboBoxPaperNames->SetItemIndex(0);
  ComboBoxPaperNames->OnDrawItem = [this](ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                          uint32_t state) {
    ComboBoxPaperNamesDrawItem(sender, index, canvas, rect, state);
  };
}

void TfrmGallery::BuildEffects() {
  auto* body = ui::PlainPanel(this, "PanelBody", this, ui::Align::Top, 200);

  PanelImagePreview = Add<ui::Panel>(this, "PanelImagePreview", body);
  PanelImagePreview->SetWidth(200);
  PanelImagePreview->SetAlign(ui::Align::Left);
  PanelImagePreview->SetColor(ui::kSilver);
  PanelImagePreview->SetBevelOuter(ui::BevelCut::Lowered);
  PanelImagePreview->SetBorderWidth(4);
  ImageDisplay = Add<ui::Image>(this, "ImageDisplay", PanelImagePreview);
  ImageDisplay->SetAlign(ui::Align::Client);
  ImageDisplay->SetStretch(true);
  ImageDisplay->SetProportional(true);
  ImageDisplay->SetCenter(true);
  ImageDisplay->SetPicture(SamplePicture(160, 120));
  PopupMenuImagePreview = Add<ui::PopupMenu>(this, "PopupMenuImagePreview");
  OpenPreviewImage1 = Add<ui::MenuItem>(this, "OpenPreviewImage1");
  OpenPreviewImage1->SetCaption("打开用于预览的图片");
  OpenPreviewImage1->OnClick = ui::Handler(this, &TfrmGallery::OpenPreviewImage1Click);
  PopupMenuImagePreview->Add(*OpenPreviewImage1);
  ImageDisplay->SetPopupMenu(PopupMenuImagePreview);
  OpenPictureDialog1 = Add<ui::OpenPictureDialog>(this, "OpenPictureDialog1");

  GroupBoxEffects = Add<ui::GroupBox>(this, "GroupBoxEffects", body);
  GroupBoxEffects->SetCaption("效果");
  GroupBoxEffects->SetAlign(ui::Align::Client);
  GroupBoxEffects->SetPadding({6, 0, 6, 0});

  PanelDirection = ui::PlainPanel(this, "PanelDirection", GroupBoxEffects, ui::Align::Top, 30);
  PanelDirection->SetAlignment(ui::Alignment::Left);
  PanelDirection->SetCaption("打印方向:");
  const char* angles[] = {"0", "90", "180", "270"};
  for (int i = 0; i < 4; ++i) {
    RadioButtonRotate[i] = Add<ui::RadioButton>(this, std::string("RadioButtonRotate") + angles[i], PanelDirection);
    RadioButtonRotate[i]->SetCaption(angles[i]);
    RadioButtonRotate[i]->SetBounds(100 + i * 56, 6, 52, 20);
  }
  RadioButtonRotate[1]->SetChecked(true);
  CheckBoxPaperRotate = Add<ui::CheckBox>(this, "CheckBoxPaperRotate", GroupBoxEffects);
  CheckBoxPaperRotate->SetCaption("纸张旋转");
  CheckBoxPaperRotate->SetHeight(24);
  CheckBoxPaperRotate->SetAlign(ui::Align::Top);
  CheckBoxPaperRotate->SetChecked(true);
  CheckBoxFlipHorizontal = Add<ui::CheckBox>(this, "CheckBoxFlipHorizontal", GroupBoxEffects);
  CheckBoxFlipHorizontal->SetCaption("水平翻转");
  CheckBoxFlipHorizontal->SetHeight(24);
  CheckBoxFlipHorizontal->SetAlign(ui::Align::Top);
  CheckBoxFlipHorizontal->SetEnabled(false);

  PanelThreshold = ui::PlainPanel(this, "PanelThreshold", GroupBoxEffects, ui::Align::Top, 44);
  PanelThreshold->SetAlignment(ui::Alignment::Left);
  PanelThreshold->SetVerticalAlignment(ui::VerticalAlignment::Top);
  PanelThreshold->SetCaption("二值化:");
  TrackBarBlacknessAdjust = Add<ui::TrackBar>(this, "TrackBarBlacknessAdjust", PanelThreshold);
  TrackBarBlacknessAdjust->SetBounds(96, 0, 200, 32);
  TrackBarBlacknessAdjust->SetAccessibleLabel(PanelThreshold);
  TrackBarBlacknessAdjust->SetMax(100);
  TrackBarBlacknessAdjust->SetPageSize(10);
  TrackBarBlacknessAdjust->SetTickStyle(ui::TickStyle::None);
  TrackBarBlacknessAdjust->SetShowSelRange(false);
  TrackBarBlacknessAdjust->SetPositionToolTip(ui::PositionToolTip::Top);
  TrackBarBlacknessAdjust->SetCursor(ui::Cursor::SizeWE);
  LabelBlacknessAdjust = Add<ui::Label>(this, "LabelBlacknessAdjust", PanelThreshold);
  LabelBlacknessAdjust->SetBounds(300, 6, 30, 16);
  LabelBlacknessAdjust->SetCaption("100");
  TrackBarBlacknessAdjust->OnChange = ui::Handler(this, &TfrmGallery::TrackBarBlacknessAdjustChange);

  ComboBoxZoom = Add<ui::ComboBox>(this, "ComboBoxZoom", GroupBoxEffects);
  ComboBoxZoom->SetBounds(6, 0, 100, 21);
  ComboBoxZoom->SetAlign(ui::Align::Top);
  ComboBoxZoom->SetAccessibleLabel(GroupBoxEffects);
  std::vector<std::string> zoom;
  for (int z = 50; z <= 150; z += 5) zoom.push_back(std::to_string(z) + "%");
  ComboBoxZoom->SetItems(zoom);
  ComboBoxZoom->SetItemIndex(10);
}

void TfrmGallery::BuildPages() {
  PageControlPrint = Add<ui::PageControl>(this, "PageControlPrint", this);
  PageControlPrint->SetStyle(ui::TabStyle::FlatButtons);
  PageControlPrint->SetWidth(340);
  PageControlPrint->SetAlign(ui::Align::Left);
  TabSheetWifi = Add<ui::TabSheet>(this, "TabSheetWifi", PageControlPrint);
  TabSheetWifi->SetCaption("WIFI设置");
  TabSheetBT = Add<ui::TabSheet>(this, "TabSheetBT", PageControlPrint);
  TabSheetBT->SetCaption("蓝牙设置");
  TabSheetFirmware = Add<ui::TabSheet>(this, "TabSheetFirmware", PageControlPrint);
  TabSheetFirmware->SetCaption("固件信息");
  TabSheetPrint = Add<ui::TabSheet>(this, "TabSheetPrint", PageControlPrint);
  TabSheetPrint->SetCaption("打印设置");
  TabSheetBT->SetTabVisible(false);

  LabeledEditWifiSSID = ui::LeftLabeledEdit(this, "LabeledEditWifiSSID", TabSheetWifi, "WIFI SSID: ", 120, 12, 180, 25);
  LabeledEditWifiSSID->SetText("Office-5G");
  LabeledEditWifiPassword =
      ui::LeftLabeledEdit(this, "LabeledEditWifiPassword", TabSheetWifi, "WIFI 密码: ", 120, 44, 180, 25);
  LabeledEditWifiPassword->SetPasswordChar('*');
  LabeledEditWifiPassword->SetText("secret");
  LabeledEditModelName =
      ui::LeftLabeledEdit(this, "LabeledEditModelName", TabSheetWifi, "硬件名称: ", 120, 76, 180, 25);
  LabeledEditModelName->SetReadOnly(true);
  LabeledEditModelName->SetText("LX20");
  ButtonSaveWifiConfig =
      ui::PushButton(this, "ButtonSaveWifiConfig", TabSheetWifi, "保存并重启生效", 120, 110, 140, 29);

  ImageList1 = Add<ui::ImageList>(this, "ImageList1");
  ImageList1->SetSize(32, 32);
  ImageList1->Add(GlyphPicture(0x6A1B9A, 32));
  ListView1 = Add<ui::ListView>(this, "ListView1", this);
  ListView1->SetViewStyle(ui::ViewStyle::Report);
  ListView1->ColumnClick = false;
  ListView1->HideSelection = false;
  ListView1->RowSelect = true;
  ListView1->SetSmallImages(ImageList1);
  ListView1->SetLargeImages(ImageList1);
  ListView1->SetAlignWithMargins(true);
  ListView1->SetMargins({8, 4, 0, 4});
  ListView1->SetAlign(ui::Align::Client);
  // No caption stands by the list: its name is its own, in its columns' language.
  ListView1->SetAccessibleName("Printers");
  ListView1->AddColumn("Name", 120);
  ListView1->AddColumn("Port", 100);
  ListView1->AddItem({"Pravik LX20", {"USB001", "USB\\VID_1234&PID_0001\\USB001"}, 0});
  ListView1->AddItem({"Pravik LX30", {"192.168.1.20", "192.168.1.20"}, 0});
  ListView1->SetItemIndex(1);
}

// Draws the paper's name with its size in smaller, silver type below. The index must be a valid
// item index, since it is used unchecked to read Items.
void TfrmGallery::ComboBoxPaperNamesDrawItem(ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                             uint32_t) {
  // Runs parallel to the combo box's items; index % 2 keeps the lookup inside the array if items
  // are added.
  static const char* sizes[] = {"40.0mm x 30.0mm", "80.0mm x 200.0mm"};
  canvas.FillRect(rect);
  canvas.Font.SetSize(12);
  canvas.TextAt(rect.Left + 6, rect.Top, sender.Items()[static_cast<size_t>(index)]);
  // Measured while the font is still 12, because TextHeight depends on the current font; h2 is
  // taken at 9 in the same way.
  int h1 = canvas.TextHeight(sender.Items()[static_cast<size_t>(index)]);
  canvas.Font.SetSize(9);
  canvas.Font.Color = ui::kSilver;
  canvas.TextAt(rect.Left + 16, rect.Top + h1, sizes[index % 2]);
  int h2 = canvas.TextHeight(sizes[index % 2]);
  // The height only grows, so redraws settle: with 36 set, text heights of 21 and 16 raise it to
  // 37, and the next draw leaves it alone.
  if (sender.ItemHeight() < h1 + h2) sender.SetItemHeight(h1 + h2);
}

// Runs for the user's moves and for SetPosition alike, so the number follows the track bar either
// way.
void TfrmGallery::TrackBarBlacknessAdjustChange(ui::Component&) {
  LabelBlacknessAdjust->SetCaption(std::to_string(TrackBarBlacknessAdjust->Position()));
}

void TfrmGallery::OpenPreviewImage1Click(ui::Component&) {
  // A cancelled dialog leaves the current picture in place.
  if (!OpenPictureDialog1->Execute()) return;
  ImageDisplay->LoadFromFile(OpenPictureDialog1->FileName());
}

void TfrmGallery::TimerOnShowTimer(ui::Component&) {
  // Stopped first, so the timer fires once for each show.
  TimerOnShow->SetEnabled(false);
  // Delayed until here because a control can take the focus only once its window is showing.
  ListView1->SetFocus();
}

// Close gives a modal form the result Cancel, ends the application for the main form and hides any
// other, unless OnClose refuses.
void TfrmGallery::ButtonCancelClick(ui::Component&) { Close(); }

}  // namespace pravik::gallery
