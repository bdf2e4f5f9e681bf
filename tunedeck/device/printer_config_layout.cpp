// The device configuration dialog's design: every control with its name,
// caption, place, size and initial state. Sizes are in 96-DPI units.
#include "tunedeck/device/printer_config.h"
#include "ui/layout.h"

namespace pravik::tunedeck {
namespace {

using ui::Add;
using ui::PushButton;

constexpr int kEditLeft = 132;  // room for the longest label on the left
// Together with kEditLeft this fixes the right edge the pages share: 132 + 250 = 382, which is
// also where the save button ends (254 + 128). Change one and the others have to follow.
constexpr int kEditWidth = 250;
constexpr int kRowTop = 16;
constexpr int kRowStep = 34;
constexpr int kEditHeight = 23;
constexpr int kButtonHeight = 27;

// The top of a zero-based row: Row(2) is 16 + 2 * 34 = 84. An edit is 23 high, so 11 units stay
// free between rows. Row(4), the lowest in use, ends at 152 + 23 = 175, well above the save button
// at 222.
int Row(int index) { return kRowTop + index * kRowStep; }

// The form owns the sheet while the page control is its parent, so `pages` must already exist. The
// caller stores the returned pointer in the form's member.
ui::TabSheet* Page(ui::Component* owner, const char* name, ui::PageControl* pages, const char* caption) {
  auto* sheet = Add<ui::TabSheet>(owner, name, pages);
  sheet->SetCaption(caption);
  return sheet;
}

// A row that shares its line with another control passes a narrower width. With 160 the edit ends
// at 132 + 160 = 292, ten units before the DHCP box begins at 302.
ui::LabeledEdit* Field(ui::Component* owner, const char* name, ui::Control* parent, const char* label, int row,
                       int width = kEditWidth) {
  auto* edit = ui::LeftLabeledEdit(owner, name, parent, label, kEditLeft, Row(row), width, kEditHeight);
  edit->SetLabelSpacing(4);
  return edit;
}

// Each page's save button, in the same place on every page.
ui::Button* SaveButton(ui::Component* owner, const char* name, ui::Control* parent) {
  return PushButton(owner, name, parent, "保存并重启生效", 254, 222, 128, kButtonHeight);
}

// Goes on the row of the IP address edit. It spans 302 to 382, ending at the common right edge,
// and sits 2 units lower than the edit because it is 20 high against 23.
ui::CheckBox* Dhcp(ui::Component* owner, const char* name, ui::Control* parent, int row) {
  auto* box = Add<ui::CheckBox>(owner, name, parent);
  box->SetCaption("DHCP");
  box->SetBounds(kEditLeft + 170, Row(row) + 2, 80, 20);
  return box;
}

// What shows a register starts disabled; a successful read enables it.
void StartDisabled(std::initializer_list<ui::Control*> controls) {
  for (ui::Control* c : controls) c->SetEnabled(false);
}

// The buttons along the bottom, below every page.
void ButtonPanel(TfrmPrinterConfig& f) {
  f.PanelButtons = Add<ui::Panel>(&f, "PanelButtons", &f);
  f.PanelButtons->SetBevelOuter(ui::BevelCut::None);
  f.PanelButtons->SetAlign(ui::Align::Bottom);
  f.PanelButtons->SetHeight(43);
  f.ButtonPowerReset = PushButton(&f, "ButtonPowerReset", f.PanelButtons, "重启打印机", 8, 8, 96, kButtonHeight);
  f.ButtonPrintSelftest =
      PushButton(&f, "ButtonPrintSelftest", f.PanelButtons, "打印自检页", 108, 8, 96, kButtonHeight);
  f.ButtonRegRestoreDefault =
      PushButton(&f, "ButtonRegRestoreDefault", f.PanelButtons, "恢复出厂设置", 208, 8, 104, kButtonHeight);
  f.ButtonClose = PushButton(&f, "ButtonClose", f.PanelButtons, "关闭", 325, 8, 80, kButtonHeight);
  // Esc closes. No button is the default: each page's save restarts the
  // printer, which Enter in a field must not do unasked.
  f.ButtonClose->SetCancel(true);
  StartDisabled({f.ButtonPowerReset, f.ButtonPrintSelftest, f.ButtonRegRestoreDefault});
}

void PrintPage(TfrmPrinterConfig& f) {
  ui::TabSheet* page = f.TabSheetPrint = Page(&f, "TabSheetPrint", f.PageControlPrint, "打印设置");
  f.LabelPrintDarkness = Add<ui::Label>(&f, "LabelPrintDarkness", page);
  f.LabelPrintDarkness->SetCaption("打印黑度:");
  f.LabelPrintDarkness->SetLeft(16);
  f.LabelPrintDarkness->SetTop(26);
  f.TrackBarDarkness = Add<ui::TrackBar>(&f, "TrackBarDarkness", page);
  f.TrackBarDarkness->SetBounds(112, 12, 280, 45);
  f.TrackBarDarkness->SetAccessibleLabel(f.LabelPrintDarkness);
  f.TrackBarDarkness->SetMin(-1);
  f.TrackBarDarkness->SetMax(1);
  f.TrackBarDarkness->SetPageSize(1);
  f.TrackBarDarkness->SetTickMarks(ui::TickMarks::Both);
  f.TrackBarDarkness->SetShowSelRange(false);
  f.TrackBarDarkness->SetPositionToolTip(ui::PositionToolTip::Top);
  f.LabelPrintMode = Add<ui::Label>(&f, "LabelPrintMode", page);
  f.LabelPrintMode->SetCaption("打印模式:");
  f.LabelPrintMode->SetLeft(16);
  f.LabelPrintMode->SetTop(76);
  auto mode = [&f, page](const char* name, const char* caption, int left) {
    auto* r = Add<ui::RadioButton>(&f, name, page);
    r->SetCaption(caption);
    r->SetBounds(left, 74, 84, 20);
    return r;
  };
  f.RadioButtonPrintModeNormal = mode("RadioButtonPrintModeNormal", "正常", 116);
  f.RadioButtonPrintModeFast = mode("RadioButtonPrintModeFast", "高速", 204);
  f.RadioButtonPrintModePrecise = mode("RadioButtonPrintModePrecise", "高质量", 292);
  auto option = [&f, page](const char* name, const char* caption, int top) {
    auto* c = Add<ui::CheckBox>(&f, name, page);
    c->SetCaption(caption);
    c->SetBounds(16, top, 200, 20);
    return c;
  };
  f.CheckBoxAutoFeed = option("CheckBoxAutoFeed", "合盖自动走纸", 112);
  f.CheckBoxAutoReprint = option("CheckBoxAutoReprint", "自动重打页面", 140);
  f.CheckBoxOnlyOnePage = option("CheckBoxOnlyOnePage", "不跨页打印", 168);
  f.Button2 = SaveButton(&f, "Button2", page);
  StartDisabled({f.TrackBarDarkness, f.RadioButtonPrintModeNormal, f.RadioButtonPrintModeFast,
                 f.RadioButtonPrintModePrecise, f.CheckBoxAutoFeed, f.CheckBoxAutoReprint, f.CheckBoxOnlyOnePage,
                 f.Button2});
}

void BluetoothPage(TfrmPrinterConfig& f) {
  ui::TabSheet* page = f.TabSheetBT = Page(&f, "TabSheetBT", f.PageControlPrint, "蓝牙设置");
  f.LabeledEditBluetoothName = Field(&f, "LabeledEditBluetoothName", page, "蓝牙名称: ", 0);
  f.LabeledEditBluetoothPassword = Field(&f, "LabeledEditBluetoothPassword", page, "蓝牙密码: ", 1);
  f.LabeledEditBluetoothBleName = Field(&f, "LabeledEditBluetoothBleName", page, "蓝牙BLE名称: ", 2);
  f.LabeledEditBluetoothBlePassword = Field(&f, "LabeledEditBluetoothBlePassword", page, "蓝牙BLE密码: ", 3);
  f.ButtonBtConfigSave = SaveButton(&f, "ButtonBtConfigSave", page);
  // Both passwords are masked on screen, while the two names next to them stay readable.
  f.LabeledEditBluetoothPassword->SetPasswordChar('*');
  f.LabeledEditBluetoothBlePassword->SetPasswordChar('*');
  StartDisabled({f.LabeledEditBluetoothName, f.LabeledEditBluetoothPassword, f.LabeledEditBluetoothBleName,
                 f.LabeledEditBluetoothBlePassword, f.ButtonBtConfigSave});
}

void LanPage(TfrmPrinterConfig& f) {
  ui::TabSheet* page = f.TabSheetNet = Page(&f, "TabSheetNet", f.PageControlPrint, "有线网络设置");
  f.LabeledEditLanIpAddress = Field(&f, "LabeledEditLanIpAddress", page, "IP Address: ", 0, 160);
  f.CheckBoxLanIpDhcp = Dhcp(&f, "CheckBoxLanIpDhcp", page, 0);
  f.LabeledEditLanNetmask = Field(&f, "LabeledEditLanNetmask", page, "Netmask: ", 1, 160);
  f.LabeledEditLanGateway = Field(&f, "LabeledEditLanGateway", page, "Gateway: ", 2, 160);
  f.Button1 = SaveButton(&f, "Button1", page);
  StartDisabled(
      {f.LabeledEditLanIpAddress, f.LabeledEditLanNetmask, f.LabeledEditLanGateway, f.CheckBoxLanIpDhcp, f.Button1});
}

void WifiPage(TfrmPrinterConfig& f) {
  ui::TabSheet* page = f.TabSheetWifi = Page(&f, "TabSheetWifi", f.PageControlPrint, "WIFI设置");
  f.LabeledEditWifiSSID = Field(&f, "LabeledEditWifiSSID", page, "WIFI SSID: ", 0, 170);
  // The SSID edit ends at 132 + 170 = 302, and this button fills 308 to 382. Starting 2 above the
  // row centres its height of 27 on the edit's 23: 14 to 41 around 16 to 39.
  f.Button3 = PushButton(&f, "Button3", page, "清除", kEditLeft + 176, Row(0) - 2, 74, kButtonHeight);
  f.LabeledEditWifiPassword = Field(&f, "LabeledEditWifiPassword", page, "WIFI 密码: ", 1, 170);
  f.LabeledEditWifiIpAddress = Field(&f, "LabeledEditWifiIpAddress", page, "IP Address: ", 2, 160);
  // Row 2 is the row of this page's IP address, as the SSID and password take the first two. The
  // box and that edit must be moved together.
  f.CheckBoxWifiIpDhcp = Dhcp(&f, "CheckBoxWifiIpDhcp", page, 2);
  f.LabeledEditWifiNetmask = Field(&f, "LabeledEditWifiNetmask", page, "Netmask: ", 3, 160);
  f.LabeledEditWifiGateway = Field(&f, "LabeledEditWifiGateway", page, "Gateway: ", 4, 160);
  f.ButtonSaveWifiConfig = SaveButton(&f, "ButtonSaveWifiConfig", page);
  f.LabeledEditWifiPassword->SetPasswordChar('*');
  StartDisabled({f.LabeledEditWifiSSID, f.LabeledEditWifiPassword, f.LabeledEditWifiIpAddress, f.LabeledEditWifiNetmask,
                 f.LabeledEditWifiGateway, f.CheckBoxWifiIpDhcp, f.ButtonSaveWifiConfig});
}

void FirmwarePage(TfrmPrinterConfig& f) {
  ui::TabSheet* page = f.TabSheetFirmware = Page(&f, "TabSheetFirmware", f.PageControlPrint, "固件信息");
  f.LabeledEditModelName = Field(&f, "LabeledEditModelName", page, "硬件名称: ", 0);
  f.LabeledEditFirmwareVersion = Field(&f, "LabeledEditFirmwareVersion", page, "固件版本: ", 1);
  // Read-only as well as disabled at first: once a read enables these two, the text still cannot
  // be edited, since they report what the printer says and are not saved.
  f.LabeledEditModelName->SetReadOnly(true);
  f.LabeledEditFirmwareVersion->SetReadOnly(true);
  StartDisabled({f.LabeledEditModelName, f.LabeledEditFirmwareVersion});
}

}  // namespace

// Builds the controls parent first: the page control before its pages, and the pages before one is
// made active. CreateProfileControls later adds to TabSheetFirmware, so it has to run after this.
void TfrmPrinterConfig::CreateControls() {
  SetName("frmPrinterConfig");
  SetCaption("打印机设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::OwnerFormCenter);
  SetColor(ui::kWhite);
  SetFont(ui::DesignFont());
  SetClientSize(413, 329);

  // The panel takes its 43 units at the bottom and the page control, aligned to the client area,
  // gets the remaining 329 - 43 = 286.
  ButtonPanel(*this);
  PageControlPrint = Add<ui::PageControl>(this, "PageControlPrint", this);
  PageControlPrint->SetStyle(ui::TabStyle::FlatButtons);
  PageControlPrint->SetAlign(ui::Align::Client);
  PrintPage(*this);
  BluetoothPage(*this);
  LanPage(*this);
  WifiPage(*this);
  FirmwarePage(*this);
  PageControlPrint->SetActivePage(TabSheetPrint);

  TimerShow = Add<ui::Timer>(this, "TimerShow");
  // Both timers start switched off, so creating the controls sets nothing going. TimerReconnect is
  // turned on once something was written that makes the printer restart, and then ticks every two
  // seconds.
  TimerShow->SetEnabled(false);
  TimerShow->SetInterval(100);
  TimerReconnect = Add<ui::Timer>(this, "TimerReconnect");
  TimerReconnect->SetEnabled(false);
  TimerReconnect->SetInterval(2000);
}

}  // namespace pravik::tunedeck
