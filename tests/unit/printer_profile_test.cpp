// Printer settings profiles against the printer simulator on the virtual
// clock: saving, checking a file before anything is written, writing only
// what differs, and reading back after the restart.
#include "common/usb/printer_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tests/support/latin1_codec.h"
#include "tests/support/usb_sim_port.h"
#include "tuneprofile/profile_commands.h"

namespace pravik::usb {

// gtest shows a refusal as its text.
void PrintTo(const ProfileProblem& problem, std::ostream* os) { *os << Describe(problem); }

namespace {

using testing::kSimPrinterName;
using testing::SimUsbPort;

// A fixed save time makes two exports of the same printer state identical text, which the
// round-trip test relies on when it compares whole files.
constexpr const char* kSavedAt = "2026-12-17T03:00:00Z";

// Fixture that joins a simulated printer, its port, the command layer and a clock. Tests drift
// registers straight in the simulator with Set, then run Export or Import through cmd and look at
// the register table, the list of received writes and the printed lines.
class ProfileTest : public ::testing::Test {
 protected:
  sim::PrinterDevice device;
  SimUsbPort port{device, kSimPrinterName};
  Utf8AnsiCodec codec;
  // Declared after device, port and codec because members are initialised in declaration order and
  // cmd is built from the port and the codec.
  TUsbPrnCmd cmd{port, codec, kSimPrinterName};
  // Sleeping only moves the port's virtual time forward, so waiting for a restart costs no real
  // time and a test can measure the wait from port.now.
  WaitClock clock{[this](uint32_t ms) { port.now += ms; }};

  // Changes the register table directly and not through cmd, so the drift a test sets up does not
  // show up in Written(). A failed ASSERT here leaves only Set; the test itself runs on with the
  // failure recorded.
  void Set(std::string_view assignment) { ASSERT_TRUE(sim::ApplySetting(device.Registers(), assignment)); }

  // Reads the printer through cmd and formats the snapshot. ReadPrinter returns nullopt on success
  // and otherwise a register name, so a failed read shows in the test output by that name.
  std::string Export(bool withSecrets = false) {
    PrinterSnapshot snapshot;
    EXPECT_EQ(ReadPrinter(cmd, snapshot), std::nullopt);
    return WriteProfile(snapshot, withSecrets, kSavedAt);
  }

  // For texts that must parse. A failure is recorded, but the profile is still returned, so
  // callers that index entries check the count first.
  ParsedProfile Parse(const std::string& text) {
    ParsedProfile profile;
    const std::optional<ProfileProblem> problem = ParseProfile(text, codec, profile);
    // gtest evaluates the streamed part only when the comparison fails, and then problem holds a
    // value; on success the empty optional is not dereferenced.
    EXPECT_EQ(problem, std::nullopt) << Describe(*problem);
    return profile;
  }

  // The whole load as the console program runs it; the lines it printed.
  int Import(const std::string& text, bool force = false, bool dryRun = false) {
    // Starting empty means lines describes the latest Import only, even when a test imports
    // several times.
    lines.clear();
    // Both output callbacks append to one list, so the tests also check the order in which
    // ordinary lines and refusals come out.
    const tuneprofile::Output output{[this](std::string_view s) { lines.emplace_back(s); },
                                     [this](std::string_view s) { lines.emplace_back(s); }};
    // The options take dryRun first and force second, the reverse of this helper's own parameters.
    return tuneprofile::ImportProfile(cmd, Parse(text), {dryRun, force}, clock, output);
  }

  // Names of the writes and commands the printer received, reads left out.
  std::vector<std::string> Written() const { return device.WrittenNames(); }

  // Filled by Import through the output callbacks; holds nothing until the first call.
  std::vector<std::string> lines;
};

// Pins the file format byte for byte: numbers and addresses stand bare, texts are quoted, and
// sections and keys keep a fixed order. With secrets left out, no password key appears, not even
// as an empty entry.
TEST_F(ProfileTest, ExportWritesHeaderAndOneSectionPerPage) {
  Set("PRINT_DARKNESS=-3");
  // A quote and a backslash in one name: both must come out escaped, as \" and \\, or the parser
  // could not find the closing quote again.
  Set("BLUETOOTH_NAME=Shop \"A\" \\ 1");
  EXPECT_EQ(Export(),
            "; Pravik printer profile\n"
            "[Profile]\n"
            "Format=1\n"
            "Model=\"Pravik LX20\"\n"
            "Firmware=\"1.2.7\"\n"
            "Saved=2026-12-17T03:00:00Z\n"
            "\n[PrintSettings]\n"
            "PRINT_DARKNESS=-3\nPRINT_MODE=0\nAUTO_FEED=1\nAUTO_REPRINT=0\nPRINT_ONLY_ONE_PAGE=0\n"
            "\n[Bluetooth]\n"
            "BLUETOOTH_NAME=\"Shop \\\"A\\\" \\\\ 1\"\nBLUETOOTH_NAME_LE=\"Pravik-LX20-LE\"\n"
            "\n[LAN]\n"
            "LAN_CONFIG_IPADDRESS=192.0.2.50\nLAN_CONFIG_NETMASK=255.255.255.0\nLAN_CONFIG_GATEWAY=192.0.2.1\n"
            "\n[WIFI]\n"
            "WIFI_CONFIG_SSID=\"PravikLab\"\nWIFI_CONFIG_IPADDRESS=0.0.0.0\nWIFI_CONFIG_NETMASK=255.255.255.0\n"
            "WIFI_CONFIG_GATEWAY=0.0.0.0\n");
  // Exporting only reads; a write, a save command or a restart would show here.
  EXPECT_TRUE(Written().empty());
}

// Sections follow what the printer has, not a fixed list: a page missing from the snapshot gives
// no heading at all.
TEST_F(ProfileTest, PrinterWithoutNetworkPagesExportsOnlyItsOwn) {
  sim::PrinterDevice basic(sim::BasicModel());
  SimUsbPort basicPort(basic, kSimPrinterName);
  TUsbPrnCmd basicCmd(basicPort, codec, kSimPrinterName);
  PrinterSnapshot snapshot;
  ASSERT_EQ(ReadPrinter(basicCmd, snapshot), std::nullopt);
  // Secrets are asked for, so the missing sections cannot be put down to passwords being left out.
  const std::string text = WriteProfile(snapshot, true, kSavedAt);
  EXPECT_NE(text.find("[PrintSettings]"), std::string::npos);
  for (const char* absent : {"[Bluetooth]", "[LAN]", "[WIFI]"}) EXPECT_EQ(text.find(absent), std::string::npos);
}

// ReadPrinter reports failure as the name of the register that gave no answer. For a mute printer
// that is PRINT_DARKNESS_SIZE, which is not a profile entry but supplies the range PRINT_DARKNESS
// is checked against.
TEST_F(ProfileTest, PrinterThatDoesNotAnswerNamesTheRegister) {
  device.behaviour.mute = true;
  PrinterSnapshot snapshot;
  EXPECT_EQ(ReadPrinter(cmd, snapshot), "PRINT_DARKNESS_SIZE");
}

// Export, drift, import, export again: the second file must equal the first, and the registers
// must be back as they were, including those the file does not list.
TEST_F(ProfileTest, RoundTripRestoresThePrinterAndExportsTheSameFile) {
  // Non-ASCII text, a tab and quotes in one name, so escaping and character conversion are both
  // exercised in writing and in reading back.
  Set("WIFI_CONFIG_SSID=Lager 北 \t\"2\"");
  Set("PRINT_MODE=2");
  // Exported with secrets because the drift below changes BLUETOOTH_PASSWORD; without them the
  // import would leave 9999 in place.
  const std::string saved = Export(true);
  // A copy, not a reference: the drift and the import change the live table, and the original
  // values are needed for comparison afterwards.
  const sim::RegisterTable original = device.Registers();

  for (const char* drift :
       {"PRINT_DARKNESS=5", "PRINT_MODE=1", "AUTO_FEED=0", "BLUETOOTH_NAME=Other", "BLUETOOTH_PASSWORD=9999",
        "LAN_CONFIG_GATEWAY=192.0.2.254", "WIFI_CONFIG_SSID=Elsewhere", "WIFI_CONFIG_IPADDRESS=198.51.100.9"}) {
    Set(drift);
  }
  EXPECT_EQ(Import(saved), tuneprofile::kDone);
  EXPECT_EQ(Export(true), saved);
  for (const auto& [name, reg] : original) EXPECT_EQ(device.Registers().at(name).value, reg.value) << name;
  // The saved table must hold the restored 0 and not the drifted 5: the value was put through the
  // save command, not just set for the moment.
  EXPECT_EQ(device.SavedRegisters().at("PRINT_DARKNESS").AsInteger(), 0);
}

// For several drifts, checks the full sequence of writes, then save commands, then one
// power_reset. Bluetooth changes are kept by bt_config_save, the other sections' by
// reg_value_save, and a save command is sent only if something it keeps has changed.
TEST_F(ProfileTest, WritesOnlyWhatDiffersAndSavesEachPageOnce) {
  // Taken before the drift, so the profile holds the simulator's starting values. A successful
  // import brings the printer back to them, which lets the next case start from the same state.
  const std::string base = Export();
  // drift is applied in the order given, but writes and reports follow the profile's order: a WIFI
  // change set first is still written after AUTO_REPRINT and the LAN address. An empty drift
  // expects no write, no save and no restart.
  struct Case {
    std::vector<std::string> drift;
    std::vector<std::string> written;
    std::vector<std::string> reported;
  } const cases[] = {
      {{}, {}, {"no changes: the printer already holds this profile"}},
      {{"PRINT_DARKNESS=2"},
       {"PRINT_DARKNESS", "reg_value_save", "power_reset"},
       {"PRINT_DARKNESS: 2 -> 0", "1 change(s) written and read back"}},
      {{"BLUETOOTH_NAME_LE=X"},
       {"BLUETOOTH_NAME_LE", "bt_config_save", "power_reset"},
       {"BLUETOOTH_NAME_LE: \"X\" -> \"Pravik-LX20-LE\"", "1 change(s) written and read back"}},
      // Two pages kept by the same command: it is sent once.
      {{"WIFI_CONFIG_NETMASK=255.255.0.0", "AUTO_REPRINT=1", "LAN_CONFIG_IPADDRESS=0.0.0.0"},
       {"AUTO_REPRINT", "LAN_CONFIG_IPADDRESS", "WIFI_CONFIG_NETMASK", "reg_value_save", "power_reset"},
       {"AUTO_REPRINT: 1 -> 0", "LAN_CONFIG_IPADDRESS: 0.0.0.0 -> 192.0.2.50",
        "WIFI_CONFIG_NETMASK: 255.255.0.0 -> 255.255.255.0", "3 change(s) written and read back"}},
      {{"PRINT_MODE=1", "BLUETOOTH_NAME=Y"},
       {"PRINT_MODE", "BLUETOOTH_NAME", "reg_value_save", "bt_config_save", "power_reset"},
       {"PRINT_MODE: 1 -> 0", "BLUETOOTH_NAME: \"Y\" -> \"Pravik-LX20\"", "2 change(s) written and read back"}},
  };
  for (const Case& c : cases) {
    for (const std::string& drift : c.drift) Set(drift);
    // Drops what the previous case's import sent, which would otherwise be counted in this one.
    device.ClearReceived();
    EXPECT_EQ(Import(base), tuneprofile::kDone);
    EXPECT_EQ(Written(), c.written) << c.written.size();
    EXPECT_EQ(lines, c.reported);
  }
}

// A dry run plans against the real printer state and prints the same change lines as a load, yet
// ends with kDone before the first write.
TEST_F(ProfileTest, DryRunListsChangesAndWritesNothing) {
  const std::string base = Export();
  Set("PRINT_DARKNESS=-8");
  device.ClearReceived();
  EXPECT_EQ(Import(base, false, true), tuneprofile::kDone);
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"PRINT_DARKNESS: -8 -> 0", "dry run: 1 change(s), nothing written"}));
  // The register still holds the drifted value, so the reported -8 -> 0 was only announced.
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), -8);
}

// Each case places one bad line after a valid header and expects the exact line number and reason.
// Values are checked while parsing, so a bad file is refused before a printer is involved.
TEST_F(ProfileTest, BadLinesAreRefusedWithTheirLineAndNothingIsSent) {
  // Opens [PrintSettings] so that a case may be a bare register line; cases for other pages bring
  // their own section line.
  const std::string head = "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\n";  // lines 1 to 4
  struct Case {
    std::string line;  // line 5
    std::string reason;
  } const cases[] = {
      {"PRINT_DARKNESS=two", "PRINT_DARKNESS: \"two\" is not a whole number"},
      {"PRINT_DARKNESS=1.5", "PRINT_DARKNESS: \"1.5\" is not a whole number"},
      {"PRINT_DARKNESS=99999999999", "PRINT_DARKNESS: \"99999999999\" is not a whole number"},
      {"PRINT_MODE=3", "PRINT_MODE: 3 is not within 0 to 2"},
      {"PRINT_MODE=-1", "PRINT_MODE: -1 is not within 0 to 2"},
      {"AUTO_FEED=2", "AUTO_FEED: 2 is not 0 or 1"},
      {"AUTO_FEED=", "AUTO_FEED: \"\" is not a whole number"},
      {"PRINT_DENSITY=3", "unknown register PRINT_DENSITY"},
      {"PRINT_DARKNESS_SIZE=16", "unknown register PRINT_DARKNESS_SIZE"},
      {"BT_ENABLED=1", "unknown register BT_ENABLED"},
      {"WIFI_CONFIG_SSID=\"x\"", "WIFI_CONFIG_SSID belongs in [WIFI]"},
      {"AUTO_FEED 1", "not a section, a KEY=VALUE line or a comment"},
      {"[Printer]", "unknown section [Printer]"},
      {"[PrintSettings", "a section line ends with \"]\""},
      {"[PrintSettings]", "section [PrintSettings] appears twice"},
      {"[LAN]\nLAN_CONFIG_GATEWAY=192.0.2.256", "LAN_CONFIG_GATEWAY: \"192.0.2.256\" is not a dotted address"},
      {"[LAN]\nLAN_CONFIG_GATEWAY=192.0.2", "LAN_CONFIG_GATEWAY: \"192.0.2\" is not a dotted address"},
      {"[LAN]\nLAN_CONFIG_GATEWAY=192.0.2.1.5", "LAN_CONFIG_GATEWAY: \"192.0.2.1.5\" is not a dotted address"},
      {"[LAN]\nLAN_CONFIG_NETMASK=255.255.-1.0", "LAN_CONFIG_NETMASK: \"255.255.-1.0\" is not a dotted address"},
      {"[Bluetooth]\nBLUETOOTH_NAME=\"A\\x00B\"", "BLUETOOTH_NAME: the text holds a NUL"},
      {"[Bluetooth]\nBLUETOOTH_NAME=\"open", "BLUETOOTH_NAME: the closing quote is missing"},
      {"[Bluetooth]\nBLUETOOTH_NAME=\"a\" b", "BLUETOOTH_NAME: text after the closing quote"},
      {"[Bluetooth]\nBLUETOOTH_NAME=\"\\q\"", "BLUETOOTH_NAME: unknown escape \\q"},
      {"[Bluetooth]\nBLUETOOTH_NAME=\xff\xfe", "BLUETOOTH_NAME: the text is not UTF-8"},
      // 102 bytes fit the shortest text register, 95 the longest.
      {"[Bluetooth]\nBLUETOOTH_NAME=" + std::string(103, 'n'),
       "BLUETOOTH_NAME: the text takes 103 bytes, the printer takes at most 102"},
      {"[Bluetooth]\nBLUETOOTH_PASSWORD_LE=" + std::string(96, 'p'),
       "BLUETOOTH_PASSWORD_LE: the text takes 96 bytes, the printer takes at most 95"},

      // What get shows in place of a secret never becomes one, quoted or not.
      {"[WIFI]\nWIFI_CONFIG_PASSWORD=(set)",
       "WIFI_CONFIG_PASSWORD: \"(set)\" is what is shown in place of a secret, not a value for it"},
      {"[Bluetooth]\nBLUETOOTH_PASSWORD=\"(empty)\"",
       "BLUETOOTH_PASSWORD: \"(empty)\" is what is shown in place of a secret, not a value for it"},
      {"[Bluetooth]\nBLUETOOTH_PASSWORD_LE=(changed)",
       "BLUETOOTH_PASSWORD_LE: \"(changed)\" is what is shown in place of a secret, not a value for it"},
  };
  const std::string tail = "\nPRINT_DARKNESS=3\n";
  for (const Case& c : cases) {
    ParsedProfile profile;
    const std::optional<ProfileProblem> problem = ParseProfile(head + c.line + tail, codec, profile);
    // Stops the test here, since the next check dereferences problem.
    ASSERT_TRUE(problem.has_value()) << c.line;
    // A case that opens a section first has its bad line one further down.
    const int line = c.line.find('\n') == std::string::npos ? 5 : 6;
    EXPECT_EQ(*problem, (ProfileProblem{line, c.reason})) << Describe(*problem);
  }
  // ParseProfile gets only the text, the codec and the result to fill, so the printer must not
  // have received anything.
  EXPECT_TRUE(device.Received().empty());
}

// The same words are a name's own where no secret is meant, and a pair of
// the command line is refused as a profile line is.
TEST_F(ProfileTest, PlaceholdersAreRefusedOnlyAsSecrets) {
  ParsedProfile profile;
  // BLUETOOTH_NAME may be called "(set)" because it is no secret. "(setup)" passes as a password
  // because only the whole placeholder is refused, not a text that begins like one.
  EXPECT_EQ(ParseAssignments(std::vector<std::string>{"BLUETOOTH_NAME=(set)", "WIFI_CONFIG_PASSWORD=(setup)"}, codec,
                             profile),
            std::nullopt);
  EXPECT_EQ(ParseAssignments(std::vector<std::string>{"PRINT_MODE=1", "WIFI_CONFIG_PASSWORD=(set)"}, codec, profile),
            (ProfileProblem{0, "WIFI_CONFIG_PASSWORD: \"(set)\" is what is shown in place of a secret, not a value "
                               "for it"}));
}

// Profiles saved by Notepad ("Unicode") or PowerShell 5.1 are UTF-16 with a
// byte order mark; they read as the same file in UTF-8.
TEST(ProfileTextAsUtf8, ByteOrderMarksAndWhatIsNoText) {
  // The expected result in UTF-8. The last character lies beyond U+FFFF, so the decoder must join
  // two UTF-16 units into one character; line ends stay CR LF.
  const std::string text = "[Profile]\r\nModel=\"仓库 2 \U0001F5A8\"\r\n";
  // The same text in UTF-16 units. U+1F5A8 becomes the pair D83D DDA8 here.
  std::u16string units = u"[Profile]\r\nModel=\"仓库 2 \U0001F5A8\"\r\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // Splits each unit into two bytes, low byte first for le and high byte first for be: U+4ED3 is
  // appended as D3 4E and as 4E D3.
  for (char16_t u : units) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  // refused empty means the bytes must decode to text. Inputs with NUL bytes give their length
  // explicitly, as a string built from a plain literal would end at the first NUL. Cutting one
  // byte off le leaves an odd count, since the mark and the units take two bytes apiece.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> refused;
  } const cases[] = {
      {"UTF-8", text, std::nullopt},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, std::nullopt},
      {"UTF-16 LE with its mark", le, std::nullopt},
      {"UTF-16 BE with its mark", be, std::nullopt},
      {"UTF-16 without a mark", std::string("[\0P\0", 4),
       "not a text file: it holds NUL bytes (a profile is UTF-8, or UTF-16 with its byte order mark)"},
      {"UTF-16 cut in half", le.substr(0, le.size() - 1), "not a text file: UTF-16 with an odd number of bytes"},
      {"a lone surrogate", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6), "not a text file: a broken UTF-16 sequence"},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "not a text file: it holds NUL bytes (a profile is UTF-8, or UTF-16 with its byte order mark)"},
  };
  for (const Case& c : cases) {
    std::string utf8;
    EXPECT_EQ(ProfileTextAsUtf8(c.bytes, utf8), c.refused) << c.what;
    // The output text is compared only for accepted input; what utf8 holds after a refusal is left
    // open.
    if (!c.refused) {
      EXPECT_EQ(utf8, text) << c.what;
    }
  }
}

// The accepting side of the length limits. Register name and text share the room: BLUETOOTH_NAME
// has 14 characters and allows 102 bytes, BLUETOOTH_PASSWORD_LE has 21 and allows 95, which makes
// 116 both times.
TEST_F(ProfileTest, LongestTextsThatFitAreAccepted) {
  ParsedProfile profile;
  const std::string text =
      "[Profile]\nFormat=1\nModel=Pravik LX20\n[Bluetooth]\nBLUETOOTH_NAME=" + std::string(102, 'n') +
      "\nBLUETOOTH_PASSWORD_LE=" + std::string(95, 'p') + "\n";
  EXPECT_EQ(ParseProfile(text, codec, profile), std::nullopt);
  // Guards the indexing below; a shorter list ends the test instead of being read past its end.
  ASSERT_EQ(profile.entries.size(), 2u);
  EXPECT_EQ(profile.entries[1].value, std::string(95, 'p'));
}

TEST_F(ProfileTest, HeaderProblemsAreRefused) {
  struct Case {
    std::string text;
    ProfileProblem problem;
  } const cases[] = {
      {"[PrintSettings]\nPRINT_MODE=1\n", {0, "the [Profile] section is missing"}},
      {"[Profile]\nModel=Pravik LX20\n", {0, "the [Profile] section has no Format"}},
      {"[Profile]\nFormat=1\n", {0, "the [Profile] section has no Model"}},
      {"; saved by hand\n[Profile]\nFormat=2\nModel=X\n", {3, "format 2 is not the format 1 this program reads"}},
      {"[Profile]\nFormat=1\nFormat=1\n", {3, "Format appears twice"}},
      {"[Profile]\nFormat=1\nOwner=me\n", {3, "unknown header key Owner"}},
      {"PRINT_MODE=1\n[Profile]\n", {1, "PRINT_MODE comes before any section"}},
  };
  for (const Case& c : cases) {
    ParsedProfile profile;
    const std::optional<ProfileProblem> problem = ParseProfile(c.text, codec, profile);
    ASSERT_TRUE(problem.has_value()) << c.text;
    EXPECT_EQ(*problem, c.problem) << Describe(*problem);
  }
}

// The text goes straight to ParseProfile, so the parser itself must skip the UTF-8 mark, accept CR
// LF, both comment signs and blank lines, and trim spaces around keys and values.
TEST_F(ProfileTest, HandWrittenFileWithCommentsBlanksAndCrLfIsRead) {
  const ParsedProfile profile = Parse(
      "\xEF\xBB\xBF; darkness for the shop\r\n[Profile]\r\nFormat = 1\r\nModel = Pravik LX30\r\n\r\n"
      "# only two settings\r\n[PrintSettings]\r\n  PRINT_DARKNESS = 05 \r\n[WIFI]\r\nWIFI_CONFIG_SSID = Shop\r\n");
  // Parsing only records the model. Whether it suits a printer is decided later, against a
  // snapshot.
  EXPECT_EQ(profile.model, "Pravik LX30");
  ASSERT_EQ(profile.entries.size(), 2u);
  // "05" is stored in its plain form, so it compares equal to a printer that holds 5.
  EXPECT_EQ(profile.entries[0].value, "5");
  // Comments and the blank line count towards the line number, which keeps it equal to what an
  // editor shows.
  EXPECT_EQ(profile.entries[0].line, 8);
  EXPECT_EQ(profile.entries[1].value, "Shop");
}

// The range depends on the connected printer, so this value passes the parser and is refused when
// the import is planned. The valid AUTO_FEED=0 before it must not be written either: a profile is
// loaded whole or not at all.
TEST_F(ProfileTest, DarknessBeyondThisPrintersRangeIsRefusedBeforeAnyWrite) {
  // Half of 8 is 4, so this printer takes -4 to 4 and the 5 below lies just outside.
  device.Registers()["PRINT_DARKNESS_SIZE"] = sim::Register::Integer(8, false);
  const std::string text = "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nAUTO_FEED=0\nPRINT_DARKNESS=5\n";
  EXPECT_EQ(Import(text), tuneprofile::kRefused);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "refused, nothing written: line 6: PRINT_DARKNESS: 5 is not within this printer's -4 to 4"}));
  EXPECT_TRUE(Written().empty());
  // The lower end itself is within the range and loads.
  EXPECT_EQ(Import("[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nPRINT_DARKNESS=-4\n"), tuneprofile::kDone);
}

// A profile from another model family is refused by default and loaded with force. The family is
// compared, not the full model name, so a sibling model needs no force.
TEST_F(ProfileTest, AnotherFamilyIsRefusedUnlessForced) {
  // The model is passed in as it should stand in the file, so cases can give it with or without
  // quotes.
  auto profileFor = [](const std::string& model) {
    return "[Profile]\nFormat=1\nModel=" + model + "\n[PrintSettings]\nPRINT_DARKNESS=4\n";
  };
  EXPECT_EQ(Import(profileFor("\"Pravik P58 Label\"")), tuneprofile::kRefused);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "refused, nothing written: the profile was saved from \"Pravik P58 Label\", another family "
                       "than \"Pravik LX20\" (--force loads it all the same)"}));
  EXPECT_TRUE(Written().empty());

  EXPECT_EQ(Import(profileFor("PRAVIK LX30")), tuneprofile::kDone);  // same family, another width
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), 4);
  // Puts the darkness back to 0; otherwise the 4 from the previous import would already be there
  // and the forced one would prove nothing.
  Set("PRINT_DARKNESS=0");
  EXPECT_EQ(Import(profileFor("Pravik P58 Label"), true), tuneprofile::kDone);
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), 4);
}

// The family is the name in lower case up to its first digit, trailing words dropped: "Pravik P58
// Label" gives "pravik p". A name without a digit is its own family.
TEST_F(ProfileTest, ModelFamilies) {
  EXPECT_EQ(ModelFamily("Pravik LX20"), "pravik lx");
  EXPECT_EQ(ModelFamily("pravik lx30"), "pravik lx");
  EXPECT_EQ(ModelFamily("Pravik P58 Label"), "pravik p");
  EXPECT_EQ(ModelFamily("Pravik"), "pravik");
}

// The same full profile is planned twice against a printer with print settings only: first
// refused, then with force reduced to the sections the printer has, with a note for each one left
// out.
TEST_F(ProfileTest, PagesThePrinterLacksAreRefusedOrSkippedByForce) {
  sim::PrinterDevice basic(sim::BasicModel());
  SimUsbPort basicPort(basic, kSimPrinterName);
  TUsbPrnCmd basicCmd(basicPort, codec, kSimPrinterName);
  // Exported from the fixture's printer, which has every section, and so holds entries the basic
  // model cannot take.
  const ParsedProfile full = Parse(Export());

  PrinterSnapshot current;
  ASSERT_EQ(ReadPrinter(basicCmd, current), std::nullopt);
  ImportPlan plan;
  const std::optional<ProfileProblem> problem = PlanImport(full, current, false, plan);
  ASSERT_TRUE(problem.has_value());
  // The problem points at the [Bluetooth] heading: six header lines, a blank, the [PrintSettings]
  // heading, its five keys and another blank come before it.
  EXPECT_EQ(problem->line, 15);
  EXPECT_EQ(problem->reason, "this printer has no [Bluetooth] page");

  ASSERT_TRUE(sim::ApplySetting(basic.Registers(), "AUTO_FEED=0"));
  // Planning works on the snapshot and not on the live printer, so the snapshot must be read again
  // to include the AUTO_FEED change.
  ASSERT_EQ(ReadPrinter(basicCmd, current), std::nullopt);
  ASSERT_EQ(PlanImport(full, current, true, plan), std::nullopt);
  EXPECT_EQ(plan.skipped, (std::vector<std::string>{"[Bluetooth] skipped: this printer does not have it",
                                                    "[LAN] skipped: this printer does not have it",
                                                    "[WIFI] skipped: this printer does not have it"}));
  // AUTO_FEED is the one shared setting that differs; equal values and skipped sections add no
  // change.
  ASSERT_EQ(plan.changes.size(), 1u);
  EXPECT_EQ(Describe(plan.changes[0]), "AUTO_FEED: 0 -> 1");
}

// A profile without secrets contains neither their names nor their values. On import a missing key
// means "leave it alone", not "clear it", so passwords set since the export survive.
TEST_F(ProfileTest, SecretsStayOutOfTheFileAndThePrinterKeepsThem) {
  const std::string without = Export();
  for (const char* secret : {"BLUETOOTH_PASSWORD", "WIFI_CONFIG_PASSWORD", "0000", "label-printer"}) {
    EXPECT_EQ(without.find(secret), std::string::npos) << secret;
  }
  const std::string with = Export(true);
  // The line breaks on both sides make the search match complete lines, with nothing before the
  // key or after the closing quote.
  for (const char* line : {"\nBLUETOOTH_PASSWORD=\"0000\"\n", "\nBLUETOOTH_PASSWORD_LE=\"000000\"\n",
                           "\nWIFI_CONFIG_PASSWORD=\"label-printer\"\n"}) {
    EXPECT_NE(with.find(line), std::string::npos) << line;
  }

  Set("BLUETOOTH_PASSWORD=4321");
  Set("WIFI_CONFIG_PASSWORD=changed-since");
  // One ordinary change among the changed passwords, so the import has something to write and
  // restarts the printer.
  Set("BLUETOOTH_NAME=Drifted");
  device.ClearReceived();
  EXPECT_EQ(Import(without), tuneprofile::kDone);
  EXPECT_EQ(Written(), (std::vector<std::string>{"BLUETOOTH_NAME", "bt_config_save", "power_reset"}));
  EXPECT_EQ(device.Registers().at("BLUETOOTH_PASSWORD").value, "4321");
  EXPECT_EQ(device.Registers().at("WIFI_CONFIG_PASSWORD").value, "changed-since");
}

// For secrets the report says only that they change. It is checked for a dry run and for a real
// load.
TEST_F(ProfileTest, SecretChangesAreListedWithoutTheirValues) {
  const std::string with = Export(true);
  Set("WIFI_CONFIG_PASSWORD=old-secret");
  Set("BLUETOOTH_PASSWORD_LE=111111");
  EXPECT_EQ(Import(with, false, true), tuneprofile::kDone);
  EXPECT_EQ(lines, (std::vector<std::string>{"BLUETOOTH_PASSWORD_LE: (changed)", "WIFI_CONFIG_PASSWORD: (changed)",
                                             "dry run: 2 change(s), nothing written"}));
  EXPECT_EQ(Import(with), tuneprofile::kDone);
  EXPECT_EQ(device.Registers().at("WIFI_CONFIG_PASSWORD").value, "label-printer");
  // These are the lines of the real load, since Import cleared those of the dry run. Old and new
  // values are both searched for, as either would give a password away.
  for (const std::string& line : lines) {
    for (const char* value : {"old-secret", "111111", "label-printer", "000000"}) {
      EXPECT_EQ(line.find(value), std::string::npos) << line;
    }
  }
}

// One refused register does not stop the load: the other change is written, the printer restarts,
// and the read-back then names what still differs and returns kDiffers.
TEST_F(ProfileTest, ReadBackThatDiffersIsReported) {
  const std::string base = Export();
  Set("AUTO_REPRINT=1");
  Set("PRINT_MODE=2");
  // Makes the simulator refuse writes to this register, while reading it still works.
  device.Registers().at("AUTO_REPRINT").writable = false;
  EXPECT_EQ(Import(base), tuneprofile::kDiffers);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"PRINT_MODE: 2 -> 0", "AUTO_REPRINT: 1 -> 0", "the printer refused AUTO_REPRINT",
                                      "read back: AUTO_REPRINT: expected 0, the printer holds 1"}));
  EXPECT_EQ(device.Registers().at("PRINT_MODE").AsInteger(), 0);
}

// The restart lasts longer than the import is willing to wait, so it must give up with kNoPrinter
// instead of hanging.
TEST_F(ProfileTest, PrinterThatNeverComesBackEndsTheWait) {
  const std::string base = Export();
  Set("AUTO_FEED=0");
  device.behaviour.restartDelayMs = 120000;
  const uint64_t start = port.now;
  EXPECT_EQ(Import(base), tuneprofile::kNoPrinter);
  EXPECT_EQ(lines.back(), "the printer did not come back after its restart");
  // Both ends matter: the wait uses its full timeout and is over before the 120000 ms at which the
  // printer would have returned.
  EXPECT_GE(port.now - start, clock.timeoutMs);
  EXPECT_LT(port.now - start, 120000u);
}

// A slow restart within the timeout is no failure: the import keeps waiting and reads back only
// once the printer answers.
TEST_F(ProfileTest, ReadBackWaitsForThePrinterToReturn) {
  const std::string base = Export();
  Set("AUTO_FEED=0");
  device.behaviour.restartDelayMs = 4200;
  EXPECT_EQ(Import(base), tuneprofile::kDone);
  EXPECT_GE(port.now, 4200u);
  EXPECT_EQ(device.Registers().at("AUTO_FEED").AsInteger(), 1);
}

// The printer's darkness runs from -half to +half of PRINT_DARKNESS_SIZE, both
// ends included; an odd size rounds the half down.
TEST_F(ProfileTest, DarknessRangeIncludesBothEnds) {
  // For size 9 the half is 4, so 4 and -4 are accepted and 5 is refused; for 16 the ends are 8 and
  // -8.
  struct Case {
    int32_t size;
    int32_t level;
    bool accepted;
  } const cases[] = {
      {16, 8, true}, {16, -8, true}, {16, 9, false}, {16, -9, false}, {9, 4, true}, {9, 5, false}, {9, -4, true},
  };
  PrinterSnapshot current;
  ASSERT_EQ(ReadPrinter(cmd, current), std::nullopt);
  for (const Case& c : cases) {
    // The range is taken from the snapshot, so changing this field is enough and the simulator
    // stays untouched.
    current.darknessSize = c.size;
    const ParsedProfile profile = Parse(
        "[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nPRINT_DARKNESS=" + std::to_string(c.level) + "\n");
    ImportPlan plan;
    EXPECT_EQ(!PlanImport(profile, current, false, plan).has_value(), c.accepted) << c.size << " " << c.level;
  }
}

// An address written with leading zeros is the same address: nothing to write
// where the printer holds it, and the change and read-back in dotted form.
TEST_F(ProfileTest, AddressesAreComparedAndWrittenInTheirPlainForm) {
  // Only the gateway is made to differ; the address and mask below are equal to the printer's once
  // their zeros are dropped.
  Set("LAN_CONFIG_GATEWAY=192.0.2.254");
  device.ClearReceived();
  // Leading zeros do not mean octal: 050 has to read as 50. As octal it would be 40, and
  // LAN_CONFIG_IPADDRESS would wrongly be listed as a change.
  EXPECT_EQ(Import("[Profile]\nFormat=1\nModel=Pravik LX20\n[LAN]\nLAN_CONFIG_IPADDRESS=192.000.002.050\n"
                   "LAN_CONFIG_NETMASK=255.255.255.000\nLAN_CONFIG_GATEWAY=192.000.002.001\n"),
            tuneprofile::kDone);
  EXPECT_EQ(lines, (std::vector<std::string>{"LAN_CONFIG_GATEWAY: 192.0.2.254 -> 192.0.2.1",
                                             "1 change(s) written and read back"}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"LAN_CONFIG_GATEWAY", "reg_value_save", "power_reset"}));
}

// A password the printer would not take is named after the restart, never
// shown: neither the value sent nor the one it kept.
TEST_F(ProfileTest, SecretThatDiffersAfterTheRestartIsNamedWithoutValues) {
  // The write is refused, so the printer keeps its old password and the read-back is bound to
  // differ.
  device.Registers().at("BLUETOOTH_PASSWORD").writable = false;
  EXPECT_EQ(Import("[Profile]\nFormat=1\nModel=Pravik LX20\n[Bluetooth]\nBLUETOOTH_PASSWORD=\"4711\"\n"),
            tuneprofile::kDiffers);
  // An ordinary register would be reported here with the expected and the held value; for a secret
  // the line ends at "differs".
  EXPECT_EQ(lines, (std::vector<std::string>{"BLUETOOTH_PASSWORD: (changed)", "the printer refused BLUETOOTH_PASSWORD",
                                             "read back: BLUETOOTH_PASSWORD: differs"}));
}

TEST_F(ProfileTest, RegisterSilentAfterTheRestartFailsTheReadBack) {
  // It answers while the profile is planned, and no more once the printer is back.
  clock.sleep = [this](uint32_t ms) {
    // Virtual time must still advance in this replacement, or the restart would never finish.
    port.now += ms;
    // The wait for the restart is what first calls sleep, so the register answers during planning
    // and fails afterwards. Later calls insert the same name again, which changes nothing.
    device.behaviour.failingReads.insert("AUTO_FEED");
  };
  // PRINT_MODE=0 is already what the printer holds, so AUTO_FEED is the only change listed and the
  // only one found missing.
  EXPECT_EQ(Import("[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nAUTO_FEED=0\nPRINT_MODE=0\n"),
            tuneprofile::kDiffers);
  EXPECT_EQ(lines, (std::vector<std::string>{"AUTO_FEED: 1 -> 0", "read back: AUTO_FEED: did not answer"}));
}

// Texts are measured and checked in the system's code page, not in UTF-8: in
// a single-byte code page "é" takes one byte of the frame, and a character the
// code page lacks is refused rather than sent as "?".
TEST_F(ProfileTest, TextsAreCheckedInTheCodePage) {
  const testing::Latin1Codec latin1;
  // Builds n times "é", two bytes each in UTF-8 but one in Latin-1: 102 of them are 204 bytes in
  // the file and still fit the limit of 102.
  auto accented = [](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "\xC3\xA9";
    return s;
  };
  // An empty reason means the name is accepted. Besides the length limit, the cases cover Chinese
  // characters and the euro sign, none of which Latin-1 has.
  struct Case {
    std::string name;
    std::optional<std::string> reason;
  } const cases[] = {
      {accented(102), std::nullopt},
      {accented(103), "BLUETOOTH_NAME: the text takes 103 bytes, the printer takes at most 102"},
      {"Caf\xC3\xA9 1", std::nullopt},
      {"\xE4\xBB\x93\xE5\xBA\x93", "BLUETOOTH_NAME: the text has characters this system's code page lacks"},
      {"Shop \xE2\x82\xAC", "BLUETOOTH_NAME: the text has characters this system's code page lacks"},
  };
  for (const Case& c : cases) {
    ParsedProfile profile;
    const std::optional<ProfileProblem> problem = ParseProfile(
        "[Profile]\nFormat=1\nModel=Pravik LX20\n[Bluetooth]\nBLUETOOTH_NAME=\"" + c.name + "\"\n", latin1, profile);
    if (c.reason) {
      EXPECT_EQ(problem, (ProfileProblem{5, *c.reason})) << c.name;
    } else {
      EXPECT_EQ(problem, std::nullopt) << Describe(*problem);
      ASSERT_EQ(profile.entries.size(), 1u);
      // The codec is used for checking only; the stored value stays in UTF-8 as it was in the
      // file.
      EXPECT_EQ(profile.entries[0].value, c.name);
    }
  }
}

// Checks one full import line and one export line, then the exact message for each kind of misuse.
// Options belong to a verb: --all is refused for export, --with-secrets for import.
TEST(TuneprofileCommandLine, AcceptedAndRefused) {
  using tuneprofile::CommandLine;
  std::string error;
  const auto parsed =
      tuneprofile::ParseCommandLine({"import", "--device", "\\\\.\\pipe\\p", "--dry-run", "--force", "a.ini"}, error);
  ASSERT_TRUE(parsed.has_value()) << error;
  EXPECT_EQ(parsed->verb, CommandLine::Verb::kImport);
  EXPECT_EQ(parsed->device, "\\\\.\\pipe\\p");
  EXPECT_TRUE(parsed->dryRun && parsed->force && !parsed->all);
  EXPECT_EQ(parsed->file, "a.ini");
  const auto exported = tuneprofile::ParseCommandLine({"export", "--with-secrets", "b.ini"}, error);
  ASSERT_TRUE(exported.has_value()) << error;
  EXPECT_TRUE(exported->withSecrets);

  struct Case {
    std::vector<std::string> args;
    std::string error;
  } const cases[] = {
      {{}, "no command"},
      {{"copy", "a"}, "unknown command copy"},
      {{"export"}, "export takes one FILE"},
      {{"import", "a", "b"}, "import takes one FILE"},
      {{"export", "--all", "a"}, "--all is not an option of export"},
      {{"import", "--with-secrets", "a"}, "--with-secrets is not an option of import"},
      {{"import", "--all", "--device", "x", "a"}, "--device and --all exclude each other"},
      {{"import", "a", "--device"}, "--device needs a path"},
      {{"list", "a"}, "list takes no file"},
  };
  for (const Case& c : cases) {
    // Cleared so that a message left over from the case before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(tuneprofile::ParseCommandLine(c.args, error).has_value());
    EXPECT_EQ(error, c.error);
  }
}

// Two printers behind one port, each found by its own name.
class TwoPrinters final : public UsbPrinterPort {
 public:
  // Keeps references only, so both ports must outlive this object.
  TwoPrinters(SimUsbPort& a, SimUsbPort& b) : a_(a), b_(b) {}
  // The printer's name doubles as its path, which lets Open tell from the path alone which port is
  // meant.
  std::string FindUsbDevicePath(std::string_view name) override { return name == "A" ? "A" : name == "B" ? "B" : ""; }
  // The wrapped ports know nothing of "A" and "B", so the chosen one is first asked for its own
  // path under the simulator's name and then opened with that.
  std::unique_ptr<OverlappedFile> Open(const std::string& path, IoDirection direction) override {
    SimUsbPort& port = path == "A" ? a_ : b_;
    return port.Open(port.FindUsbDevicePath(kSimPrinterName), direction);
  }

 private:
  SimUsbPort &a_, &b_;
};

TEST(TuneprofileChoosePrinters, DevicePathPrinterNameOnlyPrinterOrAll) {
  using tuneprofile::CommandLine;
  // A device path is taken as given, without a look at the connected names. Otherwise the choice
  // must be clear: a single printer is taken, several need a name or --all, and names are matched
  // by exact case, so "b" does not find "B".
  struct Case {
    CommandLine line;
    std::vector<std::string> connected;
    int code;
    std::vector<std::string> chosen;
    std::vector<std::string> said;
  } const cases[] = {
      {{.device = "\\\\.\\pipe\\p"}, {"A", "B"}, tuneprofile::kDone, {"\\\\.\\pipe\\p"}, {}},
      {{}, {"A"}, tuneprofile::kDone, {"A"}, {}},
      {{}, {}, tuneprofile::kNoPrinter, {}, {"no USB printer of the package is connected"}},
      {{},
       {"A", "B"},
       tuneprofile::kNoPrinter,
       {},
       {"several printers are connected; name one with --printer or --device, or use --all:", "  A", "  B"}},
      {{.all = true}, {"A", "B"}, tuneprofile::kDone, {"A", "B"}, {}},
      // By the spooler name list shows: one of the connected printers only.
      {{.printer = "B"}, {"A", "B"}, tuneprofile::kDone, {"B"}, {}},
      {{.printer = "b"},
       {"A", "B"},
       tuneprofile::kNoPrinter,
       {},
       {"no connected USB printer of the package is named b; connected:", "  A", "  B"}},
      {{.printer = "A"}, {}, tuneprofile::kNoPrinter, {}, {"no connected USB printer of the package is named A"}},
  };
  for (const Case& c : cases) {
    // New lists for every case, because ChoosePrinters is given chosen to fill and the callbacks
    // append to said.
    std::vector<std::string> said, chosen;
    const tuneprofile::Output output{[&](std::string_view s) { said.emplace_back(s); },
                                     [&](std::string_view s) { said.emplace_back(s); }};
    EXPECT_EQ(tuneprofile::ChoosePrinters(c.line, c.connected, output, chosen), c.code);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(said, c.said);
  }
}

// One printer's refusal neither stops the others nor is hidden by their success: A is loaded and B
// refused, and the common result is B's kRefused.
TEST(TuneprofileImportAll, EachPrinterReportedAndTheWorstCodeReturned) {
  sim::PrinterDevice lx20, p58;
  // Only the model name is changed, which is enough to put this simulated printer in another
  // family.
  ASSERT_TRUE(sim::ApplySetting(p58.Registers(), "OEM_MODELNAME=Pravik P58 Label"));
  ASSERT_TRUE(sim::ApplySetting(lx20.Registers(), "PRINT_MODE=1"));
  // Both ports answer to the same simulator name; TwoPrinters is what makes them distinct as A and
  // B.
  SimUsbPort a(lx20, kSimPrinterName), b(p58, kSimPrinterName);
  TwoPrinters port(a, b);
  Utf8AnsiCodec codec;
  ParsedProfile profile;
  ASSERT_EQ(ParseProfile("[Profile]\nFormat=1\nModel=Pravik LX20\n[PrintSettings]\nPRINT_MODE=2\n", codec, profile),
            std::nullopt);
  std::vector<std::string> said;
  const tuneprofile::Output output{[&](std::string_view s) { said.emplace_back(s); },
                                   [&](std::string_view s) { said.emplace_back(s); }};
  // Advances both ports, since the one clock serves whichever printer is restarting.
  const WaitClock clock{[&](uint32_t ms) {
    a.now += ms;
    b.now += ms;
  }};
  const int code = tuneprofile::ForEachPrinter(
      {"A", "B"},
      [&](const std::string& name) {
        // A new command object for each name, so the port lookup leads to that printer alone.
        TUsbPrnCmd printer(port, codec, name);
        return tuneprofile::ImportProfile(printer, profile, {}, clock, output);
      },
      output);
  EXPECT_EQ(code, tuneprofile::kRefused);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "== A", "PRINT_MODE: 1 -> 2", "1 change(s) written and read back", "== B",
                      "refused, nothing written: the profile was saved from \"Pravik LX20\", another family than "
                      "\"Pravik P58 Label\" (--force loads it all the same)"}));
  EXPECT_EQ(lx20.Registers().at("PRINT_MODE").AsInteger(), 2);
  // The refusal for the wrong family comes before any write, so this printer received neither a
  // value nor a restart.
  EXPECT_TRUE(p58.WrittenNames().empty());
}

}  // namespace
}  // namespace pravik::usb
