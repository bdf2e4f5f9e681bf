/*
 * Runs the driver installation sequence against a simulated machine and checks its exit code, its
 * effects and their order. A test fills a PackageMachine with a sample package, scripts how the
 * outside tools answer, and hands it to ExecuteInstall together with a surface that shows status
 * and errors. The tool runs, spooler removals, printed lines and the recording surface's calls
 * land in one journal, so display and action can be compared as a single sequence. Scripts and
 * missing files have to be set up before the run, since the journal and the spooler state are read
 * afterwards. Later tests swap the recording surface for the quiet one and for the worker thread
 * with its headless window, where the test thread must handle messages for the worker to advance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "packpurge/purge.h"
#include "packsetup/install_sequence.h"
#include "packsetup/main_install.h"
#include "packsetup/thread_install.h"
#include "tests/support/der_builder.h"
#include "tests/support/package_fakes.h"
#include "ui/headless.h"

namespace pravik::packsetup {
namespace {

using Names = std::vector<std::string>;
using testing::kDpEnumRun;
using testing::kRescanRun;
using testing::PackageMachine;
using testing::SpoolerService;

// Journal entries are compared as whole strings, so the switches, their order and the quoting are
// all part of the expectation. The path is the driver folder and no INF is named, which is why a
// package with two INF files gives this same entry twice.
const std::string kDpinst = "run \"C:\\pkg\\dpinst_x64.exe\" /SW /LM /F /SA /PATH \"C:\\pkg\\driver\"";
// Ends in a blank because the tests append the store name and then the quoted file.
const std::string kCertutil = "run C:\\Windows\\system32\\certutil.exe -addstore ";
// Relative to C:\pkg\, the folder certutil is expected to start in. The quotes keep the blank in
// the file name from splitting it into two arguments.
const std::string kSignerFile = "\"certs\\pravik signer.crt\"";
// One value builds both the catalogue and the certificate file in SamplePackage, so the two agree.
// The stray certificate is built from different values and must be skipped.
const testing::TestCertificate kSigner{"Pravik test signing", "Pravik test signing", "\x42", "key"};

TEST(SetupTexts, ByLanguage) {
  const SetupTexts chinese = ChooseTexts(false);
  EXPECT_EQ(chinese.startingSpooler, "开启打印服务...");
  EXPECT_EQ(chinese.spoolerFailed, "打印服务开启失败...");
  EXPECT_EQ(chinese.installing, "正在安装驱动...");
  EXPECT_EQ(chinese.failure, "打印驱动安装失败");
  EXPECT_EQ(chinese.failureCaption, "错误");
  const SetupTexts english = ChooseTexts(true);
  EXPECT_EQ(english.startingSpooler, "Start Service Spooler...");
  EXPECT_EQ(english.spoolerFailed, "Service Spooler Start Fail...");
  EXPECT_EQ(english.installing, "Driver Installing...");
  EXPECT_EQ(english.failure, "Driver Install Fail");
  EXPECT_EQ(english.failureCaption, "Error");
  // ChooseTexts leaves the %s in place. The sequence puts the tool's name there when it reports,
  // giving for example "dpinst_x64.exe is missing, nothing was changed".
  EXPECT_EQ(chinese.installerMissing, "缺少 %s，未做任何更改");
  EXPECT_EQ(chinese.driverMissing, "driver 文件夹中没有 INF 文件，未做任何更改");
  EXPECT_EQ(english.installerMissing, "%s is missing, nothing was changed");
  EXPECT_EQ(english.driverMissing, "No INF file in driver\\, nothing was changed");
}

TEST(Arguments, LanguageAndQuiet) {
  // The prefix has 10 characters and the filler 240, so "english" takes bytes 251 to 257 and its
  // last letter lies beyond 256. The row expects no switch to English, although a short value with
  // text after "english", such as english_us, is accepted.
  const std::string longValue = "-language:" + std::string(240, 'x') + "english";  // "english" past byte 256
  struct Case {
    Names arguments;
    bool english;  // from a Chinese start
    bool quiet;
  };
  const Case cases[] = {
      {{"C:\\pkg\\packsetup.exe"}, false, false},
      {{"packsetup.exe", "-language:English"}, true, false},
      {{"packsetup.exe", "-language:english_us"}, true, false},
      {{"packsetup.exe", "-language:chinese"}, false, false},
      {{"packsetup.exe", "\"-language:ENGLISH\""}, true, false},
      {{"packsetup.exe", "-Language:English"}, false, false},  // the prefix is case-sensitive
      {{"packsetup.exe", "language:English"}, false, false},
      {{"packsetup.exe", longValue}, false, false},
      {{"-language:english"}, true, false},  // the program's own path counts too
      {{"packsetup.exe", "/quiet"}, false, true},
      {{"packsetup.exe", "/QUIET", "-language:English"}, true, true},
      {{"/quiet"}, false, false},  // only after the program's path
      {{"packsetup.exe", "/quieter"}, false, false},
      {{"packsetup.exe", "quiet"}, false, false},
  };
  // Each command line is read from both starting languages: from Chinese the result depends on the
  // switch, from English it must stay English even with -language:chinese. The labels use
  // arguments.back(), so a new row needs at least one argument.
  for (const Case& c : cases) {
    EXPECT_EQ(EnglishFromArguments(false, c.arguments), c.english) << c.arguments.back();
    EXPECT_TRUE(EnglishFromArguments(true, c.arguments)) << "never set back: " << c.arguments.back();
    EXPECT_EQ(ReadPackageSwitches(c.arguments, true).quiet, c.quiet) << c.arguments.back();
  }
}

// What the sequence showed, in the journal's order.
class RecordingSurface final : public InstallSurface {
 public:
  // Keeps a reference, so the machine must outlive the surface. Writing into the machine's own
  // journal is what lets a test see that a status came before the action it announces.
  explicit RecordingSurface(PackageMachine& m) : m_(m) {}
  void ShowStatus(std::string_view text) override { m_.Note("status " + std::string(text)); }
  void HideWindow() override { m_.Note("hide"); }
  void ShowError(std::string_view text, std::string_view caption) override {
    // Caption first, then a bar, then the text: the expected entries such as "box Error|Driver
    // Install Fail" depend on this layout.
    m_.Note("box " + std::string(caption) + "|" + std::string(text));
  }
  void Terminate() override { m_.Note("terminate"); }

 private:
  PackageMachine& m_;
};

// The package: the installer tool, one INF with two models and its signed
// catalogue, a GPD, the paper list, a stray certificate beside the program
// and the signer's in a subfolder with a blank in its name; a printer of an
// earlier installation and its driver-store copy.
void SamplePackage(PackageMachine& m) {
  // An empty file is enough, as the run itself is answered by the script for "dpinst"; without
  // this entry the sequence stops before changing anything.
  m.files.Add("C:\\pkg\\dpinst_x64.exe", "");
  m.files.Add("C:\\pkg\\pravik_test.crt", testing::DerCertificate({"Somebody", "Somebody", "\x01", ""}));
  m.files.Add("C:\\pkg\\install_papers.ini",
              "[40 x 30mm]\r\nWidth=40000\r\nHeight=30000\r\n[50 x 30mm]\r\nWidth=50000\r\nHeight=30000\r\n"
              "MarginLeft=1000\r\nMarginRight=1000\r\nMarginTop=1000\r\nMarginBottom=1000\r\n");
  // The 11 characters cut off are the length of "[Version]" plus its line end, which the literal
  // above supplies again. That way the CatalogFile line falls inside the version section and the
  // INF leads to the catalogue added next.
  m.files.Add("C:\\pkg\\driver\\pravik.inf",
              "[Version]\r\nCatalogFile=pravik.cat\r\n" +
                  testing::Inf("Selmar", "\"Pravik LX20\" = LX20\r\nPravik LX30 = LX30\r\n").substr(11));
  m.files.Add("C:\\pkg\\driver\\pravik.cat", testing::DerCatalogue(kSigner));
  m.files.Add("C:\\pkg\\driver\\pravik.gpd", testing::Gpd({"40 x 30mm"}));
  m.files.Add("C:\\pkg\\certs\\pravik signer.crt", testing::Pem(testing::DerCertificate(kSigner)));
  // Printer and driver exist for LX20 but not for LX30, which the INF also lists, so the run
  // covers both a model that has to be removed and one with nothing to remove.
  m.spooler.ListPrinter({"LX20 label", "USB001", "Pravik LX20", 0});
  m.spooler.AddDriver("Pravik LX20", "Windows x64");
  m.runner.Script("dp_enum", {.output = testing::DpEnum({{"oem3.inf", "Selmar"}})});
}

// Starts each run with an empty inventory, so what the sequence lists comes from this machine. The
// caller owns the service control, chooses whether the spooler runs or can start at all, and can
// ask it afterwards how often a start was requested.
int Install(PackageMachine& m, ServiceControl& services, bool english = true) {
  PackageInventory inventory;
  InstallJob job{m.tools, services, inventory, ChooseTexts(english), m.lock};
  RecordingSurface surface(m);
  return ExecuteInstall(job, surface);
}

TEST(ExecuteInstall, WholeSequenceInOrder) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 1});
  SpoolerService spooler(m.spooler, true);
  EXPECT_EQ(Install(m, spooler), kSetupDone);
  // The whole journal is compared, so an extra or moved entry fails too. The inventory comes first
  // because the removals work from it, a printer goes before the driver it uses, and the signer's
  // certificate is in both stores before the installer tool runs.
  EXPECT_EQ(m.Journal(), (Names{
                             kDpEnumRun,
                             "print Printers:1\n",
                             "print Printer:LX20 label\n",
                             "print Oems:1\n",
                             "print Oem:oem3.inf\n",
                             "status Driver Installing...",
                             "print delete printer:LX20 label\n",
                             "remove printer LX20 label",
                             "print delete driver:Pravik LX20\n",
                             "remove driver Pravik LX20 (Windows x64)",
                             // Pravik LX30 was never installed: no line, no removal.
                             "print delete inf package:oem3.inf\n",
                             "uninstall oem3.inf",
                             "print skip certificate:pravik_test.crt\n",
                             "print add certificate:root certs\\pravik signer.crt\n",
                             kCertutil + "root " + kSignerFile,
                             "print add certificate:TrustedPublisher certs\\pravik signer.crt\n",
                             kCertutil + "TrustedPublisher " + kSignerFile,
                             kDpinst,
                             "print dpinst.exe r=1\n",
                             kRescanRun,
                             "terminate",
                         }));
}

TEST(ExecuteInstall, CertutilElevatedHiddenInTheProgramFolderEndedAtItsTimeLimit) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 1});
  SpoolerService spooler(m.spooler, true);
  EXPECT_EQ(Install(m, spooler), kSetupDone);
  // One signer certificate goes into two stores, root and TrustedPublisher, which makes two
  // elevated runs. The count is asserted first because the loop below would check nothing if the
  // list were empty.
  ASSERT_EQ(m.runner.ElevatedRuns().size(), 2u);
  for (const ElevatedRun& run : m.runner.ElevatedRuns()) {
    EXPECT_EQ(run.command.folder, "C:\\pkg\\");
    EXPECT_EQ(run.show, kShowHidden);
    EXPECT_EQ(run.mask, kMaskNoCloseProcess | kMaskNoUi);
    EXPECT_EQ(run.waitMs, kCertutilWaitMs);
    EXPECT_EQ(run.atLimit, AtLimit::kEnd);
  }
  // The list's papers become forms; the 50 x 30 mm one with its margins.
  const SpoolerForm* form = m.spooler.FindForm("50 x 30mm");
  ASSERT_NE(form, nullptr);
  // The margins turn into edges measured from the top left corner: left and top are 1000, right is
  // 50000 - 1000 = 49000 and bottom is 30000 - 1000 = 29000.
  EXPECT_EQ(*form, (SpoolerForm{kFormUser, "50 x 30mm", 50000, 30000, 1000, 1000, 49000, 29000}));
  EXPECT_NE(m.spooler.FindForm("40 x 30mm"), nullptr);
}

TEST(ExecuteInstall, StoppedSpoolerStartsBeforeTheInventorySoEarlierPrintersGo) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 0x100});
  SpoolerService spooler(m.spooler, false);
  EXPECT_EQ(Install(m, spooler, false), kSetupDone);
  const Names journal = m.Journal();
  ASSERT_GE(journal.size(), 5u);
  // Two waits pass before the spooler counts as running, and the package listing follows them.
  // Were the inventory taken earlier, the printer might not be listed and would stay. The size is
  // asserted first so that begin() + 5 stays inside the journal.
  EXPECT_EQ(Names(journal.begin(), journal.begin() + 5),
            (Names{"status 开启打印服务...", "sleep 1000", "sleep 1000", kDpEnumRun, "print Printers:1\n"}));
  // Listed once the spooler runs: the printer goes, and with it the last
  // use of its driver, which then goes too.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "remove printer LX20 label"), journal.end());
  EXPECT_TRUE(m.spooler.Listed().empty());
  EXPECT_FALSE(m.spooler.HasDriver("Pravik LX20", "Windows x64"));
}

TEST(ExecuteInstall, SpoolerThatCannotStartEndsInTheFailureBox) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, false, false);
  EXPECT_EQ(Install(m, spooler, false), kSetupSpoolerFailed);
  // Only one wait appears here, and neither the package listing nor a removal, so the earlier
  // installation is left as it was. The device rescan still runs, and the window is hidden before
  // the box appears.
  EXPECT_EQ(m.Journal(), (Names{"status 开启打印服务...", "sleep 1000", "status 打印服务开启失败...", kRescanRun,
                                "hide", "box 错误|打印驱动安装失败", "terminate"}));
  EXPECT_TRUE(m.spooler.Forms().empty());
}

TEST(ExecuteInstall, InstallerErrorIsShownAndTheRunCompletes) {
  PackageMachine m;
  SamplePackage(m);
  m.files.Add("C:\\pkg\\extra\\second.inf", testing::Inf("Selmar", ""));
  m.runner.Script("dpinst", {.exitCode = 0x00010000});  // one package failed
  SpoolerService spooler(m.spooler, true);
  // Both installer runs fail, but the code stays the single failure bit: the results are combined
  // as bits, so a repeated failure does not change the sum.
  EXPECT_EQ(Install(m, spooler), kSetupInstallerFailed);
  const Names journal = m.Journal();
  // Once per INF file, each time the whole "driver" folder.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), kDpinst), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "box Error|DPInst.exe error 0x00010000"), 2);
  EXPECT_EQ(Names(journal.end() - 2, journal.end()), (Names{kRescanRun, "terminate"}));
  EXPECT_EQ(m.spooler.Forms().size(), 2u);
}

TEST(ExecuteInstall, CertificateNotAddedIsNamedAndTheNextOneStillAdded) {
  struct Case {
    const char* what;
    ScriptedResult certutil;
    std::string why;
  };
  const Case cases[] = {
      {"the shell did not start it", {.shellStarts = false, .shellError = 1223}, "certutil.exe error1223"},
      {"it refused the certificate", {.exitCode = static_cast<int>(0x80070005u)}, "certutil.exe refused it: 0x80070005"},
      {"it did not end in time", {.neverEnds = true}, "certutil.exe did not finish within 30 s and was ended"},
  };
  for (const Case& c : cases) {
    PackageMachine m;
    SamplePackage(m);
    m.runner.Script("dpinst", {.exitCode = 1});
    // The script matches just the command for the root store. The TrustedPublisher run gets the
    // default answer, so the test can tell a continued sequence from one that stopped at the first
    // failure.
    m.runner.Script("-addstore root", c.certutil);
    SpoolerService spooler(m.spooler, true);
    EXPECT_EQ(Install(m, spooler), kSetupCertificateFailed) << c.what;
    const Names journal = m.Journal();
    const auto box = std::find(journal.begin(), journal.end(), "box Error|certs\\pravik signer.crt: " + c.why);
    ASSERT_NE(box, journal.end()) << c.what;
    // Said once, as an error; no progress line repeats it.
    EXPECT_EQ(*(box - 1), kCertutil + "root " + kSignerFile) << c.what;
    // Next to the box lies the progress line for the second store, so its certutil run is two
    // entries on.
    EXPECT_EQ(*(box + 2), kCertutil + "TrustedPublisher " + kSignerFile) << c.what;
    // The colon and blank after the file name pick out error texts. The progress lines end right
    // after the name and the command lines have a quote there, so neither is counted.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& e) { return e.find("signer.crt: ") != std::string::npos; }),
              1)
        << c.what;
    EXPECT_NE(std::find(journal.begin(), journal.end(), kDpinst), journal.end()) << c.what;
  }

  PackageMachine both;
  SamplePackage(both);
  both.runner.Script("dpinst", {.exitCode = -1});
  both.runner.Script("certutil", {.shellStarts = false, .shellError = 2});
  SpoolerService running(both.spooler, true);
  // Certutil fails for both stores and the installer tool does not start. The certificate bit is
  // still set once, and each kind of failure stays readable in the combined code.
  EXPECT_EQ(Install(both, running), kSetupCertificateFailed | kSetupInstallerFailed);
}

TEST(ExecuteInstall, WithoutASignedCatalogueNoCertificateIsAddedAndTheInstallationGoesOn) {
  PackageMachine m;
  SamplePackage(m);
  m.files.Remove("C:\\pkg\\driver\\pravik.cat");
  m.runner.Script("dpinst", {.exitCode = 1});
  SpoolerService spooler(m.spooler, true);
  EXPECT_EQ(Install(m, spooler), kSetupDone);
  const Names journal = m.Journal();
  const auto first = std::find(journal.begin(), journal.end(), "print no signed catalogue, no certificate added:driver\\pravik.inf\n");
  ASSERT_NE(first, journal.end());
  // The range holds three entries: both certificates are skipped, even the signer's, and the
  // installer tool follows directly. A missing catalogue is therefore not an error, and the exit
  // code stays kSetupDone.
  EXPECT_EQ(Names(first + 1, first + 4), (Names{"print skip certificate:pravik_test.crt\n",
                                                "print skip certificate:certs\\pravik signer.crt\n", kDpinst}));
  EXPECT_TRUE(m.runner.ElevatedRuns().empty());
}

TEST(ExecuteInstall, WhileAnotherInstallerOrRemoverRunsNothingChanges) {
  for (const bool english : {true, false}) {
    PackageMachine m;
    SamplePackage(m);
    m.lock.heldElsewhere = true;
    SpoolerService spooler(m.spooler, false);
    const std::string text = english ? "Another driver installer or remover is running; nothing was changed"
                                     : "另一个驱动安装或卸载程序正在运行，未做任何更改";
    EXPECT_EQ(Install(m, spooler, english), kSetupBusy);
    // The spooler was set up as stopped, so a start attempt would show as a status or a wait. Even
    // the rescan is absent: without the lock, the sequence does nothing but report and terminate.
    EXPECT_EQ(m.Journal(), (Names{"box " + std::string(english ? "Error" : "错误") + "|" + text, "terminate"}));
    EXPECT_EQ(spooler.StartRequests(), 0);
    EXPECT_EQ(m.spooler.Listed().size(), 1u);
  }
}

// The exit codes add up after a started spooler, so each has a bit of its
// own; scripts that run both programs read the same two codes alike.
TEST(ExitCodes, OneBitEachAndSharedWithTheRemover) {
  const int codes[] = {kSetupSpoolerFailed, kSetupInstallerFailed, kSetupCertificateFailed, kSetupAborted,
                       kSetupRestartNeeded, kSetupBusy};
  int seen = 0;
  for (const int code : codes) {
    // A number with a single bit shares none with the number below it: 4 & 3 is 0, while 6 & 5 is
    // 4. The next check catches two codes that use the same bit.
    EXPECT_EQ(code & (code - 1), 0) << code;
    EXPECT_EQ(seen & code, 0) << code;
    seen |= code;
  }
  EXPECT_EQ(packpurge::kPurgeAborted, kSetupAborted);
  EXPECT_EQ(packpurge::kPurgeBusy, kSetupBusy);
}

TEST(ExecuteInstall, WithoutTheInstallerToolOrADriverNothingIsRemoved) {
  struct Case {
    const char* what;
    std::function<void(PackageMachine&)> breakPackage;
    bool english;
    std::string reason;
  };
  // The returned function keeps the bare pointer, not a copy of the text. That holds because the
  // callers pass string literals, which live as long as the program.
  auto remove = [](const char* path) { return [path](PackageMachine& m) { m.files.Remove(path); }; };
  const Case cases[] = {
      {"no installer", remove("C:\\pkg\\dpinst_x64.exe"), true, "dpinst_x64.exe is missing, nothing was changed"},
      {"no installer, Chinese", remove("C:\\pkg\\dpinst_x64.exe"), false, "缺少 dpinst_x64.exe，未做任何更改"},
      {"only the other processor's installer",
       [](PackageMachine& m) {
         m.files.Remove("C:\\pkg\\dpinst_x64.exe");
         m.files.Add("C:\\pkg\\dpinst_x32.exe", "");
       },
       true, "dpinst_x64.exe is missing, nothing was changed"},
      {"a folder by the installer's name",
       [](PackageMachine& m) {
         m.files.Remove("C:\\pkg\\dpinst_x64.exe");
         // A file below this path turns the tool's name into a folder, so it is not enough that
         // something by that name exists.
         m.files.Add("C:\\pkg\\dpinst_x64.exe\\readme.txt", "");
       },
       true, "dpinst_x64.exe is missing, nothing was changed"},
      {"no INF", remove("C:\\pkg\\driver\\pravik.inf"), true, "No INF file in driver\\, nothing was changed"},
      {"no INF, Chinese", remove("C:\\pkg\\driver\\pravik.inf"), false, "driver 文件夹中没有 INF 文件，未做任何更改"},
      // The installer is given the "driver" folder: an INF elsewhere is not installed.
      {"the INF outside driver\\",
       [](PackageMachine& m) {
         m.files.Remove("C:\\pkg\\driver\\pravik.inf");
         m.files.Add("C:\\pkg\\other\\pravik.inf", testing::Inf("Selmar", "Pravik LX20 = LX20\r\n"));
       },
       true, "No INF file in driver\\, nothing was changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackageMachine m;
    SamplePackage(m);
    c.breakPackage(m);
    SpoolerService spooler(m.spooler, false);
    EXPECT_EQ(Install(m, spooler, c.english), kSetupInstallerFailed);
    const std::string caption = c.english ? "Error" : "错误";
    // The spooler is stopped in this test, so the lack of a start status shows that the package is
    // checked before the spooler is touched. Going on without the tool or a driver would remove a
    // working installation with nothing to replace it.
    EXPECT_EQ(m.Journal(), (Names{"box " + caption + "|" + c.reason, "terminate"}));
    EXPECT_EQ(m.spooler.Listed().size(), 1u);
    EXPECT_TRUE(m.spooler.HasDriver("Pravik LX20", "Windows x64"));
    EXPECT_TRUE(m.Uninstalled().empty());
    EXPECT_TRUE(m.spooler.Forms().empty());
  }
}

TEST(ExecuteInstall, ExitCodeFollowsTheInstallersBitFields) {
  struct Case {
    int dpinst;
    int exitCode;
    bool box;
  };
  const Case cases[] = {
      {0, kSetupDone, false},
      {1, kSetupDone, false},
      {2, kSetupDone, false},  // two packages installed
      {0x100, kSetupDone, false},
      {0x101, kSetupDone, false},
      {0x40000001, kSetupRestartNeeded, false},
      {0x00010000, kSetupInstallerFailed, true},
      {static_cast<int>(0x80010000u), kSetupInstallerFailed, true},
      {-1, kSetupInstallerFailed, true},  // did not start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpinst);
    PackageMachine m;
    SamplePackage(m);
    m.runner.Script("dpinst", {.exitCode = c.dpinst});
    SpoolerService spooler(m.spooler, true);
    EXPECT_EQ(Install(m, spooler), c.exitCode);
    const Names journal = m.Journal();
    // The progress line shows the code as a signed decimal, so 0x80010000 is expected as
    // -2147418112, while the error box shows the same code in hexadecimal.
    const auto line =
        std::find(journal.begin(), journal.end(), "print dpinst.exe r=" + std::to_string(c.dpinst) + "\n");
    ASSERT_NE(line, journal.end());
    EXPECT_EQ(*(line + 1) == "box Error|" + DpinstErrorText(c.dpinst), c.box) << *(line + 1);
    // The flag counts as 0 or 1 and steps over the box when there is one. In both cases only the
    // rescan and the termination may follow.
    EXPECT_EQ(Names(line + 1 + c.box, journal.end()), (Names{kRescanRun, "terminate"}));
    // The list's papers are added whatever the installer tool returned, so a failed driver
    // installation still leaves the forms in place.
    EXPECT_NE(m.spooler.FindForm("40 x 30mm"), nullptr);
  }
}

// Lines as a stream receives them.
struct RecordedLines final : LineOutput {
  // Copies the text, since a view may not outlive the call. Each call becomes one element, so a
  // text printed twice or in two pieces shows up in the comparison.
  void Print(std::string_view text) override { lines.emplace_back(text); }
  Names lines;
};

TEST(QuietSurface, ProgressOnStandardOutputErrorsOnceOnStandardError) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 2});
  SpoolerService spooler(m.spooler, false, false);
  PackageInventory inventory;
  InstallJob job{m.tools, spooler, inventory, ChooseTexts(true), m.lock};
  RecordedLines err;
  QuietSurface quiet(m.tools.out, err);
  EXPECT_EQ(ExecuteInstall(job, quiet), kSetupSpoolerFailed);
  // The status texts carry no line end of their own; the quiet surface adds it. Hiding the window
  // and terminating leave no line on either stream.
  EXPECT_EQ(m.Lines(), (Names{"Start Service Spooler...\n", "Service Spooler Start Fail...\n"}));
  EXPECT_EQ(err.lines, Names{"Driver Install Fail\n"});

  PackageMachine second;
  SamplePackage(second);
  second.runner.Script("dpinst", {.exitCode = static_cast<int>(0x80010000u)});
  SpoolerService running(second.spooler, true);
  InstallJob secondJob{second.tools, running, inventory, ChooseTexts(true), second.lock};
  RecordedLines secondErr;
  QuietSurface secondQuiet(second.tools.out, secondErr);
  EXPECT_EQ(ExecuteInstall(secondJob, secondQuiet), kSetupInstallerFailed);
  EXPECT_EQ(secondErr.lines, Names{"DPInst.exe error 0x80010000\n"});

  PackageMachine third;
  SamplePackage(third);
  third.files.Remove("C:\\pkg\\dpinst_x64.exe");
  // The services here belong to the second machine, which has no effect on the result: the missing
  // tool ends this run before the spooler is asked for anything.
  InstallJob thirdJob{third.tools, running, inventory, ChooseTexts(true), third.lock};
  RecordedLines thirdErr;
  QuietSurface thirdQuiet(third.tools.out, thirdErr);
  EXPECT_EQ(ExecuteInstall(thirdJob, thirdQuiet), kSetupInstallerFailed);
  EXPECT_TRUE(third.Lines().empty());
  EXPECT_EQ(thirdErr.lines, Names{"dpinst_x64.exe is missing, nothing was changed\n"});
}

// What the earlier installation leaves behind is named and adds its bit to
// the installation's own result; the installation goes on.
TEST(ExecuteInstall, WhatStaysOfTheEarlierInstallationIsNamedAndAddsItsBit) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 0x40000001});
  m.refusedPackages.insert("oem3.inf");
  m.spooler.Refuse(SpoolerOp::kRemovePrinter);
  SpoolerService spooler(m.spooler, true);
  // Three things stay behind but share one bit. The refused printer also keeps its driver, because
  // a driver still in use by a printer is not removed. The restart bit comes from the installer
  // tool's 0x40000001 and shows that the installation went on to its end.
  EXPECT_EQ(Install(m, spooler), kSetupNotRemoved | kSetupRestartNeeded);
  const Names journal = m.Journal();
  for (const char* box : {"box Error|not removed:LX20 label (the spooler refused to delete it)",
                          "box Error|not removed:Pravik LX20 (printer LX20 label still uses it)",
                          "box Error|not removed:oem3.inf (Access is denied (5))"}) {
    EXPECT_EQ(std::count(journal.begin(), journal.end(), box), 1) << box;
  }
  EXPECT_NE(std::find(journal.begin(), journal.end(), kDpinst), journal.end());
}

TEST(PackageSwitches, TheInstallersUsageNamesEveryExitCode) {
  for (int code : {kSetupDone, kSetupSpoolerFailed, kSetupInstallerFailed, kSetupCertificateFailed, kSetupAborted,
                   kSetupRestartNeeded, kSetupBusy, kSetupNotRemoved, kBadCommandLine, 128}) {
    // The line start, two blanks and the blank after the number make the match exact: 1 is not
    // found inside 16 or 128.
    EXPECT_NE(std::string(kSetupUsage).find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
  }
  for (const char* word : {"/quiet", "/q", "-language:", "/?", "-h", "--help"}) {
    EXPECT_NE(std::string(kSetupUsage).find(word), std::string::npos) << word;
  }
  // No sum of the bits a run can set is the bad command line's code.
  int every = 0;
  for (int bit : {kSetupInstallerFailed, kSetupCertificateFailed, kSetupRestartNeeded, kSetupNotRemoved}) every |= bit;
  for (int sum = 0; sum <= every; ++sum) {
    // Lets through the sums made up purely of bits in the mask. With bits 2 and 4 alone, 0, 2, 4
    // and 6 would be tested, while 1, 3 and 5 would be passed over.
    if ((sum & ~every) == 0) {
      EXPECT_NE(sum, kBadCommandLine) << sum;
    }
  }
}

// The worker against the headless window: each effect waits for the window
// thread, which here is the test's own thread handling one message at a time.
TEST(TThreadInstall, EveryEffectRunsOnTheWindowThreadWhileTheWorkerWaits) {
  PackageMachine m;
  SamplePackage(m);
  m.runner.Script("dpinst", {.exitCode = 0x00010000});
  SpoolerService spooler(m.spooler, false);
  // Atomic because the worker counts while the test thread reads. The thread id and the caption
  // below are plain variables, so they are read only after WaitFor has returned.
  std::atomic<int> pauses{0};
  std::thread::id pausedOn;
  std::string captionAtFirstPause;
  ui::Application app;
  TForm1* form = nullptr;
  // Captures the form pointer by reference because the form does not exist yet. It is set before
  // Show starts the worker, and the first pause comes after the first status was shown, so the
  // caption read here is that status.
  m.tools.sleep = [&](uint32_t) {
    if (pauses == 0) {
      pausedOn = std::this_thread::get_id();
      captionAtFirstPause = form->Panel1->Caption();
    }
    ++pauses;
  };
  PackageInventory inventory;
  InstallJob job{m.tools, spooler, inventory, ChooseTexts(false), m.lock};
  RecordedLines err;
  TThreadInstall worker(job, &err);
  form = app.CreateForm<TForm1>(worker);
  EXPECT_EQ(form->ClientWidth(), 372);
  EXPECT_EQ(form->ClientHeight(), 140);
  EXPECT_EQ(form->Panel1->Caption(), "");

  form->Show();  // starts the worker
  EXPECT_TRUE(worker.Running());
  // Its first progress line waits for this thread: no pause yet, no caption.
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(form->Panel1->Caption(), "");
  form->Close();  // refused while the installation runs
  EXPECT_FALSE(app.Terminated());

  app.HandleMessage();
  while (!app.Terminated()) app.HandleMessage();
  // The loop above has to come first: the worker waits for this thread at each effect, so waiting
  // for it without handling messages would leave both threads stuck.
  EXPECT_EQ(worker.WaitFor(), kSetupInstallerFailed);
  EXPECT_NE(pausedOn, std::this_thread::get_id());
  EXPECT_EQ(captionAtFirstPause, "开启打印服务...");
  // The last status shown stays in the panel. The error box does not replace it.
  EXPECT_EQ(form->Panel1->Caption(), "正在安装驱动...");
  const auto& boxes = ui::Headless().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DPInst.exe error 0x00010000");
  // The job uses the Chinese texts, whose failure caption is 错误, so the caption of an installer
  // error does not come from them and is English in both languages.
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].flags, ui::mb::kOk | ui::mb::kIconError);
  // The box's text reaches standard error too, once.
  EXPECT_EQ(err.lines, Names{"DPInst.exe error 0x00010000\n"});
  EXPECT_FALSE(worker.Running());
}

TEST(TThreadInstall, FailureEndingHidesTheWindowAndShowsItsBox) {
  PackageMachine m;
  SamplePackage(m);
  SpoolerService spooler(m.spooler, false, false);
  ui::Application app;
  PackageInventory inventory;
  InstallJob job{m.tools, spooler, inventory, ChooseTexts(true), m.lock};
  // Without a second argument the box's text is not copied to an error stream; the previous test
  // passes one.
  TThreadInstall worker(job);
  TForm1* form = app.CreateForm<TForm1>(worker);
  app.Run();  // shows the window; ends when the worker asks
  EXPECT_EQ(worker.WaitFor(), kSetupSpoolerFailed);
  const auto& boxes = ui::Headless().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Driver Install Fail");
  EXPECT_EQ(boxes[0].caption, "Error");
  // The window was hidden before the box was shown and stays so, but its panel still holds the
  // last status, which is how the test can read it after the run.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Panel1->Caption(), "Service Spooler Start Fail...");
}

}  // namespace
}  // namespace pravik::packsetup
