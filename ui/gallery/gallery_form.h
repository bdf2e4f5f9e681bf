// A form with every control kind of the form library, designed in Chinese
// like the suite's forms and translated by its own caption table.
#pragma once
#include <span>

#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::gallery {

// The span only points at the rows and owns none, so the table behind it must stay alive for as
// long as the span is read. The gallery's Run hands it to ProgramStart::Captions before it creates
// the form.
std::span<const CaptionRow> GalleryCaptions();

// No destructor is declared, so these plain pointers release nothing themselves; the lifetime of a
// control rests with the component that owns it.
class TfrmGallery : public ui::Form {
 public:
  // The engine has to exist before the form: Run obtains it from ProgramStart and passes it on
  // through CreateForm.
  TfrmGallery(ui::Component* owner, CaptionEngine& captions);

  ui::Panel* PanelTool;
  ui::SpeedButton* SpeedButtonPrintTestPage;
  ui::SpeedButton* SpeedButtonPrinterSettings;
  ui::Label* LabelVersion;
  ui::GroupBox* GroupBoxPapers;
  ui::ComboBox* ComboBoxPaperNames;
  ui::GroupBox* GroupBoxEffects;
  ui::Panel* PanelDirection;
  ui::RadioButton* RadioButtonRotate[4];
  ui::CheckBox* CheckBoxPaperRotate;
  ui::CheckBox* CheckBoxFlipHorizontal;
  ui::Panel* PanelThreshold;
  ui::TrackBar* TrackBarBlacknessAdjust;
  ui::Label* LabelBlacknessAdjust;
  ui::ComboBox* ComboBoxZoom;
  ui::Panel* PanelImagePreview;
  ui::Image* ImageDisplay;
  ui::PopupMenu* PopupMenuImagePreview;
  ui::MenuItem* OpenPreviewImage1;
  ui::OpenPictureDialog* OpenPictureDialog1;
  ui::PageControl* PageControlPrint;
  ui::TabSheet* TabSheetPrint;
  ui::TabSheet* TabSheetBT;
  ui::TabSheet* TabSheetWifi;
  ui::TabSheet* TabSheetFirmware;
  ui::LabeledEdit* LabeledEditWifiSSID;
  ui::LabeledEdit* LabeledEditWifiPassword;
  ui::Button* ButtonSaveWifiConfig;
  ui::LabeledEdit* LabeledEditModelName;
  ui::ListView* ListView1;
  ui::ImageList* ImageList1;
  ui::Bevel* Bevel1;
  ui::Panel* PanelButtons;
  ui::Button* ButtonOk;
  ui::Button* ButtonCancel;
  ui::Timer* TimerOnShow;

 private:
  void BuildTool();
  void BuildEffects();
  void BuildPages();
  // Drawing goes through the Canvas base class, so a RecordingCanvas can be passed in and keeps
  // the fills and texts as a list of Ops.
  void ComboBoxPaperNamesDrawItem(ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                  uint32_t state);
  void TrackBarBlacknessAdjustChange(ui::Component& sender);
  void OpenPreviewImage1Click(ui::Component& sender);
  void TimerOnShowTimer(ui::Component& sender);
  void ButtonCancelClick(ui::Component& sender);
};

// Pictures drawn in code: glyphs for the speed buttons, the preview sample.
ui::Bitmap GlyphPicture(uint32_t color, int size);
// The bitmap comes back by value and can be moved straight into Image::SetPicture, which also
// takes one by value.
ui::Bitmap SamplePicture(int width, int height);

}  // namespace pravik::gallery
