// The device configuration dialog: the printer's own registers over the USB
// channel on five pages, each page saved on its own, followed by a restart
// of the printer and a wait until it is back on the bus.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/address.h"
#include "common/text.h"
#include "common/usb/printer_profile.h"
#include "common/usb/usb_port.h"
#include "common/usb/usb_prn_cmd.h"
#include "tunedeck/startup.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::tunedeck {

class TfrmPrinterConfig : public ui::Form {
 public:
  TfrmPrinterConfig(ui::Component* owner, const StartupParams& params, usb::UsbPrinterPort& port,
                    const AnsiCodec& codec, CaptionEngine& captions);

  // Controls, named as on the form's design.
  ui::Panel* PanelButtons;
  ui::Button *ButtonPowerReset, *ButtonPrintSelftest, *ButtonRegRestoreDefault, *ButtonClose;
  ui::PageControl* PageControlPrint;
  ui::TabSheet *TabSheetPrint, *TabSheetBT, *TabSheetNet, *TabSheetWifi, *TabSheetFirmware;
  ui::Label *LabelPrintDarkness, *LabelPrintMode;
  ui::TrackBar* TrackBarDarkness;
  ui::RadioButton *RadioButtonPrintModeNormal, *RadioButtonPrintModeFast, *RadioButtonPrintModePrecise;
  ui::CheckBox *CheckBoxAutoFeed, *CheckBoxAutoReprint, *CheckBoxOnlyOnePage;
  ui::Button* Button2;
  ui::LabeledEdit *LabeledEditBluetoothName, *LabeledEditBluetoothPassword, *LabeledEditBluetoothBleName,
      *LabeledEditBluetoothBlePassword;
  ui::Button* ButtonBtConfigSave;
  ui::LabeledEdit *LabeledEditLanIpAddress, *LabeledEditLanNetmask, *LabeledEditLanGateway;
  ui::CheckBox* CheckBoxLanIpDhcp;
  ui::Button* Button1;
  ui::LabeledEdit* LabeledEditWifiSSID;
  ui::Button* Button3;
  ui::LabeledEdit *LabeledEditWifiPassword, *LabeledEditWifiIpAddress, *LabeledEditWifiNetmask, *LabeledEditWifiGateway;
  ui::CheckBox* CheckBoxWifiIpDhcp;
  ui::Button* ButtonSaveWifiConfig;
  ui::LabeledEdit *LabeledEditModelName, *LabeledEditFirmwareVersion;
  ui::Timer *TimerShow, *TimerReconnect;
  // Printer settings profiles, on the firmware page (printer_config_profile.cpp).
  ui::Button *ButtonSaveProfile, *ButtonLoadProfile;
  ui::SaveDialog* SaveDialogProfile;
  ui::OpenPictureDialog* OpenDialogProfile;

  // Event handlers, bound by the design.
  void FormShow(ui::Component& sender);
  void FormClose(ui::Form& sender, ui::CloseAction& action);
  void TimerShowTimer(ui::Component& sender);
  void TimerReconnectTimer(ui::Component& sender);
  void TrackBarDarknessChange(ui::Component& sender);
  // The print mode and switch handlers show nothing; they note the change.
  void RadioButtonPrintModeFastClick(ui::Component& sender);  // all three print-mode buttons
  void CheckBoxAutoFeedClick(ui::Component& sender);
  void CheckBoxAutoReprintClick(ui::Component& sender);
  void CheckBoxOnlyOnePageClick(ui::Component& sender);
  void CheckBoxLanIpDhcpClick(ui::Component& sender);
  void CheckBoxWifiIpDhcpClick(ui::Component& sender);
  void Button2Click(ui::Component& sender);  // saves the print settings page
  void ButtonBtConfigSaveClick(ui::Component& sender);
  void Button1Click(ui::Component& sender);  // saves the wired network page
  void ButtonSaveWifiConfigClick(ui::Component& sender);
  void Button3Click(ui::Component& sender);  // empties the Wi-Fi name and password
  void ButtonPowerResetClick(ui::Component& sender);
  void ButtonPrintSelftestClick(ui::Component& sender);
  void ButtonRegRestoreDefaultClick(ui::Component& sender);
  void ButtonCloseClick(ui::Component& sender);
  // Keeps a text edit within what its register can take.
  void TextEditChange(ui::Component& sender);
  void ButtonSaveProfileClick(ui::Component& sender);
  void ButtonLoadProfileClick(ui::Component& sender);

  void Lock();
  void Unlock();

 private:
  // A text edit and the register it is saved to.
  struct TextField {
    ui::LabeledEdit* edit;
    const char* name;
  };

  void CreateControls();
  void BindEvents();
  // The register whose value `control` shows; null for any other control.
  const char* RegisterOf(const ui::Component& control) const;
  // A change the dialog did not make itself: its register is the user's now.
  void NoteUserChange(const ui::Component& control);
  bool Holds(std::string_view name) const { return held_.contains(name); }
  // Reads of the registers a save writes: each one read is held, an integer
  // only when its control can show it (lo..hi). A value beyond that stays the
  // printer's until the user sets the control: a save of other changes must
  // not replace it with what the control shows instead.
  bool ReadSavedInt(const char* name, int32_t* value, int32_t lo, int32_t hi);
  bool ReadSavedText(const char* name, std::string* text);
  std::string DarknessCaption(int32_t level) const;
  void CreateProfileControls();
  void ShowMessage(const std::string& text, uint32_t flags);
  // After a loaded profile's restart: tells whether the printer now holds it.
  void CheckLoadedProfile();
  // The Bluetooth page's four, then the Wi-Fi page's SSID and password.
  static constexpr size_t kBluetoothFieldCount = 4;
  std::span<const TextField> BluetoothFields() const { return std::span(textFields_).first(kBluetoothFieldCount); }
  std::span<const TextField> WifiFields() const { return std::span(textFields_).subspan(kBluetoothFieldCount); }
  const TextField* FieldOf(const ui::Component& edit) const;
  // The longest start of `text`, in whole characters, that fits `name`.
  std::string FittingPrefix(std::string_view name, std::string_view text) const;
  // False, after telling the user which edit holds it, when a text has
  // characters the ANSI code page lacks (they would reach the printer as
  // "?") or does not fit its register once converted.
  bool TextsFit(std::span<const TextField> fields);
  // A network page's address settings: the DHCP box and the edits of the
  // registers <prefix>IPADDRESS, <prefix>NETMASK and <prefix>GATEWAY.
  struct AddressPage {
    const char* registerPrefix;
    ui::CheckBox* dhcp;
    std::array<ui::LabeledEdit*, 3> edits;
  };
  AddressPage LanAddresses() const;
  AddressPage WifiAddresses() const;
  // Reads the three addresses and shows them; 0.0.0.0 as the address means DHCP.
  void ShowAddresses(const AddressPage& page);
  // False, after naming the edit to the user, when one of the three holds
  // anything but a dotted address (or nothing, which stands for 0.0.0.0).
  bool AddressesValid(const AddressPage& page);
  // Takes the three addresses as they will be sent, written back into the
  // edits, and then writes them to the printer; the edits the printer
  // refuses are added to `refused`.
  void SaveAddresses(const AddressPage& page, std::vector<std::string>& refused);
  void ApplyDhcpRule(const AddressPage& page);
  void StartReading();
  // Every save ends so: the printer keeps the page, restarts, and the
  // dialog waits for it; then the user learns which settings the printer
  // refused (named as their controls are).
  void FinishSave(const char* savingCommand, const std::vector<std::string>& refused);
  // Asks before a restart or a factory reset; No is the default.
  bool Confirm(const char* question);
  void WaitForRestart();

  const StartupParams& params_;
  usb::UsbPrinterPort& port_;
  usb::TUsbPrnCmd printer_;
  std::vector<TextField> textFields_;
  // While the dialog fills in what it read, every change is its own: edits
  // are not cut to size (a text the printer holds but cannot take back is
  // refused at save), and no register becomes the user's.
  bool fillingIn_ = false;
  // The registers whose controls hold a real value: read from the printer
  // at the last reading, or changed by the user since. A save writes only
  // these; a control of any other register shows a stand-in for a failed
  // read (0, an empty text, 0.0.0.0) that must not reach the printer.
  std::set<std::string, std::less<>> held_;
  // A profile written to the printer, to be read back once it returns.
  std::optional<usb::ImportPlan> loadedProfile_;
};

}  // namespace pravik::tunedeck
