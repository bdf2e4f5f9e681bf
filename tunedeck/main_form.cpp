/*
 * Drives the panel's main window: it wires control events to handlers, passes paper actions on to
 * a paper controller, and lets the preview renderer read and place controls. Construction builds
 * the controls, binds the events and then translates the captions. Showing the window starts a
 * timer whose first tick loads the settings. The renderer has the form as its host, so it reads
 * the control states as one snapshot and draws back through the display methods. The previewed
 * picture is held in imageSrcPicture_, filled first by the sample photo and then by opened files.
 */
#include "tunedeck/main_form.h"

#include "tunedeck/panel_texts.h"
#include "tunedeck/paper/edit_paper.h"
#include "tunedeck/preview/open_picture.h"

namespace pravik::tunedeck {

using ui::Handler;

// The steps depend on their order. CreateControls gives the control pointers their values, and
// BindEvents dereferences them. Since events are bound afterwards, the initial states set by
// CreateControls run none of these handlers. The form keeps references to params, channel and
// system, so they must outlive it.
TfrmMain::TfrmMain(ui::Component* owner, const StartupParams& params, FeatureChannel& channel, PanelSystem& system,
                   CaptionEngine& captions)
    : ui::Form(owner), params_(params), channel_(channel), system_(system), renderer_(*this) {
  CreateControls();
  BindEvents();
  // The version text is filled in after this, so the translator does not meet it.
  captions.TranslateForm(this);
  // The picture has no caption to translate; its name is said in the panel's language.
  ImageDisplay->SetAccessibleName(params_.UseEnglish ? "Preview" : "预览");
  FillVersionLabel();
}

void TfrmMain::BindEvents() {
  OnShow = Handler(this, &TfrmMain::FormShow);
  // The plug-in's replies; the marker is the reply's 32-bit code.
  OnCopyData = [this](ui::Form&, uintptr_t marker, const void* data, size_t length) {
    channel_.StoreReply(static_cast<uint32_t>(marker), data, length);
  };
  OnMouseActivate = Handler(this, &TfrmMain::FormMouseActivate);
  // The same handler serves the horizontal alignment buttons below, so a click on the form's bare
  // surface runs it too.
  OnClick = Handler(this, &TfrmMain::FormClick);
  TimerOnShow->OnTimer = Handler(this, &TfrmMain::TimerOnShowTimer);
  TimerPrinterStatus->OnTimer = Handler(this, &TfrmMain::TimerPrinterStatusTimer);
  TimerSwitchToFront->OnTimer = Handler(this, &TfrmMain::TimerSwitchToFrontTimer);
  SpeedButtonPrintTestPage->OnClick = Handler(this, &TfrmMain::SpeedButtonPrintTestPageClick);
  SpeedButtonPrinterSettings->OnClick = Handler(this, &TfrmMain::SpeedButtonPrinterSettingsClick);
  SpeedButtonEditPaper->OnClick = Handler(this, &TfrmMain::SpeedButtonEditPaperClick);
  SpeedButtonAddPaper->OnClick = Handler(this, &TfrmMain::SpeedButtonAddPaperClick);
  SpeedButtonDeletePaper->OnClick = Handler(this, &TfrmMain::SpeedButtonDeletePaperClick);
  ComboBoxPaperNames->OnChange = Handler(this, &TfrmMain::ComboBoxPaperNamesChange);
  ComboBoxPaperNames->OnDrawItem = [this](ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                          uint32_t state) {
    ComboBoxPaperNamesDrawItem(sender, index, canvas, rect, state);
  };
  OpenPreviewImage1->OnClick = Handler(this, &TfrmMain::OpenPreviewImage1Click);
  for (ui::RadioButton* r : {RadioButtonRotate0, RadioButtonRotate90, RadioButtonRotate180, RadioButtonRotate270}) {
    r->OnClick = Handler(this, &TfrmMain::RadioButtonRotate0Click);
  }
  CheckBoxPaperRotate->OnClick = Handler(this, &TfrmMain::CheckBoxPaperRotateClick);
  RadioButtonHalftoneBW->OnClick = Handler(this, &TfrmMain::RadioButtonHalftoneDitherClick);
  RadioButtonHalftoneDither->OnClick = Handler(this, &TfrmMain::RadioButtonHalftoneDitherClick);
  TrackBarBlacknessAdjust->OnChange = Handler(this, &TfrmMain::TrackBarBlacknessAdjustChange);
  RadioButtonHalftoneRedBW->OnClick = Handler(this, &TfrmMain::RadioButtonHalftoneRedBWClick);
  RadioButtonHalftoneRedDither->OnClick = Handler(this, &TfrmMain::RadioButtonHalftoneRedDitherClick);
  TrackBarBlacknessRedAdjust->OnChange = Handler(this, &TfrmMain::TrackBarBlacknessRedAdjustChange);
  CheckBoxFlipHorizontal->OnClick = Handler(this, &TfrmMain::CheckBoxFlipHorizontalClick);
  CheckBoxFlipVertical->OnClick = Handler(this, &TfrmMain::CheckBoxFlipVerticalClick);
  CheckBoxEffectReverse->OnClick = Handler(this, &TfrmMain::CheckBoxEffectReverseClick);
  CheckBoxDualColor->OnClick = Handler(this, &TfrmMain::CheckBoxDualColorClick);
  ComboBoxZoom->OnChange = Handler(this, &TfrmMain::ComboBoxZoomChange);
  for (ui::RadioButton* r : {RadioButtonZoomAlignHLeft, RadioButtonZoomAlignHCenter, RadioButtonZoomAlignHRight}) {
    r->OnClick = Handler(this, &TfrmMain::FormClick);
  }
  for (ui::RadioButton* r : {RadioButtonZoomAlignVTop, RadioButtonZoomAlignVCenter, RadioButtonZoomAlignVBottom}) {
    r->OnClick = Handler(this, &TfrmMain::RadioButtonZoomAlignVCenterClick);
  }
  TrackBarTrimTop->OnChange = Handler(this, &TfrmMain::TrackBarTrimTopChange);
  TrackBarTrimBottom->OnChange = Handler(this, &TfrmMain::TrackBarTrimBottomChange);
  TrackBarOffsetX->OnChange = Handler(this, &TfrmMain::TrackBarOffsetXChange);
  TrackBarOffsetY->OnChange = Handler(this, &TfrmMain::TrackBarOffsetYChange);
  for (ui::RadioButton* r :
       {RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone, RadioButtonPageMarkTrim}) {
    r->OnClick = Handler(this, &TfrmMain::RadioButtonPageMarkNoneClick);
  }
  ButtonResetDefault->OnClick = Handler(this, &TfrmMain::ButtonResetDefaultClick);
}

// The driver's version is asked for only when the program's own build number could be read;
// otherwise an empty string stands in for it.
void TfrmMain::FillVersionLabel() {
  std::optional<uint16_t> build = system_.FileVersionLast();
  std::string driver = build ? system_.DriverVersion() : std::string();
  LabelVersion->SetCaption(VersionLabelText(build, driver, params_.ImageVersion, params_.PluginVersion));
}

// Loading is put off to a timer tick about 100 ms later, so this handler returns first. With a
// ParentWindow of zero there is no host to embed into.
void TfrmMain::FormShow(ui::Component&) {
  if (params_.ParentWindow != 0) system_.Embed(Handle(), params_.ParentWindow);
  TimerOnShow->SetInterval(100);
  TimerOnShow->SetEnabled(true);
  TimerSwitchToFront->SetEnabled(true);
}

void TfrmMain::FormMouseActivate(ui::Component&) {
  if (params_.ParentWindow != 0) system_.BringToFront(params_.ParentWindow);
}

// Stops the timer before loading, which makes it fire once per show. If the load handles messages
// while it runs, a further tick could otherwise start a second load inside the first.
void TfrmMain::TimerOnShowTimer(ui::Component&) {
  TimerOnShow->SetEnabled(false);
  LoadSettings();
}

void TfrmMain::TimerSwitchToFrontTimer(ui::Component&) {
  if (params_.ParentWindow != 0) system_.BringToFront(params_.ParentWindow);
  TimerSwitchToFront->SetEnabled(false);
}

// The layout sets a first interval of 100 ms, so the button gets its state soon; after the first
// tick the check repeats once a second.
void TfrmMain::TimerPrinterStatusTimer(ui::Component&) {
  TimerPrinterStatus->SetInterval(1000);
  SpeedButtonPrinterSettings->SetEnabled(system_.IsUsbPrinter(params_.PrinterName));
}

// Calling an empty std::function would throw, so until a dialog is supplied the click does
// nothing.
void TfrmMain::SpeedButtonPrinterSettingsClick(ui::Component&) {
  if (ShowPrinterConfig) ShowPrinterConfig();
}

// Both pointers are set together, so the handlers test papers_ alone before using editPaper_.
// Neither object is owned here, and the RefreshPaperList lambda holds a reference too: both must
// live as long as the form can call them.
void TfrmMain::AttachPapers(PaperController& papers, TfrmEditPaper& dialog) {
  papers_ = &papers;
  editPaper_ = &dialog;
  RefreshPaperList = [&papers] { papers.RefreshPaperList(); };
}

// Starts from the dialog's present fields, lets the controller change them, and writes them back
// before the dialog opens. When the controller returns false, the dialog keeps its fields and
// stays closed.
void TfrmMain::SpeedButtonEditPaperClick(ui::Component&) {
  if (papers_ == nullptr) return;
  PaperDialogFields fields = editPaper_->Fields();
  if (!papers_->SpeedButtonEditPaperClick(fields)) return;
  editPaper_->SetFields(fields);
  editPaper_->ShowModal();
}

void TfrmMain::SpeedButtonAddPaperClick(ui::Component&) {
  if (papers_ == nullptr) return;
  PaperDialogFields fields = editPaper_->Fields();
  papers_->PrepareNewPaper(fields);
  editPaper_->SetFields(fields);
  editPaper_->ShowModal();
}

void TfrmMain::SpeedButtonDeletePaperClick(ui::Component&) {
  if (papers_ != nullptr) papers_->SpeedButtonDeletePaperClick();
}

void TfrmMain::ComboBoxPaperNamesChange(ui::Component&) {
  if (papers_ != nullptr) papers_->ComboBoxPaperNamesChange(ComboBoxPaperNames->ItemIndex());
}

// Draws the name in size 12 and the matching size text under it in silver, size 9. The row height
// can only grow: with text heights of 22 and 16, a height of 36 is below 38 and becomes 38, while
// a taller row is left alone.
void TfrmMain::ComboBoxPaperNamesDrawItem(ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                          uint32_t) {
  canvas.FillRect(rect);
  const std::string& name = sender.Items()[static_cast<size_t>(index)];
  canvas.Font.SetSize(12);
  canvas.TextAt(rect.Left + 6, rect.Top, name);
  // Measured before the font shrinks, since the second line starts where this one ends.
  const int h1 = canvas.TextHeight(name);
  std::string size;
  if (papers_ != nullptr && static_cast<size_t>(index) < papers_->Lists().sizes.size()) {
    size = papers_->Lists().sizes[static_cast<size_t>(index)];
  }
  canvas.Font.SetSize(9);
  canvas.Font.Color = ui::kSilver;
  canvas.TextAt(rect.Left + 16, rect.Top + h1, size);
  const int h2 = canvas.TextHeight(size);
  if (sender.ItemHeight() < h1 + h2) sender.SetItemHeight(h1 + h2);
}

void TfrmMain::SpeedButtonPrintTestPageClick(ui::Component&) {
  channel_.NotifyTestPage();
  if (Command command = TestPageCommand(system_.Tools(), params_.PrinterName)) system_.RunCommand(*command);
}

// A cancelled dialog changes nothing. On success the decoded picture is in imageSrcPicture_ and
// the hidden ImageSrc gets a copy at the end; a failed load leaves before that line.
void TfrmMain::OpenPreviewImage1Click(ui::Component&) {
  if (!OpenPictureDialog1->Execute()) return;
  // A file that cannot be decoded throws before anything changes.
  try {
    OpenPreviewPicture(OpenPictureDialog1->FileName(), system_.Pictures(), imageSrcPicture_, renderer_);
  } catch (const PictureError&) {
    // The loaders explain in English, for the tools that share them; the
    // Chinese panel names the file in its own language instead.
    if (params_.UseEnglish) throw;
    ui::Application& app = ui::Application::Current();
    app.ShowMessageBox("无法载入图片文件 " + OpenPictureDialog1->FileName() + "：文件无法打开，或不是可读取的图片。",
                       app.Title(), ui::mb::kOk | ui::mb::kIconError, this);
    return;
  }
  ImageSrc->SetPicture(ToUiBitmap(imageSrcPicture_));
}

// Takes one snapshot of the controls for the renderer. Left and top alignment and the dither
// button are not copied: they show only as their alternatives being false. The zoom goes over as a
// list index, not a percentage; index 10 is the 100% entry.
PreviewControls TfrmMain::ReadPreviewControls() const {
  PreviewControls c;
  c.PanelImagePreviewWidth = PanelImagePreview->Width();
  c.PanelImagePreviewHeight = PanelImagePreview->Height();
  c.CheckBoxPaperRotate = CheckBoxPaperRotate->Checked();
  c.RadioButtonRotate0 = RadioButtonRotate0->Checked();
  c.RadioButtonRotate90 = RadioButtonRotate90->Checked();
  c.RadioButtonRotate180 = RadioButtonRotate180->Checked();
  c.RadioButtonRotate270 = RadioButtonRotate270->Checked();
  c.CheckBoxFlipHorizontal = CheckBoxFlipHorizontal->Checked();
  c.CheckBoxFlipVertical = CheckBoxFlipVertical->Checked();
  c.ComboBoxZoomIndex = ComboBoxZoom->ItemIndex();
  c.RadioButtonZoomAlignHCenter = RadioButtonZoomAlignHCenter->Checked();
  c.RadioButtonZoomAlignHRight = RadioButtonZoomAlignHRight->Checked();
  c.RadioButtonZoomAlignVCenter = RadioButtonZoomAlignVCenter->Checked();
  c.RadioButtonZoomAlignVBottom = RadioButtonZoomAlignVBottom->Checked();
  c.RadioButtonHalftoneBW = RadioButtonHalftoneBW->Checked();
  c.TrackBarBlacknessAdjust = TrackBarBlacknessAdjust->Position();
  c.CheckBoxEffectReverse = CheckBoxEffectReverse->Checked();
  c.TrackBarOffsetX = TrackBarOffsetX->Position();
  c.TrackBarOffsetY = TrackBarOffsetY->Position();
  return c;
}

void TfrmMain::MoveImageDisplay(int left, int top) {
  ImageDisplay->SetBounds(left, top, ImageDisplay->Width(), ImageDisplay->Height());
}

// The image takes the frame's size but keeps its own left and top, so a shift set through
// MoveImageDisplay survives a new frame.
void TfrmMain::PlacePanelDisplay(const preview::Bounds& frame) {
  PanelDisplay->SetBounds(frame.left, frame.top, frame.width, frame.height);
  ImageDisplay->SetBounds(ImageDisplay->Left(), ImageDisplay->Top(), frame.width, frame.height);
}

void TfrmMain::ShowImageDisplay(const Bitmap32& picture) { ImageDisplay->SetPicture(ToUiBitmap(picture)); }

int TfrmMain::PreviewDpi() const { return ImageDisplay->ScreenDpi(); }

// Works on its own copy, so the caller's pixels stay as they were: 0x00123456 becomes 0xFF123456
// in the result alone.
ui::Bitmap TfrmMain::ToUiBitmap(Bitmap32 picture) {
  // The preview's pixels carry no alpha; on screen they are opaque.
  for (uint32_t& pixel : picture.pixels) pixel |= 0xFF000000u;
  return picture;
}

}  // namespace pravik::tunedeck
