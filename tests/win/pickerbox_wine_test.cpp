// The printer chooser on Wine's own spooler, which lists the printers written
// under the prefix's Print\Printers key without any print server: the
// enumeration adapter at level 2, then the real window with its timer,
// genuine keys and mouse, and the commands it hands the recording runner.
//
// The printers are written by the test and removed again, also those a
// crashed run left behind.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/package_printers.h"
#include "common/process_runner_recording.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "pickerbox/captions.h"
#include "pickerbox/select_printer.h"
#include "tests/support/win/keyboard.h"
#include "tests/support/panel_fakes.h"
#include "ui/win/win_platform.h"

namespace pravik::pickerbox {
namespace {

using pravik::win::Narrow;
using pravik::win::Widen;

constexpr wchar_t kPrintersKey[] = L"System\\CurrentControlSet\\Control\\Print\\Printers";
// In the name of every printer the test writes.
constexpr char kMark[] = "(chooser test)";

struct TestPrinter {
  std::string name;
  std::string driver;
  DWORD attributes;
};

// A name that the English code page (1252) cannot hold.
constexpr char kChineseName[] = "前台标签打印机 (chooser test)";

// Names only this test uses, the Chinese one in every code page.
std::vector<TestPrinter> TestPrinters() {
  std::vector<TestPrinter> printers{
      {"Pravik LX20 (chooser test)", "Pravik LX20", 0},
      {"Office laser (chooser test)", "Generic Laser", 0},
      {"Pravik LX30 (chooser test)", "Pravik LX30", 0},
      {"Pravik offline (chooser test)", "Pravik LX20", PRINTER_ATTRIBUTE_WORK_OFFLINE},
  };
  printers.push_back({kChineseName, "pravik LX30", PRINTER_ATTRIBUTE_LOCAL});
  return printers;
}

// The printers in the prefix's registry, where Wine's spooler reads them.
class RegistryPrinters {
 public:
  // Starts from none of the test's printers.
  RegistryPrinters() {
    HKEY printers = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &printers) != ERROR_SUCCESS) return;
    std::vector<std::string> left;
    wchar_t name[256];
    for (DWORD i = 0, size = 256;
         RegEnumKeyExW(printers, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = 256) {
      if (Narrow(name).find(kMark) != std::string::npos) left.push_back(Narrow(name));
    }
    RegCloseKey(printers);
    for (const std::string& name : left) Remove(name);
  }
  ~RegistryPrinters() {
    for (const std::string& name : written_) Remove(name);
  }
  void Write(const TestPrinter& p) {
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kPrintersKey) + L"\\" + Widen(p.name);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto text = [key](const wchar_t* value, const std::string& utf8) {
      const std::wstring wide = Widen(utf8);
      RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    };
    text(L"Name", p.name);
    text(L"Port", "IP_127.0.0.1");
    text(L"Printer Driver", p.driver);
    RegSetValueExW(key, L"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&p.attributes), sizeof(DWORD));
    RegCloseKey(key);
    if (std::find(written_.begin(), written_.end(), p.name) == written_.end()) written_.push_back(p.name);
  }
  void WriteAll() {
    for (const TestPrinter& p : TestPrinters()) Write(p);
  }
  static void Remove(const std::string& name) {
    const std::wstring path = std::wstring(kPrintersKey) + L"\\" + Widen(name);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  }

 private:
  std::vector<std::string> written_;
};

// The test's printers among those the adapter lists, in its order.
std::vector<SpoolerPrinterInfo> Ours(const std::vector<SpoolerPrinterInfo>& listed) {
  std::vector<SpoolerPrinterInfo> ours;
  for (const SpoolerPrinterInfo& p : listed) {
    if (p.name.find(kMark) != std::string::npos) ours.push_back(p);
  }
  return ours;
}

const SpoolerPrinterInfo* Find(const std::vector<SpoolerPrinterInfo>& listed, const std::string& name) {
  auto it = std::find_if(listed.begin(), listed.end(), [&](const SpoolerPrinterInfo& p) { return p.name == name; });
  return it == listed.end() ? nullptr : &*it;
}

TEST(WineSpooler, ListsThePrintersOfTheRegistryAndFollowsItsChanges) {
  pravik::win::SystemAnsiCodec codec;
  pravik::win::WinSpooler spooler;
  RegistryPrinters registry;
  const std::optional<std::vector<SpoolerPrinterInfo>> before = spooler.ListPrinters();
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(Ours(*before).empty());

  registry.WriteAll();
  const std::optional<std::vector<SpoolerPrinterInfo>> listed = spooler.ListPrinters();
  ASSERT_TRUE(listed.has_value());
  const std::vector<TestPrinter> expected = TestPrinters();
  EXPECT_EQ(Ours(*listed).size(), expected.size());
  for (const TestPrinter& p : expected) {
    const SpoolerPrinterInfo* found = Find(*listed, p.name);
    ASSERT_NE(found, nullptr) << p.name;
    EXPECT_EQ(*found, (SpoolerPrinterInfo{p.name, "IP_127.0.0.1", p.driver, p.attributes})) << p.name;
  }

  // Each call reads afresh: a printer taken offline, one removed.
  registry.Write({"Pravik LX30 (chooser test)", "Pravik LX30", PRINTER_ATTRIBUTE_WORK_OFFLINE});
  RegistryPrinters::Remove("Office laser (chooser test)");
  const std::optional<std::vector<SpoolerPrinterInfo>> after = spooler.ListPrinters();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(Ours(*after).size(), expected.size() - 1);
  EXPECT_EQ(Find(*after, "Office laser (chooser test)"), nullptr);
  ASSERT_NE(Find(*after, "Pravik LX30 (chooser test)"), nullptr);
  EXPECT_EQ(Find(*after, "Pravik LX30 (chooser test)")->attributes, DWORD{PRINTER_ATTRIBUTE_WORK_OFFLINE});

  // The package's printers among them: online, of the family Pravik.
  const std::optional<std::vector<SpoolerPrinterInfo>> package = ListPackagePrinters(spooler, {"Pravik"});
  ASSERT_TRUE(package.has_value());
  std::vector<std::string> names;
  for (const SpoolerPrinterInfo& p : Ours(*package)) names.push_back(p.name);
  std::vector<std::string> wanted{"Pravik LX20 (chooser test)", kChineseName};
  std::sort(names.begin(), names.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(names, wanted);
}

HWND Hwnd(ui::Control* c) { return reinterpret_cast<HWND>(c->GetPeer()->Handle()); }

std::vector<std::string> ShownItems(HWND list) {
  std::vector<std::string> items;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    items.push_back(Narrow(text));
  }
  return items;
}

class ChooserWineTest : public ::testing::TestWithParam<bool> {
 protected:
  ChooserWineTest() : captions(CaptionTable(), GetParam(), console, MissLines::AllNarrow) {
    registry.Write({"Pravik LX20 (chooser test)", "Pravik LX20", 0});
    registry.Write({"Office laser (chooser test)", "Generic Laser", 0});
    registry.Write({"Pravik LX30 (chooser test)", "Pravik LX30", 0});
    form = app.CreateForm<TfrmSelectPrinter>(catalogue, ChooserServices{runner, folders, spooler, captions});
    form->Show();
    Pump();
  }
  void Pump() {
    while (app.HandleMessage(0)) {
    }
  }
  // Handles messages, timers included, until `done` or 5 s have passed.
  template <typename Done>
  bool PumpUntil(Done done) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 5000) return false;
      app.HandleMessage(50);
    }
    return true;
  }
  // The test's printers as the window shows them.
  std::vector<std::string> Shown() {
    std::vector<std::string> ours;
    for (const std::string& name : ShownItems(Hwnd(form->ListView1))) {
      if (name.find(kMark) != std::string::npos) ours.push_back(name);
    }
    return ours;
  }
  void SelectShown(int index) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(Hwnd(form->ListView1), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    Pump();
  }
  static std::string PreferencesOf(const std::string& name) {
    return "\"C:\\windows\\system32\\rundll32.exe\" printui.dll,PrintUIEntry /e /n \"" + name + "\"";
  }

  RegistryPrinters registry;
  ui::Application app{std::make_unique<ui::win::Win32Platform>()};
  testing::RecordingConsole console;
  CaptionEngine captions;
  RecordingRunner runner;
  pravik::win::SystemAnsiCodec codec;
  pravik::win::WinSpooler spooler;
  const ToolFolders folders{"C:\\windows\\system32\\", "C:\\windows\\system32\\", "C:\\Pravik\\", "x32"};
  const DriverCatalogue catalogue{{"Pravik LX20", "Pravik LX30"}, {"Pravik"}};
  TfrmSelectPrinter* form = nullptr;
};

TEST_P(ChooserWineTest, ShowsThePackagesPrintersAsLargeIconsWithCaptionsThatFit) {
  EXPECT_TRUE(console.lines.empty());
  HWND list = Hwnd(form->ListView1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Pravik LX20 (chooser test)", "Pravik LX30 (chooser test)"}));
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
  int width = 0, height = 0;
  ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0)), &width,
                        &height);
  EXPECT_EQ(width, 72);
  EXPECT_EQ(height, 72);
  // The first printer is selected, and shown so without the focus.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & LVS_SHOWSELALWAYS);

  // Every caption, in the font the window gives it, fits inside its control.
  for (ui::Control* c : std::initializer_list<ui::Control*>{form->Button2, form->Button1, form->btnOK, form->btnCancel,
                                                            form->GroupBox1}) {
    HWND hwnd = Hwnd(c);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    const std::wstring text = Widen(ui::DisplayText(c->Caption()));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_LE(extent.cx + 12, client.right) << c->Caption();
    EXPECT_LE(extent.cy, client.bottom) << c->Caption();
  }
  // Side by side, apart, inside the window.
  const ui::Control* row[] = {form->Button2, form->Button1, form->btnOK, form->btnCancel};
  for (size_t i = 0; i + 1 < std::size(row); ++i) EXPECT_LT(row[i]->BoundsRect().Right, row[i + 1]->Left());
  EXPECT_LE(form->btnCancel->BoundsRect().Right, form->Panel1->Width());
}

TEST_P(ChooserWineTest, TheTimerFollowsTheSpoolerAndEnterOpensTheChosenPrinter) {
  ASSERT_EQ(Shown().size(), 2u);
  // Offline in the registry: gone within about a second, by the timer alone.
  registry.Write({"Pravik LX20 (chooser test)", "Pravik LX20", PRINTER_ATTRIBUTE_WORK_OFFLINE});
  registry.Write({"Pravik LX20 second (chooser test)", "Pravik LX20", 0});
  ASSERT_TRUE(PumpUntil([&] {
    return Shown() == std::vector<std::string>{"Pravik LX30 (chooser test)", "Pravik LX20 second (chooser test)"};
  })) << ::testing::PrintToString(Shown());
  EXPECT_EQ(form->ListView1->ItemIndex(), 0);
  EXPECT_TRUE(runner.Runs().empty());

  // Enter where the focus is when the window opens: in the list. Another
  // program's window may be in front by now (tests run side by side); the
  // form keeps the list as the control it gives the focus back to.
  HWND list = Hwnd(form->ListView1);
  ASSERT_EQ(form->ActiveControl(), form->ListView1);
  if (GetForegroundWindow() == Hwnd(form)) {
    EXPECT_EQ(GetFocus(), list);
  }
  SelectShown(1);
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
  Pump();
  EXPECT_EQ(runner.Runs(),
            (std::vector<RecordedRun>{{RunMode::kHidden, PreferencesOf("Pravik LX20 second (chooser test)"), 0u, ""}}));
  EXPECT_TRUE(app.Terminated());
}

TEST_P(ChooserWineTest, TheWizardAndThePrintersViewLeaveItOpenADoubleClickOpens) {
  // The buttons, clicked by the mouse.
  for (ui::Control* button : {form->Button1, form->Button2}) {
    SendMessageW(Hwnd(button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Hwnd(button), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  Pump();
  EXPECT_EQ(runner.Runs(),
            (std::vector<RecordedRun>{{RunMode::kShown, "\"C:\\Pravik\\portwizard.exe\"", {}, ""},
                                      {RunMode::kShown, "\"C:\\windows\\system32\\control.exe\" printers", {}, ""}}));
  EXPECT_FALSE(app.Terminated());
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(form->Handle())));

  HWND list = Hwnd(form->ListView1);
  SelectShown(1);
  RECT item{LVIR_ICON};
  SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
  Pump();
  ASSERT_EQ(runner.Runs().size(), 3u);
  EXPECT_EQ(runner.Runs()[2], (RecordedRun{RunMode::kHidden, PreferencesOf("Pravik LX30 (chooser test)"), 0u, ""}));
  EXPECT_TRUE(app.Terminated());
}

// A printer named in Chinese on an English system too: listed by its own
// name and opened with it.
TEST_P(ChooserWineTest, AChineseNameIsListedAndOpenedWhole) {
  registry.Write({kChineseName, "Pravik LX30", 0});
  ASSERT_TRUE(PumpUntil([&] {
    return Shown() ==
           std::vector<std::string>{"Pravik LX20 (chooser test)", "Pravik LX30 (chooser test)", kChineseName};
  })) << ::testing::PrintToString(Shown());
  SelectShown(2);
  HWND list = Hwnd(form->ListView1);
  PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
  Pump();
  EXPECT_EQ(runner.Runs(), (std::vector<RecordedRun>{{RunMode::kHidden, PreferencesOf(kChineseName), 0u, ""}}));
}

// Keys alone, sent through the system: an arrow picks the second printer,
// Enter opens it; Esc ends the chooser without opening any.
TEST_P(ChooserWineTest, KeyboardAlonePicksAndOpensAPrinter) {
  if (!testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  SetForegroundWindow(Hwnd(form));
  ASSERT_TRUE(PumpUntil([&] { return testing::FocusOf(Hwnd(form)) == Hwnd(form->ListView1); }));
  ASSERT_EQ(Shown().size(), 2u);
  const int ours = [&] {
    const std::vector<std::string> all = ShownItems(Hwnd(form->ListView1));
    return static_cast<int>(std::find(all.begin(), all.end(), Shown()[1]) - all.begin());
  }();
  for (int i = form->ListView1->ItemIndex(); i < ours; ++i) {
    testing::SendKey(VK_RIGHT);
    PumpUntil([&] { return form->ListView1->ItemIndex() > i; });
  }
  ASSERT_EQ(form->ListView1->ItemIndex(), ours);
  testing::SendKey(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return app.Terminated(); }));
  // The key's release and the quit message go here, not to the next test.
  Sleep(50);
  Pump();
  EXPECT_EQ(runner.Runs(), (std::vector<RecordedRun>{{RunMode::kHidden, PreferencesOf(Shown()[1]), 0u, ""}}));
}

TEST_P(ChooserWineTest, KeyboardEscEndsTheChooser) {
  if (!testing::KeyboardReachesWindows()) GTEST_SKIP() << "keys reach windows under the X11 driver only";
  SetForegroundWindow(Hwnd(form));
  ASSERT_TRUE(PumpUntil([&] { return testing::FocusOf(Hwnd(form)) == Hwnd(form->ListView1); }));
  testing::SendKey(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return app.Terminated(); }));
  Sleep(50);
  Pump();
  EXPECT_TRUE(runner.Runs().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ChooserWineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Chinese");
                         });

}  // namespace
}  // namespace pravik::pickerbox
