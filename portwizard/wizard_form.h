// The install wizard's window: the printers found by USB and on the
// network, the choice of how to install, and the installation itself.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/driver_catalogue.h"
#include "common/files.h"
#include "common/process_runner.h"
#include "common/spooler.h"
#include "common/text.h"
#include "common/tool_commands.h"
#include "portwizard/discovery.h"
#include "portwizard/elevation.h"
#include "portwizard/install_steps.h"
#include "portwizard/network_install.h"
#include "portwizard/network_probe.h"
#include "portwizard/startup.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::portwizard {

// What the window uses from its surroundings; all of it outlives the window.
struct WizardServices {
  ProcessRunner& runner;
  const ToolFolders& folders;
  const AnsiCodec& codec;
  SpoolerPort& spooler;
  FileSystem& files;
  NetworkProbe& probe;
  InstallClock& clock;
  CaptionEngine& captions;
  Elevation& elevation;
  // The running program file, which the elevated run starts again.
  std::string self;
  // Held while a wizard with administrator rights runs the privileged steps itself.
  PackageLock& lock;
};

class TForm1 : public ui::Form {
 public:
  // Builds the window for the mode, translates it, loads the catalogue's
  // models and runs the first discovery before the window is shown.
  TForm1(ui::Component* owner, const WizardMode& mode, const DriverCatalogue& catalogue, WizardServices services);
  // Stops the probe's listener first: no reply may reach a window that is gone.
  ~TForm1() override;

  // Controls, named as on the form's design.
  ui::Bevel* Bevel1;
  ui::Panel *Panel1, *Panel2, *Panel3, *PanelNetworkSetting;
  ui::Button *ButtonInstall, *ButtonCancel;
  ui::GroupBox* GroupBox1;
  ui::ListView* ListView1;
  ui::CheckBox* CheckBoxInstallDriver;
  ui::RadioButton *RadioButtonInstallUSBPrinter, *RadioButtonInstallNetworkPrinter;
  ui::LabeledEdit* LabeledEditIP;
  ui::Label *Label1, *LabelStatus;
  ui::ComboBox* ComboBoxDriverNames;
  ui::ImageList* ImageList1;
  ui::Timer* Timer1;

  // Event handlers, bound by the design.
  void Timer1Timer(ui::Component& sender);
  // The address box and the model list: keeps the Install button in step.
  void ComboBoxDriverNamesChange(ui::Component& sender);
  // Both radio buttons: shows the network settings for the network choice.
  void RadioButtonInstallUSBPrinterClick(ui::Component& sender);
  void ListView1DblClick(ui::Component& sender);
  void ButtonInstallClick(ui::Component& sender);
  void ButtonCancelClick(ui::Component& sender);
  // One reply datagram of a printer, handed over by the listener.
  void IdUDPServer1UDPRead(std::string_view datagram);

  // What the latest USB search found; the installation looks for its ports.
  const UsbDevices& UsbFound() const { return usbFound_; }
  const PrinterRows& Rows() const { return rows_; }

 private:
  void CreateControls();
  void BindEvents();
  void ScanUsbPrinters();
  void ProbeNetworkPrinters();
  void ShowRows();
  void InstallSelectedPrinter();
  // The privileged steps, here or, without administrator rights, in one
  // elevated run of the wizard; nothing when the user refused elevation.
  std::optional<PrivilegedReport> RunPrivileged(const PrivilegedRequest& request);
  // The window's part after the privileged steps: the wait for the new
  // printer, the user's default printer, Devices and Printers.
  void FinishUsbInstall();
  void FinishNetworkInstall(const NetworkPrinterRequest& request);
  bool MakeDefaultPrinter(const std::string& name);
  void NoteSetupExit(int setupExit);
  void TellRestartOnce();
  // While an installation runs: the status line says so, the choice, the
  // buttons and the search rest, and the window cannot be closed.
  void SetBusy(const char* chinese, const char* english);
  void EndBusy();
  void ShowInstallError(const PrivilegedReport& report, const NetworkPrinterRequest& request);
  void Say(const std::string& text, uint32_t icon);
  InstallServices Installing() const;
  const char* Text(const char* chinese, const char* english) const { return mode_.useEnglish ? english : chinese; }

  const WizardMode mode_;
  WizardServices services_;
  std::vector<std::string> models_;
  std::vector<std::string> families_;
  UsbDevices usbFound_;
  PrinterRows rows_;
  bool built_ = false;         // the constructor's first search is over
  bool probeErrorUp_ = false;  // the box of a failed probe is showing
  bool busy_ = false;
  // A USB search waits for its device tool while the window answers: no
  // second search starts meanwhile, and Install pressed then runs after it.
  bool scanning_ = false;
  bool installAfterScan_ = false;
  // packsetup's outcome in this wizard run: once installed it is not run
  // again; after a failure the next Install runs it again, and says so.
  bool driverFailed_ = false;
  bool restartAsked_ = false;
  bool restartTold_ = false;
  // The language setting still to be stored by an elevated run.
  std::optional<std::string> languageToStore_;
};

}  // namespace pravik::portwizard
