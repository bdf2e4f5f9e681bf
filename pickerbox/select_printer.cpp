#include "pickerbox/select_printer.h"

#include <algorithm>
#include <iterator>

#include "common/package_printers.h"
#include "pickerbox/glyph.h"
#include "ui/layout.h"

namespace pravik::pickerbox {
namespace {

using ui::Add;
using ui::Handler;

constexpr int kPictureSize = 72;
// A push button draws its caption inside its width less this much.
constexpr int kCaptionMargin = 16;
constexpr int kButtonGap = 6;

}  // namespace

TfrmSelectPrinter::TfrmSelectPrinter(ui::Component* owner, const DriverCatalogue& catalogue,
                                     ChooserServices services)
    : ui::Form(owner), services_(services), families_(catalogue.families) {
  CreateControls();
  BindEvents();
  services_.captions.TranslateForm(this);
  FitButtonsToCaptions();
  RefreshPrinterList();
}

void TfrmSelectPrinter::CreateControls() {
  SetName("frmSelectPrinter");
  SetCaption("打印设置");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetPosition(ui::FormPosition::ScreenCenter);
  SetColor(ui::kBtnFace);
  SetFont(ui::DesignFont());
  SetClientSize(508, 317);
  SetPadding(ui::Spacing::All(4));

  Panel1 = ui::PlainPanel(this, "Panel1", this, ui::Align::Bottom, 48);
  Button2 = ui::PushButton(this, "Button2", Panel1, "设备和打印机", 6, 6, 93, 33);
  Button1 = ui::PushButton(this, "Button1", Panel1, "添加网络打印机", 118, 6, 120, 33);
  btnOK = ui::PushButton(this, "btnOK", Panel1, "打开", 310, 6, 89, 33);
  btnOK->SetDefault(true);
  btnCancel = ui::PushButton(this, "btnCancel", Panel1, "取消", 405, 6, 89, 33);
  btnCancel->SetCancel(true);

  GroupBox1 = Add<ui::GroupBox>(this, "GroupBox1", this);
  GroupBox1->SetCaption("选择打印机");
  GroupBox1->SetAlign(ui::Align::Client);
  GroupBox1->SetPadding(ui::Spacing::All(4));

  ImageList1 = Add<ui::ImageList>(this, "ImageList1");
  ImageList1->SetSize(kPictureSize, kPictureSize);
  ImageList1->SetMasked(false);
  ImageList1->Add(PrinterIcon());

  ListView1 = Add<ui::ListView>(this, "ListView1", GroupBox1);
  ListView1->SetViewStyle(ui::ViewStyle::Icon);
  ListView1->SetLargeImages(ImageList1);
  ListView1->BorderWidth = 12;
  ListView1->ColumnClick = false;
  ListView1->FlatScrollBars = true;
  ListView1->HideSelection = false;
  ListView1->AutoArrange = true;
  ListView1->ReadOnly = true;
  ListView1->SetAlign(ui::Align::Client);
  ListView1->SetAccessibleLabel(GroupBox1);
  // The focus starts in the list: a focused push button would take Enter
  // for itself, and Enter is Open.
  SetActiveControl(ListView1);

  Timer1 = Add<ui::Timer>(this, "Timer1");
  Timer1->SetInterval(1000);
}

// In English, Tahoma captions of the two left buttons are wider than the
// buttons were designed: each grows to its caption, into the free room on
// its right, so that no caption is cut.
void TfrmSelectPrinter::FitButtonsToCaptions() {
  ui::Button* const row[] = {Button2, Button1, btnOK, btnCancel};
  for (size_t i = 0; i < std::size(row); ++i) {
    ui::Button* button = row[i];
    const int end = i + 1 < std::size(row) ? row[i + 1]->Left() : Panel1->Width();
    const int room = end - kButtonGap - button->Left();
    const ui::Size text = ui::Application::Current().GetPlatform().TextExtent(button->Font(), ui::DisplayText(button->Caption()));
    const int wanted = text.Width + kCaptionMargin;
    if (wanted > button->Width()) button->SetWidth(std::max(button->Width(), std::min(wanted, room)));
  }
}

void TfrmSelectPrinter::BindEvents() {
  Timer1->OnTimer = Handler(this, &TfrmSelectPrinter::Timer1Timer);
  ListView1->OnDblClick = Handler(this, &TfrmSelectPrinter::ListView1DblClick);
  btnOK->OnClick = Handler(this, &TfrmSelectPrinter::btnOKClick);
  btnCancel->OnClick = Handler(this, &TfrmSelectPrinter::btnCancelClick);
  Button1->OnClick = Handler(this, &TfrmSelectPrinter::Button1Click);
  Button2->OnClick = Handler(this, &TfrmSelectPrinter::Button2Click);
}

void TfrmSelectPrinter::RefreshPrinterList() {
  const std::optional<std::vector<SpoolerPrinterInfo>> printers = ListPackagePrinters(services_.spooler, families_);
  // Printers that cannot be listed leave the list as it was.
  if (!printers) return;
  std::vector<std::string> wanted;
  wanted.reserve(printers->size());
  for (const SpoolerPrinterInfo& printer : *printers) wanted.push_back(printer.name);

  auto listed = [this](const std::string& name) {
    for (int i = 0; i < ListView1->ItemCount(); ++i) {
      if (ListView1->Item(i).Caption == name) return true;
    }
    return false;
  };
  for (const std::string& name : wanted) {
    if (!listed(name)) ListView1->AddItem({name, {}, 0});
  }
  // From the end, so that removing one item moves none still to be looked at.
  for (int i = ListView1->ItemCount() - 1; i >= 0; --i) {
    if (std::find(wanted.begin(), wanted.end(), ListView1->Item(i).Caption) == wanted.end()) ListView1->DeleteItem(i);
  }
  if (ListView1->ItemCount() > 0 && ListView1->ItemIndex() < 0) ListView1->SetItemIndex(0);
}

void TfrmSelectPrinter::Timer1Timer(ui::Component&) { RefreshPrinterList(); }

void TfrmSelectPrinter::btnOKClick(ui::Component&) { OpenPreferences(); }

void TfrmSelectPrinter::ListView1DblClick(ui::Component&) { OpenPreferences(); }

void TfrmSelectPrinter::OpenPreferences() {
  const ui::ListItem* chosen = ListView1->Selected();
  if (chosen == nullptr) return;
  // Hidden, and a zero wait: the chooser does not wait for the preferences,
  // which the driver shows. A name holding a double quote is not run.
  services_.runner.RunHidden(PreferencesCommand(services_.folders, chosen->Caption), 0);
  Close();
}

void TfrmSelectPrinter::Button1Click(ui::Component&) {
  services_.runner.RunShown(InstallWizardCommand(services_.folders));
}

void TfrmSelectPrinter::Button2Click(ui::Component&) {
  services_.runner.RunShown(ControlPrintersCommand(services_.folders));
}

void TfrmSelectPrinter::btnCancelClick(ui::Component&) { Close(); }

}  // namespace pravik::pickerbox
