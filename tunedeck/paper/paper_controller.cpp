/*
 * Keeps the paper list, the selected position and the driver's current paper in step while papers
 * are created, edited and deleted. Each change goes through Change, which makes it in this process
 * or, once rights prove to be missing, in an elevated run. After a successful change the list is
 * loaded again, since positions in it may have moved. The selection is an index into lists_, with
 * -1 for none, so it is valid only for the list it was set with.
 */
#include "tunedeck/paper/paper_controller.h"

#include <algorithm>

#include "ui/dialogs.h"
#include "ui/types.h"

namespace pravik::tunedeck {
namespace {

// The spooler takes form names as UTF-16, any language; a printer's
// settings carry the chosen form's name in 32 UTF-16 units with the NUL
// (CCHFORMNAME), so a longer name could be stored but never chosen by name.
constexpr size_t kMaxNameUnits = 31;

// UTF-16 units of a UTF-8 text: two for a character beyond the basic plane.
size_t Utf16Units(std::string_view text) {
  // Only lead bytes count: 10xxxxxx continues a character, and a lead byte from 0xF0 on starts a
  // four-byte one, which UTF-16 writes as a surrogate pair. "纸A" has four bytes and gives 2 units.
  size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The text from its third character on (UTF-8 characters, not bytes).
std::string FromThirdCharacter(const std::string& text) {
  // Each round skips a lead byte with its continuation bytes, so the cut does not split a
  // character: "纸张40" leaves "40", and a text of two characters or fewer leaves nothing.
  size_t i = 0;
  for (int skipped = 0; skipped < 2; ++skipped) {
    if (i >= text.size()) return {};
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(i);
}

}  // namespace

PaperController::PaperController(SpoolerPort& spooler, std::string printerName, PaperDriver& driver, PaperView& view,
                                 bool useEnglish, PaperElevation* elevation)
    : spooler_(spooler),
      printerName_(std::move(printerName)),
      driver_(driver),
      view_(view),
      texts_(GetPaperTexts(useEnglish)),
      elevation_(elevation),
      elevate_(elevation != nullptr && elevation->Needed()) {
  // Needed() is asked once, at construction; after that elevate_ can only go from false to true.
  if (elevate_) view_.ShowElevationShield(true);
}

PaperController::Outcome PaperController::Change(SpoolerPrinter& printer, const PaperChange& change,
                                                 BoxOwner owner) {
  if (!elevate_) {
    if (ApplyPaperChange(printer, change)) return Outcome::kDone;
    // Only a denial leads on to the elevated run; any other failure is final, and so is a denial
    // when there is no elevation port.
    if (elevation_ == nullptr || !printer.LastChangeDenied()) return Outcome::kFailed;
    // The flag stays set, so this change falls through to the elevated run and later ones skip the
    // local attempt.
    elevate_ = true;
    view_.ShowElevationShield(true);
  }
  // elevation_ cannot be null here, because elevate_ is set only when there is one.
  switch (elevation_->Run(change, view_.WindowOf(owner))) {
    case PaperRunResult::kDone: return Outcome::kDone;
    case PaperRunResult::kPromptRefused: return Outcome::kPromptRefused;
    case PaperRunResult::kFailed: break;
  }
  return Outcome::kFailed;
}

void PaperController::RefreshPaperList() {
  lists_ = LoadPaperForms(spooler_, printerName_);
  // Cleared before the driver is asked: when GetCurrentPaper throws, the selection is already
  // "none", as in the newly filled combo box.
  selected_ = -1;
  view_.SetPaperItems(lists_.names);
  Select(FindPaperIndex(lists_, driver_.GetCurrentPaper()));
}

void PaperController::ComboBoxPaperNamesChange(int itemIndex) {
  // A position outside the list becomes -1, and the driver then keeps its paper.
  selected_ = itemIndex >= 0 && itemIndex < static_cast<int>(lists_.names.size()) ? itemIndex : -1;
  if (selected_ < 0) return;
  driver_.SelectPaper(StrToInt(lists_.numbers[static_cast<size_t>(selected_)]));
}

bool PaperController::SpeedButtonEditPaperClick(PaperDialogFields& dialog) {
  if (selected_ < 0) return false;
  PrepareEditPaper(dialog, lists_.names[static_cast<size_t>(selected_)]);
  return true;
}

void PaperController::SpeedButtonDeletePaperClick() {
  if (selected_ < 0) return;
  // Position and name are copied because RefreshPaperList replaces both selected_ and lists_ while
  // they are still needed below.
  const int position = selected_;
  const std::string name = lists_.names[static_cast<size_t>(position)];
  int answer = view_.ShowMessage(texts_.DeleteQuestion(name), texts_.noticeCaption,
                                 ui::mb::kOkCancel | ui::mb::kIconQuestion, BoxOwner::kApplication);
  if (answer != static_cast<int>(ui::ModalResult::Ok)) return;
  bool opened;
  Outcome removed = Outcome::kFailed;
  {
    // The block releases the printer before the list is loaded again and before an error box waits
    // for the user.
    auto printer = spooler_.Open(printerName_);
    opened = printer != nullptr;
    if (opened) {
      removed = Change(*printer, {PaperChangeKind::kDelete, SpoolerForm{.name = name}}, BoxOwner::kApplication);
    }
  }
  // The user said no to the rights: nothing changed, and nothing more is said.
  if (removed == Outcome::kPromptRefused) return;
  if (opened) {
    // A form that stays is seen in the refreshed list.
    RefreshPaperList();
    // The next paper moves into the deleted one's place. Of five papers, deleting position 1
    // selects the former 2, now at 1; deleting position 4 selects min(4, 3) = 3. An empty list
    // gives -1.
    Select(std::min(position, static_cast<int>(lists_.names.size()) - 1));
    ComboBoxPaperNamesChange(selected_);
  }
  if (removed != Outcome::kDone) {
    view_.ShowMessage(texts_.DeleteFailed(name), texts_.errorCaption, ui::mb::kOk | ui::mb::kIconError,
                      BoxOwner::kApplication);
  }
}

void PaperController::PrepareEditPaper(PaperDialogFields& dialog, std::string_view name) {
  std::optional<SpoolerForm> form;
  {
    auto printer = spooler_.Open(printerName_);
    if (!printer) return;
    dialog.caption = texts_.editCaption;
    form = printer->ReadForm(name);
  }
  if (!form) return;
  dialog.name = std::string(name);
  // The name identifies the form to change, so it cannot be edited; the disabled state also sends
  // StorePaper to SaveExistingPaper.
  dialog.nameEnabled = false;
  dialog.size = SizeTextsOfForm(*form);
}

void PaperController::PrepareNewPaper(PaperDialogFields& dialog) {
  dialog.caption = texts_.newCaption;
  dialog.name = texts_.newCaption;
  dialog.nameEnabled = true;
  dialog.size.width = "40.0";
  dialog.size.height = "40.0";
  // The first two characters of each answer are dropped, so an empty answer leaves an empty edit.
  dialog.size.marginLeft = FromThirdCharacter(driver_.GetFeatureOption("MarginLeftDefaultMm"));
  dialog.size.marginRight = FromThirdCharacter(driver_.GetFeatureOption("MarginRightDefaultMm"));
  dialog.size.marginTop = FromThirdCharacter(driver_.GetFeatureOption("MarginTopDefaultMm"));
  dialog.size.marginBottom = FromThirdCharacter(driver_.GetFeatureOption("MarginBottomDefaultMm"));
}

bool PaperController::StorePaper(const PaperDialogFields& dialog) {
  return dialog.nameEnabled ? SaveNewPaper(dialog) : SaveExistingPaper(dialog);
}

bool PaperController::SaveNewPaper(const PaperDialogFields& dialog) {
  Outcome stored;
  {
    auto printer = spooler_.Open(printerName_);
    if (!printer) {
      ShowError(texts_.createFailed);
      return false;
    }
    // The sizes are parsed before any question or change, so a bad number throws with the forms
    // unaltered, and the printer is released on the way out.
    const SpoolerForm form = FormOfSizeTexts(dialog.name, dialog.size);
    if (std::string_view problem = NameProblem(form.name); !problem.empty()) {
      ShowError(problem);
      return false;
    }
    if (printer->ReadForm(form.name)) {
      int answer = view_.ShowMessage(texts_.overwriteQuestion, texts_.warningCaption,
                                     ui::mb::kYesNo | ui::mb::kIconWarning, BoxOwner::kDialog);
      if (answer != static_cast<int>(ui::ModalResult::Yes)) return false;
      // Replaced in one step: when the spooler refuses the new values the
      // old form is still there.
      stored = Change(*printer, {PaperChangeKind::kChange, form}, BoxOwner::kDialog);
    } else {
      stored = Change(*printer, {PaperChangeKind::kAdd, form}, BoxOwner::kDialog);
    }
  }
  // Refused rights change nothing; the dialog stays for another try.
  if (stored == Outcome::kPromptRefused) return false;
  if (stored == Outcome::kFailed) {
    ShowError(texts_.createFailed);
    return false;
  }
  RefreshPaperList();
  // The refresh selected the driver's current paper, so the new one is found by name and made
  // current. When the printer's list does not offer the stored form, the driver's paper stays
  // selected and the save still counts as done.
  auto it = std::find(lists_.names.begin(), lists_.names.end(), dialog.name);
  if (it != lists_.names.end()) {
    Select(static_cast<int>(it - lists_.names.begin()));
    ComboBoxPaperNamesChange(selected_);
  }
  return true;
}

bool PaperController::SaveExistingPaper(const PaperDialogFields& dialog) {
  Outcome stored;
  {
    auto printer = spooler_.Open(printerName_);
    if (!printer) {
      ShowError(texts_.saveFailed);
      return false;
    }
    const SpoolerForm form = FormOfSizeTexts(dialog.name, dialog.size);
    stored = Change(*printer, {PaperChangeKind::kChange, form}, BoxOwner::kDialog);
  }
  if (stored == Outcome::kPromptRefused) return false;
  if (stored == Outcome::kFailed) {
    ShowError(texts_.saveFailed);
    return false;
  }
  // Unlike a new paper, an edited one is not made current: the selection goes to whatever paper
  // the driver reports.
  RefreshPaperList();
  return true;
}

std::string_view PaperController::NameProblem(const std::string& name) const {
  if (Utf16Units(name) > kMaxNameUnits) return texts_.nameTooLong;
  return {};
}

void PaperController::Select(int index) {
  // SetPaperIndex raises no OnChange, so the driver hears nothing of this; callers that want it to
  // follow call ComboBoxPaperNamesChange next.
  selected_ = index;
  view_.SetPaperIndex(index);
}

void PaperController::ShowError(std::string_view text) {
  view_.ShowMessage(text, texts_.errorCaption, ui::mb::kOk | ui::mb::kIconError, BoxOwner::kDialog);
}

}  // namespace pravik::tunedeck
