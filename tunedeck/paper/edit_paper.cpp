/*
 * Lays out the paper dialog in code, moves its texts to and from a plain PaperDialogFields, and
 * shows the paper handlers' list and message boxes in the windows. OK collects the controls into
 * the fields and hands them to the controller, whose answer decides whether the dialog closes;
 * sizes stay unparsed text on this side. The enabled state of the name edit travels in the fields
 * too and tells the controller whether to create a paper or change one.
 */
#include "tunedeck/paper/edit_paper.h"

#include "ui/layout.h"

namespace pravik::tunedeck {
namespace {

using ui::Add;
using ui::Handler;

constexpr int kEditHeight = 24;
constexpr int kSizeEditWidth = 100;
// The two columns of size edits inside a group box; labels sit left of them.
constexpr int kFirstColumn = 112;
// With edits 100 wide the first column ends at 212, which leaves 118 for the label before 330; the
// second ends at 430, inside the 443 wide group boxes.
constexpr int kSecondColumn = 330;

// A size edit of one of the two columns.
ui::LabeledEdit* SizeEdit(ui::Component* owner, const char* name, ui::Control* parent, const char* label, int left,
                          int top) {
  return ui::LeftLabeledEdit(owner, name, parent, label, left, top, kSizeEditWidth, kEditHeight);
}

}  // namespace

TfrmEditPaper::TfrmEditPaper(ui::Component* owner, PaperController& papers, CaptionEngine& captions)
    : ui::Form(owner), papers_(papers) {
  // The controls must exist before BindEvents dereferences them and before TranslateForm is given
  // the form.
  CreateControls();
  BindEvents();
  captions.TranslateForm(this);
}

void TfrmEditPaper::CreateControls() {
  SetName("frmEditPaper");
  SetCaption("编辑纸张");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetColor(ui::kWhite);
  SetFont(ui::DesignFont());
  SetClientSize(475, 333);
  SetKeyPreview(true);

  // The group boxes start at 16 and place their edits relative to themselves, so 16 + 112 = 128
  // lines this edit up with their first column. It ends at 128 + 331 = 459, the right edge of the
  // boxes (16 + 443).
  LabeledEditName =
      ui::LeftLabeledEdit(this, "LabeledEditName", this, "纸张名称: ", 16 + kFirstColumn, 24, 331, kEditHeight);

  GroupBox2 = Add<ui::GroupBox>(this, "GroupBox2", this);
  GroupBox2->SetCaption("纸张尺寸");
  GroupBox2->SetBounds(16, 68, 443, 72);
  LabeledEditWidth = SizeEdit(this, "LabeledEditWidth", GroupBox2, "宽度(mm): ", kFirstColumn, 30);
  LabeledEditHeight = SizeEdit(this, "LabeledEditHeight", GroupBox2, "高度(mm): ", kSecondColumn, 30);

  GroupBox3 = Add<ui::GroupBox>(this, "GroupBox3", this);
  GroupBox3->SetCaption("打印边距");
  GroupBox3->SetBounds(16, 156, 443, 112);
  LabeledEditMarginLeft = SizeEdit(this, "LabeledEditMarginLeft", GroupBox3, "左边距(mm): ", kFirstColumn, 30);
  LabeledEditMarginRight = SizeEdit(this, "LabeledEditMarginRight", GroupBox3, "右边距(mm): ", kSecondColumn, 30);
  LabeledEditMarginTop = SizeEdit(this, "LabeledEditMarginTop", GroupBox3, "上边距(mm): ", kFirstColumn, 70);
  LabeledEditMarginBottom = SizeEdit(this, "LabeledEditMarginBottom", GroupBox3, "下边距(mm): ", kSecondColumn, 70);

  // The buttons keep the same right edge: 369 + 90 = 459, with a gap of 12 between them.
  Button1 = ui::PushButton(this, "Button1", this, "确定", 267, 287, 90, 30);
  Button1->SetDefault(true);
  Button2 = ui::PushButton(this, "Button2", this, "取消", 369, 287, 90, 30);
  Button2->SetCancel(true);
}

void TfrmEditPaper::BindEvents() {
  OnShow = Handler(this, &TfrmEditPaper::FormShow);
  OnKeyDown = [this](ui::Form& sender, uint16_t& key) { FormKeyDown(sender, key); };
  // One handler serves the six size edits, as it works on its sender. The name edit is left out,
  // so a click there does not select the whole name.
  for (ui::LabeledEdit* e : {LabeledEditWidth, LabeledEditHeight, LabeledEditMarginLeft, LabeledEditMarginRight,
                             LabeledEditMarginTop, LabeledEditMarginBottom}) {
    e->OnClick = Handler(this, &TfrmEditPaper::LabeledEditWidthClick);
  }
  Button1->OnClick = Handler(this, &TfrmEditPaper::Button1Click);
  Button2->OnClick = Handler(this, &TfrmEditPaper::Button2Click);
}

// Texts are copied as typed, so a bad number shows up only in StorePaper. The name is read even
// while its edit is disabled, because an existing paper is found by it.
PaperDialogFields TfrmEditPaper::Fields() const {
  PaperDialogFields f;
  f.caption = Caption();
  f.name = LabeledEditName->Text();
  f.nameEnabled = LabeledEditName->Enabled();
  f.size.width = LabeledEditWidth->Text();
  f.size.height = LabeledEditHeight->Text();
  f.size.marginLeft = LabeledEditMarginLeft->Text();
  f.size.marginTop = LabeledEditMarginTop->Text();
  f.size.marginRight = LabeledEditMarginRight->Text();
  f.size.marginBottom = LabeledEditMarginBottom->Text();
  return f;
}

// Overwrites all the controls, so fields that a prepare handler left alone show whatever the
// caller had put in them.
void TfrmEditPaper::SetFields(const PaperDialogFields& f) {
  SetCaption(f.caption);
  LabeledEditName->SetText(f.name);
  LabeledEditName->SetEnabled(f.nameEnabled);
  LabeledEditWidth->SetText(f.size.width);
  LabeledEditHeight->SetText(f.size.height);
  LabeledEditMarginLeft->SetText(f.size.marginLeft);
  LabeledEditMarginTop->SetText(f.size.marginTop);
  LabeledEditMarginRight->SetText(f.size.marginRight);
  LabeledEditMarginBottom->SetText(f.size.marginBottom);
}

// Runs at each show because the dialog is reused. An existing paper's name edit is disabled and
// cannot take the focus, so the width edit gets it.
void TfrmEditPaper::FormShow(ui::Component&) {
  // Selected as an edit entered by Tab is, so that typing replaces the text.
  ui::LabeledEdit* first = LabeledEditName->Enabled() ? LabeledEditName : LabeledEditWidth;
  first->SetFocus();
  first->SelectAll();
}

void TfrmEditPaper::LabeledEditWidthClick(ui::Component& sender) {
  if (auto* edit = dynamic_cast<ui::Edit*>(&sender)) edit->SelectAll();
}

// Only a true result closes the dialog; after a failed save, a declined overwrite or refused
// rights the typed texts stay for another try.
void TfrmEditPaper::Button1Click(ui::Component&) {
  // A size that is not a number throws before the spooler is touched; the
  // dialog stays open behind the standard error box.
  if (papers_.StorePaper(Fields())) SetModalResult(ui::ModalResult::Ok);
}

void TfrmEditPaper::Button2Click(ui::Component&) { Close(); }

void TfrmEditPaper::FormKeyDown(ui::Form&, uint16_t& key) {
  constexpr uint16_t kEscape = 0x1B;
  if (key != kEscape) return;
  // Clearing the key marks it as handled, so that the cancel button does not act on the same Esc.
  key = 0;
  Close();
}

void FormPaperView::SetPaperItems(const std::vector<std::string>& names) { combo_.SetItems(names); }

void FormPaperView::SetPaperIndex(int index) { combo_.SetItemIndex(index); }

void FormPaperView::ShowElevationShield(bool on) {
  for (ui::SpeedButton* button : changers_) button->SetElevationShield(on);
}

uintptr_t FormPaperView::WindowOf(BoxOwner owner) {
  // The main form is looked up at each call, as it may not exist yet. Until SetDialog is called
  // dialog_ is null and the answer is 0, no window.
  ui::Form* form = owner == BoxOwner::kApplication ? ui::Application::Current().MainForm() : dialog_;
  return form != nullptr ? form->Handle() : 0;
}

int FormPaperView::ShowMessage(std::string_view text, std::string_view caption, uint32_t flags, BoxOwner owner) {
  ui::Application& app = ui::Application::Current();
  return app.ShowMessageBox(text, caption, flags, owner == BoxOwner::kApplication ? app.MainForm() : dialog_);
}

}  // namespace pravik::tunedeck
