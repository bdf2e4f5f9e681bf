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
#include "tests/support/access_keys.h"
#include "tests/support/panel_fakes.h"
#include "ui/headless.h"

namespace pravik::portwizard {
namespace {

// Runs the install wizard's window and its privileged steps without a screen, a device or a second
// process. Make builds TForm1 on recording fakes; a test scripts what the tools answer, presses
// buttons or ticks the timer, and then reads the recorded runs, boxes, sleeps and the spooler.
// Waiting goes through FakeClock, whose hook lets a printer appear between two polls. The tests
// without a form check the text that crosses to the elevated run, the exit code that comes back,
// the order of the steps under the package lock, and the end of the listener's thread.
const ToolFolders kFolders{"C:\\windows\\system32\\", "C:\\windows\\sysnative\\", "C:\\pkg\\", "x64"};
// The wizard's own program file, renamed: the elevated run starts this path.
const std::string kSelf = "C:\\pkg\\wizard 2.1.exe";
// Models fill the combo box, and each family becomes one upper-cased search pattern for the device
// tool. The second family is there so that a scan takes two runs, which the tests on failing and
// overlapping scans depend on.
const DriverCatalogue kCatalogue{{"Pravik LX20", "Pravik LX30", "Other Q1"}, {"Pravik", "Other"}};

// Any "-language:" argument switches to full mode, and a value containing "english" in any case
// selects English. Which value is stored is a separate decision, so an unsafe value can still set
// the language of the window.
TEST(WizardStartup, LanguageArgumentsChooseModeLanguageAndTheValueToStore) {
  struct Case {
    const char* what;
    bool systemEnglish;
    std::vector<std::string> args;
    // In the order of WizardMode: English texts, full mode, and the value to store. An empty
    // optional means nothing is stored, while "" means an empty value is.
    WizardMode expected;
  };
  // The last row shows where the cut falls. "-language:" takes 10 bytes and 245 letters x fill the
  // argument to 255, so "english" is dropped: the window is not English and the 245 letters are
  // what gets stored.
  const Case cases[] = {
      {"no arguments", false, {"portwizard.exe"}, {false, false, std::nullopt}},
      {"english on a Chinese system", false, {"portwizard.exe", "-language:english"}, {true, true, "english"}},
      {"chinese where English was stored", true, {"p.exe", "-language:chinese"}, {true, true, "chinese"}},
      {"quoted, any case of the value", false, {"p.exe", "\"-language:English_US\""}, {true, true, "English_US"}},
      {"the prefix is case-sensitive", false, {"p.exe", "-Language:english"}, {false, false, std::nullopt}},
      {"two arguments: the last is what stays stored", false, {"p.exe", "-language:a", "-language:b"}, {false, true, "b"}},
      {"an empty value is stored empty", false, {"p.exe", "-language:"}, {false, true, ""}},
      {"argument 0 counts too", false, {"-language:english"}, {true, true, "english"}},
      {"an unsafe value decides but is not stored", false, {"p.exe", "-language:english\"&calc"}, {true, true, {}}},
      {"an unsafe value after a safe one", false, {"p.exe", "-language:a", "-language:b c"}, {false, true, "a"}},
      {"cut at 255 bytes",
       false,
       {"p.exe", "-language:" + std::string(245, 'x') + "english"},
       {false, true, std::string(245, 'x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadStartupSettings(c.systemEnglish, c.args), c.expected) << c.what;
}

// The tool is started through "sysnative", the alias by which a 32-bit process reaches the 64-bit
// system folder, so the value lands in the native registry view. It runs hidden and is ended after
// 5 seconds, since it must not hold up the start.
TEST(WizardStartup, TheLanguageIsStoredByTheNativeRegTool) {
  RecordingRunner runner;
  StoreLanguage(runner, kFolders, "english");
  ASSERT_EQ(runner.Runs().size(), 1u);
  EXPECT_EQ(runner.Runs()[0],
            (RecordedRun{RunMode::kHidden,
                         "\"C:\\windows\\sysnative\\reg.exe\" add \"HKLM\\SOFTWARE\\Selmar\\Printer\" /v drv_language "
                         "/t REG_SZ /d \"english\" /f",
                         5000u,
                         {},
                         AtLimit::kEnd}));
}

// Plays the network: which addresses the host has, which subnets its adapters are on, and which
// destinations can be sent to. Empty optionals mean that the addresses or networks could not be
// read.
class FakeProbe final : public NetworkProbe {
 public:
  std::optional<std::vector<uint32_t>> HostAddresses() override { return addresses; }
  std::optional<std::vector<AdapterNetwork>> AdapterNetworks() override { return networks; }
  void SendProbe(const std::string& destination) override {
    // Throws before recording, so `sent` holds just the probes that went out.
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
  // Tests start as an administrator. Those about the elevated run set this to false before
  // pressing Install.
  bool elevated = true;
};

// Time moves only when the code under test sleeps, so a wait of 30 seconds ends at once and its
// polls can be counted.
class FakeClock final : public InstallClock {
 public:
  uint32_t TickCount() override { return now; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
    // Called after the time has moved and before the caller polls again, so a printer listed here
    // is found by the very next poll.
    if (onSleep) onSleep();
  }
  uint32_t now = 1000;
  std::vector<uint32_t> sleeps;
  std::function<void()> onSleep;
};

// Holds everything the form is given by reference and the application that owns the form.
// Expectations and scripts set before Make also cover the search and the probes that run while the
// form is created.
class WizardFormTest : public ::testing::Test {
 protected:
  // Creates the form without showing it. The optional language is the value the wizard would
  // store, as ReadStartupSettings returns it.
  TForm1& Make(bool fullMode, bool english = false, std::optional<std::string> language = std::nullopt) {
    captions = std::make_unique<CaptionEngine>(CaptionTable(), english, console, MissLines::AllNarrow);
    form = app.CreateForm<TForm1>(
        WizardMode{english, fullMode, std::move(language)}, kCatalogue,
        WizardServices{runner, kFolders, codec, spooler, files, probe, clock, *captions, elevation, kSelf, lock});
    return *form;
  }
  // The runs from `before` on.
  std::vector<RecordedRun> RunsFrom(size_t before) const {
    return {runner.Runs().begin() + static_cast<std::ptrdiff_t>(before), runner.Runs().end()};
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : ui::Headless().boxes) texts.push_back(box.text);
    return texts;
  }
  // Calls the timer's handler directly, so it works whether or not the timer is enabled and
  // without moving the virtual clock.
  void Tick() { form->Timer1Timer(*form->Timer1); }
  // Writes what the device tool prints: the instance id at the start of a line, indented name and
  // state lines, and a closing count. An empty list gives just "0 matching device(s) found.".
  static std::string UsbListing(const std::vector<std::pair<std::string, std::string>>& devices) {
    std::string out;
    for (const auto& [id, name] : devices) out += id + "\r\n    Name: " + name + "\r\n    Driver is running.\r\n";
    return out + std::to_string(devices.size()) + " matching device(s) found.\r\n";
  }
  // Picks the runs the user sees, which in these tests means Devices and Printers being opened.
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
  MemoryLock lock;
  testing::RecordingConsole console;
  std::unique_ptr<CaptionEngine> captions;
  // Last, so that it goes first: its forms use everything above to the end.
  ui::Application app;
  TForm1* form = nullptr;
};

// Creating the form already does the first search, so the list is filled and the probes are sent
// before Show. The driver check box is set and locked, because in full mode the user cannot leave
// the driver out before it has been installed.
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
  // The probe follows the device search in the same pass. Neither had to wait for a tick of the
  // timer.
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255"}));
  ASSERT_EQ(f.ListView1->ItemCount(), 1);
  // The port is the part of the instance id after its last "&", here USB001. The whole id is kept
  // in the second sub-item, which tells two devices of the same model apart.
  EXPECT_EQ(f.ListView1->Item(0),
            (ui::ListItem{"Pravik LX20", {"USB001", "USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001"}, 0}));
  // The Port column takes what the Name column leaves.
  EXPECT_EQ(f.ListView1->Column(1).Width, f.ListView1->Width() - 200 - 16);
  EXPECT_GT(f.ListView1->Column(1).Width, 150);
  EXPECT_EQ(f.Timer1->Interval(), 2000u);
  EXPECT_TRUE(console.lines.empty());
}

// Without a language argument the wizard only adds network printers: the USB choice and the driver
// are hidden and off, and the device tool is never started.
TEST_F(WizardFormTest, NetworkOnlyModeHidesUsbAndWaitsForAnAddressAndAModel) {
  TForm1& f = Make(false);
  EXPECT_FALSE(f.CheckBoxInstallDriver->Visible() || f.CheckBoxInstallDriver->Checked());
  EXPECT_FALSE(f.RadioButtonInstallUSBPrinter->Visible() || f.RadioButtonInstallUSBPrinter->Checked());
  EXPECT_TRUE(f.RadioButtonInstallNetworkPrinter->Checked() && f.PanelNetworkSetting->Visible());
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  EXPECT_TRUE(runner.Runs().empty());  // no USB search in this mode
  f.Show();
  // Blanks alone do not count as an address, so Install stays disabled although a model is chosen.
  f.LabeledEditIP->UserSetText("   ");
  f.ComboBoxDriverNames->UserSelect(0);
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  f.LabeledEditIP->UserSetText(" 192.168.1.20 ");
  EXPECT_TRUE(f.ButtonInstall->Enabled());
}

// A reply is matched by the model's name without its family and in any case, so "lx20" finds
// "Pravik LX20". The fields may come in either order. Rows are told apart by address, so a second
// printer of the same model gets its own row while a repeated reply adds none.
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
  // Fills in the address and the model from the row, which are the two things Install was waiting
  // for.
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
  // Two USB rows from the first scan, then the network row added at the end by the reply.
  ASSERT_EQ(f.ListView1->ItemCount(), 3);
  // The selection has to follow the row and not its index. After the next scan one USB row is gone
  // and the same printer stands at index 1.
  f.ListView1->UserSelect(2);  // the network row stays selected across scans
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx30, "Pravik LX30"}})});
  Tick();
  ASSERT_EQ(f.ListView1->ItemCount(), 2);
  EXPECT_EQ(f.ListView1->Item(0).SubItems[1], lx30);
  EXPECT_EQ(f.ListView1->Selected()->SubItems[1], "10.0.0.9");
  // A tool that fails counts as having found nothing, so the USB rows leave. The network row
  // stays, as it came from a reply and not from a scan.
  runner.Script("status USBPRINT\\PRAVIK*", {.exitCode = -1, .output = ""});
  Tick();
  ASSERT_EQ(f.ListView1->ItemCount(), 1);
  EXPECT_EQ(f.ListView1->Item(0).Caption, "Other Q1");
  // A double-click on a USB row switches to the USB choice.
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  // The USB row returns behind the network row, so it is at index 1 when it is double-clicked
  // below.
  Tick();
  f.RadioButtonInstallNetworkPrinter->UserClick();
  EXPECT_TRUE(f.PanelNetworkSetting->Visible());
  // No address has been typed, so changing to the network choice disables Install.
  EXPECT_FALSE(f.ButtonInstall->Enabled());
  f.ListView1->UserSelect(1);
  f.ListView1->UserDblClick();
  EXPECT_TRUE(f.RadioButtonInstallUSBPrinter->Checked());
  EXPECT_FALSE(f.PanelNetworkSetting->Visible());
  EXPECT_TRUE(f.ButtonInstall->Enabled());
}

// A host address whose broadcast has no route (a small subnet, a VPN
// adapter) is skipped; only when no probe at all goes out does the start-up
// end with the error.
TEST_F(WizardFormTest, AnUnsendableProbeIsSkippedAndOnlyNoProbeAtAllEndsTheStartUp) {
  // With no address there is nothing to send. Having tried no probe is not the same as having
  // failed them all, so the form opens.
  probe.addresses.reset();
  Make(false);
  EXPECT_TRUE(probe.sent.empty());
  probe.addresses = std::vector<uint32_t>{0xC0A80105, 0x0A000007};
  probe.unreachable = {"10.0.0.255"};
  Make(false);
  EXPECT_EQ(probe.sent, std::vector<std::string>{"192.168.1.255"});
  // Now each probe that is tried fails, so the error leaves CreateForm and ends the start.
  probe.unreachable = {"10.0.0.255", "192.168.1.255"};
  EXPECT_THROW(Make(false), std::runtime_error);
  // The host's own probes fail, an adapter's subnet is reached: it opens.
  probe.networks = std::vector<AdapterNetwork>{{0x0A4D0001, 16}};
  probe.sent.clear();
  Make(false);
  EXPECT_EQ(probe.sent, std::vector<std::string>{"10.77.255.255"});
  probe.failSends = true;
  EXPECT_THROW(Make(false), std::runtime_error);
  // At the start the error is passed on as an exception. Error boxes belong to failures on the
  // timer, when the window is already open.
  EXPECT_TRUE(ui::Headless().boxes.empty());
}

// After the host's "a.b.c.255" probes: each adapter's real subnet, then a
// complete address typed into the box; these never fail the tick.
TEST_F(WizardFormTest, SubnetsAndATypedAddressAreProbedAfterTheHostsProbes) {
  probe.networks = std::vector<AdapterNetwork>{{0xC0A80105, 24}, {0x0A4D0001, 16}, {0x0A4E0001, 30}};
  TForm1& f = Make(false);
  f.Show();
  const std::vector<std::string> each{"10.0.0.255", "192.168.1.255", "10.77.255.255", "10.78.0.3"};
  EXPECT_EQ(probe.sent, each);
  // None of these is one complete address of a printer: too short, ending in a dot, followed by a
  // letter, the broadcast to everyone, and two at once. The tick sends its usual probes and
  // nothing more.
  for (const char* text : {"10.77.3", "10.77.3.", "10.77.3.9x", "255.255.255.255", "10.77.3.9 10.1.1.1"}) {
    probe.sent.clear();
    f.LabeledEditIP->UserSetText(text);
    // Makes sure that the edit box kept the text as typed, so the check below is about the
    // wizard's reading and not about the control.
    ASSERT_EQ(f.LabeledEditIP->Text(), text);
    Tick();
    EXPECT_EQ(probe.sent, each) << text;
  }
  probe.sent.clear();
  f.LabeledEditIP->UserSetText(" 10.77.3.9 ");
  // An adapter's subnet that cannot be reached is left out without an error, and the typed address
  // after it is still probed.
  probe.unreachable = {"10.77.255.255"};
  Tick();
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255", "10.78.0.3", "10.77.3.9"}));
  // With neither host addresses nor adapters the typed address is the one destination left, and it
  // is enough for a tick.
  probe.networks.reset();
  probe.addresses.reset();
  probe.sent.clear();
  Tick();
  EXPECT_EQ(probe.sent, std::vector<std::string>{"10.77.3.9"});
}

// Follows an installation from the click to its end. The port is made in the spooler, the queue by
// printui, then the wizard polls until the queue is listed as ready, makes it the default and
// opens Devices and Printers. The click returns after all of it, since the clock does not really
// wait.
TEST_F(WizardFormTest, NetworkInstallMakesPortAndQueueThenTheDefaultPrinter) {
  TForm1& f = Make(false);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  runner.Script("/if /b", {});
  // The queue appears after a while, online and of the package.
  int polls = 0;
  clock.onSleep = [&] {
    // The queue is listed during the third sleep, so the wizard has to go on polling while it
    // finds nothing.
    if (++polls == 3) spooler.ListPrinter({"Pravik LX20-192.168.1.20", "IP_192.168.1.20", "Pravik LX20", 0});
  };
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  std::vector<std::string> commands = runner.Commands();
  // Drops what ran before the click, so the comparison covers the installation alone and an extra
  // run would fail it.
  commands.erase(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(
      commands,
      (std::vector<std::string>{
          "\"C:\\windows\\sysnative\\rundll32.exe\" printui.dll PrintUIEntry /q /if /b \"Pravik LX20-192.168.1.20\" "
          "/r \"IP_192.168.1.20\" /m \"Pravik LX20\"",
          "\"C:\\windows\\system32\\control.exe\" printers"}));  // Devices and Printers opens once
  EXPECT_EQ(runner.Runs()[before].timeLimitMs, 5000u);
  // The port is named after the address, and 9100 is the raw printing port. No script had to run
  // because the spooler accepted the port.
  EXPECT_EQ(spooler.Ports(), std::vector<std::string>{"IP_192.168.1.20 192.168.1.20:9100"});
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20-192.168.1.20");
  // Three polls of 500 ms until the queue appears, then a pause of 1000 ms before it is made the
  // default.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500, 500, 1000}));
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());  // the wizard ends after one installation
}

// Without the spooler's TCP/IP port monitor the port comes from the system's
// prnport.vbs; without it, no script runs and the port step fails.
struct PortScriptCase {
  // The files that exist for the wizard. Their contents do not matter, as the script is never
  // really run.
  std::vector<std::string> files;
  // The quoted path expected on the command line, or nothing when the port step has to fail.
  std::optional<std::string> script;
};

class PortScriptTest : public WizardFormTest, public ::testing::WithParamInterface<PortScriptCase> {};

TEST_P(PortScriptTest, RefusedPortMonitorFallsBackToTheScript) {
  for (const std::string& file : GetParam().files) files.Add(file, "' script");
  // Turns down the direct way of making the port, which is tried first. Without this the script
  // would not be looked for.
  spooler.Refuse(SpoolerOp::kAddPort);
  TForm1& f = Make(false);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  EXPECT_TRUE(spooler.Ports().empty());
  if (!GetParam().script) {
    // No port means no queue either: the installation stops before it starts any tool and tells
    // the user which port is missing.
    EXPECT_EQ(runner.Runs().size(), before);
    ASSERT_EQ(ui::Headless().boxes.size(), 1u);
    EXPECT_NE(ui::Headless().boxes[0].text.find("IP_192.168.1.20"), std::string::npos);
    return;
  }
  // At least two runs have to follow the click, the script and the queue tool, before their
  // commands can be looked at.
  ASSERT_GT(runner.Runs().size(), before + 1);
  // The script is asked to add (-a) a port of the given name (-r) for the host (-h), with port
  // number 9100 (-n) and the raw protocol (-o). These must describe the same port that the spooler
  // would have made.
  EXPECT_EQ(runner.Commands()[before], "\"C:\\windows\\system32\\cscript.exe\" " + *GetParam().script +
                                           " -a -r IP_192.168.1.20 -h 192.168.1.20 -n 9100 -o raw");
  EXPECT_NE(runner.Commands()[before + 1].find("PrintUIEntry /q /if"), std::string::npos);
}

// The system folder that has one subfolder per language with the printing scripts. The language is
// not fixed, so the wizard has to look through the subfolders.
const std::string kScripts = "C:\\windows\\system32\\Printing_Admin_Scripts\\";
// A language folder counts only if prnport.vbs itself is in it. In the last case zh-CN holds just
// another script, so the search goes on to en-US.
INSTANTIATE_TEST_SUITE_P(
    Wizard, PortScriptTest,
    // A script in the working folder is never run with administrator rights.
    ::testing::Values(PortScriptCase{{}, std::nullopt}, PortScriptCase{{"prnport.vbs"}, std::nullopt},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs", "prnport.vbs"}, std::nullopt},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs"}, std::nullopt},
                      PortScriptCase{{kScripts + "zh-CN\\prnmngr.vbs", kScripts + "en-US\\prnport.vbs"},
                                     "\"" + kScripts + "en-US\\prnport.vbs\""}));

// The click handler checks the inputs by itself, whatever the state of the button. A bad address
// puts the focus on the address and a missing model puts it on the model, so the user sees what to
// correct.
TEST_F(WizardFormTest, UnsafeOrMissingChoicesMoveTheFocusAndRunNothing) {
  TForm1& f = Make(false);
  f.Show();
  const size_t before = runner.Runs().size();
  for (const char* address : {"", "   ", "10.0.0.1\" & calc", "10.0.0.1 x", "a;b"}) {
    f.LabeledEditIP->SetText(address);
    f.ComboBoxDriverNames->SetItemIndex(0);
    // Called directly and not through UserClick, which might not reach the handler of a disabled
    // button.
    f.ButtonInstallClick(*f.ButtonInstall);
    EXPECT_TRUE(f.LabeledEditIP->Focused()) << address;
  }
  // A host name is as good as an address. The one thing missing now is the model.
  f.LabeledEditIP->SetText("printer-7.local");
  f.ComboBoxDriverNames->SetItemIndex(-1);
  f.ButtonInstallClick(*f.ButtonInstall);
  EXPECT_TRUE(f.ComboBoxDriverNames->Focused());
  EXPECT_EQ(runner.Runs().size(), before);
  EXPECT_FALSE(app.Terminated());
}

// An administrator's wizard runs the privileged steps itself: packsetup
// awaited while the window answers, then the rescan and the restart, neither
// cut at its limit.
TEST_F(WizardFormTest, UsbInstallRunsTheDriverSetupThenLooksForTheNewPrinter) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  TForm1& f = Make(true);
  f.Show();
  // Offline, or of another family, or on another port: never the default.
  spooler.ListPrinter({"Old LX20", "USB001", "Pravik LX20", kPrinterWorkOffline});
  // The right port with a driver of another family, and below it the right family on another port.
  // Port and driver both have to match before a printer is made the default.
  spooler.ListPrinter({"Foreign", "USB001", "Acme 100", 0});
  spooler.ListPrinter({"Elsewhere", "USB009", "Pravik LX30", 0});
  // The one that fits: online, on the port of the device in the list, and of the package's family
  // although its driver's name is written in lower case.
  spooler.ListPrinter({"Pravik LX20", "USB001", "pravik LX20", 0});
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  const std::vector<RecordedRun> runs = RunsFrom(before);
  ASSERT_EQ(runs.size(), 4u);
  // packsetup is started through the shell with 5 minutes as its limit, and with the package
  // folder as its working folder, even when the wizard already has the rights.
  EXPECT_EQ(runs[0], (RecordedRun{RunMode::kElevated, "C:\\pkg\\packsetup.exe ", 300000u, "C:\\pkg\\"}));
  ASSERT_EQ(runner.ElevatedRuns().size(), 1u);
  // Messages are answered during the wait, so the window goes on repainting for as long as
  // packsetup takes.
  EXPECT_TRUE(runner.ElevatedRuns()[0].answerMessages);
  EXPECT_EQ(runner.ElevatedRuns()[0].owner, f.Handle());
  EXPECT_EQ(runner.ElevatedRuns()[0].mask, kMaskNoCloseProcess | kMaskNoUi);
  // Rescan and restart change the state of devices, so reaching the limit ends the wait and not
  // the tool. The rescan gets 5 seconds and the restart 60.
  EXPECT_EQ(runs[1], (RecordedRun{RunMode::kHidden, "\"C:\\pkg\\devcon_x64.exe\" rescan", 5000u, {},
                                  AtLimit::kLeaveRunning}));
  EXPECT_EQ(runs[2], (RecordedRun{RunMode::kHidden, "\"C:\\pkg\\devcon_x64.exe\" restart *class_07*", 60000u, {},
                                  AtLimit::kLeaveRunning}));
  EXPECT_EQ(runs[3],
            (RecordedRun{RunMode::kShown, "\"C:\\windows\\system32\\control.exe\" printers", std::nullopt, {}}));
  // 2000 ms between the rescan and the restart, and 1000 ms before the default is set. No poll of
  // 500 ms lies between them because the printer was already listed.
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{2000, 1000}));
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());
}

// For USB there is no known queue name to report, so the outcome is a warning and not an error.
// The wizard still ends, since the driver is installed and the printer may yet appear by itself.
TEST_F(WizardFormTest, NotSeenInTimeNoDefaultAndForUsbNoDevicesAndPrintersButAWord) {
  TForm1& f = Make(true);
  f.Show();
  f.ButtonInstall->UserClick();
  EXPECT_EQ(spooler.DefaultPrinter(), "");
  EXPECT_TRUE(ShownCommands().empty());
  // 2,000 ms pause, then polls every 500 ms for 30 s.
  EXPECT_EQ(clock.sleeps, [] {
    // One pause of 2000 ms and then, up to a length of 61, 60 polls of 500 ms, which make the 30
    // seconds. The pause of 1000 ms is missing because no default is set.
    std::vector<uint32_t> sleeps{2000};
    sleeps.resize(61, 500);
    return sleeps;
  }());
  ASSERT_EQ(ui::Headless().boxes.size(), 1u);
  // A position of 0 means that the text starts with these words, so the rest of the message may
  // change freely.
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
  std::vector<std::string> captions;
  // Reads the status line during each run and, through the clock's hook, during each sleep. These
  // are the moments at which a user would see the window waiting.
  runner.whileRunning = [&](const std::string&) { captions.push_back(f.LabelStatus->Caption()); };
  clock.onSleep = [&] {
    captions.push_back(f.LabelStatus->Caption());
    // Cancel, Install and the timer are off while the installation runs, so neither a second
    // installation nor a new search can start from inside the wait.
    EXPECT_FALSE(f.ButtonCancel->Enabled() || f.ButtonInstall->Enabled() || f.Timer1->Enabled());
    f.Close();  // refused while the installation runs
    EXPECT_FALSE(app.Terminated());
    // The first sleep is the pause between rescan and restart, so the twentieth is poll 19. The
    // printer is found right after it.
    if (++polls == 20) spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  };
  f.ButtonInstall->UserClick();
  EXPECT_EQ(polls, 1 + 19 + 1);  // the pause, 19 polls, the pause before the default
  // Which step runs: packsetup, then the devices' rescan, pause and restart, then the polls.
  captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"正在安装打印机驱动，请稍候……", "正在安装 USB 打印机，请稍候……"}));
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_EQ(ShownCommands().size(), 1u);
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());
}

// Checks the English texts, and that the access keys on the captions have no problems between
// them. DisplayText takes out the marks for the keys, so the comparison is with what is seen.
TEST_F(WizardFormTest, EnglishCaptionsAndCancelCloses) {
  TForm1& f = Make(true, true);
  EXPECT_EQ(f.Caption(), "InstallPrinter");
  EXPECT_EQ(f.GroupBox1->Caption(), "Printer Finded");
  EXPECT_EQ(ui::DisplayText(f.Label1->Caption()), "Model: ");
  EXPECT_EQ(ui::DisplayText(f.ButtonCancel->Caption()), "Cancel");
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(testing::AccessKeyProblems(f), "");
  f.Show();
  // Enter installs, Esc cancels.
  EXPECT_EQ(f.DefaultButton(), f.ButtonInstall);
  EXPECT_EQ(f.CancelButton(), f.ButtonCancel);
  f.ButtonCancel->UserClick();
  EXPECT_TRUE(app.Terminated());
}

// A network installation that cannot finish says which step failed, makes
// no printer the default, opens no Devices and Printers and leaves the
// wizard open for another address.
struct FailedStepCase {
  const char* what;
  bool english;
  // When false the spooler turns the port down and the script is asked. In that case scriptExit
  // decides whether there is a port at all.
  bool portMonitor;                         // the spooler's TCP/IP port monitor works
  int scriptExit;                           // prnport.vbs, where it is asked
  // Empty when no queue ever appears. A queue that is there but not usable leads to a different
  // message.
  std::optional<SpoolerPrinterInfo> queue;  // what the queue tool leaves behind
  std::string text;
};

class FailedStepTest : public WizardFormTest, public ::testing::WithParamInterface<FailedStepCase> {};

// Each case fails at one step, and the test checks the full text of the single box. After it the
// form must be as usable as before the click, with no default set and the timer running again.
TEST_P(FailedStepTest, IsShownAndTheWizardStaysOpen) {
  const FailedStepCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // The second argument turns the refusal on or off, so the port monitor works in the cases that
  // say so.
  spooler.Refuse(SpoolerOp::kAddPort, !c.portMonitor);
  // The script is there in each case, but it is run only after the spooler has refused the port.
  files.Add(kScripts + "en-US\\prnport.vbs", "' script");
  runner.Script("cscript.exe", {.exitCode = c.scriptExit});
  clock.onSleep = [&] {
    // Lists the queue at the first sleep. The test for an empty list keeps the later polls from
    // adding it again.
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

// The name the wizard gives a network queue: the model, a hyphen and the address. The messages and
// the wait both use it.
const std::string kQueue = "Pravik LX20-192.168.1.20";
// The first two cases end at the port. In the third the port exists but no queue of that name
// appears. In the last two the queue is there but never fits, being offline or having another
// driver, so the wizard waits its 30 seconds and says that the printer was not ready.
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

// Without administrator rights every privileged step of one Install runs in
// one elevated run of the wizard's own program file, with the request on its
// command line; its exit code says how they ended. The default printer and
// the waits stay with the window, which has the user's own rights.
struct ElevatedCase {
  const char* what;
  // How the elevated process ends, as the window sees it: an exit code, a refusal by the shell to
  // start it, or no end within the limit.
  ScriptedResult elevated;
  bool queueMade;                  // the elevated run leaves the queue behind
  bool ends;                       // the wizard ends after its boxes
  std::vector<std::string> boxes;  // the start of each box's text
};

class ElevatedStepsTest : public WizardFormTest, public ::testing::WithParamInterface<ElevatedCase> {};

// The window may not touch ports or tools itself here. It sends one request, reads the outcome
// from the exit code and then does the part that needs no administrator: waiting for the queue and
// making it the user's default.
TEST_P(ElevatedStepsTest, RunElevatedAndTheirOutcomeIsShown) {
  const ElevatedCase& c = GetParam();
  SCOPED_TRACE(c.what);
  elevation.elevated = false;
  runner.Script("wizard 2.1.exe", c.elevated);
  runner.whileRunning = [&](const std::string& command) {
    // Plays the work of the elevated process, which would have made the queue by the time it ends.
    // The check on the program's path keeps other runs from doing the same.
    if (c.queueMade && command.starts_with(kSelf)) {
      spooler.ListPrinter({"Pravik LX20-192.168.1.20", "IP_192.168.1.20", "Pravik LX20", 0});
    }
  };
  TForm1& f = Make(false, true);
  f.Show();
  f.LabeledEditIP->UserSetText(" 192.168.1.20 ");
  f.ComboBoxDriverNames->UserSelect(0);
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  ASSERT_EQ(runner.ElevatedRuns().size(), 1u);
  const ElevatedRun& run = runner.ElevatedRuns().back();
  // The blanks around the address are gone before it is sent. The model contains a blank, so its
  // whole argument is quoted, and the address needs no quotes.
  EXPECT_EQ(run.command,
            (ShellCommand{kSelf, "-network-printer-address:192.168.1.20 \"-network-printer-model:Pravik LX20\"",
                          "C:\\pkg\\"}));
  EXPECT_EQ(run.mask, kMaskNoCloseProcess | kMaskNoUi) << "the window's own box says why it did not start";
  EXPECT_EQ(run.waitMs, 300000u);
  EXPECT_TRUE(run.answerMessages) << "the busy window would stop answering for the whole run";
  EXPECT_EQ(run.owner, f.Handle());
  // Nothing privileged in this process: no port, no tool.
  EXPECT_TRUE(spooler.Ports().empty());
  std::vector<std::string> after;
  // Starts one past `before` to skip the elevated run itself. What is left must be Devices and
  // Printers or nothing.
  for (const RecordedRun& r : RunsFrom(before + 1)) after.push_back(r.command);
  // A run that never ends has an exit code of 0 in its script too, so neverEnds has to be looked
  // at as well. The queue may then exist, but the window does not take the run as done.
  const bool madeDefault = c.queueMade && c.elevated.exitCode == 0 && !c.elevated.neverEnds;
  EXPECT_EQ(after, madeDefault ? std::vector<std::string>{"\"C:\\windows\\system32\\control.exe\" printers"}
                               : std::vector<std::string>{});
  EXPECT_EQ(spooler.DefaultPrinter(), madeDefault ? "Pravik LX20-192.168.1.20" : "");
  EXPECT_EQ(app.Terminated(), c.ends);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), c.boxes.size());
  // Compares the beginning of each text, as some cases give only the first words.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].find(c.boxes[i]), 0u) << texts[i];
  if (!c.ends) {
    EXPECT_EQ(f.LabelStatus->Caption(), "");
    EXPECT_TRUE(f.ButtonInstall->Enabled() && f.ButtonCancel->Enabled());
  }
}

// Start errors and exit codes are told apart here. 1223 is the Windows code for a prompt the user
// cancelled, so no box follows; 3 means the path was not found, which leads to the advice about
// network drives. An exit code the elevated run does not use itself, such as 1 or 0x53, is shown
// as an installation that did not finish.
INSTANTIATE_TEST_SUITE_P(
    Wizard, ElevatedStepsTest,
    ::testing::Values(
        ElevatedCase{"done: the window makes the default", {.exitCode = 0}, true, true, {}},
        ElevatedCase{"done, but the printer never comes up",
                     {.exitCode = 0},
                     false,
                     false,
                     {"The printer Pravik LX20-192.168.1.20 was not ready"}},
        ElevatedCase{"the port failed", {.exitCode = 0x51}, false, false, {"The printer port IP_192.168.1.20"}},
        ElevatedCase{"the prompt refused", {.shellStarts = false, .shellError = 1223}, false, false, {}},
        ElevatedCase{"the program file out of reach (a mapped drive)",
                     {.shellStarts = false, .shellError = 3},
                     false,
                     false,
                     {"The installation could not use the package folder C:\\pkg\\ with administrator rights. If "
                      "the package is on a network drive, copy it"}},
        ElevatedCase{"the package folder unreadable to the elevated run",
                     {.exitCode = 0x57},
                     false,
                     false,
                     {"The installation could not use the package folder"}},
        ElevatedCase{"not started otherwise",
                     {.shellStarts = false, .shellError = 5},
                     false,
                     false,
                     {"The installation did not finish"}},
        ElevatedCase{"crashed", {.exitCode = 1}, false, false, {"The installation did not finish"}},
        ElevatedCase{"a Windows DLL it could not load",
                     {.exitCode = 128},
                     false,
                     false,
                     {"The installation did not finish: its steps with administrator rights could not load"}},
        ElevatedCase{"an outcome the window's own", {.exitCode = 0x53}, false, false,
                     {"The installation did not finish"}},
        ElevatedCase{"still running at 5 minutes: said so, and the wizard ends",
                     {.neverEnds = true},
                     true,
                     true,
                     {"The installation is still running after 5 minutes"}}));

// A USB Install of a standard user in full mode: the language given at the
// start, packsetup, the rescan and the restart all in one elevated run; the
// window waits for the printer and makes it the user's default.
TEST_F(WizardFormTest, OneElevatedRunForTheLanguageTheDriverAndTheDevices) {
  // Set before Make, because the wizard decides while the form is created whether it may store the
  // language at once.
  elevation.elevated = false;
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  // packsetup ran with 0; the devices' steps are done.
  runner.Script("wizard 2.1.exe", {.exitCode = 0x10000});
  TForm1& f = Make(true, true, "english");
  // The two runs are the searches for the two families. Storing the language would have been a
  // third, and it is left for the elevated run.
  EXPECT_EQ(runner.Commands().size(), 2u) << "no language stored without administrator rights";
  f.Show();
  spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  const std::vector<RecordedRun> runs = RunsFrom(before);
  ASSERT_EQ(runs.size(), 2u);
  // One prompt covers all the steps. The order of the switches is fixed, language, driver and then
  // what to install, because the reader on the other side refuses any other.
  EXPECT_EQ(runs[0], (RecordedRun{RunMode::kElevated,
                                  kSelf + " -store-language:english -install-driver -install-usb", 300000u,
                                  "C:\\pkg\\"}));
  EXPECT_EQ(runs[1].mode, RunMode::kShown);
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_TRUE(ui::Headless().boxes.empty());
  EXPECT_TRUE(app.Terminated());
}

// After packsetup succeeded once, a later Install does not run it again (it
// would remove the first attempt's printer); after it failed, the next one
// does, and says so first.
TEST_F(WizardFormTest, TheDriverIsInstalledOnceAndAFailedOneRunsAgainAfterAWord) {
  // Goes through four presses of Install on one form, so the state kept between them matters:
  // whether the language has been sent, whether packsetup failed, and whether the driver is
  // already there.
  elevation.elevated = false;
  TForm1& f = Make(true, true, "chinese");
  f.Show();
  f.RadioButtonInstallNetworkPrinter->UserClick();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  // Presses Install with the given outcome and returns the parameters of the elevated run, or an
  // empty string if the click started none. Comparing the count before and after keeps an older
  // run from being returned.
  const auto install = [&](ScriptedResult elevated) {
    runner.Script("wizard 2.1.exe", elevated);
    const size_t runs = runner.ElevatedRuns().size();
    f.ButtonInstall->UserClick();
    return runner.ElevatedRuns().size() > runs ? runner.ElevatedRuns().back().command.parameters : std::string();
  };
  const std::string network = "-network-printer-address:192.168.1.20 \"-network-printer-model:Pravik LX20\"";
  // packsetup failed (2): one box names it; no wait for a printer follows.
  EXPECT_EQ(install({.exitCode = 0x10000 | 0x200 | 0x55}),
            "-store-language:chinese -install-driver " + network);
  // The 2 in the text comes from the exit code: 0x200 is packsetup's code shifted up by 8 bits,
  // and 0x10000 says that the code is valid.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The printer driver could not be installed: the driver package is "
                                                 "incomplete or its installation failed (packsetup exit code 2)."});
  EXPECT_TRUE(clock.sleeps.empty());
  // Still set, so the next Install includes the driver again.
  EXPECT_TRUE(f.CheckBoxInstallDriver->Checked());
  // The next Install says that packsetup runs again; Cancel runs nothing.
  ui::Headless().boxAnswers.push_back(static_cast<int>(ui::ModalResult::Cancel));
  // The empty result shows that Cancel ended the click before any elevated run.
  EXPECT_EQ(install({.exitCode = 0}), "");
  ASSERT_EQ(ui::Headless().boxes.size(), 2u);
  EXPECT_EQ(ui::Headless().boxes[1].text.find("The printer driver's installation failed last time"), 0u);
  EXPECT_EQ(ui::Headless().boxes[1].flags, ui::mb::kOkCancel | ui::mb::kIconWarning);
  // OK: it runs, succeeds and asks for a restart (16), the port fails.
  EXPECT_EQ(install({.exitCode = 0x10000 | 0x1000 | 0x51}), "-install-driver " + network);
  // packsetup succeeded, so the driver is no longer part of an Install, although the port step of
  // the same run failed. The two outcomes are kept apart.
  EXPECT_FALSE(f.CheckBoxInstallDriver->Checked());
  // By now: the failure, the warning that was cancelled, the same warning accepted, the port's
  // failure and the request to restart. 0x1000 carries packsetup's code 16, which asks for the
  // restart.
  ASSERT_EQ(ui::Headless().boxes.size(), 5u);
  EXPECT_EQ(ui::Headless().boxes[3].text.find("The printer port IP_192.168.1.20"), 0u);
  EXPECT_EQ(ui::Headless().boxes[4].text,
            "The printer driver was installed. Restart the computer to finish its installation.");
  EXPECT_EQ(ui::Headless().boxes[4].flags, ui::mb::kIconInformation);
  // The port corrected: no packsetup, no word about it, no second restart box.
  runner.whileRunning = [&](const std::string&) {
    spooler.ListPrinter({"Pravik LX20-192.168.1.20", "IP_192.168.1.20", "Pravik LX20", 0});
  };
  // Neither the language nor the driver is sent again, so the parameters hold the network printer
  // alone.
  EXPECT_EQ(install({.exitCode = 0}), network);
  EXPECT_EQ(ui::Headless().boxes.size(), 5u);
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20-192.168.1.20");
  EXPECT_TRUE(app.Terminated());
}

// An administrator's wizard reads packsetup's exit code as the elevated run
// does: a failure stops the Install before the devices are touched.
struct SetupExitCase {
  const char* what;
  // How packsetup itself ends. The wizard starts it directly here, so this is its plain exit code
  // and not the packed one of the elevated run.
  ScriptedResult setup;
  std::vector<std::string> boxes;
  // Whether the restart of the devices was reached, which shows that the steps after packsetup
  // went on.
  bool devicesAsked;
  bool ends;
};

class SetupExitTest : public WizardFormTest, public ::testing::WithParamInterface<SetupExitCase> {};

// The printer is listed from the beginning, so it depends on packsetup's outcome alone whether the
// wizard gets as far as the default.
TEST_P(SetupExitTest, DecidesWhatFollows) {
  const SetupExitCase& c = GetParam();
  SCOPED_TRACE(c.what);
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  runner.Script("packsetup.exe", c.setup);
  TForm1& f = Make(true, true);
  f.Show();
  spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  bool devicesAsked = false;
  // Looks for the word with blanks around it, so just the device tool's restart command matches.
  for (const RecordedRun& run : RunsFrom(before)) devicesAsked |= run.command.find(" restart ") != std::string::npos;
  EXPECT_EQ(devicesAsked, c.devicesAsked);
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_EQ(app.Terminated(), c.ends);
  // A run that goes on past the limit ends the wizard too, but without the devices and without a
  // default, so both conditions are needed.
  EXPECT_EQ(spooler.DefaultPrinter(), c.ends && c.devicesAsked ? "Pravik LX20" : "");
}

const std::string kRestartWord = "The printer driver was installed. Restart the computer to finish its installation.";
// The exit code is a set of bits. 4, 16 and 64 leave the driver installed, while 1, 2, 8, 32 and
// 128 mean that it is not. The case 2 + 16 shows that a failing bit wins: there is one box, it
// names the whole code 18, and no request to restart follows.
INSTANTIATE_TEST_SUITE_P(
    Wizard, SetupExitTest,
    ::testing::Values(
        SetupExitCase{"installed", {.exitCode = 0}, {}, true, true},
        SetupExitCase{"installed, a certificate not trusted", {.exitCode = 4}, {}, true, true},
        SetupExitCase{"installed, something of an earlier installation stayed", {.exitCode = 64}, {}, true, true},
        SetupExitCase{"installed, a restart asked for", {.exitCode = 16}, {kRestartWord}, true, true},
        SetupExitCase{"no spooler",
                      {.exitCode = 1},
                      {"The printer driver could not be installed: the print spooler could not be started "
                       "(packsetup exit code 1)."},
                      false,
                      false},
        SetupExitCase{"a failed package",
                      {.exitCode = 2 + 16},
                      {"The printer driver could not be installed: the driver package is incomplete or its "
                       "installation failed (packsetup exit code 18)."},
                      false,
                      false},
        SetupExitCase{"a Windows DLL it could not load",
                      {.exitCode = 128},
                      {"The printer driver could not be installed: a Windows component it needs could not be loaded "
                       "(packsetup exit code 128)."},
                      false,
                      false},
        SetupExitCase{"another installer or remover running",
                      {.exitCode = 32},
                      {"The printer driver could not be installed: another installation or removal of the driver "
                       "package was running (packsetup exit code 32)."},
                      false,
                      false},
        SetupExitCase{"an error of its own",
                      {.exitCode = 8},
                      {"The printer driver could not be installed: the installer stopped on an error (packsetup "
                       "exit code 8)."},
                      false,
                      false},
        SetupExitCase{"not started",
                      {.shellStarts = false, .shellError = 2},
                      {"The installation could not use the package folder C:\\pkg\\ with administrator rights. If "
                       "the package is on a network drive, copy it to a folder on this computer and start the "
                       "wizard from there."},
                      false,
                      false},
        SetupExitCase{"still running at 5 minutes",
                      {.neverEnds = true},
                      {"The installation is still running after 5 minutes and goes on in the background. When it "
                       "has finished, look for the printer in Devices and Printers."},
                      false,
                      true}));

// The printer is there, but this user's default cannot be set: told, never
// reported as done.
TEST_F(WizardFormTest, ADefaultThatCannotBeSetIsTold) {
  // Turns down just the last step, so port and queue are made and the printer is ready before
  // anything fails.
  spooler.Refuse(SpoolerOp::kMakeDefault);
  TForm1& f = Make(false, true);
  f.Show();
  f.LabeledEditIP->UserSetText("192.168.1.20");
  f.ComboBoxDriverNames->UserSelect(0);
  runner.whileRunning = [&](const std::string& command) {
    // Recognises the queue tool by its switches and lists the printer while it runs, so the first
    // poll already finds it.
    if (command.find("/if /b") != std::string::npos) {
      spooler.ListPrinter({"Pravik LX20-192.168.1.20", "IP_192.168.1.20", "Pravik LX20", 0});
    }
  };
  f.ButtonInstall->UserClick();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The printer Pravik LX20-192.168.1.20 was installed, but it could "
                                                 "not be made the default printer."});
  // A warning and not an error, because the printer can be used. Devices and Printers opens and
  // the wizard ends as after a success.
  EXPECT_EQ(ui::Headless().boxes[0].flags, ui::mb::kIconWarning);
  EXPECT_EQ(spooler.DefaultPrinter(), "");
  EXPECT_EQ(ShownCommands().size(), 1u);
  EXPECT_TRUE(app.Terminated());
}

// A printer plugged in while the driver installs has no device in the list
// taken before Install: the wait reads the list again and finds it.
TEST_F(WizardFormTest, TheUsbWaitSeesAPrinterPluggedInMeanwhile) {
  elevation.elevated = false;
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001", lx30 = "USBPRINT\\PRAVIKLX30\\7&9&0&USB002";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  runner.Script("wizard 2.1.exe", {.exitCode = 0x10000});
  TForm1& f = Make(true, true);
  f.Show();
  int polls = 0;
  clock.onSleep = [&] {
    // Device and printer appear during the fifth sleep, 2.5 seconds into the wait. The scan at 2
    // seconds is too early for them, so the one at 4 seconds is the first to show USB002.
    if (++polls != 5) return;
    runner.Script("status USBPRINT\\PRAVIK*",
                  {.output = UsbListing({{lx20, "Pravik LX20"}, {lx30, "Pravik LX30"}})});
    spooler.ListPrinter({"Pravik LX30", "USB002", "Pravik LX30", 0});
  };
  f.ButtonInstall->UserClick();
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX30");
  EXPECT_TRUE(ui::Headless().boxes.empty());
  // The scans made during the wait update the window's list too, so both devices are in it at the
  // end.
  ASSERT_EQ(f.ListView1->ItemCount(), 2);
  // Read again every 2 s of the wait, not at each poll.
  int scans = 0;
  for (const RecordedRun& run : runner.Runs()) scans += run.command.find("status USBPRINT\\PRAVIK*") != std::string::npos;
  // One scan while the form was created and two in the wait. Scanning at each poll would start the
  // tool every half second.
  EXPECT_EQ(scans, 1 + 2);
}

// The device tool is awaited while the window answers its messages: a tick
// then starts no second search, and Install pressed meanwhile runs once the
// search is over.
TEST_F(WizardFormTest, NoSecondSearchWhileOneRunsAndInstallWaitsForIt) {
  const std::string lx20 = "USBPRINT\\PRAVIKLX20\\7&1&0&USB001";
  runner.Script("status USBPRINT\\PRAVIK*", {.output = UsbListing({{lx20, "Pravik LX20"}})});
  TForm1& f = Make(true);
  f.Show();
  spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  std::vector<std::string> order;
  bool pressed = false;
  // Acts while the device tool is running, which is when the real window answers its messages. The
  // tick and the click therefore arrive inside the search.
  runner.whileRunning = [&](const std::string& command) {
    order.push_back(command);
    if (command.find("status USBPRINT\\PRAVIK*") == std::string::npos || pressed) return;
    // Set before the tick and the click, because a run started by either would call this hook
    // again and must not repeat them.
    pressed = true;
    Tick();
    f.ButtonInstall->UserClick();
    order.push_back("clicked");
  };
  Tick();
  // "clicked" follows the first command directly, so the tick and the click returned without
  // starting anything. The search then finishes with the second family, and packsetup comes after
  // that.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\PRAVIK*", "clicked",
                       "\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\OTHER*", "C:\\pkg\\packsetup.exe ",
                       "\"C:\\pkg\\devcon_x64.exe\" rescan", "\"C:\\pkg\\devcon_x64.exe\" restart *class_07*"}));
  EXPECT_EQ(spooler.DefaultPrinter(), "Pravik LX20");
  EXPECT_TRUE(app.Terminated());
}

// The elevated run's command line, which any program of the user could have
// written, is read as strictly as the window reads its inputs.
TEST(ElevatedRequest, OnlyTheExactArgumentsAreTaken) {
  // An elevated run takes models from the catalogue alone, and in their exact spelling, so a
  // request cannot name some other driver.
  const std::vector<std::string> models = kCatalogue.models;
  const std::string a = "-network-printer-address:", m = "-network-printer-model:";
  const NetworkPrinterRequest lx20{"192.168.1.20", "Pravik LX20"};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::optional<PrivilegedRequest> expected;
  };
  // The fields of PrivilegedRequest are the language, the driver, USB and the network printer. The
  // arguments must come in that order, each at most once, and end in either "-install-usb" or an
  // address with its model. Texts are limited to 255 bytes, and a quote, a blank in the address or
  // an unknown model refuses the whole request.
  const Case cases[] = {
      {"address and model", {"p.exe", a + "192.168.1.20", m + "Pravik LX20"}, PrivilegedRequest{{}, false, false, lx20}},
      {"a host name",
       {"p.exe", a + "printer-7.local", m + "Other Q1"},
       PrivilegedRequest{{}, false, false, NetworkPrinterRequest{"printer-7.local", "Other Q1"}}},
      {"everything",
       {"p.exe", "-store-language:english", "-install-driver", a + "192.168.1.20", m + "Pravik LX20"},
       PrivilegedRequest{"english", true, false, lx20}},
      {"usb", {"p.exe", "-install-usb"}, PrivilegedRequest{{}, false, true, {}}},
      {"driver and usb", {"p.exe", "-install-driver", "-install-usb"}, PrivilegedRequest{{}, true, true, {}}},
      {"an empty language", {"p.exe", "-store-language:", "-install-usb"}, PrivilegedRequest{"", false, true, {}}},
      {"nothing to install", {"p.exe", "-store-language:english", "-install-driver"}, std::nullopt},
      {"usb and a network printer", {"p.exe", "-install-usb", a + "1.2.3.4", m + "Pravik LX20"}, std::nullopt},
      {"out of order", {"p.exe", "-install-driver", "-store-language:english", "-install-usb"}, std::nullopt},
      {"twice", {"p.exe", "-install-driver", "-install-driver", "-install-usb"}, std::nullopt},
      {"an unsafe language", {"p.exe", "-store-language:en&calc", "-install-usb"}, std::nullopt},
      {"a language past 255 bytes", {"p.exe", "-store-language:" + std::string(256, 'e'), "-install-usb"},
       std::nullopt},
      {"a switch with more after it", {"p.exe", "-install-usbx"}, std::nullopt},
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
    EXPECT_EQ(ReadElevatedRunRequest(c.args, models), c.expected) << c.what;
    // Also true for the refused ones. A damaged request must still be treated as an elevated run
    // and end with an error, not open a second window with administrator rights.
    EXPECT_TRUE(AsksForElevatedRun(c.args)) << c.what;
    // What the window sends is read back the same.
    if (!c.expected) continue;
    const std::optional<std::string> sent = ElevatedRunParameters(*c.expected, models);
    ASSERT_TRUE(sent) << c.what;
    // Builds the command line expected from the case's own arguments. They are joined by single
    // blanks, and just the model's argument is put in quotes, since it is the one that may contain
    // a blank.
    EXPECT_EQ(*sent, c.args.size() == 3 && c.expected->network
                         ? c.args[1] + " \"" + c.args[2] + "\""
                         : [&] {
                             std::string joined;
                             for (size_t i = 1; i < c.args.size(); ++i) {
                               const bool model = c.args[i].starts_with(m);
                               joined += (i > 1 ? " " : "") + (model ? "\"" + c.args[i] + "\"" : c.args[i]);
                             }
                             return joined;
                           }())
        << c.what;
  }
  // A name that is cut short is no request. The word "-network-printer" alone must not stop the
  // wizard from opening its window.
  EXPECT_FALSE(AsksForElevatedRun({"p.exe", "-language:english", "-network-printer"}));
  // What cannot pass safely is never sent.
  EXPECT_EQ(ElevatedRunParameters({{}, false, false, NetworkPrinterRequest{"1.2.3.4", "Bad \"Q\""}}, {"Bad \"Q\""}),
            std::nullopt);
  // A backslash at the end would stand before the closing quote and turn it into an ordinary
  // character when Windows splits the line, so such a name is not sent even if the catalogue has
  // it.
  EXPECT_EQ(ElevatedRunParameters({{}, false, false, NetworkPrinterRequest{"1.2.3.4", "Bad Q\\"}}, {"Bad Q\\"}),
            std::nullopt);
  EXPECT_EQ(ElevatedRunParameters({{}, false, false, NetworkPrinterRequest{"1.2.3.4 ", "Pravik LX20"}}, models),
            std::nullopt);
  EXPECT_EQ(ElevatedRunParameters({"a b", false, true, {}}, models), std::nullopt);
  // The driver alone is nothing to install for the reader, so the sender refuses to write it as
  // well.
  EXPECT_EQ(ElevatedRunParameters({{}, true, false, {}}, models), std::nullopt);
}

TEST(ElevatedRequest, OnlyTheReportsItGivesAreReadFromTheExitCode) {
  using O = InstallOutcome;
  // Bits 0 to 7 hold the outcome, bits 8 to 15 packsetup's exit code, and bit 16 says that this
  // code is present. 0x10055 | 0x200 therefore reads as a failed driver with code 2. Combinations
  // the elevated run cannot produce, such as a code without bit 16 or a failed driver without a
  // code, become kNotFinished, so a crash is never taken for a result.
  const std::pair<int, PrivilegedReport> cases[] = {
      {0, {O::kDone, std::nullopt}},
      {0x50, {O::kBadRequest, std::nullopt}},
      {0x51, {O::kPortFailed, std::nullopt}},
      {0x52, {O::kQueueFailed, std::nullopt}},
      {0x55, {O::kNotFinished, std::nullopt}},  // a failed packsetup always names its code
      {0x10055 | 0x200, {O::kDriverFailed, 2}},
      {0x56, {O::kDriverNotStarted, std::nullopt}},
      {0x57, {O::kFolderUnseen, std::nullopt}},
      {0x59, {O::kPackageBusy, std::nullopt}},
      {0x10059 | 0x1000, {O::kPackageBusy, 16}},
      {0x80, {O::kDllNotLoaded, std::nullopt}},  // the elevated run's own missing DLL
      {0x10080, {O::kNotFinished, std::nullopt}},
      {0x10000, {O::kDone, 0}},
      {0x10000 | 0x1000 | 0x51, {O::kPortFailed, 16}},
      {0x53, {O::kNotFinished, std::nullopt}},  // the window's own outcomes
      {0x54, {O::kNotFinished, std::nullopt}},
      {0x58, {O::kNotFinished, std::nullopt}},
      {0x200, {O::kNotFinished, std::nullopt}},  // a setup code without its bit
      {1, {O::kNotFinished, std::nullopt}},
      {259, {O::kNotFinished, std::nullopt}},
      {-1, {O::kNotFinished, std::nullopt}},
      {static_cast<int>(0xC0000005), {O::kNotFinished, std::nullopt}},
      {0x30000, {O::kNotFinished, std::nullopt}},
      {0x10056, {O::kNotFinished, std::nullopt}},  // packsetup's code, though it did not start
  };
  for (const auto& [code, report] : cases) EXPECT_EQ(ReportOfExitCode(code), report) << std::hex << code;
  // Packing and reading must be exact opposites. kQueueFailed with code 20 becomes 0x10000 |
  // 0x1400 | 0x52 and has to come back unchanged.
  for (const PrivilegedReport& report :
       {PrivilegedReport{O::kDone, 0}, PrivilegedReport{O::kDriverFailed, 8}, PrivilegedReport{O::kQueueFailed, 20},
        PrivilegedReport{O::kBadRequest, std::nullopt}}) {
    EXPECT_EQ(ReportOfExitCode(ExitCodeOfReport(report)), report);
  }
}

// The elevated run itself, which has no window: packsetup awaited as long as
// it runs, after the language and before the devices.
TEST(ElevatedSteps, InOrderAndAFailedPackageStopsThem) {
  RecordingRunner runner;
  MemorySpooler spooler;
  MemoryFiles files;
  FakeClock clock;
  MemoryLock lock;
  // The steps need no form and no probe, just these services, so the elevated process can run them
  // without a window.
  const InstallServices services{runner, kFolders, spooler, files, clock, lock};
  const PrivilegedReport done =
      RunPrivilegedSteps(services, PrivilegedRequest{"english", true, true, {}}, SetupWait{});
  EXPECT_EQ(done, (PrivilegedReport{InstallOutcome::kDone, 0}));
  const std::vector<std::string> commands = runner.Commands();
  // The language, packsetup, the rescan and the restart. No port and no queue tool, because the
  // request is for USB.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_NE(commands[0].find("reg.exe\" add"), std::string::npos);
  EXPECT_EQ(commands[1], "C:\\pkg\\packsetup.exe ");
  // No limit and no messages to answer, unlike the run started by a window. Nobody is looking at
  // this process, and stopping the wait early would start the next steps while packsetup is still
  // at work.
  EXPECT_EQ(runner.ElevatedRuns()[0].waitMs, std::nullopt);
  EXPECT_FALSE(runner.ElevatedRuns()[0].answerMessages);
  EXPECT_EQ(commands[2], "\"C:\\pkg\\devcon_x64.exe\" rescan");
  EXPECT_EQ(commands[3], "\"C:\\pkg\\devcon_x64.exe\" restart *class_07*");
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{2000});

  // From here on packsetup fails. The runner and the spooler are kept, so the command counts below
  // go on from the four above.
  runner.Script("packsetup.exe", {.exitCode = 2});
  EXPECT_EQ(RunPrivilegedSteps(services, PrivilegedRequest{{}, true, false, NetworkPrinterRequest{"1.2.3.4", "Q"}},
                               SetupWait{}),
            (PrivilegedReport{InstallOutcome::kDriverFailed, 2}));
  // One more command, packsetup itself. The port that was asked for is not made, since a queue
  // without its driver would fail anyway.
  EXPECT_EQ(runner.Commands().size(), 5u);
  EXPECT_TRUE(spooler.Ports().empty());
  // packsetup cannot be started at all, so there is no exit code to report and the second field
  // stays empty.
  runner.Script("packsetup.exe", {.shellStarts = false, .shellError = 3});
  EXPECT_EQ(RunPrivilegedSteps(services, PrivilegedRequest{{}, true, true, {}}, SetupWait{}),
            (PrivilegedReport{InstallOutcome::kDriverNotStarted, std::nullopt}));
  EXPECT_EQ(runner.Commands().size(), 6u);
}

// The steps hold the package lock from the first to the last, handed over to
// packsetup, which takes it itself, for its run only; the caller releases it.
// Held by another privileged program at the start, nothing runs; taken by one
// while packsetup ran, nothing runs after packsetup.
TEST(ElevatedSteps, HoldThePackageLockAndRefuseWhenAnotherHoldsIt) {
  RecordingRunner runner;
  MemorySpooler spooler;
  MemoryFiles files;
  FakeClock clock;
  MemoryLock lock;
  const InstallServices services{runner, kFolders, spooler, files, clock, lock};
  std::vector<std::string> heldWhileRunning;
  // Notes the state of the lock at the moment each tool runs, which cannot be seen from outside
  // once the steps have returned.
  runner.whileRunning = [&](const std::string& command) {
    heldWhileRunning.push_back(std::string(lock.held ? "held " : "free ") + command);
  };
  EXPECT_EQ(RunPrivilegedSteps(services, PrivilegedRequest{std::nullopt, true, true, {}}, SetupWait{}),
            (PrivilegedReport{InstallOutcome::kDone, 0}));
  // packsetup must find the lock free, or it would refuse to run. It is taken back before the
  // first device step.
  EXPECT_EQ(heldWhileRunning, (std::vector<std::string>{"free C:\\pkg\\packsetup.exe ",
                                                        "held \"C:\\pkg\\devcon_x64.exe\" rescan",
                                                        "held \"C:\\pkg\\devcon_x64.exe\" restart *class_07*"}));
  // Still held after the return, so the caller can finish its own part before another program gets
  // in.
  EXPECT_TRUE(lock.held);

  // Does the caller's part and then lets another program hold the lock, so the next request fails
  // at its very first step.
  lock.Release();
  lock.heldElsewhere = true;
  const size_t before = runner.Commands().size();
  const PrivilegedReport busy = RunPrivilegedSteps(services, PrivilegedRequest{"english", true, true, {}}, SetupWait{});
  EXPECT_EQ(busy, (PrivilegedReport{InstallOutcome::kPackageBusy, std::nullopt}));
  // The request asked for the language too, and not even that was stored. The lock is taken before
  // the first change.
  EXPECT_EQ(runner.Commands().size(), before);
  EXPECT_EQ(ReportOfExitCode(ExitCodeOfReport(busy)), busy);

  lock.heldElsewhere = false;
  runner.whileRunning = [&](const std::string& command) {
    // Takes the lock for another program while packsetup runs, in the gap where the steps have
    // given it up.
    if (command.find("packsetup") != std::string::npos) lock.heldElsewhere = true;
  };
  const PrivilegedReport taken =
      RunPrivilegedSteps(services, PrivilegedRequest{std::nullopt, true, true, {}}, SetupWait{});
  // packsetup's code 0 is kept in the report although the steps stop, so the caller still learns
  // that the driver is installed.
  EXPECT_EQ(taken, (PrivilegedReport{InstallOutcome::kPackageBusy, 0}));
  EXPECT_EQ(runner.Commands().size(), before + 1);
  EXPECT_EQ(ReportOfExitCode(ExitCodeOfReport(taken)), taken);
}

// A wizard with administrator rights runs the steps itself under the lock,
// gives it up when they are over, and says when another program holds it.
TEST_F(WizardFormTest, AnAdministratorsInstallHoldsTheLockAndSaysWhenItIsTaken) {
  spooler.ListPrinter({"Pravik LX20", "USB001", "Pravik LX20", 0});
  TForm1& f = Make(true, true);
  f.Show();
  bool heldForDevices = false;
  runner.whileRunning = [&](const std::string& command) {
    // Sampled during the rescan, which comes after packsetup, so it shows that the lock was taken
    // back for the device steps.
    if (command.find(" rescan") != std::string::npos) heldForDevices = lock.held;
  };
  f.ButtonInstall->UserClick();
  EXPECT_TRUE(heldForDevices);
  // The wizard is the caller here, so it has to release the lock itself. Otherwise packsetup or a
  // remover started later would find it taken.
  EXPECT_FALSE(lock.held);
}

TEST_F(WizardFormTest, AnInstallWhileAnotherPrivilegedProgramRunsIsRefused) {
  lock.heldElsewhere = true;
  TForm1& f = Make(true, true);
  f.Show();
  // The searches at the start need no lock and have already run, so they are left out of the
  // count.
  const size_t before = runner.Runs().size();
  f.ButtonInstall->UserClick();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Another installation or removal of the printer driver package is "
                                                 "running, so the installation did not finish. Try again when it has "
                                                 "ended."});
  EXPECT_EQ(RunsFrom(before).size(), 0u);
  // Nothing has been changed, so the window stays open and Install can be pressed again once the
  // other program has ended.
  EXPECT_FALSE(app.Terminated());
}

// A device tool that never ends is ended at 5 s and its scan finds nothing;
// the first scan, before the window shows, included.
TEST_F(WizardFormTest, AHungDeviceToolIsEndedAndCountsAsNoDevices) {
  // The tool hangs, answers and hangs again, to show that a hung scan has no lasting effect: the
  // next good one fills the list, and the next hung one empties it.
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
    // Each run so far is a search whose output is read, and each carries the limit of 5 seconds,
    // the very first one included.
    ASSERT_EQ(run.mode, RunMode::kCaptured);
    EXPECT_EQ(run.timeLimitMs, 5000u) << run.command;
  }
  // Once one family's run hangs, the scan ends: one limit at most per tick.
  const size_t before = runner.Runs().size();
  // Searching for the second family as well would make the window wait up to 10 seconds per tick
  // when the tool hangs each time.
  Tick();
  const std::vector<std::string> commands = runner.Commands();
  EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()),
            std::vector<std::string>{"\"C:\\pkg\\devcon_x64.exe\" status USBPRINT\\PRAVIK*"});
}

// A probe whose send keeps failing: one error box at a time; the timer does
// not probe while it is up, and probes again once it is closed.
TEST_F(WizardFormTest, AFailingProbeShowsOneBoxAtATime) {
  // Works with the real timer on the virtual clock and not with Tick, because the question is what
  // happens when the timer fires while a box is open.
  TForm1& f = Make(false);
  f.Show();
  f.Timer1->SetEnabled(true);
  probe.failSends = true;
  int ticksInBox = 0;
  // Runs in place of the box's own message loop. The 6 seconds passing in it would be three ticks,
  // each of which would add a box if the probing went on.
  ui::Headless().boxDriver = [&](const ui::HeadlessPlatform::ShownBox&) {
    // The box's message loop: the timer goes on ticking under it.
    for (int i = 0; i < 3; ++i) {
      ui::Headless().AdvanceClock(2000);
      ++ticksInBox;
    }
  };
  ui::Headless().AdvanceClock(2000);
  EXPECT_EQ(ticksInBox, 3);
  // Still one box, so the three ticks under it sent nothing.
  ASSERT_EQ(ui::Headless().boxes.size(), 1u);
  EXPECT_NE(ui::Headless().boxes[0].text.find("Socket Error # 10051"), std::string::npos);
  // Without the hook the next box closes at once, so the clock can go on to the tick after it.
  ui::Headless().boxDriver = nullptr;
  ui::Headless().AdvanceClock(2000);
  EXPECT_EQ(ui::Headless().boxes.size(), 2u);  // probing again after the box closed
  probe.failSends = false;
  probe.sent.clear();
  ui::Headless().AdvanceClock(2000);
  // The failures left nothing behind: once sending works again, both usual probes go out and no
  // further box appears.
  EXPECT_EQ(probe.sent, (std::vector<std::string>{"10.0.0.255", "192.168.1.255"}));
  EXPECT_EQ(ui::Headless().boxes.size(), 2u);
}

// The listener posts replies from its own thread; ending the wizard stops it
// before the application that the replies are posted to is gone.
class ListeningProbe final : public NetworkProbe {
 public:
  // A std::thread that is destroyed while still joinable ends the program, so the thread is
  // stopped here even if the form never did it.
  ~ListeningProbe() override { StopListening(); }
  std::optional<std::vector<uint32_t>> HostAddresses() override { return std::vector<uint32_t>{0x7F000001}; }
  std::optional<std::vector<AdapterNetwork>> AdapterNetworks() override { return std::nullopt; }
  void SendProbe(const std::string&) override {
    // Probes are repeated with each tick, but one thread is enough. Assigning to a joinable
    // std::thread would end the program.
    if (listener.joinable()) return;
    listener = std::thread([this] {
      for (int i = 0; !stop; ++i) {
        // The last number runs from 1 to 250 and then starts again. Each address gets one row, so
        // the list grows quickly at first.
        const std::string reply = "IP:10.0.0." + std::to_string(i % 250 + 1) + ";DEVICENAME:LX20";
        // Hands the reply to the application's thread, since the form may not be touched from
        // here. The reply is copied into the lambda because the loop's variable is gone by the
        // time it runs.
        ui::Application::Current().GetPlatform().Post([this, reply] { onReply(reply); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // Sets the flag first and then waits for the thread, so no reply can be posted once it has
  // returned. It may be called again, as the destructor does, because a thread that has been
  // joined is skipped.
  void StopListening() override {
    stop = true;
    if (listener.joinable()) listener.join();
    ++stops;
  }
  // Set after the form exists, though the thread is already posting by then. The posts wait in the
  // queue until HandleMessage runs them, and by that time this is filled in.
  std::function<void(const std::string&)> onReply;
  std::thread listener;
  // Written by the thread that stops the listener and read by the listener itself, so it has to be
  // atomic.
  std::atomic<bool> stop{false};
  int stops = 0;
};

TEST(WizardExit, TheListenerStopsBeforeTheApplicationGoes) {
  // Outside the inner block, so the probe outlives the application and its counter can be read
  // after the application is gone.
  ListeningProbe listening;
  RecordingRunner runner;
  Utf8AnsiCodec codec;
  MemorySpooler spooler;
  MemoryFiles files;
  FakeClock clock;
  FakeElevation elevation;
  MemoryLock lock;
  testing::RecordingConsole console;
  CaptionEngine captions(CaptionTable(), false, console, MissLines::AllNarrow);
  {
    ui::Application app;
    TForm1* form = app.CreateForm<TForm1>(
        WizardMode{false, false}, kCatalogue,
        WizardServices{runner, kFolders, codec, spooler, files, listening, clock, captions, elevation, kSelf, lock});
    // Holds a plain pointer to the form. It stays valid just because the listener is stopped
    // before the application destroys the form.
    listening.onReply = [form](const std::string& reply) { form->IdUDPServer1UDPRead(reply); };
    form->Show();
    while (form->ListView1->ItemCount() < 5) app.HandleMessage(0);
    form->ButtonCancel->UserClick();
    EXPECT_TRUE(app.Terminated());
    // Cancel only ends the message loop. The listener is stopped later, while the application is
    // being taken down, so replies still arrive in between, which is the case under test.
    EXPECT_EQ(listening.stops, 0);
  }  // replies keep arriving until here
  // Exactly one stop came from the end of the application. The probe's own destructor runs later
  // and is not yet counted.
  EXPECT_EQ(listening.stops, 1);
  EXPECT_FALSE(listening.listener.joinable());
}

}  // namespace
}  // namespace pravik::portwizard
