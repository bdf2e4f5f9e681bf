// The settings panel's main window: embedded in the driver's preferences, it
// shows the print settings as the driver's feature options with a live
// preview, the paper list and the printer tools.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/tool_commands.h"
#include "tunedeck/feature_channel.h"
#include "tunedeck/preview/picture_loader.h"
#include "tunedeck/preview/renderer.h"
#include "tunedeck/startup.h"
#include "ui/caption_engine.h"
#include "ui/forms.h"

namespace pravik::tunedeck {

class PaperController;
class TfrmEditPaper;

// What the main window needs from the system around it.
class PanelSystem {
 public:
  virtual ~PanelSystem() = default;
  virtual std::string DriverVersion() = 0;
  // The last part of the program's own file version, if it can be read.
  virtual std::optional<uint16_t> FileVersionLast() = 0;
  // Makes the form a child of the host filling its client area.
  virtual void Embed(uintptr_t form, uint32_t host) = 0;
  virtual void BringToFront(uint32_t host) = 0;
  // Starts a command line shown normally, without waiting.
  virtual void RunCommand(const std::string& commandLine) = 0;
  // Where the Windows tools are, for the test page's command.
  virtual ToolFolders Tools() = 0;
  virtual bool IsUsbPrinter(const std::string& printerName) = 0;
  // Decodes the pictures the user opens for the preview.
  virtual const PictureLoader& Pictures() = 0;
};

class TfrmMain : public ui::Form, public PreviewHost {
 public:
  TfrmMain(ui::Component* owner, const StartupParams& params, FeatureChannel& channel, PanelSystem& system,
           CaptionEngine& captions);

  // The paper list's reload, supplied by the paper forms.
  std::function<void()> RefreshPaperList;
  // The printer configuration dialog, shown modally.
  std::function<void()> ShowPrinterConfig;

  void LoadSettings();
  // The paper handlers and their dialog; until they are attached the paper
  // buttons and the list do nothing.
  void AttachPapers(PaperController& papers, TfrmEditPaper& dialog);
  PreviewRenderer& Preview() { return renderer_; }

  // PreviewHost
  PreviewControls ReadPreviewControls() const override;
  const Bitmap32& ImageSrcPicture() const override { return imageSrcPicture_; }
  void MoveImageDisplay(int left, int top) override;
  void PlacePanelDisplay(const preview::Bounds& frame) override;
  void ShowImageDisplay(const Bitmap32& picture) override;
  int PreviewDpi() const override;

  // Feature-channel replies are stored before the standard handling.

  // Controls, named as on the form's design.
  ui::Panel *PanelPaperAndTool, *Panel4, *Panel3, *Panel2, *Panel1;
  ui::Label* LabelVersion;
  ui::SpeedButton *SpeedButtonPrintTestPage, *SpeedButtonPrinterSettings;
  ui::GroupBox* GroupBoxPapers;
  ui::SpeedButton *SpeedButtonEditPaper, *SpeedButtonDeletePaper, *SpeedButtonAddPaper;
  ui::ComboBox* ComboBoxPaperNames;
  ui::GroupBox* GroupBoxPrintEffect;
  ui::Panel* PanelPaperType;
  ui::RadioButton *RadioButtonPageMarkLabel, *RadioButtonPageMarkBlack, *RadioButtonPageMarkNone,
      *RadioButtonPageMarkTrim;
  ui::Panel *PanelImagePreview, *PanelDisplay;
  ui::Image *ImageDisplay, *ImageSrc;
  ui::Button* ButtonResetDefault;
  ui::GroupBox* GroupBoxEffects;
  ui::Panel* PanelDirection;
  ui::RadioButton *RadioButtonRotate0, *RadioButtonRotate90, *RadioButtonRotate180, *RadioButtonRotate270;
  ui::CheckBox* CheckBoxPaperRotate;
  ui::Panel* PanelEffect;
  ui::CheckBox *CheckBoxFlipHorizontal, *CheckBoxFlipVertical, *CheckBoxEffectReverse, *CheckBoxDualColor;
  ui::Panel* PanelThreshold;
  ui::RadioButton *RadioButtonHalftoneBW, *RadioButtonHalftoneDither;
  ui::Label* LabelBlacknessAdjust;
  ui::TrackBar* TrackBarBlacknessAdjust;
  ui::Panel* PanelThresholdRed;
  ui::RadioButton *RadioButtonHalftoneRedBW, *RadioButtonHalftoneRedDither;
  ui::Label* LabelBlacknessRedAdjust;
  ui::TrackBar* TrackBarBlacknessRedAdjust;
  ui::GroupBox* GroupBox1;
  ui::Panel* PanelZoom;
  ui::ComboBox* ComboBoxZoom;
  ui::GroupBox* GroupBoxTrim;
  ui::Panel *PanelTrimTop, *PanelTrimBottom;
  ui::Label *LabelTrimTop, *LabelTrimBottom;
  ui::TrackBar *TrackBarTrimTop, *TrackBarTrimBottom;
  ui::GroupBox* GroupBoxAdjust;
  ui::Panel *PanelPrintOffsetX, *PanelPrintOffsetY;
  ui::Label *LabelOffsetX, *LabelOffsetY;
  ui::TrackBar *TrackBarOffsetX, *TrackBarOffsetY;
  ui::Panel *PanelZoomAlignH, *PanelZoomAlignV;
  ui::RadioButton *RadioButtonZoomAlignHLeft, *RadioButtonZoomAlignHCenter, *RadioButtonZoomAlignHRight;
  ui::RadioButton *RadioButtonZoomAlignVTop, *RadioButtonZoomAlignVCenter, *RadioButtonZoomAlignVBottom;
  ui::PopupMenu* PopupMenuImagePreview;
  ui::MenuItem* OpenPreviewImage1;
  ui::OpenPictureDialog* OpenPictureDialog1;
  ui::ImageList* ImageListZoomAlign;
  ui::Timer *TimerOnShow, *TimerPrinterStatus, *TimerSwitchToFront;

  // Event handlers, bound by the design.
  void FormShow(ui::Component& sender);
  void FormMouseActivate(ui::Component& sender);
  // The three horizontal alignment buttons (the design binds them under this name).
  void FormClick(ui::Component& sender);
  void TimerOnShowTimer(ui::Component& sender);
  void TimerPrinterStatusTimer(ui::Component& sender);
  void TimerSwitchToFrontTimer(ui::Component& sender);
  void SpeedButtonPrintTestPageClick(ui::Component& sender);
  void SpeedButtonPrinterSettingsClick(ui::Component& sender);
  void SpeedButtonEditPaperClick(ui::Component& sender);
  void SpeedButtonAddPaperClick(ui::Component& sender);
  void SpeedButtonDeletePaperClick(ui::Component& sender);
  void ComboBoxPaperNamesChange(ui::Component& sender);
  void ComboBoxPaperNamesDrawItem(ui::ComboBox& sender, int index, ui::Canvas& canvas, const ui::Rect& rect,
                                  uint32_t state);
  void OpenPreviewImage1Click(ui::Component& sender);
  void RadioButtonRotate0Click(ui::Component& sender);
  void CheckBoxPaperRotateClick(ui::Component& sender);
  void RadioButtonHalftoneDitherClick(ui::Component& sender);
  void TrackBarBlacknessAdjustChange(ui::Component& sender);
  void RadioButtonHalftoneRedBWClick(ui::Component& sender);
  void RadioButtonHalftoneRedDitherClick(ui::Component& sender);
  void TrackBarBlacknessRedAdjustChange(ui::Component& sender);
  void CheckBoxFlipHorizontalClick(ui::Component& sender);
  void CheckBoxFlipVerticalClick(ui::Component& sender);
  void CheckBoxEffectReverseClick(ui::Component& sender);
  void CheckBoxDualColorClick(ui::Component& sender);
  void ComboBoxZoomChange(ui::Component& sender);
  void RadioButtonZoomAlignVCenterClick(ui::Component& sender);
  void TrackBarTrimTopChange(ui::Component& sender);
  void TrackBarTrimBottomChange(ui::Component& sender);
  void TrackBarOffsetXChange(ui::Component& sender);
  void TrackBarOffsetYChange(ui::Component& sender);
  void RadioButtonPageMarkNoneClick(ui::Component& sender);
  void ButtonResetDefaultClick(ui::Component& sender);

 private:
  static ui::Bitmap ToUiBitmap(Bitmap32 picture);
  void CreateControls();
  void BindEvents();
  void FillVersionLabel();
  void RenderIfReady() { renderer_.RenderPreview(); }
  // The load's last step: the preview becomes ready and is drawn.
  void FinishLoad();
  void WriteLevel(ui::TrackBar& bar, ui::Label& label, const char* highKeyword, const char* lowKeyword);
  // Writes a track bar's position through `write`. A write waits for the
  // plug-in and handles messages meanwhile, so a drag runs the bar's handler
  // again inside it: that inner run leaves the write to the outer one, which
  // writes again until what it wrote last is where the bar stands.
  void WriteBar(ui::TrackBar& bar, const std::function<void(int position)>& write);
  void WriteRedHalftone(ui::Component& sender, const char* option);
  // A check box's keyword written from its state, then a render.
  void WriteSwitch(ui::CheckBox& box, const char* keyword);

  const StartupParams& params_;
  FeatureChannel& channel_;
  PanelSystem& system_;
  PreviewRenderer renderer_;
  Bitmap32 imageSrcPicture_;
  PaperController* papers_ = nullptr;
  TfrmEditPaper* editPaper_ = nullptr;
  std::set<const ui::TrackBar*> barsWriting_;
};

}  // namespace pravik::tunedeck
