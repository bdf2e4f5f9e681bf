// The install wizard's start and window, headless: the two modes, the
// discovery ticks, the choice and the installation, against a recording
// runner, the spooler in memory and a probe that only records.
#include "portwizard/wizard_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/files_memory.h"
#include "common/process_runner_recording.h"
#include "common/spooler_memory.h"
#include "portwizard/captions.h"
#include "portwizard/startup.h"
#include "tests/support/panel_fakes.h"
#include "ui/headless.h"

namespace pravik::portwizard {
namespace {

const ToolFolders kFolders{"C:\\windows\\system32\\", "C:\\windows\\sysnative\\", "C:\\pkg\\", "x64"};
const DriverCatalogue kCatalogue{{"Pravik LX20", "Pravik LX30", "Other Q1"}, {"Pravik", "Other"}};

// The language setting is written by the native reg tool, run directly.
std::vector<std::string> StoreCommands(const RecordingRunner& runner) {
  std::vector<std::string> commands;
  for (const RecordedRun& run : runner.Runs()) {
    EXPECT_EQ(run.mode, RunMode::kHidden) << run.command;
    EXPECT_EQ(run.timeLimitMs, 5000u) << run.command;
    commands.push_back(run.command);
  }
  return commands;
}

TEST(WizardStartup, LanguageArgumentsChooseModeLanguageAndAreStored) {
  const std::string store =
      "\"C:\\windows\\sysnative\\reg.exe\" add \"HKLM\\SOFTWARE\\Selmar\\Printer\" /v drv_language";
  struct Case {
    const char* what;
    bool systemEnglish;
    std::vector<std::string> args;
    WizardMode expected;
    std::vector<std::string> stored;  // the /d values, in order
  };
  const Case cases[] = {
      {"no arguments", false, {"portwizard.exe"}, {false, false}, {}},
      {"english on a Chinese system", false, {"portwizard.exe", "-language:english"}, {true, true}, {"english"}},
      {"chinese where English was stored", true, {"p.exe", "-language:chinese"}, {true, true}, {"chinese"}},
      {"quoted, any case of the value", false, {"p.exe", "\"-language:English_US\""}, {true, true}, {"English_US"}},
      {"the prefix is case-sensitive", false, {"p.exe", "-Language:english"}, {false, false}, {}},
      {"two arguments, both stored in turn", false, {"p.exe", "-language:a", "-language:b"}, {false, true}, {"a", "b"}},
      {"an empty value is stored empty", false, {"p.exe", "-language:"}, {false, true}, {""}},
      {"argument 0 counts too", false, {"-language:english"}, {true, true}, {"english"}},
      {"an unsafe value decides but is not stored", false, {"p.exe", "-language:english\"&calc"}, {true, true}, {}},
      {"cut at 255 bytes",
       false,
       {"p.exe", "-language:" + std::string(245, 'x') + "english"},
       {false, true},
       {std::string(245, 'x')}},
  };
  for (const Case& c : cases) {
    RecordingRunner runner;
    EXPECT_EQ(ReadStartupSettings(c.systemEnglish, c.args, runner, kFolders), c.expected) << c.what;
    std::vector<std::string> stored;
    for (const std::string& command : StoreCommands(runner)) {
      ASSERT_NE(command.find(store), std::string::npos) << c.what << ": " << command;
      const size_t at = command.find("/d \"") + 4;
      stored.push_back(command.substr(at, command.find('"', at) - at));
    }
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

class FakeProbe final : public NetworkProbe {
 public:
  std::optional<std::vector<uint32_t>> HostAddresses() override { return addresses; }
  std::optional<std::vector<AdapterNetwork>> AdapterNetworks() override { return networks; }
  void SendProbe(const std::string& destination) override {
    if (failSends || unreachable.count(destination) != 0) throw std::runtime_error("Socket Error # 10051");
    sent.push_back(destination);
  }
  std::optional<std::vector<uint32_t>> addresses = std::vector<uint32_t>{0xC0A80105, 0x0A000007};
  std::optional<std::vector<AdapterNetwork>> networks;
  std::set<std::string> unreachable;
  bool failSends = false;
  std::vector<std::string> sent;
};

class FakeElevation final : public Elevation {
 public:
  bool IsElevated() override { return elevated; }
  bool elevated = true;
};

class FakeClock final : public InstallClock {
 public:
  uint32_t TickCount() override { return now; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    if (onSleep) onSleep();
  }
  uint32_t now = 1000;
  std::vector<uint32_t> sleeps;
  std::function<void()> onSleep;
};

class WizardFormTest : public ::testing::Test {
 protected:
  TForm1& Make(bool fullMode, bool english = false) {
    captions = std::make_unique<CaptionEngine>(CaptionTable(), english, console, MissLines::AllNarrow);
    form = app.CreateForm<TForm1>(
        WizardMode{english, fullMode}, kCatalogue,
        WizardServices{runner, kFolders, codec, spooler, files, probe, clock, *captions, elevation});
    return *form;
  }
  void Tick() { form->Timer1Timer(*form->Timer1); }
  static std::string UsbListing(const std::vector<std::pair<std::string, std::string>>& devices) {
    std::string out;
    for (const auto& [id, name] : devices) out += id + "\r\n    Name: " + name + "\r\n    Driver is running.\r\n";
    return out + std::to_string(devices.size()) + " matching device(s) found.\r\n";
  }
  std::vector<std::string> ShownCommands() const {
    std::vector<std::string> shown;
    for (const RecordedRun& run : runner.Runs()) {
      if (run.mode == RunMode::kShown) shown.push_back(run.command);
    }
    return shown;
  }

  RecordingRunner runner;
  Utf8AnsiCodec codec;
  MemorySpooler spooler;
  MemoryFiles files;
  FakeProbe probe;
  FakeClock clock;
  FakeElevation elevation;
  testing::RecordingConsole console;
  std::unique_ptr<CaptionEngine> captions;
  // Last, so that it goes first: its forms use everything above to the end.
  ui::Application app;
  TForm1* form = nullptr;
};

TEST_F(WizardFormTest, FullModeOffersUsbAndTheDriverAndSearchesBeforeShowing) {
  runner.Script("status USBPRINT\\PRAVIK*",
                {.output = UsbListing({{"USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001", "Pravik LX20"}})});
  TForm1& f = Make(true);
  EXPECT_TRUE(f.CheckBoxInstallDriver->Visible() && f.CheckBoxInstallDriver->Checked());
  EXPECT_FALSE(f.CheckBoxInstallDriver->Enabled());
  EXPECT_TRUE(f.RadioButtonInstallUSBPrinter->Visible() && f.RadioButtonInstallUSBPrinter->Checked());
  EXPECT_FALSE(f.PanelNetworkSetting->Visible());
  EXPECT_TRUE(f.ButtonInstall->Enabled());
  EXPECT_EQ(f.ComboBoxDriverNames->Items(), kCatalogue.models);
  // One device tool run per family, upper-cased, then the probe, last address first.
  EXPECT_EQ(runner.Commands(), (std::vector<std::string>{"\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\PRAVIK*",
                                                         "\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\OTHER*"}));
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255"}));
  ASSERT_EQ(f.ListView1->ItemCount(), 1);
  EXPECT_EQ(f.ListView1->Item(0),
            (ui::ListItem{"Pravik LX20", {"USB001", "USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001"}, 0}));
  // The Port column takes what the Name column leaves.
  EXPECT_EQ(f.ListView1->Column(1).Width, f.ListView1->Width() - 200 - 16);
  EXPECT_GT(f.ListView1->Column(1).Width, 150);
  EXPECT_EQ(f.Timer1->Interval(), 2000u);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(WizardFormTest, NetworkOnlyModeHidesUsbAndWaitsForAnAddressAndAModel) {
  TForm1& f = Make(false);
  EXPECT_FALSE(f.CheckBoxInstallDriver->Visible() || f.CheckBoxInstallDriver->Checked());
  EXPECT_FALSE(f.RadioButtonInstallUSBPrinter->Visible() || f.RadioButtonInstallUSBPrinter->Checked());
  EXPECT_TRUE(f.RadioButtonInstallNetworkPrinter->Checked() && f.PanelNetworkSetting->Visible());
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  EXPECT_TRUE(runner.Runs().empty());  // no USB search in this mode
  f.Show();
  f.LabeledEditIP->UserSetText("   ");
  f.ComboBoxDriverNames->UserSelect(0);
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  f.LabeledEditIP->UserSetText(" 192.168.1.20 ");
  EXPECT_TRUE(f.ButtonInstall->Enabled());
}

TEST_F(WizardFormTest, RepliesAddOneRowPerAddressOfAKnownModel) {
  TForm1& f = Make(false);
  f.Show();
  f.IdUDPServer1UDPRead("IP:192.168.1.20;DEVICENAME:lx20;");
  f.IdUDPServer1UDPRead("DEVICENAME:LX30;IP:192.168.1.20");   // listed already
  f.IdUDPServer1UDPRead("IP:192.168.1.21;");                  // no device name
  f.IdUDPServer1UDPRead("IP:192.168.1.22;DEVICENAME:LX99;");  // no such model
  f.IdUDPServer1UDPRead("IP:192.168.1.23;DEVICENAME:LX20;");  // same model, another printer
  ASSERT_EQ(f.ListView1->ItemCount(), 2);
  EXPECT_EQ(f.ListView1->Item(0), (ui::ListItem{"Pravik LX20", {"192.168.1.20", "192.168.1.20"}, 0}));
  EXPECT_EQ(f.ListView1->Item(1).SubItems[0], "192.168.1.23");
  // Double-clicking a network row fills in the choice.
  f.ListView1->UserSelect(1);
  f.ListView1->UserDblClick();
  EXPECT_EQ(f.LabeledEditIP->Text(), "192.168.1.23");
  EXPECT_EQ(f.ComboBoxDriverNames->Text(), "Pravik LX20");
  EXPECT_TRUE(f.ButtonInstall->Enabled());
}

TEST_F(WizardFormTest, UsbRowsFollowEachScanAndTheSearchSurvivesAFailingTool) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001", lx30 = "USBPRINT\\PRAVIKLX30\\7&2&0&USB002";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}, {lx30, "Pravik LX30"}})});
  TForm1& f = Make(true);
  f.Show();
  f.IdUDPServer1UDPRead("IP:10.0.0.9;DEVICENAME:Q1");
  ASSERT_EQ(f.ListView1->ItemCount(), 3);
  f.ListView1->UserSelect(2);  // the network row stays selected across scans
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx30, "Pravik LX30"}})});
  Tick();
  ASSERT_EQ(f.ListView1->ItemCount(), 2);
  EXPECT_EQ(f.ListView1->Item(0).SubItems[1], lx30);
  EXPECT_EQ(f.ListView1->Selected()->SubItems[1], "10.0.0.9");
  runner.Script("status USBPRINT\\PRAVIK*", {.exitCode = -1, .output = ""});
  Tick();
  ASSERT_EQ(f.ListView1->ItemCount(), 1);
  EXPECT_EQ(f.ListView1->Item(0).Caption, "Other Q1");
  // A double-click on a USB row switches to the USB choice.
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  Tick();
  f.RadioButtonInstallNetworkPrinter->UserClick();
  EXPECT_TRUE(f.PanelNetworkSetting->Visible());
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  f.ListView1->UserSelect(1);
  f.ListView1->UserDblClick();
  EXPECT_TRUE(f.RadioButtonInstallUSBPrinter->Checked());
  EXPECT_FALSE(f.PanelNetworkSetting->Visible());
  EXPECT_TRUE(f.ButtonInstall->Enabled());
}

TEST_F(WizardFormTest, NoAddressesNoProbeAndAFailedFirstSendEndsTheStartUp) {
  probe.addresses.reset();
  Make(false);
  EXPECT_TRUE(probe.sent.empty());
  probe.addresses = std::vector<uint32_t>{0x7F000001};
  probe.failSends = true;
  EXPECT_THROW(Make(false), std::runtime_error);
}

// After the host's "a.b.c.255" probes: each adapter's real subnet, then a
// complete address typed into the box; these never fail the tick.
TEST_F(WizardFormTest, SubnetsAndATypedAddressAreProbedAfterTheHostsProbes) {
  probe.networks = std::vector<AdapterNetwork>{{0xC0A80105, 24}, {0x0A4D0001, 16}, {0x0A4E0001, 30}};
  TForm1& f = Make(false);
  f.Show();
  const std::vector<std::string> each{"10.0.0.255", "192.168.1.255", "10.77.255.255", "10.78.0.3"};
  EXPECT_EQ(probe.sent, each);
  for (const char* text : {"10.77.3", "10.77.3.", "10.77.3.9x", "255.255.255.255", "10.77.3.9 10.1.1.1"}) {
    probe.sent.clear();
    f.LabeledEditIP->UserSetText(text);
    ASSERT_EQ(f.LabeledEditIP->Text(), text);
    Tick();
    EXPECT_EQ(probe.sent, each) << text;
  }
  probe.sent.clear();
  f.LabeledEditIP->UserSetText(" 10.77.3.9 ");
  probe.unreachable = {"10.77.255.255"};
  Tick();
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255", "10.78.0.3", "10.77.3.9"}));
  probe.networks.reset();
  probe.addresses.reset();
  probe.sent.clear();
  Tick();
  EXPECT_EQ(probe.sent, std::vector<std::string>{"10.77.3.9"});
}

TEST_F(WizardFormTest, NetworkInstallMakesPortAndQueueThenTheDefaultPrinter) {
  TForm1& f = Make(false);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  runner.Script("/if /b", {});
  // The queue appears after a while, online and of the package.
  int polls = 0;
  clock.onSleep = [&] {
    if (++polls == 3) spooler.ListPrinter({"Pravik LX20-192.168.1.20", "IP_192.168.1.20", "Pravik LX20", 0});
  };
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  std::vector<std::string> commands = runner.Commands();
  commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(
      commands,
      (std::vector<std::string>{
          "\"C:\\windows\\system32\\rundll32.exe\" printui.dll PrintUIEntry /q /if /b \"Pravik LX20-192.168.1.20\" "
          "/r \"IP_192.168.1.20\" /m \"Pravik LX20\"",
          "\"C:\\windows\\system32\\control.exe\" printers"}));  // Devices and Printers opens once
  EXPECT_EQ(runner.Runs()[before].timeLimitMs, 5000u);
  EXPECT_EQ(spooler.Ports(), std::vector<std::string>{"IP_192.168.1.20 192.168.1.20:9100"});
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20-192.168.1.20");
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500, 500, 1000}));
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());  // the wizard ends after one installation
}

// Without the spooler's TCP/IP port monitor the port comes from prnport.vbs:
// the system's copy when there is one, else the working folder's; with
// neither, no script runs and the port step fails.
struct PortScriptCase {
  std::vector<std::string> files;
  std::optional<std::string> script;
};

class PortScriptTest : public WizardFormTest, public ::testing::WithParamInterface<PortScriptCase> {};

TEST_P(PortScriptTest, RefusedPortMonitorFallsBackToTheScript) {
  for (const std::string& file : GetParam().files) files.Add(file, "' script");
  spooler.Refuse(SpoolerOp::kAddPort);
  TForm1& f = Make(false);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  EXPECT_TRUE(spooler.Ports().empty());
  if (!GetParam().script) {
    EXPECT_EQ(runner.Runs().size(), before);
    ASSERT_EQ(ui::Headless().boxes.size(), 1u);
    EXPECT_NE(ui::Headless().boxes[0].text.find("IP_192.168.1.20"), std::string::npos);
    return;
  }
  ASSERT_GT(runner.Runs().size(), before + 1);
  EXPECT_EQ(runner.Commands()[before], "\"C:\\windows\\system32\\cscript.exe\" " + *GetParam().script +
                                           " -a -r IP_192.168.1.20 -h 192.168.1.20 -n 9100 -o raw");
  EXPECT_NE(runner.Commands()[before + 1].find("PrintUIEntry /q /if"), std::string::npos);
}

const std::string kScripts = "C:\\windows\\system32\\Printing_Admin_Scripts\\";
INSTANTIATE_TEST_SUITE_P(
    Wizard, PortScriptTest,
    ::testing::Values(PortScriptCase{{}, std::nullopt}, PortScriptCase{{"prnport.vbs"}, "prnport.vbs"},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs", "prnport.vbs"}, "prnport.vbs"},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs"}, std::nullopt},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs", kScripts + "en-US\\prnport.vbs"},
                                     "\"" + kScripts + "en-US\\prnport.vbs\""}));

TEST_F(WizardFormTest, UnsafeOrMissingChoicesMoveTheFocusAndRunNothing) {
  TForm1& f = Make(false);
  f.Show();
  const size_t before = runner.Runs().size();
  for (const char* address : {"", "   ", "10.0.0.1\" & calc", "10.0.0.1 x", "a;b"}) {
    f.LabeledEditIP->SetText(address);
    f.ComboBoxDriverNames->SetItemIndex(0);
    f.ButtonInstallClick(*f.ButtonInstall);
    EXPECT_TRUE(f.LabeledEditIP->Focused()) << address;
  }
  f.LabeledEditIP->SetText("printer-7.local");
  f.ComboBoxDriverNames->SetItemIndex(-1);
  f.ButtonInstallClick(*f.ButtonInstall);
  EXPECT_TRUE(f.ComboBoxDriverNames->Focused());
  EXPECT_EQ(runner.Runs().size(), before);
  EXPECT_FALSE(app.Terminated());
}

TEST_F(WizardFormTest, UsbInstallRunsTheDriverSetupThenLooksForTheNewPrinter) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  TForm1& f = Make(true);
  f.Show();
  // Offline, or of another family, or on another port: never the default.
  spooler.ListPrinter({"Old LX20", "USB001", "Pravik LX20", kPrinterWorkOffline});
  spooler.ListPrinter({"Foreign", "USB001", "Acme 100", 0});
  spooler.ListPrinter({"Elsewhere", "USB009", "Pravik LX30", 0});
  spooler.ListPrinter({"Pravik LX20", "USB001", "pravik LX20", 0});
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  std::vector<RecordedRun> runs(runner.Runs().begin() + static_cast<std::ptrdiff_t>(before), runner.Runs().end());
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (RecordedRun{RunMode::kElevated, "C:\\pkg\\packsetup.exe ", std::nullopt, "C:\\pkg\\"}));
  EXPECT_EQ(runs[1].command, "\"C:\\pkg\\devcon_x64.exe\" rescan");
  EXPECT_EQ(runs[2].command, "\"C:\\pkg\\devcon_x64.exe\" restart *class_07*");
  for (const RecordedRun& devcon : {runs[1], runs[2]}) {
    EXPECT_EQ(devcon.timeLimitMs, 5000u) << devcon.command;
    EXPECT_EQ(devcon.atLimit, AtLimit::kEnd) << devcon.command;
  }
  EXPECT_EQ(runs[3],
            (RecordedRun{RunMode::kShown, "\"C:\\windows\\system32\\control.exe\" printers", std::nullopt, {}}));
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{2000, 1000}));
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_TRUE(app.Terminated());
}

TEST_F(WizardFormTest, RefusedElevationEndsTheWizardWithoutInstalling) {
  runner.Script("packsetup.exe", {.shellStarts = false});
  TForm1& f = Make(true);
  f.Show();
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  EXPECT_EQ(runner.Runs().size(), before + 1);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(WizardFormTest, NotSeenInTimeNoDefaultAndForUsbNoDevicesAndPrintersButAWord) {
  TForm1& f = Make(true);
  f.Show();
  f.ButtonInstall->UserClick();
  EXPECT_EQ(spooler.DefaultPrinter(), "");
  EXPECT_TRUE(ShownCommands().empty());
  // 2,000 ms pause, then polls every 500 ms for 30 s.
  EXPECT_EQ(clock.sleeps, [] {
    std::vector<uint32_t> sleeps{2000};
    sleeps.resize(61, 500);
    return sleeps;
  }());
  ASSERT_EQ(ui::Headless().boxes.size(), 1u);
  EXPECT_EQ(ui::Headless().boxes[0].text.find("30 秒内没有出现新的 USB 打印机"), 0u);
  EXPECT_EQ(ui::Headless().boxes[0].flags, ui::mb::kIconWarning);
  EXPECT_TRUE(app.Terminated());
}

// A printer that comes up late, as Plug and Play may take its time: the wait
// ends as soon as it is there, and the window says meanwhile that it works.
TEST_F(WizardFormTest, UsbWaitEndsWhenThePrinterAppearsAndTheWindowShowsItIsBusy) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  TForm1& f = Make(true);
  f.Show();
  int polls = 0;
  clock.onSleep = [&] {
    EXPECT_EQ(f.LabelStatus->Caption(), "正在安装 USB 打印机，请稍候……");
    EXPECT_FALSE(f.ButtonCancel->Enabled() || f.ButtonInstall->Enabled() || f.Timer1->Enabled());
    f.Close();  // refused while the installation runs
    EXPECT_FALSE(app.Terminated());
    if (++polls == 20) spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  };
  f.ButtonInstall->UserClick();
  EXPECT_EQ(polls, 1 + 19 + 1);  // the pause, 19 polls, the pause before the default
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_EQ(ShownCommands().size(), 1u);
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());
}

TEST_F(WizardFormTest, EnglishCaptionsAndCancelCloses) {
  TForm1& f = Make(true, true);
  EXPECT_EQ(f.Caption(), "InstallPrinter");
  EXPECT_EQ(f.GroupBox1->Caption(), "Printer Finded");
  EXPECT_EQ(f.Label1->Caption(), "Model: ");
  EXPECT_EQ(f.ButtonCancel->Caption(), "Cancel");
  EXPECT_TRUE(console.lines.empty());
  f.Show();
  f.ButtonCancel->UserClick();
  EXPECT_TRUE(app.Terminated());
}

// A network installation that cannot finish says which step failed, makes
// no printer the default, opens no Devices and Printers and leaves the
// wizard open for another address.
struct FailedStepCase {
  const char* what;
  bool english;
  bool portMonitor;                         // the spooler's TCP/IP port monitor works
  int scriptExit;                           // prnport.vbs, where it is asked
  std::optional<SpoolerPrinterInfo> queue;  // what the queue tool leaves behind
  std::string text;
};

class FailedStepTest : public WizardFormTest, public ::testing::WithParamInterface<FailedStepCase> {};

TEST_P(FailedStepTest, IsShownAndTheWizardStaysOpen) {
  const FailedStepCase& c = GetParam();
  SCOPED_TRACE(c.what);
  spooler.Refuse(SpoolerOp::kAddPort, !c.portMonitor);
  files.Add("prnport.vbs", "' script");
  runner.Script("cscript.exe", {.exitCode = c.scriptExit});
  clock.onSleep = [&] {
    if (c.queue && spooler.ListPrinters()->empty()) spooler.ListPrinter(*c.queue);
  };
  TForm1& f = Make(false, c.english);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  f.ButtonInstall->UserClick();
  ASSERT_EQ(ui::Headless().boxes.size(), 1u);
  EXPECT_EQ(ui::Headless().boxes[0].text, c.text);
  EXPECT_EQ(ui::Headless().boxes[0].caption, c.english ? "InstallPrinter" : "安装打印机");
  EXPECT_EQ(ui::Headless().boxes[0].flags, ui::mb::kIconError);
  EXPECT_EQ(spooler.DefaultPrinter(), "");
  EXPECT_TRUE(ShownCommands().empty());
  EXPECT_FALSE(app.Terminated());
  // Back to the choice: the address can be corrected and Install pressed again.
  EXPECT_EQ(f.LabelStatus->Caption(), "");
  EXPECT_TRUE(f.ButtonInstall->Enabled() && f.ButtonCancel->Enabled() && f.Timer1->Enabled());
}

const std::string kQueue = "Pravik LX20-192.168.1.20";
INSTANTIATE_TEST_SUITE_P(
    Wizard, FailedStepTest,
    ::testing::Values(
        FailedStepCase{"no port monitor, the script fails", true, false, 1, std::nullopt,
                       "The printer port IP_192.168.1.20 could not be created. Check the address, or try again as an "
                       "administrator."},
        FailedStepCase{"port monitor refuses, in Chinese", false, false, 1, std::nullopt,
                       "无法创建打印机端口 IP_192.168.1.20。请检查地址，或以管理员身份重试。"},
        FailedStepCase{"no queue", true, true, 0, std::nullopt,
                       "The port was created, but the printer " + kQueue +
                           " could not be created. Check that the driver is installed."},
        FailedStepCase{"the queue, offline", true, true, 0,
                       SpoolerPrinterInfo{kQueue, "IP_192.168.1.20", "Pravik LX20", kPrinterWorkOffline},
                       "The printer " + kQueue +
                           " was not ready within 30 seconds, so it was not made the default "
                           "printer."},
        FailedStepCase{"the queue, another driver, in Chinese", false, false, 0,
                       SpoolerPrinterInfo{kQueue, "IP_192.168.1.20", "Acme 1", 0},
                       "打印机 " + kQueue + " 在 30 秒内未就绪，未设置为默认打印机。"}));

// Without administrator rights the privileged steps run in the wizard
// itself, elevated, with the request on its command line; its exit code
// says how they ended.
struct ElevatedCase {
  const char* what;
  ScriptedResult elevated;
  bool ends;                       // the wizard ends after Devices and Printers
  std::optional<std::string> box;  // the start of the error box's text
};

class ElevatedStepsTest : public WizardFormTest, public ::testing::WithParamInterface<ElevatedCase> {};

TEST_P(ElevatedStepsTest, RunElevatedAndTheirOutcomeIsShown) {
  const ElevatedCase& c = GetParam();
  SCOPED_TRACE(c.what);
  elevation.elevated = false;
  runner.Script("portwizard.exe", c.elevated);
  TForm1& f = Make(false, true);
  f.Show();
  f.LabeledEditIP->UserSetText(" 192.168.1.20 ");
  f.ComboBoxDriverNames->UserSelect(0);
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  ASSERT_EQ(runner.ElevatedRuns().size(), 1u);
  const ElevatedRun& run = runner.ElevatedRuns().back();
  EXPECT_EQ(run.command, (ShellCommand{"C:\\pkg\\portwizard.exe",
                                       "-network-printer-address:192.168.1.20 \"-network-printer-model:Pravik LX20\"",
                                       "C:\\pkg\\"}));
  EXPECT_EQ(run.mask, kMaskNoCloseProcess);
  EXPECT_EQ(run.waitMs, 60000u);
  EXPECT_TRUE(run.answerMessages) << "the busy window would stop answering for the whole run";
  // Nothing privileged in this process.
  EXPECT_TRUE(spooler.Ports().empty());
  const std::vector<std::string> commands = runner.Commands();
  const std::vector<std::string> after(commands.begin() + static_cast<std::ptrdiff_t>(before) + 1, commands.end());
  EXPECT_EQ(after, c.ends ? std::vector<std::string>{"\"C:\\windows\\system32\\control.exe\" printers"}
                          : std::vector<std::string>{});
  EXPECT_EQ(app.Terminated(), c.ends);
  if (c.box) {
    ASSERT_EQ(ui::Headless().boxes.size(), 1u);
    EXPECT_EQ(ui::Headless().boxes[0].text.find(*c.box), 0u) << ui::Headless().boxes[0].text;
  } else {
    EXPECT_TRUE(ui::Headless().boxes.empty());
  }
  if (!c.ends) {
    EXPECT_TRUE(f.ButtonInstall->Enabled() && f.ButtonCancel->Enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wizard, ElevatedStepsTest,
    ::testing::Values(
        ElevatedCase{"done", {.exitCode = 0}, true, std::nullopt},
        ElevatedCase{"the port failed", {.exitCode = 0x51}, false, "The printer port IP_192.168.1.20"},
        ElevatedCase{"no new printer", {.exitCode = 0x53}, false, "The printer Pravik LX20-192.168.1.20 was not ready"},
        ElevatedCase{"the prompt refused", {.shellStarts = false, .shellError = 1223}, false, std::nullopt},
        ElevatedCase{"not started", {.shellStarts = false, .shellError = 2}, false, "The installation did not finish"},
        ElevatedCase{"crashed", {.exitCode = 1}, false, "The installation did not finish"},
        ElevatedCase{"still running at the limit", {.neverEnds = true}, false, "The installation did not finish"}));

// The elevated run reads its own command line, which any program of the
// user could have written, as strictly as the window reads its inputs.
TEST(ElevatedRequest, OnlyTheExactArgumentsOfACatalogueModelAreTaken) {
  const std::vector<std::string> models = kCatalogue.models;
  const std::string a = "-network-printer-address:", m = "-network-printer-model:";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::optional<NetworkPrinterRequest> expected;
  };
  const Case cases[] = {
      {"address and model",
       {"p.exe", a + "192.168.1.20", m + "Pravik LX20"},
       NetworkPrinterRequest{"192.168.1.20", "Pravik LX20"}},
      {"a host name",
       {"p.exe", a + "printer-7.local", m + "Other Q1"},
       NetworkPrinterRequest{"printer-7.local", "Other Q1"}},
      {"swapped", {"p.exe", m + "Pravik LX20", a + "192.168.1.20"}, std::nullopt},
      {"one more argument", {"p.exe", a + "192.168.1.20", m + "Pravik LX20", "-language:english"}, std::nullopt},
      {"the model missing", {"p.exe", a + "192.168.1.20"}, std::nullopt},
      {"an empty address", {"p.exe", a, m + "Pravik LX20"}, std::nullopt},
      {"a quote in the address", {"p.exe", a + "1.2.3.4\"&calc", m + "Pravik LX20"}, std::nullopt},
      {"a blank in the address", {"p.exe", a + "1.2.3.4 /x", m + "Pravik LX20"}, std::nullopt},
      {"an address past 255 bytes", {"p.exe", a + std::string(256, '1'), m + "Pravik LX20"}, std::nullopt},
      {"a model not in the catalogue", {"p.exe", a + "1.2.3.4", m + "Pravik LX99"}, std::nullopt},
      {"the model in another case", {"p.exe", a + "1.2.3.4", m + "pravik lx20"}, std::nullopt},
      {"a quote after the model", {"p.exe", a + "1.2.3.4", m + "Pravik LX20\""}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNetworkInstallRequest(c.args, models), c.expected) << c.what;
    EXPECT_TRUE(AsksForNetworkInstall(c.args)) << c.what;
  }
  EXPECT_FALSE(AsksForNetworkInstall({"p.exe", "-language:english", "-network-printer"}));
  // A model with a quote or a backslash is never sent.
  EXPECT_EQ(NetworkInstallParameters({"1.2.3.4", "Bad \"Q\""}, {"Bad \"Q\""}), std::nullopt);
  EXPECT_EQ(NetworkInstallParameters({"1.2.3.4", "Bad Q\\"}, {"Bad Q\\"}), std::nullopt);
  EXPECT_EQ(NetworkInstallParameters({"1.2.3.4 ", "Pravik LX20"}, models), std::nullopt);
}

TEST(ElevatedRequest, OnlyTheOutcomesItGivesAreReadFromTheExitCode) {
  const std::pair<int, InstallOutcome> cases[] = {
      {0, InstallOutcome::kDone},           {0x50, InstallOutcome::kBadRequest}, {0x51, InstallOutcome::kPortFailed},
      {0x52, InstallOutcome::kQueueFailed}, {0x53, InstallOutcome::kNotSeen},    {0x54, InstallOutcome::kNotFinished},
      {1, InstallOutcome::kNotFinished},    {259, InstallOutcome::kNotFinished}, {-1, InstallOutcome::kNotFinished},
  };
  for (const auto& [code, outcome] : cases) EXPECT_EQ(OutcomeOfExitCode(code), outcome) << code;
}

// A device tool that never ends is ended at 5 s and its scan finds nothing;
// the first scan, before the window shows, included.
TEST_F(WizardFormTest, AHungDeviceToolIsEndedAndCountsAsNoDevices) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.neverEnds = true});
  TForm1& f = Make(true);
  EXPECT_EQ(f.ListView1->ItemCount(), 0);
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  Tick();
  EXPECT_EQ(f.ListView1->ItemCount(), 1);
  runner.Script("status USBPRINT\\PRAVIK*", {.neverEnds = true});
  Tick();
  EXPECT_EQ(f.ListView1->ItemCount(), 0);
  for (const RecordedRun& run : runner.Runs()) {
    ASSERT_EQ(run.mode, RunMode::kCaptured);
    EXPECT_EQ(run.timeLimitMs, 5000u) << run.command;
  }
  // Once one family's run hangs, the scan ends: one limit at most per tick.
  const size_t before = runner.Runs().size();
  Tick();
  const std::vector<std::string> commands = runner.Commands();
  EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()),
            std::vector<std::string>{"\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\PRAVIK*"});
}

// A probe whose send keeps failing: one error box at a time; the timer does
// not probe while it is up, and probes again once it is closed.
TEST_F(WizardFormTest, AFailingProbeShowsOneBoxAtATime) {
  TForm1& f = Make(false);
  f.Show();
  f.Timer1->SetEnabled(true);
  probe.failSends = true;
  int ticksInBox = 0;
  ui::Headless().boxDriver = [&](const ui::HeadlessPlatform::ShownBox&) {
    // The box's message loop: the timer goes on ticking under it.
    for (int i = 0; i < 3; ++i) {
      ui::Headless().AdvanceClock(2000);
      ++ticksInBox;
    }
  };
  ui::Headless().AdvanceClock(2000);
  EXPECT_EQ(ticksInBox, 3);
  ASSERT_EQ(ui::Headless().boxes.size(), 1u);
  EXPECT_NE(ui::Headless().boxes[0].text.find("Socket Error # 10051"), std::string::npos);
  ui::Headless().boxDriver = nullptr;
  ui::Headless().AdvanceClock(2000);
  EXPECT_EQ(ui::Headless().boxes.size(), 2u);  // probing again after the box closed
  probe.failSends = false;
  probe.sent.clear();
  ui::Headless().AdvanceClock(2000);
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255"}));
  EXPECT_EQ(ui::Headless().boxes.size(), 2u);
}

// The listener posts replies from its own thread; ending the wizard stops it
// before the application that the replies are posted to is gone.
class ListeningProbe final : public NetworkProbe {
 public:
  ~ListeningProbe() override { StopListening(); }
  std::optional<std::vector<uint32_t>> HostAddresses() override { return std::vector<uint32_t>{0x7F000001}; }
  std::optional<std::vector<AdapterNetwork>> AdapterNetworks() override { return std::nullopt; }
  void SendProbe(const std::string&) override {
    if (listener.joinable()) return;
    listener = std::thread([this] {
      for (int i = 0; !stop; ++i) {
        const std::string reply = "IP:10.0.0." + std::to_string(i % 250 + 1) + ";DEVICENAME:LX20";
        ui::Application::Current().GetPlatform().Post([this, reply] { onReply(reply); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void StopListening() override {
    stop = true;
    if (listener.joinable()) listener.join();
    ++stops;
  }
  std::function<void(const std::string&)> onReply;
  std::thread listener;
  std::atomic<bool> stop{false};
  int stops = 0;
};

TEST(WizardExit, TheListenerStopsBeforeTheApplicationGoes) {
  ListeningProbe listening;
  RecordingRunner runner;
  Utf8AnsiCodec codec;
  MemorySpooler spooler;
  MemoryFiles files;
  FakeClock clock;
  FakeElevation elevation;
  testing::RecordingConsole console;
  CaptionEngine captions(CaptionTable(), false, console, MissLines::AllNarrow);
  {
    ui::Application app;
    TForm1* form = app.CreateForm<TForm1>(
        WizardMode{false, false}, kCatalogue,
        WizardServices{runner, kFolders, codec, spooler, files, listening, clock, captions, elevation});
    listening.onReply = [form](const std::string& reply) { form->IdUDPServer1UDPRead(reply); };
    form->Show();
    while (form->ListView1->ItemCount() < 5) app.HandleMessage(0);
    form->ButtonCancel->UserClick();
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(listening.stops, 0);
  }  // replies keep arriving until here
  EXPECT_EQ(listening.stops, 1);
  EXPECT_FALSE(listening.listener.joinable());
}

}  // namespace
}  // namespace pravik::portwizard
