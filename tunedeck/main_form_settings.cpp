// The print settings on the main window: the load from the driver, the
// change handlers that write each setting back, and the reset to defaults.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tunedeck/main_form.h"
#include "tunedeck/settings_codec.h"

namespace pravik::tunedeck {
namespace {

// Checks the button of `index`; an index outside the group checks none.
void CheckIndex(const std::vector<ui::RadioButton*>& buttons, std::optional<int> index) {
  // Counts the buttons as it goes and ends as the group's size, which the range test after the
  // loop needs.
  int i = 0;
  for (ui::RadioButton* b : buttons) {
    if (index && *index == i) b->SetChecked(true);
    ++i;
  }
  // For a group of three, i is 3 here, so the indexes 0 to 2 keep their button while -1, 3 and a
  // missing index clear the group.
  if (!index || *index < 0 || *index >= i) {
    for (ui::RadioButton* b : buttons) b->SetChecked(false);
  }
}

// False for an unchecked radio button and also for a sender that is no radio button; the handlers
// that begin with this test write nothing in either case.
bool IsCheckedRadio(ui::Component& sender) {
  auto* radio = dynamic_cast<ui::RadioButton*>(&sender);
  return radio != nullptr && radio->Checked();
}

}  // namespace

// Works in a fixed order: empty the feature list, read and show each row, enumerate the features,
// refresh the papers, draw the preview. ButtonResetDefaultClick calls it again later, so each step
// must also work on controls that already hold values.
void TfrmMain::LoadSettings() {
  // With the list empty nothing is written while the controls are set.
  channel_.ClearFeatures();

  using Options = std::vector<std::string>;
  // The order is the angle divided by 90, which the Orientation row uses as its index.
  const std::vector<ui::RadioButton*> rotations = {RadioButtonRotate0, RadioButtonRotate90, RadioButtonRotate180,
                                                   RadioButtonRotate270};
  // Enables the whole group even when the index matches no button, so the user can still pick one
  // after an answer that was not understood.
  auto choose = [](const std::vector<ui::RadioButton*>& group, std::optional<int> index) {
    for (ui::RadioButton* b : group) b->SetEnabled(true);
    CheckIndex(group, index);
  };
  auto show = [](ui::CheckBox* box) {
    // Captures by value, here and in the two helpers below, because the returned function runs in
    // the loop further down, when this call's parameters are gone.
    return [box](const Options& o) {
      box->SetEnabled(true);
      box->SetChecked(IsOn(o[0]));
    };
  };
  // For settings split over two keywords. The row must list the high part first and the low part
  // second, since o[0] and o[1] follow the keyword order.
  auto level = [this](ui::TrackBar* bar, void (TfrmMain::*changed)(ui::Component&)) {
    return [this, bar, changed](const Options& o) {
      ButtonResetDefault->SetEnabled(true);
      bar->SetEnabled(true);
      // The range is set before the position, so the position is placed on the scale that ends at
      // 100.
      bar->SetMax(100);
      // The handler call that follows brings the label in line with the new position, whether or
      // not SetPosition raised a change of its own.
      bar->SetPosition(LevelFromOptions(o[0], o[1]));
      (this->*changed)(*bar);
    };
  };
  auto millimetres = [this](ui::Panel* panel, ui::TrackBar* bar, void (TfrmMain::*changed)(ui::Component&),
                            int (*position)(std::string_view)) {
    // The conversion is passed in because trims and offsets turn the option text into a bar
    // position by different functions.
    return [this, panel, bar, changed, position](const Options& o) {
      panel->SetEnabled(true);
      bar->SetEnabled(true);
      bar->SetPosition(position(o[0]));
      (this->*changed)(*bar);
    };
  };

  // The load in the driver's order: each row's options are read, and the row
  // is applied when the last of them was answered. A row marked afterPrevious
  // is read only when the row before it was applied.
  struct Row {
    std::vector<const char*> keywords;
    // Gets one option for each keyword, in the same order, and indexes them without a check; a
    // function that reads o[1] needs a row with two keywords.
    std::function<void(const Options&)> apply;
    bool afterPrevious = false;
  };
  const Row rows[] = {
      {{"Orientation", "OrientationExt"},
       [&](const Options& o) {
         // An answer of 270 degrees gives 270 / 90 = 3, the last button of rotations; no value
         // leaves all four unchecked.
         std::optional<int> degrees = RotationFromOptions(o[0], o[1]);
         choose(rotations, degrees ? std::optional<int>(*degrees / 90) : std::nullopt);
       }},
      {{"PaperRotate"}, show(CheckBoxPaperRotate)},
      {{"Halftone"},
       [&](const Options& o) {
         // Index 0 is BW and 1 is dither, the same numbering RadioButtonHalftoneDitherClick writes
         // with.
         choose({RadioButtonHalftoneBW, RadioButtonHalftoneDither}, HalftoneIndex(o[0]));
       }},
      {{"BlacknessAdjustH", "BlacknessAdjustL"},
       level(TrackBarBlacknessAdjust, &TfrmMain::TrackBarBlacknessAdjustChange)},
      {{"HalftoneRed"},
       [&](const Options& o) {
         choose({RadioButtonHalftoneRedBW, RadioButtonHalftoneRedDither}, HalftoneIndex(o[0]));
       }},
      {{"BlacknessRedAdjustH", "BlacknessRedAdjustL"},
       level(TrackBarBlacknessRedAdjust, &TfrmMain::TrackBarBlacknessRedAdjustChange)},
      {{"FlipHorizontal"}, show(CheckBoxFlipHorizontal)},
      {{"FlipVertical"}, show(CheckBoxFlipVertical)},
      {{"PrintReverse"}, show(CheckBoxEffectReverse)},
      {{"PrintDualColorSupport"}, [this](const Options& o) { CheckBoxDualColor->SetVisible(IsOn(o[0])); }},
      {{"PrintDualColor"},
       [this](const Options& o) {
         // This row depends on the support row having been answered, not on what it said: an
         // answer of off hides the box, but the setting is still read and applied here.
         CheckBoxDualColor->SetEnabled(true);
         CheckBoxDualColor->SetChecked(IsOn(o[0]));
         PanelThresholdRed->SetVisible(IsOn(o[0]));
       },
       true},
      {{"PrintZoom"},
       [this](const Options& o) {
         PanelZoom->SetEnabled(true);
         ComboBoxZoom->SetEnabled(true);
         // The item is selected first because ComboBoxZoomChange takes the zoom from the combo
         // box, not from an argument.
         ComboBoxZoom->SetItemIndex(ZoomIndexFromOption(o[0]));
         ComboBoxZoomChange(*ComboBoxZoom);
       }},
      {{"PrintZoomAlignH"},
       [&](const Options& o) {
         // The buttons must stand in the order of kZoomAlignHOptions, as the position found in
         // that table picks the button.
         choose({RadioButtonZoomAlignHLeft, RadioButtonZoomAlignHCenter, RadioButtonZoomAlignHRight},
                ChoiceIndex(o[0], kZoomAlignHOptions));
       }},
      {{"PrintZoomAlignV"},
       [&](const Options& o) {
         choose({RadioButtonZoomAlignVTop, RadioButtonZoomAlignVCenter, RadioButtonZoomAlignVBottom},
                ChoiceIndex(o[0], kZoomAlignVOptions));
       }},
      {{"PrintTrimTop"},
       millimetres(PanelTrimTop, TrackBarTrimTop, &TfrmMain::TrackBarTrimTopChange, TrimPositionFromOption)},
      {{"PrintTrimBottom"},
       millimetres(PanelTrimBottom, TrackBarTrimBottom, &TfrmMain::TrackBarTrimBottomChange, TrimPositionFromOption)},
      {{"PrintOffsetX"},
       millimetres(PanelPrintOffsetX, TrackBarOffsetX, &TfrmMain::TrackBarOffsetXChange, OffsetPositionFromOption)},
      {{"PrintOffsetY"},
       millimetres(PanelPrintOffsetY, TrackBarOffsetY, &TfrmMain::TrackBarOffsetYChange, OffsetPositionFromOption)},
      {{"PageMark"},
       [&](const Options& o) {
         // Same order as kPageMarkOptions and as the button array in RadioButtonPageMarkNoneClick;
         // change all three together.
         choose({RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone, RadioButtonPageMarkTrim},
                ChoiceIndex(o[0], kPageMarkOptions));
       }},
  };
  bool previousApplied = true;
  for (const Row& row : rows) {
    // Skipping leaves previousApplied false, so a further afterPrevious row directly below would
    // be skipped too.
    if (row.afterPrevious && !previousApplied) continue;
    Options options;
    for (const char* keyword : row.keywords) options.push_back(channel_.GetFeatureOption(keyword));
    // Must be asked right after the row's last read. A row that timed out is not applied, so its
    // controls keep the state and value they had.
    previousApplied = !channel_.TimedOut();
    if (previousApplied) row.apply(options);
  }

  // Has to stay behind the rows: their apply functions call change handlers that end in
  // SetFeatureOption, and those calls must still meet the empty list.
  channel_.EnumFeatures();
  // A current-paper reply that is no number abandons the paper list with the
  // standard error box, but the preview is still made ready and drawn: left
  // unready it would stay blank, and every later change would draw nothing,
  // until a reset.
  try {
    if (RefreshPaperList) RefreshPaperList();
  } catch (...) {
    FinishLoad();
    throw;
  }
  FinishLoad();
}

// Ends LoadSettings on both the normal and the error path. The renderer is marked ready before the
// draw, as an unready one leaves the preview blank.
void TfrmMain::FinishLoad() {
  renderer_.SetReady();
  renderer_.RenderPreview();
}

void TfrmMain::RadioButtonRotate0Click(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  // Any checked sender other than the three named buttons counts as 0 degrees.
  int degrees = &sender == RadioButtonRotate90    ? 90
                : &sender == RadioButtonRotate180 ? 180
                : &sender == RadioButtonRotate270 ? 270
                                                  : 0;
  // One angle is stored as two options; both are written before the preview is drawn, so it is not
  // drawn from half a rotation.
  auto [orientation, orientationExt] = OptionsFromRotation(degrees);
  channel_.SetFeatureOption("Orientation", orientation);
  channel_.SetFeatureOption("OrientationExt", orientationExt);
  RenderIfReady();
}

// Writes the state the box has now instead of flipping a stored one, so a repeated call writes the
// same option again.
void TfrmMain::WriteSwitch(ui::CheckBox& box, const char* keyword) {
  channel_.SetFeatureOption(keyword, OnOff(box.Checked()));
  RenderIfReady();
}

void TfrmMain::CheckBoxPaperRotateClick(ui::Component&) { WriteSwitch(*CheckBoxPaperRotate, "PaperRotate"); }
void TfrmMain::CheckBoxFlipHorizontalClick(ui::Component&) { WriteSwitch(*CheckBoxFlipHorizontal, "FlipHorizontal"); }
void TfrmMain::CheckBoxFlipVerticalClick(ui::Component&) { WriteSwitch(*CheckBoxFlipVertical, "FlipVertical"); }
void TfrmMain::CheckBoxEffectReverseClick(ui::Component&) { WriteSwitch(*CheckBoxEffectReverse, "PrintReverse"); }

void TfrmMain::CheckBoxDualColorClick(ui::Component&) {
  // Keeps the red panel in step with the box, as the PrintDualColor row does during the load.
  PanelThresholdRed->SetVisible(CheckBoxDualColor->Checked());
  WriteSwitch(*CheckBoxDualColor, "PrintDualColor");
}

void TfrmMain::RadioButtonHalftoneDitherClick(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  channel_.SetFeatureOption("Halftone", HalftoneOption(&sender == RadioButtonHalftoneBW ? 0 : 1));
  RenderIfReady();
}

// The option comes from the calling handler; the sender only decides whether anything is written.
void TfrmMain::WriteRedHalftone(ui::Component& sender, const char* option) {
  if (!IsCheckedRadio(sender)) return;
  channel_.SetFeatureOption("HalftoneRed", option);
  RenderIfReady();
}

void TfrmMain::RadioButtonHalftoneRedBWClick(ui::Component& sender) { WriteRedHalftone(sender, "BW"); }
void TfrmMain::RadioButtonHalftoneRedDitherClick(ui::Component& sender) { WriteRedHalftone(sender, "DITHER"); }

// Writes the bar's position until the last value written is the one the bar shows. A change that
// arrives for the same bar during a write returns at once and is picked up by the loop. For
// example, if the bar moves from 40 to 55 while 40 is being written, the nested call does nothing,
// the loop sees 55 != 40, writes 55 and stops. Other bars are not held back.
void TfrmMain::WriteBar(ui::TrackBar& bar, const std::function<void(int position)>& write) {
  // The insert fails when this bar is already being written further up the call stack.
  if (!barsWriting_.insert(&bar).second) return;
  // Takes the bar out of the set on every way out, also when write throws; a bar left in the set
  // would ignore all later changes.
  struct Done {
    std::set<const ui::TrackBar*>& writing;
    const ui::TrackBar* bar;
    ~Done() { writing.erase(bar); }
  } done{barsWriting_, &bar};
  int written;
  do {
    written = bar.Position();
    write(written);
  } while (bar.Position() != written);
}

// Stores one level as two options and writes both before the label and the preview follow. The
// callback uses the level it is given, so a repeat by WriteBar renews all of them together.
void TfrmMain::WriteLevel(ui::TrackBar& bar, ui::Label& label, const char* highKeyword, const char* lowKeyword) {
  WriteBar(bar, [&](int level) {
    auto [high, low] = OptionsFromLevel(level);
    channel_.SetFeatureOption(highKeyword, high);
    channel_.SetFeatureOption(lowKeyword, low);
    label.SetCaption(LevelLabel(level));
    RenderIfReady();
  });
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

// Handles the three horizontal alignment buttons; a click from any other sender matches none of
// them and writes nothing.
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
  // A checked sender that is neither top nor center is taken as bottom, index 2.
  int index = &sender == RadioButtonZoomAlignVTop ? 0 : &sender == RadioButtonZoomAlignVCenter ? 1 : 2;
  channel_.SetFeatureOption("PrintZoomAlignV", kZoomAlignVOptions[index]);
  RenderIfReady();
}

// Updates the option and the label but asks for no redraw of the preview, unlike the level bars.
void TfrmMain::TrackBarTrimTopChange(ui::Component&) {
  WriteBar(*TrackBarTrimTop, [this](int position) {
    channel_.SetFeatureOption("PrintTrimTop", TrimOption(position));
    LabelTrimTop->SetCaption(TrimLabel(position));
  });
}

void TfrmMain::TrackBarTrimBottomChange(ui::Component&) {
  WriteBar(*TrackBarTrimBottom, [this](int position) {
    channel_.SetFeatureOption("PrintTrimBottom", TrimOption(position));
    LabelTrimBottom->SetCaption(TrimLabel(position));
  });
}

void TfrmMain::TrackBarOffsetXChange(ui::Component&) {
  WriteBar(*TrackBarOffsetX, [this](int position) {
    channel_.SetFeatureOption("PrintOffsetX", OffsetOption(position));
    LabelOffsetX->SetCaption(OffsetLabel(position));
    // Also reached from LoadSettings, ahead of the SetReady in FinishLoad.
    renderer_.ApplyPreviewOffset();
  });
}

void TfrmMain::TrackBarOffsetYChange(ui::Component&) {
  WriteBar(*TrackBarOffsetY, [this](int position) {
    channel_.SetFeatureOption("PrintOffsetY", OffsetOption(position));
    LabelOffsetY->SetCaption(OffsetLabel(position));
    renderer_.ApplyPreviewOffset();
  });
}

void TfrmMain::RadioButtonPageMarkNoneClick(ui::Component& sender) {
  if (!IsCheckedRadio(sender)) return;
  const ui::Component* buttons[] = {RadioButtonPageMarkLabel, RadioButtonPageMarkBlack, RadioButtonPageMarkNone,
                                    RadioButtonPageMarkTrim};
  // The index of the matching button selects the option; a checked sender outside the array writes
  // nothing.
  for (int i = 0; i < 4; ++i) {
    if (&sender == buttons[i]) channel_.SetFeatureOption("PageMark", kPageMarkOptions[i]);
  }
}

// Copies each default over its setting in the driver and leaves the controls alone until
// LoadSettings reads everything back.
void TfrmMain::ButtonResetDefaultClick(ui::Component&) {
  // PrintDualColorSupport is read by the load but is not listed, so a reset leaves it as it is.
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
    // For PageMark this asks for PageMarkDefault.
    std::string defaultOption = channel_.GetFeatureOption(std::string(keyword) + "Default");
    // A default the plug-in did not give is no option to set: the empty
    // text a lost reply leaves would be written as the setting.
    if (channel_.TimedOut()) continue;
    channel_.SetFeatureOption(keyword, defaultOption);
  }
  // Comes after the loop because it clears the feature list, and with an empty list the defaults
  // would not be written.
  LoadSettings();
}

}  // namespace pravik::tunedeck
