// The wizard's discovery decisions: the device tool's listing, the probe's
// destinations, printers' replies, the model match and the printer list.
#include "portwizard/discovery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/printer/core/probe_answers.h"

namespace pravik::portwizard {
namespace {

TEST(UsbStatus, PairsEachInstanceIdWithTheNameThatFollowsIt) {
  // The family name is upper-cased and set between "USBPRINT\" and "*". The device tool gets this
  // pattern, and ParseUsbStatus takes the same text to recognise ID lines, so both must come from
  // UsbPattern or the listing is not understood.
  EXPECT_EQ(UsbPattern("Pravik"), "USBPRINT\\PRAVIK*");
  // The sample mixes CR LF, a lone LF and a lone CR as line ends, and each of them ends a line.
  // The second name holds "Name: " again; the name is what follows the first one, so "Pravik LX30
  // (Name: copy)" stays whole.
  const std::string output =
      "USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001\r\n"
      "    Name: Pravik LX20\r\n"
      "    Driver is running.\r\n"
      "USBPRINT\\PRAVIKLX30\\7&99&0&USB002\n"
      "    Name: Pravik LX30 (Name: copy)\n"
      "    Device is disabled.\r"
      "2 matching device(s) found.\r\n";
  EXPECT_EQ(ParseUsbStatus(output, "USBPRINT\\PRAVIK*"),
            (UsbDevices{{"USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001", "USBPRINT\\PRAVIKLX30\\7&99&0&USB002"},
                        {"Pravik LX20", "Pravik LX30 (Name: copy)"}}));
}

TEST(UsbStatus, EdgesOfTheListing) {
  struct Case {
    const char* what;
    std::string output;
    UsbDevices expected;
  };
  // Two rules explain most rows. The last line is taken as the count line and dropped, even when
  // it looks like a device, so a listing cut off there loses that device. A device with no name
  // line before the next device or the end gets its own ID as name, which keeps IDs and names the
  // same length.
  const Case cases[] = {
      {"nothing", "", {}},
      {"only the count line", "No matching devices found.\r\n", {}},
      {"the key is case-sensitive", "USBPRINT\\praviklx20\\1&USB001\r\n    Name: x\r\n1 found.\r\n", {}},
      {"the count line is never a device", "    Name: x\r\nUSBPRINT\\PRAVIK\\1&USB001", {}},
      {"a device without a name line keeps the lists in step",
       "USBPRINT\\PRAVIKA\\1&USB001\r\nUSBPRINT\\PRAVIKB\\2&USB002\r\n    Name: B\r\n2 found.\r\n",
       {{"USBPRINT\\PRAVIKA\\1&USB001", "USBPRINT\\PRAVIKB\\2&USB002"}, {"USBPRINT\\PRAVIKA\\1&USB001", "B"}}},
      {"the last device without a name",
       "USBPRINT\\PRAVIKA\\1&USB001\r\n1 found.\r\n",
       {{"USBPRINT\\PRAVIKA\\1&USB001"}, {"USBPRINT\\PRAVIKA\\1&USB001"}}},
      {"an ID line holding \"Name: \" is not its own name line",
       "USBPRINT\\PRAVIKA\\Name: x\r\n    Name: A\r\n1 found.\r\n",
       {{"USBPRINT\\PRAVIKA\\Name: x"}, {"A"}}},
      {"a name before any device is nobody's",
       "    Name: stray\r\nUSBPRINT\\PRAVIKA\\1\r\n    Name: A\r\nend\r\n",
       {{"USBPRINT\\PRAVIKA\\1"}, {"A"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseUsbStatus(c.output, "USBPRINT\\PRAVIK*"), c.expected) << c.what;
}

TEST(UsbStatus, PortIsTheTextAfterTheLastAmpersand) {
  // With no ampersand the whole ID comes back instead of an empty port, and an ID that ends in "&"
  // gives an empty one. A caller can therefore not take a non-empty result as proof of a real port
  // name.
  EXPECT_EQ(UsbPort("USBPRINT\\PRAVIKLX20\\7&2A3B&0&USB001"), "USB001");
  EXPECT_EQ(UsbPort("USBPRINT\\PRAVIKLX20\\USB001"), "USBPRINT\\PRAVIKLX20\\USB001");
  EXPECT_EQ(UsbPort("ends&"), "");
}

TEST(Probe, GoesToEachAddressesSlashTwentyFourFromTheLastToTheFirst) {
  EXPECT_EQ(ProbeDestinations({0xC0A80105, 0x0A000007}), (std::vector<std::string>{"10.0.0.255", "192.168.1.255"}));
  // Two addresses in one /24 give the same destination twice; duplicates are not removed here,
  // unlike in SubnetBroadcasts.
  EXPECT_EQ(ProbeDestinations({0xC0A80105, 0xC0A80109}), (std::vector<std::string>{"192.168.1.255", "192.168.1.255"}));
  EXPECT_TRUE(ProbeDestinations({}).empty());
}

TEST(Probe, EachAdaptersSubnetBroadcastOnceBesidesTheHostsProbes) {
  const std::vector<AdapterNetwork> networks{
      {0x0A4D0001, 16},  // 10.77.0.1/16
      {0xC0A80105, 24},  // 192.168.1.5/24, probed already
      {0x0A4E0001, 30},  // 10.78.0.1/30
      {0x0A4D0309, 16},  // the same /16 again
      {0xAC100A0A, 23},  // 172.16.10.10/23
      {0x0A000001, 0},   // no broadcast of its own: never 255.255.255.255
      {0x0A000002, 31}, {0x0A000003, 32},
  };
  EXPECT_EQ(SubnetBroadcasts(networks, {"192.168.1.255"}),
            (std::vector<std::string>{"10.77.255.255", "10.78.0.3", "172.16.11.255"}));
  EXPECT_TRUE(SubnetBroadcasts({}, {}).empty());
}

TEST(Probe, OnlyACompleteUnicastAddressIsProbedDirectly) {
  // A part may have up to three digits, so "001" reads as 1 while "0009" is refused although its
  // value would fit. A first part of 0 or from 224 up is refused, loopback is accepted. Blanks are
  // not trimmed here, so a caller with typed text has to do that first.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"10.77.3.9", "10.77.3.9"},
      {"192.168.001.020", "192.168.1.20"},
      {"127.0.0.1", "127.0.0.1"},
      {"10.77.3", std::nullopt},
      {"10.77.3.", std::nullopt},
      {"10.77.3.9.", std::nullopt},
      {"10.77.3.256", std::nullopt},
      {"10.77.3.0009", std::nullopt},
      {" 10.77.3.9", std::nullopt},
      {"printer.local", std::nullopt},
      {"", std::nullopt},
      {"0.1.2.3", std::nullopt},
      {"224.0.0.1", std::nullopt},
      {"255.255.255.255", std::nullopt},
      {"10.-1.3.9", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DirectProbeAddress(text), expected) << text;
}

TEST(Reply, ReadsTheFirstOfEachFieldInEitherOrder) {
  struct Case {
    const char* what;
    std::string datagram;
    std::optional<PrinterReply> expected;
  };
  const std::string longValue(300, 'x');
  std::string late(kReplyLimit - 5, ' ');
  late += "DEVICENAME:LX20";
  // A field starts at the beginning of the text or right after a ";", which is why GATEWAYIP and a
  // name after a blank do not count. A missing field gives no reply at all, but a field with an
  // empty value gives an empty string. The length 28 in the zero-byte row is 12 + 1 + 15; without
  // it the literal would end at the zero and the row would prove nothing.
  const Case cases[] = {
      {"both, ;-ended", "IP:192.168.1.20;DEVICENAME:LX20;", PrinterReply{"192.168.1.20", "LX20"}},
      {"either order, text around", "hello;DEVICENAME:lx30;MAC:00;IP:10.0.0.9;x", PrinterReply{"10.0.0.9", "lx30"}},
      {"a name inside another name is no field", "GATEWAYIP:10.0.0.1;IP:10.0.0.9;MYDEVICENAME:Q1;DEVICENAME:LX20",
       PrinterReply{"10.0.0.9", "LX20"}},
      {"only the longer name there", "GATEWAYIP:10.0.0.1;DEVICENAME:LX20", std::nullopt},
      {"a field after a blank is no field", "hello DEVICENAME:lx30;IP:10.0.0.9", std::nullopt},
      {"blanks, CR and LF around values", "IP: 10.0.0.9\t;DEVICENAME: LX20\r\n", PrinterReply{"10.0.0.9", "LX20"}},
      {"a value of blanks only", "IP:10.0.0.9;DEVICENAME: \r\n", PrinterReply{"10.0.0.9", ""}},
      {"no ; after the address", "DEVICENAME:LX20;IP:10.0.0.9", PrinterReply{"10.0.0.9", "LX20"}},
      {"first occurrences only", "IP:1.1.1.1;IP:2.2.2.2;DEVICENAME:A;DEVICENAME:B", PrinterReply{"1.1.1.1", "A"}},
      {"no device name", "IP:10.0.0.9;", std::nullopt},
      {"no address", "DEVICENAME:LX20;", std::nullopt},
      {"text ends at a zero byte", std::string("IP:10.0.0.9;\0DEVICENAME:LX20", 28), std::nullopt},
      {"values are cut at 255 bytes", "IP:" + longValue + ";DEVICENAME:" + longValue,
       PrinterReply{std::string(255, 'x'), std::string(255, 'x')}},
      {"bytes beyond 8,095 are not read", "IP:1.2.3.4;" + late, std::nullopt},
      {"empty values", "IP:;DEVICENAME:", PrinterReply{"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseReply(c.datagram), c.expected) << c.what;
}

// The network printer stand-in: its printers are listed, its awkward replies
// are not, whatever order they come in.
TEST(Reply, TheStandInListsItsPrintersAndNothingElse) {
  std::string error;
  const std::optional<sim::ProbeSimOptions> options = sim::ParseProbeSimArguments(
      {"--awkward", "--printer", "127.0.0.1=LX20", "--printer", "127.0.0.2=lx30", "--port", "3000"}, error);
  ASSERT_TRUE(options) << error;
  const std::vector<std::string> models{"Pravik LX20", "Pravik LX30"};
  // Takes the steps a reply goes through on its way to the list: parse, match the model, add the
  // row. The rows are new at each call, so one order of replies cannot influence the next.
  auto listed = [&](const std::vector<std::string>& replies) {
    PrinterRows rows;
    for (const std::string& reply : replies) {
      const std::optional<PrinterReply> parsed = ParseReply(reply);
      if (!parsed) continue;
      if (std::optional<std::string> model = MatchModel(models, parsed->deviceName)) {
        rows.AddNetworkPrinter(*model, parsed->address);
      }
    }
    std::vector<std::string> names;
    for (const PrinterRow& row : rows.Rows()) names.push_back(row.name + " " + row.port);
    return names;
  };
  std::vector<std::string> replies = sim::ProbeReplies(*options);
  EXPECT_EQ(replies.size(), 2 + sim::AwkwardReplies().size());
  const std::vector<std::string> expected{"Pravik LX20 127.0.0.1", "Pravik LX30 127.0.0.2"};
  EXPECT_EQ(listed(replies), expected);
  // The two printers' replies come first in the list, so turning it by two puts the awkward ones
  // in front. The rows must come out the same, which shows that an awkward reply takes no
  // printer's place.
  std::rotate(replies.begin(), replies.begin() + 2, replies.end());  // the awkward ones first
  EXPECT_EQ(listed(replies), expected);
  EXPECT_TRUE(listed(sim::AwkwardReplies()).empty());

  const std::optional<sim::ProbeSimOptions> many = sim::ParseProbeSimArguments({"--printers", "250"}, error);
  ASSERT_TRUE(many);
  // Rows are keyed by address, so 250 rows also mean 250 different addresses among the replies.
  EXPECT_EQ(listed(sim::ProbeReplies(*many)).size(), 250u);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--printer", "127.0.0.1"}, {"--printers", "x"}, {"--port", "0"}, {"--port"}, {"--mute"}}) {
    EXPECT_FALSE(sim::ParseProbeSimArguments(bad, error)) << bad[0];
  }
}

TEST(Model, MatchesTheTextAfterTheFirstSpaceIgnoringAsciiCase) {
  // "Pravik Label X1" is compared as "Label X1", since the cut is at the first space and not the
  // last. "LX40" has no space and is compared whole. The full "Pravik LX20" therefore matches
  // nothing.
  const std::vector<std::string> models{"Pravik LX20", "Pravik LX30", "LX40", "Pravik Label X1"};
  EXPECT_EQ(MatchModel(models, "LX20"), "Pravik LX20");
  EXPECT_EQ(MatchModel(models, "lx30"), "Pravik LX30");
  EXPECT_EQ(MatchModel(models, "lx40"), "LX40");
  EXPECT_EQ(MatchModel(models, "label x1"), "Pravik Label X1");
  EXPECT_EQ(MatchModel(models, "Pravik LX20"), std::nullopt);
  EXPECT_EQ(MatchModel(models, "LX2"), std::nullopt);
  EXPECT_EQ(MatchModel({}, "LX20"), std::nullopt);
  // When two models share the text after the first space, the earlier one in the catalogue wins,
  // so the catalogue's order matters.
  EXPECT_EQ(MatchModel({"Pravik LX20", "Other LX20"}, "LX20"), "Pravik LX20");
}

TEST(Rows, UsbRowsFollowTheScansNetworkRowsStay) {
  PrinterRows rows;
  // UsbDevices holds two parallel lists, IDs first and names second; entry i of one belongs to
  // entry i of the other.
  const UsbDevices a{{"USBPRINT\\PRAVIKLX20\\7&1&0&USB001"}, {"Pravik LX20"}};
  const UsbDevices ab{{"USBPRINT\\PRAVIKLX20\\7&1&0&USB001", "USBPRINT\\PRAVIKLX30\\7&2&0&USB002"},
                      {"Pravik LX20", "Pravik LX30"}};
  EXPECT_TRUE(rows.ApplyUsbScan(a));
  EXPECT_TRUE(rows.AddNetworkPrinter("Pravik LX20", "192.168.1.20"));
  EXPECT_TRUE(rows.AddNetworkPrinter("Pravik LX20", "192.168.1.21"));   // same name, another printer
  EXPECT_FALSE(rows.AddNetworkPrinter("Pravik LX30", "192.168.1.20"));  // listed already
  // The return value says whether the list changed. The same scan again gives false, which lets a
  // caller leave its display alone.
  EXPECT_FALSE(rows.ApplyUsbScan(a));
  EXPECT_TRUE(rows.ApplyUsbScan(ab));
  // A row is name, port and key. A USB row takes its port from the ID and uses the ID as key; a
  // network row has the address for both. A new row goes to the end, so USB002 stands after the
  // network rows.
  EXPECT_EQ(rows.Rows(), (std::vector<PrinterRow>{{"Pravik LX20", "USB001", "USBPRINT\\PRAVIKLX20\\7&1&0&USB001"},
                                                  {"Pravik LX20", "192.168.1.20", "192.168.1.20"},
                                                  {"Pravik LX20", "192.168.1.21", "192.168.1.21"},
                                                  {"Pravik LX30", "USB002", "USBPRINT\\PRAVIKLX30\\7&2&0&USB002"}}));
  // Unplugged, then back: gone at the next scan, then again at the end.
  EXPECT_TRUE(rows.ApplyUsbScan({{"USBPRINT\\PRAVIKLX30\\7&2&0&USB002"}, {"Pravik LX30"}}));
  // The LX30 was in both scans and keeps its place, while the LX20 comes back as a new row behind
  // it.
  EXPECT_TRUE(rows.ApplyUsbScan(ab));
  std::vector<std::string> keys;
  for (const PrinterRow& row : rows.Rows()) keys.push_back(row.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"192.168.1.20", "192.168.1.21", "USBPRINT\\PRAVIKLX30\\7&2&0&USB002",
                                            "USBPRINT\\PRAVIKLX20\\7&1&0&USB001"}));
  // A failed tool run finds nothing: every USB row goes, network rows stay.
  EXPECT_TRUE(rows.ApplyUsbScan({}));
  EXPECT_EQ(rows.Rows().size(), 2u);
  EXPECT_FALSE(IsUsbRow(rows.Rows()[0]));
}

}  // namespace
}  // namespace pravik::portwizard
