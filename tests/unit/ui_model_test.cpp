// The component model: ownership, property access by name, layout, fonts,
// labelled edits, page controls and pictures, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms.h"
#include "ui/headless.h"
#include "ui/layout.h"

namespace pravik::ui {
namespace {

// The fixture gives every test a fresh, already shown form with a 486 x 388 client area; the
// docking numbers below are worked out from that size. The form is created with the application as
// its owner and is held by a plain pointer, and the fixture has no teardown that touches it, so a
// test may delete the form itself.
class UiModel : public ::testing::Test {
 protected:
  UiModel() : form(new Form(&app)) {
    form->SetName("Form1");
    form->SetClientSize(486, 388);
    form->Show();
  }
  // Must stay declared before form: members are initialised in declaration order, and the form's
  // initialiser takes the address of app.
  Application app;
  Form* form;
};

TEST_F(UiModel, OwnerKeepsComponentsInCreationOrderAndDestroysThem) {
  auto* panel = Add<Panel>(form, "Panel1", form);
  auto* label = Add<Label>(form, "Label1", panel);
  auto* timer = Add<Timer>(form, "Timer1");
  // The label counts although its parent is the panel: the first argument of Add decides the
  // owner, the third the parent, and the two lists are separate.
  ASSERT_EQ(form->ComponentCount(), 3u);
  EXPECT_EQ(&form->Components(0), panel);
  EXPECT_EQ(&form->Components(2), timer);
  EXPECT_EQ(form->FindComponent("Label1"), label);
  EXPECT_EQ(form->FindComponent("Nothing"), nullptr);
  EXPECT_EQ(label->Owner(), form);
  EXPECT_EQ(label->Parent(), panel);
  // A deleted component takes itself off both lists, so the form drops from 3 components to 2 and
  // the panel from 1 control to 0.
  delete label;
  EXPECT_EQ(form->ComponentCount(), 2u);
  EXPECT_EQ(panel->ControlCount(), 0u);
  delete form;  // takes the rest with it
}

// Walks a table of component kinds, each with the one text property it publishes, and checks that
// the names found, the writes and the reads by name agree with it.
TEST_F(UiModel, TextPropertiesByName) {
  struct Case {
    Component* component;
    const char* property;  // the one it publishes, or nullptr
  };
  // Made ahead of the table because two rows need it: its inner label publishes Caption, while the
  // edit itself publishes Text.
  auto* edit = Add<LabeledEdit>(form, "LabeledEditName", form);
  std::vector<Case> cases = {
      {form, "Caption"},
      {Add<Panel>(form, "PanelPaperType", form), "Caption"},
      {Add<GroupBox>(form, "GroupBoxPapers", form), "Caption"},
      {Add<Label>(form, "LabelTrimTop", form), "Caption"},
      {Add<Button>(form, "ButtonClose", form), "Caption"},
      {Add<SpeedButton>(form, "SpeedButtonEditPaper", form), "Caption"},
      {Add<CheckBox>(form, "CheckBoxAutoFeed", form), "Caption"},
      {Add<RadioButton>(form, "RadioButtonPrintModeFast", form), "Caption"},
      {Add<MenuItem>(form, "OpenPreviewImage1"), "Caption"},
      {&edit->EditLabel(), "Caption"},
      {edit, "Text"},
      {Add<ComboBox>(form, "ComboBoxZoom", form), nullptr},
      {Add<TrackBar>(form, "TrackBarOffsetX", form), nullptr},
      {Add<ListView>(form, "ListView1", form), nullptr},
      {Add<Image>(form, "ImageDisplay", form), nullptr},
      {Add<Bevel>(form, "Bevel1", form), nullptr},
      {Add<PageControl>(form, "PageControlPrint", form), nullptr},
      {Add<Timer>(form, "Timer1"), nullptr},
      {Add<ImageList>(form, "ImageList1"), nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = c.component->Name();
    // A nullptr becomes an empty string, which equals neither name, so the same two checks expect
    // false for a component that publishes nothing.
    const std::string published = c.property != nullptr ? c.property : "";
    EXPECT_EQ(c.component->HasProperty("Caption"), published == "Caption") << name;
    EXPECT_EQ(c.component->HasProperty("Text"), published == "Text") << name;
    // Property names are matched with their case.
    EXPECT_FALSE(c.component->HasProperty("caption")) << name;
    if (c.property == nullptr) {
      EXPECT_FALSE(c.component->SetProperty("Caption", "x")) << name;
      continue;
    }
    EXPECT_TRUE(c.component->SetProperty(c.property, "打印设置")) << name;
    EXPECT_EQ(c.component->GetProperty(c.property), "打印设置") << name;
  }
  // A write by name has to land in the same state the typed accessors read, not in a separate
  // store.
  EXPECT_EQ(form->Caption(), "打印设置");
  EXPECT_EQ(edit->Text(), "打印设置");
}

// The wizard's bottom row: a bevel line and a padded panel at the bottom,
// two buttons docked right, the second with a right margin.
TEST_F(UiModel, AlignDocksWithPaddingAndMargins) {
  auto* bevel = Add<Bevel>(form, "Bevel1", form);
  auto* panel1 = Add<Panel>(form, "Panel1", form);
  auto* panel2 = Add<Panel>(form, "Panel2", form);
  panel1->SetHeight(45);
  // This panel is docked before the bevel, yet ends up above it: among controls with the same
  // alignment the creation order decides, not the order of the SetAlign calls.
  panel1->SetAlign(Align::Bottom);
  panel1->SetBevelOuter(BevelCut::None);
  panel1->SetPadding(Spacing::All(8));
  bevel->SetHeight(8);
  bevel->SetAlign(Align::Bottom);
  panel2->SetBevelOuter(BevelCut::None);
  panel2->SetAlign(Align::Client);
  panel2->SetPadding(Spacing::All(16));
  auto* install = Add<Button>(form, "ButtonInstall", panel1);
  install->SetBounds(0, 0, 78, 29);
  install->SetAlign(Align::Right);
  auto* cancel = Add<Button>(form, "ButtonCancel", panel1);
  cancel->SetBounds(0, 0, 75, 29);
  cancel->SetAlignWithMargins(true);
  // Only the third value, the right margin, is set. It counts because SetAlignWithMargins was
  // turned on.
  cancel->SetMargins({0, 0, 12, 0});
  cancel->SetAlign(Align::Right);
  auto* group = Add<GroupBox>(form, "GroupBox1", panel2);
  group->SetHeight(153);
  group->SetAlign(Align::Top);

  // The bevel was created first, so it is the lowest; the panel sits above it.
  EXPECT_EQ(bevel->BoundsRect(), (Rect{0, 380, 486, 388}));
  // The bevel takes 380 to 388, so the 45 high panel ends at 380 and starts at 335.
  EXPECT_EQ(panel1->BoundsRect(), (Rect{0, 335, 486, 380}));
  // The padding of 8 puts the right edge at 486 - 8 = 478 and the left at 478 - 78 = 400. The
  // height is 45 - 2 * 8 = 29.
  EXPECT_EQ(install->BoundsRect(), (Rect{400, 8, 478, 37}));
  // Docked against the first button: 400 less the margin of 12 gives a right edge of 388, and 388
  // - 75 = 313.
  EXPECT_EQ(cancel->BoundsRect(), (Rect{313, 8, 388, 37}));
  EXPECT_EQ(panel2->BoundsRect(), (Rect{0, 0, 486, 335}));
  EXPECT_EQ(group->BoundsRect(), (Rect{16, 16, 470, 169}));

  // Hidden aligned controls give up their room; resizing re-flows.
  bevel->Hide();
  // Without the bevel the panel reaches the form's bottom edge: 388 - 45 = 343.
  EXPECT_EQ(panel1->Top(), 343);
  form->SetClientSize(600, 400);
  EXPECT_EQ(install->Left(), 600 - 8 - 78);
  EXPECT_EQ(panel2->BoundsRect(), (Rect{0, 0, 600, 355}));
}

TEST_F(UiModel, ContainerFramesShrinkTheAlignArea) {
  auto* panel = Add<Panel>(form, "PanelImagePreview", form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetBevelOuter(BevelCut::Lowered);
  panel->SetBorderWidth(4);
  auto* inner = Add<Panel>(form, "PanelDisplay", panel);
  inner->SetAlign(Align::Client);
  // The inset of 5 on each side is the border width of 4 plus 1 for the lowered bevel.
  EXPECT_EQ(inner->BoundsRect(), (Rect{5, 5, 195, 95}));
  auto* group = Add<GroupBox>(form, "GroupBoxTrim", form);
  group->SetBounds(0, 0, 200, 100);
  auto* row = Add<Panel>(form, "PanelTrimTop", group);
  row->SetAlign(Align::Top);
  row->SetHeight(30);
  // Measured with the group's own font, so the expected rows follow the font instead of a fixed
  // number. The frame takes 2 on the sides, and the caption height plus 2 at the top.
  int captionHeight = HeadlessPlatform::Measure(group->Font(), "0").Height;
  EXPECT_EQ(row->BoundsRect(), (Rect{2, captionHeight + 2, 198, captionHeight + 32}));
}

TEST_F(UiModel, FontsFlowToControlsThatTakeTheirParents) {
  Font yahei;
  yahei.Name = "微软雅黑";
  yahei.Height = -12;
  form->SetFont(yahei);
  auto* panel = Add<Panel>(form, "Panel4", form);
  auto* label = Add<Label>(form, "LabelVersion", panel);
  auto* own = Add<Label>(form, "LabelOwn", panel);
  Font grey = yahei;
  grey.Color = kGray;
  // Setting a font on a control cuts it off from its parent: ParentFont turns false, and the later
  // change of the form's font passes it by.
  own->SetFont(grey);
  EXPECT_EQ(label->Font().Name, "微软雅黑");
  Font tahoma = form->Font();
  tahoma.Name = "Tahoma";
  form->SetFont(tahoma);
  EXPECT_EQ(panel->Font().Name, "Tahoma");
  EXPECT_EQ(label->Font().Name, "Tahoma");
  EXPECT_EQ(own->Font().Name, "微软雅黑");
  EXPECT_FALSE(own->ParentFont());
  // Height is negative and in pixels, size in points, at 96 pixels to 72 points: 12 * 72 / 96 = 9,
  // and the other way 12 * 96 / 72 = 16.
  EXPECT_EQ(yahei.Size(), 9);
  Font f;
  f.SetSize(12);
  EXPECT_EQ(f.Height, -16);
}

TEST_F(UiModel, LabelSizesToItsTextAndKeepsItsRightEdgeWhenRightAligned) {
  auto* label = Add<Label>(form, "LabelVersion", form);
  label->SetBounds(100, 10, 50, 14);
  label->SetAlignment(Alignment::Right);
  label->SetCaption("Ver:3.1.15.12");
  Size want = HeadlessPlatform::Measure(label->Font(), "Ver:3.1.15.12");
  EXPECT_EQ(label->Width(), want.Width);
  EXPECT_EQ(label->Height(), want.Height);
  // The right edge set by the bounds was 100 + 50 = 150. The new caption changes the width, so the
  // left edge has to move to hold it.
  EXPECT_EQ(label->Left() + label->Width(), 150);
  // "&&" shows as one ampersand and is measured so.
  label->SetAlignment(Alignment::Left);
  label->SetCaption("Save&&Reset");
  EXPECT_EQ(label->Width(), HeadlessPlatform::Measure(label->Font(), "Save&Reset").Width);
  // A single ampersand is dropped, even at the end of the text, and a doubled one leaves one.
  EXPECT_EQ(DisplayText("&Open && &Close&"), "Open & Close");
}

TEST_F(UiModel, LabeledEditPlacesItsOwnLabel) {
  auto* panel = Add<Panel>(form, "PanelNetworkSetting", form);
  auto* edit = Add<LabeledEdit>(form, "LabeledEditIP", panel);
  edit->SetLabelPosition(LabelPosition::Left);
  edit->SetBounds(48, 6, 121, 25);
  Label& label = edit->EditLabel();
  label.SetCaption("IP: ");
  EXPECT_EQ(label.Owner(), edit);
  EXPECT_EQ(label.Parent(), panel);
  // The label ends 3 pixels before the edit's left edge at 48 and is centred on the edit's height
  // of 25.
  EXPECT_EQ(label.Left() + label.Width() + 3, 48);
  EXPECT_EQ(label.Top(), 6 + (25 - label.Height()) / 2);
  // A longer caption (translation) moves the label, not the edit.
  label.SetCaption("Model Address: ");
  EXPECT_EQ(label.Left() + label.Width() + 3, 48);
  EXPECT_EQ(edit->Left(), 48);
  // The label is a sibling on the panel, not a child of the edit, so the edit must pass its
  // enabled and visible state on to it.
  edit->SetEnabled(false);
  edit->Hide();
  EXPECT_FALSE(label.Enabled());
  EXPECT_FALSE(label.Visible());
  edit->SetLabelPosition(LabelPosition::Above);
  // The label is hidden by now and is still placed: flush with the edit's left edge, its bottom 3
  // above the edit's top.
  EXPECT_EQ(label.Left(), 48);
  EXPECT_EQ(label.Top() + label.Height() + 3, 6);
}

TEST_F(UiModel, PageControlShowsOnlyTheActivePageAndVisibleTabs) {
  auto* pages = Add<PageControl>(form, "PageControlPrint", form);
  std::vector<TabSheet*> sheets;
  for (const char* name : {"TabSheetPrint", "TabSheetBT", "TabSheetNet", "TabSheetWifi", "TabSheetFirmware"}) {
    sheets.push_back(Add<TabSheet>(form, name, pages));
  }
  // The first sheet added becomes the active page without being asked.
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  for (int i : {1, 2, 3}) sheets[static_cast<size_t>(i)]->SetTabVisible(false);
  EXPECT_EQ(pages->VisibleTabs(), (std::vector<TabSheet*>{sheets[0], sheets[4]}));
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[4]->Visible());
  pages->UserSelectPage(sheets[2]);  // its tab is hidden: no change
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  pages->UserSelectPage(sheets[4]);
  EXPECT_EQ(pages->ActivePage(), sheets[4]);
  EXPECT_FALSE(sheets[0]->Visible());
  // Hiding the active page's tab hands over to the nearest visible tab.
  sheets[4]->SetTabVisible(false);
  // Sheets 1 to 3 were hidden above, so sheet 0 is the only tab left to take over.
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_EQ(sheets[0]->Align(), Align::Client);
}

TEST_F(UiModel, ImagePlacesItsPicture) {
  auto* image = Add<Image>(form, "ImageDisplay", form);
  image->SetPicture(Bitmap(200, 100));
  struct Case {
    bool stretch, proportional, center;
    Rect want;  // in a 100 x 100 client area
  };
  // The picture is 200 x 100. Unstretched it runs past the area; proportional scales both sides by
  // the smaller ratio, 100 / 200, to 100 x 50, and centring then leaves (100 - 50) / 2 = 25 above
  // it.
  for (Case c : {Case{false, false, false, {0, 0, 200, 100}}, Case{true, false, false, {0, 0, 100, 100}},
                 Case{true, true, false, {0, 0, 100, 50}}, Case{true, true, true, {0, 25, 100, 75}},
                 Case{false, true, true, {0, 25, 100, 75}}}) {
    image->SetStretch(c.stretch);
    image->SetProportional(c.proportional);
    image->SetCenter(c.center);
    EXPECT_EQ(image->PictureRect(100, 100), c.want) << c.stretch << c.proportional << c.center;
  }
  // Proportional alone never enlarges.
  image->SetPicture(Bitmap(20, 10));
  // Proportional and center are still on from the last case, so the 20 x 10 picture keeps its size
  // and is only centred, at (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45.
  image->SetStretch(false);
  EXPECT_EQ(image->PictureRect(100, 100), (Rect{40, 45, 60, 55}));
}

TEST_F(UiModel, ListViewKeepsHiddenSubItemsAndSelection) {
  auto* list = Add<ListView>(form, "ListView1", form);
  list->SetViewStyle(ViewStyle::Report);
  list->AddColumn("Name", 200);
  list->AddColumn("Port", 200);
  // There are two columns, for the caption and the first sub-item. The second sub-item has no
  // column and must still be kept as data.
  list->AddItem({"Pravik LX20", {"USB001", "USB\\VID_1234&PID_0001\\USB001"}, 0});
  list->AddItem({"Pravik LX30", {"192.168.1.20", "192.168.1.20"}, 0});
  list->AddItem({"Pravik LX40", {"192.168.1.21", "192.168.1.21"}, 0});
  list->SetItemIndex(2);
  list->DeleteItem(0);
  // The selection stays with the item, not the index: removing row 0 shifts the selected row from
  // 2 to 1. Removing the selected row itself clears the selection.
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Selected()->SubItems[1], "192.168.1.21");
  list->DeleteItem(1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->Selected(), nullptr);
  list->SetColumnWidth(1, list->Width() - list->Column(0).Width - 16);
  EXPECT_EQ(list->Column(1).Width, 250 - 200 - 16);
}

TEST_F(UiModel, FocusGoesOnlyToControlsThatCanTakeIt) {
  auto* edit = Add<Edit>(form, "LabeledEditIP", form);
  auto* other = Add<Edit>(form, "Other", form);
  edit->SetFocus();
  EXPECT_TRUE(edit->Focused());
  other->SetEnabled(false);
  other->SetFocus();
  EXPECT_TRUE(edit->Focused());
  // The other edit is disabled, so nothing can take the focus, and the form must not keep a
  // pointer to the deleted control.
  delete edit;
  EXPECT_EQ(form->ActiveControl(), nullptr);
}

}  // namespace
}  // namespace pravik::ui

namespace pravik::ui {
namespace {

TEST(UiAccessibleNames, AccessKeyMarkersAreNotRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Save", "Save"}, {"Save&&Reset", "Save&Reset"}, {"&Save&&&Reset", "Save&Reset"}, {"Tail&", "Tail"},
      {"保存并重启生效", "保存并重启生效"}, {"", ""},
  };
  // In the third case the first marker goes, the next two ampersands make one, and the fourth is a
  // marker again.
  for (const auto& [caption, read] : cases) EXPECT_EQ(DisplayText(caption), read) << caption;
}

TEST_F(UiModel, ANameComesFromTheLabelThenTheOwnNameThenTheCaption) {
  auto* row = Add<Panel>(form, "PanelZoom", form);
  row->SetCaption("&Zoom:");
  auto* bar = Add<TrackBar>(form, "TrackBar1", row);
  auto* picture = Add<Image>(form, "Image1", form);
  auto* button = Add<Button>(form, "Button1", form);
  button->SetCaption("Save&&Reset");
  auto* edit = Add<Edit>(form, "Edit1", form);
  edit->SetText("typed");
  // Sitting on a captioned panel gives no name by itself; the link made next does.
  EXPECT_EQ(bar->SpokenName(), "");
  bar->SetAccessibleLabel(row);
  EXPECT_EQ(bar->SpokenName(), "Zoom:");
  row->SetCaption("Scale:");  // read when asked, not when linked
  EXPECT_EQ(bar->SpokenName(), "Scale:");
  picture->SetAccessibleName("Preview");
  EXPECT_EQ(picture->SpokenName(), "Preview");
  // With no label and no name of its own, the button falls back to its caption, read without
  // markers.
  EXPECT_EQ(button->SpokenName(), "Save&Reset");
  EXPECT_EQ(edit->SpokenName(), "") << "what was typed is no name";
}

TEST_F(UiModel, ALabelledEditIsNamedByItsLabelAndATabStripByItsPage) {
  auto* edit = LeftLabeledEdit(form, "LabeledEdit1", form, "BT Password: ", 100, 10, 120, 21);
  edit->SetText("1234");
  // The helper's caption goes to the edit's own label, which names the edit without an explicit
  // link. The trailing space is kept, and the typed text plays no part.
  EXPECT_EQ(edit->SpokenName(), "BT Password: ");
  auto* pages = Add<PageControl>(form, "PageControl1", form);
  auto* first = Add<TabSheet>(form, "TabSheet1", pages);
  first->SetCaption("&Print");
  auto* second = Add<TabSheet>(form, "TabSheet2", pages);
  second->SetCaption("Bluetooth");
  pages->SetActivePage(first);
  // The tab strip has no name of its own here: it is read as the active page's caption, without
  // the marker, and changes with the page.
  EXPECT_EQ(pages->SpokenName(), "Print");
  pages->SetActivePage(second);
  EXPECT_EQ(pages->SpokenName(), "Bluetooth");
}

}  // namespace
}  // namespace pravik::ui
