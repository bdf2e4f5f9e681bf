// tuneprofile.exe end to end: the real program against printer_sim.exe
// serving a named pipe, its exit codes, what it prints, the files it writes
// and the frames the printer received.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "tests/support/win/child_process.h"

namespace {

using pravik::win::Narrow;
using pravik::win::Widen;

// With a null module handle the call gives the path of the running executable, and n is its length
// without the terminator. The cut keeps the last separator: "C:\t\a.exe" has it at index 4, so the
// first 5 characters, "C:\t\", are returned and a file name can be appended directly. Without any
// separator npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Only makes up a name; the file or folder is left for the caller to create and remove. The
// process id keeps test programs running side by side apart, the counter keeps calls within one
// program apart. In process 1234 a first call with "out.txt" ends in
// "pravik-tuneprofile-1234-1-out.txt".
std::wstring TempFile(const wchar_t* stem) {
  // Shared by all callers for the life of the program, so asking twice for the same stem still
  // gives two names.
  static int counter = 0;
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"pravik-tuneprofile-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L"-" + stem;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps "\r\n" as it stands; Lines() deals with the carriage returns.
std::string ReadAll(const std::wstring& path) {
  std::string text;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[1024];
    while (size_t n = fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    fclose(f);
  }
  return text;
}

// Binary mode writes the bytes exactly as given, which the tests with "\r\n", UTF-16 and NUL
// content depend on.
void WriteAll(const std::wstring& path, const std::string& text) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  // ASSERT_NE returns from the function it stands in, so this helper has to return void. A failed
  // open is recorded as a failure and ends the helper, not the test that called it.
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// Splits at "\n" and drops one "\r" before it. Empty lines in the middle are kept, but a final
// line end adds no empty entry: "a\r\n\nb\n" gives "a", "" and "b". Empty text gives an empty
// vector, on which front() and back() must not be called.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // For a last line without "\n", end is text.size(), so start moves past the end and the loop
    // stops.
    start = end + 1;
  }
  return lines;
}

// The file without its "Saved=" line, which holds the time of the export.
std::string WithoutSaved(const std::string& profile) {
  std::string out;
  // Splitting and rejoining with "\n" also evens out the line ends, so two results can be compared
  // whatever ends the files had.
  for (const std::string& line : Lines(profile)) {
    if (!line.starts_with("Saved=")) out += line + "\n";
  }
  return out;
}

// printer_sim.exe on a pipe of its own, logging every frame it receives.
class PrinterSim {
 public:
  explicit PrinterSim(const std::wstring& args) : log_(TempFile(L"frames.log")) {
    static int counter = 0;
    // The pipe has a counter of its own, so a test can run two simulators at once, as the export
    // and import test does with its source and target.
    pipe_ = L"pravik-tuneprofile-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    const std::wstring exe = ProgramFolder() + L"printer_sim.exe";
    // The extra arguments are appended untouched, so a test has to quote values with spaces
    // itself.
    const std::wstring line =
        L"\"" + exe + L"\" --pipe " + pipe_ + L" --restart-delay 300 --log \"" + log_ + L"\" " + args;
    // The simulator appends to its log, and Wine reuses process ids: a run
    // that was killed may have left this very file.
    DeleteFileW(log_.c_str());
    process_ = pravik::testing::StartChild(exe, line);
    // With no child process started_ stays false, and the ASSERT_TRUE on started() at the head of
    // each test stops it there.
    if (!process_) return;
    // Waits until the simulator has created its pipe. WaitNamedPipeW returns at once while no pipe
    // of that name exists, so Sleep sets the pace: 1200 rounds of 25 ms allow about 30 seconds.
    // The call does not open the pipe, so the instance stays free for the tool.
    for (int i = 0; i < 1200 && !started_; ++i) {
      started_ = WaitNamedPipeW(Path().c_str(), 0);
      if (!started_) Sleep(25);
    }
  }
  ~PrinterSim() {
    if (process_) {
      TerminateProcess(process_.get(), 0);
      // TerminateProcess only starts the ending of the process. The wait, at most 5 seconds, lets
      // the simulator release its log so that the deletion below can succeed.
      WaitForSingleObject(process_.get(), 5000);
    }
    DeleteFileW(log_.c_str());
  }
  // The destructor ends the process and deletes the log, so there may be only one owner of the
  // two.
  PrinterSim(const PrinterSim&) = delete;
  PrinterSim& operator=(const PrinterSim&) = delete;

  bool started() const { return started_; }
  // The full name as a client opens it. The simulator itself is given the bare pipe_ on its
  // command line, while tests pass this path to --device.
  std::wstring Path() const { return L"\\\\.\\pipe\\" + pipe_; }
  // The write and command frames received, as the simulator logs them.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    for (const std::string& line : Lines(ReadAll(log_))) {
      // The log is read afresh on every call and holds everything since the simulator started. A
      // test with several steps therefore sees the writes of the earlier steps too, in order;
      // lines that do not begin with "write " are left out.
      if (line.starts_with("write ")) writes.push_back(line);
    }
    return writes;
  }

 private:
  std::wstring pipe_, log_;
  pravik::win::ScopedProcess process_;
  bool started_ = false;
};

// The outcome of one run. The initial exit code is none that a test expects, so a program that
// never started cannot match by chance.
struct ToolRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out, err;
};

// tuneprofile.exe (the built one, or `program`) with these arguments, its
// output through files.
ToolRun Tuneprofile(const std::wstring& args, const wchar_t* program = nullptr) {
  // Files instead of pipes: nobody has to drain them while the tool runs, so long output cannot
  // block it.
  const std::wstring outPath = TempFile(L"out.txt"), errPath = TempFile(L"err.txt");
  // The TRUE makes both handles inheritable. A child can write to a handle passed as standard
  // output or error only if it inherits it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  ToolRun run;
  const std::wstring exe = program ? program : ProgramFolder() + L"tuneprofile.exe";
  const std::wstring line = L"\"" + exe + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION started{};
  const BOOL ok = pravik::testing::CreateProcessTried(exe, line, TRUE, CREATE_NO_WINDOW, si, started);
  // Taken straight after the failed start, because later Win32 calls may overwrite the thread's
  // last error.
  const DWORD startError = ok ? 0 : GetLastError();
  if (ok) {
    const pravik::win::ScopedProcess process(started);
    // A run that takes over 60 seconds is killed, and 99 is no code that a test here expects. A
    // hang thus shows up as a failed exit code check and does not stall the whole test program.
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 99);
    GetExitCodeProcess(process.get(), &run.exitCode);
  }
  // Said in the result, so that a run that never started cannot pass for
  // a program that printed nothing.
  const std::string notStarted = !ok || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE
                                     ? "(not started: error " + std::to_string(ok ? GetLastError() : startError) + ")\n"
                                     : "";
  // Both files were opened without delete sharing, so DeleteFileW below would fail while these
  // handles are open.
  CloseHandle(out);
  CloseHandle(err);
  const pravik::win::SystemAnsiCodec codec;
  // The tool prints in the system's code page. The conversion lets the tests compare its output
  // with their own string literals, Chinese ones included.
  run.out = codec.FromAnsi(ReadAll(outPath));
  // The start failure goes first, so it is also the line a test sees when it compares the front of
  // the error output.
  run.err = notStarted + codec.FromAnsi(ReadAll(errPath));
  DeleteFileW(outPath.c_str());
  DeleteFileW(errPath.c_str());
  return run;
}

// Adds the quotes and nothing else. Quotes inside are not escaped, and under the usual argument
// rules a trailing backslash would take the closing quote with it, so pass file paths, not folder
// paths ending in a backslash.
std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// The system's words for an error, as the program gives them.
std::string Reason(DWORD code) { return pravik::win::SystemErrorText(code); }

// Keeps the list of files a test uses. TearDown runs after a failed ASSERT too, so they are
// removed on that path as well; deleting a name that was never created simply fails without harm.
class TuneprofileWine : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  }
  // Registers the name before anything exists under it, which also covers files that the tool
  // creates. The name is returned as a copy, so later calls that grow files_ do not disturb it.
  std::wstring File(const wchar_t* stem) {
    files_.push_back(TempFile(stem));
    return files_.back();
  }

 private:
  std::vector<std::wstring> files_;
};

// Follows one profile from a source printer to a target that differs from it, then exports the
// target and compares the two files. The steps build on each other: the dry run and the import
// both read the file that the first export wrote.
TEST_F(TuneprofileWine, ExportChangeImportExportAgain) {
  PrinterSim source(L"--set PRINT_DARKNESS=3 --set BLUETOOTH_NAME=Shop-1");
  ASSERT_TRUE(source.started());
  const std::wstring saved = File(L"saved.ini"), again = File(L"again.ini");
  const ToolRun exported = Tuneprofile(L"export --device " + source.Path() + L" " + Quoted(saved));
  ASSERT_EQ(exported.exitCode, 0u) << exported.err;
  const std::string profile = ReadAll(saved);
  EXPECT_NE(profile.find("\nPRINT_DARKNESS=3\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("\nBLUETOOTH_NAME=\"Shop-1\"\n"), std::string::npos) << profile;
  // Without --with-secrets no key with PASSWORD in its name may appear in the file at all, not
  // even with an empty value.
  EXPECT_EQ(profile.find("PASSWORD"), std::string::npos) << profile;
  EXPECT_TRUE(source.Writes().empty());

  // The target differs in three registers the file carries: darkness, name, and the gateway, which
  // the source was not told to set and exported as 0.0.0.0. That makes the 3 changes expected
  // below. The password is set here only, to show that an import leaves it alone.
  PrinterSim target(L"--set PRINT_DARKNESS=-2 --set BLUETOOTH_PASSWORD=4711 --set WIFI_CONFIG_GATEWAY=192.0.2.99");
  ASSERT_TRUE(target.started());
  const ToolRun dry = Tuneprofile(L"import --dry-run --device " + target.Path() + L" " + Quoted(saved));
  EXPECT_EQ(dry.exitCode, 0u) << dry.err;
  EXPECT_EQ(Lines(dry.out),
            (std::vector<std::string>{"PRINT_DARKNESS: -2 -> 3", "BLUETOOTH_NAME: \"Pravik-LX20\" -> \"Shop-1\"",
                                      "WIFI_CONFIG_GATEWAY: 192.0.2.99 -> 0.0.0.0",
                                      "dry run: 3 change(s), nothing written"}));
  // Has to be checked before the real import, which adds its own frames to the same log.
  EXPECT_TRUE(target.Writes().empty());

  const ToolRun imported = Tuneprofile(L"import --device " + target.Path() + L" " + Quoted(saved));
  EXPECT_EQ(imported.exitCode, 0u) << imported.err;
  EXPECT_EQ(Lines(imported.out).back(), "3 change(s) written and read back");
  EXPECT_EQ(target.Writes(), (std::vector<std::string>{
                                 "write int PRINT_DARKNESS 3", "write text BLUETOOTH_NAME \"Shop-1\"",
                                 "write bytes WIFI_CONFIG_GATEWAY 00 00 00 00", "write saving-command reg_value_save",
                                 "write saving-command bt_config_save", "write command power_reset"}));

  ASSERT_EQ(Tuneprofile(L"export --device " + target.Path() + L" " + Quoted(again)).exitCode, 0u);
  EXPECT_EQ(WithoutSaved(ReadAll(again)), WithoutSaved(profile));

  // The password the file did not carry is still the target's own.
  const std::wstring secrets = File(L"secrets.ini");
  ASSERT_EQ(Tuneprofile(L"export --with-secrets --device " + target.Path() + L" " + Quoted(secrets)).exitCode, 0u);
  EXPECT_NE(ReadAll(secrets).find("\nBLUETOOTH_PASSWORD=\"4711\"\n"), std::string::npos);
}

// Runs one command per way of failing against a single printer. The codes expected here are 1 when
// no printer can be reached, 2 for a profile that is refused, 3 when the printer does not take a
// value, and 4 for a file that cannot be used or a wrong command line.
TEST_F(TuneprofileWine, ExitCodes) {
  // The register starts at 1 and the profile asks for 0, so there is a real change to attempt.
  // With equal values the import would have nothing to write and could not end with 3.
  PrinterSim printer(L"--read-only AUTO_REPRINT --set AUTO_REPRINT=1");
  ASSERT_TRUE(printer.started());
  const std::wstring device = L"--device " + printer.Path() + L" ";
  const std::wstring good = File(L"good.ini"), bad = File(L"bad.ini"), other = File(L"other.ini"),
                     fixed = File(L"fixed.ini");
  // The model here is not the simulator's LX20, yet this file loads without --force at the end of
  // the test. The check goes by model family, not by the exact model.
  WriteAll(good, "[Profile]\nFormat=1\nModel=Pravik LX30\n[PrintSettings]\nPRINT_MODE=2\n");
  WriteAll(bad, "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nPRINT_MODE=2\nAUTO_FEED=yes\n");
  WriteAll(other, "[Profile]\nFormat=1\nModel=Pravik P58 Label\n[PrintSettings]\nPRINT_MODE=1\n");
  WriteAll(fixed, "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nAUTO_REPRINT=0\n");
  const std::wstring nowhere = L"--device \\\\.\\pipe\\pravik-tuneprofile-nobody ";
  // The system's error text depends on its language, so it is fetched at run time instead of being
  // spelled out.
  const std::string kCannotOpenNowhere =
      "cannot open the device \\\\.\\pipe\\pravik-tuneprofile-nobody: " + Reason(ERROR_FILE_NOT_FOUND);
  // A profile is a few kilobytes: a file over 1 MiB is refused before it is read.
  const std::wstring huge = File(L"huge.ini");
  // 1 << 20 is 1048576, exactly 1 MiB of semicolons; the three lines before them and the final
  // line end add 38 bytes and take the file just over the limit.
  WriteAll(huge, "[Profile]\nFormat=1\nModel=Pravik LX30\n" + std::string(1 << 20, ';') + "\n");
  struct Case {
    std::wstring args;
    DWORD exitCode;
    std::string firstErrorLine;
  } const cases[] = {
      {L"import " + device + Quoted(bad), 2,
       "refused, nothing written: " + Narrow(bad) + ": line 6: AUTO_FEED: \"yes\" is not a whole number"},
      {L"import " + device + Quoted(other), 2,
       "refused, nothing written: the profile was saved from \"Pravik P58 Label\", another family than \"Pravik "
       "LX20\" (--force loads it all the same)"},
      {L"import " + device + Quoted(fixed), 3, "the printer refused AUTO_REPRINT"},
      {L"import " + nowhere + Quoted(good), 1, kCannotOpenNowhere},
      {L"export " + nowhere + Quoted(File(L"never.ini")), 1, kCannotOpenNowhere},
      {L"list " + nowhere, 1, kCannotOpenNowhere},
      // Beside this test no driver INF lies: the package's printers are not known.
      {L"import " + Quoted(good), 1, "the package's driver INF is not beside the program"},
      {L"list", 1, ""},
      {L"import " + device + Quoted(File(L"missing.ini")), 4, ""},
      {L"import " + device + Quoted(huge), 4, "refused, larger than 1 MiB: " + Narrow(huge)},
      {L"import --all " + device + Quoted(good), 4, "tuneprofile: --device and --all exclude each other"},
  };
  // The cases share one printer, so the log checked after the loop is the sum of them all. A new
  // case that writes to the printer changes that expected list.
  for (const Case& c : cases) {
    const ToolRun run = Tuneprofile(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << Narrow(c.args) << "\n" << run.out << run.err;
    // An empty text means that only the exit code is checked.
    if (!c.firstErrorLine.empty()) {
      // Lines() of an empty string has no elements, so front() may only be called once this has
      // passed.
      ASSERT_FALSE(run.err.empty()) << Narrow(c.args);
      EXPECT_EQ(Lines(run.err).front(), c.firstErrorLine);
    }
  }
  // Only the read-only register's import wrote anything.
  EXPECT_EQ(printer.Writes(),
            (std::vector<std::string>{"write int AUTO_REPRINT 0", "write saving-command reg_value_save",
                                      "write command power_reset"}));
  const ToolRun forced = Tuneprofile(L"import --force " + device + Quoted(other));
  EXPECT_EQ(forced.exitCode, 0u) << forced.err;
  // The old value is still 0, although several files above ask for PRINT_MODE=2: another sign that
  // none of those imports reached the printer.
  EXPECT_EQ(Lines(forced.out), (std::vector<std::string>{"PRINT_MODE: 0 -> 1", "1 change(s) written and read back"}));
  const ToolRun good_run = Tuneprofile(L"import " + device + Quoted(good));
  EXPECT_EQ(good_run.exitCode, 0u) << good_run.err;
}

// Texts travel in the system's code page: a Chinese name goes through under
// code page 936 and is refused before any write where the code page lacks it.
TEST_F(TuneprofileWine, TextsInTheSystemCodePage) {
  PrinterSim printer(L"");
  ASSERT_TRUE(printer.started());
  const std::wstring file = File(L"chinese.ini"), back = File(L"back.ini");
  WriteAll(file, "[Profile]\nFormat=1\nModel=Pravik LX20\n[WIFI]\nWIFI_CONFIG_SSID=\"仓库 2\"\n");
  const ToolRun run = Tuneprofile(L"import --device " + printer.Path() + L" " + Quoted(file));
  // The machine's code page decides which half of the test runs; one run covers only one of them.
  if (GetACP() == 936) {
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(Lines(run.out).front(), "WIFI_CONFIG_SSID: \"PravikLab\" -> \"仓库 2\"");
    ASSERT_EQ(Tuneprofile(L"export --device " + printer.Path() + L" " + Quoted(back)).exitCode, 0u);
    EXPECT_NE(ReadAll(back).find("\nWIFI_CONFIG_SSID=\"仓库 2\"\n"), std::string::npos);
  } else {
    EXPECT_EQ(run.exitCode, 2u) << run.out;
    EXPECT_NE(run.err.find("line 5: WIFI_CONFIG_SSID: the text has characters this system's code page lacks"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(printer.Writes().empty());
  }
}

}  // namespace

namespace {

// The administrator's commands against the stand-in, in the system's code page.
TEST_F(TuneprofileWine, IdentifyListGetAndSet) {
  PrinterSim printer(L"--set BLUETOOTH_PASSWORD=4711");
  ASSERT_TRUE(printer.started());
  const std::wstring device = L"--device " + printer.Path() + L" ";
  const std::string path = Narrow(printer.Path());

  const ToolRun identify = Tuneprofile(L"identify " + device);
  EXPECT_EQ(identify.exitCode, 0u) << identify.err;
  // The beep is the only frame identify may send. It stays in the log and so heads the full list
  // checked further down.
  EXPECT_EQ(printer.Writes(), (std::vector<std::string>{"write command beep"}));

  const ToolRun list = Tuneprofile(L"list " + device);
  EXPECT_EQ(list.exitCode, 0u) << list.err;
  // Fills the heading up to the width of the path plus a gap of two. PRINTER has 7 letters, so a
  // path of 34 characters needs 34 - 7 + 2 = 29 spaces, and DEVICE starts at column 36, just where
  // the second path starts in the row below. For DEVICE the same sum is done with its 6 letters.
  const std::string pad(path.size() - 7 + 2, ' ');
  EXPECT_EQ(Lines(list.out),
            (std::vector<std::string>{
                "PRINTER" + pad + "DEVICE" + std::string(path.size() - 6 + 2, ' ') + "MODEL        FIRMWARE  BLUETOOTH",
                path + "  " + path + "  Pravik LX20  1.2.7     Pravik-LX20"}));
  const ToolRun json = Tuneprofile(L"list --json " + device);
  EXPECT_EQ(json.exitCode, 0u) << json.err;
  EXPECT_NE(json.out.find("\"model\": \"Pravik LX20\", \"firmware\": \"1.2.7\", \"bluetoothName\": \"Pravik-LX20\""),
            std::string::npos)
      << json.out;

  const ToolRun get = Tuneprofile(L"get " + device + L"PRINT_MODE BLUETOOTH_PASSWORD BLUETOOTH_NAME");
  EXPECT_EQ(get.exitCode, 0u) << get.err;
  EXPECT_EQ(Lines(get.out),
            (std::vector<std::string>{"PRINT_MODE=0", "BLUETOOTH_PASSWORD=(set)", "BLUETOOTH_NAME=\"Pravik-LX20\""}));
  // Searches the whole output, so the password may not turn up outside its own line either.
  EXPECT_EQ(get.out.find("4711"), std::string::npos);

  // One bad pair among good ones: nothing is written.
  const ToolRun refused = Tuneprofile(L"set " + device + L"PRINT_MODE=1 AUTO_FEED=2 \"BLUETOOTH_NAME=Shelf 3\"");
  EXPECT_EQ(refused.exitCode, 2u) << refused.out;
  EXPECT_EQ(Lines(refused.err), (std::vector<std::string>{"refused, nothing written: AUTO_FEED: 2 is not 0 or 1"}));
  // The same command with the bad value put right. AUTO_FEED already is 1, so it is neither listed
  // nor counted, and two changes remain out of three pairs.
  const ToolRun set = Tuneprofile(L"set " + device + L"PRINT_MODE=1 AUTO_FEED=1 \"BLUETOOTH_NAME=Shelf 3\"");
  EXPECT_EQ(set.exitCode, 0u) << set.err;
  EXPECT_EQ(Lines(set.out), (std::vector<std::string>{"PRINT_MODE: 0 -> 1",
                                                      "BLUETOOTH_NAME: \"Pravik-LX20\" -> "
                                                      "\"Shelf 3\"",
                                                      "2 change(s) written and read back"}));
  // The log since the start of the test: the beep, then only the accepted set. The refused one
  // left no trace, and the unchanged AUTO_FEED was not written.
  EXPECT_EQ(printer.Writes(),
            (std::vector<std::string>{"write command beep", "write int PRINT_MODE 1",
                                      "write text BLUETOOTH_NAME \"Shelf 3\"", "write saving-command reg_value_save",
                                      "write saving-command bt_config_save", "write command power_reset"}));

  // A name in Chinese goes through under code page 936 and is refused where
  // the code page lacks it.
  const ToolRun chinese = Tuneprofile(L"set " + device + L"BLUETOOTH_NAME=仓库-1");
  if (GetACP() == 936) {
    EXPECT_EQ(chinese.exitCode, 0u) << chinese.err;
    const ToolRun back = Tuneprofile(L"get " + device + L"BLUETOOTH_NAME");
    EXPECT_EQ(Lines(back.out), (std::vector<std::string>{"BLUETOOTH_NAME=\"仓库-1\""}));
  } else {
    EXPECT_EQ(chinese.exitCode, 2u) << chinese.out;
    EXPECT_EQ(Lines(chinese.err),
              (std::vector<std::string>{
                  "refused, nothing written: BLUETOOTH_NAME: the text has characters this system's code page lacks"}));
  }

  struct Case {
    std::wstring args;
    DWORD exitCode;
  } const bad[] = {
      {L"get " + device, 4},
      {L"set --all " + device + L"AUTO_FEED=1", 4},
      {L"identify --json", 4},
      {L"get " + device + L"PRINT_DENSITY", 2},
      {L"identify", 1},  // Wine has no USB printers
      {L"get --all AUTO_FEED", 1},
  };
  for (const Case& c : bad) {
    const ToolRun run = Tuneprofile(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << Narrow(c.args) << "\n" << run.out << run.err;
    // Only code 4, a wrong command line, has to come with the usage text. An unknown register or
    // an absent printer does not.
    if (c.exitCode == 4) {
      EXPECT_NE(run.err.find("usage: tuneprofile list"), std::string::npos) << run.err;
    }
  }
}

// The name may contain a subfolder, which must exist already; an existing file is overwritten. The
// target path is returned in any case, so the caller can put it on its list of files to delete.
std::wstring CopyInto(const std::wstring& folder, const std::wstring& from, const wchar_t* name) {
  const std::wstring to = folder + L"\\" + name;
  CopyFileW(from.c_str(), to.c_str(), FALSE);
  return to;
}

// The report from a package folder: tuneprofile beside the driver INF and the
// device tool's stand-in, which lists one package of the INF's provider.
TEST_F(TuneprofileWine, ReportNamesTheMachineThePackageAndThePrinter) {
  // The failing read shows that one register without an answer does not spoil the report: it is
  // noted as unreadable, the rest follows, and the exit code stays 0.
  PrinterSim printer(L"--fail-read VERSION_CMD --set WIFI_CONFIG_PASSWORD=never-shown");
  ASSERT_TRUE(printer.started());
  const std::wstring folder = TempFile(L"package");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\driver").c_str(), nullptr));
  SYSTEM_INFO machine{};
  // Gives the architecture of the machine even to a 32-bit program on 64-bit Windows. The build
  // line expected below goes by sizeof(void*) instead, as it describes the program and not the
  // machine.
  GetNativeSystemInfo(&machine);
  const bool x64 = machine.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  const wchar_t* devcon = x64 ? L"devcon_x64.exe" : L"devcon_x32.exe";
  // Everything in the folder that has to be deleted at the end. The first three entries are copied
  // right here; the last two are just paths. The order matters, because the state file is
  // addressed as made[3] below.
  std::vector<std::wstring> made{
      CopyInto(folder, ProgramFolder() + L"tuneprofile.exe", L"tuneprofile.exe"),
      CopyInto(folder, ProgramFolder() + devcon, devcon),
      CopyInto(folder, Widen(PRAVIK_SOURCE_ROOT "/sim/package/driver/pravik.inf"), L"driver\\pravik.inf"),
      folder + L"\\devcon_state.txt", folder + L"\\tools.log"};
  // Two packages from different providers. The expected section has a blank line directly after
  // oem7.inf, so oem9.inf may not be listed with it.
  WriteAll(made[3], "package oem7.inf|Selmar|Printers\r\npackage oem9.inf|Someone Else|Printers\r\n");
  const std::wstring report = File(L"report.txt");

  const std::wstring exe = folder + L"\\tuneprofile.exe";
  // Runs the copy in the package folder and not the built program, since the tool looks for the
  // driver INF beside itself.
  const ToolRun run = Tuneprofile(L"report --device " + printer.Path() + L" " + Quoted(report), exe.c_str());
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  const std::string text = ReadAll(report);
  for (const std::string& part :
       {std::string("Pravik printer utilities: support report\nWritten: "),
        std::string("\n[Suite]\nVersion: 1.0.0\nBuild: 1 (") + (sizeof(void*) == 8 ? "64" : "32") + "-bit)\n",
        std::string("\n[Windows]\nVersion: "),
        std::string("\nArchitecture: ") + (x64 ? "x64" : "x86") + "\nANSI code page: " + std::to_string(GetACP()) +
            "\n",
        std::string("\n[Installed printers]\n"), std::string("\n[Driver store]\noem7.inf (Selmar)\n\n"),
        "\n[USB printer " + Narrow(printer.Path()) + "]\nDevice: " + Narrow(printer.Path()) +
            "\nModel: Pravik LX20\nFirmware: could not be read (the printer did not answer)\n",
        std::string("\nVERSION_CMD: could not be read (the printer did not answer)\n"),
        std::string("\nWIFI_CONFIG_PASSWORD=(set)\n")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n----\n" << text;
  }
  EXPECT_EQ(text.find("Printers: could not be read"), std::string::npos) << text;
  EXPECT_EQ(text.find("never-shown"), std::string::npos);
  EXPECT_TRUE(printer.Writes().empty());

  // Beside the driver INF, with no USB printer (Wine has none): the other
  // reason, and JSON all the same.
  const ToolRun none = Tuneprofile(L"list --json", exe.c_str());
  EXPECT_EQ(none.exitCode, 1u);
  EXPECT_EQ(Lines(none.out), std::vector<std::string>{"[]"});
  EXPECT_EQ(Lines(none.err), std::vector<std::string>{"no USB printer of the package is connected"});
  const ToolRun named = Tuneprofile(L"identify --printer \"Shelf 3\"", exe.c_str());
  EXPECT_EQ(named.exitCode, 1u);
  EXPECT_EQ(Lines(named.err), std::vector<std::string>{"no USB printer of the package is connected"});

  // A report that cannot be written is a file error.
  EXPECT_EQ(Tuneprofile(L"report --device " + printer.Path() + L" " + Quoted(folder + L"\\no\\such\\r.txt")).exitCode,
            4u);
  // RemoveDirectoryW removes empty folders only, so the files go first, then the driver subfolder,
  // then the folder around it.
  for (auto it = made.rbegin(); it != made.rend(); ++it) DeleteFileW(it->c_str());
  RemoveDirectoryW((folder + L"\\driver").c_str());
  RemoveDirectoryW(folder.c_str());
}

// The conventions of command-line tools: help and the version on standard
// output with 0, JSON that is always JSON, the register list, and a report
// to standard output. None of them needs a printer.
TEST_F(TuneprofileWine, HelpVersionRegistersAndJsonWithoutAPrinter) {
  // All four spellings must give the same result, with nothing on standard error.
  for (const wchar_t* help : {L"--help", L"-h", L"/?", L"help"}) {
    const ToolRun run = Tuneprofile(help);
    EXPECT_EQ(run.exitCode, 0u) << Narrow(help) << run.err;
    EXPECT_TRUE(run.out.starts_with("usage: tuneprofile list")) << run.out;
    EXPECT_NE(run.out.find("e.g. tuneprofile import --all --dry-run \"C:\\Profiles\\shelf.ini\""), std::string::npos);
    EXPECT_EQ(run.err, "") << Narrow(help);
  }
  const ToolRun one = Tuneprofile(L"help import");
  EXPECT_EQ(one.exitCode, 0u);
  EXPECT_TRUE(one.out.starts_with("tuneprofile import [PRINTER | --all] [--dry-run] [--force] FILE")) << one.out;
  // Help for an unknown command counts as a wrong command line.
  EXPECT_EQ(Tuneprofile(L"help copy").exitCode, 4u);

  const ToolRun version = Tuneprofile(L"--version");
  EXPECT_EQ(version.exitCode, 0u);
  EXPECT_EQ(Lines(version.out), std::vector<std::string>{"Pravik printer utilities 1.0.0 (build 1)"});

  const ToolRun registers = Tuneprofile(L"registers");
  EXPECT_EQ(registers.exitCode, 0u) << registers.err;
  const std::vector<std::string> rows = Lines(registers.out);
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows[0].starts_with("NAME ")) << rows[0];
  // The heading and 17 registers. Adding a register to the tool's list means raising this number.
  EXPECT_EQ(rows.size(), 18u) << registers.out;
  const ToolRun registersJson = Tuneprofile(L"registers --json");
  EXPECT_EQ(registersJson.exitCode, 0u);
  EXPECT_NE(registersJson.out.find("{\"name\": \"PRINT_MODE\", \"page\": \"PrintSettings\", \"type\": \"integer\", "
                                   "\"limit\": \"0 to 2\", \"secret\": false}"),
            std::string::npos)
      << registersJson.out;

  // No printer: still an array, and the reason on standard error.
  const ToolRun list = Tuneprofile(L"list --json");
  EXPECT_EQ(list.exitCode, 1u);
  EXPECT_EQ(Lines(list.out), std::vector<std::string>{"[]"});
  EXPECT_EQ(Lines(list.err), std::vector<std::string>{"the package's driver INF is not beside the program"});
  const ToolRun named = Tuneprofile(L"get --printer \"Shelf 3\" AUTO_FEED");
  EXPECT_EQ(named.exitCode, 1u);
  EXPECT_EQ(Lines(named.err), std::vector<std::string>{"the package's driver INF is not beside the program"});
  // Without --json there is no empty array to stand in for the result, so standard output stays
  // empty.
  EXPECT_EQ(named.out, "");
}

TEST_F(TuneprofileWine, GetJsonAndAReportOnStandardOutput) {
  // The quotes keep the name with its space in one argument and are taken off when the command
  // line is split, so the register holds Shelf 3 without them.
  PrinterSim printer(L"--set BLUETOOTH_NAME=\"Shelf 3\" --set WIFI_CONFIG_PASSWORD=never-shown");
  ASSERT_TRUE(printer.started());
  const std::wstring device = L"--device " + printer.Path() + L" ";
  const ToolRun get = Tuneprofile(L"get --json " + device + L"PRINT_MODE BLUETOOTH_NAME WIFI_CONFIG_PASSWORD");
  EXPECT_EQ(get.exitCode, 0u) << get.err;
  // The keys come in the order they were asked for, and integers are given as strings too.
  EXPECT_EQ(Lines(get.out), std::vector<std::string>{"{\"PRINT_MODE\": \"0\", \"BLUETOOTH_NAME\": \"Shelf 3\", "
                                                     "\"WIFI_CONFIG_PASSWORD\": \"(set)\"}"});
  const ToolRun report = Tuneprofile(L"report " + device + L"-");
  EXPECT_EQ(report.exitCode, 0u) << report.err;
  EXPECT_TRUE(report.out.starts_with("Pravik printer utilities: support report\n")) << report.out.substr(0, 80);
  EXPECT_NE(report.out.find("WIFI_CONFIG_PASSWORD=(set)"), std::string::npos);
  EXPECT_EQ(report.out.find("never-shown"), std::string::npos);
  // The "-" stands for standard output; this makes sure that no file of that name was created in
  // the current folder.
  EXPECT_EQ(GetFileAttributesW(L"-"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(printer.Writes().empty());
}

// A profile saved as UTF-16 (Notepad's "Unicode", PowerShell 5.1's Out-File)
// loads as its UTF-8 twin; a placeholder never becomes a password.
TEST_F(TuneprofileWine, Utf16ProfileImportedAndReadBackPlaceholdersRefused) {
  PrinterSim printer(L"--set WIFI_CONFIG_PASSWORD=keep-me");
  ASSERT_TRUE(printer.started());
  const std::wstring device = L"--device " + printer.Path() + L" ";
  const std::wstring profile = File(L"utf16.ini");
  const std::wstring text =
      L"\xFEFF[Profile]\r\nFormat=1\r\nModel=\"Pravik LX20\"\r\n[Bluetooth]\r\nBLUETOOTH_NAME=\"Shelf 7\"\r\n";
  // wchar_t has 16 bits on Windows, so the raw bytes of the string are UTF-16 and its first
  // character serves as the byte order mark. The length is given in bytes, twice the number of
  // characters.
  WriteAll(profile, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
  const ToolRun imported = Tuneprofile(L"import " + device + Quoted(profile));
  EXPECT_EQ(imported.exitCode, 0u) << imported.err;
  EXPECT_EQ(Lines(imported.out).front(), "BLUETOOTH_NAME: \"Pravik-LX20\" -> \"Shelf 7\"");
  const ToolRun back = Tuneprofile(L"get " + device + L"BLUETOOTH_NAME");
  EXPECT_EQ(Lines(back.out), std::vector<std::string>{"BLUETOOTH_NAME=\"Shelf 7\""});

  const std::wstring binary = File(L"binary.ini");
  // Nine characters and three NULs make 12. The length has to be given, because a string built
  // from the bare literal would end at the first NUL.
  WriteAll(binary, std::string("[Profile]\0\0\0", 12));
  const ToolRun refusedFile = Tuneprofile(L"import " + device + Quoted(binary));
  EXPECT_EQ(refusedFile.exitCode, 2u);
  EXPECT_EQ(Lines(refusedFile.err),
            std::vector<std::string>{"refused, nothing written: " + Narrow(binary) +
                                     ": not a text file: it holds NUL bytes (a profile is UTF-8, or UTF-16 with its "
                                     "byte order mark)"});

  // The import above has already written frames, so the log is not empty here; the check compares
  // the count before and after instead.
  const size_t writesBefore = printer.Writes().size();
  const ToolRun placeholder = Tuneprofile(L"set " + device + L"WIFI_CONFIG_PASSWORD=(set)");
  EXPECT_EQ(placeholder.exitCode, 2u);
  EXPECT_EQ(Lines(placeholder.err),
            std::vector<std::string>{"refused, nothing written: WIFI_CONFIG_PASSWORD: \"(set)\" is what is shown in "
                                     "place of a secret, not a value for it"});
  EXPECT_EQ(printer.Writes().size(), writesBefore);
}

}  // namespace
