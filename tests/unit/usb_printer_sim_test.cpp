// The printer simulator itself: what the channel's tests stand on.
#include <gtest/gtest.h>

#include "sim/printer/core/printer_device.h"
#include "tests/support/usb_sim_port.h"

namespace pravik::sim {
namespace {

using namespace std::string_literals;
using testing::Hex;

// Lays the frame out by hand, independently of RequestFrame: L is the name plus its NUL and two
// bytes (' ', which is 0x20, and the kind). L's high byte is fixed at 0, so the name must stay
// under 253 bytes.
std::string ReadFrame(const std::string& name, uint8_t kind) {
  return Hex("1F 52") + static_cast<char>(name.size() + 3) + '\0' + ' ' + static_cast<char>(kind) + name + '\0';
}

// L is n + v + 7: for PRINT_DARKNESS with 4 value bytes, 14 + 4 + 7 = 25. The value goes in as
// given, so a text must bring its own NUL. There is no size check, which lets a test build a frame
// past the 128-byte limit.
std::string WriteFrame(const std::string& name, uint8_t kind, const std::string& value) {
  // The chain has to start with the string from Hex; two chars added first would be summed as
  // integers.
  return Hex("1F 52") + static_cast<char>(name.size() + value.size() + 7) + '\0' + '0' + static_cast<char>(kind) +
         static_cast<char>(name.size() + 1) + '\0' + static_cast<char>(value.size()) + '\0' + name + '\0' + value;
}

// Time is an argument, not a clock, so tests move it by passing another `now`.
void Write(PrinterDevice& device, const std::string& bytes, uint64_t now = 0) {
  device.HostWrite({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, now);
}

// Everything readable at `now`, chunk by chunk.
std::string ReadAll(PrinterDevice& device, uint64_t now = 0) {
  std::string out;
  // One HostRead hands over at most one chunk, hence the loop; 0 means nothing is due at this
  // time.
  uint8_t buffer[512];
  while (size_t n = device.HostRead(buffer, now)) out.append(reinterpret_cast<char*>(buffer), n);
  return out;
}

// Works at time 0, so a reply that is due later is not in the result.
std::string Ask(PrinterDevice& device, const std::string& request) {
  Write(device, request);
  return ReadAll(device);
}

TEST(PrinterSim, ChosenReadsAreRefusedWhileTheirWritesStillWork) {
  PrinterDevice device;
  // The list affects reads by name; the write to BLUETOOTH_NAME below still succeeds and changes
  // the register.
  device.behaviour.failingReads = {"BLUETOOTH_NAME", "PRINT_DARKNESS"};
  EXPECT_EQ(Ask(device, ReadFrame("BLUETOOTH_NAME", 0x01)), Hex("30 01 00"));
  EXPECT_EQ(Ask(device, ReadFrame("PRINT_DARKNESS", 0x00)), Hex("30 01 00"));
  // 14 characters plus the NUL give the length 0F. The similar name is not refused, so the match
  // is on the whole name.
  EXPECT_EQ(Ask(device, ReadFrame("BLUETOOTH_NAME_LE", 0x01)), Hex("20 0F 00") + "Pravik-LX20-LE" + '\0');
  EXPECT_EQ(Ask(device, WriteFrame("BLUETOOTH_NAME", 0x01, "Desk\0"s)), Hex("30 00 00"));
  // The register keeps the text without the NUL that came over the wire.
  EXPECT_EQ(device.Registers().at("BLUETOOTH_NAME").value, "Desk");
  // Still refused after a restart, until the list lets it go.
  Write(device, WriteFrame("power_reset", 0x02, ""));
  // Takes the restart's own reply out of the queue, so that the next Ask cannot pick it up.
  ReadAll(device);
  EXPECT_EQ(Ask(device, ReadFrame("BLUETOOTH_NAME", 0x01)), "");  // away
  device.behaviour.failingReads.erase("BLUETOOTH_NAME");
  Write(device, ReadFrame("BLUETOOTH_NAME", 0x01), 10000);
  // Back to the model's name and not "Desk", because that write was not saved before the restart.
  EXPECT_EQ(ReadAll(device, 10000), Hex("20 0C 00") + "Pravik-LX20" + '\0');
  Write(device, ReadFrame("PRINT_DARKNESS", 0x00), 10000);
  // Erasing one name leaves the other refused.
  EXPECT_EQ(ReadAll(device, 10000), Hex("30 01 00"));
}

TEST(PrinterSim, ModelsHoldTheRegistersThePanelUses) {
  const RegisterTable full = FullModel();
  struct Expect {
    const char* name;
    RegisterKind kind;
    bool writable;
  } const vocabulary[] = {
      {"PRINT_DARKNESS_SIZE", RegisterKind::kInteger, false},
      {"PRINT_DARKNESS", RegisterKind::kInteger, true},
      {"PRINT_MODE", RegisterKind::kInteger, true},
      {"AUTO_FEED", RegisterKind::kInteger, true},
      {"AUTO_REPRINT", RegisterKind::kInteger, true},
      {"PRINT_ONLY_ONE_PAGE", RegisterKind::kInteger, true},
      {"BT_ENABLED", RegisterKind::kInteger, false},
      {"BLUETOOTH_NAME", RegisterKind::kText, true},
      {"BLUETOOTH_PASSWORD", RegisterKind::kText, true},
      {"BLUETOOTH_NAME_LE", RegisterKind::kText, true},
      {"BLUETOOTH_PASSWORD_LE", RegisterKind::kText, true},
      {"LAN_ENABLED", RegisterKind::kInteger, false},
      {"LAN_CONFIG_IPADDRESS", RegisterKind::kBytes, true},
      {"LAN_CONFIG_NETMASK", RegisterKind::kBytes, true},
      {"LAN_CONFIG_GATEWAY", RegisterKind::kBytes, true},
      {"WIFI_ENABLED", RegisterKind::kInteger, false},
      {"WIFI_CONFIG_SSID", RegisterKind::kText, true},
      {"WIFI_CONFIG_PASSWORD", RegisterKind::kText, true},
      {"WIFI_CONFIG_IPADDRESS", RegisterKind::kBytes, true},
      {"WIFI_CONFIG_NETMASK", RegisterKind::kBytes, true},
      {"WIFI_CONFIG_GATEWAY", RegisterKind::kBytes, true},
      {"OEM_MODELNAME", RegisterKind::kText, false},
      {"VERSION", RegisterKind::kText, false},
      {"VERSION_CMD", RegisterKind::kText, false},
  };
  // Equal sizes, together with the lookup of each distinct name below, make the list exact: an
  // extra register fails here and a missing one fails there.
  EXPECT_EQ(full.size(), std::size(vocabulary));
  for (const Expect& e : vocabulary) {
    // ASSERT stops the test before at() would throw for a missing name.
    ASSERT_EQ(full.count(e.name), 1u) << e.name;
    EXPECT_EQ(full.at(e.name).kind, e.kind) << e.name;
    EXPECT_EQ(full.at(e.name).writable, e.writable) << e.name;
    if (e.kind == RegisterKind::kBytes) {
      // An address, netmask or gateway is four bytes, one per IPv4 part.
      EXPECT_EQ(full.at(e.name).value.size(), 4u) << e.name;
    }
  }

  const RegisterTable basic = BasicModel();
  // The basic model keeps these three registers with the value 0 instead of leaving them out, so a
  // read of them still gets an answer.
  for (const char* name : {"BT_ENABLED", "LAN_ENABLED", "WIFI_ENABLED"}) EXPECT_EQ(basic.at(name).AsInteger(), 0);
  for (const auto& [name, reg] : full) {
    // BT_ENABLED matches neither pattern and is therefore expected in both models, while
    // LAN_CONFIG_NETMASK matches the second and is expected in the full one alone.
    const bool optional = name.starts_with("BLUETOOTH_") || name.find("_CONFIG_") != std::string::npos;
    EXPECT_EQ(basic.count(name), optional ? 0u : 1u) << name;
  }
}

TEST(PrinterSim, ApplySetting) {
  // Integers are stored as four little-endian bytes, so 15 becomes 0F 00 00 00. The split is at
  // the first '=', which keeps "a=b" whole as a value. PRINT_DARKNESS_SIZE can be set here
  // although a host write to it is refused. For a rejected assignment, value is the model's
  // default, such as C0 00 02 32 for 192.0.2.50.
  struct Case {
    const char* assignment;
    bool ok;
    const char* name;
    std::string value;
  } const cases[] = {
      {"PRINT_MODE=3", true, "PRINT_MODE", Hex("03 00 00 00")},
      {"PRINT_DARKNESS_SIZE=15", true, "PRINT_DARKNESS_SIZE", Hex("0F 00 00 00")},
      {"PRINT_DARKNESS=-1", true, "PRINT_DARKNESS", Hex("FF FF FF FF")},
      {"BLUETOOTH_NAME=", true, "BLUETOOTH_NAME", ""},
      {"WIFI_CONFIG_SSID=a=b", true, "WIFI_CONFIG_SSID", "a=b"},
      {"LAN_CONFIG_IPADDRESS=192.0.2.7", true, "LAN_CONFIG_IPADDRESS", Hex("C0 00 02 07")},
      {"LAN_CONFIG_IPADDRESS=192.0.2", false, "LAN_CONFIG_IPADDRESS", Hex("C0 00 02 32")},
      {"LAN_CONFIG_IPADDRESS=192.0.2.256", false, "LAN_CONFIG_IPADDRESS", Hex("C0 00 02 32")},
      {"PRINT_MODE=fast", false, "PRINT_MODE", Hex("00 00 00 00")},
      {"PRINT_MODE", false, "PRINT_MODE", Hex("00 00 00 00")},
      {"NO_SUCH_REGISTER=1", false, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so that a rejected assignment can be compared with the
    // untouched default.
    RegisterTable table = FullModel();
    EXPECT_EQ(ApplySetting(table, c.assignment), c.ok) << c.assignment;
    if (c.name) {
      EXPECT_EQ(table.at(c.name).value, c.value) << c.assignment;
    } else {
      // An unknown name must not add a register.
      EXPECT_EQ(table.size(), FullModel().size());
    }
  }
}

TEST(PrinterSim, Answers) {
  // A data reply is 20, a two-byte length and the payload; 30 00 00 accepts a write and 30 01 00
  // refuses. Refusals cover an unknown name, a kind other than the register's, a wrong value size,
  // a read-only register and a text without its NUL. A command has to come with its own kind: beep
  // answers to 02 but not to 12.
  struct Case {
    std::string request;
    std::string reply;
  } const cases[] = {
      {ReadFrame("PRINT_DARKNESS_SIZE", 0x00), Hex("20 04 00 10 00 00 00")},
      {ReadFrame("VERSION", 0x01), Hex("20 04 00") + "1.2\0"s},
      {ReadFrame("LAN_CONFIG_NETMASK", 0x03), Hex("20 04 00 FF FF FF 00")},
      {ReadFrame("NO_SUCH_REGISTER", 0x00), Hex("30 01 00")},
      {ReadFrame("PRINT_MODE", 0x01), Hex("30 01 00")},
      {WriteFrame("PRINT_MODE", 0x00, Hex("02 00 00 00")), Hex("30 00 00")},
      {WriteFrame("PRINT_MODE", 0x00, Hex("02 00")), Hex("30 01 00")},
      {WriteFrame("PRINT_DARKNESS_SIZE", 0x00, Hex("02 00 00 00")), Hex("30 01 00")},
      {WriteFrame("BLUETOOTH_NAME", 0x01, "abc\0"s), Hex("30 00 00")},
      {WriteFrame("BLUETOOTH_NAME", 0x01, "abc"), Hex("30 01 00")},
      {WriteFrame("LAN_CONFIG_IPADDRESS", 0x03, Hex("C0 A8 01")), Hex("30 01 00")},
      {WriteFrame("beep", 0x02, ""), Hex("30 00 00")},
      {WriteFrame("beep", 0x12, ""), Hex("30 01 00")},
      {WriteFrame("reg_value_save", 0x02, ""), Hex("30 01 00")},
      {WriteFrame("format_flash", 0x02, ""), Hex("30 01 00")},
  };
  // One device serves all cases, so accepted writes last until the checks after the loop.
  PrinterDevice device;
  for (const Case& c : cases) {
    EXPECT_EQ(Ask(device, c.request), c.reply) << ::testing::PrintToString(c.request);
    // A refused request is still a well-formed frame; error is kept for frames that cannot be
    // parsed.
    EXPECT_EQ(device.Received().back().error, "");
  }
  // The value of the four-byte write, which the refused two-byte write after it did not disturb.
  EXPECT_EQ(device.Registers().at("PRINT_MODE").AsInteger(), 2);
  EXPECT_EQ(device.Registers().at("BLUETOOTH_NAME").value, "abc");
}

TEST(PrinterSim, MalformedFramesAreRecordedAndNotAnswered) {
  // 16 name bytes + 102 value bytes + 11 of overhead = 129, one more than the limit.
  const std::string tooLong = WriteFrame("WIFI_CONFIG_SSID", 0x01, std::string(101, 's') + '\0');
  ASSERT_EQ(tooLong.size(), 129u);
  std::string lengthsDisagree = WriteFrame("beep", 0x02, "");
  // Byte 6 is the low byte of the name length. It was 5 for "beep" and its NUL; 9 no longer agrees
  // with L.
  lengthsDisagree[6] = 9;
  std::string nameWithoutNul = ReadFrame("AUTO_FEED", 0x00);
  // Overwrites the closing NUL and leaves L correct, so the name's ending is the one thing wrong.
  nameWithoutNul.back() = 'X';
  // The last case has a consistent length but 40 where a read has 20 and a write 30.
  const std::string cases[] = {"GARBAGE!", tooLong, lengthsDisagree, nameWithoutNul, Hex("1F 52 02 00 40 00")};
  PrinterDevice device;
  for (const std::string& request : cases) {
    EXPECT_EQ(Ask(device, request), "");
    EXPECT_NE(device.Received().back().error, "") << DescribeFrame(device.Received().back());
  }
  // One record per request: bytes of a bad frame are not left over to spoil the next one.
  EXPECT_EQ(device.Received().size(), std::size(cases));
  // Two of the cases are writes, yet a malformed write does not count as written.
  EXPECT_TRUE(device.WrittenNames().empty());
}

TEST(PrinterSim, AFrameMayArriveInPieces) {
  PrinterDevice device;
  const std::string request = ReadFrame("AUTO_FEED", 0x00);
  // Five bytes hold the length field but not the 16 bytes it calls for, so the device has to wait
  // and record nothing yet.
  Write(device, request.substr(0, 5));
  EXPECT_TRUE(device.Received().empty());
  Write(device, request.substr(5));
  EXPECT_EQ(ReadAll(device), Hex("20 04 00 01 00 00 00"));
}

TEST(PrinterSim, OnlySavedWritesSurviveARestart) {
  PrinterDevice device;
  device.behaviour.restartDelayMs = 3000;
  // Accepted but not saved, so the restart at 100 drops it.
  Write(device, WriteFrame("PRINT_DARKNESS", 0x00, Hex("05 00 00 00")), 100);
  Write(device, WriteFrame("power_reset", 0x02, ""), 100);
  EXPECT_EQ(ReadAll(device, 100), Hex("30 00 00"));
  EXPECT_FALSE(device.Present(100));
  EXPECT_FALSE(device.Present(3099));
  // 100 + 3000 = 3100 is the first moment the device is back.
  EXPECT_TRUE(device.Present(3100));
  // This call goes back in time after the checks at 3099 and 3100; the device judges it by the
  // time passed in.
  Write(device, WriteFrame("PRINT_DARKNESS", 0x00, Hex("06 00 00 00")), 2000);  // away: ignored
  // 0 shows both that the unsaved 5 was lost and that the 6 was ignored.
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), 0);

  Write(device, WriteFrame("PRINT_DARKNESS", 0x00, Hex("05 00 00 00")), 4000);
  // The save has to come before the restart; it is what makes the 5 survive.
  Write(device, WriteFrame("reg_value_save", 0x12, ""), 4000);
  Write(device, WriteFrame("power_reset", 0x02, ""), 4000);
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), 5);

  // The second restart began at 4000 and ends at 7000, so the device is present again at 8000.
  Write(device, WriteFrame("BLUETOOTH_NAME", 0x01, "mine\0"s), 8000);
  Write(device, WriteFrame("bt_config_save", 0x12, ""), 8000);
  EXPECT_EQ(device.SavedRegisters().at("BLUETOOTH_NAME").value, "mine");
  // Resets the saved copy as well as the live registers, so even the name saved just before is
  // gone.
  Write(device, WriteFrame("reg_restore_default", 0x02, ""), 8000);
  EXPECT_EQ(device.Registers().at("PRINT_DARKNESS").AsInteger(), 0);
  EXPECT_EQ(device.SavedRegisters().at("BLUETOOTH_NAME").value, "Pravik-LX20");

  // Commands are listed along with register writes, in order of arrival. PRINT_DARKNESS appears
  // twice and not three times, because the write sent while the device was away is missing.
  const std::vector<std::string> written = {"PRINT_DARKNESS", "power_reset",        "PRINT_DARKNESS",
                                            "reg_value_save", "power_reset",        "BLUETOOTH_NAME",
                                            "bt_config_save", "reg_restore_default"};
  EXPECT_EQ(device.WrittenNames(), written);
}

TEST(PrinterSim, RepliesComeLateInPartsAndAfterStaleBytes) {
  PrinterDevice device;
  // The reply is 7 bytes: 3 due at 20, 3 at 30 and the last one at 40.
  device.behaviour.latencyMs = 20;
  device.behaviour.partSize = 3;
  device.behaviour.partGapMs = 10;
  // Queued before the request, so these bytes come out ahead of its reply, as leftovers of an
  // earlier exchange would.
  device.QueueStale("old", 0);
  Write(device, ReadFrame("PRINT_MODE", 0x00), 0);
  uint8_t buffer[64];
  EXPECT_EQ(device.HostRead(buffer, 0), 3u);  // the stale bytes
  EXPECT_EQ(device.NextOutputAt(), 20u);
  EXPECT_EQ(device.HostRead(buffer, 19), 0u);
  // One read takes one part, even when all of them are there.
  const struct {
    uint64_t at;
    size_t size;
  } parts[] = {{20, 3}, {30, 3}, {40, 1}};
  for (const auto& part : parts) {
    EXPECT_EQ(device.NextOutputAt(), part.at);
    // At 1000 all parts are due and the buffer could hold them, but a read still stops at the end
    // of a part.
    EXPECT_EQ(device.HostRead(buffer, 1000), part.size);
  }
  EXPECT_FALSE(device.NextOutputAt());

  // A small read takes part of a chunk and leaves the rest.
  device.behaviour = {};
  Write(device, ReadFrame("PRINT_MODE", 0x00), 2000);
  EXPECT_EQ(device.HostRead(std::span(buffer, 2), 2000), 2u);
  EXPECT_EQ(device.HostRead(buffer, 2000), 5u);
}

TEST(PrinterSim, MuteAndScriptedReplies) {
  PrinterDevice device;
  // Scripted replies are used up in order, one per request, and an empty one means silence. Once
  // they run out, the device answers for itself again.
  device.ScriptReply(Hex("30 00"));
  device.ScriptReply("");
  EXPECT_EQ(Ask(device, ReadFrame("PRINT_MODE", 0x00)), Hex("30 00"));
  EXPECT_EQ(Ask(device, ReadFrame("PRINT_MODE", 0x00)), "");
  EXPECT_EQ(Ask(device, ReadFrame("PRINT_MODE", 0x00)), Hex("20 04 00 00 00 00 00"));
  device.behaviour.mute = true;
  EXPECT_EQ(Ask(device, WriteFrame("PRINT_MODE", 0x00, Hex("01 00 00 00"))), "");
  // Mute suppresses the answer, not the effect: a host that hears nothing cannot conclude that its
  // write was lost.
  EXPECT_EQ(device.Registers().at("PRINT_MODE").AsInteger(), 1);
}

TEST(PrinterSim, DescribeFrameHidesPasswords) {
  // An integer is shown as signed decimal, so FD FF FF FF reads -3. The 7 bytes reported for the
  // password "secret" include its NUL.
  const struct {
    std::string request;
    const char* line;
  } cases[] = {
      {ReadFrame("AUTO_FEED", 0x00), "read int AUTO_FEED"},
      {WriteFrame("PRINT_DARKNESS", 0x00, Hex("FD FF FF FF")), "write int PRINT_DARKNESS -3"},
      {WriteFrame("WIFI_CONFIG_SSID", 0x01, "lab\0"s), "write text WIFI_CONFIG_SSID \"lab\""},
      {WriteFrame("WIFI_CONFIG_PASSWORD", 0x01, "secret\0"s), "write text WIFI_CONFIG_PASSWORD <7 bytes>"},
      {WriteFrame("LAN_CONFIG_IPADDRESS", 0x03, Hex("C0 A8 01 2C")), "write bytes LAN_CONFIG_IPADDRESS C0 A8 01 2C"},
      {WriteFrame("bt_config_save", 0x12, ""), "write saving-command bt_config_save"},
      {"junk", "refused: frame does not start with 1F 52"},
  };
  for (const auto& c : cases) {
    PrinterDevice device;
    Write(device, c.request);
    EXPECT_EQ(DescribeFrame(device.Received().back()), c.line);
  }
}

}  // namespace
}  // namespace pravik::sim
