// The process runner and service control against real processes under Wine:
// a scripted child, the stand-in tools, cmd and Wine's own Spooler service.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/driver_catalogue.h"
#include "common/package_inventory.h"
#include "common/text.h"
#include "common/tool_commands.h"
#include "common/win/files_win.h"
#include "common/win/package_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"
#include "tests/support/win/scratch_folder.h"

namespace pravik {
namespace {

using testing::ScratchFolder;
using win::WinProcessRunner;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string Child(const std::string& args) { return Quoted(win::ProgramFolder() + "runner_child.exe") + " " + args; }

std::string Repeated(size_t bytes) {
  std::string s(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>('0' + i % 10);
  return s;
}

// A name in Chinese and Thai: no code page of the tests holds it whole.
constexpr char kForeignName[] = "前台标签打印机 ก";

bool Exists(const std::string& path) { return GetFileAttributesW(win::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits for a file that a process still running is about to write.
bool AppearsWithin(const std::string& path, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (Exists(path)) return true;
    Sleep(50);
  }
  return Exists(path);
}

TEST(RunHidden, ExitCodesAndAMissingProgram) {
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunHidden(Child("--exit 7")), 7);
  EXPECT_EQ(runner.RunHidden(Child("--exit 0x100")), 0x100);
  EXPECT_EQ(runner.RunHidden(Child("--exit 0xfffffffe")), -2);
  EXPECT_EQ(runner.RunHidden("\"C:\\no such folder\\none.exe\" x"), kRunFailed);
  EXPECT_EQ(runner.RunHidden(std::nullopt), kRunFailed);
}

TEST(RunHidden, ATimeLimitThatRunsOutLeavesTheToolRunning) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "finished";
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunHidden(Child("--sleep 1500 --touch " + Quoted(marker) + " --exit 3"), 200), kStillActive);
  EXPECT_FALSE(Exists(marker));
  EXPECT_TRUE(AppearsWithin(marker, 20000)) << "the tool was ended with the limit";
  EXPECT_EQ(runner.RunHidden(Child("--sleep 10 --exit 4"), 20000), 4);
}

// The command line reaches the child as UTF-16: the file it names appears
// under its own name, whatever the code page.
TEST(RunHidden, ANameOutsideTheCodePageReachesTheChildWhole) {
  ScratchFolder scratch;
  const std::string hidden = scratch.path() + kForeignName + ".txt";
  const std::string shown = scratch.path() + kForeignName + " shown.txt";
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunHidden(Child("--touch " + Quoted(hidden) + " --exit 6")), 6);
  EXPECT_TRUE(Exists(hidden));
  EXPECT_TRUE(runner.RunShown(Child("--touch " + Quoted(shown))));
  EXPECT_TRUE(AppearsWithin(shown, 20000));
  std::string output;
  EXPECT_EQ(runner.RunCaptured(Child("--touch " + Quoted(hidden + "2") + " --exit 4"), output), 4);
  EXPECT_TRUE(Exists(hidden + "2"));
}

// A device tool that hangs must not hold the window: past the limit the run
// is ended, not left behind.
TEST(RunHidden, ATimeLimitThatEndsTheToolEndsIt) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "finished";
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunHidden(Child("--sleep 1500 --touch " + Quoted(marker) + " --exit 3"), 200, AtLimit::kEnd),
            kStillActive);
  EXPECT_FALSE(AppearsWithin(marker, 3000)) << "the tool went on running";
  EXPECT_EQ(runner.RunHidden(Child("--sleep 10 --exit 4"), 20000, AtLimit::kEnd), 4);
}

// The captured run's pipe stays open while the tool hangs: the limit ends
// the tool, and what it printed so far is not taken for its output.
TEST(RunCaptured, ATimeLimitEndsTheToolAndDropsItsOutput) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "finished";
  WinProcessRunner runner;
  std::string output = "stale";
  EXPECT_EQ(runner.RunCaptured(Child("--text partial --sleep 1500 --touch " + Quoted(marker)), output, 300),
            kStillActive);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(AppearsWithin(marker, 3000)) << "the tool went on running";
  EXPECT_EQ(runner.RunCaptured(Child("--text done --exit 6"), output, 20000), 6);
  EXPECT_EQ(output, "done");
}

TEST(RunCaptured, OutputErrorsAndExitCode) {
  WinProcessRunner runner;
  std::string output = "stale";
  EXPECT_EQ(runner.RunCaptured(Child("--text \"one two\" --stderr \" and three\" --exit 5"), output), 5);
  EXPECT_EQ(output, "one two and three");
  EXPECT_EQ(runner.RunCaptured(Child("--exit 9"), output), 9);
  EXPECT_EQ(output, "");
  EXPECT_EQ(runner.RunCaptured(Child("--text ab\\0cd"), output), 0);
  EXPECT_EQ(output, "ab");
  EXPECT_EQ(runner.RunCaptured("\"C:\\no such folder\\none.exe\"", output), kRunFailed);
  EXPECT_EQ(output, "");
}

// 300 KB through a pipe of a few kilobytes, as devcon dp_enum writes on a
// machine with many driver packages: read whole, the newest packages at
// its end included.
TEST(RunCaptured, LongOutputIsReadWhole) {
  WinProcessRunner runner;
  std::string output;
  EXPECT_EQ(runner.RunCaptured(Child("--print 307200 --exit 2"), output), 2);
  EXPECT_EQ(output, Repeated(307200));
}

// Past the limit the run fails loudly and the tool is ended; nothing of its
// output passes for the whole.
TEST(RunCaptured, OutputPastTheLimitFailsTheRun) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "finished";
  WinProcessRunner runner;
  std::string output = "stale";
  const std::string bytes = std::to_string(kCaptureLimitBytes + 1);
  EXPECT_EQ(runner.RunCaptured(Child("--print " + bytes + " --sleep 1500 --touch " + Quoted(marker)), output),
            kOutputTooLarge);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(AppearsWithin(marker, 3000)) << "the tool went on running";
}

// A time limit ends what the tool started too: a tool that hangs in a child
// of its own would otherwise go on after it.
TEST(RunHidden, ATimeLimitEndsTheToolsWholeTree) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "grandchild finished";
  WinProcessRunner runner;
  const std::string grandchild = "--sleep 1500 --touch " + Quoted(marker);
  EXPECT_EQ(runner.RunHidden(Child("--spawn \"" + grandchild + "\" --sleep 60000"), 500, AtLimit::kEnd), kStillActive);
  EXPECT_FALSE(AppearsWithin(marker, 4000)) << "the tool's own child went on running";
  std::string output;
  EXPECT_EQ(runner.RunCaptured(Child("--spawn \"" + grandchild + "\" --sleep 60000"), output, 500), kStillActive);
  EXPECT_FALSE(AppearsWithin(marker, 4000)) << "the captured tool's own child went on running";
}

// The limit is a deadline on the whole run, not on the tool: a tool that
// exits at once and leaves a child holding its output ends the run at the
// limit, with the limit's result, and the child is ended with it.
TEST(RunCaptured, AChildHoldingTheOutputEndsTheRunAtTheLimit) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "holder finished";
  WinProcessRunner runner;
  std::string output;
  EXPECT_EQ(runner.RunCaptured(Child("--spawn-holding \"--sleep 1500 --touch " + Quoted(marker) + "\" --text early"),
                               output, 500),
            kStillActive);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(AppearsWithin(marker, 4000)) << "the child holding the output went on running";
}

// An inheritable handle of this program (the wizard's UDP socket, say) does
// not reach a tool: a child that was given it could set this event.
TEST(RunCaptured, TheToolInheritsOnlyItsOwnPipe) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  win::ScopedHandle event(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  const std::string value = std::to_string(reinterpret_cast<uintptr_t>(event.get()));
  WinProcessRunner runner;
  std::string output;
  EXPECT_EQ(runner.RunCaptured(Child("--set-event " + value + " --text seen"), output), 0);
  EXPECT_EQ(output, "seen");
  EXPECT_EQ(runner.RunHidden(Child("--set-event " + value)), 0);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a tool inherited the event";
  // The check itself: a child that does inherit it sets it.
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring line = win::Widen(Child("--set-event " + value));
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started));
  win::ScopedProcess child(started);
  WaitForSingleObject(child.get(), 20000);
  EXPECT_EQ(WaitForSingleObject(event.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(ToolArchitecture, FromTheNativeProcessor) {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  const bool on64 = sizeof(void*) == 8 || wow64;
  EXPECT_EQ(WinProcessRunner().ToolArchitecture(), on64 ? "x64" : "x32");
  // Only a 32-bit program on 64-bit Windows has (and needs) Sysnative.
  if (wow64) {
    EXPECT_TRUE(win::NativeSystemFolder().ends_with("\\Sysnative\\")) << win::NativeSystemFolder();
  } else {
    EXPECT_EQ(win::NativeSystemFolder(), win::SystemFolder());
  }
}

// The package's tools in a folder of their own, as a package lays them out.
class StandInPackage : public ::testing::Test {
 protected:
  StandInPackage() { CopyTools(); }
  // The package unzipped into a subfolder of that name instead.
  void MoveInto(const std::string& subfolder) {
    folders.program = scratch.path() + subfolder + "\\";
    ASSERT_TRUE(CreateDirectoryW(win::Widen(folders.program).c_str(), nullptr));
    CopyTools();
  }
  void CopyTools() {
    for (const char* tool : {"devcon_x64.exe", "devcon_x32.exe", "dpinst_x64.exe", "dpinst_x32.exe"}) {
      CopyFileW(win::Widen(win::ProgramFolder() + tool).c_str(), win::Widen(folders.program + tool).c_str(), FALSE);
    }
  }
  std::string Log() { return win::WinFileSystem().ReadAll(folders.program + "tools.log").value_or(""); }
  std::string WorkingFolder() {
    wchar_t current[MAX_PATH];
    return win::Narrow(std::wstring(current, GetCurrentDirectoryW(MAX_PATH, current)));
  }

  ScratchFolder scratch;
  ToolFolders folders = [this] {
    ToolFolders f = win::MachineToolFolders();
    f.program = scratch.path();
    return f;
  }();
  WinProcessRunner runner;
};

TEST_F(StandInPackage, DevconListsPackagesAndDevicesFromItsState) {
  scratch.Write("devcon_state.txt",
                "package oem3.inf|Selmar|Printers\r\n"
                "package oem4.inf|Other|Ports\r\n"
                "device USBPRINT\\PRAVIKLX20\\7&2A&0&USB001|Pravik LX20|Driver is running.\r\n"
                "device USBPRINT\\OTHER\\7&2B&0&USB002|Other|Driver is running.\r\n");
  std::string output;
  EXPECT_EQ(runner.RunCaptured(DevconDriverPackagesCommand(folders), output), 0);
  EXPECT_EQ(output,
            "The following 3rd party Driver Packages are on this machine:\r\n"
            "oem3.inf\r\n    Provider: Selmar\r\n    Class: Printers\r\n"
            "    Date and version: 12/16/2026 1.0.0.1\r\n    Signer name: (unsigned)\r\n"
            "oem4.inf\r\n    Provider: Other\r\n    Class: Ports\r\n"
            "    Date and version: 12/16/2026 1.0.0.1\r\n    Signer name: (unsigned)\r\n");
  EXPECT_EQ(runner.RunCaptured(DevconStatusCommand(folders, "PRAVIK"), output), 0);
  EXPECT_EQ(output,
            "USBPRINT\\PRAVIKLX20\\7&2A&0&USB001\r\n    Name: Pravik LX20\r\n    Driver is running.\r\n"
            "1 matching device(s) found.\r\n");
  EXPECT_EQ(runner.RunHidden(DevconRescanCommand(folders)), 0);
  EXPECT_EQ(runner.RunHidden(DevconRestartUsbPrintersCommand(folders)), 0);
  const std::string tool = "devcon_" + folders.arch + ".exe\t" + WorkingFolder() + "\t";
  EXPECT_EQ(Log(), tool + "dp_enum\r\n" + tool + "status USBPRINT\\PRAVIK*\r\n" + tool + "rescan\r\n" + tool +
                       "restart *class_07*\r\n");
}

// A package folder named in scripts that neither code page of the tests
// holds (Chinese and Thai): devcon starts from it and is found there.
TEST_F(StandInPackage, DevconStartsFromAFolderNamedInAnyLanguage) {
  MoveInto(kForeignName);
  scratch.Write(std::string(kForeignName) + "\\devcon_state.txt",
                "device USBPRINT\\PRAVIKLX30\\7&2A&0&USB001|Pravik LX30|Driver is running.\r\n");
  std::string output;
  EXPECT_EQ(runner.RunCaptured(DevconStatusCommand(folders, "PRAVIK"), output), 0);
  EXPECT_EQ(output,
            "USBPRINT\\PRAVIKLX30\\7&2A&0&USB001\r\n    Name: Pravik LX30\r\n    Driver is running.\r\n"
            "1 matching device(s) found.\r\n");
  EXPECT_EQ(Log(), "devcon_" + folders.arch + ".exe\t" + WorkingFolder() + "\tstatus USBPRINT\\PRAVIK*\r\n");
}

// printui receives the chosen printer's name whole: a recording stand-in for
// rundll32 in place of the system's shows what reached it.
TEST_F(StandInPackage, PrintuiGetsAPrinterNameOutsideTheCodePageWhole) {
  folders.system = folders.nativeSystem = folders.program;
  ASSERT_TRUE(CopyFileW(win::Widen(win::ProgramFolder() + "call_recorder.exe").c_str(),
                        win::Widen(folders.nativeSystem + "rundll32.exe").c_str(), FALSE));
  const std::string printer = kForeignName;
  EXPECT_EQ(runner.RunHidden(PreferencesCommand(folders, printer)), 0);
  EXPECT_EQ(Log(), "rundll32.exe\t" + WorkingFolder() + "\tprintui.dll,PrintUIEntry /e /n \"" + printer + "\"\r\n");
}

// devcon writes the driver store's providers in the ANSI code page; the
// provider comes from the package's INF in any of its three encodings. The
// provider is one the run's code page holds: Chinese in code page 936.
TEST_F(StandInPackage, TheDriverStoreMatchFindsTheProviderInDevconsCodePage) {
  const std::string provider = GetACP() == 936 ? "前台标签科技" : "Étiquettes Sélmar";
  scratch.Write("devcon_state.txt", "package oem3.inf|Other|Printers\r\npackage oem4.inf|" + provider +
                                        "|Printers\r\npackage oem5.inf|Selmar|Printers\r\n");
  const win::SystemAnsiCodec codec;
  const std::string inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\nProvider=" + provider + "\r\n";
  std::wstring wide = L"\xFEFF" + win::Widen(inf);
  const struct {
    const char* encoding;
    std::string bytes;
  } files[] = {
      {"ANSI", codec.ToAnsi(inf)},
      {"UTF-8", "\xEF\xBB\xBF" + inf},
      {"UTF-16", std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t))},
  };
  win::WinFileSystem fs;
  win::WinSpooler spooler;
  win::WinDriverStore store;
  struct : LineOutput {
    void Print(std::string_view) override {}
  } quiet;
  PackageTools tools{fs, codec, spooler, runner, folders, store, quiet, [](uint32_t) {}};
  for (const auto& f : files) {
    scratch.Write("driver\\pravik.inf", f.bytes);
    const std::string read = ReadInfProvider(fs, codec, folders.program + "driver\\pravik.inf");
    EXPECT_EQ(read, provider) << f.encoding;
    std::vector<std::string> found;
    FindOemPackages(tools, read, found);
    EXPECT_EQ(found, std::vector<std::string>{"oem4.inf"}) << f.encoding;
  }
}

TEST_F(StandInPackage, DpinstEndsWithTheExitCodeATestChose) {
  struct Case {
    const char* written;
    int code;
  } const cases[] = {{nullptr, 1}, {"0x100", 0x100}, {"2\r\n", 2}, {"0x80000000", static_cast<int>(0x80000000u)}};
  for (const Case& c : cases) {
    if (c.written) scratch.Write("dpinst_exit.txt", c.written);
    EXPECT_EQ(runner.RunHidden(DpinstCommand(folders)), c.code) << (c.written ? c.written : "(none)");
  }
  EXPECT_NE(Log().find("dpinst_" + folders.arch + ".exe\t" + WorkingFolder() + "\t/SW /LM /F /SA /PATH \"" +
                       folders.program + "driver\"\r\n"),
            std::string::npos);
}

TEST_F(StandInPackage, CertutilStartedThroughTheShellInTheProgramFolder) {
  scratch.Write("pravik test.crt", "-----BEGIN CERTIFICATE-----\r\n");
  CopyFileW(win::Widen(win::ProgramFolder() + "certutil.exe").c_str(),
            win::Widen(scratch.path() + "certutil.exe").c_str(), FALSE);
  std::optional<ShellCommand> command = TrustCertificateCommand(folders, "pravik test.crt");
  ASSERT_TRUE(command);
  command->file = scratch.path() + "certutil.exe";        // the stand-in, not the system's
  const uint32_t mask = kMaskNoCloseProcess | kMaskNoUi;  // no error box to hang a headless run
  EXPECT_TRUE(runner.RunElevated(command, kShowHidden, mask, 20000));
  const std::string folder = folders.program.substr(0, folders.program.size() - 1);
  EXPECT_EQ(Log(), "certutil.exe\t" + folder + "\t-addstore root \"pravik test.crt\"\r\n");

  command->file = folders.program + "missing.exe";
  EXPECT_FALSE(runner.RunElevated(command, kShowHidden, mask, 20000));
  EXPECT_FALSE(runner.RunElevated(std::nullopt));
}

// What the answering window saw: how often it was pinged, and whether the
// program it waited for was still running then.
struct PingSeen {
  std::string marker;
  int handled = 0;
  bool whileRunning = false;
} g_ping;
constexpr UINT kPing = WM_APP + 1;

LRESULT CALLBACK PingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPing) return DefWindowProcW(hwnd, message, wParam, lParam);
  ++g_ping.handled;
  g_ping.whileRunning = !Exists(g_ping.marker);
  return 0;
}

// A window waiting for a long elevated run keeps answering: a message posted
// to it before the run is handled while the program still runs.
TEST(RunElevated, AWaitThatAnswersMessagesHandlesThemWhileTheProgramRuns) {
  ScratchFolder scratch;
  g_ping = PingSeen{scratch.path() + "finished"};
  WNDCLASSW wc{};
  wc.lpszClassName = L"RunnerAnswerTest";
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpfnWndProc = PingWindowProc;
  RegisterClassW(&wc);
  HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, kPing, 0, 0);

  WinProcessRunner runner;
  const ShellCommand child{win::ProgramFolder() + "runner_child.exe",
                           "--sleep 1500 --touch " + Quoted(g_ping.marker) + " --exit 5", scratch.path()};
  EXPECT_TRUE(runner.RunElevated(child, kShowHidden, kMaskNoCloseProcess | kMaskNoUi, 20000, true));
  EXPECT_EQ(runner.LastElevatedExitCode(), 5);
  EXPECT_TRUE(Exists(g_ping.marker));
  EXPECT_EQ(g_ping.handled, 1);
  EXPECT_TRUE(g_ping.whileRunning) << "the message waited for the program to end";
  DestroyWindow(window);
}

TEST(RunThroughBatch, ThreeLinesInTheNativeSystemFolderAndTheFileRemoved) {
  ScratchFolder scratch;
  const std::string copy = scratch.path() + "batch copy.txt";
  const std::string cwd = scratch.path() + "cwd.txt";
  const std::string command =
      "type \"%~f0\" > \"" + copy + "\" & cd > \"" + cwd + "\" & \"" + win::SystemFolder() + "cmd.exe\" /c exit 7";
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunThroughBatch(command), 7);

  win::WinFileSystem fs;
  EXPECT_EQ(fs.ReadAll(copy), BatchFileText(win::NativeSystemFolder(), command));
  std::string folder = fs.ReadAll(cwd).value_or("");
  EXPECT_EQ(AsciiLower(folder),
            AsciiLower(win::NativeSystemFolder().substr(0, win::NativeSystemFolder().size() - 1) + "\r\n"));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_TRUE(fs.List(win::Narrow(temp) + "~temp*.bat").empty());
}

// Another file, or a folder, of the old fixed name changes nothing: each run
// makes a batch file of its own, and leaves the other alone.
TEST(RunThroughBatch, AFileOrFolderOfAFixedNameIsNeitherUsedNorRemoved) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string fixed = win::Narrow(temp) + "~temp.bat";
  win::WinFileSystem fs;
  WinProcessRunner runner;
  for (bool folder : {false, true}) {
    if (folder) {
      ASSERT_TRUE(CreateDirectoryW(win::Widen(fixed).c_str(), nullptr));
    } else {
      win::ScopedFile other(
          CreateFileW(win::Widen(fixed).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      ASSERT_TRUE(other);
    }
    EXPECT_EQ(runner.RunThroughBatch("\"" + win::SystemFolder() + "cmd.exe\" /c exit 5"), 5) << folder;
    EXPECT_TRUE(Exists(fixed)) << folder;
    EXPECT_TRUE(fs.List(win::Narrow(temp) + "~temp-*.bat").empty()) << folder;
    if (folder) {
      RemoveDirectoryW(win::Widen(fixed).c_str());
    } else {
      DeleteFileW(win::Widen(fixed).c_str());
    }
  }
}

// The language setting through the native reg tool, into the native view.
TEST(RunThroughBatch, StoresTheLanguageSettingWithReg) {
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunThroughBatch(StoreLanguageCommand(win::MachineToolFolders(), "English_US")), 0);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Selmar\\Printer", 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key),
            ERROR_SUCCESS);
  char value[64] = {};
  DWORD size = sizeof(value) - 1;
  EXPECT_EQ(RegQueryValueExA(key, "drv_language", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "English_US");
  RegDeleteValueA(key, "drv_language");
  RegCloseKey(key);
  EXPECT_EQ(runner.RunThroughBatch(StoreLanguageCommand(win::MachineToolFolders(), "x\" /d evil")), kRunFailed);
}

// cmd reads the batch file in the code page: a command it cannot hold would
// run with "?" in it, so nothing runs; the same command in the code page does.
TEST(RunThroughBatch, ACommandTheCodePageCannotHoldDoesNotRun) {
  ScratchFolder scratch;
  const std::string marker = scratch.path() + "ran.txt";
  WinProcessRunner runner;
  EXPECT_EQ(runner.RunThroughBatch("echo " + std::string(kForeignName) + " > \"" + marker + "\""), kRunFailed);
  EXPECT_FALSE(Exists(marker));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_FALSE(Exists(win::Narrow(temp) + "~temp.bat"));
  EXPECT_EQ(runner.RunThroughBatch("echo Pravik > \"" + marker + "\""), 0);
  EXPECT_TRUE(Exists(marker));
}

TEST(Services, TheSpoolerIsStartedAndAMissingServiceIsNot) {
  win::WinServiceControl services;
  EXPECT_FALSE(services.IsServiceRunning("NoSuchService"));
  EXPECT_FALSE(services.EnsureServiceRunning("NoSuchService"));
  EXPECT_TRUE(services.EnsureServiceRunning("Spooler"));
  bool running = services.IsServiceRunning("Spooler");
  for (int waited = 0; !running && waited < 20000; waited += 100) {
    Sleep(100);
    running = services.IsServiceRunning("Spooler");
  }
  EXPECT_TRUE(running);
  EXPECT_TRUE(services.EnsureServiceRunning("Spooler"));
}

}  // namespace
}  // namespace pravik
