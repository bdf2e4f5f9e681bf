/*
 * Fills a settings form from a USB printer's registers and writes changed settings back. Showing
 * the form locks it and starts TimerShow, which retries until the printer answers, then fills the
 * controls and unlocks them. held_ gathers the registers that were read with a usable value or
 * touched by the user, and the save buttons write only those, so a failed read is not saved as a
 * default. fillingIn_ keeps the dialog's own changes out of held_. A save ends in a restart
 * command; TimerReconnect then waits for the printer and starts the reading again.
 */
#include "tunedeck/device/printer_config.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/usb/usb_exchange.h"
#include "common/usb/usb_frame.h"

namespace pravik::tunedeck {

using ui::Handler;

namespace {

// Each tick sets this interval before it tries, so the first try comes after kFirstReadMs and
// later ones 2000 ms apart.
constexpr uint32_t kReadingRetryMs = 2000;
constexpr uint32_t kFirstReadMs = 100;
constexpr uint32_t kReconnectPollMs = 2000;
constexpr uint32_t kAfterRestartMs = 3000;

// The order matches the edits of an AddressPage, and index 0 must stay the IP address, since the
// DHCP box stands for that one. The page's prefix goes in front: "LAN_CONFIG_" gives
// "LAN_CONFIG_IPADDRESS".
constexpr const char* kAddressRegisters[] = {"IPADDRESS", "NETMASK", "GATEWAY"};

// Firmware scales have a few dozen steps at most. A larger size is a
// garbled reply, and the track bar would take it as a range of millions,
// one tick mark per step.
constexpr uint32_t kMaxDarknessSize = 64;

// A label's text as shown, for a message: without its access key's marker
// and without the colon ("B&T Name: " -> "BT Name").
std::string FieldTitle(std::string_view label) {
  std::string title = ui::DisplayText(label);
  while (!title.empty() && (title.back() == ' ' || title.back() == ':')) title.pop_back();
  return title;
}

// The last line gets its newline too, so the text FinishSave appends, which opens with a newline
// of its own, follows after a blank line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TfrmPrinterConfig::TfrmPrinterConfig(ui::Component* owner, const StartupParams& params, usb::UsbPrinterPort& port,
                                     const AnsiCodec& codec, CaptionEngine& captions)
    : ui::Form(owner), params_(params), port_(port), printer_(port, codec, params.PrinterName) {
  // The controls must exist before anything below: textFields_ stores their pointers, and
  // BindEvents hooks handlers to them and walks textFields_.
  CreateControls();
  textFields_ = {
      {LabeledEditBluetoothName, "BLUETOOTH_NAME"},       {LabeledEditBluetoothPassword, "BLUETOOTH_PASSWORD"},
      {LabeledEditBluetoothBleName, "BLUETOOTH_NAME_LE"}, {LabeledEditBluetoothBlePassword, "BLUETOOTH_PASSWORD_LE"},
      {LabeledEditWifiSSID, "WIFI_CONFIG_SSID"},          {LabeledEditWifiPassword, "WIFI_CONFIG_PASSWORD"}};
  BindEvents();
  // The three pages start hidden. TimerShowTimer shows a page once its BT_ENABLED, LAN_ENABLED or
  // WIFI_ENABLED register reads as nonzero.
  for (ui::TabSheet* sheet : {TabSheetBT, TabSheetNet, TabSheetWifi}) sheet->SetTabVisible(false);
  captions.TranslateForm(this);
  CreateProfileControls();
}

void TfrmPrinterConfig::BindEvents() {
  OnShow = Handler(this, &TfrmPrinterConfig::FormShow);
  OnClose = [this](ui::Form& sender, ui::CloseAction& action) { FormClose(sender, action); };
  TimerShow->OnTimer = Handler(this, &TfrmPrinterConfig::TimerShowTimer);
  TimerReconnect->OnTimer = Handler(this, &TfrmPrinterConfig::TimerReconnectTimer);
  TrackBarDarkness->OnChange = Handler(this, &TfrmPrinterConfig::TrackBarDarknessChange);
  for (ui::RadioButton* r : {RadioButtonPrintModeNormal, RadioButtonPrintModeFast, RadioButtonPrintModePrecise}) {
    // One handler serves all three buttons, as it only has to mark PRINT_MODE as changed. Which
    // button is chosen is looked up when saving.
    r->OnClick = Handler(this, &TfrmPrinterConfig::RadioButtonPrintModeFastClick);
  }
  CheckBoxAutoFeed->OnClick = Handler(this, &TfrmPrinterConfig::CheckBoxAutoFeedClick);
  CheckBoxAutoReprint->OnClick = Handler(this, &TfrmPrinterConfig::CheckBoxAutoReprintClick);
  CheckBoxOnlyOnePage->OnClick = Handler(this, &TfrmPrinterConfig::CheckBoxOnlyOnePageClick);
  CheckBoxLanIpDhcp->OnClick = Handler(this, &TfrmPrinterConfig::CheckBoxLanIpDhcpClick);
  CheckBoxWifiIpDhcp->OnClick = Handler(this, &TfrmPrinterConfig::CheckBoxWifiIpDhcpClick);
  Button2->OnClick = Handler(this, &TfrmPrinterConfig::Button2Click);
  ButtonBtConfigSave->OnClick = Handler(this, &TfrmPrinterConfig::ButtonBtConfigSaveClick);
  Button1->OnClick = Handler(this, &TfrmPrinterConfig::Button1Click);
  ButtonSaveWifiConfig->OnClick = Handler(this, &TfrmPrinterConfig::ButtonSaveWifiConfigClick);
  Button3->OnClick = Handler(this, &TfrmPrinterConfig::Button3Click);
  ButtonPowerReset->OnClick = Handler(this, &TfrmPrinterConfig::ButtonPowerResetClick);
  ButtonPrintSelftest->OnClick = Handler(this, &TfrmPrinterConfig::ButtonPrintSelftestClick);
  ButtonRegRestoreDefault->OnClick = Handler(this, &TfrmPrinterConfig::ButtonRegRestoreDefaultClick);
  ButtonClose->OnClick = Handler(this, &TfrmPrinterConfig::ButtonCloseClick);
  for (const TextField& field : textFields_) field.edit->OnChange = Handler(this, &TfrmPrinterConfig::TextEditChange);
  for (const AddressPage& page : {LanAddresses(), WifiAddresses()}) {
    // Address edits are only noted here, not corrected while typing: a half-typed address is no
    // error yet. AddressesValid judges them on saving.
    for (ui::LabeledEdit* e : page.edits) e->OnChange = [this](ui::Component& sender) { NoteUserChange(sender); };
  }
}

// Gives nullptr for the address edits and DHCP boxes. Their register names depend on the page's
// prefix, so NoteUserChange looks them up itself.
const char* TfrmPrinterConfig::RegisterOf(const ui::Component& control) const {
  if (&control == TrackBarDarkness) return "PRINT_DARKNESS";
  if (&control == RadioButtonPrintModeNormal || &control == RadioButtonPrintModeFast ||
      &control == RadioButtonPrintModePrecise) {
    return "PRINT_MODE";
  }
  if (&control == CheckBoxAutoFeed) return "AUTO_FEED";
  if (&control == CheckBoxAutoReprint) return "AUTO_REPRINT";
  if (&control == CheckBoxOnlyOnePage) return "PRINT_ONLY_ONE_PAGE";
  if (const TextField* field = FieldOf(control)) return field->name;
  return nullptr;
}

void TfrmPrinterConfig::NoteUserChange(const ui::Component& control) {
  // Without this check, filling the controls would mark registers that failed to read as the
  // user's own, and the next save would write whatever the controls happened to show.
  if (fillingIn_) return;
  if (const char* name = RegisterOf(control)) {
    held_.emplace(name);
    return;
  }
  // Address edits, and the DHCP box that stands for the IP address.
  for (const AddressPage& page : {LanAddresses(), WifiAddresses()}) {
    // Clicking the Wi-Fi DHCP box matches at i == 0 and holds WIFI_CONFIG_IPADDRESS alone; typing
    // in the netmask edit holds only WIFI_CONFIG_NETMASK.
    for (size_t i = 0; i < page.edits.size(); ++i) {
      if (&control == page.edits[i] || (i == 0 && &control == page.dhcp)) {
        held_.insert(std::string(page.registerPrefix) + kAddressRegisters[i]);
      }
    }
  }
}

// The result tells whether the read worked, not whether the value is in range; only a value from
// lo to hi makes the register held. A PRINT_MODE of 7 returns true and checks none of the three
// buttons, yet Button2Click does not overwrite it with 0 unless the user picks a mode.
bool TfrmPrinterConfig::ReadSavedInt(const char* name, int32_t* value, int32_t lo, int32_t hi) {
  if (!printer_.ReadInt(name, value)) return false;
  if (*value >= lo && *value <= hi) held_.emplace(name);
  return true;
}

bool TfrmPrinterConfig::ReadSavedText(const char* name, std::string* text) {
  if (!printer_.ReadText(name, text)) return false;
  held_.emplace(name);
  return true;
}

namespace {

// Works down through all descendants but leaves the parent itself as it is.
void EnableTree(ui::Control& parent, bool enabled) {
  for (size_t i = 0; i < parent.ControlCount(); ++i) {
    ui::Control& child = parent.Controls(i);
    child.SetEnabled(enabled);
    EnableTree(child, enabled);
  }
}

}  // namespace

void TfrmPrinterConfig::Lock() {
  for (ui::TabSheet* sheet : {TabSheetBT, TabSheetNet, TabSheetWifi}) sheet->SetEnabled(false);
  EnableTree(*PageControlPrint, false);
  for (ui::Button* b : {ButtonRegRestoreDefault, ButtonPrintSelftest, ButtonPowerReset}) b->SetEnabled(false);
}

// EnableTree has to come first: it switches on all controls below PageControlPrint, and the DHCP
// rules then switch off the address edits again where needed. Both click handlers also call
// NoteUserChange, so call this with fillingIn_ set, or both IP address registers would count as
// changed by the user.
void TfrmPrinterConfig::Unlock() {
  EnableTree(*PageControlPrint, true);
  CheckBoxWifiIpDhcpClick(*CheckBoxWifiIpDhcp);
  CheckBoxLanIpDhcpClick(*CheckBoxLanIpDhcp);
  for (ui::Button* b : {ButtonRegRestoreDefault, ButtonPrintSelftest, ButtonPowerReset}) b->SetEnabled(true);
}

void TfrmPrinterConfig::StartReading() {
  Lock();
  // The previous reading left the interval at kReadingRetryMs, so it is set back here for a quick
  // first try.
  TimerShow->SetInterval(kFirstReadMs);
  TimerShow->SetEnabled(true);
}

void TfrmPrinterConfig::FormShow(ui::Component&) {
  // A wait left running by an earlier close would start a second read.
  TimerReconnect->SetEnabled(false);
  StartReading();
}

void TfrmPrinterConfig::FormClose(ui::Form&, ui::CloseAction&) {
  TimerShow->SetEnabled(false);
  // Its result box would pop up later, over whatever the user does by then.
  loadedProfile_.reset();
}

TfrmPrinterConfig::AddressPage TfrmPrinterConfig::LanAddresses() const {
  return {"LAN_CONFIG_", CheckBoxLanIpDhcp, {LabeledEditLanIpAddress, LabeledEditLanNetmask, LabeledEditLanGateway}};
}

TfrmPrinterConfig::AddressPage TfrmPrinterConfig::WifiAddresses() const {
  return {
      "WIFI_CONFIG_", CheckBoxWifiIpDhcp, {LabeledEditWifiIpAddress, LabeledEditWifiNetmask, LabeledEditWifiGateway}};
}

void TfrmPrinterConfig::ShowAddresses(const AddressPage& page) {
  std::array<IpAddress, 3> addresses{};
  for (size_t i = 0; i < addresses.size(); ++i) {
    const std::string name = std::string(page.registerPrefix) + kAddressRegisters[i];
    // An address that could not be read is still shown, but it is not held, so saving leaves its
    // register alone unless the user changes it.
    if (printer_.ReadBytes(name, addresses[i])) held_.insert(name);
  }
  page.dhcp->SetChecked(addresses[0] == IpAddress{});
  for (size_t i = 0; i < addresses.size(); ++i) page.edits[i]->SetText(FormatIpAddress(addresses[i]));
}

// Must run before the first write, as its message says that nothing was sent. It stops at the
// first bad edit, so the user sees one message at a time.
bool TfrmPrinterConfig::AddressesValid(const AddressPage& page) {
  for (ui::LabeledEdit* edit : page.edits) {
    // An empty edit parses to 0.0.0.0, as ever: DHCP for the address.
    if (edit->Text().empty() || ParseDottedQuad(edit->Text())) continue;
    const std::string title = FieldTitle(edit->EditLabel().Caption());
    char message[512];
    if (params_.UseEnglish) {
      std::snprintf(message, sizeof message,
                    "\"%s\" is not an address: it takes four numbers from 0 to 255 with dots between them, "
                    "such as 192.168.1.100. Nothing was sent to the printer.",
                    title.c_str());
    } else {
      std::snprintf(message, sizeof message,
                    "“%s”不是有效的地址：应为 0 到 255 之间的四个数字，以点隔开，例如 192.168.1.100。"
                    "未向打印机发送任何设置。",
                    title.c_str());
    }
    ui::Application::Current().ShowMessageBox(message, Caption(), ui::mb::kOk | ui::mb::kIconWarning, this);
    // With DHCP ticked the edits are disabled but still checked, so the bad one may be an edit
    // that cannot be typed in.
    if (edit->Enabled()) edit->SetFocus();
    return false;
  }
  return true;
}

void TfrmPrinterConfig::SaveAddresses(const AddressPage& page, std::vector<std::string>& refused) {
  std::array<std::string, 3> names;
  std::array<bool, 3> held{};
  for (size_t i = 0; i < names.size(); ++i) {
    names[i] = std::string(page.registerPrefix) + kAddressRegisters[i];
    // Rewriting an edit can raise its OnChange, which would add the register to held_. Asked
    // afterwards, Holds would then say yes even for registers that were never read or touched.
    held[i] = Holds(names[i]);  // before the edits are rewritten below
  }
  std::array<IpAddress, 3> addresses{};
  for (size_t i = 0; i < addresses.size(); ++i) {
    addresses[i] = ParseIpAddress(page.edits[i]->Text());
    page.edits[i]->SetText(FormatIpAddress(addresses[i]));
  }
  for (size_t i = 0; i < addresses.size(); ++i) {
    // A refusal does not stop the loop; the titles are gathered so that FinishSave can name them
    // all in one message.
    if (held[i] && !printer_.WriteBytes(names[i], addresses[i])) {
      refused.push_back(FieldTitle(page.edits[i]->EditLabel().Caption()));
    }
  }
}

void TfrmPrinterConfig::TimerShowTimer(ui::Component&) {
  TimerShow->SetInterval(kReadingRetryMs);
  // In an optional so that the batch can be ended by hand before the method returns. On the early
  // return its destructor ends it.
  std::optional<usb::TUsbPrnCmd::Batch> batch(std::in_place, printer_);
  int32_t size = 0;
  // The printer is not answering yet: the next tick tries again.
  if (!printer_.ReadInt("PRINT_DARKNESS_SIZE", &size)) return;

  fillingIn_ = true;
  // Emptied only once the printer has answered, so a failed try leaves the set as it was. From
  // here on it reflects this reading.
  held_.clear();
  // The scale runs evenly to both sides of 0: a size of 30 gives -15 to 15, and 31 gives the same.
  // The cast turns a negative size into a huge one, which the cap brings down to 64, so -1 gives
  // -32 to 32.
  const int half = static_cast<int>(std::min(static_cast<uint32_t>(size), kMaxDarknessSize) >> 1);
  TrackBarDarkness->SetMin(-half);
  TrackBarDarkness->SetMax(half);
  int32_t value = 0;
  // With a size of 30, a stored level of 20 is out of range and not held: the thumb stops at 15,
  // the label says 20, and a save leaves the register alone unless the user moves the thumb.
  const bool darknessRead = ReadSavedInt("PRINT_DARKNESS", &value, -half, half);
  TrackBarDarkness->SetPosition(value);
  // Called directly so that the label is set even when the thumb ends up where it already was.
  TrackBarDarknessChange(*TrackBarDarkness);
  // A level beyond the scale: the thumb stops at its end, the label tells the truth.
  if (darknessRead && value != TrackBarDarkness->Position()) LabelPrintDarkness->SetCaption(DarknessCaption(value));

  if (ReadSavedInt("PRINT_MODE", &value, 0, 2)) {
    RadioButtonPrintModeNormal->SetChecked(value == 0);
    RadioButtonPrintModeFast->SetChecked(value == 1);
    RadioButtonPrintModePrecise->SetChecked(value == 2);
  }
  for (auto [name, box] : {std::pair{"AUTO_FEED", CheckBoxAutoFeed}, std::pair{"AUTO_REPRINT", CheckBoxAutoReprint},
                           std::pair{"PRINT_ONLY_ONE_PAGE", CheckBoxOnlyOnePage}}) {
    // Any nonzero value ticks the box, but only 0 and 1 are held. A register with 5 shows as
    // ticked and is not rewritten as 1 until the user clicks.
    if (ReadSavedInt(name, &value, 0, 1)) box->SetChecked(value != 0);
  }

  if (printer_.ReadInt("BT_ENABLED", &value) && value != 0) TabSheetBT->SetTabVisible(true);
  std::string text;
  // The fields are read and filled even when their page stays hidden; the same goes for the
  // network and Wi-Fi pages below.
  for (const TextField& field : BluetoothFields()) {
    ReadSavedText(field.name, &text);
    field.edit->SetText(text);
  }

  if (printer_.ReadInt("LAN_ENABLED", &value) && value != 0) TabSheetNet->SetTabVisible(true);
  ShowAddresses(LanAddresses());

  if (printer_.ReadInt("WIFI_ENABLED", &value) && value != 0) TabSheetWifi->SetTabVisible(true);
  std::string ssid, password;
  ReadSavedText("WIFI_CONFIG_SSID", &ssid);
  ReadSavedText("WIFI_CONFIG_PASSWORD", &password);
  ShowAddresses(WifiAddresses());
  LabeledEditWifiSSID->SetText(ssid);
  LabeledEditWifiPassword->SetText(password);

  std::string model, version, build;
  // These are read through printer_ directly, not ReadSavedText, because the dialog shows them and
  // has no save for them.
  printer_.ReadText("OEM_MODELNAME", &model);
  printer_.ReadText("VERSION", &version);
  printer_.ReadText("VERSION_CMD", &build);
  LabeledEditModelName->SetText(model);
  // Version "1.2" with build "34" shows as "1.2.34"; without a build there is no trailing dot.
  LabeledEditFirmwareVersion->SetText(build.empty() ? version : version + "." + build);

  Unlock();  // its DHCP rules are the dialog's own changes too
  fillingIn_ = false;
  printer_.RunCommand("beep");
  batch.reset();  // the device is not held open behind a message box
  // This ends the retries. It comes before CheckLoadedProfile because a message box there keeps
  // messages running, and a live timer would start another reading behind it.
  TimerShow->SetEnabled(false);
  CheckLoadedProfile();
}

std::string TfrmPrinterConfig::DarknessCaption(int32_t level) const {
  return (params_.UseEnglish ? "Dar&kness: " : "打印黑度: ") + std::to_string(level);
}

void TfrmPrinterConfig::TrackBarDarknessChange(ui::Component& sender) {
  NoteUserChange(sender);
  LabelPrintDarkness->SetCaption(DarknessCaption(TrackBarDarkness->Position()));
}

void TfrmPrinterConfig::ApplyDhcpRule(const AddressPage& page) {
  if (page.dhcp->Checked()) page.edits[0]->SetText("0.0.0.0");
  for (ui::LabeledEdit* e : page.edits) e->SetEnabled(!page.dhcp->Checked());
}

// This and the three handlers below store no value, they only mark the register as held.
// Button2Click takes the values from the controls.
void TfrmPrinterConfig::RadioButtonPrintModeFastClick(ui::Component& sender) { NoteUserChange(sender); }

void TfrmPrinterConfig::CheckBoxAutoFeedClick(ui::Component& sender) { NoteUserChange(sender); }

void TfrmPrinterConfig::CheckBoxAutoReprintClick(ui::Component& sender) { NoteUserChange(sender); }

void TfrmPrinterConfig::CheckBoxOnlyOnePageClick(ui::Component& sender) { NoteUserChange(sender); }

void TfrmPrinterConfig::CheckBoxLanIpDhcpClick(ui::Component& sender) {
  NoteUserChange(sender);
  ApplyDhcpRule(LanAddresses());
}

void TfrmPrinterConfig::CheckBoxWifiIpDhcpClick(ui::Component& sender) {
  NoteUserChange(sender);
  ApplyDhcpRule(WifiAddresses());
}

const TfrmPrinterConfig::TextField* TfrmPrinterConfig::FieldOf(const ui::Component& edit) const {
  for (const TextField& field : textFields_) {
    if (field.edit == &edit) return &field;
  }
  return nullptr;
}

// Asks TextFits again after each character dropped, because the limit counts bytes in the
// printer's encoding, not in the UTF-8 held here: a Chinese character takes three bytes here and
// two there. An empty text ends the loop in any case.
std::string TfrmPrinterConfig::FittingPrefix(std::string_view name, std::string_view text) const {
  std::string_view fitting = text;
  while (!fitting.empty() && !printer_.TextFits(name, fitting)) {
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the start of the last
    // character. For "a中", four bytes, cut goes from 3 to 2 to 1, where the lead byte stops it,
    // and "a" remains.
    size_t cut = fitting.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(fitting[cut]) & 0xC0) == 0x80) --cut;
    fitting = fitting.substr(0, cut);
  }
  return std::string(fitting);
}

void TfrmPrinterConfig::TextEditChange(ui::Component& sender) {
  NoteUserChange(sender);
  const TextField* field = FieldOf(sender);
  // Text that comes from the printer is shown uncut; TextsFit checks it again before a save.
  if (field == nullptr || fillingIn_) return;
  // Setting the shortened text can bring this handler back in, but that text fits, so the second
  // pass changes nothing.
  const std::string& text = field->edit->Text();
  // Typing and pasting end at the last whole character that still fits.
  if (!printer_.TextFits(field->name, text)) field->edit->SetText(FittingPrefix(field->name, text));
}

// Needed although typing is already cut to length: that cut skips text filled in from the printer
// and does not look for characters the code page lacks. Callers must run it before writing. It
// checks all the given fields, held or not, and stops at the first bad one.
bool TfrmPrinterConfig::TextsFit(std::span<const TextField> fields) {
  for (const TextField& field : fields) {
    // This local has nothing to do with held_: it tells whether the code page can represent the
    // text. It picks the message below, so a bad character is reported ahead of excess length.
    const bool held = printer_.Codec().Holds(field.edit->Text());
    if (held && printer_.TextFits(field.name, field.edit->Text())) continue;
    const std::string title = FieldTitle(field.edit->EditLabel().Caption());
    const int limit = static_cast<int>(usb::MaxTextBytes(field.name));
    char message[512];
    if (!held && params_.UseEnglish) {
      std::snprintf(message, sizeof message,
                    "The text in \"%s\" has characters this system's code page cannot hold: the printer would "
                    "get \"?\" in their place. Please change them and save again.",
                    title.c_str());
    } else if (!held) {
      std::snprintf(message, sizeof message,
                    "“%s”中有系统代码页无法表示的字符，打印机收到的将是“?”。请修改后再保存。", title.c_str());
    } else if (params_.UseEnglish) {
      std::snprintf(message, sizeof message,
                    "The text in \"%s\" is too long for the printer: it takes at most %d bytes there. "
                    "Please shorten it and save again.",
                    title.c_str(), limit);
    } else {
      std::snprintf(message, sizeof message,
                    "“%s”的内容太长，打印机最多只能保存 %d 个字节（一个汉字占 2 个字节）。请缩短后再保存。",
                    title.c_str(), limit);
    }
    ui::Application::Current().ShowMessageBox(message, Caption(), ui::mb::kOk | ui::mb::kIconWarning, this);
    field.edit->SetFocus();
    return false;
  }
  return true;
}

// Saves first and restarts after, even when some values were refused, so those that were taken are
// kept. The form stays locked until the reading after the restart fills it again. The reconnect
// timer starts before the message box, so the wait for the printer does not depend on the user
// closing it.
void TfrmPrinterConfig::FinishSave(const char* savingCommand, const std::vector<std::string>& refused) {
  printer_.RunSavingCommand(savingCommand);
  printer_.RunCommand("power_reset");
  Lock();
  TimerReconnect->SetEnabled(true);
  if (refused.empty()) return;
  const std::string message =
      (params_.UseEnglish ? "The printer did not take these settings:\n\n" : "打印机没有接受以下设置：\n\n") +
      Joined(refused) +
      (params_.UseEnglish ? "\nIt restarts now; once it is back, the dialog shows the values it holds."
                          : "\n打印机正在重启，重新连接后对话框将显示它实际保存的值。");
  ui::Application::Current().ShowMessageBox(message, Caption(), ui::mb::kOk | ui::mb::kIconError, this);
}

void TfrmPrinterConfig::Button2Click(ui::Component&) {
  const usb::TUsbPrnCmd::Batch batch(printer_);
  // With no button checked this gives 0, which is written only if PRINT_MODE is held.
  const int32_t mode = RadioButtonPrintModePrecise->Checked() ? 2 : RadioButtonPrintModeFast->Checked() ? 1 : 0;
  struct Value {
    const char* name;
    int32_t value;
    std::string title;
  };
  // The darkness title is spelled out because its label carries the level: FieldTitle would turn
  // "Dar&kness: 5" into "Darkness: 5".
  const Value values[] = {
      {"PRINT_DARKNESS", TrackBarDarkness->Position(), params_.UseEnglish ? "Darkness" : "打印黑度"},
      {"PRINT_MODE", mode, FieldTitle(LabelPrintMode->Caption())},
      {"AUTO_FEED", CheckBoxAutoFeed->Checked() ? 1 : 0, FieldTitle(CheckBoxAutoFeed->Caption())},
      {"AUTO_REPRINT", CheckBoxAutoReprint->Checked() ? 1 : 0, FieldTitle(CheckBoxAutoReprint->Caption())},
      {"PRINT_ONLY_ONE_PAGE", CheckBoxOnlyOnePage->Checked() ? 1 : 0, FieldTitle(CheckBoxOnlyOnePage->Caption())},
  };
  std::vector<std::string> refused;
  for (const Value& v : values) {
    // A register that was neither read properly nor touched is skipped, and that is not counted as
    // a refusal.
    if (Holds(v.name) && !printer_.WriteInt(v.name, v.value)) refused.push_back(v.title);
  }
  FinishSave("reg_value_save", refused);
}

void TfrmPrinterConfig::ButtonBtConfigSaveClick(ui::Component&) {
  // Checked before the batch is opened, so the device is not held while the warning is on screen.
  if (!TextsFit(BluetoothFields())) return;
  const usb::TUsbPrnCmd::Batch batch(printer_);
  std::vector<std::string> texts;
  for (const TextField& field : BluetoothFields()) texts.push_back(field.edit->Text());
  std::vector<std::string> refused;
  for (size_t i = 0; i < texts.size(); ++i) {
    const TextField& field = BluetoothFields()[i];
    if (Holds(field.name) && !printer_.WriteText(field.name, texts[i])) {
      refused.push_back(FieldTitle(field.edit->EditLabel().Caption()));
    }
  }
  FinishSave("bt_config_save", refused);
}

void TfrmPrinterConfig::Button1Click(ui::Component&) {
  if (!AddressesValid(LanAddresses())) return;
  const usb::TUsbPrnCmd::Batch batch(printer_);
  std::vector<std::string> refused;
  SaveAddresses(LanAddresses(), refused);
  FinishSave("reg_value_save", refused);
}

void TfrmPrinterConfig::ButtonSaveWifiConfigClick(ui::Component&) {
  // The address check runs only if the texts pass, so at most one warning appears, and either
  // failure returns before anything is sent.
  if (!TextsFit(WifiFields()) || !AddressesValid(WifiAddresses())) return;
  const usb::TUsbPrnCmd::Batch batch(printer_);
  std::vector<std::string> refused;
  for (const TextField& field : WifiFields()) {
    if (Holds(field.name) && !printer_.WriteText(field.name, field.edit->Text())) {
      refused.push_back(FieldTitle(field.edit->EditLabel().Caption()));
    }
  }
  SaveAddresses(WifiAddresses(), refused);
  FinishSave("reg_value_save", refused);
}

void TfrmPrinterConfig::Button3Click(ui::Component&) {
  // Emptied on the user's word, even where a failed read left them empty.
  for (const TextField& field : WifiFields()) {
    field.edit->SetText("");
    // Setting an already empty edit to "" may raise no OnChange, so the change is noted by hand.
    // Nothing is sent here: the empty texts go out with the next Wi-Fi save.
    NoteUserChange(*field.edit);
  }
}

// For restarts without a save. The first look at the port comes after 3000 ms, to give the printer
// time to go away and come back; TimerReconnectTimer then polls every 2000 ms.
void TfrmPrinterConfig::WaitForRestart() {
  Lock();
  TimerReconnect->SetInterval(kAfterRestartMs);
  TimerReconnect->SetEnabled(true);
}

// "No" is the default button, so a stray Enter does not restart or reset the printer. Anything
// other than Yes counts as no.
bool TfrmPrinterConfig::Confirm(const char* question) {
  return ui::Application::Current().ShowMessageBox(question, Caption(),
                                                   ui::mb::kYesNo | ui::mb::kIconQuestion | ui::mb::kDefaultSecond,
                                                   this) == static_cast<int>(ui::ModalResult::Yes);
}

void TfrmPrinterConfig::ButtonPowerResetClick(ui::Component&) {
  if (!Confirm(params_.UseEnglish ? "Restart the printer now?" : "确定要重启打印机吗？")) return;
  printer_.RunCommand("power_reset");
  WaitForRestart();
}

void TfrmPrinterConfig::ButtonRegRestoreDefaultClick(ui::Component&) {
  if (!Confirm(params_.UseEnglish ? "Restore the factory settings? This erases every setting of the printer, "
                                    "Bluetooth, network and Wi-Fi included, and restarts it."
                                  : "确定要恢复出厂设置吗？打印机上的所有设置（包括蓝牙、有线网络和 WIFI "
                                    "设置）都将被清除，然后打印机重启。")) {
    return;
  }
  // Opened only after the user has agreed, so the device is not held behind the question. The
  // restart goes last in the batch, since the printer must still be there to take the reset
  // command.
  const usb::TUsbPrnCmd::Batch batch(printer_);
  printer_.RunCommand("reg_restore_default");
  printer_.RunCommand("power_reset");
  WaitForRestart();
}

void TfrmPrinterConfig::ButtonPrintSelftestClick(ui::Component&) { printer_.RunCommand("ui_prn_selftest"); }

void TfrmPrinterConfig::ButtonCloseClick(ui::Component&) { Close(); }

// Only looks whether the printer is back on USB. It may not answer register reads yet;
// TimerShowTimer's own retries cover that. This timer is stopped before the reading starts, so
// later ticks cannot start it over.
void TfrmPrinterConfig::TimerReconnectTimer(ui::Component&) {
  TimerReconnect->SetInterval(kReconnectPollMs);
  if (!usb::IsUsbPrinter(port_, params_.PrinterName)) return;
  TimerReconnect->SetEnabled(false);
  StartReading();
}

}  // namespace pravik::tunedeck
