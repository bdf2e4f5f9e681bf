// The paper handlers of the main window and of TfrmEditPaper, with the forms
// themselves kept thin: they copy their edits into PaperDialogFields, call
// the handler of the same name here and show what it leaves behind. The
// spooler, the driver and the windows are reached through ports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/spooler.h"
#include "common/text.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/paper/paper_elevation.h"
#include "tunedeck/paper/paper_list.h"
#include "tunedeck/paper/paper_size.h"
#include "tunedeck/paper/paper_texts.h"

namespace pravik::tunedeck {

// What the paper handlers ask of the driver UI plug-in.
class PaperDriver {
 public:
  virtual ~PaperDriver() = default;
  // 0 when the plug-in does not answer; ConvertError when it answers no number.
  virtual int GetCurrentPaper() = 0;
  virtual void SelectPaper(int number) = 0;
  virtual std::string GetFeatureOption(std::string_view keyword) = 0;
};

class ChannelPaperDriver final : public PaperDriver {
 public:
  explicit ChannelPaperDriver(FeatureChannel& channel) : channel_(channel) {}
  int GetCurrentPaper() override { return channel_.GetCurrentPaper(); }
  void SelectPaper(int number) override { channel_.SelectPaper(number); }
  std::string GetFeatureOption(std::string_view keyword) override { return channel_.GetFeatureOption(keyword); }

 private:
  FeatureChannel& channel_;
};

// Who a box belongs to: the paper dialog, over which a save's boxes
// appear, or the main window, for the list's own buttons.
enum class BoxOwner { kDialog, kApplication };

// What the paper handlers need from the windows.
class PaperView {
 public:
  virtual ~PaperView() = default;
  // ComboBoxPaperNames: new items with nothing selected.
  virtual void SetPaperItems(const std::vector<std::string>& names) = 0;
  // Selects an item, -1 none, without raising OnChange.
  virtual void SetPaperIndex(int index) = 0;
  // A message box with ui::mb flags; returns the ui::ModalResult of the button pressed.
  virtual int ShowMessage(std::string_view text, std::string_view caption, uint32_t flags, BoxOwner owner) = 0;
  // New, Edit and Delete carry the elevation shield: each change asks for
  // administrator rights.
  virtual void ShowElevationShield(bool on) = 0;
  // The window of a box's owner (an HWND), which owns an elevation prompt too.
  virtual uintptr_t WindowOf(BoxOwner owner) = 0;
};

// What TfrmEditPaper shows. An enabled name edit means a new paper.
struct PaperDialogFields {
  std::string caption;
  std::string name;
  bool nameEnabled = true;
  PaperSizeTexts size;
  bool operator==(const PaperDialogFields&) const = default;
};

class PaperController {
 public:
  // Without `elevation` every change is made here, as the process's rights allow.
  PaperController(SpoolerPort& spooler, std::string printerName, PaperDriver& driver, PaperView& view,
                  bool useEnglish, PaperElevation* elevation = nullptr);

  const PaperLists& Lists() const { return lists_; }
  int Selected() const { return selected_; }

  // Reloads the lists; the driver's current paper becomes the selection.
  void RefreshPaperList();
  // The user picked an item: it becomes the driver's current paper.
  void ComboBoxPaperNamesChange(int itemIndex);
  // Fills the dialog for the selected paper; false when there is none and
  // the dialog is not to be shown.
  bool SpeedButtonEditPaperClick(PaperDialogFields& dialog);
  void SpeedButtonDeletePaperClick();

  // When the printer or the form cannot be read the dialog keeps what it had.
  void PrepareEditPaper(PaperDialogFields& dialog, std::string_view name);
  void PrepareNewPaper(PaperDialogFields& dialog);
  // OK of the dialog: true when the paper was stored and the dialog closes.
  // A size text that is not a number throws ConvertError before the
  // spooler's forms are looked at.
  bool StorePaper(const PaperDialogFields& dialog);

 private:
  enum class Outcome { kDone, kFailed, kPromptRefused };
  // One change of the forms: through `printer` while this process may make
  // it, else (and from the first change the spooler denies on) in one
  // elevated run.
  Outcome Change(SpoolerPrinter& printer, const PaperChange& change, BoxOwner owner);
  bool SaveNewPaper(const PaperDialogFields& dialog);
  bool SaveExistingPaper(const PaperDialogFields& dialog);
  // The reason the spooler cannot take this name, or empty.
  std::string_view NameProblem(const std::string& name) const;
  void Select(int index);
  void ShowError(std::string_view text);

  SpoolerPort& spooler_;
  std::string printerName_;
  PaperDriver& driver_;
  PaperView& view_;
  const PaperTexts& texts_;
  PaperElevation* elevation_;
  bool elevate_ = false;
  PaperLists lists_;
  int selected_ = -1;
};

}  // namespace pravik::tunedeck
