#include "packpurge/purge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "common/last_chance.h"
#include "packpurge/console_close.h"
#include "tests/support/package_fakes.h"

namespace pravik::packpurge {
namespace {

using Names = std::vector<std::string>;
using testing::kDpEnumRun;
using testing::kRescanRun;
using testing::PackageMachine;
using testing::SpoolerService;

// The package: papers in the GPD file and the paper list (one in both), two
// models, a printer of one of them, a package of the provider in the store.
void SamplePackage(PackageMachine& m) {
  m.files.Add("C:\\pkg\\purge.exe", "");
  m.files.Add("C:\\pkg\\install_papers.ini", "[40 x 30mm]\r\nWidth=40000\r\n[60 x 40mm]\r\nWidth=60000\r\n");
  m.files.Add("C:\\pkg\\driver\\pravik.inf",
              testing::Inf("Selmar", "\"Pravik LX20\" = LX20\r\nPravik LX30 = LX30\r\n"));
  m.files.Add("C:\\pkg\\driver\\pravik.gpd", testing::Gpd({"40 x 30mm", "50 x 30mm"}));
  for (const char* paper : {"40 x 30mm", "50 x 30mm", "60 x 40mm", "Office paper"}) {
    m.spooler.Seed({kFormUser, paper, 40000, 30000, 0, 0, 40000, 30000});
  }
  m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
  m.spooler.AddDriver("Pravik LX20", "Windows x64");
  m.spooler.AddDriver("Pravik LX30", "Windows x64");
  m.runner.Script("dp_enum", {.output = testing::DpEnum({{"oem3.inf", "Selmar"}, {"oem4.inf", "Other"}})});
}

TEST(Purge, WhileAnotherInstallerOrRemoverRunsNothingChanges) {
  PackageMachine m;
  SamplePackage(m);
  m.lock.heldElsewhere = true;
  SpoolerService spooler(m.spooler, false);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeBusy);
  EXPECT_EQ(m.Journal(), Names{"error Another driver installer or remover is running; nothing was changed"});
  EXPECT_EQ(spooler.StartRequests(), 0);
  EXPECT_EQ(m.spooler.Forms().size(), 4u);
}

// What escapes the remover (or tuneprofile) ends it with its own code and a
// line; a normal end keeps its code, the spooler failure's 1 included.
TEST(LastChance, EscapedErrorsEndWithTheProgramsOwnCode) {
  struct Case {
    const char* what;
    std::function<int()> body;
    int code;
    Names lines;
  };
  const Case cases[] = {
      {"a normal end", [] { return kPurgeSpoolerFailed; }, kPurgeSpoolerFailed, {}},
      {"a standard exception",
       []() -> int { throw std::length_error("basic_string::_M_create"); },
       kPurgeAborted,
       {"stopped on an unexpected error: basic_string::_M_create"}},
      {"anything else", []() -> int { throw 3; }, kPurgeAborted, {"stopped on an unexpected error"}},
  };
  for (const Case& c : cases) {
    Names lines;
    EXPECT_EQ(RunWithLastChance(c.body, [&lines](std::string_view l) { lines.emplace_back(l); }, kPurgeAborted), c.code)
        << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

Names FormNames(const MemorySpooler& spooler) {
  Names names;
  for (const SpoolerForm& form : spooler.Forms()) names.push_back(form.name);
  return names;
}

TEST(Purge, RemovesPapersPrintersDriversAndPackagesInOrder) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, true);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  EXPECT_EQ(m.Journal(), (Names{
                             kDpEnumRun,
                             "print delete papers:40 x 30mm\n",
                             "print delete papers:50 x 30mm\n",
                             "print delete printer:LX20 label\n",
                             "remove printer LX20 label",
                             "print delete driver:Pravik LX20\n",
                             "remove driver Pravik LX20 (Windows x64)",
                             "print delete driver:Pravik LX30\n",
                             "remove driver Pravik LX30 (Windows x64)",
                             "print delete inf package:oem3.inf\n",
                             "uninstall oem3.inf",
                             "sleep 1000",
                             kRescanRun,
                         }));
  EXPECT_EQ(spooler.StartRequests(), 0);
  // The GPD papers, then the list's; the paper named in both is gone when
  // the list's turn comes, and is not deleted again.
  Names deleted;
  for (const SpoolerCall& call : m.spooler.Calls()) {
    if (call.op == SpoolerOp::kDelete) deleted.push_back(call.name);
  }
  EXPECT_EQ(deleted, (Names{"40 x 30mm", "50 x 30mm", "60 x 40mm"}));
  EXPECT_TRUE(m.ErrorLines().empty());
  EXPECT_EQ(FormNames(m.spooler), Names{"Office paper"});
  EXPECT_EQ(m.spooler.OpenHandles(), 0);
}

// Names and the provider in any language go whole from the spooler's list to
// its removal and to the lines printed; devcon's output arrives in the code
// page (here the same UTF-8 the portable build uses).
TEST(Purge, RemovesAPrinterAndAPackageNamedInChinese) {
  PackageMachine m;
  m.files.Add("C:\\pkg\\driver\\pravik.inf", testing::Inf("前台标签科技", "Pravik LX30 = LX30\r\n"));
  m.spooler.ListPrinter({"前台标签打印机", "USB001", "Pravik LX30", 0});
  m.spooler.ListPrinter({"Other printer", "USB002", "Other", 0});
  m.runner.Script("dp_enum", {.output = testing::DpEnum({{"oem3.inf", "Other"}, {"oem7.inf", "前台标签科技"}})});
  SpoolerService spooler(m.spooler, true);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  const Names journal = m.Journal();
  for (const char* wanted : {"print delete printer:前台标签打印机\n", "remove printer 前台标签打印机",
                             "print delete inf package:oem7.inf\n", "uninstall oem7.inf"}) {
    EXPECT_NE(std::find(journal.begin(), journal.end(), wanted), journal.end()) << wanted;
  }
  ASSERT_EQ(m.spooler.Listed().size(), 1u);
  EXPECT_EQ(m.spooler.Listed()[0].name, "Other printer");
}

TEST(Purge, StartsAStoppedSpoolerBeforeTheInventory) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, false);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  const Names journal = m.Journal();
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(Names(journal.begin(), journal.begin() + 4),
            (Names{"print Start Service Spooler...\n", "sleep 1000", "sleep 1000", kDpEnumRun}));
  // Listed once the spooler runs, so the printer is found and removed.
  EXPECT_EQ(inventory.printerNames, Names{"LX20 label"});
  EXPECT_EQ(spooler.StartRequests(), 1);
}

TEST(Purge, SpoolerThatCannotStartEndsWithNothingRemoved) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, false, false);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeSpoolerFailed);
  EXPECT_EQ(m.Journal(),
            (Names{"print Start Service Spooler...\n", "sleep 1000", "print Service Spooler Start Fail...\n"}));
  EXPECT_EQ(FormNames(m.spooler).size(), 4u);
}

// Run twice: the second run finds nothing of the package, announces no
// removal and has no failure to report.
TEST(Purge, SecondRunFindsNothingAndAnnouncesNothing) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, true);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  // What the first run removed is gone from the machine.
  m.runner.Script("dp_enum", {.output = testing::DpEnum({{"oem4.inf", "Other"}})});
  const size_t firstRunLines = m.Lines().size();

  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  EXPECT_EQ(Names(m.Lines().begin() + firstRunLines, m.Lines().end()), Names{});
  EXPECT_EQ(m.Uninstalled(), Names{"oem3.inf"});
  EXPECT_TRUE(m.ErrorLines().empty());
}

// What stays is named on the error side and sets its bit; the rest of the
// pass goes on.
TEST(Purge, WhatStaysIsNamedAndSetsItsBit) {
  PackageMachine m;
  SamplePackage(m);
  m.refusedPackages.insert("oem3.inf");
  m.spooler.Refuse(SpoolerOp::kDelete);
  SpoolerService spooler(m.spooler, true);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeNotRemoved);
  EXPECT_EQ(m.ErrorLines(), (Names{"not removed:40 x 30mm (the spooler refused to delete it)",
                                   "not removed:50 x 30mm (the spooler refused to delete it)",
                                   "not removed:40 x 30mm (the spooler refused to delete it)",
                                   "not removed:60 x 40mm (the spooler refused to delete it)",
                                   "not removed:oem3.inf (Access is denied (5))"}));
  EXPECT_EQ(m.Journal().back(), kRescanRun);
  EXPECT_TRUE(m.spooler.Listed().empty());
}

TEST(Purge, FolderWithoutInfOrGpdDeletesOnlyTheListsPapers) {
  PackageMachine m;
  m.files.Add("C:\\pkg\\install_papers.ini", "[60 x 40mm]\r\nWidth=60000\r\n");
  m.spooler.Seed({kFormUser, "60 x 40mm", 60000, 40000, 0, 0, 60000, 40000});
  SpoolerService spooler(m.spooler, true);
  PackageInventory inventory;
  EXPECT_EQ(Purge(m.tools, spooler, inventory, m.lock, m.errors), kPurgeDone);
  EXPECT_TRUE(m.Lines().empty());
  EXPECT_EQ(m.Journal(), Names{kRescanRun});
  EXPECT_TRUE(m.spooler.Forms().empty());
}

}  // namespace
}  // namespace pravik::packpurge

namespace pravik::packpurge {
namespace {

// Double-clicked, the remover's console is its own and closes with it: only
// then does it wait for a key. A console shared with a shell or a script,
// a hidden one, input from a file or a pipe, or /quiet never wait.
TEST(ConsoleClose, WaitsOnlyInAVisibleConsoleOfItsOwnReadFromIt) {
  struct Case {
    const char* what;
    ConsoleFacts facts;
    bool waits;
  };
  const Case cases[] = {
      {"double-clicked", {false, 1, true, true}, true},
      {"from a command prompt", {false, 2, true, true}, false},
      {"from a script in a console of its own", {false, 3, true, true}, false},
      {"started hidden", {false, 1, false, true}, false},
      {"input from a file or a pipe", {false, 1, true, false}, false},
      {"no console at all", {false, 0, false, false}, false},
      {"/quiet", {true, 1, true, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitsForKey(c.facts), c.waits) << c.what;
}

// The remover's and the installer's switches: help and a bad command line
// change nothing; /quiet and /q in any case; only the installer takes the
// language switch; argument 0 is never a switch.
TEST(PackageSwitches, HelpQuietAndBadArguments) {
  using Run = PackageSwitches::Run;
  struct Case {
    Names arguments;
    bool languageSwitch;
    Run run;
    bool quiet;
    std::string bad;
  };
  const Case cases[] = {
      {{"packpurge.exe"}, false, Run::kSequence, false, ""},
      {{}, false, Run::kSequence, false, ""},
      {{"packpurge.exe", "/quiet"}, false, Run::kSequence, true, ""},
      {{"packpurge.exe", "/QUIET"}, false, Run::kSequence, true, ""},
      {{"packpurge.exe", "/q"}, false, Run::kSequence, true, ""},
      {{"packpurge.exe", "/Q"}, false, Run::kSequence, true, ""},
      {{"/quiet"}, false, Run::kSequence, false, ""},  // the program's own path
      {{"packpurge.exe", "/?"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "-?"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "/help"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "/HELP"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "-h"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "--help"}, false, Run::kHelp, false, ""},
      {{"packpurge.exe", "/quiet", "/?"}, false, Run::kHelp, true, ""},
      {{"packpurge.exe", "/quiet2"}, false, Run::kBadLine, false, "/quiet2"},
      {{"packpurge.exe", "-quiet"}, false, Run::kBadLine, false, "-quiet"},
      {{"packpurge.exe", "quiet"}, false, Run::kBadLine, false, "quiet"},
      {{"packpurge.exe", "/s"}, false, Run::kBadLine, false, "/s"},
      {{"packpurge.exe", ""}, false, Run::kBadLine, false, ""},
      // A bad argument wins over help: the line as a whole makes no sense.
      {{"packpurge.exe", "/?", "/bogus", "/worse"}, false, Run::kBadLine, false, "/bogus"},
      {{"packpurge.exe", "-language:english"}, false, Run::kBadLine, false, "-language:english"},
      {{"packsetup.exe", "-language:english"}, true, Run::kSequence, false, ""},
      {{"packsetup.exe", "\"-language:chinese\""}, true, Run::kSequence, false, ""},
      {{"packsetup.exe", "-Language:english"}, true, Run::kBadLine, false, "-Language:english"},
      {{"packsetup.exe", "/q", "-language:English"}, true, Run::kSequence, true, ""},
      {{"packsetup.exe", "-h", "-language:English"}, true, Run::kHelp, false, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    const PackageSwitches switches = ReadPackageSwitches(c.arguments, c.languageSwitch);
    EXPECT_EQ(switches.run, c.run) << shown;
    EXPECT_EQ(switches.quiet, c.quiet) << shown;
    if (c.run == Run::kBadLine) {
      EXPECT_EQ(switches.bad, c.bad) << shown;
    }
  }
  EXPECT_EQ(BadArgumentText("packpurge", "/bogus"), "packpurge: unknown argument /bogus");
}

// The usage names every switch and every exit code the remover can end with.
TEST(PackageSwitches, TheUsageNamesEveryExitCode) {
  for (int code : {kPurgeDone, kPurgeSpoolerFailed, kPurgeAborted, kPurgeBusy, kPurgeNotRemoved, kBadCommandLine, 128}) {
    EXPECT_NE(std::string(kPurgeUsage).find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
  }
  for (const char* word : {"/quiet", "/q", "/?", "-h", "--help"}) {
    EXPECT_NE(std::string(kPurgeUsage).find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace pravik::packpurge
