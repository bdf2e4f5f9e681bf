/*
 * Builds the settings panel in two steps: the constructor sets up the channel to the plug-in, and
 * CreateForms then makes the forms and the paper controller on top of it. The transport looks up
 * the main form at each send, so the channel can exist before a form does.
 */
#include "tunedeck/panel.h"

namespace pravik::tunedeck {

Panel::Panel(const StartupParams& params, PanelServices services, Sender send)
    : params_(params),
      services_(services),
      send_(std::move(send)),
      transport_([this](uint32_t code, const std::string& ansiPayload) {
        // A request made before the main form exists has no window to answer.
        send_(main_ != nullptr ? main_->Handle() : 0, code, ansiPayload);
      }),
      channel_(transport_, services.codec, params.PrinterName),
      paperDriver_(channel_) {}

Panel::~Panel() = default;

void Panel::CreateForms(ui::Application& app) {
  main_ = app.CreateForm<TfrmMain>(params_, channel_, services_.system, services_.captions);
  paperView_ = std::make_unique<FormPaperView>(
      *main_->ComboBoxPaperNames,
      std::vector{main_->SpeedButtonAddPaper, main_->SpeedButtonEditPaper, main_->SpeedButtonDeletePaper});
  // The controller may call the view from its constructor to show the shield, so the view comes
  // first. The dialog needs the controller, so the view learns of it only afterwards.
  papers_ = std::make_unique<PaperController>(services_.spooler, params_.PrinterName, paperDriver_, *paperView_,
                                              params_.UseEnglish, services_.paperElevation);
  editPaper_ = app.CreateForm<TfrmEditPaper>(*papers_, services_.captions);
  paperView_->SetDialog(editPaper_);
  main_->AttachPapers(*papers_, *editPaper_);
  printerConfig_ = app.CreateForm<TfrmPrinterConfig>(params_, services_.usb, services_.codec, services_.captions);
  main_->ShowPrinterConfig = [this] { printerConfig_->ShowModal(); };
}

}  // namespace pravik::tunedeck
