/*
 * Pins down the byte layout and size limit of outgoing USB request frames by comparing built
 * frames with hand-written bytes. Read and Write return an optional frame, empty when the request
 * would pass 128 bytes. Raw turns a built frame into a string for comparison, while Span feeds
 * string bytes in as a value.
 */
#include "common/usb/usb_frame.h"

#include <gtest/gtest.h>

#include "tests/support/usb_sim_port.h"

namespace pravik::usb {
namespace {

using testing::Hex;

// Precondition: the frame must hold a value, since the optional is dereferenced unchecked. The
// bytes are copied, so the result outlives a temporary frame.
std::string Raw(const std::optional<RequestFrame>& frame) {
  const std::span<const uint8_t> b = frame->Bytes();
  return std::string(b.begin(), b.end());
}

// Borrows from s, so a temporary argument lasts just until the end of the full expression that
// builds the frame.
std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(RequestFrame, WorkedExamples) {
  const std::string autoFeed = Raw(RequestFrame::Read("AUTO_FEED", ValueKind::kInteger));
  // L counts what follows the length field: 9 name bytes + NUL + 2 = 12 (0C), and 4 more make 16.
  EXPECT_EQ(autoFeed, Hex("1F 52 0C 00 20 00") + "AUTO_FEED" + '\0');
  EXPECT_EQ(autoFeed.size(), 16u);
  const std::string beep = Raw(RequestFrame::Write("beep", ValueKind::kCommand, {}));
  EXPECT_EQ(beep, Hex("1F 52 0B 00 30 02 05 00 00 00") + "beep" + '\0');
  EXPECT_EQ(beep.size(), 15u);
}

TEST(RequestFrame, EveryKind) {
  struct Case {
    std::optional<RequestFrame> frame;
    std::string expected;
  } const cases[] = {
      {RequestFrame::Read("VERSION", ValueKind::kText), Hex("1F 52 0A 00 20 01") + "VERSION" + '\0'},
      {RequestFrame::Read("LAN_CONFIG_NETMASK", ValueKind::kBytes),
       Hex("1F 52 15 00 20 03") + "LAN_CONFIG_NETMASK" + '\0'},
      {RequestFrame::Write("PRINT_DARKNESS", ValueKind::kInteger, Span(Hex("FD FF FF FF"))),
       Hex("1F 52 19 00 30 00 0F 00 04 00") + "PRINT_DARKNESS" + '\0' + Hex("FD FF FF FF")},
      {RequestFrame::Write("BLUETOOTH_NAME", ValueKind::kText, Span(std::string("abc", 4))),
       Hex("1F 52 19 00 30 01 0F 00 04 00") + "BLUETOOTH_NAME" + '\0' + "abc" + '\0'},
      {RequestFrame::Write("LAN_CONFIG_IPADDRESS", ValueKind::kBytes, Span(Hex("C0 A8 01 2C"))),
       Hex("1F 52 1F 00 30 03 15 00 04 00") + "LAN_CONFIG_IPADDRESS" + '\0' + Hex("C0 A8 01 2C")},
      {RequestFrame::Write("reg_value_save", ValueKind::kSavingCommand, {}),
       Hex("1F 52 15 00 30 12 0F 00 00 00") + "reg_value_save" + '\0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Raw(c.frame), c.expected);
}

TEST(RequestFrame, NeverLongerThanTheRequestBuffer) {
  const std::string name121(121, 'N');
  // 121 name bytes plus 7 of overhead reach exactly 128.
  EXPECT_EQ(RequestFrame::Read(name121, ValueKind::kInteger)->Bytes().size(), 128u);
  EXPECT_FALSE(RequestFrame::Read(name121 + "N", ValueKind::kText));

  // The longest text register name leaves 95 text bytes and their NUL.
  const std::string fits(96, 'x'), tooLong(97, 'x');
  // 21 name bytes + 96 value bytes + 11 of overhead = 128.
  const auto longest = RequestFrame::Write("BLUETOOTH_PASSWORD_LE", ValueKind::kText, Span(fits));
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->Bytes().size(), 128u);
  EXPECT_EQ(longest->Bytes()[2], 124);  // L = n + v + 7
  EXPECT_FALSE(RequestFrame::Write("BLUETOOTH_PASSWORD_LE", ValueKind::kText, Span(tooLong)));
  // A write has 11 bytes of overhead, so 118 makes 129.
  EXPECT_FALSE(RequestFrame::Write(std::string(118, 'N'), ValueKind::kCommand, {}));
}

TEST(RequestFrame, MaxTextBytes) {
  // The limit is 116 minus the name length: 116 - 21 = 95.
  EXPECT_EQ(MaxTextBytes("BLUETOOTH_PASSWORD_LE"), 95u);
  EXPECT_EQ(MaxTextBytes("BLUETOOTH_NAME"), 102u);
  EXPECT_EQ(MaxTextBytes("WIFI_CONFIG_SSID"), 100u);
  EXPECT_EQ(MaxTextBytes(std::string(116, 'N')), 0u);
  EXPECT_FALSE(WriteFits(std::string(117, 'N'), 1));  // not even an empty text
  // Clamped to 0 instead of wrapping below zero.
  EXPECT_EQ(MaxTextBytes(std::string(200, 'N')), 0u);
}

}  // namespace
}  // namespace pravik::usb
