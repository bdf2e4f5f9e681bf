#include "portwizard/wizard_form.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "common/package_printers.h"
#include "common/text.h"
#include "portwizard/glyph.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/layout.h"

namespace pravik::portwizard {
namespace {

using ui::Add;
using ui::Handler;

constexpr uint32_t kRescanPauseMs = 2000;
// The elevated run's own steps take at most about 41 s (two tools, the wait,
// the pause before the default).
constexpr uint32_t kElevatedRunLimitMs = 60000;
// ShellExecuteEx's error when the user declines the elevation prompt.
constexpr uint32_t kErrorCancelled = 1223;

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

ui::CheckBox* TopCheckBox(ui::Component* owner, const char* name, ui::Control* parent, const char* caption) {
  auto* box = Add<ui::CheckBox>(owner, name, parent);
  box->SetCaption(caption);
  box->SetHeight(24);
  box->SetAlign(ui::Align::Top);
  return box;
}

ui::RadioButton* TopRadioButton(ui::Component* owner, const char* name, ui::Control* parent, const char* caption) {
  auto* button = Add<ui::RadioButton>(owner, name, parent);
  button->SetCaption(caption);
  button->SetHeight(24);
  button->SetAlign(ui::Align::Top);
  return button;
}

}  // namespace

TForm1::TForm1(ui::Component* owner, const WizardMode& mode, const DriverCatalogue& catalogue, WizardServices services)
    : ui::Form(owner), mode_(mode), services_(services), models_(catalogue.models), families_(catalogue.families) {
  CreateControls();
  BindEvents();
  if (!mode_.fullMode) {
    CheckBoxInstallDriver->SetChecked(false);
    CheckBoxInstallDriver->SetVisible(false);
    RadioButtonInstallUSBPrinter->SetChecked(false);
    RadioButtonInstallUSBPrinter->SetVisible(false);
    // Its click handler shows the network settings and disables Install.
    RadioButtonInstallNetworkPrinter->SetChecked(true);
  }
  services_.captions.TranslateForm(this);
  ListView1->SetColumnWidth(1, ListView1->Width() - ListView1->Column(0).Width - 16);
  ComboBoxDriverNames->SetItems(models_);
  Timer1Timer(*Timer1);
  built_ = true;
}

TForm1::~TForm1() { services_.probe.StopListening(); }

void TForm1::CreateControls() {
  SetName("Form1");
  SetCaption("安装打印机");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::OwnerFormCenter);
  SetColor(ui::kBtnFace);
  SetFont(ui::DesignFont());
  SetClientSize(486, 388);

  Bevel1 = Add<ui::Bevel>(this, "Bevel1", this);
  Bevel1->SetShape(ui::BevelShape::BottomLine);
  Bevel1->SetHeight(8);
  Bevel1->SetAlign(ui::Align::Bottom);

  Panel1 = ui::PlainPanel(this, "Panel1", this, ui::Align::Bottom, 45);
  Panel1->SetPadding(ui::Spacing::All(8));
  ButtonInstall = Add<ui::Button>(this, "ButtonInstall", Panel1);
  ButtonInstall->SetCaption("安装");
  ButtonInstall->SetBounds(0, 0, 78, 29);
  ButtonInstall->SetAlign(ui::Align::Right);
  ButtonCancel = Add<ui::Button>(this, "ButtonCancel", Panel1);
  ButtonCancel->SetCaption("取消");
  ButtonCancel->SetBounds(0, 0, 75, 29);
  ButtonCancel->SetAlignWithMargins(true);
  ButtonCancel->SetMargins({0, 0, 12, 0});
  ButtonCancel->SetAlign(ui::Align::Right);
  // What the wizard is doing while an installation runs; empty otherwise.
  LabelStatus = Add<ui::Label>(this, "LabelStatus", Panel1);
  LabelStatus->SetLeft(8);
  LabelStatus->SetTop(14);

  Panel2 = ui::PlainPanel(this, "Panel2", this, ui::Align::Client);
  Panel2->SetPadding(ui::Spacing::All(16));
  GroupBox1 = Add<ui::GroupBox>(this, "GroupBox1", Panel2);
  GroupBox1->SetCaption("搜索到的打印机");
  GroupBox1->SetHeight(153);
  GroupBox1->SetAlign(ui::Align::Top);

  ImageList1 = Add<ui::ImageList>(this, "ImageList1");
  ImageList1->SetSize(32, 32);
  ImageList1->Add(PrinterPicture());

  ListView1 = Add<ui::ListView>(this, "ListView1", GroupBox1);
  ListView1->SetViewStyle(ui::ViewStyle::Report);
  ListView1->ColumnClick = false;
  ListView1->ReadOnly = true;
  ListView1->SetSmallImages(ImageList1);
  ListView1->SetLargeImages(ImageList1);
  ListView1->SetAlign(ui::Align::Client);
  ListView1->AddColumn("Name", 200);
  ListView1->AddColumn("Port", 200);

  Panel3 = ui::PlainPanel(this, "Panel3", Panel2, ui::Align::Client);
  Panel3->SetPadding(ui::Spacing::All(16));
  // Top-aligned controls stack in the order they are made.
  CheckBoxInstallDriver = TopCheckBox(this, "CheckBoxInstallDriver", Panel3, "安装打印机驱动");
  CheckBoxInstallDriver->SetChecked(true);
  CheckBoxInstallDriver->SetEnabled(false);
  RadioButtonInstallUSBPrinter = TopRadioButton(this, "RadioButtonInstallUSBPrinter", Panel3, "安装USB打印机");
  RadioButtonInstallUSBPrinter->SetChecked(true);
  RadioButtonInstallNetworkPrinter = TopRadioButton(this, "RadioButtonInstallNetworkPrinter", Panel3, "安装网络打印机");
  PanelNetworkSetting = ui::PlainPanel(this, "PanelNetworkSetting", Panel3, ui::Align::Top, 37);
  PanelNetworkSetting->SetVisible(false);
  LabeledEditIP = ui::LeftLabeledEdit(this, "LabeledEditIP", PanelNetworkSetting, "IP: ", 48, 6, 121, 25);
  Label1 = Add<ui::Label>(this, "Label1", PanelNetworkSetting);
  Label1->SetCaption("型号: ");
  Label1->SetLeft(192);
  Label1->SetTop(10);
  ComboBoxDriverNames = Add<ui::ComboBox>(this, "ComboBoxDriverNames", PanelNetworkSetting);
  ComboBoxDriverNames->SetStyle(ui::ComboStyle::DropDownList);
  ComboBoxDriverNames->SetBounds(243, 6, 145, 25);

  Timer1 = Add<ui::Timer>(this, "Timer1");
  Timer1->SetInterval(2000);
}

void TForm1::BindEvents() {
  Timer1->OnTimer = Handler(this, &TForm1::Timer1Timer);
  LabeledEditIP->OnChange = Handler(this, &TForm1::ComboBoxDriverNamesChange);
  ComboBoxDriverNames->OnChange = Handler(this, &TForm1::ComboBoxDriverNamesChange);
  RadioButtonInstallUSBPrinter->OnClick = Handler(this, &TForm1::RadioButtonInstallUSBPrinterClick);
  RadioButtonInstallNetworkPrinter->OnClick = Handler(this, &TForm1::RadioButtonInstallUSBPrinterClick);
  ListView1->OnDblClick = Handler(this, &TForm1::ListView1DblClick);
  ButtonInstall->OnClick = Handler(this, &TForm1::ButtonInstallClick);
  ButtonCancel->OnClick = Handler(this, &TForm1::ButtonCancelClick);
  // An installation under way finishes first: its steps run from here.
  OnClose = [this](ui::Form&, ui::CloseAction& action) {
    if (busy_) action = ui::CloseAction::None;
  };
}

void TForm1::Timer1Timer(ui::Component&) {
  if (mode_.fullMode) ScanUsbPrinters();
  // While the box of a failed probe shows, its message loop runs this timer
  // too: no probe until it is closed, so that boxes never pile up.
  if (probeErrorUp_) return;
  try {
    ProbeNetworkPrinters();
  } catch (const std::runtime_error& e) {
    // During the start-up the error ends the program, as any start-up error.
    if (!built_) throw;
    probeErrorUp_ = true;
    ui::Application::Current().ShowException(e.what());
    probeErrorUp_ = false;
  }
}

void TForm1::ScanUsbPrinters() {
  UsbDevices found;
  for (const std::string& family : families_) {
    const std::string pattern = UsbPattern(family);
    std::string output;
    // A device tool that hangs is ended at the limit, and the whole scan
    // finds nothing this time: the other families wait for the next tick, so
    // the window never waits longer than one limit.
    if (services_.runner.RunCaptured(DevconStatusCommand(services_.folders, UsbKey(family)), output, kToolLimitMs) ==
        kStillActive) {
      found = {};
      break;
    }
    UsbDevices devices = ParseUsbStatus(services_.codec.FromAnsi(output), pattern);
    found.ids.insert(found.ids.end(), devices.ids.begin(), devices.ids.end());
    found.names.insert(found.names.end(), devices.names.begin(), devices.names.end());
  }
  usbFound_ = std::move(found);
  if (rows_.ApplyUsbScan(usbFound_)) ShowRows();
}

void TForm1::ProbeNetworkPrinters() {
  std::vector<std::string> sent;
  if (const std::optional<std::vector<uint32_t>> addresses = services_.probe.HostAddresses()) {
    sent = ProbeDestinations(*addresses);
    for (const std::string& destination : sent) services_.probe.SendProbe(destination);
  }
  // The "a.b.c.255" probes miss printers on a wider subnet than a /24, and a
  // subnet whose broadcasts are filtered: each adapter's real subnet is asked
  // too, and a printer whose address the user typed is asked directly. These
  // come on top; a failure to send them changes nothing of the above.
  std::vector<std::string> more;
  if (const std::optional<std::vector<AdapterNetwork>> networks = services_.probe.AdapterNetworks()) {
    more = SubnetBroadcasts(*networks, sent);
  }
  if (const std::optional<std::string> typed = DirectProbeAddress(TrimBlanks(LabeledEditIP->Text()))) {
    more.push_back(*typed);
  }
  for (const std::string& destination : more) {
    try {
      services_.probe.SendProbe(destination);
    } catch (const std::runtime_error&) {
      // An unreachable subnet or address: the next tick tries again.
    }
  }
}

void TForm1::IdUDPServer1UDPRead(std::string_view datagram) {
  const std::optional<PrinterReply> reply = ParseReply(datagram);
  if (!reply) return;
  const std::optional<std::string> model = MatchModel(models_, services_.codec.FromAnsi(reply->deviceName));
  if (!model) return;
  if (rows_.AddNetworkPrinter(*model, services_.codec.FromAnsi(reply->address))) ShowRows();
}

void TForm1::ShowRows() {
  const ui::ListItem* selected = ListView1->Selected();
  const std::string selectedKey = selected && selected->SubItems.size() > 1 ? selected->SubItems[1] : std::string();
  ListView1->Clear();
  int reselect = -1;
  for (const PrinterRow& row : rows_.Rows()) {
    const int index = ListView1->AddItem({row.name, {row.port, row.key}, 0});
    if (!selectedKey.empty() && row.key == selectedKey) reselect = index;
  }
  if (reselect >= 0) ListView1->SetItemIndex(reselect);
}

void TForm1::ComboBoxDriverNamesChange(ui::Component&) {
  if (RadioButtonInstallUSBPrinter->Checked()) {
    ButtonInstall->SetEnabled(true);
  } else if (RadioButtonInstallNetworkPrinter->Checked()) {
    ButtonInstall->SetEnabled(!TrimBlanks(LabeledEditIP->Text()).empty() &&
                              !TrimBlanks(ComboBoxDriverNames->Text()).empty());
  }
}

void TForm1::RadioButtonInstallUSBPrinterClick(ui::Component& sender) {
  PanelNetworkSetting->SetVisible(RadioButtonInstallNetworkPrinter->Checked());
  ComboBoxDriverNamesChange(sender);
}

void TForm1::ListView1DblClick(ui::Component& sender) {
  const ui::ListItem* row = ListView1->Selected();
  if (row == nullptr || row->SubItems.empty()) return;
  const std::string& port = row->SubItems[0];
  if (port.find("USB") != std::string::npos) {
    RadioButtonInstallUSBPrinter->SetChecked(true);
  } else if (port.find('.') != std::string::npos) {
    LabeledEditIP->SetText(port);
    const std::string name = AsciiLower(row->Caption);
    const std::vector<std::string>& items = ComboBoxDriverNames->Items();
    auto it = std::find_if(items.begin(), items.end(), [&](const std::string& m) { return AsciiLower(m) == name; });
    ComboBoxDriverNames->SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
    RadioButtonInstallNetworkPrinter->SetChecked(true);
    ComboBoxDriverNamesChange(sender);
  }
}

void TForm1::ButtonInstallClick(ui::Component&) { InstallSelectedPrinter(); }

void TForm1::ButtonCancelClick(ui::Component&) { Close(); }

InstallServices TForm1::Installing() const {
  return {services_.runner, services_.folders, services_.spooler, services_.files, services_.clock};
}

void TForm1::SetBusy(const char* chinese, const char* english) {
  busy_ = true;
  Timer1->SetEnabled(false);
  for (ui::Control* control : std::initializer_list<ui::Control*>{ButtonInstall, ButtonCancel, Panel3, ListView1}) {
    control->SetEnabled(false);
  }
  LabelStatus->SetCaption(Text(chinese, english));
  // Shows the status before the first long step.
  ui::Application::Current().ProcessMessages();
}

void TForm1::EndBusy() {
  busy_ = false;
  LabelStatus->SetCaption("");
  for (ui::Control* control : std::initializer_list<ui::Control*>{ButtonCancel, Panel3, ListView1}) {
    control->SetEnabled(true);
  }
  ComboBoxDriverNamesChange(*ButtonInstall);
  Timer1->SetEnabled(true);
}

void TForm1::InstallSelectedPrinter() {
  const bool network = RadioButtonInstallNetworkPrinter->Checked();
  // Trimmed as the Install button's rule trims: an address that enables the
  // button passes here.
  const NetworkPrinterRequest request{std::string(TrimBlanks(LabeledEditIP->Text())), ComboBoxDriverNames->Text()};
  if (network) {
    if (!ValidPrinterAddress(request.address)) {
      LabeledEditIP->SetFocus();
      return;
    }
    if (TrimBlanks(request.model).empty()) {
      ComboBoxDriverNames->SetFocus();
      return;
    }
  }
  if (CheckBoxInstallDriver->Checked()) {
    const ShellCommand packsetup{services_.folders.program + "packsetup.exe", "", services_.folders.program};
    // Refused elevation or no installer: the wizard ends without installing.
    if (!services_.runner.RunElevated(packsetup, kShowNormal, kMaskNoCloseProcess)) {
      Close();
      return;
    }
  }
  if (RadioButtonInstallUSBPrinter->Checked()) {
    SetBusy("正在安装 USB 打印机，请稍候……", "Installing the USB printer, please wait...");
    services_.runner.RunHidden(DevconRescanCommand(services_.folders), kToolLimitMs, AtLimit::kEnd);
    services_.clock.Sleep(kRescanPauseMs);
    services_.runner.RunHidden(DevconRestartUsbPrintersCommand(services_.folders), kToolLimitMs, AtLimit::kEnd);
    const std::optional<SpoolerPrinterInfo> printer =
        WaitForPrinter(Installing(), families_, kNewPrinterLimitMs, [this](const SpoolerPrinterInfo& candidate) {
          // A USB printer port such as USB001 is the tail of its device's ID.
          return std::any_of(usbFound_.ids.begin(), usbFound_.ids.end(),
                             [&](const std::string& id) { return id.find(candidate.port) != std::string::npos; });
        });
    if (printer) {
      services_.clock.Sleep(kBeforeDefaultMs);
      services_.spooler.MakeDefault(printer->name);
    }
    EndBusy();
    if (printer) {
      services_.runner.RunShown(ControlPrintersCommand(services_.folders));
    } else {
      ui::Application::Current().ShowMessageBox(
          Text("30 秒内没有出现新的 USB 打印机，未设置默认打印机。请确认打印机已连接并已开机。",
               "No new USB printer appeared within 30 seconds, so no default printer was set. Check that the "
               "printer is connected and switched on."),
          Caption(), ui::mb::kOk | ui::mb::kIconWarning, this);
    }
  } else if (network) {
    const std::optional<InstallOutcome> outcome = InstallNetworkPrinterHereOrElevated(request);
    if (!outcome) return;  // elevation refused: nothing changed, the wizard stays
    if (*outcome != InstallOutcome::kDone) {
      // The user may correct the address or cancel.
      ShowInstallError(*outcome, request);
      return;
    }
    services_.runner.RunShown(ControlPrintersCommand(services_.folders));
  }
  Close();
}

std::optional<InstallOutcome> TForm1::InstallNetworkPrinterHereOrElevated(const NetworkPrinterRequest& request) {
  SetBusy("正在安装网络打印机，请稍候……", "Installing the network printer, please wait...");
  InstallOutcome outcome = InstallOutcome::kNotFinished;
  if (services_.elevation.IsElevated()) {
    outcome = InstallNetworkPrinter(Installing(), families_, request);
  } else if (const std::optional<std::string> parameters = NetworkInstallParameters(request, models_)) {
    // One elevation prompt: the wizard itself, elevated, does only the
    // privileged steps and reports by its exit code. They may take half a
    // minute, so the busy window keeps answering meanwhile.
    const ShellCommand self{services_.folders.program + "portwizard.exe", *parameters, services_.folders.program};
    if (services_.runner.RunElevated(self, kShowNormal, kMaskNoCloseProcess, kElevatedRunLimitMs, true)) {
      outcome = OutcomeOfExitCode(services_.runner.LastElevatedExitCode());
    } else if (services_.runner.LastShellError() == kErrorCancelled) {
      EndBusy();
      return std::nullopt;
    }
  }
  EndBusy();
  return outcome;
}

void TForm1::ShowInstallError(InstallOutcome outcome, const NetworkPrinterRequest& request) {
  const std::string port = "IP_" + request.address;
  const std::string printer = NetworkPrinterName(request);
  std::string text;
  switch (outcome) {
    case InstallOutcome::kPortFailed:
      text = Text("无法创建打印机端口 ", "The printer port ") + port +
             Text("。请检查地址，或以管理员身份重试。",
                  " could not be created. Check the address, or try again as "
                  "an administrator.");
      break;
    case InstallOutcome::kQueueFailed:
      text = Text("端口已创建，但无法创建打印机 ", "The port was created, but the printer ") + printer +
             Text("。请确认驱动程序已安装。", " could not be created. Check that the driver is installed.");
      break;
    case InstallOutcome::kNotSeen:
      text = Text("打印机 ", "The printer ") + printer +
             Text(" 在 30 秒内未就绪，未设置为默认打印机。",
                  " was not ready within 30 seconds, so it was not made the default printer.");
      break;
    default:
      text = Text("安装没有完成：无法以管理员身份运行安装步骤。",
                  "The installation did not finish: its steps could not run with administrator rights.");
      break;
  }
  ui::Application::Current().ShowMessageBox(text, Caption(), ui::mb::kOk | ui::mb::kIconError, this);
}

}  // namespace pravik::portwizard
