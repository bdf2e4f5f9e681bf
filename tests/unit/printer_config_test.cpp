// The device configuration dialog on the headless platform, against the
// printer simulator behind the USB channel. The dialog's timers run on the
// platform's clock and the simulator's restart on its own; Advance moves both.
#include "tunedeck/device/printer_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/caption_console.h"
#include "common/usb/usb_frame.h"
#include "sim/printer/core/printer_device.h"
#include "tests/support/access_keys.h"
#include "tests/support/latin1_codec.h"
#include "tests/support/recording_console.h"
#include "tests/support/usb_sim_port.h"
#include "tunedeck/captions.h"
#include "ui/headless.h"

namespace pravik::tunedeck {
namespace {

using testing::Hex;
using Dialog = TfrmPrinterConfig;

// A double-byte code page in miniature: every character above U+007F takes
// two bytes, as a Chinese character does in code page 936.
class TwoByteCodec final : public AnsiCodec {
 public:
  std::string ToAnsi(std::string_view utf8) const override {
    std::string ansi;
    for (unsigned char c : utf8) {
      if (c < 0x80) ansi += static_cast<char>(c);
      else if ((c & 0xC0) == 0xC0) ansi += "\xB6\xA1";
    }
    return ansi;
  }
  std::string FromAnsi(std::string_view ansi) const override { return std::string(ansi); }
};

class PrinterConfigTest : public ::testing::Test {
 protected:
  explicit PrinterConfigTest(bool english = false)
      : captions(CaptionTable(), english, console, MissLines::FormNarrowComponentsWide) {
    params.UseEnglish = english;
    // The panel's main window owns the application; the dialog is the second form.
    app.CreateForm<ui::Form>();
    device.behaviour.restartDelayMs = 2500;
  }

  TfrmPrinterConfig& Form() {
    if (!form) form = app.CreateForm<TfrmPrinterConfig>(params, port, *codec, captions);
    return *form;
  }
  ui::HeadlessPlatform& Platform() { return static_cast<ui::HeadlessPlatform&>(app.GetPlatform()); }

  // Both clocks in short steps, the simulator's never behind the dialog's:
  // exchanges move the simulator's clock on by themselves.
  void Advance(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += 10) {
      port.now += 10;
      Platform().AdvanceClock(10);
    }
  }
  // Opened, and the first read done.
  TfrmPrinterConfig& Ready() {
    Form().Show();
    Advance(100);
    return *form;
  }

  // Clicks a button that asks first, and answers Yes.
  void ClickAndConfirm(ui::Button& button) {
    Platform().boxAnswers.push_back(static_cast<int>(ui::ModalResult::Yes));
    button.UserClick();
  }
  void On(ui::TabSheet* page) { form->PageControlPrint->UserSelectPage(page); }
  void OnPageOf(ui::Control& control) { On(static_cast<ui::TabSheet*>(control.Parent())); }

  bool Locked() {
    TfrmPrinterConfig& f = *form;
    return !f.ButtonPowerReset->Enabled() && !f.Button2->Enabled() && !f.TrackBarDarkness->Enabled() &&
           !f.LabeledEditBluetoothName->Enabled() && !f.TabSheetWifi->Enabled();
  }
  bool Unlocked() {
    TfrmPrinterConfig& f = *form;
    return f.ButtonPowerReset->Enabled() && f.ButtonPrintSelftest->Enabled() && f.ButtonRegRestoreDefault->Enabled() &&
           f.Button2->Enabled() && f.TrackBarDarkness->Enabled() && f.LabeledEditBluetoothName->Enabled() &&
           f.TabSheetWifi->Enabled() && f.ButtonSaveWifiConfig->Enabled();
  }

  std::vector<std::string> Written() { return device.WrittenNames(); }
  // The value bytes of the last write to `name`.
  std::string LastWrite(std::string_view name) {
    const auto& frames = device.Received();
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
      if (f->direction == 0x30 && f->name == name) return f->value;
    }
    return "<none>";
  }
  size_t Reads(std::string_view name) {
    const auto& frames = device.Received();
    return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [&](const sim::ReceivedFrame& f) {
      return f.direction == 0x20 && f.name == name;
    }));
  }
  void SetRegister(const std::string& name, sim::Register value) { device.Registers()[name] = std::move(value); }

  ui::Application app;
  StartupParams params;
  sim::PrinterDevice device;
  testing::SimUsbPort port{device, params.PrinterName};
  Utf8AnsiCodec utf8;
  const AnsiCodec* codec = &utf8;
  testing::RecordingConsole console;
  CaptionEngine captions;
  TfrmPrinterConfig* form = nullptr;
};

TEST_F(PrinterConfigTest, DesignStateBeforeTheFirstOpen) {
  TfrmPrinterConfig& f = Form();
  EXPECT_EQ(f.Name(), "frmPrinterConfig");
  EXPECT_EQ(f.ClientWidth(), 413);
  EXPECT_EQ(f.ClientHeight(), 329);
  EXPECT_EQ(f.BorderStyle(), ui::BorderStyle::Dialog);
  EXPECT_EQ(f.Color(), ui::kWhite);
  EXPECT_EQ(f.PageControlPrint->Style(), ui::TabStyle::FlatButtons);
  EXPECT_EQ(f.PageControlPrint->PageCount(), 5);
  EXPECT_EQ(f.PageControlPrint->VisibleTabs(), (std::vector<ui::TabSheet*>{f.TabSheetPrint, f.TabSheetFirmware}));
  for (ui::Control* c : std::initializer_list<ui::Control*>{f.TrackBarDarkness,
                                                            f.RadioButtonPrintModeNormal,
                                                            f.RadioButtonPrintModeFast,
                                                            f.RadioButtonPrintModePrecise,
                                                            f.CheckBoxAutoFeed,
                                                            f.CheckBoxAutoReprint,
                                                            f.CheckBoxOnlyOnePage,
                                                            f.LabeledEditBluetoothName,
                                                            f.LabeledEditBluetoothBlePassword,
                                                            f.LabeledEditLanIpAddress,
                                                            f.CheckBoxLanIpDhcp,
                                                            f.LabeledEditWifiSSID,
                                                            f.LabeledEditWifiGateway,
                                                            f.CheckBoxWifiIpDhcp,
                                                            f.LabeledEditModelName,
                                                            f.LabeledEditFirmwareVersion,
                                                            f.Button2,
                                                            f.ButtonBtConfigSave,
                                                            f.Button1,
                                                            f.ButtonSaveWifiConfig,
                                                            f.ButtonPowerReset,
                                                            f.ButtonPrintSelftest,
                                                            f.ButtonRegRestoreDefault}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
  }
  EXPECT_TRUE(f.ButtonClose->Enabled());
  EXPECT_EQ(f.TrackBarDarkness->Min(), -1);
  EXPECT_EQ(f.TrackBarDarkness->Max(), 1);
  EXPECT_EQ(f.TrackBarDarkness->PageSize(), 1);
  EXPECT_EQ(f.TrackBarDarkness->TickMarks(), ui::TickMarks::Both);
  EXPECT_EQ(f.TrackBarDarkness->PositionToolTip(), ui::PositionToolTip::Top);
  EXPECT_FALSE(f.TimerShow->Enabled());
  EXPECT_FALSE(f.TimerReconnect->Enabled());
  EXPECT_EQ(f.TimerReconnect->Interval(), 2000u);
  for (ui::LabeledEdit* e : {f.LabeledEditBluetoothName, f.LabeledEditLanGateway, f.LabeledEditModelName}) {
    EXPECT_EQ(e->LabelPosition(), ui::LabelPosition::Left);
    EXPECT_LT(e->EditLabel().Left() + e->EditLabel().Width(), e->Left()) << e->Name();
    EXPECT_GE(e->EditLabel().Left(), 0) << e->Name();
  }
  EXPECT_TRUE(device.Received().empty());
}

TEST_F(PrinterConfigTest, ReadingReadyWaitingReadingAgain) {
  TfrmPrinterConfig& f = Form();
  f.Show();
  EXPECT_TRUE(Locked());
  Advance(90);
  EXPECT_TRUE(device.Received().empty());

  // Reading: one tick reads everything, unlocks and beeps.
  Advance(10);
  EXPECT_TRUE(Unlocked());
  EXPECT_FALSE(f.TimerShow->Enabled());
  EXPECT_EQ(Written(), std::vector<std::string>{"beep"});
  EXPECT_EQ(f.TrackBarDarkness->Min(), -8);
  EXPECT_EQ(f.TrackBarDarkness->Max(), 8);
  EXPECT_TRUE(f.RadioButtonPrintModeNormal->Checked());
  EXPECT_TRUE(f.CheckBoxAutoFeed->Checked());
  EXPECT_EQ(f.LabeledEditBluetoothName->Text(), "Pravik-LX20");
  EXPECT_EQ(f.LabeledEditLanIpAddress->Text(), "192.0.2.50");
  EXPECT_EQ(f.LabeledEditLanNetmask->Text(), "255.255.255.0");
  EXPECT_EQ(f.LabeledEditWifiSSID->Text(), "PravikLab");
  EXPECT_EQ(f.LabeledEditModelName->Text(), "Pravik LX20");
  EXPECT_EQ(f.LabeledEditFirmwareVersion->Text(), "1.2.7");
  size_t reads = device.Received().size();
  Advance(5000);
  EXPECT_EQ(device.Received().size(), reads);  // Ready: nothing runs

  // The user changes the print settings and saves.
  device.ClearReceived();
  f.TrackBarDarkness->UserSetPosition(-3);
  f.RadioButtonPrintModePrecise->UserClick();
  f.CheckBoxAutoFeed->UserClick();
  f.CheckBoxOnlyOnePage->UserClick();
  EXPECT_TRUE(device.Received().empty());  // nothing leaves before the save
  f.Button2->UserClick();
  EXPECT_EQ(Written(), (std::vector<std::string>{"PRINT_DARKNESS", "PRINT_MODE", "AUTO_FEED", "AUTO_REPRINT",
                                                 "PRINT_ONLY_ONE_PAGE", "reg_value_save", "power_reset"}));
  EXPECT_EQ(LastWrite("PRINT_DARKNESS"), Hex("FD FF FF FF"));
  EXPECT_EQ(LastWrite("PRINT_MODE"), Hex("02 00 00 00"));
  EXPECT_EQ(LastWrite("AUTO_FEED"), Hex("00 00 00 00"));
  EXPECT_EQ(LastWrite("PRINT_ONLY_ONE_PAGE"), Hex("01 00 00 00"));

  // Waiting: locked, the printer away for its 3000 ms restart.
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  EXPECT_EQ(f.TimerReconnect->Interval(), 2000u);
  device.ClearReceived();
  Advance(2000);  // first check: still away
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  EXPECT_FALSE(f.TimerShow->Enabled());
  Advance(2000);  // second check: back, reading starts 100 ms later
  EXPECT_FALSE(f.TimerReconnect->Enabled());
  EXPECT_TRUE(f.TimerShow->Enabled());
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(device.Received().empty());
  Advance(100);
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(Written(), std::vector<std::string>{"beep"});
  EXPECT_EQ(f.TrackBarDarkness->Position(), -3);
  EXPECT_EQ(f.LabelPrintDarkness->Caption(), "打印黑度: -3");
  EXPECT_TRUE(f.RadioButtonPrintModePrecise->Checked());
  EXPECT_FALSE(f.CheckBoxAutoFeed->Checked());
  EXPECT_TRUE(f.CheckBoxOnlyOnePage->Checked());
}

TEST_F(PrinterConfigTest, ASilentPrinterIsAskedAgainEvery2000Ms) {
  device.behaviour.mute = true;
  TfrmPrinterConfig& f = Form();
  f.Show();
  Advance(100);
  EXPECT_EQ(Reads("PRINT_DARKNESS_SIZE"), 1u);
  EXPECT_EQ(device.Received().size(), 1u);  // nothing after the first read that fails
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(f.TimerShow->Enabled());
  EXPECT_TRUE(f.ButtonClose->Enabled());
  Advance(1990);
  EXPECT_EQ(Reads("PRINT_DARKNESS_SIZE"), 1u);
  Advance(10);
  EXPECT_EQ(Reads("PRINT_DARKNESS_SIZE"), 2u);

  device.behaviour.mute = false;
  Advance(2000);
  EXPECT_TRUE(Unlocked());
  EXPECT_FALSE(f.TimerShow->Enabled());
}

TEST_F(PrinterConfigTest, DarknessRangeFollowsTheSizeRegister) {
  struct Case {
    int32_t size, darkness;
    int min, max, position;
  };
  // A garbled size is bounded to 64 steps; a level beyond the scale puts the
  // thumb at its end, and the label says what the printer holds.
  for (const Case& c : {Case{16, 5, -8, 8, 5}, Case{15, -7, -7, 7, -7}, Case{0, 0, 0, 0, 0}, Case{2, -4, -1, 1, -1},
                        Case{64, -32, -32, 32, -32}, Case{65, 31, -32, 32, 31}, Case{2147483647, 9, -32, 32, 9},
                        Case{-1, -40, -32, 32, -32}, Case{-2147483647 - 1, 2147483647, -32, 32, 32}}) {
    SCOPED_TRACE(c.size);
    SetRegister("PRINT_DARKNESS_SIZE", sim::Register::Integer(c.size, false));
    SetRegister("PRINT_DARKNESS", sim::Register::Integer(c.darkness));
    Form().Show();
    Advance(100);
    EXPECT_EQ(form->TrackBarDarkness->Min(), c.min);
    EXPECT_EQ(form->TrackBarDarkness->Max(), c.max);
    EXPECT_EQ(form->TrackBarDarkness->Position(), c.position);
    EXPECT_EQ(form->LabelPrintDarkness->Caption(), "打印黑度: " + std::to_string(c.darkness));
    form->Close();
  }
}

TEST_F(PrinterConfigTest, PrintModeChecksItsButtonAndTheSaveWritesTheCheckedOne) {
  struct Case {
    int32_t mode;
    bool normal, fast, precise;
    std::string saved;
  };
  // A fresh dialog each time: a mode outside 0..2 checks no button, and
  // is not written back (see kUnshownValues for the rest of that rule).
  for (const Case& c :
       {Case{0, true, false, false, Hex("00 00 00 00")}, Case{1, false, true, false, Hex("01 00 00 00")},
        Case{2, false, false, true, Hex("02 00 00 00")}, Case{3, false, false, false, "<none>"}}) {
    SCOPED_TRACE(c.mode);
    SetRegister("PRINT_MODE", sim::Register::Integer(c.mode));
    TfrmPrinterConfig* f = app.CreateForm<TfrmPrinterConfig>(params, port, *codec, captions);
    f->Show();
    Advance(100);
    EXPECT_EQ(f->RadioButtonPrintModeNormal->Checked(), c.normal);
    EXPECT_EQ(f->RadioButtonPrintModeFast->Checked(), c.fast);
    EXPECT_EQ(f->RadioButtonPrintModePrecise->Checked(), c.precise);
    device.ClearReceived();
    f->Button2->UserClick();
    EXPECT_EQ(LastWrite("PRINT_MODE"), c.saved);
    f->Close();
    f->TimerReconnect->SetEnabled(false);
    port.now += 5000;  // the restart is over
  }
}

TEST_F(PrinterConfigTest, SwitchesFollowTheirRegistersAndKeepTheirStateWhenUnread) {
  SetRegister("AUTO_FEED", sim::Register::Integer(0));
  SetRegister("AUTO_REPRINT", sim::Register::Integer(5));
  SetRegister("PRINT_ONLY_ONE_PAGE", sim::Register::Integer(1));
  TfrmPrinterConfig& f = Ready();
  EXPECT_FALSE(f.CheckBoxAutoFeed->Checked());
  EXPECT_TRUE(f.CheckBoxAutoReprint->Checked());
  EXPECT_TRUE(f.CheckBoxOnlyOnePage->Checked());

  device.Registers().erase("AUTO_REPRINT");
  device.Registers().erase("PRINT_MODE");
  f.RadioButtonPrintModeFast->UserClick();
  f.Close();
  f.Show();  // read again, without a restart that would bring the saved registers back
  Advance(100);
  EXPECT_TRUE(Unlocked());
  EXPECT_TRUE(f.CheckBoxAutoReprint->Checked());
  EXPECT_TRUE(f.RadioButtonPrintModeFast->Checked());
}

TEST_F(PrinterConfigTest, OnlyTheEnabledPagesShowAndStayShown) {
  device = sim::PrinterDevice(sim::BasicModel());
  TfrmPrinterConfig& f = Ready();
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(f.PageControlPrint->VisibleTabs(), (std::vector<ui::TabSheet*>{f.TabSheetPrint, f.TabSheetFirmware}));
  // Registers the model lacks read as empty texts and 0.0.0.0.
  EXPECT_EQ(f.LabeledEditBluetoothName->Text(), "");
  EXPECT_EQ(f.LabeledEditLanIpAddress->Text(), "0.0.0.0");
  EXPECT_EQ(f.LabeledEditLanGateway->Text(), "0.0.0.0");
  EXPECT_TRUE(f.CheckBoxLanIpDhcp->Checked());

  SetRegister("LAN_ENABLED", sim::Register::Integer(1, false));
  f.Close();
  f.Show();
  Advance(100);
  EXPECT_EQ(f.PageControlPrint->VisibleTabs(),
            (std::vector<ui::TabSheet*>{f.TabSheetPrint, f.TabSheetNet, f.TabSheetFirmware}));

  SetRegister("LAN_ENABLED", sim::Register::Integer(0, false));
  SetRegister("BT_ENABLED", sim::Register::Integer(7, false));
  f.Close();
  f.Show();
  Advance(100);
  EXPECT_EQ(f.PageControlPrint->VisibleTabs(),
            (std::vector<ui::TabSheet*>{f.TabSheetPrint, f.TabSheetBT, f.TabSheetNet, f.TabSheetFirmware}));
}

TEST_F(PrinterConfigTest, NetworkSavesSendWhatTheEditsThenShow) {
  struct Case {
    const char* typed;
    std::string sent;
    const char* shown;
  };
  // An empty edit is 0.0.0.0, as it always was.
  for (const Case& c : {Case{"192.168.1.44", Hex("C0 A8 01 2C"), "192.168.1.44"},
                        Case{"010.0.2.007", Hex("0A 00 02 07"), "10.0.2.7"}, Case{"", Hex("00 00 00 00"), "0.0.0.0"}}) {
    SCOPED_TRACE(c.typed);
    TfrmPrinterConfig& f = Ready();
    On(f.TabSheetNet);
    device.ClearReceived();
    f.LabeledEditLanIpAddress->UserSetText(c.typed);
    f.LabeledEditLanNetmask->UserSetText("255.255.0.0");
    f.Button1->UserClick();
    EXPECT_EQ(Written(), (std::vector<std::string>{"LAN_CONFIG_IPADDRESS", "LAN_CONFIG_NETMASK", "LAN_CONFIG_GATEWAY",
                                                   "reg_value_save", "power_reset"}));
    EXPECT_EQ(LastWrite("LAN_CONFIG_IPADDRESS"), c.sent);
    EXPECT_EQ(LastWrite("LAN_CONFIG_NETMASK"), Hex("FF FF 00 00"));
    EXPECT_EQ(LastWrite("LAN_CONFIG_GATEWAY"), Hex("C0 00 02 01"));
    EXPECT_EQ(f.LabeledEditLanIpAddress->Text(), c.shown);
    EXPECT_TRUE(Platform().boxes.empty());

    f.Close();
    port.now += 5000;
  }
}

TEST_F(PrinterConfigTest, AnAddressThatIsNoDottedQuadIsRefusedAndNothingIsSent) {
  struct Case {
    ui::LabeledEdit* Dialog::*edit;
    ui::Button* Dialog::*save;
    const char* typed;
    const char* title;
  };
  // Among them what the lenient parse once sent: .44 for 300, and 0.0.0.0
  // (DHCP) for "abc", each followed by a restart.
  const Case cases[] = {
      {&Dialog::LabeledEditLanIpAddress, &Dialog::Button1, "192.168.1.300", "IP Address"},
      {&Dialog::LabeledEditLanIpAddress, &Dialog::Button1, "abc", "IP Address"},
      {&Dialog::LabeledEditLanNetmask, &Dialog::Button1, "255.255.255", "Netmask"},
      {&Dialog::LabeledEditLanGateway, &Dialog::Button1, "192.0.2.1 ", "Gateway"},
      {&Dialog::LabeledEditWifiIpAddress, &Dialog::ButtonSaveWifiConfig, "-1.2.3.4", "IP Address"},
      {&Dialog::LabeledEditWifiNetmask, &Dialog::ButtonSaveWifiConfig, "255.255.255.0.0", "Netmask"},
      {&Dialog::LabeledEditWifiGateway, &Dialog::ButtonSaveWifiConfig, "192,0,2,1", "Gateway"},
  };
  SetRegister("WIFI_CONFIG_IPADDRESS", sim::Register::Bytes(Hex("C0 00 02 09")));  // no DHCP: edits enabled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Platform().boxes.clear();
    form = app.CreateForm<Dialog>(params, port, *codec, captions);
    Dialog& f = Ready();
    OnPageOf(*(f.*c.edit));
    (f.*c.edit)->UserSetText(c.typed);
    device.ClearReceived();
    (f.*c.save)->UserClick();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Unlocked());
    EXPECT_FALSE(f.TimerReconnect->Enabled());
    EXPECT_EQ((f.*c.edit)->Text(), c.typed);  // left for the user to mend
    EXPECT_TRUE((f.*c.edit)->Focused());
    ASSERT_EQ(Platform().boxes.size(), 1u);
    EXPECT_EQ(Platform().boxes[0].text,
              std::string("“") + c.title +
                  "”不是有效的地址：应为 0 到 255 之间的四个数字，以点隔开，例如 192.168.1.100。"
                  "未向打印机发送任何设置。");
    EXPECT_EQ(Platform().boxes[0].flags & ui::mb::kIconWarning, ui::mb::kIconWarning);
    f.Close();
  }
}

TEST_F(PrinterConfigTest, DhcpBoxesSetTheAddressAndDisableTheEdits) {
  SetRegister("LAN_CONFIG_IPADDRESS", sim::Register::Bytes(Hex("00 00 00 00")));
  SetRegister("WIFI_CONFIG_IPADDRESS", sim::Register::Bytes(Hex("C0 00 02 09")));
  TfrmPrinterConfig& f = Ready();
  // Read as 0.0.0.0: DHCP, the three edits disabled, their texts kept.
  EXPECT_TRUE(f.CheckBoxLanIpDhcp->Checked());
  for (ui::LabeledEdit* e : {f.LabeledEditLanIpAddress, f.LabeledEditLanNetmask, f.LabeledEditLanGateway}) {
    EXPECT_FALSE(e->Enabled()) << e->Name();
    EXPECT_FALSE(e->EditLabel().Enabled()) << e->Name();
  }
  EXPECT_EQ(f.LabeledEditLanNetmask->Text(), "255.255.255.0");
  EXPECT_EQ(f.LabeledEditLanGateway->Text(), "192.0.2.1");
  EXPECT_FALSE(f.CheckBoxWifiIpDhcp->Checked());
  EXPECT_TRUE(f.LabeledEditWifiIpAddress->Enabled());
  EXPECT_EQ(f.LabeledEditWifiIpAddress->Text(), "192.0.2.9");

  // Checking it on the Wi-Fi page: 0.0.0.0 is sent, the other two as they stand.
  On(f.TabSheetWifi);
  f.LabeledEditWifiNetmask->UserSetText("255.255.252.0");
  f.CheckBoxWifiIpDhcp->UserClick();
  EXPECT_EQ(f.LabeledEditWifiIpAddress->Text(), "0.0.0.0");
  EXPECT_FALSE(f.LabeledEditWifiNetmask->Enabled());
  f.CheckBoxWifiIpDhcp->UserClick();
  EXPECT_TRUE(f.LabeledEditWifiNetmask->Enabled());
  EXPECT_EQ(f.LabeledEditWifiIpAddress->Text(), "0.0.0.0");
  f.CheckBoxWifiIpDhcp->UserClick();
  device.ClearReceived();
  f.ButtonSaveWifiConfig->UserClick();
  EXPECT_EQ(Written(),
            (std::vector<std::string>{"WIFI_CONFIG_SSID", "WIFI_CONFIG_PASSWORD", "WIFI_CONFIG_IPADDRESS",
                                      "WIFI_CONFIG_NETMASK", "WIFI_CONFIG_GATEWAY", "reg_value_save", "power_reset"}));
  EXPECT_EQ(LastWrite("WIFI_CONFIG_SSID"), std::string("PravikLab") + '\0');
  EXPECT_EQ(LastWrite("WIFI_CONFIG_IPADDRESS"), Hex("00 00 00 00"));
  EXPECT_EQ(LastWrite("WIFI_CONFIG_NETMASK"), Hex("FF FF FC 00"));
  EXPECT_EQ(LastWrite("WIFI_CONFIG_GATEWAY"), Hex("00 00 00 00"));
}

TEST_F(PrinterConfigTest, FirmwareVersionJoinsTheCommandSetOnlyWhenThereIsOne) {
  struct Case {
    const char* version;
    const char* cmd;
    const char* shown;
  };
  for (const Case& c : {Case{"1.2", "7", "1.2.7"}, Case{"1.2", "", "1.2"}, Case{"", "", ""}}) {
    SetRegister("VERSION", sim::Register::Text(c.version, false));
    SetRegister("VERSION_CMD", sim::Register::Text(c.cmd, false));
    Ready();
    EXPECT_EQ(form->LabeledEditFirmwareVersion->Text(), c.shown);
    EXPECT_TRUE(form->LabeledEditFirmwareVersion->ReadOnly());
    form->Close();
  }
}

TEST_F(PrinterConfigTest, SelfTestAndClearStayReady) {
  TfrmPrinterConfig& f = Ready();
  On(f.TabSheetWifi);
  device.ClearReceived();
  f.ButtonPrintSelftest->UserClick();
  f.Button3->UserClick();
  EXPECT_EQ(Written(), std::vector<std::string>{"ui_prn_selftest"});
  EXPECT_TRUE(Unlocked());
  EXPECT_FALSE(f.TimerShow->Enabled());
  EXPECT_FALSE(f.TimerReconnect->Enabled());
  EXPECT_EQ(f.LabeledEditWifiSSID->Text(), "");
  EXPECT_EQ(f.LabeledEditWifiPassword->Text(), "");
  EXPECT_EQ(f.LabeledEditWifiNetmask->Text(), "255.255.255.0");
}

TEST_F(PrinterConfigTest, RestartAndFactoryResetWaitThreeSecondsFirst) {
  struct Case {
    ui::Button* TfrmPrinterConfig::*button;
    std::vector<std::string> commands;
    int32_t modeAfter;
  };
  const Case cases[] = {{&TfrmPrinterConfig::ButtonPowerReset, {"power_reset"}, 2},
                        {&TfrmPrinterConfig::ButtonRegRestoreDefault, {"reg_restore_default", "power_reset"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands.front());
    TfrmPrinterConfig& f = Ready();
    f.RadioButtonPrintModePrecise->UserClick();
    f.Button2->UserClick();  // saved: the printer keeps it over a restart
    Advance(4100);
    ASSERT_TRUE(Unlocked());
    device.ClearReceived();
    ClickAndConfirm(*(f.*c.button));
    EXPECT_EQ(Written(), c.commands);
    EXPECT_TRUE(Locked());
    EXPECT_EQ(f.TimerReconnect->Interval(), 3000u);
    Advance(2990);
    EXPECT_TRUE(f.TimerReconnect->Enabled());
    Advance(10);  // the printer is back by now: the first check finds it
    EXPECT_FALSE(f.TimerReconnect->Enabled());
    Advance(100);
    EXPECT_TRUE(Unlocked());
    EXPECT_EQ(f.RadioButtonPrintModePrecise->Checked(), c.modeAfter == 2);
    EXPECT_EQ(f.RadioButtonPrintModeNormal->Checked(), c.modeAfter == 0);
    f.Close();
  }
}

TEST_F(PrinterConfigTest, ReconnectPollsEvery2000MsUntilThePrinterIsBack) {
  device.behaviour.restartDelayMs = 6500;  // back before the third check
  TfrmPrinterConfig& f = Ready();
  ClickAndConfirm(*f.ButtonPowerReset);
  Advance(3000);
  EXPECT_EQ(f.TimerReconnect->Interval(), 2000u);
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  Advance(2000);
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  Advance(2000);
  EXPECT_FALSE(f.TimerReconnect->Enabled());
  Advance(100);
  EXPECT_TRUE(Unlocked());
}

TEST_F(PrinterConfigTest, ClosingStopsOnlyTheReading) {
  TfrmPrinterConfig& f = Form();
  device.behaviour.mute = true;
  f.Show();
  Advance(100);
  f.ButtonClose->UserClick();
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(f.TimerShow->Enabled());
  device.behaviour.mute = false;
  Advance(4000);
  EXPECT_FALSE(f.TimerShow->Enabled());
  EXPECT_EQ(Reads("PRINT_DARKNESS_SIZE"), 1u);

  // Closed while waiting: the wait goes on, and the hidden dialog reads the
  // printer once it is back, and beeps.
  f.Show();
  Advance(100);
  ClickAndConfirm(*f.ButtonPowerReset);
  f.Close();
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  device.ClearReceived();
  Advance(3100);
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(Written(), std::vector<std::string>{"beep"});
}

TEST_F(PrinterConfigTest, OpeningWhileWaitingReadsOnce) {
  TfrmPrinterConfig& f = Ready();
  ClickAndConfirm(*f.ButtonPowerReset);
  f.Close();
  f.Show();
  EXPECT_FALSE(f.TimerReconnect->Enabled());
  EXPECT_TRUE(f.TimerShow->Enabled());
  EXPECT_TRUE(Locked());
  device.ClearReceived();
  Advance(6000);
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(Written(), std::vector<std::string>{"beep"});
}

TEST_F(PrinterConfigTest, ShownModallyFromTheMainWindowHook) {
  TfrmPrinterConfig& f = Form();
  bool sawReady = false;
  Platform().modalDriver = [&](ui::Form& modal) {
    Advance(100);
    sawReady = Unlocked();
    static_cast<TfrmPrinterConfig&>(modal).ButtonClose->UserClick();
  };
  EXPECT_EQ(f.ShowModal(), ui::ModalResult::Cancel);
  EXPECT_TRUE(sawReady);
  EXPECT_FALSE(f.Visible());
}

// Each text edit and the register its page saves it to.
struct TextCase {
  ui::LabeledEdit* TfrmPrinterConfig::*edit;
  ui::Button* TfrmPrinterConfig::*save;
  const char* name;
};
const TextCase kTextEdits[] = {
    {&TfrmPrinterConfig::LabeledEditBluetoothName, &TfrmPrinterConfig::ButtonBtConfigSave, "BLUETOOTH_NAME"},
    {&TfrmPrinterConfig::LabeledEditBluetoothPassword, &TfrmPrinterConfig::ButtonBtConfigSave, "BLUETOOTH_PASSWORD"},
    {&TfrmPrinterConfig::LabeledEditBluetoothBleName, &TfrmPrinterConfig::ButtonBtConfigSave, "BLUETOOTH_NAME_LE"},
    {&TfrmPrinterConfig::LabeledEditBluetoothBlePassword, &TfrmPrinterConfig::ButtonBtConfigSave,
     "BLUETOOTH_PASSWORD_LE"},
    {&TfrmPrinterConfig::LabeledEditWifiSSID, &TfrmPrinterConfig::ButtonSaveWifiConfig, "WIFI_CONFIG_SSID"},
    {&TfrmPrinterConfig::LabeledEditWifiPassword, &TfrmPrinterConfig::ButtonSaveWifiConfig, "WIFI_CONFIG_PASSWORD"},
};

TEST_F(PrinterConfigTest, TypingStopsAtWhatTheRegisterTakesInTheAnsiCodePage) {
  TwoByteCodec twoByte;
  codec = &twoByte;
  TfrmPrinterConfig& f = Ready();
  EXPECT_EQ(usb::MaxTextBytes("BLUETOOTH_NAME"), 102u);
  EXPECT_EQ(usb::MaxTextBytes("BLUETOOTH_PASSWORD_LE"), 95u);
  for (const TextCase& c : kTextEdits) {
    SCOPED_TRACE(c.name);
    ui::LabeledEdit& edit = *(f.*c.edit);
    OnPageOf(edit);
    const size_t limit = usb::MaxTextBytes(c.name);
    const std::string fits(limit, 'x');
    edit.UserSetText(fits);
    EXPECT_EQ(edit.Text(), fits);
    edit.UserSetText(fits + "y");
    EXPECT_EQ(edit.Text(), fits);
    // Two bytes a character: the one that would straddle the limit goes.
    std::string wide = "a";
    for (int i = 0; i < 60; ++i) wide += "蓝";
    edit.UserSetText(wide);
    EXPECT_EQ(twoByte.ToAnsi(edit.Text()).size(), 1 + (limit - 1) / 2 * 2);
    EXPECT_TRUE(wide.starts_with(edit.Text()));
  }
  // Address edits are no registers of text: they are not cut.
  On(f.TabSheetNet);
  f.LabeledEditLanGateway->UserSetText(std::string(200, '1'));
  EXPECT_EQ(f.LabeledEditLanGateway->Text().size(), 200u);
}

TEST_F(PrinterConfigTest, ATextThePrinterCannotTakeBackRefusesTheSave) {
  for (const TextCase& c : kTextEdits) {
    SCOPED_TRACE(c.name);
    const std::string held(usb::MaxTextBytes(c.name) + 1, 'k');
    device.Registers() = sim::FullModel();
    SetRegister(c.name, sim::Register::Text(held));
    Platform().boxes.clear();
    TfrmPrinterConfig& f = Ready();
    EXPECT_EQ((f.*c.edit)->Text(), held);  // shown as the printer holds it
    OnPageOf(*(f.*c.edit));
    device.ClearReceived();
    (f.*c.save)->UserClick();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Unlocked());
    ASSERT_EQ(Platform().boxes.size(), 1u);
    const std::string& text = Platform().boxes[0].text;
    const std::string& label = (f.*c.edit)->EditLabel().Caption();  // "蓝牙名称: "
    EXPECT_NE(text.find("“" + label.substr(0, label.size() - 2) + "”"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(usb::MaxTextBytes(c.name)) + " 个字节"), std::string::npos) << text;
    EXPECT_EQ(text.find(held), std::string::npos);
    EXPECT_EQ(Platform().boxes[0].caption, "打印机设置");
    EXPECT_TRUE((f.*c.edit)->Focused());

    // Cut by one character, it goes out.
    (f.*c.edit)->UserSetText(held.substr(1));
    (f.*c.save)->UserClick();
    EXPECT_EQ(LastWrite(c.name), held.substr(1) + '\0');
    EXPECT_EQ(Platform().boxes.size(), 1u);
    f.Close();
    port.now += 5000;
  }
}

TEST_F(PrinterConfigTest, PasswordsStayMaskedAndOutOfEveryLog) {
  const std::string secrets[] = {"bt-secret-1", "ble-secret-2", "wifi-secret-3"};
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  TfrmPrinterConfig& f = Ready();
  On(f.TabSheetBT);
  f.LabeledEditBluetoothPassword->UserSetText(secrets[0]);
  f.LabeledEditBluetoothBlePassword->UserSetText(secrets[1]);
  f.ButtonBtConfigSave->UserClick();
  Advance(4100);
  On(f.TabSheetWifi);
  f.LabeledEditWifiPassword->UserSetText(secrets[2]);
  f.ButtonSaveWifiConfig->UserClick();
  Advance(4100);
  const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(device.SavedRegisters().at("BLUETOOTH_PASSWORD_LE").value, secrets[1]);
  EXPECT_EQ(f.LabeledEditWifiPassword->Text(), secrets[2]);  // read back from the printer
  for (ui::LabeledEdit* e :
       {f.LabeledEditBluetoothPassword, f.LabeledEditBluetoothBlePassword, f.LabeledEditWifiPassword}) {
    EXPECT_EQ(e->PasswordChar(), '*') << e->Name();
  }
  for (ui::LabeledEdit* e : {f.LabeledEditBluetoothName, f.LabeledEditWifiSSID, f.LabeledEditLanIpAddress}) {
    EXPECT_EQ(e->PasswordChar(), 0) << e->Name();
  }
  std::string logged = out;
  for (const std::string& line : console.lines) logged += line + "\n";
  for (const sim::ReceivedFrame& frame : device.Received()) logged += sim::DescribeFrame(frame) + "\n";
  for (const std::string& secret : secrets) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

// Each register a save writes, as the printer holds it for the tests of
// failed reads: every value differs from what a failed read shows.
sim::RegisterTable HeldValues() {
  sim::RegisterTable table = sim::FullModel();
  table["PRINT_DARKNESS"] = sim::Register::Integer(5);
  table["PRINT_MODE"] = sim::Register::Integer(2);
  table["AUTO_REPRINT"] = sim::Register::Integer(1);
  table["PRINT_ONLY_ONE_PAGE"] = sim::Register::Integer(1);
  table["WIFI_CONFIG_IPADDRESS"] = sim::Register::Bytes(Hex("C0 00 02 09"));
  table["WIFI_CONFIG_GATEWAY"] = sim::Register::Bytes(Hex("C0 00 02 01"));
  return table;
}

// What each page's save writes when every read succeeded, in order.
const std::vector<std::string> kPrintPageWrites = {"PRINT_DARKNESS", "PRINT_MODE",          "AUTO_FEED",
                                                   "AUTO_REPRINT",   "PRINT_ONLY_ONE_PAGE", "reg_value_save",
                                                   "power_reset"};
const std::vector<std::string> kBluetoothPageWrites = {"BLUETOOTH_NAME",    "BLUETOOTH_PASSWORD",
                                                       "BLUETOOTH_NAME_LE", "BLUETOOTH_PASSWORD_LE",
                                                       "bt_config_save",    "power_reset"};
const std::vector<std::string> kLanPageWrites = {"LAN_CONFIG_IPADDRESS", "LAN_CONFIG_NETMASK", "LAN_CONFIG_GATEWAY",
                                                 "reg_value_save", "power_reset"};
const std::vector<std::string> kWifiPageWrites = {
    "WIFI_CONFIG_SSID", "WIFI_CONFIG_PASSWORD", "WIFI_CONFIG_IPADDRESS", "WIFI_CONFIG_NETMASK", "WIFI_CONFIG_GATEWAY",
    "reg_value_save",   "power_reset"};

std::vector<std::string> Without(std::vector<std::string> names, std::string_view name) {
  std::erase(names, name);
  return names;
}

struct FailedReadCase {
  const char* name;
  ui::Button* Dialog::*save;
  const std::vector<std::string>* pageWrites;
  std::function<bool(Dialog&)> showsStandIn;  // what the read rules show for a failed read
  std::function<void(Dialog&)> userChange;
  std::string written;  // after that change
  // A change of another control of the same page, made before the first
  // save: it must not make the unread register the user's. None for an
  // unread wired address: DHCP is then checked and the other edits disabled.
  std::function<void(Dialog&)> neighbourChange;
};

// The neighbours of the rows below, one or two a page.
void MoveDarkness(Dialog& f) { f.TrackBarDarkness->UserSetPosition(-1); }
void ClickAutoFeed(Dialog& f) { f.CheckBoxAutoFeed->UserClick(); }
void RenameBluetooth(Dialog& f) { f.LabeledEditBluetoothName->UserSetText("Desk-9"); }
void RenameBle(Dialog& f) { f.LabeledEditBluetoothBleName->UserSetText("Desk-9-LE"); }
void TickLanDhcp(Dialog& f) { f.CheckBoxLanIpDhcp->UserClick(); }
// The edits of a page are disabled while its DHCP box is checked.
void UntickLanDhcp(Dialog& f) {
  if (f.CheckBoxLanIpDhcp->Checked()) f.CheckBoxLanIpDhcp->UserClick();
}
void UntickWifiDhcp(Dialog& f) {
  if (f.CheckBoxWifiIpDhcp->Checked()) f.CheckBoxWifiIpDhcp->UserClick();
}
void TickWifiDhcp(Dialog& f) { f.CheckBoxWifiIpDhcp->UserClick(); }
void RenameWifi(Dialog& f) { f.LabeledEditWifiSSID->UserSetText("Shop-2"); }

const FailedReadCase kFailedReads[] = {
    {"PRINT_DARKNESS", &Dialog::Button2, &kPrintPageWrites,
     [](Dialog& f) { return f.TrackBarDarkness->Position() == 0; },
     [](Dialog& f) { f.TrackBarDarkness->UserSetPosition(-2); }, Hex("FE FF FF FF"), ClickAutoFeed},
    // Unread, no mode button is checked, and a save would write 0 (normal).
    {"PRINT_MODE", &Dialog::Button2, &kPrintPageWrites,
     [](Dialog& f) { return !f.RadioButtonPrintModePrecise->Checked() && !f.RadioButtonPrintModeNormal->Checked(); },
     [](Dialog& f) { f.RadioButtonPrintModeFast->UserClick(); }, Hex("01 00 00 00"), MoveDarkness},
    {"AUTO_FEED", &Dialog::Button2, &kPrintPageWrites, [](Dialog& f) { return !f.CheckBoxAutoFeed->Checked(); },
     [](Dialog& f) { f.CheckBoxAutoFeed->UserClick(); }, Hex("01 00 00 00"), MoveDarkness},
    {"AUTO_REPRINT", &Dialog::Button2, &kPrintPageWrites, [](Dialog& f) { return !f.CheckBoxAutoReprint->Checked(); },
     [](Dialog& f) {
       f.CheckBoxAutoReprint->UserClick();
       f.CheckBoxAutoReprint->UserClick();  // back as it was: still the user's choice
     },
     Hex("00 00 00 00"), ClickAutoFeed},
    {"PRINT_ONLY_ONE_PAGE", &Dialog::Button2, &kPrintPageWrites,
     [](Dialog& f) { return !f.CheckBoxOnlyOnePage->Checked(); }, [](Dialog& f) { f.CheckBoxOnlyOnePage->UserClick(); },
     Hex("01 00 00 00"), ClickAutoFeed},
    {"BLUETOOTH_NAME", &Dialog::ButtonBtConfigSave, &kBluetoothPageWrites,
     [](Dialog& f) { return f.LabeledEditBluetoothName->Text().empty(); },
     [](Dialog& f) { f.LabeledEditBluetoothName->UserSetText("Desk-7"); }, std::string("Desk-7") + '\0', RenameBle},
    {"BLUETOOTH_PASSWORD", &Dialog::ButtonBtConfigSave, &kBluetoothPageWrites,
     [](Dialog& f) { return f.LabeledEditBluetoothPassword->Text().empty(); },
     [](Dialog& f) { f.LabeledEditBluetoothPassword->UserSetText("4321"); }, std::string("4321") + '\0', RenameBluetooth},
    {"BLUETOOTH_NAME_LE", &Dialog::ButtonBtConfigSave, &kBluetoothPageWrites,
     [](Dialog& f) { return f.LabeledEditBluetoothBleName->Text().empty(); },
     [](Dialog& f) { f.LabeledEditBluetoothBleName->UserSetText("Desk-7-LE"); }, std::string("Desk-7-LE") + '\0', RenameBluetooth},
    // Typed and then emptied again: an empty password is what the user chose.
    {"BLUETOOTH_PASSWORD_LE", &Dialog::ButtonBtConfigSave, &kBluetoothPageWrites,
     [](Dialog& f) { return f.LabeledEditBluetoothBlePassword->Text().empty(); },
     [](Dialog& f) {
       f.LabeledEditBluetoothBlePassword->UserSetText("1");
       f.LabeledEditBluetoothBlePassword->UserSetText("");
     },
     std::string(1, '\0'), RenameBle},
    {"LAN_CONFIG_IPADDRESS", &Dialog::Button1, &kLanPageWrites,
     [](Dialog& f) { return f.LabeledEditLanIpAddress->Text() == "0.0.0.0" && f.CheckBoxLanIpDhcp->Checked(); },
     [](Dialog& f) {
       f.CheckBoxLanIpDhcp->UserClick();
       f.LabeledEditLanIpAddress->UserSetText("192.0.2.77");
     },
     Hex("C0 00 02 4D"), nullptr},
    // Unchecking and checking DHCP again asks for DHCP: 0.0.0.0 goes out.
    {"LAN_CONFIG_IPADDRESS", &Dialog::Button1, &kLanPageWrites,
     [](Dialog& f) { return f.CheckBoxLanIpDhcp->Checked(); },
     [](Dialog& f) {
       f.CheckBoxLanIpDhcp->UserClick();
       f.CheckBoxLanIpDhcp->UserClick();
     },
     Hex("00 00 00 00"), nullptr},
    {"LAN_CONFIG_NETMASK", &Dialog::Button1, &kLanPageWrites,
     [](Dialog& f) { return f.LabeledEditLanNetmask->Text() == "0.0.0.0"; },
     [](Dialog& f) {
       UntickLanDhcp(f);
       f.LabeledEditLanNetmask->UserSetText("255.255.0.0");
     },
     Hex("FF FF 00 00"), TickLanDhcp},
    {"LAN_CONFIG_GATEWAY", &Dialog::Button1, &kLanPageWrites,
     [](Dialog& f) { return f.LabeledEditLanGateway->Text() == "0.0.0.0"; },
     [](Dialog& f) {
       UntickLanDhcp(f);
       f.LabeledEditLanGateway->UserSetText("192.0.2.254");
     },
     Hex("C0 00 02 FE"), TickLanDhcp},
    {"WIFI_CONFIG_SSID", &Dialog::ButtonSaveWifiConfig, &kWifiPageWrites,
     [](Dialog& f) { return f.LabeledEditWifiSSID->Text().empty(); },
     [](Dialog& f) { f.LabeledEditWifiSSID->UserSetText("Shop"); }, std::string("Shop") + '\0', TickWifiDhcp},
    // The Clear button empties both texts on the user's behalf.
    {"WIFI_CONFIG_PASSWORD", &Dialog::ButtonSaveWifiConfig, &kWifiPageWrites,
     [](Dialog& f) { return f.LabeledEditWifiPassword->Text().empty(); }, [](Dialog& f) { f.Button3->UserClick(); },
     std::string(1, '\0'), TickWifiDhcp},
    {"WIFI_CONFIG_IPADDRESS", &Dialog::ButtonSaveWifiConfig, &kWifiPageWrites,
     [](Dialog& f) { return f.LabeledEditWifiIpAddress->Text() == "0.0.0.0" && f.CheckBoxWifiIpDhcp->Checked(); },
     [](Dialog& f) {
       f.CheckBoxWifiIpDhcp->UserClick();
       f.LabeledEditWifiIpAddress->UserSetText("192.0.2.88");
     },
     Hex("C0 00 02 58"), RenameWifi},
    {"WIFI_CONFIG_NETMASK", &Dialog::ButtonSaveWifiConfig, &kWifiPageWrites,
     [](Dialog& f) { return f.LabeledEditWifiNetmask->Text() == "0.0.0.0"; },
     [](Dialog& f) {
       UntickWifiDhcp(f);
       f.LabeledEditWifiNetmask->UserSetText("255.255.254.0");
     },
     Hex("FF FF FE 00"), TickWifiDhcp},
    {"WIFI_CONFIG_GATEWAY", &Dialog::ButtonSaveWifiConfig, &kWifiPageWrites,
     [](Dialog& f) { return f.LabeledEditWifiGateway->Text() == "0.0.0.0"; },
     [](Dialog& f) {
       UntickWifiDhcp(f);
       f.LabeledEditWifiGateway->UserSetText("192.0.2.254");
     },
     Hex("C0 00 02 FE"), TickWifiDhcp},
};

TEST_F(PrinterConfigTest, AFailedReadIsNotWrittenBackUntilTheUserChangesItsControl) {
  for (const FailedReadCase& c : kFailedReads) {
    SCOPED_TRACE(c.name);
    device = sim::PrinterDevice(HeldValues());
    device.behaviour.restartDelayMs = 2500;
    device.behaviour.failingReads = {c.name};
    form = app.CreateForm<Dialog>(params, port, *codec, captions);  // a fresh dialog each time
    Dialog& f = *form;
    f.Show();
    Advance(100);
    ASSERT_FALSE(f.TimerShow->Enabled());
    EXPECT_TRUE(c.showsStandIn(f));

    // Saved with another control of the page changed: the page's other
    // registers and commands go out as ever; the unread one is not named,
    // and the printer keeps its value.
    ui::Button& save = *(f.*c.save);
    OnPageOf(save);
    if (c.neighbourChange) c.neighbourChange(f);
    device.ClearReceived();
    save.UserClick();
    EXPECT_EQ(Written(), Without(*c.pageWrites, c.name));
    Advance(4100);  // restarted and read again; the read fails again
    ASSERT_FALSE(f.TimerShow->Enabled());
    EXPECT_EQ(device.SavedRegisters().at(c.name).value, HeldValues().at(c.name).value);

    // Once the user has set the control, it is the user's value that goes.
    c.userChange(f);
    device.ClearReceived();
    save.UserClick();
    EXPECT_EQ(Written(), *c.pageWrites);
    EXPECT_EQ(LastWrite(c.name), c.written);
    f.Close();
    f.TimerReconnect->SetEnabled(false);
  }
}

TEST_F(PrinterConfigTest, EachReadingDecidesAfreshWhatASaveMayWrite) {
  device = sim::PrinterDevice(HeldValues());
  device.behaviour.restartDelayMs = 2500;
  TfrmPrinterConfig& f = Ready();
  EXPECT_TRUE(f.CheckBoxOnlyOnePage->Checked());
  EXPECT_EQ(f.LabeledEditBluetoothName->Text(), "Pravik-LX20");

  // Read well once, then not: the box keeps what it showed, and the edit is
  // emptied, but neither is the printer's value any more.
  device.behaviour.failingReads = {"PRINT_ONLY_ONE_PAGE", "BLUETOOTH_NAME"};
  ClickAndConfirm(*f.ButtonPowerReset);
  Advance(3100);
  ASSERT_TRUE(Unlocked());
  EXPECT_TRUE(f.CheckBoxOnlyOnePage->Checked());
  EXPECT_EQ(f.LabeledEditBluetoothName->Text(), "");
  device.ClearReceived();
  f.Button2->UserClick();
  EXPECT_EQ(Written(), Without(kPrintPageWrites, "PRINT_ONLY_ONE_PAGE"));
  Advance(4100);
  On(f.TabSheetBT);
  device.ClearReceived();
  f.ButtonBtConfigSave->UserClick();
  EXPECT_EQ(Written(), Without(kBluetoothPageWrites, "BLUETOOTH_NAME"));
  EXPECT_EQ(device.SavedRegisters().at("BLUETOOTH_NAME").value, "Pravik-LX20");

  // Read well again: written again, with what was read.
  device.behaviour.failingReads.clear();
  Advance(4100);
  ASSERT_TRUE(Unlocked());
  On(f.TabSheetPrint);
  device.ClearReceived();
  f.Button2->UserClick();
  EXPECT_EQ(Written(), kPrintPageWrites);
  EXPECT_EQ(LastWrite("PRINT_ONLY_ONE_PAGE"), Hex("01 00 00 00"));
  EXPECT_EQ(LastWrite("PRINT_DARKNESS"), Hex("05 00 00 00"));
}

// Values a printer may hold that no control can show: kept as the printer
// has them through saves of other changes, until the user sets the control.
struct UnshownValueCase {
  const char* name;
  int32_t value;
  std::function<bool(Dialog&)> shows;
  std::function<void(Dialog&)> userChange;
  std::string written;
};

const UnshownValueCase kUnshownValues[] = {
    {"PRINT_DARKNESS", 40,
     [](Dialog& f) {
       return f.TrackBarDarkness->Position() == 8 && f.LabelPrintDarkness->Caption() == "打印黑度: 40";
     },
     [](Dialog& f) { f.TrackBarDarkness->UserSetPosition(7); }, Hex("07 00 00 00")},
    {"PRINT_DARKNESS", -9, [](Dialog& f) { return f.TrackBarDarkness->Position() == -8; },
     // Dragged back to where the thumb already stood: now it is the user's -8.
     [](Dialog& f) {
       f.TrackBarDarkness->UserSetPosition(-7);
       f.TrackBarDarkness->UserSetPosition(-8);
     },
     Hex("F8 FF FF FF")},
    {"PRINT_MODE", 3,
     [](Dialog& f) {
       return !f.RadioButtonPrintModeNormal->Checked() && !f.RadioButtonPrintModeFast->Checked() &&
              !f.RadioButtonPrintModePrecise->Checked();
     },
     [](Dialog& f) { f.RadioButtonPrintModeNormal->UserClick(); }, Hex("00 00 00 00")},
    {"PRINT_MODE", -1, [](Dialog& f) { return !f.RadioButtonPrintModeNormal->Checked(); },
     [](Dialog& f) { f.RadioButtonPrintModePrecise->UserClick(); }, Hex("02 00 00 00")},
    {"AUTO_FEED", 2, [](Dialog& f) { return f.CheckBoxAutoFeed->Checked(); },
     [](Dialog& f) {
       f.CheckBoxAutoFeed->UserClick();
       f.CheckBoxAutoFeed->UserClick();
     },
     Hex("01 00 00 00")},
    {"AUTO_REPRINT", -1, [](Dialog& f) { return f.CheckBoxAutoReprint->Checked(); },
     [](Dialog& f) { f.CheckBoxAutoReprint->UserClick(); }, Hex("00 00 00 00")},
    {"PRINT_ONLY_ONE_PAGE", 256, [](Dialog& f) { return f.CheckBoxOnlyOnePage->Checked(); },
     [](Dialog& f) { f.CheckBoxOnlyOnePage->UserClick(); }, Hex("00 00 00 00")},
};

TEST_F(PrinterConfigTest, AValueNoControlCanShowStaysThePrintersUntilTheUserSetsTheControl) {
  for (const UnshownValueCase& c : kUnshownValues) {
    SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
    device = sim::PrinterDevice(sim::FullModel());
    device.behaviour.restartDelayMs = 2500;
    SetRegister(c.name, sim::Register::Integer(c.value));
    device.Registers()["PRINT_DARKNESS_SIZE"] = sim::Register::Integer(16, false);
    form = app.CreateForm<Dialog>(params, port, *codec, captions);
    Dialog& f = Ready();
    ASSERT_TRUE(Unlocked());
    EXPECT_TRUE(c.shows(f));

    // Another setting of the page changed and saved: the odd value stays.
    device.ClearReceived();
    if (std::string_view(c.name) == "AUTO_FEED") {
      f.CheckBoxOnlyOnePage->UserClick();
    } else {
      f.CheckBoxAutoFeed->UserClick();
    }
    f.Button2->UserClick();
    EXPECT_EQ(Written(), Without(kPrintPageWrites, c.name));
    Advance(4100);
    ASSERT_TRUE(Unlocked());
    EXPECT_EQ(device.SavedRegisters().at(c.name).AsInteger(), c.value);
    EXPECT_TRUE(c.shows(f));

    c.userChange(f);
    device.ClearReceived();
    f.Button2->UserClick();
    EXPECT_EQ(Written(), kPrintPageWrites);
    EXPECT_EQ(LastWrite(c.name), c.written);
    f.Close();
    f.TimerReconnect->SetEnabled(false);
  }
}

TEST_F(PrinterConfigTest, ATextTheCodePageCannotHoldIsRefusedAndNothingIsSent) {
  testing::Latin1Codec latin;
  codec = &latin;
  for (const TextCase& c : kTextEdits) {
    SCOPED_TRACE(c.name);
    Platform().boxes.clear();
    form = app.CreateForm<Dialog>(params, port, *codec, captions);
    Dialog& f = Ready();
    OnPageOf(*(f.*c.edit));
    (f.*c.edit)->UserSetText("咖啡店-2F");
    EXPECT_EQ((f.*c.edit)->Text(), "咖啡店-2F");  // fits as "???-2F": typing keeps it
    device.ClearReceived();
    (f.*c.save)->UserClick();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Unlocked());
    EXPECT_TRUE((f.*c.edit)->Focused());
    ASSERT_EQ(Platform().boxes.size(), 1u);
    const std::string& label = (f.*c.edit)->EditLabel().Caption();
    EXPECT_EQ(Platform().boxes[0].text, "“" + label.substr(0, label.size() - 2) +
                                            "”中有系统代码页无法表示的字符，打印机收到的将是“?”。请修改后再保存。");

    (f.*c.edit)->UserSetText("Cafe-2F");
    (f.*c.save)->UserClick();
    EXPECT_EQ(LastWrite(c.name), std::string("Cafe-2F") + '\0');
    f.Close();
    port.now += 5000;
  }
}

TEST_F(PrinterConfigTest, RestartAndFactoryResetAskFirstAndNoIsTheDefault) {
  struct Case {
    ui::Button* Dialog::*button;
    const char* question;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {&Dialog::ButtonPowerReset, "确定要重启打印机吗？", {"power_reset"}},
      {&Dialog::ButtonRegRestoreDefault,
       "确定要恢复出厂设置吗？打印机上的所有设置（包括蓝牙、有线网络和 WIFI 设置）都将被清除，然后打印机重启。",
       {"reg_restore_default", "power_reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands.front());
    form = app.CreateForm<Dialog>(params, port, *codec, captions);
    Dialog& f = Ready();
    Platform().boxes.clear();
    device.ClearReceived();
    (f.*c.button)->UserClick();  // Enter on the question: No
    ASSERT_EQ(Platform().boxes.size(), 1u);
    EXPECT_EQ(Platform().boxes[0].text, c.question);
    EXPECT_EQ(Platform().boxes[0].caption, "打印机设置");
    EXPECT_EQ(Platform().boxes[0].owner, &f);
    EXPECT_EQ(Platform().boxes[0].flags & 0x10F, ui::mb::kYesNo | ui::mb::kDefaultSecond);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Unlocked());
    EXPECT_FALSE(f.TimerReconnect->Enabled());

    Platform().boxAnswers.push_back(static_cast<int>(ui::ModalResult::No));
    (f.*c.button)->UserClick();
    EXPECT_TRUE(Written().empty());

    ClickAndConfirm(*(f.*c.button));
    EXPECT_EQ(Written(), c.commands);
    EXPECT_TRUE(Locked());
    Advance(3100);
    f.Close();
  }
}

TEST_F(PrinterConfigTest, WritesThePrinterRefusesAreNamedInABox) {
  struct Case {
    std::vector<const char*> readOnly;
    std::function<void(Dialog&)> change;
    ui::Button* Dialog::*save;
    std::string named;
  };
  const Case cases[] = {
      {{"PRINT_MODE"}, [](Dialog& f) { f.RadioButtonPrintModeFast->UserClick(); }, &Dialog::Button2, "打印模式\n"},
      {{"PRINT_DARKNESS", "AUTO_REPRINT"}, [](Dialog& f) { f.TrackBarDarkness->UserSetPosition(3); }, &Dialog::Button2,
       "打印黑度\n自动重打页面\n"},
      {{"BLUETOOTH_NAME_LE"}, [](Dialog&) {}, &Dialog::ButtonBtConfigSave, "蓝牙BLE名称\n"},
      {{"LAN_CONFIG_GATEWAY"}, [](Dialog& f) { f.LabeledEditLanGateway->UserSetText("192.0.2.254"); },
       &Dialog::Button1, "Gateway\n"},
      {{"WIFI_CONFIG_SSID", "WIFI_CONFIG_NETMASK"}, [](Dialog&) {}, &Dialog::ButtonSaveWifiConfig,
       "WIFI SSID\nNetmask\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    device = sim::PrinterDevice(sim::FullModel());
    device.behaviour.restartDelayMs = 2500;
    for (const char* name : c.readOnly) device.Registers()[name].writable = false;
    Platform().boxes.clear();
    form = app.CreateForm<Dialog>(params, port, *codec, captions);
    Dialog& f = Ready();
    ui::Button& save = *(f.*c.save);
    OnPageOf(save);
    c.change(f);
    device.ClearReceived();
    save.UserClick();
    // Everything else still goes, and the printer restarts.
    EXPECT_EQ(Written().back(), "power_reset");
    EXPECT_TRUE(f.TimerReconnect->Enabled());
    ASSERT_EQ(Platform().boxes.size(), 1u);
    EXPECT_EQ(Platform().boxes[0].text, "打印机没有接受以下设置：\n\n" + c.named +
                                            "\n打印机正在重启，重新连接后对话框将显示它实际保存的值。");
    EXPECT_EQ(Platform().boxes[0].flags & ui::mb::kIconError, ui::mb::kIconError);
    f.Close();
    Advance(4100);
    f.TimerReconnect->SetEnabled(false);
  }
}

TEST_F(PrinterConfigTest, ClosingTheDialogDropsTheCheckOfALoadedProfile) {
  TfrmPrinterConfig& f = Ready();
  std::string profile = "[Profile]\nFormat=1\nModel=\"Pravik LX20\"\n[PrintSettings]\nPRINT_MODE=2\n";
  const std::string path = ::testing::TempDir() + "closing_drops_check.ini";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(profile.data(), 1, profile.size(), file);
    std::fclose(file);
  }
  OnPageOf(*f.ButtonLoadProfile);
  Platform().dialogAnswers = {path};
  Platform().boxAnswers.push_back(static_cast<int>(ui::ModalResult::Yes));  // write these changes? Yes
  f.ButtonLoadProfile->UserClick();
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_TRUE(f.TimerReconnect->Enabled());
  f.Close();
  Advance(6000);  // back and read by the hidden dialog
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(device.SavedRegisters().at("PRINT_MODE").AsInteger(), 2);
  EXPECT_EQ(Platform().boxes.size(), 1u);  // no result box over whatever came since
  std::remove(path.c_str());
}

TEST_F(PrinterConfigTest, EveryDesignCaptionHasATableRow) {
  Form();
  EXPECT_TRUE(console.lines.empty()) << console.lines.size() << " lines, first: " << console.lines.front();
}

class EnglishPrinterConfigTest : public PrinterConfigTest {
 protected:
  EnglishPrinterConfigTest() : PrinterConfigTest(true) {}
};

TEST_F(EnglishPrinterConfigTest, CaptionsFontAndTexts) {
  TfrmPrinterConfig& f = Form();
  EXPECT_TRUE(console.lines.empty()) << console.lines.size() << " lines, first: " << console.lines.front();
  EXPECT_EQ(f.Caption(), "PrinterConfig");
  EXPECT_EQ(f.Font().Name, "Tahoma");
  EXPECT_EQ(ui::DisplayText(f.ButtonRegRestoreDefault->Caption()), "ResetFactory");
  EXPECT_EQ(ui::DisplayText(f.ButtonBtConfigSave->Caption()), "Save&Reset");
  EXPECT_EQ(ui::DisplayText(f.Button1->Caption()), "Save&Reset");
  EXPECT_EQ(f.TabSheetNet->Caption(), "LAN");
  EXPECT_EQ(f.LabelPrintMode->Caption(), "PrintMode:");
  EXPECT_EQ(ui::DisplayText(f.LabeledEditBluetoothBlePassword->EditLabel().Caption()), "BLE Password: ");
  EXPECT_EQ(ui::DisplayText(f.LabeledEditFirmwareVersion->EditLabel().Caption()), "Version: ");
  EXPECT_EQ(f.CheckBoxOnlyOnePage->Font().Name, "Tahoma");
  // The captions have fewer letters than the dialog has controls: the
  // radio buttons after the first of their group, the read-only firmware
  // fields and the second profile button go without (Tab and the arrows
  // reach them).
  EXPECT_EQ(testing::AccessKeyProblems(f, {"Fast", "Precise", "ModelName: ", "Version: ", "Load profile..."}), "");

  SetRegister("PRINT_DARKNESS", sim::Register::Integer(-3));
  SetRegister("WIFI_CONFIG_PASSWORD", sim::Register::Text(std::string(97, 'p')));
  Ready();
  EXPECT_EQ(ui::DisplayText(f.LabelPrintDarkness->Caption()), "Darkness: -3");
  On(f.TabSheetWifi);
  f.ButtonSaveWifiConfig->UserClick();
  ASSERT_EQ(Platform().boxes.size(), 1u);
  EXPECT_EQ(Platform().boxes[0].text,
            "The text in \"WIFI Password\" is too long for the printer: it takes at most 96 bytes there. "
            "Please shorten it and save again.");
  EXPECT_EQ(Platform().boxes[0].caption, "PrinterConfig");
}

TEST_F(EnglishPrinterConfigTest, TheNewBoxesSpeakEnglish) {
  testing::Latin1Codec latin;
  codec = &latin;
  SetRegister("AUTO_REPRINT", sim::Register::Integer(1, false));
  SetRegister("WIFI_CONFIG_IPADDRESS", sim::Register::Bytes(Hex("C0 00 02 09")));
  TfrmPrinterConfig& f = Ready();
  f.ButtonPowerReset->UserClick();
  f.ButtonRegRestoreDefault->UserClick();
  On(f.TabSheetWifi);
  f.LabeledEditWifiSSID->UserSetText("Café 咖啡");
  f.ButtonSaveWifiConfig->UserClick();
  f.LabeledEditWifiSSID->UserSetText("Cafe");
  f.LabeledEditWifiGateway->UserSetText("192.0.2.300");
  f.ButtonSaveWifiConfig->UserClick();
  On(f.TabSheetPrint);
  f.CheckBoxAutoReprint->UserClick();
  f.Button2->UserClick();
  std::vector<std::string> texts;
  for (const auto& box : Platform().boxes) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Restart the printer now?",
                       "Restore the factory settings? This erases every setting of the printer, Bluetooth, network "
                       "and Wi-Fi included, and restarts it.",
                       "The text in \"WIFI SSID\" has characters this system's code page cannot hold: the printer "
                       "would get \"?\" in their place. Please change them and save again.",
                       "\"Gateway\" is not an address: it takes four numbers from 0 to 255 with dots between them, "
                       "such as 192.168.1.100. Nothing was sent to the printer.",
                       "The printer did not take these settings:\n\nAutoReprint\n\nIt restarts now; once it is "
                       "back, the dialog shows the values it holds.",
                   }));
}

}  // namespace
}  // namespace pravik::tunedeck
