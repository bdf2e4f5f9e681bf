// The device configuration dialog's design: every control with its name,
// caption, place, size and initial state. Sizes are in 96-DPI units.
#include "tunedeck/device/printer_config.h"
#include "ui/layout.h"

namespace pravik::tunedeck {
namespace {

using ui::Add;
using ui::PushButton;

constexpr int kEditLeft = 132;  // room for the longest label on the left
constexpr int kEditWidth = 250;
constexpr int kRowTop = 16;
constexpr int kRowStep = 34;
constexpr int kEditHeight = 23;
constexpr int kButtonHeight = 27;

int Row(int index) { return kRowTop + index * kRowStep; }

ui::TabSheet* Page(ui::Component* owner, const char* name, ui::PageControl* pages, const char* caption) {
  auto* sheet = Add<ui::TabSheet>(owner, name, pages);
  sheet->SetCaption(caption);
  return sheet;
}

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

ui::CheckBox* Dhcp(ui::Component* owner, const char* name, ui::Control* parent, int row) {
  auto* box = Add<ui::CheckBox>(owner, name, parent);
  box->SetCaption("DHCP");
  box->SetBounds(kEditLeft + 170, Row(row) + 2, 80, 20);
  return box;
}

}  // namespace

void TfrmPrinterConfig::CreateControls() {
  SetName("frmPrinterConfig");
  SetCaption("打印机设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::OwnerFormCenter);
  SetColor(ui::kWhite);
  SetFont(ui::DesignFont());
  SetClientSize(413, 329);

  PanelButtons = Add<ui::Panel>(this, "PanelButtons", this);
  PanelButtons->SetBevelOuter(ui::BevelCut::None);
  PanelButtons->SetAlign(ui::Align::Bottom);
  PanelButtons->SetHeight(43);
  ButtonPowerReset = PushButton(this, "ButtonPowerReset", PanelButtons, "重启打印机", 8, 8, 96, kButtonHeight);
  ButtonPrintSelftest = PushButton(this, "ButtonPrintSelftest", PanelButtons, "打印自检页", 108, 8, 96, kButtonHeight);
  ButtonRegRestoreDefault =
      PushButton(this, "ButtonRegRestoreDefault", PanelButtons, "恢复出厂设置", 208, 8, 104, kButtonHeight);
  ButtonClose = PushButton(this, "ButtonClose", PanelButtons, "关闭", 325, 8, 80, kButtonHeight);

  PageControlPrint = Add<ui::PageControl>(this, "PageControlPrint", this);
  PageControlPrint->SetStyle(ui::TabStyle::FlatButtons);
  PageControlPrint->SetAlign(ui::Align::Client);

  TabSheetPrint = Page(this, "TabSheetPrint", PageControlPrint, "打印设置");
  LabelPrintDarkness = Add<ui::Label>(this, "LabelPrintDarkness", TabSheetPrint);
  LabelPrintDarkness->SetCaption("打印黑度:");
  LabelPrintDarkness->SetLeft(16);
  LabelPrintDarkness->SetTop(26);
  TrackBarDarkness = Add<ui::TrackBar>(this, "TrackBarDarkness", TabSheetPrint);
  TrackBarDarkness->SetBounds(112, 12, 280, 45);
  TrackBarDarkness->SetMin(-1);
  TrackBarDarkness->SetMax(1);
  TrackBarDarkness->SetPageSize(1);
  TrackBarDarkness->SetTickMarks(ui::TickMarks::Both);
  TrackBarDarkness->SetShowSelRange(false);
  TrackBarDarkness->SetPositionToolTip(ui::PositionToolTip::Top);
  LabelPrintMode = Add<ui::Label>(this, "LabelPrintMode", TabSheetPrint);
  LabelPrintMode->SetCaption("打印模式:");
  LabelPrintMode->SetLeft(16);
  LabelPrintMode->SetTop(76);
  auto mode = [this](const char* name, const char* caption, int left) {
    auto* r = Add<ui::RadioButton>(this, name, TabSheetPrint);
    r->SetCaption(caption);
    r->SetBounds(left, 74, 84, 20);
    return r;
  };
  RadioButtonPrintModeNormal = mode("RadioButtonPrintModeNormal", "正常", 116);
  RadioButtonPrintModeFast = mode("RadioButtonPrintModeFast", "高速", 204);
  RadioButtonPrintModePrecise = mode("RadioButtonPrintModePrecise", "高质量", 292);
  auto option = [this](const char* name, const char* caption, int top) {
    auto* c = Add<ui::CheckBox>(this, name, TabSheetPrint);
    c->SetCaption(caption);
    c->SetBounds(16, top, 200, 20);
    return c;
  };
  CheckBoxAutoFeed = option("CheckBoxAutoFeed", "合盖自动走纸", 112);
  CheckBoxAutoReprint = option("CheckBoxAutoReprint", "自动重打页面", 140);
  CheckBoxOnlyOnePage = option("CheckBoxOnlyOnePage", "不跨页打印", 168);
  Button2 = SaveButton(this, "Button2", TabSheetPrint);

  TabSheetBT = Page(this, "TabSheetBT", PageControlPrint, "蓝牙设置");
  LabeledEditBluetoothName = Field(this, "LabeledEditBluetoothName", TabSheetBT, "蓝牙名称: ", 0);
  LabeledEditBluetoothPassword = Field(this, "LabeledEditBluetoothPassword", TabSheetBT, "蓝牙密码: ", 1);
  LabeledEditBluetoothBleName = Field(this, "LabeledEditBluetoothBleName", TabSheetBT, "蓝牙BLE名称: ", 2);
  LabeledEditBluetoothBlePassword = Field(this, "LabeledEditBluetoothBlePassword", TabSheetBT, "蓝牙BLE密码: ", 3);
  ButtonBtConfigSave = SaveButton(this, "ButtonBtConfigSave", TabSheetBT);

  TabSheetNet = Page(this, "TabSheetNet", PageControlPrint, "有线网络设置");
  LabeledEditLanIpAddress = Field(this, "LabeledEditLanIpAddress", TabSheetNet, "IP Address: ", 0, 160);
  CheckBoxLanIpDhcp = Dhcp(this, "CheckBoxLanIpDhcp", TabSheetNet, 0);
  LabeledEditLanNetmask = Field(this, "LabeledEditLanNetmask", TabSheetNet, "Netmask: ", 1, 160);
  LabeledEditLanGateway = Field(this, "LabeledEditLanGateway", TabSheetNet, "Gateway: ", 2, 160);
  Button1 = SaveButton(this, "Button1", TabSheetNet);

  TabSheetWifi = Page(this, "TabSheetWifi", PageControlPrint, "WIFI设置");
  LabeledEditWifiSSID = Field(this, "LabeledEditWifiSSID", TabSheetWifi, "WIFI SSID: ", 0, 170);
  Button3 = PushButton(this, "Button3", TabSheetWifi, "清除", kEditLeft + 176, Row(0) - 2, 74, kButtonHeight);
  LabeledEditWifiPassword = Field(this, "LabeledEditWifiPassword", TabSheetWifi, "WIFI 密码: ", 1, 170);
  LabeledEditWifiIpAddress = Field(this, "LabeledEditWifiIpAddress", TabSheetWifi, "IP Address: ", 2, 160);
  CheckBoxWifiIpDhcp = Dhcp(this, "CheckBoxWifiIpDhcp", TabSheetWifi, 2);
  LabeledEditWifiNetmask = Field(this, "LabeledEditWifiNetmask", TabSheetWifi, "Netmask: ", 3, 160);
  LabeledEditWifiGateway = Field(this, "LabeledEditWifiGateway", TabSheetWifi, "Gateway: ", 4, 160);
  ButtonSaveWifiConfig = SaveButton(this, "ButtonSaveWifiConfig", TabSheetWifi);

  TabSheetFirmware = Page(this, "TabSheetFirmware", PageControlPrint, "固件信息");
  LabeledEditModelName = Field(this, "LabeledEditModelName", TabSheetFirmware, "硬件名称: ", 0);
  LabeledEditFirmwareVersion = Field(this, "LabeledEditFirmwareVersion", TabSheetFirmware, "固件版本: ", 1);
  LabeledEditModelName->SetReadOnly(true);
  LabeledEditFirmwareVersion->SetReadOnly(true);

  for (ui::LabeledEdit* e : {LabeledEditBluetoothPassword, LabeledEditBluetoothBlePassword, LabeledEditWifiPassword}) {
    e->SetPasswordChar('*');
  }
  PageControlPrint->SetActivePage(TabSheetPrint);

  // What shows a register starts disabled; a successful read enables it.
  for (ui::Control* c : std::initializer_list<ui::Control*>{TrackBarDarkness,
                                                            RadioButtonPrintModeNormal,
                                                            RadioButtonPrintModeFast,
                                                            RadioButtonPrintModePrecise,
                                                            CheckBoxAutoFeed,
                                                            CheckBoxAutoReprint,
                                                            CheckBoxOnlyOnePage,
                                                            Button2,
                                                            LabeledEditBluetoothName,
                                                            LabeledEditBluetoothPassword,
                                                            LabeledEditBluetoothBleName,
                                                            LabeledEditBluetoothBlePassword,
                                                            ButtonBtConfigSave,
                                                            LabeledEditLanIpAddress,
                                                            LabeledEditLanNetmask,
                                                            LabeledEditLanGateway,
                                                            CheckBoxLanIpDhcp,
                                                            Button1,
                                                            LabeledEditWifiSSID,
                                                            LabeledEditWifiPassword,
                                                            LabeledEditWifiIpAddress,
                                                            LabeledEditWifiNetmask,
                                                            LabeledEditWifiGateway,
                                                            CheckBoxWifiIpDhcp,
                                                            ButtonSaveWifiConfig,
                                                            LabeledEditModelName,
                                                            LabeledEditFirmwareVersion,
                                                            ButtonPowerReset,
                                                            ButtonPrintSelftest,
                                                            ButtonRegRestoreDefault}) {
    c->SetEnabled(false);
  }

  TimerShow = Add<ui::Timer>(this, "TimerShow");
  TimerShow->SetEnabled(false);
  TimerShow->SetInterval(100);
  TimerReconnect = Add<ui::Timer>(this, "TimerReconnect");
  TimerReconnect->SetEnabled(false);
  TimerReconnect->SetInterval(2000);
}

}  // namespace pravik::tunedeck
