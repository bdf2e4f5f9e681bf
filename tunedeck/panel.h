// The settings panel as it starts: the feature channel to the plug-in, the
// main form, the paper dialog with its controller and the device dialog,
// made in one order and wired to each other. The program, the tests and the
// demos all build the panel through this one unit.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/spooler.h"
#include "common/text.h"
#include "common/usb/usb_port.h"
#include "tunedeck/app_transport.h"
#include "tunedeck/device/printer_config.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/main_form.h"
#include "tunedeck/paper/edit_paper.h"
#include "tunedeck/paper/paper_controller.h"
#include "tunedeck/startup.h"
#include "ui/application.h"
#include "ui/caption_engine.h"

namespace pravik::tunedeck {

// What the panel uses from its surroundings; all of it outlives the panel.
struct PanelServices {
  PanelSystem& system;
  usb::UsbPrinterPort& usb;
  SpoolerPort& spooler;
  const AnsiCodec& codec;
  CaptionEngine& captions;
  // Where paper changes go that this process may not make; none: all made here.
  PaperElevation* paperElevation = nullptr;
};

class Panel {
 public:
  // Hands a request to the plug-in; mainWindow is the main form's window,
  // which the plug-in answers.
  using Sender = std::function<void(uintptr_t mainWindow, uint32_t code, const std::string& ansiPayload)>;

  Panel(const StartupParams& params, PanelServices services, Sender send);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  ~Panel();

  // Creates the forms in app, the main form first. The panel outlives them:
  // the application destroys its forms before the panel goes.
  void CreateForms(ui::Application& app);

  TfrmMain& Main() const { return *main_; }
  TfrmEditPaper& EditPaper() const { return *editPaper_; }
  TfrmPrinterConfig& PrinterConfig() const { return *printerConfig_; }
  PaperController& Papers() const { return *papers_; }
  FeatureChannel& Channel() { return channel_; }

 private:
  const StartupParams& params_;
  PanelServices services_;
  Sender send_;
  AppTransport transport_;
  FeatureChannel channel_;
  ChannelPaperDriver paperDriver_;
  std::unique_ptr<FormPaperView> paperView_;
  std::unique_ptr<PaperController> papers_;
  TfrmMain* main_ = nullptr;
  TfrmEditPaper* editPaper_ = nullptr;
  TfrmPrinterConfig* printerConfig_ = nullptr;
};

}  // namespace pravik::tunedeck
