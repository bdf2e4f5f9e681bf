// tuneprofile's administrator commands against simulated printers on the
// virtual clock: get, set, identify, list and the support report's printer
// section, with one printer, two and none.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/usb_sim_port.h"
#include "tuneprofile/profile_commands.h"
#include "tuneprofile/support_report.h"

namespace pravik::tuneprofile {
namespace {

using testing::kSimPrinterName;
using testing::SimUsbPort;
using usb::TUsbPrnCmd;

// The lines a command printed, each stream apart.
struct Printed {
  // One vector for each stream, so a test can tell which stream a line went to. The order between
  // a line on out and a line on err is not kept.
  std::vector<std::string> out, err;
  // Both callbacks capture this, so a copy of a Printed would go on filling the vectors of the one
  // it was copied from. Declare it in place and pass it by reference, as the tests do.
  Output output{[this](std::string_view s) { out.emplace_back(s); },
                [this](std::string_view s) { err.emplace_back(s); }};
  // Searches line by line in both streams, so text broken over two lines would not be found.
  bool Mentions(std::string_view text) const {
    for (const auto* lines : {&out, &err}) {
      for (const std::string& line : *lines) {
        if (line.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
};

// Printers behind one port, each found by its own name; one of them may
// fall silent after a number of exchanges, as a printer unplugged halfway.
class Shelf final : public usb::UsbPrinterPort {
 public:
  // Keeps a bare pointer: the port must outlive the shelf. Adding a name twice replaces the
  // earlier port.
  void Add(const std::string& name, SimUsbPort& port) { ports_[name] = &port; }
  // The path handed out is the name itself, which is what lets Open look it up again. An unknown
  // name gives an empty path.
  std::string FindUsbDevicePath(std::string_view name) override {
    return ports_.contains(std::string(name)) ? std::string(name) : "";
  }
  // Expects a path that FindUsbDevicePath returned; at() throws for a name that was not added.
  std::unique_ptr<usb::OverlappedFile> Open(const std::string& path, usb::IoDirection direction) override {
    SimUsbPort& port = *ports_.at(path);
    // Only opens for writing count, and only while silentAfter is set, because the test stops
    // before the increment otherwise. With silentAfter 12, opens 1 to 12 pass and the 13th mutes
    // the device it is meant for. Nothing here unmutes it again.
    if (direction == usb::IoDirection::kWrite && silentAfter && ++exchanges > *silentAfter) {
      port.device().behaviour.mute = true;
    }
    // Each port knows its device only under kSimPrinterName, so the shelf's own name is swapped
    // for the path the port gives.
    return port.Open(port.FindUsbDevicePath(kSimPrinterName), direction);
  }
  // Each port keeps its own time. Moving them all together keeps the printers on one common clock,
  // whichever of them is being waited for.
  void Advance(uint32_t ms) {
    for (auto& [name, port] : ports_) port->now += ms;
  }

  // Unset means no limit. When set, the count runs over all printers on the shelf together, not
  // for each one.
  std::optional<int> silentAfter;
  int exchanges = 0;

 private:
  std::map<std::string, SimUsbPort*> ports_;
};

// Two simulated printers behind one shelf: "A" is the full model, "B" the basic one, which has no
// Bluetooth, LAN or WIFI page. The members' order matters: the ports refer to the devices and the
// shelf points to the ports, so each is declared after what it uses and destroyed before it.
class Commands : public ::testing::Test {
 protected:
  sim::PrinterDevice lx20;
  sim::PrinterDevice basic{sim::BasicModel()};
  // Both ports use the same simulated name; only the shelf's "A" and "B" tell them apart.
  SimUsbPort a{lx20, kSimPrinterName}, b{basic, kSimPrinterName};
  Shelf shelf;
  Utf8AnsiCodec codec;
  // A wait moves the ports' virtual time on instead of sleeping, so the tests don't take as long
  // as the waits they go through.
  usb::WaitClock clock{[this](uint32_t ms) { shelf.Advance(ms); }};

  void SetUp() override {
    shelf.Add("A", a);
    shelf.Add("B", b);
  }
  // Changes the device's registers directly, without a command going through the port. A failed
  // ASSERT leaves only this helper; the test that called it runs on and is reported as failed.
  void Set(sim::PrinterDevice& device, std::string_view assignment) {
    ASSERT_TRUE(sim::ApplySetting(device.Registers(), assignment));
  }

  // `set` as the program runs it: the pairs checked once, then each printer.
  int RunSet(const std::vector<std::string>& printers, const std::vector<std::string>& pairs, Printed& printed,
             bool dryRun = false) {
    usb::ParsedProfile profile;
    // Parsing comes before any printer object exists, so a bad pair ends the run without a single
    // exchange.
    if (std::optional<usb::ProfileProblem> problem = usb::ParseAssignments(pairs, codec, profile)) {
      printed.err.push_back("refused, nothing written: " + usb::Describe(*problem));
      return kRefused;
    }
    return ForEachPrinter(
        printers,
        [&](const std::string& name) {
          // Each printer gets a fresh command object, while the parsed profile is shared by all of
          // them.
          TUsbPrnCmd printer(shelf, codec, name);
          return ImportProfile(printer, profile, {dryRun, false}, clock, printed.output);
        },
        printed.output);
  }
  int RunGet(const std::vector<std::string>& printers, const std::vector<std::string>& names, Printed& printed,
             bool json = false) {
    // Names go straight to the printer here. The check for unknown names is a separate step,
    // CheckRegisterNames, and is tested on its own.
    return ForEachPrinter(
        printers,
        [&](const std::string& name) {
          TUsbPrnCmd printer(shelf, codec, name);
          return GetRegisters(printer, names, json, printed.output);
        },
        printed.output);
  }
};

TEST_F(Commands, SetWritesOnlyWhatDiffersAndReadsBack) {
  Printed printed;
  // Only one of the three pairs is a change: AUTO_FEED is already 1, and the gateway, spelled with
  // padding zeros, is the address already held. Values are therefore compared by meaning, not by
  // spelling.
  EXPECT_EQ(RunSet({"A"}, {"PRINT_DARKNESS=5", "AUTO_FEED=1", "LAN_CONFIG_GATEWAY=192.0.2.001"}, printed), kDone);
  EXPECT_EQ(printed.out, (std::vector<std::string>{"PRINT_DARKNESS: 0 -> 5", "1 change(s) written and read back"}));
  // The order is part of the check: the register first, then the save, then the reset.
  EXPECT_EQ(lx20.WrittenNames(), (std::vector<std::string>{"PRINT_DARKNESS", "reg_value_save", "power_reset"}));
  EXPECT_EQ(lx20.SavedRegisters().at("PRINT_DARKNESS").AsInteger(), 5);

  Printed again;
  // Empties the device's log, or the writes of the first run would show up in the check below.
  lx20.ClearReceived();
  EXPECT_EQ(RunSet({"A"}, {"PRINT_DARKNESS=5"}, again), kDone);
  EXPECT_EQ(again.out, (std::vector<std::string>{"no changes: the printer already holds these values"}));
  // With nothing to change, the save and the reset are left out too, so repeating a set does not
  // restart the printer.
  EXPECT_TRUE(lx20.WrittenNames().empty());
}

// A bad pair anywhere refuses the whole command before any printer is asked.
TEST_F(Commands, BadPairAmongGoodOnesWritesNothing) {
  // In most cases a good pair stands before the bad one, so a set that wrote as it parsed would be
  // caught. The name of 103 bytes is one over the limit of 102.
  struct Case {
    std::vector<std::string> pairs;
    std::string reason;
  } const cases[] = {
      {{"PRINT_DARKNESS=3", "PRINT_MODE=3"}, "PRINT_MODE: 3 is not within 0 to 2"},
      {{"AUTO_FEED=0", "PRINT_DENSITY=1"}, "unknown register PRINT_DENSITY"},
      {{"AUTO_FEED=0", "PRINT_DARKNESS_SIZE=4"}, "unknown register PRINT_DARKNESS_SIZE"},
      {{"AUTO_FEED=0", "AUTO_FEED=1"}, "AUTO_FEED appears twice"},
      {{"AUTO_FEED"}, "\"AUTO_FEED\" is not NAME=VALUE"},
      {{"AUTO_FEED=0", "LAN_CONFIG_IPADDRESS=192.0.2"}, "LAN_CONFIG_IPADDRESS: \"192.0.2\" is not a dotted address"},
      {{"BLUETOOTH_NAME=" + std::string(103, 'n')},
       "BLUETOOTH_NAME: the text takes 103 bytes, the printer takes at most 102"},
      {{"BLUETOOTH_NAME=\"a\\x00\""}, "BLUETOOTH_NAME: the text holds a NUL"},
  };
  for (const Case& c : cases) {
    Printed printed;
    EXPECT_EQ(RunSet({"A", "B"}, c.pairs, printed), kRefused);
    EXPECT_EQ(printed.err, (std::vector<std::string>{"refused, nothing written: " + c.reason}));
  }
  // Checks everything received, not just the writes: a refused command must not even read from a
  // printer.
  EXPECT_TRUE(lx20.Received().empty());
  EXPECT_TRUE(basic.Received().empty());
}

// What depends on the printer is checked against each one before it is written.
TEST_F(Commands, PrinterDependentChecksRefuseBeforeWriting) {
  Printed printed;
  // 9 passes the parsing, which does not know the printer, and is refused only against the range
  // of this one. AUTO_FEED=0 would be a real change, so the empty list of writes below shows that
  // all pairs are checked before the first is written.
  EXPECT_EQ(RunSet({"A"}, {"AUTO_FEED=0", "PRINT_DARKNESS=9"}, printed), kRefused);
  EXPECT_EQ(
      printed.err,
      (std::vector<std::string>{"refused, nothing written: PRINT_DARKNESS: 9 is not within this printer's -8 to 8"}));
  Printed lacking;
  // The same for a missing page: B holds AUTO_FEED=1, so the first pair would have been written if
  // the check for the WIFI page came later.
  EXPECT_EQ(RunSet({"B"}, {"AUTO_FEED=0", "WIFI_CONFIG_SSID=Shop"}, lacking), kRefused);
  EXPECT_EQ(lacking.err, (std::vector<std::string>{"refused, nothing written: this printer has no [WIFI] page"}));
  EXPECT_TRUE(lx20.WrittenNames().empty());
  EXPECT_TRUE(basic.WrittenNames().empty());
}

TEST_F(Commands, SetOnAPrinterThatRefusesAWrite) {
  // Makes the device turn down writes to this one register while it still answers reads.
  lx20.Registers().at("AUTO_REPRINT").writable = false;
  Printed printed;
  // A refused write does not end the run: PRINT_MODE is still written, and the read back then
  // finds the register that kept its old value. That is why the one register is reported twice,
  // and why the result is kDiffers rather than kRefused.
  EXPECT_EQ(RunSet({"A"}, {"AUTO_REPRINT=1", "PRINT_MODE=2"}, printed), kDiffers);
  EXPECT_EQ(printed.err, (std::vector<std::string>{"the printer refused AUTO_REPRINT",
                                                   "read back: AUTO_REPRINT: expected 1, the printer holds 0"}));
  EXPECT_EQ(lx20.Registers().at("PRINT_MODE").AsInteger(), 2);
}

TEST_F(Commands, SetOverTwoPrintersGivesTheHighestCode) {
  Printed printed;
  // A succeeds and B is refused, so the result is kRefused, the higher code. A's changes stay in
  // place: a refusal holds for one printer, not for the whole run.
  EXPECT_EQ(RunSet({"A", "B"}, {"AUTO_FEED=0", "BLUETOOTH_NAME=Shelf 3"}, printed), kRefused);
  // The "== " headings appear when more than one printer is named; the runs on a single printer
  // above print none. B's heading stands alone here because its refusal goes to the other stream.
  EXPECT_EQ(printed.out,
            (std::vector<std::string>{"== A", "AUTO_FEED: 1 -> 0", "BLUETOOTH_NAME: \"Pravik-LX20\" -> \"Shelf 3\"",
                                      "2 change(s) written and read back", "== B"}));
  EXPECT_EQ(printed.err, (std::vector<std::string>{"refused, nothing written: this printer has no [Bluetooth] page"}));
  EXPECT_TRUE(basic.WrittenNames().empty());
  Printed dry;
  // Builds on the first run: A now holds 0 and would change to 1, while B was never written and
  // still holds 1. A dry run with changes pending still ends in kDone.
  EXPECT_EQ(RunSet({"A", "B"}, {"AUTO_FEED=1"}, dry, true), kDone);
  EXPECT_EQ(dry.out, (std::vector<std::string>{"== A", "AUTO_FEED: 0 -> 1", "dry run: 1 change(s), nothing written",
                                               "== B", "no changes: the printer already holds these values"}));
}

TEST_F(Commands, PasswordsAreNeverPrinted) {
  // Empties one password so that both placeholders, "(set)" and "(empty)", are seen.
  Set(lx20, "BLUETOOTH_PASSWORD_LE=");
  Printed got;
  EXPECT_EQ(RunGet({"A"}, {"BLUETOOTH_PASSWORD", "BLUETOOTH_PASSWORD_LE", "WIFI_CONFIG_PASSWORD"}, got), kDone);
  EXPECT_EQ(got.out, (std::vector<std::string>{"BLUETOOTH_PASSWORD=(set)", "BLUETOOTH_PASSWORD_LE=(empty)",
                                               "WIFI_CONFIG_PASSWORD=(set)"}));
  Printed set;
  // The Bluetooth password given is the one already held, so only the WIFI one counts as a change.
  // Secrets are compared like other values; just their printing differs.
  EXPECT_EQ(RunSet({"A"}, {"WIFI_CONFIG_PASSWORD=new-secret-9", "BLUETOOTH_PASSWORD=0000"}, set), kDone);
  EXPECT_EQ(set.out,
            (std::vector<std::string>{"WIFI_CONFIG_PASSWORD: (changed)", "1 change(s) written and read back"}));
  // The output cannot show which value was written, so the device is asked directly.
  EXPECT_EQ(lx20.Registers().at("WIFI_CONFIG_PASSWORD").value, "new-secret-9");
  // Made after the set, so the section is built while the new password is in the printer.
  const ReportSection report = [&] {
    TUsbPrnCmd printer(shelf, codec, "A");
    return PrinterSection(printer, "A", "A");
  }();
  for (const Printed* p : {&got, &set}) {
    for (const char* secret : {"0000", "new-secret-9", "label-printer"}) EXPECT_FALSE(p->Mentions(secret)) << secret;
  }
  for (const std::string& line : report.lines) {
    for (const char* secret : {"0000", "new-secret-9"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(Commands, GetPrintsRegistersAsAProfileSpellsThem) {
  // The quotes inside the name show how each output format escapes them.
  Set(lx20, "BLUETOOTH_NAME=Shop \"1\"");
  Printed printed;
  EXPECT_EQ(RunGet({"A"}, {"PRINT_DARKNESS", "BLUETOOTH_NAME", "LAN_CONFIG_NETMASK", "PRINT_DARKNESS_SIZE", "VERSION"},
                   printed),
            kDone);
  // Texts are quoted with inner quotes escaped, while numbers and addresses stand bare. The lines
  // follow the order of the names asked for, and registers that are only reported, such as
  // VERSION, can be read as well.
  EXPECT_EQ(printed.out, (std::vector<std::string>{"PRINT_DARKNESS=0", "BLUETOOTH_NAME=\"Shop \\\"1\\\"\"",
                                                   "LAN_CONFIG_NETMASK=255.255.255.0", "PRINT_DARKNESS_SIZE=16",
                                                   "VERSION=\"1.2\""}));
  EXPECT_TRUE(lx20.WrittenNames().empty());

  // As one JSON object: texts unquoted and escaped as JSON, a secret as its
  // placeholder.
  Printed json;
  // The whole object is one printed line, and every value in it is a string, numbers included: 0
  // becomes "0".
  EXPECT_EQ(RunGet({"A"}, {"PRINT_DARKNESS", "BLUETOOTH_NAME", "BLUETOOTH_PASSWORD", "VERSION"}, json, true), kDone);
  EXPECT_EQ(json.out, (std::vector<std::string>{"{\"PRINT_DARKNESS\": \"0\", \"BLUETOOTH_NAME\": \"Shop \\\"1\\\"\", "
                                                "\"BLUETOOTH_PASSWORD\": \"(set)\", \"VERSION\": \"1.2\"}"}));
  Printed lacking;
  // Even when the only register asked for is missing, an empty object is printed, so a program
  // reading the output still gets valid JSON.
  EXPECT_EQ(RunGet({"B"}, {"WIFI_CONFIG_SSID"}, lacking, true), kRefused);
  EXPECT_EQ(lacking.out, std::vector<std::string>{"{}"});
  // "beep" is something a printer can be sent, as the identify test shows, but it is not a
  // register.
  EXPECT_EQ(CheckRegisterNames({"AUTO_FEED", "OEM_MODELNAME", "beep"}), "unknown register beep");
  EXPECT_EQ(CheckRegisterNames({"AUTO_FEED", "WIFI_ENABLED"}), std::nullopt);
}

TEST_F(Commands, GetOverTwoPrintersWithAPageOneLacks) {
  Printed printed;
  // A missing page costs only its own register: B still answers AUTO_FEED, yet the code for the
  // run is kRefused.
  EXPECT_EQ(RunGet({"A", "B"}, {"WIFI_CONFIG_SSID", "AUTO_FEED"}, printed), kRefused);
  EXPECT_EQ(printed.out,
            (std::vector<std::string>{"== A", "WIFI_CONFIG_SSID=\"PravikLab\"", "AUTO_FEED=1", "== B", "AUTO_FEED=1"}));
  EXPECT_EQ(printed.err, (std::vector<std::string>{"WIFI_CONFIG_SSID: this printer has no [WIFI] page"}));
  Printed silent;
  lx20.behaviour.mute = true;
  // Unlike a missing page, silence ends the work on that printer: two registers were asked for,
  // but just the first is reported. B is still read in full, and its success does not lower the
  // code.
  EXPECT_EQ(RunGet({"A", "B"}, {"AUTO_FEED", "PRINT_MODE"}, silent), kNoPrinter);
  EXPECT_EQ(silent.err, (std::vector<std::string>{"the printer did not answer reading AUTO_FEED"}));
  EXPECT_EQ(silent.out, (std::vector<std::string>{"== A", "== B", "AUTO_FEED=1", "PRINT_MODE=0"}));
}

TEST_F(Commands, IdentifyBeepsEachPrinter) {
  // With the first printer mute, the test shows that its failure does not keep the second from
  // beeping.
  lx20.behaviour.mute = true;
  Printed printed;
  const int code = ForEachPrinter(
      {"A", "B"},
      [&](const std::string& name) {
        TUsbPrnCmd printer(shelf, codec, name);
        return Identify(printer, printed.output);
      },
      printed.output);
  EXPECT_EQ(code, kNoPrinter);
  EXPECT_EQ(printed.out, (std::vector<std::string>{"== A", "== B", "beep sent"}));
  EXPECT_EQ(printed.err, (std::vector<std::string>{"the printer did not answer the beep"}));
  // The beep is a single command, with no save or reset after it.
  EXPECT_EQ(basic.WrittenNames(), (std::vector<std::string>{"beep"}));
}

TEST_F(Commands, ListLinesUpNamesInAnyLanguage) {
  Set(lx20, "BLUETOOTH_NAME=仓库-1");
  std::vector<PrinterLine> printers;
  for (const char* name : {"A", "B"}) {
    TUsbPrnCmd printer(shelf, codec, name);
    // The name and device path shown are the ones passed in; the model, firmware and Bluetooth
    // name are read from the printer.
    printers.push_back(DescribePrinter(printer, std::string("Pravik ") + name, std::string("\\\\?\\usb#") + name));
  }
  // A printer that failed, built by hand: no model, firmware or Bluetooth name, just the reason.
  printers.push_back(
      {"标签机", "\\\\?\\usb#C", "", "", std::nullopt, "the printer did not answer reading OEM_MODELNAME"});
  // Columns are padded by width on screen, where a Chinese character takes two cells. The first
  // column is 8 wide for "Pravik A" plus a gap of 2; "标签机" takes 6 cells and so gets 4 spaces.
  // Padding by bytes or by characters would break the alignment. A failed printer's reason takes
  // the place of its remaining columns, and B, without a Bluetooth page, shows "-".
  EXPECT_EQ(PrinterTable(printers), (std::vector<std::string>{
                                        "PRINTER   DEVICE     MODEL        FIRMWARE  BLUETOOTH",
                                        "Pravik A  \\\\?\\usb#A  Pravik LX20  1.2.7     仓库-1",
                                        "Pravik B  \\\\?\\usb#B  Pravik LX20  1.2.7     -",
                                        "标签机    \\\\?\\usb#C  (the printer did not answer reading OEM_MODELNAME)",
                                    }));
  EXPECT_EQ(PrinterJson(printers),
            "[\n"
            "  {\"printer\": \"Pravik A\", \"device\": \"\\\\\\\\?\\\\usb#A\", \"model\": \"Pravik LX20\", "
            "\"firmware\": \"1.2.7\", \"bluetoothName\": \"\\u4ed3\\u5e93-1\"},\n"
            "  {\"printer\": \"Pravik B\", \"device\": \"\\\\\\\\?\\\\usb#B\", \"model\": \"Pravik LX20\", "
            "\"firmware\": \"1.2.7\", \"bluetoothName\": null},\n"
            "  {\"printer\": \"\\u6807\\u7b7e\\u673a\", \"device\": \"\\\\\\\\?\\\\usb#C\", "
            "\"error\": \"the printer did not answer reading OEM_MODELNAME\"}\n"
            "]");
  EXPECT_EQ(PrinterJson({}), "[]");
  // Without rows, each column shrinks to the width of its heading plus the gap.
  EXPECT_EQ(PrinterTable({}), (std::vector<std::string>{"PRINTER  DEVICE  MODEL  FIRMWARE  BLUETOOTH"}));
}

TEST_F(Commands, ReportSectionHoldsEveryRegister) {
  TUsbPrnCmd printer(shelf, codec, "A");
  const ReportSection section = PrinterSection(printer, "Pravik LX20 Label", "\\\\?\\usb#A");
  EXPECT_EQ(section.title, "USB printer Pravik LX20 Label");
  // The order is fixed: seven registers that are only reported, then those of the print settings,
  // Bluetooth, LAN and WIFI pages. The Firmware line joins VERSION and VERSION_CMD, "1.2" and "7"
  // giving 1.2.7.
  EXPECT_EQ(section.lines, (std::vector<std::string>{"Device: \\\\?\\usb#A",
                                                     "Model: Pravik LX20",
                                                     "Firmware: 1.2.7",
                                                     "PRINT_DARKNESS_SIZE=16",
                                                     "BT_ENABLED=1",
                                                     "LAN_ENABLED=1",
                                                     "WIFI_ENABLED=1",
                                                     "OEM_MODELNAME=\"Pravik LX20\"",
                                                     "VERSION=\"1.2\"",
                                                     "VERSION_CMD=\"7\"",
                                                     "PRINT_DARKNESS=0",
                                                     "PRINT_MODE=0",
                                                     "AUTO_FEED=1",
                                                     "AUTO_REPRINT=0",
                                                     "PRINT_ONLY_ONE_PAGE=0",
                                                     "BLUETOOTH_NAME=\"Pravik-LX20\"",
                                                     "BLUETOOTH_PASSWORD=(set)",
                                                     "BLUETOOTH_NAME_LE=\"Pravik-LX20-LE\"",
                                                     "BLUETOOTH_PASSWORD_LE=(set)",
                                                     "LAN_CONFIG_IPADDRESS=192.0.2.50",
                                                     "LAN_CONFIG_NETMASK=255.255.255.0",
                                                     "LAN_CONFIG_GATEWAY=192.0.2.1",
                                                     "WIFI_CONFIG_SSID=\"PravikLab\"",
                                                     "WIFI_CONFIG_PASSWORD=(set)",
                                                     "WIFI_CONFIG_IPADDRESS=0.0.0.0",
                                                     "WIFI_CONFIG_NETMASK=255.255.255.0",
                                                     "WIFI_CONFIG_GATEWAY=0.0.0.0"}));
  // Making a report only reads; it must not change the printer.
  EXPECT_TRUE(lx20.WrittenNames().empty());

  TUsbPrnCmd other(shelf, codec, "B");
  const ReportSection basicSection = PrinterSection(other, "B", "B");
  for (const char* line : {"[Bluetooth] page: none on this printer", "[LAN] page: none on this printer",
                           "[WIFI] page: none on this printer", "PRINT_MODE=0"}) {
    // A missing page takes one line instead of one for each register. The search pins neither the
    // position nor the other lines.
    EXPECT_NE(std::find(basicSection.lines.begin(), basicSection.lines.end(), line), basicSection.lines.end()) << line;
  }
}

TEST_F(Commands, ReportOfAPrinterThatStopsAnsweringHalfway) {
  // This one read fails while the printer goes on answering, which is a different case from the
  // silence set up next.
  lx20.behaviour.failingReads.insert("VERSION_CMD");
  shelf.silentAfter = 12;  // the seven it only reports, then five print settings
  TUsbPrnCmd printer(shelf, codec, "A");
  const ReportSection section = PrinterSection(printer, "A", "A");
  // One failed read does not stop the report, but two in a row do. VERSION_CMD fails and
  // PRINT_DARKNESS then succeeds, which clears the count. The 13th exchange, for BLUETOOTH_NAME,
  // and the one after it both fail, so the rest are marked "not read" without being tried.
  // Firmware fails because it needs VERSION_CMD, although VERSION itself was read.
  EXPECT_EQ(section.lines,
            (std::vector<std::string>{"Device: A",
                                      "Model: Pravik LX20",
                                      "Firmware: could not be read (the printer did not answer)",
                                      "PRINT_DARKNESS_SIZE=16",
                                      "BT_ENABLED=1",
                                      "LAN_ENABLED=1",
                                      "WIFI_ENABLED=1",
                                      "OEM_MODELNAME=\"Pravik LX20\"",
                                      "VERSION=\"1.2\"",
                                      "VERSION_CMD: could not be read (the printer did not answer)",
                                      "PRINT_DARKNESS=0",
                                      "PRINT_MODE=0",
                                      "AUTO_FEED=1",
                                      "AUTO_REPRINT=0",
                                      "PRINT_ONLY_ONE_PAGE=0",
                                      "BLUETOOTH_NAME: could not be read (the printer did not answer)",
                                      "BLUETOOTH_PASSWORD: could not be read (the printer did not answer)",
                                      "BLUETOOTH_NAME_LE: not read (the printer had stopped answering)",
                                      "BLUETOOTH_PASSWORD_LE: not read (the printer had stopped answering)",
                                      "LAN_CONFIG_IPADDRESS: not read (the printer had stopped answering)",
                                      "LAN_CONFIG_NETMASK: not read (the printer had stopped answering)",
                                      "LAN_CONFIG_GATEWAY: not read (the printer had stopped answering)",
                                      "WIFI_CONFIG_SSID: not read (the printer had stopped answering)",
                                      "WIFI_CONFIG_PASSWORD: not read (the printer had stopped answering)",
                                      "WIFI_CONFIG_IPADDRESS: not read (the printer had stopped answering)",
                                      "WIFI_CONFIG_NETMASK: not read (the printer had stopped answering)",
                                      "WIFI_CONFIG_GATEWAY: not read (the printer had stopped answering)"}));
  // The time is passed in as text, so the result can be compared exactly. A blank line stands
  // before each section, and the report ends with one line break, not two.
  const std::string text = ComposeReport("2026-12-18T12:00:00Z", {{"Suite", {"Version: 1.0.0"}}, section});
  EXPECT_TRUE(
      text.starts_with("Pravik printer utilities: support report\nWritten: 2026-12-18T12:00:00Z\n\n[Suite]\n"
                       "Version: 1.0.0\n\n[USB printer A]\nDevice: A\n"))
      << text;
  EXPECT_TRUE(text.ends_with("WIFI_CONFIG_GATEWAY: not read (the printer had stopped answering)\n"));
}

TEST(TuneprofileCommandLineVerbs, EachVerbTakesItsOwnOptions) {
  struct Case {
    // Each case needs at least one word, because the failure message below prints args[0].
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } const cases[] = {
      {{"list", "--json"}, ""},
      {{"list", "--device", "p", "--json"}, ""},
      {{"list", "--all"}, "--all is not an option of list"},
      {{"identify", "--all"}, ""},
      {{"identify", "x"}, "identify takes no file"},
      {{"get", "--all", "PRINT_MODE", "AUTO_FEED"}, ""},
      {{"get"}, "get takes one NAME or more"},
      {{"get", "--dry-run", "AUTO_FEED"}, "--dry-run is not an option of get"},
      {{"set", "--dry-run", "--device", "p", "AUTO_FEED=1"}, ""},
      {{"set", "--all"}, "set takes one NAME=VALUE or more"},
      {{"set", "--force", "AUTO_FEED=1"}, "--force is not an option of set"},
      {{"set", "--all", "--device", "p", "AUTO_FEED=1"}, "--device and --all exclude each other"},
      {{"report", "--device", "p", "r.txt"}, ""},
      {{"report"}, "report takes one FILE"},
      {{"report", "--all", "r.txt"}, "--all is not an option of report"},
      {{"export", "--json", "x"}, "--json is not an option of export"},
      {{"get", "--json", "--printer", "Shelf 3", "AUTO_FEED"}, ""},
      {{"list", "--printer", "Shelf 3"}, ""},
      {{"list", "--printer"}, "--printer needs a printer's name"},
      {{"set", "--printer", "p", "--all", "AUTO_FEED=1"}, "--printer and --all exclude each other"},
      {{"identify", "--printer", "p", "--device", "q"}, "--printer and --device exclude each other"},
      {{"registers"}, ""},
      {{"registers", "--json"}, ""},
      {{"registers", "--device", "p"}, "--device is not an option of registers"},
      {{"registers", "x"}, "registers takes no file"},
      {{"--help"}, ""},
      {{"-h"}, ""},
      {{"/?"}, ""},
      {{"help"}, ""},
      {{"help", "import"}, ""},
      {{"help", "bogus"}, "no command bogus"},
      {{"help", "get", "set"}, "help takes at most one VERB"},
      {{"--version"}, ""},
      {{"--version", "x"}, "--version takes nothing after it"},
      {{"--Help"}, "unknown command --Help"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(c.args, error);
    // A line comes back exactly when the case expects no error. The next check also requires the
    // error text to stay empty on success.
    EXPECT_EQ(line.has_value(), c.error.empty()) << c.args[0] << " " << error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // A value with a space stays one operand, since the arguments arrive already split.
  const std::optional<CommandLine> set =
      ParseCommandLine({"set", "--all", "BLUETOOTH_NAME=Shop 2", "PRINT_MODE=1"}, error);
  ASSERT_TRUE(set.has_value());
  EXPECT_EQ(set->verb, CommandLine::Verb::kSet);
  EXPECT_TRUE(set->all);
  EXPECT_EQ(set->operands, (std::vector<std::string>{"BLUETOOTH_NAME=Shop 2", "PRINT_MODE=1"}));
  // The path of a report goes into file, not into operands.
  const std::optional<CommandLine> report = ParseCommandLine({"report", "out.txt"}, error);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->file, "out.txt");
  EXPECT_TRUE(report->operands.empty());
  // The name goes into printer alone; device stays empty, so later code can tell which of the two
  // options was given.
  const std::optional<CommandLine> named = ParseCommandLine({"get", "--printer", "仓库 2", "AUTO_FEED"}, error);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->printer, "仓库 2");
  EXPECT_TRUE(named->device.empty());
  for (const char* word : {"--help", "-h", "/?", "help"}) {
    const std::optional<CommandLine> help = ParseCommandLine({word}, error);
    ASSERT_TRUE(help.has_value()) << word;
    EXPECT_EQ(help->verb, CommandLine::Verb::kHelp) << word;
  }
  // The verb to explain arrives as an operand, while the verb of the line itself is help.
  EXPECT_EQ(ParseCommandLine({"help", "set"}, error)->operands, std::vector<std::string>{"set"});
  EXPECT_EQ(ParseCommandLine({"--version"}, error)->verb, CommandLine::Verb::kVersion);
}

// The usage names every verb with an example, every exit code, and quotes
// each example's paths; help for one verb is that verb's alone.
TEST(TuneprofileUsage, EveryVerbAnExampleAndEveryExitCode) {
  const std::string usage = UsageText();
  for (const char* verb : {"list", "identify", "get", "set", "export", "import", "report", "registers"}) {
    // The line break and indent in the pattern make sure each example starts a line of its own.
    EXPECT_NE(usage.find(std::string("\n    e.g. tuneprofile ") + verb), std::string::npos) << verb;
    const std::string one = UsageText(verb);
    EXPECT_TRUE(one.starts_with(std::string("tuneprofile ") + verb + " ")) << one;
    // Help for one verb leaves out the table of exit codes, which belongs to the full usage.
    EXPECT_EQ(one.find("exit codes"), std::string::npos) << verb;
  }
  for (int code : {0, 1, 2, 3, 4, 8, 9}) {
    // The line break before and the spaces around the number pin it to the start of a row, so a
    // digit elsewhere in the text does not count.
    EXPECT_NE(usage.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
  }
  // Every Windows path in an example is quoted.
  for (size_t at = usage.find("C:\\"); at != std::string::npos; at = usage.find("C:\\", at + 1)) {
    // Looks at the character just before each drive prefix, so only the opening quote is checked.
    EXPECT_EQ(usage[at - 1], '"') << usage.substr(at, 30);
  }
  EXPECT_TRUE(ShortUsageText().starts_with("usage: tuneprofile list"));
}

// The register list comes from the profile's own table: every register a
// check takes is there, with the limit the check enforces.
TEST(TuneprofileRegisters, ListedFromTheTableTheChecksUse) {
  const std::vector<std::string> table = RegisterTable();
  // Must hold before table[0] is read below.
  ASSERT_FALSE(table.empty());
  EXPECT_TRUE(table[0].starts_with("NAME")) << table[0];
  size_t registers = 0;
  for (const usb::ProfilePage& page : usb::ProfilePages()) registers += page.registers.size();
  // One row for each register on each page, plus the heading. A register added to a page but not
  // listed would fail here.
  EXPECT_EQ(table.size(), registers + 1);
  auto row = [&table](std::string_view name) {
    for (const std::string& line : table) {
      // The space after the name keeps PRINT_DARKNESS from matching PRINT_DARKNESS_SIZE. An
      // unknown name gives an empty string, which then fails the checks below.
      if (line.starts_with(std::string(name) + " ")) return line;
    }
    return std::string();
  };
  EXPECT_NE(row("PRINT_MODE").find("PrintSettings"), std::string::npos);
  EXPECT_NE(row("PRINT_MODE").find("0 to 2"), std::string::npos);
  EXPECT_NE(row("AUTO_FEED").find("0 or 1"), std::string::npos);
  // The last column says whether the register is a secret.
  EXPECT_TRUE(row("WIFI_CONFIG_PASSWORD").ends_with("yes")) << row("WIFI_CONFIG_PASSWORD");
  EXPECT_TRUE(row("WIFI_CONFIG_SSID").ends_with("no"));
  // The length limit is the one a set checks.
  const size_t limit = usb::MaxTextBytes("BLUETOOTH_NAME");
  EXPECT_NE(row("BLUETOOTH_NAME").find("at most " + std::to_string(limit) + " bytes"), std::string::npos);
  usb::ParsedProfile parsed;
  const Utf8AnsiCodec codec;
  // Tries both sides of the listed limit: a name of exactly that many bytes is accepted and one
  // byte more is refused. Each 'n' is one byte, so characters and bytes agree.
  EXPECT_EQ(usb::ParseAssignments(std::vector<std::string>{"BLUETOOTH_NAME=" + std::string(limit, 'n')}, codec, parsed),
            std::nullopt);
  EXPECT_NE(usb::ParseAssignments(std::vector<std::string>{"BLUETOOTH_NAME=" + std::string(limit + 1, 'n')}, codec,
                                  parsed),
            std::nullopt);
  const std::string json = RegisterJson();
  // The text stops before the number, so a changed limit does not break this check.
  EXPECT_NE(json.find("{\"name\": \"WIFI_CONFIG_PASSWORD\", \"page\": \"WIFI\", \"type\": \"text\", \"limit\": \"at most "),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"secret\": true}"), std::string::npos);
  EXPECT_TRUE(json.starts_with("[\n  {") && json.ends_with("}\n]")) << json;
}


}  // namespace
}  // namespace pravik::tuneprofile
