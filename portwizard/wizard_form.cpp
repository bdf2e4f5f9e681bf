#include "portwizard/wizard_form.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "common/load_failure.h"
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

// packsetup alone often takes half a minute; past this the wizard stops
// waiting and says that the installation still runs, rather than that it
// failed.
constexpr uint32_t kPrivilegedLimitMs = 5 * 60 * 1000;
// While the USB printer is waited for, the device list is read again this
// often, so that a printer plugged in meanwhile is found.
constexpr uint32_t kUsbRescanMs = 2000;
// ShellExecuteEx's error when the user declines the elevation prompt.
constexpr uint32_t kErrorCancelled = 1223;
// packsetup's code for another installer or remover that held the package lock.
constexpr int kSetupBusyExit = 32;

// ShellExecuteEx's errors for a program file it cannot reach: an elevated
// process does not see the user's mapped drives.
bool UnreachableFile(uint32_t error) {
  constexpr uint32_t kFileNotFound = 2, kPathNotFound = 3, kBadNetPath = 53, kBadNetName = 67;
  return error == kFileNotFound || error == kPathNotFound || error == kBadNetPath || error == kBadNetName;
}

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
    // The address is what this mode asks for first.
    SetActiveControl(LabeledEditIP);
  }
  services_.captions.TranslateForm(this);
  ListView1->SetColumnWidth(1, ListView1->Width() - ListView1->Column(0).Width - 16);
  ComboBoxDriverNames->SetItems(models_);
  // An administrator's wizard stored it at its start.
  if (!services_.elevation.IsElevated()) languageToStore_ = mode_.language;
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
  // Enter in the address or the model field installs.
  ButtonInstall->SetDefault(true);
  ButtonInstall->SetBounds(0, 0, 78, 29);
  ButtonInstall->SetAlign(ui::Align::Right);
  ButtonCancel = Add<ui::Button>(this, "ButtonCancel", Panel1);
  ButtonCancel->SetCaption("取消");
  ButtonCancel->SetCancel(true);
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
  Label1->SetFocusControl(ComboBoxDriverNames);
  ComboBoxDriverNames->SetAccessibleLabel(Label1);
  ListView1->SetAccessibleLabel(GroupBox1);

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
  if (mode_.fullMode && !scanning_) ScanUsbPrinters();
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
  scanning_ = true;
  UsbDevices found;
  for (const std::string& family : families_) {
    // Cancel pressed while the tool ran: the wizard is ending.
    if (ui::Application::Current().Terminated()) break;
    const std::string pattern = UsbPattern(family);
    std::string output;
    // A device tool that hangs is ended at the limit, and the whole scan
    // finds nothing this time: the other families wait for the next tick.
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
  scanning_ = false;
  if (installAfterScan_ && !ui::Application::Current().Terminated()) {
    installAfterScan_ = false;
    InstallSelectedPrinter();
  }
}

void TForm1::ProbeNetworkPrinters() {
  // The "a.b.c.255" probes miss printers on a wider subnet than a /24, and a
  // subnet whose broadcasts are filtered: each adapter's real subnet is asked
  // too, and a printer whose address the user typed is asked directly.
  std::vector<std::string> sent;
  if (const std::optional<std::vector<uint32_t>> addresses = services_.probe.HostAddresses()) {
    sent = ProbeDestinations(*addresses);
  }
  const size_t hostProbes = sent.size();
  if (const std::optional<std::vector<AdapterNetwork>> networks = services_.probe.AdapterNetworks()) {
    const std::vector<std::string> subnets = SubnetBroadcasts(*networks, sent);
    sent.insert(sent.end(), subnets.begin(), subnets.end());
  }
  if (const std::optional<std::string> typed = DirectProbeAddress(TrimBlanks(LabeledEditIP->Text()))) {
    sent.push_back(*typed);
  }
  // One address without a route (a small subnet, a VPN adapter) does not
  // keep the others from being asked. The error is the wizard's only when
  // no probe went out at all and one of the host's own failed; the others
  // come on top and fail quietly, to be tried again at the next tick.
  std::optional<std::runtime_error> hostError;
  bool anySent = false;
  for (size_t i = 0; i < sent.size(); ++i) {
    try {
      services_.probe.SendProbe(sent[i]);
      anySent = true;
    } catch (const std::runtime_error& e) {
      if (i < hostProbes && !hostError) hostError = e;
    }
  }
  if (hostError && !anySent) throw *hostError;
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
  return {services_.runner, services_.folders, services_.spooler, services_.files, services_.clock, services_.lock};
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
  if (busy_) return;
  if (scanning_) {
    installAfterScan_ = true;
    return;
  }
  const bool network = RadioButtonInstallNetworkPrinter->Checked();
  // Trimmed as the Install button's rule trims: an address that enables the
  // button passes here.
  const NetworkPrinterRequest printer{std::string(TrimBlanks(LabeledEditIP->Text())), ComboBoxDriverNames->Text()};
  if (network) {
    if (!ValidPrinterAddress(printer.address)) {
      LabeledEditIP->SetFocus();
      return;
    }
    if (TrimBlanks(printer.model).empty()) {
      ComboBoxDriverNames->SetFocus();
      return;
    }
  }
  PrivilegedRequest request;
  request.language = languageToStore_;
  // Unchecked once packsetup succeeded: a second run would remove every
  // printer of the package, the first attempt's included.
  request.driver = CheckBoxInstallDriver->Checked();
  request.usb = RadioButtonInstallUSBPrinter->Checked();
  if (!request.usb && network) request.network = printer;
  if (!request.usb && !request.network) return;
  if (request.driver && driverFailed_ &&
      ui::Application::Current().ShowMessageBox(
          Text("上次安装打印机驱动失败。按“确定”重新安装：使用该驱动程序包的打印机将被删除并重新设置。",
               "The printer driver's installation failed last time. Press OK to run it again: the printers that "
               "use the package's drivers are removed and set up again."),
          Caption(), ui::mb::kOkCancel | ui::mb::kIconWarning, this) != static_cast<int>(ui::ModalResult::Ok)) {
    return;
  }

  const std::optional<PrivilegedReport> report = RunPrivileged(request);
  if (!report) return;  // elevation refused: nothing changed, the wizard stays
  const InstallOutcome outcome = report->outcome;
  if (outcome != InstallOutcome::kNotFinished && outcome != InstallOutcome::kBadRequest &&
      outcome != InstallOutcome::kFolderUnseen && outcome != InstallOutcome::kPackageBusy &&
      outcome != InstallOutcome::kDllNotLoaded) {
    languageToStore_.reset();
  }
  if (report->setupExit) NoteSetupExit(*report->setupExit);
  if (outcome == InstallOutcome::kDone) {
    if (request.usb) {
      FinishUsbInstall();
    } else {
      FinishNetworkInstall(printer);
    }
    return;
  }
  EndBusy();
  if (outcome == InstallOutcome::kStillRunning) {
    // Another Install now would run beside it: the wizard ends.
    Say(Text("安装在 5 分钟后仍在进行，将在后台继续。完成后请在“设备和打印机”中查看打印机。",
             "The installation is still running after 5 minutes and goes on in the background. When it has "
             "finished, look for the printer in Devices and Printers."),
        ui::mb::kIconWarning);
    Close();
    return;
  }
  // The user may correct the choice and press Install again, or cancel.
  ShowInstallError(*report, printer);
  TellRestartOnce();
}

std::optional<PrivilegedReport> TForm1::RunPrivileged(const PrivilegedRequest& request) {
  if (services_.elevation.IsElevated()) {
    // The lock that both parts hold goes when they are over.
    struct Releasing {
      PackageLock& lock;
      ~Releasing() { lock.Release(); }
    } releasing{services_.lock};
    // The steps in two parts, so that the status line says which runs.
    const SetupWait wait{kPrivilegedLimitMs, true, Handle()};
    PrivilegedRequest rest = request;
    PrivilegedReport setup{InstallOutcome::kDone, std::nullopt};
    if (request.driver) {
      SetBusy("正在安装打印机驱动，请稍候……", "Installing the printer driver, please wait...");
      setup = RunPrivilegedSteps(Installing(), PrivilegedRequest{request.language, true, false, std::nullopt}, wait);
      if (setup.outcome != InstallOutcome::kDone) return setup;
      rest.language.reset();
      rest.driver = false;
    }
    if (request.usb) {
      SetBusy("正在安装 USB 打印机，请稍候……", "Installing the USB printer, please wait...");
    } else {
      SetBusy("正在安装网络打印机，请稍候……", "Installing the network printer, please wait...");
    }
    PrivilegedReport report = RunPrivilegedSteps(Installing(), rest, wait);
    report.setupExit = setup.setupExit;
    return report;
  }
  const std::optional<std::string> parameters = ElevatedRunParameters(request, models_);
  if (!parameters) return PrivilegedReport{InstallOutcome::kBadRequest, std::nullopt};
  SetBusy("正在以管理员身份安装，请稍候……", "Installing with administrator rights, please wait...");
  // One elevation prompt for the whole Install, owned by this window; the
  // wait answers the window's messages, so it stays painted and is not taken
  // for hung.
  const ElevatedRun run{ShellCommand{services_.self, *parameters, services_.folders.program}, kShowNormal,
                        kMaskNoCloseProcess | kMaskNoUi, kPrivilegedLimitMs, true, Handle()};
  if (!services_.runner.RunElevated(run)) {
    const uint32_t error = services_.runner.LastShellError();
    if (error == kErrorCancelled) {
      EndBusy();
      return std::nullopt;
    }
    return PrivilegedReport{UnreachableFile(error) ? InstallOutcome::kFolderUnseen : InstallOutcome::kNotFinished,
                            std::nullopt};
  }
  const int code = services_.runner.LastElevatedExitCode();
  if (code == kStillActive) return PrivilegedReport{InstallOutcome::kStillRunning, std::nullopt};
  return ReportOfExitCode(code);
}

void TForm1::NoteSetupExit(int setupExit) {
  driverFailed_ = !SetupSucceeded(setupExit);
  if (driverFailed_) return;
  CheckBoxInstallDriver->SetChecked(false);
  restartAsked_ = restartAsked_ || SetupAsksRestart(setupExit);
}

void TForm1::TellRestartOnce() {
  if (!restartAsked_ || restartTold_) return;
  restartTold_ = true;
  Say(Text("打印机驱动已安装。需要重新启动计算机才能完成安装。",
           "The printer driver was installed. Restart the computer to finish its installation."),
      ui::mb::kIconInformation);
}

void TForm1::FinishUsbInstall() {
  SetBusy("正在安装 USB 打印机，请稍候……", "Installing the USB printer, please wait...");
  uint32_t scanned = services_.clock.TickCount();
  const std::optional<SpoolerPrinterInfo> printer = WaitForPrinter(
      Installing(), families_, kNewPrinterLimitMs,
      [this](const SpoolerPrinterInfo& candidate) {
        // A USB printer port such as USB001 is the tail of its device's ID.
        return std::any_of(usbFound_.ids.begin(), usbFound_.ids.end(),
                           [&](const std::string& id) { return id.find(candidate.port) != std::string::npos; });
      },
      [this, &scanned] {
        // A printer plugged in during the installation has a device only now.
        if (services_.clock.TickCount() - scanned < kUsbRescanMs) return;
        ScanUsbPrinters();
        scanned = services_.clock.TickCount();
      });
  const bool madeDefault = printer && MakeDefaultPrinter(printer->name);
  EndBusy();
  if (printer) {
    if (!madeDefault) {
      Say(Text("打印机 ", "The printer ") + printer->name +
              Text(" 已安装，但无法设置为默认打印机。", " was installed, but it could not be made the default printer."),
          ui::mb::kIconWarning);
    }
    services_.runner.RunShown(ControlPrintersCommand(services_.folders));
  } else {
    Say(Text("30 秒内没有出现新的 USB 打印机，未设置默认打印机。请确认打印机已连接并已开机。",
             "No new USB printer appeared within 30 seconds, so no default printer was set. Check that the "
             "printer is connected and switched on."),
        ui::mb::kIconWarning);
  }
  TellRestartOnce();
  Close();
}

void TForm1::FinishNetworkInstall(const NetworkPrinterRequest& request) {
  SetBusy("正在安装网络打印机，请稍候……", "Installing the network printer, please wait...");
  const std::string name = NetworkPrinterName(request);
  const std::optional<SpoolerPrinterInfo> printer =
      WaitForPrinter(Installing(), families_, kNewPrinterLimitMs,
                     [&](const SpoolerPrinterInfo& candidate) { return candidate.name == name; });
  const bool madeDefault = printer && MakeDefaultPrinter(printer->name);
  EndBusy();
  if (!printer) {
    ShowInstallError({InstallOutcome::kNotSeen, std::nullopt}, request);
    TellRestartOnce();
    return;
  }
  if (!madeDefault) {
    Say(Text("打印机 ", "The printer ") + name +
            Text(" 已安装，但无法设置为默认打印机。", " was installed, but it could not be made the default printer."),
        ui::mb::kIconWarning);
  }
  services_.runner.RunShown(ControlPrintersCommand(services_.folders));
  TellRestartOnce();
  Close();
}

// The user's own default printer: this process runs with the user's rights,
// where an elevated run would set the administrator's.
bool TForm1::MakeDefaultPrinter(const std::string& name) {
  services_.clock.Sleep(kBeforeDefaultMs);
  return services_.spooler.MakeDefault(name);
}

void TForm1::Say(const std::string& text, uint32_t icon) {
  ui::Application::Current().ShowMessageBox(text, Caption(), ui::mb::kOk | icon, this);
}

void TForm1::ShowInstallError(const PrivilegedReport& report, const NetworkPrinterRequest& request) {
  const std::string port = "IP_" + request.address;
  const std::string printer = NetworkPrinterName(request);
  std::string text;
  switch (report.outcome) {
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
    case InstallOutcome::kDriverFailed: {
      const int code = report.setupExit.value_or(-1);
      // packsetup's codes add up; the first failure it met is named.
      const char* why =
          code > 0 && (code & kDllNotLoadedExit)
              ? Text("安装程序所需的 Windows 组件无法加载", "a Windows component it needs could not be loaded")
          : code > 0 && (code & 1) ? Text("无法启动打印后台处理程序", "the print spooler could not be started")
          : code > 0 && (code & 2)
              ? Text("驱动程序包不完整或安装失败", "the driver package is incomplete or its installation failed")
          : code > 0 && (code & kSetupBusyExit)
              ? Text("另一个驱动程序包的安装或删除正在进行",
                     "another installation or removal of the driver package was running")
              : Text("安装程序因错误而停止", "the installer stopped on an error");
      text = std::string(Text("无法安装打印机驱动：", "The printer driver could not be installed: ")) + why +
             Text("（packsetup 退出代码 ", " (packsetup exit code ") + std::to_string(code) + Text("）。", ").");
      break;
    }
    case InstallOutcome::kDllNotLoaded:
      text = Text("安装没有完成：以管理员身份运行的安装步骤无法加载所需的 Windows 组件。",
                  "The installation did not finish: its steps with administrator rights could not load a Windows "
                  "component they need.");
      break;
    case InstallOutcome::kPackageBusy:
      text = Text("另一个打印机驱动程序包的安装或删除程序正在运行，安装未完成。请在其结束后重试。",
                  "Another installation or removal of the printer driver package is running, so the installation "
                  "did not finish. Try again when it has ended.");
      break;
    case InstallOutcome::kDriverNotStarted:
    case InstallOutcome::kFolderUnseen:
      text = Text("无法以管理员身份使用安装包文件夹 ", "The installation could not use the package folder ") +
             services_.folders.program +
             Text("。如果安装包位于网络驱动器上，请将其复制到本机的文件夹，再从那里启动安装向导。",
                  " with administrator rights. If the package is on a network drive, copy it to a folder on this "
                  "computer and start the wizard from there.");
      break;
    default:
      text = Text("安装没有完成：无法以管理员身份运行安装步骤。",
                  "The installation did not finish: its steps could not run with administrator rights.");
      break;
  }
  ui::Application::Current().ShowMessageBox(text, Caption(), ui::mb::kOk | ui::mb::kIconError, this);
}

}  // namespace pravik::portwizard
