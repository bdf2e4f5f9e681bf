#include "tunedeck/startup.h"

#include <gtest/gtest.h>

namespace pravik::tunedeck {
namespace {

StartupParams Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "C:\\Program Files\\Pravik\\tunedeck.exe");
  StartupParams params;
  ParseCommandLine(args, Utf8AnsiCodec(), params);
  return params;
}

TEST(CommandLine, DefaultsWithoutArguments) {
  StartupParams p = Parse({});
  EXPECT_EQ(p.DialogWindow, 0u);
  EXPECT_EQ(p.ParentWindow, 0u);
  EXPECT_EQ(p.ImageVersion, 1);
  EXPECT_EQ(p.PluginVersion, 0);
  EXPECT_EQ(p.PrinterName, "Pravik LX20");
  EXPECT_FALSE(ShouldRun(p));
  EXPECT_FALSE(ShouldRun(Parse({"-printer:Office"})));
}

TEST(CommandLine, ReadsEveryKind) {
  StartupParams p =
      Parse({"-hdialog:1A0B2", "-hparent:0x3c4", "-image_ver:7", "-oemui_ver:-12", "-printer:Pravik LX20 (Copy 1)"});
  EXPECT_EQ(p.DialogWindow, 0x1A0B2u);
  EXPECT_EQ(p.ParentWindow, 0x3c4u);
  EXPECT_EQ(p.ImageVersion, 7);
  EXPECT_EQ(p.PluginVersion, -12);
  EXPECT_EQ(p.PrinterName, "Pravik LX20 (Copy 1)");
  EXPECT_TRUE(ShouldRun(p));
}

TEST(CommandLine, OddArguments) {
  struct Case {
    std::vector<std::string> args;
    uint32_t dialog;
    std::string printer;
  } const cases[] = {
      {{"-hdialog:0"}, 0, "Pravik LX20"},
      {{"-hdialog:garbage"}, 0, "Pravik LX20"},
      {{"-hdialog:12zz"}, 0x12, "Pravik LX20"},
      {{"-hdialog:5", "-hdialog:junk"}, 5, "Pravik LX20"},  // bad later value keeps the earlier
      {{"-hdialog:5", "-hdialog:6"}, 6, "Pravik LX20"},     // later overwrites
      {{"-HDIALOG:5", "-Printer:X"}, 0, "Pravik LX20"},     // prefixes are case-sensitive
      {{"\"-printer:Pravik LX20 Label\""}, 0, "Pravik LX20 Label"},
      {{"\"-printer:Open"}, 0, "Open"},  // unbalanced quote
      {{"-printer:Close\""}, 0, "Close"},
      {{"\""}, 0, "Pravik LX20"},
      {{"printer:X", "", "-"}, 0, "Pravik LX20"},
      {{"-printer:"}, 0, ""},
  };
  for (const Case& c : cases) {
    StartupParams p = Parse(c.args);
    EXPECT_EQ(p.DialogWindow, c.dialog) << c.args[0];
    EXPECT_EQ(p.PrinterName, c.printer) << c.args[0];
  }
}

TEST(CommandLine, ArgumentsAreCutTo255Bytes) {
  std::string longName(300, 'N');
  StartupParams p = Parse({"-printer:" + longName});
  EXPECT_EQ(p.PrinterName.size(), 255u - 9u);
  // The quote that closed a long token is past the cut, so it stays cut off.
  StartupParams q = Parse({"\"-printer:" + longName + "\""});
  EXPECT_EQ(q.PrinterName, std::string(254 - 9, 'N'));
  // A number past the cut is not seen at all.
  StartupParams r = Parse({"-image_ver:" + std::string(250, ' ') + "42"});
  EXPECT_EQ(r.ImageVersion, 1);
}

TEST(CommandLine, TheCutKeepsWholeCharacters) {
  std::string chars;
  for (int i = 0; i < 100; ++i) chars += "打";  // three bytes each here
  // 9 + 1 + 245 bytes: the cut falls inside the 82nd character, which goes.
  StartupParams p = Parse({"-printer:x" + chars});
  EXPECT_EQ(p.PrinterName, "x" + chars.substr(0, 81 * 3));
  // 9 + 246 bytes: the cut falls between two characters.
  StartupParams q = Parse({"-printer:" + chars});
  EXPECT_EQ(q.PrinterName, chars.substr(0, 82 * 3));
  // Bytes that are no UTF-8 lose at most the three a character could hold.
  StartupParams r = Parse({"-printer:" + std::string(300, '\x80')});
  EXPECT_EQ(r.PrinterName, std::string(255 - 9 - 3, '\x80'));
}

TEST(CommandLine, ArgumentZeroIsReadToo) {
  StartupParams p;
  ParseCommandLine({"-image_ver:9"}, Utf8AnsiCodec(), p);
  EXPECT_EQ(p.ImageVersion, 9);
}

// The host's awareness and DPI, the screen's, and whether the system can
// tell: what the panel takes for its thread and scales its forms by.
TEST(EmbedDpi, FollowsTheHostWhereTheSystemCanTell) {
  using A = DpiAwareness;
  const struct {
    const char* what;
    HostDpiFacts facts;
    EmbedDpi choice;
  } cases[] = {
      {"unaware host at 150 %", {true, A::kUnaware, 96, 144}, {A::kUnaware, 96}},
      {"system-aware host at 150 %", {true, A::kSystem, 144, 144}, {A::kSystem, 144}},
      {"system-aware host, the screen changed since", {true, A::kSystem, 120, 144}, {A::kSystem, 120}},
      {"per-monitor host on a 125 % display", {true, A::kPerMonitorV2, 120, 144}, {A::kPerMonitorV2, 120}},
      {"per-monitor v1 host at 200 %", {true, A::kPerMonitor, 192, 96}, {A::kPerMonitor, 192}},
      {"host at 100 %", {true, A::kPerMonitorV2, 96, 96}, {A::kPerMonitorV2, 96}},
      {"host DPI untold, unaware", {true, A::kUnaware, 0, 144}, {A::kUnaware, 96}},
      {"host DPI untold, system-aware", {true, A::kSystem, 0, 144}, {A::kSystem, 144}},
      {"no host window", {true, std::nullopt, 0, 144}, {}},
      {"Windows before 10 1607", {false, std::nullopt, 0, 144}, {}},
      {"the calls missing, whatever else is known", {false, A::kSystem, 144, 144}, {}},
  };
  for (const auto& c : cases) {
    const EmbedDpi got = ChooseEmbedDpi(c.facts);
    EXPECT_EQ(got.threadAwareness, c.choice.threadAwareness) << c.what;
    EXPECT_EQ(got.formDpi, c.choice.formDpi) << c.what;
  }
}

}  // namespace
}  // namespace pravik::tunedeck
