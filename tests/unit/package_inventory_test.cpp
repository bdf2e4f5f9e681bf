#include "common/package_inventory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/latin1_codec.h"
#include "tests/support/package_fakes.h"

namespace pravik {
namespace {

using Names = std::vector<std::string>;
using testing::DpEnum;
using testing::Inf;
using testing::PackageMachine;

const char* const kDpEnum = "\"C:\\pkg\\devcon_x64.exe\" dp_enum";

TEST(OemPackagesInDevconOutput, KeptLinesRule) {
  const std::string twoPackages =
      "The following 3rd party Driver Packages are on this machine:\r\n"
      "oem3.inf\r\n"
      "    Provider: Selmar\r\n"
      "    Class: Printers\r\n"
      "oem4.inf\r\n"
      "    Provider: Other\r\n"
      "    Class: Ports\r\n";
  const std::string longName(300, 'x');
  struct Case {
    const char* what;
    std::string output;
    std::string provider;
    Names packages;
  };
  // A provider line that contains the wanted text selects the line kept just before it, if that is
  // a package name. In twoPackages, Selmar stands in the provider line after oem3.inf, which gives
  // oem3.inf and leaves out oem4.inf. The text counts only in provider lines, not in signer lines
  // or package names, and a package listed twice is returned twice.
  const Case cases[] = {
      {"the provider's package only", twoPackages, "Selmar", {"oem3.inf"}},
      {"the other provider", twoPackages, "Other", {"oem4.inf"}},
      {"a substring of the provider line", DpEnum({{"oem7.inf", "Selmar Labs"}}), "Selmar", {"oem7.inf"}},
      {"case-sensitive", twoPackages, "selmar", {}},
      {"a signer line naming the provider is no package",
       "oem3.inf\r\n    Provider: Other\r\n    Signer name: Selmar (selmar.inf)\r\noem4.inf\r\n"
       "    Provider: Another\r\n",
       "Selmar",
       {}},
      {"a provider found in a package's name selects nothing", twoPackages, "oem4", {}},
      {"a provider line right after another", "oem3.inf\r\nProvider: Other\r\nProvider: Selmar\r\n", "Selmar", {}},
      {"an empty provider selects nothing", twoPackages, "", {}},
      {"no packages", "There are no 3rd party Driver Packages on this machine.\r\n", "Selmar", {}},
      {"a matching line with no kept line before it", "  Provider: Selmar\r\noem5.inf\r\n", "Selmar", {}},
      {"leading blanks and tabs removed, LF and CR ends",
       " \t oem8.inf\n\tProvider: Selmar\rClass: Printers\r\n",
       "Selmar",
       {"oem8.inf"}},
      {"the same package listed twice",
       DpEnum({{"oem3.inf", "Selmar"}, {"oem3.inf", "Selmar"}}),
       "Selmar",
       {"oem3.inf", "oem3.inf"}},
      {"a long line is taken whole", longName + ".inf\r\n    Provider: Selmar\r\n", "Selmar", {longName + ".inf"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OemPackagesInDevconOutput(c.output, c.provider), c.packages) << c.what;
  }
}

// devcon writes to the pipe in the ANSI code page; the provider read from the
// INF is UTF-8. The output is decoded before the two are compared.
TEST(FindOemPackages, ReadsDevconsOutputInTheCodePage) {
  const struct {
    const char* what;
    std::string output;
    std::string provider;
    Names packages;
  } cases[] = {
      {"a provider beyond ASCII, in the code page's bytes",
       DpEnum({{"oem3.inf", "\xC9tiquettes Selmar"}}),
       "Étiquettes Selmar",
       {"oem3.inf"}},
      {"the same provider as UTF-8 bytes is not what devcon writes",
       DpEnum({{"oem3.inf", "Étiquettes Selmar"}}),
       "Étiquettes Selmar",
       {}},
      {"a provider the code page cannot hold reaches it as question marks",
       DpEnum({{"oem3.inf", "??????"}, {"oem4.inf", "Other"}}),
       "前台标签科技",
       {}},
      {"ASCII reads alike", DpEnum({{"oem3.inf", "Other"}, {"oem4.inf", "Selmar"}}), "Selmar", {"oem4.inf"}},
  };
  for (const auto& c : cases) {
    PackageMachine m;
    const testing::Latin1Codec latin1;
    PackageTools tools = m.tools;
    // Filled by position, in the order the members are declared; only the codec differs from the
    // machine's own tools.
    PackageTools inCodePage{tools.files,   latin1,      tools.spooler, tools.runner,
                            tools.folders, tools.store, tools.out,     tools.sleep};
    m.runner.Script("dp_enum", {.output = c.output});
    // Already in the list, to show that found packages are appended and nothing is cleared.
    Names found{"kept"};
    FindOemPackages(inCodePage, c.provider, found);
    Names wanted{"kept"};
    wanted.insert(wanted.end(), c.packages.begin(), c.packages.end());
    EXPECT_EQ(found, wanted) << c.what;
  }
}

// devcon runs end after 60 s (with what they started); a dp_enum that did
// not end, or wrote more than can be read, names no package and says why.
TEST(FindOemPackages, DevconThatHangsOrFloodsIsEndedAndSaysSo) {
  struct Case {
    const char* what;
    ScriptedResult devcon;
    std::string line;
  };
  // The second output has a matching oem3.inf ahead of the flood. It must still not be reported,
  // since a listing that was cut short does not tell which packages there are.
  const Case cases[] = {
      {"never ends", {.neverEnds = true}, "devcon_x64.exe dp_enum: no answer within 60 s, ended\n"},
      {"writes past the limit",
       {.output = DpEnum({{"oem3.inf", "Selmar"}}) + std::string(kCaptureLimitBytes, 'x')},
       "devcon_x64.exe dp_enum: more output than can be read, ended; its packages are not known\n"},
  };
  for (const Case& c : cases) {
    PackageMachine m;
    m.runner.Script("dp_enum", c.devcon);
    Names packages;
    FindOemPackages(m.tools, "Selmar", packages);
    EXPECT_EQ(packages, Names{}) << c.what;
    EXPECT_EQ(m.Lines(), Names{c.line}) << c.what;
    // One run: a devcon that had to be ended is not started again.
    ASSERT_EQ(m.runner.Runs().size(), 1u);
    EXPECT_EQ(m.runner.Runs()[0].timeLimitMs, kDevconTimeLimitMs) << c.what;
  }
  PackageMachine rescan;
  rescan.runner.Script("rescan", {.neverEnds = true});
  RescanDevices(rescan.tools);
  EXPECT_EQ(rescan.Lines(), Names{"devcon_x64.exe rescan: no answer within 60 s, ended\n"});
  // At its limit the rescan is ended too, not left running.
  EXPECT_EQ(rescan.runner.Runs()[0].atLimit, AtLimit::kEnd);
}

TEST(FindPrintersUsingDriver, ExactDriverNameInListingOrder) {
  MemorySpooler spooler;
  spooler.ListPrinter({"Label A", "USB001", "Pravik LX20", 0});
  // Another letter case here and a trailing blank in the next one: neither is the same driver
  // name.
  spooler.ListPrinter({"Label B", "USB002", "pravik lx20", 0});
  spooler.ListPrinter({"Label C", "USB003", "Pravik LX20 ", 0});
  spooler.ListPrinter({"Label D", "IP_10.0.0.5", "Pravik LX20", 0});
  Names found{"kept"};
  FindPrintersUsingDriver(spooler, "Pravik LX20", found);
  EXPECT_EQ(found, (Names{"kept", "Label A", "Label D"}));

  // A listing that fails counts as no printers and raises nothing to the caller.
  spooler.Refuse(SpoolerOp::kListPrinters);
  Names none;
  FindPrintersUsingDriver(spooler, "Pravik LX20", none);
  EXPECT_TRUE(none.empty());
}

// Two INF files of one provider in search order, a GPD file, the paper list,
// printers of both models and of another driver.
void TwoInfPackage(PackageMachine& m) {
  m.files.Add("C:\\pkg\\install_papers.ini", "[40 x 30mm]\r\nWidth=40000\r\n[60 x 40mm]\r\nWidth=60000\r\n");
  // The model name is in quotes here and without them in b.inf; in both cases the driver name
  // comes out without quotes.
  m.files.Add("C:\\pkg\\driver\\a.inf", Inf("Selmar", "\"Pravik LX20\" = LX20\r\n"));
  m.files.Add("C:\\pkg\\driver\\a.gpd", testing::Gpd({"40 x 30mm", "50 x 30mm"}));
  m.files.Add("C:\\pkg\\extra\\b.inf", Inf("Selmar", "Pravik LX30 = LX30\r\n"));
  m.files.Add("C:\\pkg\\extra\\x86only.inf", Inf("Selmar", "Pravik X86 = X\r\n", ".NTx86"));
  m.spooler.ListPrinter({"Office", "LPT1:", "Other Driver", 0});
  // Listed ahead of the LX20 printer, yet expected after it, because printers are collected driver
  // by driver.
  m.spooler.ListPrinter({"LX30 at desk", "USB002", "Pravik LX30", 0});
  m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
  m.runner.Script("dp_enum", {.output = DpEnum({{"oem3.inf", "Selmar"}, {"oem4.inf", "Other"}})});
}

TEST(CollectInventory, FillsTheListsInOrderAndPrintsTheSummary) {
  PackageMachine m;
  TwoInfPackage(m);
  PackageInventory inventory;
  // Must be gone afterwards: unlike the Find functions, which append, CollectInventory starts the
  // list afresh.
  inventory.printerNames = {"left from before"};
  CollectInventory(m.tools, inventory, InventorySummary::kPrint);

  EXPECT_EQ(inventory.gpdFiles, Names{"C:\\pkg\\driver\\a.gpd"});
  EXPECT_EQ(inventory.gpdPaperNames, (Names{"40 x 30mm", "50 x 30mm"}));
  EXPECT_EQ(inventory.iniPaperNames, (Names{"40 x 30mm", "60 x 40mm"}));
  EXPECT_EQ(inventory.infFiles,
            (Names{"C:\\pkg\\driver\\a.inf", "C:\\pkg\\extra\\b.inf", "C:\\pkg\\extra\\x86only.inf"}));
  // The 64-bit models of every INF file; one with only the 32-bit section adds none.
  EXPECT_EQ(inventory.driverNames, (Names{"Pravik LX20", "Pravik LX30"}));
  // By driver name first, then in listing order.
  EXPECT_EQ(inventory.printerNames, (Names{"LX20 label", "LX30 at desk"}));
  // devcon once per INF file: three runs, each selecting oem3.inf.
  EXPECT_EQ(m.runner.Commands(), (Names{kDpEnum, kDpEnum, kDpEnum}));
  EXPECT_EQ(inventory.oemPackages, (Names{"oem3.inf", "oem3.inf", "oem3.inf"}));
  EXPECT_EQ(m.Lines(), (Names{"Printers:2\n", "Printer:LX20 label\n", "Printer:LX30 at desk\n", "Oems:3\n",
                              "Oem:oem3.inf\n", "Oem:oem3.inf\n", "Oem:oem3.inf\n"}));

  PackageMachine quiet;
  TwoInfPackage(quiet);
  // Runs into the inventory that is already filled: the printers must not double, and without the
  // summary nothing is printed.
  CollectInventory(quiet.tools, inventory, InventorySummary::kNone);
  EXPECT_TRUE(quiet.Lines().empty());
  EXPECT_EQ(inventory.printerNames, (Names{"LX20 label", "LX30 at desk"}));
}

TEST(CollectInventory, PackageWithoutInfFilesRunsNoDevcon) {
  PackageMachine m;
  m.files.Add("C:\\pkg\\install_papers.ini", "[40 x 30mm]\r\n");
  // Without INF files there is no driver name to match this printer by and no provider to look for
  // in a devcon listing, so it stays out of the inventory.
  m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
  PackageInventory inventory;
  CollectInventory(m.tools, inventory, InventorySummary::kPrint);
  EXPECT_EQ(inventory.iniPaperNames, Names{"40 x 30mm"});
  EXPECT_TRUE(inventory.driverNames.empty());
  EXPECT_TRUE(inventory.printerNames.empty());
  EXPECT_TRUE(inventory.oemPackages.empty());
  EXPECT_TRUE(m.runner.Runs().empty());
  EXPECT_EQ(m.Lines(), (Names{"Printers:0\n", "Oems:0\n"}));
}

TEST(CollectInventory, StoppedSpoolerListsNoPrinters) {
  PackageMachine m;
  TwoInfPackage(m);
  m.spooler.Refuse(SpoolerOp::kListPrinters);
  PackageInventory inventory;
  CollectInventory(m.tools, inventory, InventorySummary::kNone);
  EXPECT_TRUE(inventory.printerNames.empty());
  // The driver names come from the INF files, so they do not depend on the spooler.
  EXPECT_EQ(inventory.driverNames.size(), 2u);
}

TEST(RemovePreviousInstallation, PrintersThenDriversThenPackages) {
  PackageMachine m;
  m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
  m.spooler.ListPrinter({"Say \"hi\"", "USB002", "Bad\"Driver", 0});
  m.spooler.ListPrinter({"Kept", "USB003", "Pravik LX30", 0});
  m.spooler.AddDriver("Pravik LX20", "Windows x64");
  m.spooler.AddDriver("Bad\"Driver", "Windows x64");
  m.spooler.AddDriver("Pravik LX30", "Windows x64");
  // Installed for the other processor only: not this machine's to remove.
  m.spooler.AddDriver("Pravik P58 Label", "Windows NT x86");
  PackageInventory inventory;
  inventory.printerNames = {"LX20 label", "Say \"hi\""};
  inventory.driverNames = {"Pravik LX20", "Bad\"Driver", "Pravik LX30", "Pravik P58 Label", "Never installed"};
  inventory.oemPackages = {"oem3.inf", "", "oem9.inf"};
  EXPECT_FALSE(RemovePreviousInstallation(m.tools, inventory, m.errors));
  // An empty package name is skipped without a line, and so is a driver
  // that is not installed; a driver a remaining printer uses stays, and is
  // named.
  EXPECT_EQ(m.Journal(), (Names{
                             "print delete printer:LX20 label\n",
                             "remove printer LX20 label",
                             "print delete printer:Say \"hi\"\n",
                             "remove printer Say \"hi\"",
                             "print delete driver:Pravik LX20\n",
                             "remove driver Pravik LX20 (Windows x64)",
                             "print delete driver:Bad\"Driver\n",
                             "remove driver Bad\"Driver (Windows x64)",
                             "print delete driver:Pravik LX30\n",
                             "remove driver Pravik LX30 (Windows x64)",
                             "error not removed:Pravik LX30 (printer Kept still uses it)",
                             "print delete inf package:oem3.inf\n",
                             "uninstall oem3.inf",
                             "print delete inf package:oem9.inf\n",
                             "uninstall oem9.inf",
                         }));
  EXPECT_EQ(m.spooler.Listed().size(), 1u);
  EXPECT_FALSE(m.spooler.HasDriver("Pravik LX20", "Windows x64"));
  EXPECT_FALSE(m.spooler.HasDriver("Bad\"Driver", "Windows x64"));
  EXPECT_TRUE(m.spooler.HasDriver("Pravik LX30", "Windows x64"));
  EXPECT_TRUE(m.spooler.HasDriver("Pravik P58 Label", "Windows NT x86"));
  EXPECT_TRUE(m.runner.Runs().empty());

  PackageMachine paused;
  EXPECT_TRUE(RemovePreviousInstallation(paused.tools, inventory, paused.errors, 1000));
  const Names journal = paused.Journal();
  EXPECT_EQ(journal.back(), "sleep 1000");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "sleep 1000"), 2);
}

// Each removal is looked at: what is still there afterwards is named with
// its reason, once, as an error; what went is not.
TEST(RemovePreviousInstallation, WhatTheSpoolerOrTheStoreKeepsIsNamed) {
  struct Case {
    const char* what;
    std::function<void(PackageMachine&)> refuse;
    Names errors;
  };
  const Case cases[] = {
      {"everything goes", [](PackageMachine&) {}, {}},
      {"the spooler refuses the printer",
       [](PackageMachine& m) { m.spooler.Refuse(SpoolerOp::kRemovePrinter); },
       // Its driver then stays in use too.
       {"not removed:LX20 label (the spooler refused to delete it)",
        "not removed:Pravik LX20 (printer LX20 label still uses it)"}},
      {"the spooler refuses the driver",
       [](PackageMachine& m) { m.spooler.Refuse(SpoolerOp::kRemoveDriver); },
       {"not removed:Pravik LX20 (the spooler refused to delete it)"}},
      {"the store keeps a package in use",
       [](PackageMachine& m) { m.refusedPackages.insert("oem3.inf"); },
       {"not removed:oem3.inf (Access is denied (5))"}},
      {"the spooler cannot list its drivers: the removal's answer decides",
       [](PackageMachine& m) { m.spooler.Refuse(SpoolerOp::kListDrivers); },
       {}},
  };
  for (const Case& c : cases) {
    PackageMachine m;
    m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
    m.spooler.AddDriver("Pravik LX20", "Windows x64");
    PackageInventory inventory;
    inventory.printerNames = {"LX20 label"};
    inventory.driverNames = {"Pravik LX20"};
    inventory.oemPackages = {"oem3.inf"};
    c.refuse(m);
    EXPECT_EQ(RemovePreviousInstallation(m.tools, inventory, m.errors), c.errors.empty()) << c.what;
    EXPECT_EQ(m.ErrorLines(), c.errors) << c.what;
    EXPECT_EQ(m.Lines(), (Names{"delete printer:LX20 label\n", "delete driver:Pravik LX20\n",
                                "delete inf package:oem3.inf\n"}))
        << c.what;
  }
}

TEST(PrinterEnvironment, OfTheToolArchitecture) {
  // These are the spooler's own names for the two architectures; the tool's x32 maps to the one
  // with NT in it.
  EXPECT_EQ(PrinterEnvironment("x64"), "Windows x64");
  EXPECT_EQ(PrinterEnvironment("x32"), "Windows NT x86");
}

class RecordingNotice final : public ErrorNotice {
 public:
  void ShowError(std::string_view text, std::string_view caption) override {
    // Caption and text go into one string, so that a case can check both at once.
    boxes.push_back(std::string(caption) + "|" + std::string(text));
  }
  Names boxes;
};

// The low byte counts packages installed, the second byte those stored, the third those that
// failed; bit 30 asks for a restart and bit 31 reports a failure. So 0x101 is one installed and
// one stored. Success needs the third byte and bit 31 both clear: 0x00010000 fails by its count
// alone, 0x80000100 by its bit alone.
TEST(InstallDriverPackage, ExitCodeIsReadByItsBitFields) {
  struct Case {
    // Signed, as the line prints it: 0x80010000 is 2147549184, and less 4294967296 that is
    // -2147418112. The error box shows the same value as eight hex digits.
    int exitCode;
    DpinstOutcome outcome;  // installed, stored, failed, restart, success
    const char* line;
    Names boxes;
  };
  const Case cases[] = {
      {0, {0, 0, 0, false, true}, "dpinst.exe r=0\n", {}},
      {1, {1, 0, 0, false, true}, "dpinst.exe r=1\n", {}},
      {2, {2, 0, 0, false, true}, "dpinst.exe r=2\n", {}},
      {0x100, {0, 1, 0, false, true}, "dpinst.exe r=256\n", {}},
      {0x101, {1, 1, 0, false, true}, "dpinst.exe r=257\n", {}},
      {0x40000001, {1, 0, 0, true, true}, "dpinst.exe r=1073741825\n", {}},
      {0x00010000, {0, 0, 1, false, false}, "dpinst.exe r=65536\n", {"Error|DPInst.exe error 0x00010000"}},
      {static_cast<int>(0x80010000u),
       {0, 0, 1, false, false},
       "dpinst.exe r=-2147418112\n",
       {"Error|DPInst.exe error 0x80010000"}},
      {static_cast<int>(0x80000100u),
       {0, 1, 0, false, false},
       "dpinst.exe r=-2147483392\n",
       {"Error|DPInst.exe error 0x80000100"}},
      // The tool did not start: no counts, no restart.
      {-1, {0, 0, 0, false, false}, "dpinst.exe r=-1\n", {"Error|DPInst.exe error 0xffffffff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    PackageMachine m;
    m.runner.Script("dpinst", {.exitCode = c.exitCode});
    RecordingNotice notice;
    const DpinstOutcome outcome = InstallDriverPackage(m.tools, notice);
    // Taken by its bits, -1 would mean 255 packages in each count and a restart, so it has to be
    // recognised before the fields are read.
    EXPECT_EQ(outcome.installed, c.outcome.installed);
    EXPECT_EQ(outcome.stored, c.outcome.stored);
    EXPECT_EQ(outcome.failed, c.outcome.failed);
    EXPECT_EQ(outcome.restartNeeded, c.outcome.restartNeeded);
    EXPECT_EQ(outcome.succeeded, c.outcome.succeeded);
    EXPECT_EQ(m.Lines(), Names{c.line});
    EXPECT_EQ(notice.boxes, c.boxes);
    // One run whatever the exit code: a failed installation is not repeated.
    EXPECT_EQ(m.runner.Runs(), (std::vector<RecordedRun>{{RunMode::kHidden,
                                                          "\"C:\\pkg\\dpinst_x64.exe\" /SW /LM /F /SA /PATH "
                                                          "\"C:\\pkg\\driver\"",
                                                          std::nullopt,
                                                          {}}}));
  }
}

}  // namespace
}  // namespace pravik
