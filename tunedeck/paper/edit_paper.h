// The paper dialog TfrmEditPaper, and the windows as the paper handlers see
// them. The dialog is created once and reused; whether it creates a paper or
// edits one lives only in the enabled state of its name edit.
#pragma once
#include "tunedeck/paper/paper_controller.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::tunedeck {

class TfrmEditPaper : public ui::Form {
 public:
  TfrmEditPaper(ui::Component* owner, PaperController& papers, CaptionEngine& captions);

  // What the dialog shows, read from and written to its controls.
  PaperDialogFields Fields() const;
  void SetFields(const PaperDialogFields& fields);

  // Controls, named as on the form's design.
  ui::LabeledEdit* LabeledEditName;
  ui::GroupBox* GroupBox2;
  ui::LabeledEdit *LabeledEditWidth, *LabeledEditHeight;
  ui::GroupBox* GroupBox3;
  ui::LabeledEdit *LabeledEditMarginLeft, *LabeledEditMarginRight, *LabeledEditMarginTop, *LabeledEditMarginBottom;
  ui::Button *Button1, *Button2;

  // Event handlers, bound by the design.
  void FormShow(ui::Component& sender);
  void LabeledEditWidthClick(ui::Component& sender);
  void Button1Click(ui::Component& sender);  // OK: stores the paper
  void Button2Click(ui::Component& sender);  // Cancel: closes the dialog
  // Esc answers the dialog as Cancel does.
  void FormKeyDown(ui::Form& sender, uint16_t& key);

 private:
  void CreateControls();
  void BindEvents();

  PaperController& papers_;
};

// The main window's paper combo box and the application's message boxes.
class FormPaperView final : public PaperView {
 public:
  // `changers`: the buttons that change the forms (New, Edit, Delete).
  FormPaperView(ui::ComboBox& combo, std::vector<ui::SpeedButton*> changers)
      : combo_(combo), changers_(std::move(changers)) {}
  // The paper dialog, owner of the boxes its save shows: an unowned box can
  // fall behind the modal dialog and leave the user facing a dead window.
  void SetDialog(ui::Form* dialog) { dialog_ = dialog; }
  void SetPaperItems(const std::vector<std::string>& names) override;
  void SetPaperIndex(int index) override;
  int ShowMessage(std::string_view text, std::string_view caption, uint32_t flags, BoxOwner owner) override;
  void ShowElevationShield(bool on) override;
  uintptr_t WindowOf(BoxOwner owner) override;

 private:
  ui::ComboBox& combo_;
  std::vector<ui::SpeedButton*> changers_;
  ui::Form* dialog_ = nullptr;
};

}  // namespace pravik::tunedeck
