/*
 * Runs TUsbPrnCmd against a simulated printer and checks both directions: the frames it sends and
 * what it makes of the replies. A call passes from the command object through the port to the
 * device, which answers from its registers unless a reply was scripted. A scripted reply serves a
 * single request, so it has to be queued just before the call it is meant for. The tests also
 * settle what callers find in their outputs after a failure: integers become 0, texts become empty
 * and byte buffers stay as they were.
 */
#include "common/usb/usb_prn_cmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/latin1_codec.h"
#include "tests/support/usb_sim_port.h"

namespace pravik::usb {
namespace {

using testing::Hex;
using testing::SimUsbPort;

using testing::kSimPrinterName;

// Member order matters: port is built from device, and cmd from port and codec, and C++
// initialises members in declaration order.
class UsbPrnCmdTest : public ::testing::Test {
 protected:
  sim::PrinterDevice device;
  SimUsbPort port{device, kSimPrinterName};
  Utf8AnsiCodec codec;
  TUsbPrnCmd cmd{port, codec, kSimPrinterName};

  // Needs at least one received frame, since back() on an empty list is undefined.
  const std::string& LastRaw() const { return device.Received().back().raw; }
};

TEST_F(UsbPrnCmdTest, EachOperationSendsItsFrame) {
  const uint8_t address[] = {0xC0, 0xA8, 0x01, 0x01};
  struct Case {
    std::function<bool(TUsbPrnCmd&)> run;
    std::string frame;
  } const cases[] = {
      {[](TUsbPrnCmd& c) { return c.ReadInt("AUTO_FEED"); }, Hex("1F 52 0C 00 20 00") + "AUTO_FEED" + '\0'},
      {[](TUsbPrnCmd& c) { return c.ReadText("VERSION"); }, Hex("1F 52 0A 00 20 01") + "VERSION" + '\0'},
      {[](TUsbPrnCmd& c) {
         // Receives the bytes but is not examined; this test is about the request.
         uint8_t out[4];
         return c.ReadBytes("LAN_CONFIG_GATEWAY", out);
       },
       Hex("1F 52 15 00 20 03") + "LAN_CONFIG_GATEWAY" + '\0'},
      {[](TUsbPrnCmd& c) { return c.WriteInt("PRINT_DARKNESS", -3); },
       Hex("1F 52 19 00 30 00 0F 00 04 00") + "PRINT_DARKNESS" + '\0' + Hex("FD FF FF FF")},
      {[](TUsbPrnCmd& c) { return c.WriteText("BLUETOOTH_NAME", "abc"); },
       Hex("1F 52 19 00 30 01 0F 00 04 00") + "BLUETOOTH_NAME" + '\0' + "abc" + '\0'},
      {[&](TUsbPrnCmd& c) { return c.WriteBytes("LAN_CONFIG_GATEWAY", address); },
       Hex("1F 52 1D 00 30 03 13 00 04 00") + "LAN_CONFIG_GATEWAY" + '\0' + Hex("C0 A8 01 01")},
      {[](TUsbPrnCmd& c) { return c.RunCommand("beep"); }, Hex("1F 52 0B 00 30 02 05 00 00 00") + "beep" + '\0'},
      {[](TUsbPrnCmd& c) { return c.RunSavingCommand("bt_config_save"); },
       Hex("1F 52 15 00 30 12 0F 00 00 00") + "bt_config_save" + '\0'},
  };
  for (const Case& c : cases) {
    // Labels a failure by the text after a write's ten header bytes. A read's header has six, so
    // its label starts four characters into the name.
    EXPECT_TRUE(c.run(cmd)) << c.frame.substr(10);
    EXPECT_EQ(LastRaw(), c.frame);
    EXPECT_EQ(device.Received().back().error, "");
  }
}

TEST_F(UsbPrnCmdTest, ReplyChecks) {
  // A read needs 20 and the announced payload, which may be empty. A write or command needs 30 00
  // 00 and ignores extra bytes. Silence fails both.
  struct Case {
    std::string reply;
    bool readOk;
    bool writeOk;
  } const cases[] = {
      {Hex("30 00 00"), false, true}, {Hex("30 00 00 55 66"), false, true}, {Hex("30 01 00"), false, false},
      {Hex("30 00"), false, false},   {Hex("20 00 00"), true, false},       {Hex("20 04 00 07 00 00 00"), true, false},
      {Hex("20 00"), false, false},   {Hex("31 00 00"), false, false},      {"", false, false},  // no answer
  };
  for (const Case& c : cases) {
    const std::string hex = c.reply.empty() ? "none" : ::testing::PrintToString(c.reply);
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadInt("PRINT_MODE"), c.readOk) << hex;
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.WriteInt("PRINT_MODE", 1), c.writeOk) << hex;
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.RunCommand("beep"), c.writeOk) << hex;
  }
}

TEST_F(UsbPrnCmdTest, ReadIntOutput) {
  // 77 is a marker: finding 0 afterwards proves that the failed read overwrote it.
  int32_t value = 77;
  device.ScriptReply(Hex("30 01 00"));
  EXPECT_FALSE(cmd.ReadInt("PRINT_MODE", &value));
  EXPECT_EQ(value, 0);

  ASSERT_TRUE(cmd.WriteInt("PRINT_DARKNESS", -3));
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").value, Hex("FD FF FF FF"));
  EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS", &value));
  EXPECT_EQ(value, -3);
  // The output is optional; without it the call just tells whether the read worked.
  EXPECT_TRUE(cmd.ReadInt("PRINT_DARKNESS"));

  // A short payload reads as 0 in the bytes that never came.
  value = 77;
  // One byte announced and one delivered, so the reply is complete and the three upper bytes count
  // as 0.
  device.ScriptReply(Hex("20 01 00 05"));
  EXPECT_TRUE(cmd.ReadInt("PRINT_MODE", &value));
  EXPECT_EQ(value, 5);
}

TEST_F(UsbPrnCmdTest, ReadTextOutput) {
  using namespace std::string_literals;
  // In the second case 6 bytes arrive, but the text ends at the NUL after "AB". In the fourth, 16
  // are announced and 2 come, so the read fails and the text is emptied.
  struct Case {
    std::string reply;
    bool ok;
    std::string text;
  } const cases[] = {
      {Hex("20 04 00") + "1.2\0"s, true, "1.2"},
      {Hex("20 06 00") + "AB\0CD\0"s, true, "AB"},  // up to the first NUL
      {Hex("20 02 00") + "AB", true, "AB"},         // or the end of what came
      {Hex("20 10 00") + "AB", false, ""},          // the rest never came: a failed read
      {Hex("20 00 00"), true, ""},
      {Hex("30 01 00"), false, ""},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadText("VERSION", &text), c.ok) << c.text;
    EXPECT_EQ(text, c.text);
  }
  device.ScriptReply(Hex("20 04 00") + "1.2\0"s);
  EXPECT_TRUE(cmd.ReadText("VERSION"));
}

TEST_F(UsbPrnCmdTest, ReadBytesOutput) {
  // In the third case the length is 0102, or 258, and 3 + 2 + 251 = 256 bytes fill the reply
  // buffer, so it is not a short reply. The copy then goes by the low byte alone and takes 2
  // bytes.
  struct Case {
    std::string name;
    std::string reply;
    size_t capacity;
    bool ok;
    std::string after;  // the buffer, filled with EE before
  } const cases[] = {
      {"P = 6 fills capacity 4", Hex("20 06 00 01 02 03 04 05 06"), 4, true, Hex("01 02 03 04")},
      {"P = 2 leaves the rest", Hex("20 02 00 01 02"), 4, true, Hex("01 02 EE EE")},
      {"only the low byte of P", Hex("20 02 01 01 02") + std::string(251, '\x03'), 4, true, Hex("01 02 EE EE")},
      {"a reply cut short fails", Hex("20 04 00 01"), 4, false, Hex("EE EE EE EE")},
      {"failure leaves it untouched", Hex("30 00 00 01 02 03 04"), 4, false, Hex("EE EE EE EE")},
      {"no answer", "", 4, false, Hex("EE EE EE EE")},
  };
  for (const Case& c : cases) {
    // EE marks the bytes that the call did not write.
    std::vector<uint8_t> out(c.capacity, 0xEE);
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadBytes("LAN_CONFIG_IPADDRESS", out), c.ok) << c.name;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.after) << c.name;
  }
}

// A reply that brings less than its header announces is a failed read, so
// that no missing byte reaches a control as 0.
TEST_F(UsbPrnCmdTest, RepliesCutShortFail) {
  // The completeness check uses both length bytes: 20 04 01 announces 260, so 4 bytes are too few
  // even though the low byte is 4. A length of 256 passes with 253 bytes, because that is all the
  // buffer can hold after the 3-byte header.
  struct Case {
    std::string name;
    std::string reply;
    bool ok;
  } const cases[] = {
      {"4 announced, 1 came", Hex("20 04 00 05"), false},
      {"4 announced, none came", Hex("20 04 00"), false},
      {"200 announced, 100 came", Hex("20 C8 00") + std::string(100, '\x01'), false},
      {"high byte of P counts", Hex("20 04 01") + std::string(4, '\x01'), false},
      {"4 announced, 4 came", Hex("20 04 00 05 00 00 00"), true},
      {"1 announced, 1 came", Hex("20 01 00 05"), true},
      {"more than the buffer holds, buffer full", Hex("20 00 01") + std::string(253, '\x01'), true},
  };
  // The same reply goes through all three readers, since they must agree on what is cut short.
  for (const Case& c : cases) {
    int32_t value = 77;
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadInt("PRINT_DARKNESS", &value), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(value, 0) << c.name;
    }
    std::string text = "old";
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadText("VERSION", &text), c.ok) << c.name;
    std::vector<uint8_t> out(4, 0xEE);
    device.ScriptReply(c.reply);
    EXPECT_EQ(cmd.ReadBytes("LAN_CONFIG_IPADDRESS", out), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(out, std::vector<uint8_t>(4, 0xEE)) << c.name;
    }
  }
}

TEST_F(UsbPrnCmdTest, ReadBytesIntoNoBuffer) {
  device.ScriptReply(Hex("20 04 00 01 02 03 04"));
  // Success depends on the reply and not on having room for it, so an empty span copies nothing
  // and still returns true.
  EXPECT_TRUE(cmd.ReadBytes("LAN_CONFIG_IPADDRESS", {}));
}

TEST_F(UsbPrnCmdTest, ReadBytesStaysInsideTheReplyBuffer) {
  // P's low byte says 255, but the reply buffer ends 253 bytes after offset 3.
  std::vector<uint8_t> out(300, 0xEE);
  // 3 + 255 = 258 bytes are offered, two more than the buffer takes. The full buffer counts as
  // complete, and 253 bytes are copied.
  device.ScriptReply(Hex("20 FF 00") + std::string(255, '\x11'));
  ASSERT_TRUE(cmd.ReadBytes("LAN_CONFIG_IPADDRESS", out));
  EXPECT_EQ(std::count(out.begin(), out.begin() + 253, 0x11), 253);
  EXPECT_EQ(std::count(out.begin() + 253, out.end(), 0xEE), 300 - 253);
}

TEST_F(UsbPrnCmdTest, EveryTextLengthThatFits) {
  for (const char* name : {"BLUETOOTH_NAME", "BLUETOOTH_PASSWORD", "BLUETOOTH_NAME_LE", "BLUETOOTH_PASSWORD_LE",
                           "WIFI_CONFIG_SSID", "WIFI_CONFIG_PASSWORD"}) {
    const size_t max = MaxTextBytes(name);
    for (size_t length = 0; length <= max; ++length) {
      // The letter changes with the length, so a value left over from the previous round would not
      // match.
      const std::string text(length, static_cast<char>('a' + length % 26));
      ASSERT_TRUE(cmd.TextFits(name, text));
      ASSERT_TRUE(cmd.WriteText(name, text)) << name << " " << length;
      std::string back;
      ASSERT_TRUE(cmd.ReadText(name, &back));
      ASSERT_EQ(back, text) << name << " " << length;
    }
    // One byte more is never sent.
    const size_t sent = device.Received().size();
    const std::string tooLong(max + 1, 'z');
    EXPECT_FALSE(cmd.TextFits(name, tooLong));
    EXPECT_FALSE(cmd.WriteText(name, tooLong));
    EXPECT_EQ(device.Received().size(), sent) << name;
    // Still the longest accepted text: for a maximum of 102, that is 102 times 'y', as 102 % 26 =
    // 24.
    EXPECT_EQ(device.Registers().at(name).value, std::string(max, static_cast<char>('a' + max % 26)));
  }
}

TEST_F(UsbPrnCmdTest, FramesThatDoNotFitAreNeverSent) {
  // 122 + 7 = 129 bytes, one too many even for a read, the shorter kind of frame.
  const std::string longName(122, 'N');
  int32_t value = 77;
  std::string text = "old";
  std::vector<uint8_t> bytes(4, 0xEE);
  const std::vector<uint8_t> manyBytes(100, 1);
  EXPECT_FALSE(cmd.ReadInt(longName, &value));
  EXPECT_FALSE(cmd.ReadText(longName, &text));
  EXPECT_FALSE(cmd.ReadBytes(longName, bytes));
  // 20 name bytes + 100 value bytes + 11 of overhead = 131. Here the name is fine and the value is
  // what does not fit.
  EXPECT_FALSE(cmd.WriteBytes("LAN_CONFIG_IPADDRESS", manyBytes));
  EXPECT_FALSE(cmd.RunCommand(longName));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0xEE));
  EXPECT_TRUE(device.Received().empty());
  // The size is checked before the port is used at all, so it has logged no event.
  EXPECT_TRUE(port.events.empty());
}

TEST_F(UsbPrnCmdTest, TextsGoOverTheWireInTheAnsiCodePage) {
  testing::Latin1Codec latin1;
  // Shares the port and device with cmd and differs in the codec, so the two can be compared on
  // the same text.
  TUsbPrnCmd ansi(port, latin1, kSimPrinterName);
  ASSERT_TRUE(ansi.WriteText("BLUETOOTH_NAME", "caf\xC3\xA9"));
  // The two UTF-8 bytes C3 A9 become the single byte E9. The explicit length 5 keeps the closing
  // NUL in the expected string.
  EXPECT_EQ(device.Received().back().value, std::string("caf\xE9\0", 5));
  std::string back;
  ASSERT_TRUE(ansi.ReadText("BLUETOOTH_NAME", &back));
  EXPECT_EQ(back, "caf\xC3\xA9");

  // The limit counts ANSI bytes: 95 two-byte UTF-8 characters are 95 bytes here.
  std::string e95;
  for (int i = 0; i < 95; ++i) e95 += "\xC3\xA9";
  EXPECT_TRUE(ansi.TextFits("BLUETOOTH_PASSWORD_LE", e95));
  EXPECT_TRUE(ansi.WriteText("BLUETOOTH_PASSWORD_LE", e95));
  // The fixture's codec keeps UTF-8, where the same text takes 190 bytes, twice the limit of 95.
  EXPECT_FALSE(cmd.TextFits("BLUETOOTH_PASSWORD_LE", e95));
  EXPECT_FALSE(ansi.TextFits("BLUETOOTH_PASSWORD_LE", e95 + "x"));
}

TEST_F(UsbPrnCmdTest, NoDeviceBehindThePrinter) {
  // The port knows the device by another printer name, so this one leads nowhere.
  TUsbPrnCmd other(port, codec, "Some Network Printer");
  int32_t value = 5;
  std::vector<uint8_t> bytes(4, 0xEE);
  EXPECT_FALSE(other.ReadInt("PRINT_MODE", &value));
  EXPECT_FALSE(other.ReadBytes("LAN_CONFIG_IPADDRESS", bytes));
  EXPECT_FALSE(other.WriteInt("PRINT_MODE", 1));
  EXPECT_FALSE(other.RunCommand("beep"));
  // Outputs end up as after any other failed read: the integer is cleared and the bytes are
  // untouched.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0xEE));
  EXPECT_TRUE(device.Received().empty());
}

}  // namespace
}  // namespace pravik::usb
