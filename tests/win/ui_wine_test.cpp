// The form library with real windows: genuine input messages raise the same
// events and leave the same state as the headless setters do.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/win/unicode.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/win/mouse_click.h"
#include "ui/forms.h"
#include "ui/win/dpi.h"
#include "ui/win/form_peer.h"
#include "ui/win/gdi.h"
#include "ui/win/win_platform.h"
#include "ui/win/window_peer.h"

namespace pravik::ui {
namespace {

// One form with the controls under test and a log of their events.
struct TestForm {
  // The order matters here. Starting values are set before the handlers are attached, so setup
  // leaves the log empty, and Show comes last so that the windows are made from a complete form.
  // The handlers capture this, so the struct must stay at its address for as long as events can
  // fire.
  explicit TestForm(Application& app) : form(new Form(&app)) {
    form->SetName("frmTest");
    form->SetClientSize(400, 300);
    box = Add<CheckBox>(form, "CheckBox1", form);
    box->SetBounds(10, 10, 120, 20);
    disabledBox = Add<CheckBox>(form, "CheckBox2", form);
    disabledBox->SetBounds(10, 34, 120, 20);
    disabledBox->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
      radio[i] = Add<RadioButton>(form, "Radio" + std::to_string(i), form);
      radio[i]->SetBounds(140, 10 + 24 * i, 80, 20);
    }
    bar = Add<TrackBar>(form, "TrackBar1", form);
    bar->SetBounds(10, 90, 200, 32);
    bar->SetMax(100);
    bar->SetPageSize(10);
    bar->SetPosition(50);
    combo = Add<ComboBox>(form, "ComboBox1", form);
    combo->SetBounds(10, 130, 120, 21);
    combo->SetItems({"50%", "100%", "150%"});
    combo->SetItemIndex(0);
    edit = Add<Edit>(form, "Edit1", form);
    edit->SetBounds(10, 160, 120, 21);
    button = Add<Button>(form, "Button1", form);
    button->SetBounds(200, 160, 75, 25);
    button->SetDefault(true);
    // One handler serves all six controls because it takes the name from the sender; the disabled
    // box is included so that a click wrongly let through would show up in the log.
    for (Control* c : std::vector<Control*>{box, disabledBox, radio[0], radio[1], radio[2], button}) {
      c->OnClick = [this](Component& s) { log.push_back(s.Name() + ":click"); };
    }
    // The position is read from the control while the event runs, not passed in, so the logged
    // number also proves that the model had changed before the event was raised.
    bar->OnChange = [this](Component& s) { log.push_back(s.Name() + ":change " + std::to_string(bar->Position())); };
    combo->OnChange = [this](Component& s) { log.push_back(s.Name() + ":change " + combo->Text()); };
    edit->OnChange = [this](Component& s) { log.push_back(s.Name() + ":change " + edit->Text()); };
    form->Show();
  }

  // Events and state after a step, for comparison.
  std::string Snapshot() const {
    // Events and state go into one string so that a single comparison catches a missing, extra or
    // reordered event as well as a wrong value. After the first headless step it starts
    // "CheckBox1:click; | box=1 off=0" and ends "bar=50 combo=0 edit=".
    std::string s;
    for (const std::string& line : log) s += line + "; ";
    s += "| box=" + std::to_string(box->Checked()) + " off=" + std::to_string(disabledBox->Checked());
    for (RadioButton* r : radio) s += " r=" + std::to_string(r->Checked());
    s += " bar=" + std::to_string(bar->Position()) + " combo=" + std::to_string(combo->ItemIndex()) +
         " edit=" + edit->Text();
    return s;
  }

  Form* form;
  CheckBox* box;
  CheckBox* disabledBox;
  RadioButton* radio[3];
  TrackBar* bar;
  ComboBox* combo;
  Edit* edit;
  Button* button;
  std::vector<std::string> log;
};

// The control must already have its peer, so call this only once the form has been shown or its
// handle has been asked for.
HWND Hwnd(Control* c) { return reinterpret_cast<HWND>(c->GetPeer()->Handle()); }

// Handles whatever is waiting and returns at the first call that finds nothing, as a timeout of 0
// never waits. Posted messages take effect only here, so tests call it before they look at
// results.
void Pump(Application& app) {
  while (app.HandleMessage(0)) {
  }
}

// The keys are posted, not sent: a sent message goes straight to the window procedure and skips
// the message loop, where key preview and the default button get their chance.
void Key(Application& app, Control* target, WPARAM key) {
  SetFocus(Hwnd(target));
  PostMessageW(Hwnd(target), WM_KEYDOWN, key, 1);
  // The top two bits of the last argument mark the key as previously down and now released, as a
  // real WM_KEYUP does; the low part is a repeat count of 1.
  PostMessageW(Hwnd(target), WM_KEYUP, key, 0xC0000001);
  Pump(app);
}

// One user action told twice, once as window messages and once as calls on the model. The
// functions take the form as an argument, so the same step can run against either one.
struct Step {
  const char* what;
  std::function<void(Application&, TestForm&)> genuine;  // real input messages
  std::function<void(TestForm&)> headless;               // the setters (or the user entry)
  std::vector<std::string> events;                       // what both must raise
};

// The steps build on each other and must run in this order on one form: the track bar goes 50, 51,
// 61, 100 and then stays at 100, and the edit grows from empty to 789. A step put in between must
// leave the state that the later ones expect, or their events change.
std::vector<Step> Steps() {
  return {
      {"BM_CLICK on a check box",
       [](Application& app, TestForm& f) {
         SendMessageW(Hwnd(f.box), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.box->SetChecked(true); },
       {"CheckBox1:click"}},
      {"BM_CLICK on it again",
       [](Application& app, TestForm& f) {
         // The second click unchecks the box. The click event is expected for both directions, not
         // just for checking.
         SendMessageW(Hwnd(f.box), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.box->SetChecked(false); },
       {"CheckBox1:click"}},
      {"BM_CLICK on a disabled check box",
       [](Application& app, TestForm& f) {
         // Neither side may raise an event or change the box. The headless side goes through
         // UserClick, the user's entry, because the step is about input being refused and not
         // about a program setting the value.
         SendMessageW(Hwnd(f.disabledBox), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.disabledBox->UserClick(); },
       {}},
      {"BM_CLICK on radio 1",
       [](Application& app, TestForm& f) {
         SendMessageW(Hwnd(f.radio[1]), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.radio[1]->SetChecked(true); },
       {"Radio1:click"}},
      {"BM_CLICK on radio 2",
       [](Application& app, TestForm& f) {
         // Checking radio 2 also unchecks radio 1, yet only the newly checked button raises a
         // click; the snapshot's three r= values show that the other one went off.
         SendMessageW(Hwnd(f.radio[2]), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.radio[2]->SetChecked(true); },
       {"Radio2:click"}},
      {"BM_CLICK on the checked radio 2",
       [](Application& app, TestForm& f) {
         // The button is already checked, so nothing changes and no event is expected, from the
         // window or from the setter.
         SendMessageW(Hwnd(f.radio[2]), BM_CLICK, 0, 0);
         Pump(app);
       },
       [](TestForm& f) { f.radio[2]->SetChecked(true); },
       {}},
      {"right arrow on the track bar",
       [](Application& app, TestForm& f) { Key(app, f.bar, VK_RIGHT); },
       [](TestForm& f) { f.bar->SetPosition(f.bar->Position() + 1); },
       {"TrackBar1:change 51"}},
      {"page down on the track bar",
       [](Application& app, TestForm& f) { Key(app, f.bar, VK_NEXT); },
       [](TestForm& f) { f.bar->SetPosition(f.bar->Position() + f.bar->PageSize()); },
       {"TrackBar1:change 61"}},
      {"end on the track bar",
       [](Application& app, TestForm& f) { Key(app, f.bar, VK_END); },
       [](TestForm& f) { f.bar->SetPosition(f.bar->Max()); },
       {"TrackBar1:change 100"}},
      {"right arrow at the end",
       [](Application& app, TestForm& f) { Key(app, f.bar, VK_RIGHT); },
       [](TestForm& f) { f.bar->SetPosition(f.bar->Position() + 1); },
       {}},
      {"down arrow in the combo box",
       [](Application& app, TestForm& f) { Key(app, f.combo, VK_DOWN); },
       [](TestForm& f) { f.combo->UserSelect(f.combo->ItemIndex() + 1); },
       {"ComboBox1:change 100%"}},
      {"typing in the edit",
       [](Application& app, TestForm& f) {
         // Only the character message is posted, as that is what inserts text into an edit. The
         // focus stays here for the next step, which does not set it again.
         SetFocus(Hwnd(f.edit));
         PostMessageW(Hwnd(f.edit), WM_CHAR, L'7', 1);
         Pump(app);
       },
       [](TestForm& f) { f.edit->SetText(f.edit->Text() + "7"); },
       {"Edit1:change 7"}},
      {"typing goes on after the caret",
       [](Application& app, TestForm& f) {
         // Guards against the change handler writing the text back to the window, which would put
         // the caret at the start: the log would then read 87 and 987 instead of 78 and 789.
         PostMessageW(Hwnd(f.edit), WM_CHAR, L'8', 1);
         PostMessageW(Hwnd(f.edit), WM_CHAR, L'9', 1);
         Pump(app);
       },
       [](TestForm& f) {
         // Two separate calls, because each typed character raises its own change event and the
         // logs must match entry for entry.
         f.edit->SetText(f.edit->Text() + "8");
         f.edit->SetText(f.edit->Text() + "9");
       },
       {"Edit1:change 78", "Edit1:change 789"}},
      {"Enter presses the default button",
       [](Application& app, TestForm& f) { Key(app, f.edit, VK_RETURN); },
       [](TestForm& f) { f.button->UserClick(); },
       {"Button1:click"}},
  };
}

// The headless run is checked against the listed events, and the real run is then compared with
// the headless snapshots, so the real events are checked through them. Each run has its own block,
// so the first application is gone before the second one starts.
TEST(UiWine, GenuineInputRaisesWhatTheSettersRaise) {
  std::vector<std::string> headless, genuine;
  {
    Application app;
    TestForm f(app);
    for (const Step& step : Steps()) {
      // Only the events are reset between steps; the state of the controls carries over.
      f.log.clear();
      step.headless(f);
      EXPECT_EQ(f.log, step.events) << step.what;
      headless.push_back(f.Snapshot());
    }
  }
  {
    Application app(std::make_unique<win::Win32Platform>());
    TestForm f(app);
    // Lets the messages caused by showing the form pass before the first step, so that they do not
    // mix with its input.
    Pump(app);
    for (const Step& step : Steps()) {
      f.log.clear();
      step.genuine(app, f);
      genuine.push_back(f.Snapshot());
      // The window shows what the model holds.
      EXPECT_EQ(SendMessageW(Hwnd(f.box), BM_GETCHECK, 0, 0), f.box->Checked() ? BST_CHECKED : BST_UNCHECKED);
      EXPECT_EQ(SendMessageW(Hwnd(f.bar), TBM_GETPOS, 0, 0), f.bar->Position());
      EXPECT_EQ(SendMessageW(Hwnd(f.combo), CB_GETCURSEL, 0, 0), f.combo->ItemIndex());
    }
  }
  // Stops the test here on a mismatch, since the loop below indexes both lists by step.
  ASSERT_EQ(genuine.size(), headless.size());
  std::vector<Step> steps = Steps();
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(genuine[i], headless[i]) << steps[i].what;
}

// Five setters but four log entries: setting the combo box's index from code raises no change
// event, while a user's selection does. The edit is the likeliest to raise twice, since a
// single-line edit control reports a change to its parent even when the program sets the text.
TEST(UiWine, SettersReachTheWindowsWithoutRaisingTwice) {
  Application app(std::make_unique<win::Win32Platform>());
  TestForm f(app);
  f.box->SetChecked(true);
  f.radio[0]->SetChecked(true);
  f.bar->SetPosition(20);
  f.combo->SetItemIndex(2);
  f.edit->SetText("40.0");
  Pump(app);
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"CheckBox1:click", "Radio0:click", "TrackBar1:change 20", "Edit1:change 40.0"}));
  EXPECT_EQ(SendMessageW(Hwnd(f.box), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Hwnd(f.radio[0]), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(Hwnd(f.bar), TBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(SendMessageW(Hwnd(f.combo), CB_GETCURSEL, 0, 0), 2);
  wchar_t text[32] = {};
  GetWindowTextW(Hwnd(f.edit), text, 32);
  EXPECT_STREQ(text, L"40.0");
  // A disabled parent keeps the input from its children's windows too.
  f.form->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Hwnd(f.form)));
}

// Screen readers find controls by their window text: every caption is it,
// including those we draw ourselves, and it follows a translation.
TEST(UiWine, CaptionsAreWindowTexts) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  form->SetCaption("打印机管理");
  auto* panel = Add<Panel>(form, "PanelPaperType", form);
  auto* group = Add<GroupBox>(form, "GroupBoxPapers", form);
  auto* label = Add<Label>(form, "LabelTrimTop", form);
  auto* speed = Add<SpeedButton>(form, "SpeedButtonPrintTestPage", form);
  auto* edit = Add<LabeledEdit>(form, "LabeledEditName", form);
  auto* pages = Add<PageControl>(form, "PageControlPrint", form);
  auto* sheet = Add<TabSheet>(form, "TabSheetPrint", pages);
  // The labelled edit takes part through its inner label, which is a control with a window of its
  // own. The page control is left out, since its visible text comes from its sheets.
  std::vector<Control*> captioned = {form, panel, group, label, speed, &edit->EditLabel(), sheet};
  // Captions are set once before the windows are shown and again afterwards, so both the text
  // given at the start and a later change are covered.
  for (Control* c : captioned) c->SetCaption("纸张类型:");
  form->Show();
  // The speed button gets a caption of two lines to show that a line break survives the way to the
  // window and back.
  for (Control* c : captioned) c->SetCaption(c == speed ? "Print\nTestPage" : "PaperType:");
  for (Control* c : captioned) {
    int n = GetWindowTextLengthW(Hwnd(c));
    // The reported length leaves out the terminating null, so the buffer has one more place and is
    // then cut to the count really copied. For "PaperType:" that is a length of 10, a buffer of 11
    // and a final size of 10.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Hwnd(c), text.data(), n + 1)));
    EXPECT_EQ(pravik::win::Narrow(text), c->Caption()) << c->Name();
  }
  // The tab control keeps its own copy of the label, apart from the sheet's window text, so it has
  // to be asked separately. Index 0 is the only sheet.
  TCITEMW item{};
  wchar_t tab[32] = {};
  item.mask = TCIF_TEXT;
  item.pszText = tab;
  item.cchTextMax = 32;
  SendMessageW(Hwnd(pages), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(tab, L"PaperType:");
}

// The user's high-contrast choice as the profile keeps it (Wine's
// SystemParametersInfo does not report it), taken back at the end.
class HighContrastChoice {
 public:
  explicit HighContrastChoice(bool on) {
    DWORD size = sizeof old_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"Flags", RRF_RT_REG_SZ, nullptr, old_, &size) == ERROR_SUCCESS;
    Write(on ? L"127" : L"126");
  }
  ~HighContrastChoice() {
    if (had_) {
      Write(old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Flags");
    }
  }
  HighContrastChoice(const HighContrastChoice&) = delete;
  HighContrastChoice& operator=(const HighContrastChoice&) = delete;

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Accessibility\\HighContrast";
  static void Write(const wchar_t* flags) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Flags", REG_SZ, flags,
                    static_cast<DWORD>((wcslen(flags) + 1) * sizeof(wchar_t)));
  }
  wchar_t old_[16] = {};
  bool had_ = false;
};

// What the form answers a label's WM_CTLCOLORSTATIC with: text and background.
std::pair<COLORREF, COLORREF> LabelColours(Form* form, Label* label) {
  HDC dc = CreateCompatibleDC(nullptr);
  SendMessageW(Hwnd(form), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Hwnd(label)));
  std::pair<COLORREF, COLORREF> colours{GetTextColor(dc), GetBkColor(dc)};
  DeleteDC(dc);
  return colours;
}

TEST(UiWine, AnOpenWindowFollowsTheSchemeInAndOutOfHighContrast) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  form->SetColor(kSilver);
  auto* label = Add<Label>(form, "Label1", form);
  label->SetCaption("Zoom:");
  Font red = label->Font();
  red.Color = kRed;
  label->SetFont(red);
  form->Show();
  const std::pair<COLORREF, COLORREF> own{RGB(0xFF, 0, 0), RGB(0xC0, 0xC0, 0xC0)};
  {
    HighContrastChoice off(false);
    SendMessageW(Hwnd(form), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    EXPECT_EQ(LabelColours(form, label), own);
    HighContrastChoice on(true);
    SendMessageW(Hwnd(form), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    EXPECT_EQ(LabelColours(form, label), std::make_pair(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)));
  }
  // The choice taken back: the next change of colours brings the own ones back.
  SendMessageW(Hwnd(form), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(LabelColours(form, label), own);
}

// A screen reader asks the window; the answer names it as the model does.
TEST(UiWine, ScreenReadersHearTheLabelsNameAndAPicturesRole) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  auto* row = Add<Panel>(form, "PanelZoom", form);
  row->SetCaption("&Zoom:");
  auto* bar = Add<TrackBar>(form, "TrackBar1", row);
  bar->SetAccessibleLabel(row);
  auto* picture = Add<Image>(form, "ImageDisplay", form);
  picture->SetAccessibleName("Preview");
  picture->SetAccessibleRole(AccessibleRole::Graphic);
  auto* plain = Add<TrackBar>(form, "TrackBar2", form);
  form->Show();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Case {
    Control* control;
    const wchar_t* name;
    long role;
  };
  // A track bar's role stays the system's: what it says for a bar of its own.
  long systemsRole = 0;
  {
    IAccessible* standard = nullptr;
    ASSERT_EQ(CreateStdAccessibleObject(Hwnd(plain), OBJID_CLIENT, IID_IAccessible,
                                        reinterpret_cast<void**>(&standard)),
              S_OK);
    VARIANT self, role;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VariantInit(&role);
    standard->get_accRole(self, &role);
    systemsRole = role.lVal;
    standard->Release();
  }
  for (const Case& c : {Case{bar, L"Zoom:", systemsRole}, Case{picture, L"Preview", ROLE_SYSTEM_GRAPHIC}}) {
    IAccessible* acc = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Hwnd(c.control), OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&acc)),
              S_OK)
        << c.control->Name();
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(acc->get_accName(self, &name), S_OK);
    EXPECT_STREQ(name, c.name);
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(acc->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, c.role) << c.control->Name();
    acc->Release();
  }
  // A control without a name of its own is left to the system.
  EXPECT_EQ(SendMessageW(Hwnd(plain), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
}

class CopyDataForm : public Form {
 public:
  explicit CopyDataForm(Component* owner) : Form(owner) {}
  // Records the block first and then hands every message on to the base class. Without that last
  // call the form would lose its standard handling, and WM_CLOSE would no longer end the program.
  void Dispatch(Message& message) override {
    if (message.Msg == WM_COPYDATA) {
      auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
      // The length comes from cbData, as the block need not end in a null, and the bytes are
      // copied because the sender's data is valid only while the message is being handled.
      replies.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
      markers.push_back(data->dwData);
    }
    Form::Dispatch(message);
  }
  std::vector<std::string> replies;
  std::vector<ULONG_PTR> markers;
};

TEST(UiWine, FormDispatchSeesMessagesBeforeTheStandardHandling) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = app.CreateForm<CopyDataForm>();
  ASSERT_NE(form->Handle(), 0u);  // the main form has its window at once
  wchar_t windowClass[64] = {};
  GetClassNameW(reinterpret_cast<HWND>(form->Handle()), windowClass, 64);
  EXPECT_STREQ(windowClass, L"CopyDataForm");  // named after the form's class
  char bytes[] = "DITHER";
  // Leaves out the terminating null: the array has 7 bytes, 6 of which are sent. The leading 7 is
  // the marker and has nothing to do with the length.
  COPYDATASTRUCT data{7, sizeof bytes - 1, bytes};
  LRESULT result =
      SendMessageW(reinterpret_cast<HWND>(form->Handle()), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(result, 0);  // as the default handling leaves it
  EXPECT_EQ(form->replies, std::vector<std::string>{"DITHER"});
  EXPECT_EQ(form->markers, std::vector<ULONG_PTR>{7});
  // The standard handling still runs: WM_CLOSE closes the main form.
  SendMessageW(reinterpret_cast<HWND>(form->Handle()), WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.Terminated());
}

// WM_COPYDATA reaches the form as a block of bytes with its marker, exactly as
// the sender gave them, a block without data included.
// An embedded form is scaled by its host's DPI, and again when the host
// moves to a display of another scale (WM_DPICHANGED_AFTERPARENT): its
// controls in pixels follow, its window keeps its size, and the form's own
// size in 96-DPI units is what that window now holds.
TEST(UiWine, AFormRescalesItsControlsAndKeepsItsWindow) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = app.CreateForm<Form>();
  form->SetClientSize(400, 300);
  auto* button = Add<Button>(form, "Button1", form);
  button->SetBounds(20, 10, 100, 30);
  form->Show();
  const HWND window = reinterpret_cast<HWND>(form->Handle());
  const HWND child = reinterpret_cast<HWND>(button->GetPeer()->Handle());
  auto pixels = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return std::pair<long, long>(r.right - r.left, r.bottom - r.top);
  };
  const int own = win::WindowDpi(window);
  const auto clientBefore = pixels(window);
  auto* peer = win::FormPeer::Of(window);
  ASSERT_NE(peer, nullptr);
  peer->Rescale(own * 3 / 2);
  EXPECT_EQ(pixels(child), (std::pair<long, long>(win::Scale(100, own * 3 / 2), win::Scale(30, own * 3 / 2))));
  EXPECT_EQ(pixels(window), clientBefore);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(form->ClientWidth(), win::Unscale(client.right, own * 3 / 2));
  EXPECT_EQ(button->Width(), 100) << "the model keeps its 96-DPI units";
  SendMessageW(window, 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
  EXPECT_EQ(pixels(child), (std::pair<long, long>(win::Scale(100, own), win::Scale(30, own))));
  EXPECT_EQ(form->ClientWidth(), win::Unscale(client.right, own));
}

// WM_COPYDATA reaches the form as a block of bytes with its marker, exactly as
// the sender gave them, a block without data included.
TEST(UiWine, CopyDataReachesTheFormAsABlock) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = app.CreateForm<Form>();
  // Keeps the pointer just as it arrived. It may be compared after the handler has returned but
  // not read through, since the block belongs to the sender.
  struct Block {
    uintptr_t marker;
    const void* data;
    size_t length;
  };
  std::vector<Block> blocks;
  std::string first;
  form->OnCopyData = [&](Form& sender, uintptr_t marker, const void* data, size_t length) {
    EXPECT_EQ(&sender, form);
    // Only the first block's bytes are copied; the second one comes with a null pointer and a
    // length of 5, so there is nothing to read.
    if (blocks.empty()) first.assign(static_cast<const char*>(data), length);
    blocks.push_back({marker, data, length});
  };
  HWND window = reinterpret_cast<HWND>(form->Handle());
  char bytes[] = "h7";
  // The marker has its highest 32-bit position set. Were it passed through a signed 32-bit type, a
  // 64-bit build would see 0xFFFFFFFF80000001 instead.
  COPYDATASTRUCT withData{0x80000001u, 2, bytes};
  // A null pointer with a length that is not zero: both must arrive unchanged, so the length may
  // not be reset to 0 on the way.
  COPYDATASTRUCT withoutData{3, 5, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&withData)), 0);
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&withoutData));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].marker, 0x80000001u);
  EXPECT_EQ(first, "h7");
  EXPECT_EQ(blocks[1].marker, 3u);
  EXPECT_EQ(blocks[1].data, nullptr);
  EXPECT_EQ(blocks[1].length, 5u);
}

TEST(UiWine, HandleMessageWaitsAtMostItsTimeout) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = app.CreateForm<Form>();
  // Any message left from creating the form would make the next call return true at once instead
  // of running into its timeout.
  Pump(app);
  EXPECT_FALSE(app.HandleMessage(20));
  bool posted = false;
  app.GetPlatform().Post([&] { posted = true; });
  // The posted call is already waiting, so this returns as soon as it has run; 5000 is only the
  // upper limit.
  EXPECT_TRUE(app.HandleMessage(5000));
  EXPECT_TRUE(posted);
  // A timer ticks on the window thread through the same pump.
  auto* timer = Add<Timer>(form, "Timer1");
  int ticks = 0;
  timer->SetInterval(10);
  timer->OnTimer = [&](Component&) {
    ++ticks;
    // Switching the timer off inside its own handler keeps the count at exactly 1, however long
    // the loop goes on.
    timer->SetEnabled(false);
  };
  while (ticks == 0) app.HandleMessage(5000);
  EXPECT_EQ(ticks, 1);
}

TEST(UiWine, ModalFormEndsWhenClosedFromItsWindow) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* main = app.CreateForm<Form>();
  main->Show();
  auto* dialog = new Form(&app);
  dialog->SetBorderStyle(BorderStyle::Dialog);
  dialog->SetPosition(FormPosition::OwnerFormCenter);
  std::vector<std::string> seen;
  bool ownerDisabled = false;
  dialog->OnShow = [&](Component&) {
    seen.push_back("show");
    // Runs inside the modal loop: the owner is disabled by then.
    app.GetPlatform().Post([&] {
      ownerDisabled = !IsWindowEnabled(reinterpret_cast<HWND>(main->Handle()));
      // Posted, so that the modal loop handles the close after this callback has returned.
      PostMessageW(reinterpret_cast<HWND>(dialog->Handle()), WM_CLOSE, 0, 0);
    });
  };
  dialog->OnClose = [&](Form&, CloseAction&) { seen.push_back("close"); };
  // Blocks until the dialog ends. No modal result was set by anyone, so closing the window must
  // yield Cancel.
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
  EXPECT_EQ(seen, (std::vector<std::string>{"show", "close"}));
  EXPECT_TRUE(ownerDisabled);
  // The dialog is hidden again and its owner enabled again by the time ShowModal returns.
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(dialog->Handle())));
  EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(main->Handle())));
}

TEST(UiWine, KeyPreviewSeesKeysFirst) {
  Application app(std::make_unique<win::Win32Platform>());
  TestForm f(app);
  std::vector<uint16_t> keys;
  f.form->SetKeyPreview(true);
  f.form->OnKeyDown = [&](Form&, uint16_t& key) {
    keys.push_back(key);
    if (key == VK_RIGHT) key = 0;  // swallowed: the track bar never sees it
  };
  Pump(app);
  Key(app, f.bar, VK_RIGHT);
  Key(app, f.bar, VK_LEFT);
  EXPECT_EQ(keys, (std::vector<uint16_t>{VK_RIGHT, VK_LEFT}));
  // The position starts at 50. The right arrow is swallowed and the left arrow takes one off,
  // giving 49; had both got through, it would be 50 again.
  EXPECT_EQ(f.bar->Position(), 49);
}

// The panel's way into the driver's preferences: in OnShow the borderless,
// maximised main form becomes a child of the host and fills it.
TEST(UiWine, FormEmbeddedInOnShowFillsTheHost) {
  Application app(std::make_unique<win::Win32Platform>());
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PravikTestHost";
  RegisterClassW(&wc);
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 1000, 700,
                              nullptr, nullptr, wc.hInstance, nullptr);
  auto* form = app.CreateForm<Form>();
  form->SetBorderStyle(BorderStyle::None);
  form->SetWindowState(WindowState::Maximized);
  // A size that differs from the host's client area, so the checks below can pass only if the form
  // was really resized.
  form->SetClientSize(1000, 560);
  auto* panel = Add<Panel>(form, "PanelPaperAndTool", form);
  panel->SetHeight(85);
  panel->SetAlign(Align::Top);
  form->OnShow = [&](Component&) {
    HWND self = reinterpret_cast<HWND>(form->Handle());
    // The parent changes first, because a maximised child fills its parent's client area and not
    // the screen. Passing through the minimised state makes the last call a real change of state,
    // so the maximised size is worked out against the new parent.
    SetParent(self, host);
    SetWindowPos(self, nullptr, 0, 0, 640, 480, SWP_SHOWWINDOW);
    ShowWindow(self, SW_MINIMIZE);
    ShowWindow(self, SW_SHOWMAXIMIZED);
  };
  form->Show();
  Pump(app);
  RECT hostClient, formRect;
  GetClientRect(host, &hostClient);
  GetWindowRect(reinterpret_cast<HWND>(form->Handle()), &formRect);
  // Turns the screen coordinates into the host's client coordinates, treating the rectangle as its
  // two corner points.
  MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&formRect), 2);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and the height. The
  // host's outer size of 1000 x 700 cannot be used here, as it includes the frame and the title
  // bar.
  EXPECT_EQ(formRect.right - formRect.left, hostClient.right);
  EXPECT_EQ(formRect.bottom - formRect.top, hostClient.bottom);
  EXPECT_EQ(form->ClientWidth(), hostClient.right);
  EXPECT_EQ(panel->Width(), hostClient.right);
  // The host gone, the program ends (and takes its quit message here, not
  // leaving it to the next test's loop).
  DestroyWindow(host);
  Pump(app);
  EXPECT_TRUE(app.Terminated());
}

// The driver's preferences window, as a host of another thread (in the
// field: of another process): its own message loop, its own top-level window.
class ForeignHost {
 public:
  // The window is created inside the new thread because a window belongs to the thread that made
  // it, and only that thread's loop receives its messages. The constructor waits for the event, so
  // the handle and the thread id are set before a test can use them.
  ForeignHost() {
    thread_ = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"PravikForeignHost";
      RegisterClassW(&wc);
      window_ = CreateWindowExW(0, wc.lpszClassName, L"preferences", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700,
                                500, nullptr, nullptr, wc.hInstance, nullptr);
      threadId_ = GetCurrentThreadId();
      // Signalled only after both members are written; any earlier and the constructor could
      // return with a null window or a zero thread id.
      SetEvent(ready_);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A message posted to a thread carries no window, so DispatchMessageW would deliver it
        // nowhere and it has to be picked out here. The loop keeps running after the window is
        // gone, until WM_QUIT arrives.
        if (msg.message == kDestroy) DestroyWindow(window_);
        DispatchMessageW(&msg);
      }
      // Covers the tests that end without calling Destroy.
      if (IsWindow(window_)) DestroyWindow(window_);
    });
    WaitForSingleObject(ready_, 10000);
  }
  ~ForeignHost() {
    // WM_QUIT is posted to the other thread by its id, since PostQuitMessage would end the calling
    // thread's own loop. The join has to come before the members go: the thread still uses them,
    // and destroying a running std::thread ends the program.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
  }
  // Keeps returning the same handle value after the window is destroyed, which lets a test ask
  // IsWindow about it.
  HWND Window() const { return window_; }
  // The host's own thread destroys its window, children and all.
  void Destroy() { PostThreadMessageW(threadId_, kDestroy, 0, 0); }

 private:
  static constexpr UINT kDestroy = WM_APP + 7;
  // A manual-reset event that starts unsignalled: once set it stays set, so it does not matter
  // whether the thread or the waiting constructor gets there first.
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};

// A borderless main form made a child of the host, as the panel makes itself.
Form* EmbeddedMainForm(Application& app, HWND host) {
  auto* form = app.CreateForm<Form>();
  form->SetBorderStyle(BorderStyle::None);
  form->SetClientSize(600, 400);
  // Both values are captured by copy because the handler runs after this function has returned.
  // The embedding therefore happens when the form is shown, not when it is created.
  form->OnShow = [form, host](Component&) {
    HWND self = reinterpret_cast<HWND>(form->Handle());
    // SetParent does not touch these style bits itself, so the popup style is exchanged for the
    // child style before the parent changes.
    SetWindowLongPtrW(self, GWL_STYLE, (GetWindowLongPtrW(self, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(self, host);
    SetWindowPos(self, nullptr, 0, 0, 600, 400, SWP_SHOWWINDOW | SWP_NOZORDER);
  };
  return form;
}

// A click through the system's input queue, then time for it to arrive.
void ClickAt(Application& app, HWND window) {
  pravik::testing::SendClickAt(window);
  // Input from the system queue arrives at its own time, so one pump could find nothing yet. The
  // loop always runs its full 20 rounds of 10 ms, at least 200 ms, which also gives a click that
  // should have no effect the time to show one.
  for (int i = 0; i < 20; ++i) {
    Pump(app);
    Sleep(10);
  }
}

// Presses OK in the thread's message box.
BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
  wchar_t cls[16];
  GetClassNameW(window, cls, 16);
  // #32770 is the system's class for dialogs, message boxes included. The name goes into a string
  // because comparing the arrays directly would compare addresses. The answer is posted, so the
  // enumeration does not wait for the box to close.
  if (std::wstring(cls) == L"#32770") PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// The panel embedded in a host of another thread: a modal dialog, and a box,
// take both the panel and the host's top-level window out of reach, and
// give them back when they end.
TEST(UiWine, AModalDialogDisablesTheEmbeddedPanelAndItsHost) {
  // Declared before the application so that it is destroyed after it, and the host's thread is
  // still running while the forms are taken down.
  ForeignHost host;
  Application app(std::make_unique<win::Win32Platform>());
  Form* main = EmbeddedMainForm(app, host.Window());
  auto* remove = Add<Button>(main, "SpeedButtonDeletePaper", main);
  remove->SetBounds(20, 20, 120, 40);
  int removed = 0;
  remove->OnClick = [&](Component&) { ++removed; };
  main->Show();
  Pump(app);
  const HWND panel = reinterpret_cast<HWND>(main->Handle());
  // Everything below relies on the panel really being a child of the host, so the test stops here
  // if the embedding failed.
  ASSERT_EQ(GetParent(panel), host.Window());
  ClickAt(app, Hwnd(remove));
  // The control case: without it, a click that missed the button altogether would look like one
  // blocked by the dialog.
  ASSERT_EQ(removed, 1) << "a click reaches the button while nothing is modal";

  auto* dialog = new Form(&app);
  dialog->SetBorderStyle(BorderStyle::Dialog);
  // The host covers 40 to 740 across the screen, so a dialog that starts at 760 lies beside it and
  // does not hide the button from the click.
  dialog->SetBounds(760, 40, 200, 120);
  bool panelOff = false, hostOff = false;
  dialog->OnShow = [&](Component&) {
    // Posted from OnShow so that it runs within the modal loop, when the windows behind the dialog
    // should already be disabled.
    app.GetPlatform().Post([&] {
      panelOff = !IsWindowEnabled(panel);
      hostOff = !IsWindowEnabled(host.Window());
      ClickAt(app, Hwnd(remove));
      // Set only after the click has had its time; ending the dialog sooner would enable the panel
      // while the click was still on its way.
      dialog->SetModalResult(ModalResult::Ok);
    });
  };
  EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
  EXPECT_TRUE(panelOff);
  EXPECT_TRUE(hostOff);
  EXPECT_EQ(removed, 1) << "the click behind the dialog did nothing";
  EXPECT_TRUE(IsWindowEnabled(panel));
  EXPECT_TRUE(IsWindowEnabled(host.Window()));

  // A box owned by the panel: the same, until it is answered.
  auto* timer = Add<Timer>(main, "TimerAnswer");
  timer->SetInterval(200);
  // The message box blocks its caller, so the answer has to come from a timer that the box's own
  // loop serves. The timer switches itself off first, so it looks at the windows and answers only
  // once.
  timer->OnTimer = [&](Component&) {
    timer->SetEnabled(false);
    panelOff = !IsWindowEnabled(panel);
    hostOff = !IsWindowEnabled(host.Window());
    EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
  };
  // Both flags are still true from the dialog and would let the checks below pass without the box
  // doing anything.
  panelOff = hostOff = false;
  timer->SetEnabled(true);
  app.ShowMessageBox("Delete?", "Notice", 0, main);
  EXPECT_TRUE(panelOff);
  EXPECT_TRUE(hostOff);
  EXPECT_TRUE(IsWindowEnabled(panel));
  EXPECT_TRUE(IsWindowEnabled(host.Window()));
}

// A host that destroys the window the panel lives in ends the panel's
// message loop: no process is left running unseen.
TEST(UiWine, TheProgramEndsWhenTheHostDestroysItsWindow) {
  ForeignHost host;
  Application app(std::make_unique<win::Win32Platform>());
  Form* main = EmbeddedMainForm(app, host.Window());
  bool timedOut = false;
  auto* destroy = Add<Timer>(main, "TimerDestroy");
  destroy->SetInterval(200);
  destroy->OnTimer = [&](Component&) {
    destroy->SetEnabled(false);
    // Only asks the other thread and returns at once. This thread then has to go on handling
    // messages, because the panel's window belongs to it and goes down with the host's.
    host.Destroy();
  };
  destroy->SetEnabled(true);
  // A way out if the loop does not end by itself: after 10 seconds it is stopped and marked as
  // timed out. Terminated() is true in both cases, so timedOut is what tells them apart.
  auto* limit = Add<Timer>(main, "TimerLimit");
  limit->SetInterval(10000);
  limit->OnTimer = [&](Component&) {
    timedOut = true;
    app.Terminate();
  };
  limit->SetEnabled(true);
  app.Run();
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(app.Terminated());
  // The host's thread finishes its destruction after ours answered it.
  for (int i = 0; i < 200 && IsWindow(host.Window()); ++i) Sleep(10);
  // The wait before this is at most 200 rounds of 10 ms, about 2 seconds, and ends as soon as the
  // window is gone.
  EXPECT_FALSE(IsWindow(host.Window()));
}

// The preview's picture drawn pixel for pixel: a one-dot checker stays
// black and white, dot for dot, where a stretch would smooth it to grey.
TEST(UiWine, ACrispPictureIsDrawnDotForDot) {
  Bitmap checker;
  checker.width = 30;
  checker.height = 21;
  for (int y = 0; y < checker.height; ++y) {
    // White where x + y is even and black where it is odd, so each dot differs from its direct
    // neighbours and a shift by a single pixel would turn up everywhere.
    for (int x = 0; x < checker.width; ++x) checker.pixels.push_back((x + y) % 2 != 0 ? 0xFF000000u : 0xFFFFFFFFu);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the first row in memory the top one, so the pixel at x, y is found
  // at y * 40 + x without flipping.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, target);
  // The highest byte is masked off here and in the picture's own pixels, so only the colour is
  // compared.
  const auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * 40 + x] & 0xFFFFFF; };
  struct Case {
    RECT on;  // where the layout places the picture, in screen pixels
    int left, top;
  };
  // The picture is 30 x 21 and is centred in the space left over, halves rounded down. An exact
  // fit starts at 0, 0. In 31 x 22 the spare 1 gives no shift, so it stays at 2, 3. In 40 x 30 the
  // spare 10 and 9 give 5, 4.
  for (const Case& c : {Case{{0, 0, 30, 21}, 0, 0}, Case{{2, 3, 33, 25}, 2, 3}, Case{{0, 0, 40, 30}, 5, 4}}) {
    SCOPED_TRACE(c.left);
    PatBlt(dc, 0, 0, 40, 30, WHITENESS);
    win::DrawBitmapCrisp(dc, checker, c.on);
    for (int y = 0; y < checker.height; ++y) {
      for (int x = 0; x < checker.width; ++x) {
        ASSERT_EQ(pixel(c.left + x, c.top + y), checker.At(x, y) & 0xFFFFFF) << x << "," << y;
      }
    }
  }
  // The smoothing stretch, for contrast: a 1.5 times wider checker is grey.
  PatBlt(dc, 0, 0, 40, 30, WHITENESS);
  // Going from 30 x 21 to 40 x 28, source dots cannot all cover whole pixels, so a smoothing
  // stretch has to mix black and white somewhere along the row read below.
  win::DrawBitmap(dc, checker, {0, 0, 40, 28});
  bool grey = false;
  for (int x = 0; x < 40; ++x) grey = grey || (pixel(x, 10) != 0 && pixel(x, 10) != 0xFFFFFF);
  EXPECT_TRUE(grey);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first. Deleting the bitmap also frees the memory behind bits.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

TEST(UiWine, ListViewAndTabsFollowTheUser) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  form->SetClientSize(400, 300);
  auto* list = Add<ListView>(form, "ListView1", form);
  list->SetViewStyle(ViewStyle::Report);
  list->SetBounds(0, 0, 400, 120);
  list->AddColumn("Name", 200);
  list->AddColumn("Port", 150);
  list->AddItem({"Pravik LX20", {"USB001", "USB\\VID_1234&PID_0001\\USB001"}, -1});
  list->AddItem({"Pravik LX30", {"192.168.1.20", "192.168.1.20"}, -1});
  int doubleClicks = 0;
  list->OnDblClick = [&](Component&) { ++doubleClicks; };
  auto* pages = Add<PageControl>(form, "PageControlPrint", form);
  pages->SetBounds(0, 130, 400, 160);
  pages->SetStyle(TabStyle::FlatButtons);
  TabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = Add<TabSheet>(form, "Sheet" + std::to_string(i), pages);
    sheets[i]->SetCaption("Page " + std::to_string(i));
  }
  // Hidden before the form is shown, so that tab numbers and sheet numbers differ in the checks
  // below.
  sheets[1]->SetTabVisible(false);
  form->Show();
  Pump(app);

  HWND lv = Hwnd(list);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 2);
  wchar_t port[32] = {};
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = port;
  sub.cchTextMax = 32;
  SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&sub));
  EXPECT_STREQ(port, L"192.168.1.20");
  // Selected from outside (as UI automation does), then double-clicked.
  LVITEMW state{};
  // The mask names the bits to change; the others are left alone. The message goes to the window
  // behind the model's back, and ItemIndex() must still follow.
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  Pump(app);
  EXPECT_EQ(list->ItemIndex(), 1);
  // The message reads the wanted part of the item from the rectangle's left field and then
  // overwrites the whole rectangle with the answer.
  RECT item{LVIR_LABEL};
  SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(lv, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(lv, WM_LBUTTONUP, 0, at);
  Pump(app);
  EXPECT_EQ(doubleClicks, 1);
  list->DeleteItem(0);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 1);
  // A search from -1 starts at the first item. The selected item was at 1 and moved to 0 when the
  // one above it was deleted; -1 would mean that the selection was lost.
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);

  // The hidden page has no tab; a click on the second tab shows the third page.
  HWND tabs = Hwnd(pages);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
  RECT tab;
  // Tab 1 is the second visible tab and belongs to sheet 2, because sheet 1 has none. Using the
  // tab number directly as a sheet number would show the hidden page.
  SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
  Pump(app);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_TRUE(IsWindowVisible(Hwnd(sheets[2])));
  EXPECT_FALSE(IsWindowVisible(Hwnd(sheets[0])));
}

TEST(UiWine, PictureFilesDecodeOrRaise) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  auto* image = Add<Image>(form, "ImageSrc", form);
  // With automatic size the control takes on the picture's size, so its width tells below whether
  // a picture was loaded and whether it was kept.
  image->SetAutoSize(true);
  // A 2 x 1 bitmap file, 24 bits, rows padded to 4 bytes: blue, then red.
  const unsigned char bmp[] = {'B',  'M',  62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,    0, 40, 0, 0, 0,    2,    0, 0,
                               0,    1,    0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,    8, 0,  0, 0, 0x13, 0x0B, 0, 0,
                               0x13, 0x0B, 0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0xFF, 0, 0,  0, 0, 0xFF, 0,    0};
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // The temporary path ends in a backslash, so the file name is simply appended.
  std::string path = pravik::win::Narrow(dir) + "pravik_ui_picture.bmp";
  {
    // The inner block closes the stream, which writes the bytes out before the image reads the
    // file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  }
  image->LoadFromFile(path);
  // Removed right after loading, so the same path serves further down as the file that does not
  // exist.
  std::remove(path.c_str());
  ASSERT_EQ(image->Width(), 2);
  EXPECT_EQ(image->Picture().At(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image->Picture().At(1, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_THROW(image->LoadFromFile(path), PictureError);
  EXPECT_EQ(image->Width(), 2);  // the previous picture stays
}

// A peer of a window class nobody registered.
class UnknownClassPeer : public win::WindowPeer {
 public:
  // The window is created in the constructor, so a failure leaves it as an exception and no
  // finished peer ever exists.
  explicit UnknownClassPeer(Control& control) : WindowPeer(control) { CreateChild(L"PravikNoSuchClass", 0, 0); }
};

TEST(UiWine, AWindowThatCannotBeMadeRaisesTheSystemsCode) {
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  auto* label = Add<Label>(form, "LabelOrphan", form);
  // Makes the windows without showing the form, so that the first case fails because of the
  // unknown class and not for want of a parent.
  form->HandleNeeded();
  WNDCLASSEXW malformed{};  // no size: the system refuses the class
  malformed.lpfnWndProc = DefWindowProcW;
  malformed.lpszClassName = L"PravikMalformed";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* names;
    std::vector<DWORD> codes;  // what Windows says, then what Wine says where it differs
  };
  const Case cases[] = {
      {"a child of an unknown class",
       [&] { UnknownClassPeer peer(*label); },
       "class PravikNoSuchClass",
       {ERROR_CANNOT_FIND_WND_CLASS, ERROR_CLASS_DOES_NOT_EXIST}},
      {"a class the system refuses",
       [&] { win::RegisterWindowClass(malformed); },
       "class PravikMalformed",
       {ERROR_INVALID_PARAMETER}},
  };
  for (const Case& c : cases) {
    try {
      c.make();
      // Reached only when the call threw nothing, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const win::WindowError& e) {
      EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), e.Code()), c.codes.end()) << c.what << ": " << e.Code();
      const std::string text = e.what();
      EXPECT_NE(text.find(c.names), std::string::npos) << c.what << ": " << text;
      // The code in the message has to be the same one that Code() returns, whichever of the
      // accepted codes it is.
      EXPECT_NE(text.find("(system error " + std::to_string(e.Code()) + ")"), std::string::npos) << text;
    }
  }
  // A class registered once already is no error: every form registers its own.
  WNDCLASSEXW twice = malformed;
  // With the size filled in and a new name, the same description is accepted, which shows that the
  // missing size was what the system refused.
  twice.cbSize = sizeof twice;
  twice.lpszClassName = L"PravikTwice";
  EXPECT_NO_THROW(win::RegisterWindowClass(twice));
  // Windows refuses to register a name a second time, so RegisterWindowClass has to take that
  // particular answer as success.
  EXPECT_NO_THROW(win::RegisterWindowClass(twice));
  // The form and its label were made before and are still whole.
  EXPECT_NE(Hwnd(label), nullptr);
}

}  // namespace
}  // namespace pravik::ui

namespace pravik::ui {
namespace {

// A dialog the way the programs make theirs: the button row made first and
// docked at the bottom, pages with a field and a radio group above it, a
// tool button, and a picture with a menu. Driven by keys alone.
struct KeyboardDialog {
  explicit KeyboardDialog(Application& app) : form(new Form(&app)) {
    form->SetBorderStyle(BorderStyle::Dialog);
    form->SetClientSize(420, 320);
    Panel* buttons = Add<Panel>(form, "PanelButtons", form);
    buttons->SetBevelOuter(BevelCut::None);
    buttons->SetAlign(Align::Bottom);
    buttons->SetHeight(40);
    cancel = Add<Button>(form, "Cancel", buttons);
    cancel->SetBounds(330, 8, 80, 25);
    cancel->SetCancel(true);
    ok = Add<Button>(form, "Ok", buttons);
    ok->SetBounds(240, 8, 80, 25);
    ok->SetDefault(true);
    tool = Add<SpeedButton>(form, "Tool", buttons);
    tool->SetBounds(10, 4, 60, 32);
    tool->SetFlat(true);
    tool->SetCaption("Tool");
    pages = Add<PageControl>(form, "Pages", form);
    pages->SetAlign(Align::Client);
    for (int i = 0; i < 2; ++i) {
      sheet[i] = Add<TabSheet>(form, "Sheet" + std::to_string(i), pages);
      sheet[i]->SetCaption("Page " + std::to_string(i));
      field[i] = Add<Edit>(form, "Field" + std::to_string(i), sheet[i]);
      field[i]->SetBounds(10, 10, 120, 21);
    }
    for (int i = 0; i < 3; ++i) {
      radio[i] = Add<RadioButton>(form, "Radio" + std::to_string(i), sheet[0]);
      radio[i]->SetBounds(10 + 90 * i, 44, 80, 20);
      radio[i]->SetCaption("Mode " + std::to_string(i));
      radio[i]->OnClick = Log();
    }
    radio[0]->SetChecked(true);
    menu = Add<PopupMenu>(form, "Menu");
    auto* item = Add<MenuItem>(form, "MenuOpen");
    item->SetCaption("Open");
    item->OnClick = Log();
    menu->Add(*item);
    picture = Add<Image>(form, "Picture", sheet[1]);
    picture->SetBounds(10, 44, 100, 80);
    picture->SetPopupMenu(menu);
    for (Control* c : std::vector<Control*>{ok, cancel, tool}) c->OnClick = Log();
    log.clear();
    form->Show();
    SetForegroundWindow(Hwnd(form));
  }

  NotifyEvent Log() {
    return [this](Component& s) { log.push_back(s.Name()); };
  }

  Form* form;
  Button* ok;
  Button* cancel;
  SpeedButton* tool;
  PageControl* pages;
  TabSheet* sheet[2];
  Edit* field[2];
  RadioButton* radio[3];
  PopupMenu* menu;
  Image* picture;
  std::vector<std::string> log;
};

// Lets typed keys arrive and be handled: until no input waits (a loaded
// machine may take a while to deliver them), and at least a little while.
void Settle(Application& app) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump(app);
    const DWORD spent = GetTickCount() - start;
    if ((spent >= 50 && GetQueueStatus(QS_ALLINPUT) == 0) || spent > 3000) return;
    Sleep(5);
  }
}

HWND Focus(const Form* form) { return pravik::testing::FocusOf(reinterpret_cast<HWND>(form->GetPeer()->Handle())); }

void Type(Application& app, WORD key, std::initializer_list<WORD> modifiers = {}) {
  pravik::testing::SendKey(key, modifiers);
  Settle(app);
}

TEST(UiKeyboardWine, TabVisitsTheDialogInReadingOrder) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  KeyboardDialog d(app);
  Settle(app);
  // Opened on its first field: the tab strip, above the page.
  EXPECT_EQ(Focus(d.form), Hwnd(d.pages));
  const std::vector<Control*> forward{d.field[0], d.radio[0], d.tool, d.ok, d.cancel, d.pages};
  for (Control* next : forward) {
    Type(app, VK_TAB);
    EXPECT_EQ(Focus(d.form), Hwnd(next)) << "Tab to " << next->Name();
  }
  for (auto c = forward.rbegin() + 1; c != forward.rend(); ++c) {
    Type(app, VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Focus(d.form), Hwnd(*c)) << "Shift+Tab to " << (*c)->Name();
  }
  EXPECT_TRUE(d.log.empty());
}

TEST(UiKeyboardWine, KeysPressSwitchAndSelect) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  KeyboardDialog d(app);
  Settle(app);
  // An arrow on the strip switches the page.
  Type(app, VK_RIGHT);
  EXPECT_EQ(d.pages->ActivePage(), d.sheet[1]);
  EXPECT_TRUE(IsWindowVisible(Hwnd(d.field[1])));
  // Ctrl+Tab from a field of the page: the other page, the focus on the strip.
  Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.field[1]));
  Type(app, VK_TAB, {VK_CONTROL});
  EXPECT_EQ(d.pages->ActivePage(), d.sheet[0]);
  EXPECT_EQ(Focus(d.form), Hwnd(d.pages));
  Type(app, VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(d.pages->ActivePage(), d.sheet[1]);
  Type(app, VK_TAB, {VK_CONTROL});
  // Arrows in the radio group move and select.
  Type(app, VK_TAB);
  Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.radio[0]));
  Type(app, VK_RIGHT);
  EXPECT_EQ(Focus(d.form), Hwnd(d.radio[1]));
  EXPECT_TRUE(d.radio[1]->Checked());
  EXPECT_FALSE(d.radio[0]->Checked());
  EXPECT_EQ(SendMessageW(Hwnd(d.radio[1]), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Space and Enter press the focused tool button; Enter elsewhere the default.
  Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.tool));
  // Focused, it still draws itself (the dialog manager restyles the push
  // button it lands on as the default one).
  EXPECT_EQ(GetWindowLongW(Hwnd(d.tool), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  Type(app, VK_SPACE);
  Type(app, VK_RETURN);
  Type(app, VK_TAB);
  Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.cancel));
  Type(app, VK_RETURN);  // the focused button, not the default
  d.field[0]->SetFocus();
  Type(app, VK_RETURN);
  Type(app, VK_ESCAPE);
  EXPECT_EQ(d.log, (std::vector<std::string>{"Radio1", "Tool", "Tool", "Cancel", "Ok", "Cancel"}));
}

TEST(UiKeyboardWine, AFocusLockedAwayComesBack) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  KeyboardDialog d(app);
  Settle(app);
  for (int i = 0; i < 3; ++i) Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.tool));
  // A lock takes everything but Cancel: the focus waits there, and the keys
  // still work.
  for (Control* c : std::vector<Control*>{d.tool, d.ok, d.pages}) c->SetEnabled(false);
  Settle(app);
  EXPECT_EQ(Focus(d.form), Hwnd(d.cancel));
  for (Control* c : std::vector<Control*>{d.pages, d.ok, d.tool}) c->SetEnabled(true);
  Settle(app);
  EXPECT_EQ(Focus(d.form), Hwnd(d.tool));
  Type(app, VK_SPACE);
  EXPECT_EQ(d.log, std::vector<std::string>{"Tool"});
}

// The pages lie beside the tab control, under it in the window order: the
// mouse on a page still reaches the page's controls, and the strip's tabs.
TEST(UiKeyboardWine, TheMouseReachesThePagesBesideTheStrip) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "input reaches windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  KeyboardDialog d(app);
  Settle(app);
  pravik::testing::SendClickAt(Hwnd(d.radio[2]));
  Settle(app);
  EXPECT_TRUE(d.radio[2]->Checked());
  RECT tab;
  SendMessageW(Hwnd(d.pages), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  MapWindowPoints(Hwnd(d.pages), nullptr, reinterpret_cast<POINT*>(&tab), 2);
  pravik::testing::SendClickAtScreen((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  Settle(app);
  EXPECT_EQ(d.pages->ActivePage(), d.sheet[1]);
}

// Picks the first item of the menu that shows, from inside its own loop.
void CALLBACK PickFirstMenuItem(HWND, UINT, UINT_PTR timer, DWORD) {
  if (FindWindowW(L"#32768", nullptr) == nullptr) return;
  KillTimer(nullptr, timer);
  pravik::testing::SendKey(VK_DOWN);
  pravik::testing::SendKey(VK_RETURN);
}

TEST(UiKeyboardWine, TheMenuKeyAndShiftF10OpenAPicturesMenu) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  KeyboardDialog d(app);
  Settle(app);
  Type(app, VK_RIGHT);
  Type(app, VK_TAB);
  Type(app, VK_TAB);
  ASSERT_EQ(Focus(d.form), Hwnd(d.picture));
  for (WORD key : {VK_APPS, VK_F10}) {
    SetTimer(nullptr, 0, 50, PickFirstMenuItem);
    Type(app, key, key == VK_F10 ? std::initializer_list<WORD>{VK_SHIFT} : std::initializer_list<WORD>{});
    for (int i = 0; i < 20 && d.log.size() < (key == VK_APPS ? 1u : 2u); ++i) Settle(app);
  }
  EXPECT_EQ(d.log, (std::vector<std::string>{"MenuOpen", "MenuOpen"}));
}

TEST(UiKeyboardWine, EnterOnAListRowDoesWhatADoubleClickDoes) {
  if (!pravik::testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  Application app(std::make_unique<win::Win32Platform>());
  auto* form = new Form(&app);
  form->SetClientSize(400, 200);
  auto* list = Add<ListView>(form, "ListView1", form);
  list->SetViewStyle(ViewStyle::Report);
  list->SetBounds(0, 0, 400, 120);
  list->AddColumn("Name", 200);
  list->AddItem({"Pravik LX20", {}, -1});
  list->AddItem({"Pravik LX30", {}, -1});
  auto* ok = Add<Button>(form, "Ok", form);
  ok->SetBounds(300, 150, 80, 25);
  ok->SetDefault(true);
  std::vector<std::string> log;
  list->OnDblClick = [&](Component&) { log.push_back("open " + list->Selected()->Caption); };
  ok->OnClick = [&](Component&) { log.push_back("ok"); };
  form->Show();
  SetForegroundWindow(Hwnd(form));
  Settle(app);
  ASSERT_EQ(Focus(form), Hwnd(list));
  Type(app, VK_RETURN);  // no row chosen yet: the default button
  Type(app, VK_DOWN);
  Type(app, VK_DOWN);
  Type(app, VK_RETURN);
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "open Pravik LX30"}));
}

}  // namespace
}  // namespace pravik::ui
