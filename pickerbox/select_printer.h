// The printer chooser's window: the installed printers of the package's
// families as large icons, kept current every second, and the ways on from
// there: the chosen printer's preferences, the install wizard, and the
// system's printers view.
#pragma once
#include <string>
#include <vector>

#include "common/driver_catalogue.h"
#include "common/process_runner.h"
#include "common/spooler.h"
#include "common/tool_commands.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::pickerbox {

// What the window uses from its surroundings; all of it outlives the window.
struct ChooserServices {
  ProcessRunner& runner;
  const ToolFolders& folders;
  SpoolerPort& spooler;
  CaptionEngine& captions;
};

class TfrmSelectPrinter : public ui::Form {
 public:
  // Builds and translates the window and fills the list once, before the
  // window is shown.
  TfrmSelectPrinter(ui::Component* owner, const DriverCatalogue& catalogue, ChooserServices services);

  // Controls, named as on the form's design.
  ui::Panel* Panel1;
  ui::Button *Button2, *Button1, *btnOK, *btnCancel;
  ui::GroupBox* GroupBox1;
  ui::ListView* ListView1;
  ui::ImageList* ImageList1;
  ui::Timer* Timer1;

  // Brings the list up to date with the spooler: new printers at the end,
  // gone ones removed, the user's selection kept while its printer stays.
  void RefreshPrinterList();

  // Event handlers, bound by the design.
  void Timer1Timer(ui::Component& sender);
  // Open, a double click on a printer and Enter: the preferences, then the end.
  void btnOKClick(ui::Component& sender);
  void ListView1DblClick(ui::Component& sender);
  void Button1Click(ui::Component& sender);
  void Button2Click(ui::Component& sender);
  void btnCancelClick(ui::Component& sender);

 private:
  void CreateControls();
  void BindEvents();
  void FitButtonsToCaptions();
  void OpenPreferences();

  ChooserServices services_;
  std::vector<std::string> families_;
};

}  // namespace pravik::pickerbox
