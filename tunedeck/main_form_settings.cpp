// The print settings on the main window: the load from the driver, the
// change handlers that write each setting back, and the reset to defaults.
#include "tunedeck/main_form.h"
#include "tunedeck/settings_codec.h"

namespace pravik::tunedeck {
namespace {

void EnableAll(std::initializer_list<ui::Control*> controls) {
  for (ui::Control* c : controls) c->SetEnabled(true);
}

// Checks the button of `index`; an index outside the group checks none.
void CheckIndex(std::initializer_list<ui::RadioButton*> buttons, std::optional<int> index) {
  int i = 0;
  for (ui::RadioButton* b : buttons) {
    if (index && *index == i) b->SetChecked(true);
    ++i;
  }
  if (!index || *index < 0 || *index >= i) {
    for (ui::RadioButton* b : buttons) b->SetChecked(false);
  }
}

bool IsCheckedRadio(ui::Component& sender) {
  auto* radio = dynamic_cast<ui::RadioButton*>(&sender);
  return radio != nullptr && radio->Checked();
}

}  // namespace

void TfrmMain::LoadSettings() {
  // With the list empty nothing is written while the controls are set.
  channel_.ClearFeatures();

  std::string orientation = channel_.GetFeatureOption("Orientation");
  std::string orientationExt = channel_.GetFeatureOption("OrientationExt");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonRotate0, RadioButtonRotate90, RadioButtonRotate180, RadioButtonRotate270});
    std::optional<int> degrees = RotationFromOptions(orientation, orientationExt);
    CheckIndex({RadioButtonRotate0, RadioButtonRotate90, RadioButtonRotate180, RadioButtonRotate270},
               degrees ? std::optional<int>(*degrees / 90) : std::nullopt);
  }

  std::string option = channel_.GetFeatureOption("PaperRotate");
  if (!channel_.TimedOut()) {
    CheckBoxPaperRotate->SetEnabled(true);
    CheckBoxPaperRotate->SetChecked(IsOn(option));
  }

  option = channel_.GetFeatureOption("Halftone");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonHalftoneBW, RadioButtonHalftoneDither});
    CheckIndex({RadioButtonHalftoneBW, RadioButtonHalftoneDither}, HalftoneIndex(option));
  }

  std::string high = channel_.GetFeatureOption("BlacknessAdjustH");
  std::string low = channel_.GetFeatureOption("BlacknessAdjustL");
  if (!channel_.TimedOut()) {
    ButtonResetDefault->SetEnabled(true);
    TrackBarBlacknessAdjust->SetEnabled(true);
    TrackBarBlacknessAdjust->SetMax(100);
    TrackBarBlacknessAdjust->SetPosition(LevelFromOptions(high, low));
    TrackBarBlacknessAdjustChange(*TrackBarBlacknessAdjust);
  }

  option = channel_.GetFeatureOption("HalftoneRed");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonHalftoneRedBW, RadioButtonHalftoneRedDither});
    CheckIndex({RadioButtonHalftoneRedBW, RadioButtonHalftoneRedDither}, HalftoneIndex(option));
  }

  high = channel_.GetFeatureOption("BlacknessRedAdjustH");
  low = channel_.GetFeatureOption("BlacknessRedAdjustL");
  if (!channel_.TimedOut()) {
    ButtonResetDefault->SetEnabled(true);
    TrackBarBlacknessRedAdjust->SetEnabled(true);
    TrackBarBlacknessRedAdjust->SetMax(100);
    TrackBarBlacknessRedAdjust->SetPosition(LevelFromOptions(high, low));
    TrackBarBlacknessRedAdjustChange(*TrackBarBlacknessRedAdjust);
  }

  const std::pair<const char*, ui::CheckBox*> switches[] = {{"FlipHorizontal", CheckBoxFlipHorizontal},
                                                            {"FlipVertical", CheckBoxFlipVertical},
                                                            {"PrintReverse", CheckBoxEffectReverse}};
  for (const auto& [keyword, box] : switches) {
    option = channel_.GetFeatureOption(keyword);
    if (!channel_.TimedOut()) {
      box->SetEnabled(true);
      box->SetChecked(IsOn(option));
    }
  }

  option = channel_.GetFeatureOption("PrintDualColorSupport");
  if (!channel_.TimedOut()) {
    CheckBoxDualColor->SetVisible(IsOn(option));
    option = channel_.GetFeatureOption("PrintDualColor");
    if (!channel_.TimedOut()) {
      CheckBoxDualColor->SetEnabled(true);
      CheckBoxDualColor->SetChecked(IsOn(option));
      PanelThresholdRed->SetVisible(IsOn(option));
    }
  }

  option = channel_.GetFeatureOption("PrintZoom");
  if (!channel_.TimedOut()) {
    PanelZoom->SetEnabled(true);
    ComboBoxZoom->SetEnabled(true);
    ComboBoxZoom->SetItemIndex(ZoomIndexFromOption(option));
    ComboBoxZoomChange(*ComboBoxZoom);
  }

  option = channel_.GetFeatureOption("PrintZoomAlignH");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonZoomAlignHLeft, RadioButtonZoomAlignHCenter, RadioButtonZoomAlignHRight});
    CheckIndex({RadioButtonZoomAlignHLeft, RadioButtonZoomAlignHCenter, RadioButtonZoomAlignHRight},
               ChoiceIndex(option, kZoomAlignHOptions));
  }

  option = channel_.GetFeatureOption("PrintZoomAlignV");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonZoomAlignVTop, RadioButtonZoomAlignVCenter, RadioButtonZoomAlignVBottom});
    CheckIndex({RadioButtonZoomAlignVTop, RadioButtonZoomAlignVCenter, RadioButtonZoomAlignVBottom},
               ChoiceIndex(option, kZoomAlignVOptions));
  }

  const std::tuple<const char*, ui::Panel*, ui::TrackBar*, void (TfrmMain::*)(ui::Component&), bool> bars[] = {
      {"PrintTrimTop", PanelTrimTop, TrackBarTrimTop, &TfrmMain::TrackBarTrimTopChange, false},
      {"PrintTrimBottom", PanelTrimBottom, TrackBarTrimBottom, &TfrmMain::TrackBarTrimBottomChange, false},
      {"PrintOffsetX", PanelPrintOffsetX, TrackBarOffsetX, &TfrmMain::TrackBarOffsetXChange, true},
      {"PrintOffsetY", PanelPrintOffsetY, TrackBarOffsetY, &TfrmMain::TrackBarOffsetYChange, true},
  };
  for (const auto& [keyword, panel, bar, handler, offset] : bars) {
    option = channel_.GetFeatureOption(keyword);
    if (!channel_.TimedOut()) {
      panel->SetEnabled(true);
      bar->SetEnabled(true);
      bar->SetPosition(offset ? OffsetPositionFromOption(option) : TrimPositionFromOption(option));
      (this->*handler)(*bar);
    }
  }

  option = channel_.GetFeatureOption("PageMark");
  if (!channel_.TimedOut()) {
    EnableAll({RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone, RadioButtonPageMarkTrim});
    CheckIndex({RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone, RadioButtonPageMarkTrim},
               ChoiceIndex(option, kPageMarkOptions));
  }

  channel_.EnumFeatures();
  if (RefreshPaperList) RefreshPaperList();
  renderer_.SetReady();
  renderer_.RenderPreview();
}

void TfrmMain::RadioButtonRotate0Click(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  int degrees = &sender == RadioButtonRotate90    ? 90
                : &sender == RadioButtonRotate180 ? 180
                : &sender == RadioButtonRotate270 ? 270
                                                  : 0;
  auto [orientation, orientationExt] = OptionsFromRotation(degrees);
  channel_.SetFeatureOption("Orientation", orientation);
  channel_.SetFeatureOption("OrientationExt", orientationExt);
  RenderIfReady();
}

void TfrmMain::WriteSwitch(ui::CheckBox& box, const char* keyword) {
  channel_.SetFeatureOption(keyword, OnOff(box.Checked()));
  RenderIfReady();
}

void TfrmMain::CheckBoxPaperRotateClick(ui::Component&) { WriteSwitch(*CheckBoxPaperRotate, "PaperRotate"); }
void TfrmMain::CheckBoxFlipHorizontalClick(ui::Component&) { WriteSwitch(*CheckBoxFlipHorizontal, "FlipHorizontal"); }
void TfrmMain::CheckBoxFlipVerticalClick(ui::Component&) { WriteSwitch(*CheckBoxFlipVertical, "FlipVertical"); }
void TfrmMain::CheckBoxEffectReverseClick(ui::Component&) { WriteSwitch(*CheckBoxEffectReverse, "PrintReverse"); }

void TfrmMain::CheckBoxDualColorClick(ui::Component&) {
  PanelThresholdRed->SetVisible(CheckBoxDualColor->Checked());
  WriteSwitch(*CheckBoxDualColor, "PrintDualColor");
}

void TfrmMain::RadioButtonHalftoneDitherClick(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  channel_.SetFeatureOption("Halftone", HalftoneOption(&sender == RadioButtonHalftoneBW ? 0 : 1));
  RenderIfReady();
}

void TfrmMain::WriteRedHalftone(ui::Component& sender, const char* option) {
  if (!IsCheckedRadio(sender)) return;
  channel_.SetFeatureOption("HalftoneRed", option);
  RenderIfReady();
}

void TfrmMain::RadioButtonHalftoneRedBWClick(ui::Component& sender) { WriteRedHalftone(sender, "BW"); }
void TfrmMain::RadioButtonHalftoneRedDitherClick(ui::Component& sender) { WriteRedHalftone(sender, "DITHER"); }

void TfrmMain::WriteLevel(ui::TrackBar& bar, ui::Label& label, const char* highKeyword, const char* lowKeyword) {
  auto [high, low] = OptionsFromLevel(bar.Position());
  channel_.SetFeatureOption(highKeyword, high);
  channel_.SetFeatureOption(lowKeyword, low);
  label.SetCaption(LevelLabel(bar.Position()));
  RenderIfReady();
}

void TfrmMain::TrackBarBlacknessAdjustChange(ui::Component&) {
  WriteLevel(*TrackBarBlacknessAdjust, *LabelBlacknessAdjust, "BlacknessAdjustH", "BlacknessAdjustL");
}

void TfrmMain::TrackBarBlacknessRedAdjustChange(ui::Component&) {
  WriteLevel(*TrackBarBlacknessRedAdjust, *LabelBlacknessRedAdjust, "BlacknessRedAdjustH", "BlacknessRedAdjustL");
}

void TfrmMain::ComboBoxZoomChange(ui::Component&) {
  channel_.SetFeatureOption("PrintZoom", ZoomOption(ComboBoxZoom->ItemIndex()));
  RenderIfReady();
}

void TfrmMain::FormClick(ui::Component& sender) {
  const ui::RadioButton* buttons[] = {RadioButtonZoomAlignHLeft, RadioButtonZoomAlignHCenter,
                                      RadioButtonZoomAlignHRight};
  for (int i = 0; i < 3; ++i) {
    if (&sender == buttons[i] && buttons[i]->Checked()) {
      channel_.SetFeatureOption("PrintZoomAlignH", kZoomAlignHOptions[i]);
      RenderIfReady();
    }
  }
}

void TfrmMain::RadioButtonZoomAlignVCenterClick(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  int index = &sender == RadioButtonZoomAlignVTop ? 0 : &sender == RadioButtonZoomAlignVCenter ? 1 : 2;
  channel_.SetFeatureOption("PrintZoomAlignV", kZoomAlignVOptions[index]);
  RenderIfReady();
}

void TfrmMain::TrackBarTrimTopChange(ui::Component&) {
  channel_.SetFeatureOption("PrintTrimTop", TrimOption(TrackBarTrimTop->Position()));
  LabelTrimTop->SetCaption(TrimLabel(TrackBarTrimTop->Position()));
}

void TfrmMain::TrackBarTrimBottomChange(ui::Component&) {
  channel_.SetFeatureOption("PrintTrimBottom", TrimOption(TrackBarTrimBottom->Position()));
  LabelTrimBottom->SetCaption(TrimLabel(TrackBarTrimBottom->Position()));
}

void TfrmMain::TrackBarOffsetXChange(ui::Component&) {
  channel_.SetFeatureOption("PrintOffsetX", OffsetOption(TrackBarOffsetX->Position()));
  LabelOffsetX->SetCaption(OffsetLabel(TrackBarOffsetX->Position()));
  renderer_.ApplyPreviewOffset();
}

void TfrmMain::TrackBarOffsetYChange(ui::Component&) {
  channel_.SetFeatureOption("PrintOffsetY", OffsetOption(TrackBarOffsetY->Position()));
  LabelOffsetY->SetCaption(OffsetLabel(TrackBarOffsetY->Position()));
  renderer_.ApplyPreviewOffset();
}

void TfrmMain::RadioButtonPageMarkNoneClick(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  const ui::Component* buttons[] = {RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone,
                                    RadioButtonPageMarkTrim};
  for (int i = 0; i < 4; ++i) {
    if (&sender == buttons[i]) channel_.SetFeatureOption("PageMark", kPageMarkOptions[i]);
  }
}

void TfrmMain::ButtonResetDefaultClick(ui::Component&) {
  static const char* const kResetOrder[] = {"PageMark",
                                            "Orientation",
                                            "OrientationExt",
                                            "PaperRotate",
                                            "FlipHorizontal",
                                            "FlipVertical",
                                            "PrintReverse",
                                            "PrintDualColor",
                                            "Halftone",
                                            "BlacknessAdjustH",
                                            "BlacknessAdjustL",
                                            "HalftoneRed",
                                            "BlacknessRedAdjustH",
                                            "BlacknessRedAdjustL",
                                            "PrintZoom",
                                            "PrintZoomAlignH",
                                            "PrintZoomAlignV",
                                            "PrintTrimTop",
                                            "PrintTrimBottom",
                                            "PrintOffsetX",
                                            "PrintOffsetY"};
  for (const char* keyword : kResetOrder) {
    std::string defaultOption = channel_.GetFeatureOption(std::string(keyword) + "Default");
    channel_.SetFeatureOption(keyword, defaultOption);
  }
  LoadSettings();
}

}  // namespace pravik::tunedeck
