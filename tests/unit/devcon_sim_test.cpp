/*
 * Fixes the output text, exit codes and parsing rules of the modelled driver tools by calling
 * plain functions and comparing whole results. The devcon tests share one parsed, constant state,
 * so no test can affect another through it. The later tests cover how a command line is split for
 * the log and how a published package gets its name and its listed fields.
 */
#include <gtest/gtest.h>

#include "sim/tools/core/devcon_model.h"
#include "sim/tools/core/driver_store_model.h"

namespace pravik::sim {
namespace {

// Lines end in either \r\n or a bare \n, the second line fits no known item, and the last device
// has no status field. The restart count of 3 below shows that the odd line is dropped while the
// short device still counts.
const DevconState kState = ParseDevconState(
    "package oem3.inf|Selmar|Printers\r\n"
    "not an item\r\n"
    "device USBPRINT\\PRAVIKLX20\\7&2A&0&USB001|Pravik LX20|Driver is running.\n"
    "device USBPRINT\\PravikLX30\\7&2C&0&USB003|Pravik LX30|Device is currently stopped.\n"
    "device USBPRINT\\OTHER\\7&2B&0&USB002|Other\n");

TEST(DevconStandIn, StatusListsMatchingDevicesWithoutRegardToCase) {
  EXPECT_EQ(RunDevcon(kState, {"status", "usbprint\\pravik*"}).output,
            "USBPRINT\\PRAVIKLX20\\7&2A&0&USB001\r\n    Name: Pravik LX20\r\n    Driver is running.\r\n"
            "USBPRINT\\PravikLX30\\7&2C&0&USB003\r\n    Name: Pravik LX30\r\n    Device is currently stopped.\r\n"
            "2 matching device(s) found.\r\n");
  EXPECT_EQ(RunDevcon(kState, {"status", "USBPRINT\\NONE*"}).output, "No matching devices found.\r\n");
  EXPECT_EQ(RunDevcon(kState, {"restart", "*"}).output, "3 device(s) restarted.\r\n");
}

TEST(DevconStandIn, DriverPackagesAndAnEmptyStore) {
  EXPECT_EQ(RunDevcon(kState, {"dp_enum"}).output,
            "The following 3rd party Driver Packages are on this machine:\r\n"
            "oem3.inf\r\n    Provider: Selmar\r\n    Class: Printers\r\n"
            "    Date and version: 12/16/2026 1.0.0.1\r\n    Signer name: (unsigned)\r\n");
  EXPECT_EQ(RunDevcon(ParseDevconState(""), {"dp_enum"}).output,
            "There are no 3rd party Driver Packages on this machine.\r\n");
}

TEST(DevconStandIn, AnythingElseIsASyntaxError) {
  // Exit code 3 covers a missing command, an unknown one, a missing pattern and surplus arguments.
  // RESCAN in capitals succeeds below, so case is not the cause.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"remove", "*"}, {"status"}, {"dp_enum", "extra"}, {"rescan", "x"}}) {
    EXPECT_EQ(RunDevcon(kState, args).exitCode, 3) << args.size();
  }
  EXPECT_EQ(RunDevcon(kState, {"RESCAN"}).exitCode, 0);
}

// Only the program name and the blanks right after it are cut: three spaces vanish after
// devcon_x64.exe, while the two inside its arguments stay.
TEST(ToolLog, ArgumentsAsWrittenOnTheCommandLine) {
  struct Case {
    const char* line;
    const char* arguments;
  } const cases[] = {
      {"\"C:\\My pkg\\dpinst_x64.exe\" /SW /PATH \"C:\\My pkg\\driver\"", "/SW /PATH \"C:\\My pkg\\driver\""},
      {"devcon_x64.exe   status  USBPRINT\\X*", "status  USBPRINT\\X*"},
      {"certutil.exe", ""},
      {"\"unterminated", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineArguments(c.line), c.arguments) << c.line;
  EXPECT_EQ(ToolLogLine("devcon_x64.exe", "C:\\work", "rescan"), "devcon_x64.exe\tC:\\work\trescan");
}

TEST(DriverStoreStandIn, PublishingAndListing) {
  EXPECT_EQ(DpinstPackageFolder({"/SW", "/LM", "/F", "/SA", "/PATH", "C:\\pkg\\driver"}), "C:\\pkg\\driver");
  EXPECT_EQ(DpinstPackageFolder({"/sw", "/path", "D:\\x"}), "D:\\x");
  EXPECT_EQ(DpinstPackageFolder({"/SW", "/PATH"}), std::nullopt);
  EXPECT_TRUE(DpinstPublishes(1));
  EXPECT_TRUE(DpinstPublishes(2));
  // Both refused values have the top bit set, unlike 1 and 2 above.
  EXPECT_FALSE(DpinstPublishes(0xFFFFFFFFu));
  EXPECT_FALSE(DpinstPublishes(0x80010000u));

  // The same content keeps its published name; a new one takes the lowest free number.
  const std::vector<std::pair<std::string, std::string>> published{{"oem0.inf", "a"}, {"OEM2.INF", "b"}};
  // With 0 and 2 taken the gap at 1 is filled, and the stored spelling OEM2.INF comes back
  // unchanged.
  EXPECT_EQ(PublishedName(published, "b"), "OEM2.INF");
  EXPECT_EQ(PublishedName(published, "c"), "oem1.inf");
  EXPECT_EQ(PublishedName({}, "c"), "oem0.inf");

  const DriverPackage package =
      PublishedPackage("oem1.inf", "[Version]\r\nClass=Printer\r\nProvider=\"Selmar\"\r\n");
  EXPECT_EQ(package.publishedName, "oem1.inf");
  EXPECT_EQ(package.provider, "Selmar");
  EXPECT_EQ(package.className, "Printer");
}

}  // namespace
}  // namespace pravik::sim
