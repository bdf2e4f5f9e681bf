/*
 * Checks how the exit codes of the driver's setup and removal programs become a result, a log line
 * and a message for the user, and how the strings around running those programs are read and
 * built. Both exit-code tests pass a decoder and a table to one helper, so a row holds only the
 * code, the result and the log line, and the helper works out the expected message. The other
 * tests compare plain strings, where nullopt means the input was refused. The tests share no
 * fixture, so their order does not matter.
 */
#include "deploy/installer_outcome.h"

#include <gtest/gtest.h>

#include "common/process_runner.h"

namespace pravik::deploy {
namespace {

// The code is an exit code, or kRunFailed or kOutputTooLarge where the run gave no exit code to
// report.
struct Case {
  int code;
  Result result;
  // Written without a closing full stop, because the message for a failure appends one.
  const char* line;
};

// failedWords is only the start of a message and carries no colon, while busyMessage is compared
// whole.
void ExpectOutcomes(Outcome (*decode)(int), std::initializer_list<Case> cases, std::string_view failedWords,
                    std::string_view busyMessage) {
  for (const Case& c : cases) {
    // Every row fails at the same lines below, so the trace is what tells which code was wrong.
    SCOPED_TRACE(c.code);
    const Outcome outcome = decode(c.code);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.line, c.line);
    switch (c.result) {
      case Result::kFailed:
        // The copy is needed because a string_view cannot be joined to a literal with +.
        EXPECT_EQ(outcome.message, std::string(failedWords) + ": " + c.line + ".");
        break;
      case Result::kBusy:
        EXPECT_EQ(outcome.message, busyMessage);
        break;
      // Success carries no message, even with a restart due: the restart shows only in the result
      // and the log line. A new Result value would land here too and be held to an empty message.
      default:
        EXPECT_EQ(outcome.message, "");
    }
  }
}

// The codes are bits that can add up, and the line joins their reasons with "; " from the lowest
// bit up: 18 is 2 + 16 and names both. 87 is an exception, taken as a whole although it equals 64
// + 16 + 4 + 2 + 1. A value beyond the eight bits is unknown, and the negative one is printed in
// hexadecimal.
TEST(InstallerOutcome, EachSetupCodeDecidesTheInstallation) {
  ExpectOutcomes(
      SetupOutcome,
      {
          {0, Result::kDone, "packsetup.exe ended with 0"},
          {16, Result::kDoneRestart, "packsetup.exe ended with 16: dpinst asks for a restart"},
          {32, Result::kBusy,
           "packsetup.exe ended with 32: another driver installer or remover was running, nothing was changed"},
          {1, Result::kFailed, "packsetup.exe ended with 1: the print spooler could not be started, nothing was changed"},
          {2, Result::kFailed,
           "packsetup.exe ended with 2: dpinst or the driver's INF is missing, or dpinst did not start or reported a "
           "failed package"},
          // A certificate not trusted fails an unattended installation, which
          // would otherwise stop at the trust prompt on each desk.
          {4, Result::kFailed, "packsetup.exe ended with 4: certutil did not add one of the package's certificates"},
          {8, Result::kFailed, "packsetup.exe ended with 8: it stopped on an unexpected error of its own"},
          {64, Result::kFailed,
           "packsetup.exe ended with 64: something of the earlier installation could not be removed"},
          {128, Result::kFailed, "packsetup.exe ended with 128: a system DLL or function could not be loaded"},
          // A restart asked for does not hide a failure beside it.
          {18, Result::kFailed,
           "packsetup.exe ended with 18: dpinst or the driver's INF is missing, or dpinst did not start or reported "
           "a failed package; dpinst asks for a restart"},
          {20, Result::kFailed,
           "packsetup.exe ended with 20: certutil did not add one of the package's certificates; dpinst asks for a "
           "restart"},
          {87, Result::kFailed, "packsetup.exe ended with 87: its command line was refused"},
          // Busy means nothing ran: with another bit the code is not one it gives.
          {48, Result::kFailed,
           "packsetup.exe ended with 48: dpinst asks for a restart; another driver installer or remover was "
           "running, nothing was changed"},
          {256, Result::kFailed, "packsetup.exe ended with 256: a code it does not give"},
          {static_cast<int>(0xC0000005), Result::kFailed, "packsetup.exe ended with 0xc0000005: a code it does not give"},
          {kRunFailed, Result::kFailed, "packsetup.exe could not be started"},
          {kOutputTooLarge, Result::kFailed, "packsetup.exe wrote more output than it may and was ended"},
      },
      "The printer driver could not be installed",
      "Another printer driver installer or remover is running. Wait until it has ended, then run this installation "
      "again.");
}

// The remover gives fewer bits than the installer, so 2 and 16 are unknown here, while 72 splits
// into 8 and 64. Some shared bits also have wording of their own, such as 1 and 64.
TEST(InstallerOutcome, OnlyACompleteRemovalLetsTheFilesGo) {
  ExpectOutcomes(
      PurgeOutcome,
      {
          {0, Result::kDone, "packpurge.exe ended with 0"},
          {32, Result::kBusy,
           "packpurge.exe ended with 32: another driver installer or remover was running, nothing was changed"},
          {1, Result::kFailed, "packpurge.exe ended with 1: the print spooler could not be started, nothing was removed"},
          {8, Result::kFailed, "packpurge.exe ended with 8: it stopped on an unexpected error of its own"},
          {64, Result::kFailed, "packpurge.exe ended with 64: something could not be removed"},
          {128, Result::kFailed, "packpurge.exe ended with 128: a system DLL or function could not be loaded"},
          {72, Result::kFailed,
           "packpurge.exe ended with 72: it stopped on an unexpected error of its own; something could not be removed"},
          {87, Result::kFailed, "packpurge.exe ended with 87: its command line was refused"},
          // The installer's restart is no code of the remover's.
          {16, Result::kFailed, "packpurge.exe ended with 16: a code it does not give"},
          {2, Result::kFailed, "packpurge.exe ended with 2: a code it does not give"},
          {kRunFailed, Result::kFailed, "packpurge.exe could not be started"},
      },
      "The printer driver could not be removed, so the program files stay installed",
      "Another printer driver installer or remover is running. Wait until it has ended, then remove the package "
      "again.");
}

// Case is ignored and the result is lower case. An empty value is accepted as no choice, which
// differs from the nullopt of a refusal.
TEST(InstallerOutcome, LanguagePropertyIsEnglishChineseOrNone) {
  EXPECT_EQ(LanguageProperty(""), "");
  EXPECT_EQ(LanguageProperty("english"), "english");
  EXPECT_EQ(LanguageProperty("Chinese"), "chinese");
  EXPECT_EQ(LanguageProperty("ENGLISH"), "english");
  // The whole value has to match: nothing is trimmed or cut, so one stray space is enough for a
  // refusal.
  for (const char* refused : {"german", "english_US", " english", "english\"&", "chinese "}) {
    EXPECT_EQ(LanguageProperty(refused), std::nullopt) << refused;
  }
}

// The data is a folder, one bar and a language that may be empty. The folder comes back ending in
// a backslash, added when it is missing.
TEST(InstallerOutcome, ActionDataGivesTheFolderAndLanguage) {
  EXPECT_EQ(ParseActionData("C:\\Program Files (x86)\\Pravik\\|english"),
            (ActionData{"C:\\Program Files (x86)\\Pravik\\", "english"}));
  EXPECT_EQ(ParseActionData("D:\\Apps\\Pravik|"), (ActionData{"D:\\Apps\\Pravik\\", ""}));
  EXPECT_EQ(ParseActionData("\\\\server\\share\\Pravik\\|chinese"),
            (ActionData{"\\\\server\\share\\Pravik\\", "chinese"}));
  // In order: no bar, no folder, a relative path, a path relative to the drive's current
  // directory, no bar after a valid folder, and two bars.
  for (const char* refused : {"", "|english", "Pravik\\|", "C:Pravik\\|", "C:\\Pravik\\", "C:\\a|b|english"}) {
    EXPECT_EQ(ParseActionData(refused), std::nullopt) << refused;
  }
}

// The program name is joined straight to the folder, and the path is quoted because it may hold
// spaces. An empty language leaves the switch out.
TEST(InstallerOutcome, CommandsRunFromTheInstalledFolderUnattended) {
  EXPECT_EQ(SetupCommand({"C:\\Program Files\\Pravik\\", "english"}),
            "\"C:\\Program Files\\Pravik\\packsetup.exe\" /quiet -language:english");
  EXPECT_EQ(SetupCommand({"C:\\Program Files\\Pravik\\", "Chinese"}),
            "\"C:\\Program Files\\Pravik\\packsetup.exe\" /quiet -language:chinese");
  EXPECT_EQ(SetupCommand({"C:\\Program Files\\Pravik\\", ""}), "\"C:\\Program Files\\Pravik\\packsetup.exe\" /quiet");
  // An unknown language gives no command at all, rather than one without the switch.
  EXPECT_EQ(SetupCommand({"C:\\Program Files\\Pravik\\", "german"}), std::nullopt);
  // A quote in the folder would end the quoted path early.
  EXPECT_EQ(SetupCommand({"C:\\Pra\"vik\\", ""}), std::nullopt);
  EXPECT_EQ(PurgeCommand("C:\\Program Files\\Pravik\\"), "\"C:\\Program Files\\Pravik\\packpurge.exe\" /quiet");
  EXPECT_EQ(PurgeCommand("C:\\Pra\"vik\\"), std::nullopt);
  // Without the closing backslash the path would run together as C:\Pravikpackpurge.exe.
  EXPECT_EQ(PurgeCommand("C:\\Pravik"), std::nullopt);
}

// Blank lines are dropped, and a last line without a line break still counts.
TEST(InstallerOutcome, OutputBecomesLogLines) {
  EXPECT_EQ(OutputLines("Start Service Spooler...\r\nPrinters:0\r\n\r\nOems:0"),
            (std::vector<std::string>{"Start Service Spooler...", "Printers:0", "Oems:0"}));
  // More than one carriage return can precede the line feed, as when Windows text mode expands an
  // already complete \r\n; all of them go.
  EXPECT_EQ(OutputLines("a\nb\r\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(OutputLines("").empty());
  EXPECT_TRUE(OutputLines("\r\n\n").empty());
}

}  // namespace
}  // namespace pravik::deploy
