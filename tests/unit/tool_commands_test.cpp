/*
 * Checks the exact command lines built for Windows tools and for the tools of the package, without
 * running them. The builders take a set of folders plus values such as a queue name or address,
 * and give nothing when a value could not stay one argument. The folder chosen for a tool matters
 * as much as its arguments, so the paths are also followed through WOW64 redirection and compared
 * with the tool table.
 */
#include "common/tool_commands.h"

#include <gtest/gtest.h>

#include <set>

namespace pravik {
namespace {

// The three folders differ so that a tool taken from the wrong one shows in the text, and the
// program folder holds a blank so that a missing quote shows too.
const ToolFolders kFolders{.system = "C:\\Windows\\system32\\",
                           .nativeSystem = "C:\\Windows\\Sysnative\\",
                           .program = "D:\\My Downloads\\pkg\\",
                           .arch = "x64"};

TEST(ToolCommands, CommandLinesByteForByte) {
  struct Case {
    Command command;
    const char* expected;
  } const cases[] = {
      {TestPageCommand(kFolders, "Pravik LX20"),
       R"x("C:\Windows\Sysnative\rundll32.exe" printui.dll,PrintUIEntry /k /n "Pravik LX20")x"},
      {PreferencesCommand(kFolders, "打印机 1"),
       R"x("C:\Windows\Sysnative\rundll32.exe" printui.dll,PrintUIEntry /e /n "打印机 1")x"},
      {AddTcpPortCommand(kFolders, "192.0.2.7"),
       R"x("C:\Windows\system32\cscript.exe" prnport.vbs -a -r IP_192.0.2.7 -h 192.0.2.7 -n 9100 -o raw)x"},
      {AddTcpPortCommand(kFolders, "192.0.2.7", R"(C:\Windows\system32\Printing_Admin_Scripts\zh-CN\prnport.vbs)"),
       R"x("C:\Windows\system32\cscript.exe" "C:\Windows\system32\Printing_Admin_Scripts\zh-CN\prnport.vbs" -a -r IP_192.0.2.7 -h 192.0.2.7 -n 9100 -o raw)x"},
      {AddQueueCommand(kFolders, "Pravik LX20 (192.0.2.7)", "IP_192.0.2.7", "Pravik LX20"),
       R"x("C:\Windows\Sysnative\rundll32.exe" printui.dll PrintUIEntry /q /if /b "Pravik LX20 (192.0.2.7)" /r "IP_192.0.2.7" /m "Pravik LX20")x"},
      {DevconDriverPackagesCommand(kFolders), R"x("D:\My Downloads\pkg\devcon_x64.exe" dp_enum)x"},
      {DevconStatusCommand(kFolders, "PRAVIK"), R"x("D:\My Downloads\pkg\devcon_x64.exe" status USBPRINT\PRAVIK*)x"},
      {DevconRescanCommand(kFolders), R"x("D:\My Downloads\pkg\devcon_x64.exe" rescan)x"},
      {DevconRestartUsbPrintersCommand(kFolders), R"x("D:\My Downloads\pkg\devcon_x64.exe" restart *class_07*)x"},
      {DpinstCommand(kFolders),
       R"x("D:\My Downloads\pkg\dpinst_x64.exe" /SW /LM /F /SA /PATH "D:\My Downloads\pkg\driver")x"},
      {StoreLanguageCommand(kFolders, "English_US"),
       R"x("C:\Windows\Sysnative\reg.exe" add "HKLM\SOFTWARE\Selmar\Printer" /v drv_language /t REG_SZ /d "English_US" /f)x"},
      {ControlPrintersCommand(kFolders), R"x("C:\Windows\system32\control.exe" printers)x"},
      {InstallWizardCommand(kFolders), R"x("D:\My Downloads\pkg\portwizard.exe")x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.command, c.expected);
}

// The folders as a 32-bit program on 64-bit Windows sees them, and where its
// file system redirection takes each: System32 to the 32-bit SysWOW64,
// Sysnative to the machine's own System32.
std::string Wow64Resolved(const std::string& path) {
  const std::pair<std::string, std::string> redirected[] = {{"C:\\Windows\\system32\\", "C:\\Windows\\SysWOW64\\"},
                                                            {"C:\\Windows\\Sysnative\\", "C:\\Windows\\System32\\"}};
  for (const auto& [seen, real] : redirected) {
    // Returns at the first match, so a path is redirected once: the System32 that Sysnative turns
    // into is not sent on to SysWOW64.
    if (path.starts_with(seen)) return real + path.substr(seen.size());
  }
  return path;
}

// Every command's program, under WOW64, runs from the folder the tool table
// gives it: the machine's own System32 for reg and printui, SysWOW64 for the
// tools either copy serves, the package folder for the package's.
TEST(ToolTable, EachCommandRunsFromItsFolderUnderWow64) {
  const std::string native = "C:\\Windows\\System32\\", wow = "C:\\Windows\\SysWOW64\\";
  const std::string package = "D:\\My Downloads\\pkg\\";
  // Cuts out the path between the first two quotes, leaving the arguments behind. A refused
  // command fails the expectation and gives an empty string instead of reading an empty optional.
  const auto program = [](const Command& command) {
    EXPECT_TRUE(command && command->starts_with('"'));
    return command ? command->substr(1, command->find('"', 1) - 1) : std::string();
  };
  // The certificate and package setup commands carry their program in a field of its own, so they
  // need no cutting.
  const std::pair<std::string, std::string> cases[] = {
      {program(StoreLanguageCommand(kFolders, "english")), native + "reg.exe"},
      {program(TestPageCommand(kFolders, "P")), native + "rundll32.exe"},
      {program(PreferencesCommand(kFolders, "P")), native + "rundll32.exe"},
      {program(AddQueueCommand(kFolders, "Q", "IP_1", "M")), native + "rundll32.exe"},
      {program(DevconDriverPackagesCommand(kFolders)), package + "devcon_x64.exe"},
      {program(DevconStatusCommand(kFolders, "PRAVIK")), package + "devcon_x64.exe"},
      {program(DevconRescanCommand(kFolders)), package + "devcon_x64.exe"},
      {program(DevconRestartUsbPrintersCommand(kFolders)), package + "devcon_x64.exe"},
      {program(DpinstCommand(kFolders)), package + "dpinst_x64.exe"},
      {TrustCertificateCommand(kFolders, "a.crt")->file, wow + "certutil.exe"},
      {program(AddTcpPortCommand(kFolders, "192.0.2.7")), wow + "cscript.exe"},
      {program(ControlPrintersCommand(kFolders)), wow + "control.exe"},
      {PackageSetupCommand(kFolders).file, package + "packsetup.exe"},
      {program(InstallWizardCommand(kFolders)), package + "portwizard.exe"},
  };
  for (const auto& [path, expected] : cases) {
    // Compares the folder after redirection: reg.exe under system32 would look right as text but
    // resolve to SysWOW64 and fail here.
    EXPECT_EQ(Wow64Resolved(path), expected) << path;
    // And the table says so: the path is the one ToolPath gives its file.
    const std::string file = path.substr(path.rfind('\\') + 1);
    // The table lists the package tools without architecture or extension, so devcon_x64.exe is
    // looked up as devcon; other files are looked up by their full name.
    const std::string listed = file.starts_with("devcon_") ? "devcon" : file.starts_with("dpinst_") ? "dpinst" : file;
    EXPECT_EQ(ToolPath(kFolders, listed), path) << file;
  }
  // Each tool is listed once, with its reason.
  std::set<std::string_view> files;
  for (const ToolEntry& tool : ToolTable()) {
    // insert reports false in second when the name is already in the set, which catches a tool
    // listed twice.
    EXPECT_TRUE(files.insert(tool.file).second) << tool.file;
    EXPECT_FALSE(tool.why.empty()) << tool.file;
  }
  EXPECT_EQ(ToolPath(kFolders, "notepad.exe"), "");
  // On 32-bit Windows (and for a 64-bit program) the native folder is the system folder itself.
  const ToolFolders plain{"C:\\Windows\\system32\\", "C:\\Windows\\system32\\", package, "x32"};
  // With both system folders equal, a tool that asks for the native one must still get a valid
  // path, not one through Sysnative, which exists only for 32-bit programs on 64-bit Windows.
  EXPECT_EQ(program(PreferencesCommand(plain, "P")), "C:\\Windows\\system32\\rundll32.exe");
}

TEST(ToolCommands, PackageToolsCarryTheArchitecture) {
  // A copy that differs in the architecture alone, so the changed file names can come from nothing
  // else.
  ToolFolders x32 = kFolders;
  x32.arch = "x32";
  EXPECT_EQ(DevconRescanCommand(x32), R"x("D:\My Downloads\pkg\devcon_x32.exe" rescan)x");
  EXPECT_EQ(DpinstCommand(x32),
            R"x("D:\My Downloads\pkg\dpinst_x32.exe" /SW /LM /F /SA /PATH "D:\My Downloads\pkg\driver")x");
}

// Each value that could end its quoting early or split into two arguments.
TEST(ToolCommands, ValuesThatWouldNotStayOneArgumentAreRefused) {
  // A trailing backslash counts because it would escape the closing quote. The address and the
  // device prefix stand unquoted in their commands, so a blank or tab is refused there. The
  // language is held to a stricter set: a blank or a percent sign is refused although the value is
  // quoted.
  const Command refused[] = {
      TestPageCommand(kFolders, "a\" /x \"b"),
      PreferencesCommand(kFolders, "\""),
      PreferencesCommand(kFolders, "ends in \\"),
      AddQueueCommand(kFolders, "q", "IP_1", "m\""),
      AddQueueCommand(kFolders, "q\"", "IP_1", "m"),
      AddQueueCommand(kFolders, "q", "IP_1\\", "m"),
      AddTcpPortCommand(kFolders, "192.0.2.7 -x"),
      AddTcpPortCommand(kFolders, ""),
      AddTcpPortCommand(kFolders, "1\"2"),
      AddTcpPortCommand(kFolders, "192.0.2.7", "C:\\x\"y.vbs"),
      DevconStatusCommand(kFolders, "PRAVIK\tLX"),
      DevconStatusCommand(kFolders, ""),
      StoreLanguageCommand(kFolders, "english\" /f & calc"),
      StoreLanguageCommand(kFolders, "english%path%"),
      StoreLanguageCommand(kFolders, "eng lish"),
  };
  // The message is evaluated only when the expectation fails, and then c holds a command, so
  // dereferencing it is valid.
  for (const Command& c : refused) EXPECT_EQ(c, std::nullopt) << *c;
  // Blanks inside quotes are fine, and so is a backslash inside a name.
  EXPECT_NE(PreferencesCommand(kFolders, "\\\\server\\Pravik LX20"), std::nullopt);
  // Hyphen, underscore and digits must stay allowed in a language name.
  EXPECT_NE(StoreLanguageCommand(kFolders, "Chinese-PRC_2"), std::nullopt);
  // "-language:" alone stores an empty setting.
  EXPECT_EQ(StoreLanguageCommand(kFolders, ""),
            R"x("C:\Windows\Sysnative\reg.exe" add "HKLM\SOFTWARE\Selmar\Printer" /v drv_language /t REG_SZ /d "" /f)x");
}

TEST(ToolCommands, CertificateFileNameIsQuotedOnlyWithABlank) {
  // The certificate is passed as a bare file name, with the package folder alongside it as the
  // third field.
  EXPECT_EQ(TrustCertificateCommand(kFolders, "pravik.crt"),
            (ShellCommand{"C:\\Windows\\system32\\certutil.exe", "-addstore root pravik.crt", kFolders.program}));
  EXPECT_EQ(TrustCertificateCommand(kFolders, "pravik root.crt")->parameters, "-addstore root \"pravik root.crt\"");
  EXPECT_EQ(TrustCertificateCommand(kFolders, "a\"b.crt"), std::nullopt);
  EXPECT_EQ(TrustCertificateCommand(kFolders, ""), std::nullopt);
}

TEST(ToolCommands, ToolArchitectureFromTheNativeProcessor) {
  struct Case {
    uint16_t processor;
    // In this table 9 and 6 give x64; the other values, 0xFFFF among them, fall back to x32.
    const char* arch;
  } const cases[] = {{9, "x64"}, {6, "x64"}, {0, "x32"}, {5, "x32"}, {12, "x32"}, {0xFFFF, "x32"}};
  for (const Case& c : cases) EXPECT_EQ(ToolArchitectureFor(c.processor), c.arch) << c.processor;
}

TEST(ToolCommands, BatchFileChangesToTheNativeSystemFolderAndPassesTheExitCode) {
  // The trailing backslash is dropped from an ordinary folder but kept for a drive root, since C:
  // without it means the current folder of that drive. The /d switch lets cd change the drive as
  // well. The exit line comes straight after the command, before anything else can alter
  // errorlevel.
  EXPECT_EQ(BatchFileText("C:\\Windows\\Sysnative\\", "reg add x"),
            "cd /d \"C:\\Windows\\Sysnative\"\r\nreg add x\r\nexit /b %errorlevel%\r\n");
  EXPECT_EQ(BatchFileText("C:\\", "dir"), "cd /d \"C:\\\"\r\ndir\r\nexit /b %errorlevel%\r\n");
}

}  // namespace
}  // namespace pravik
