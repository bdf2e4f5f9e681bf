/*
 * Pins down two ways of reading an IPv4 address from text: a lenient one, which keeps whatever
 * numbers it got before the first mismatch, and a strict one, which returns an address or nothing.
 * Several texts appear in both tables with different outcomes.
 */
#include "common/address.h"

#include <gtest/gtest.h>

namespace pravik {
namespace {

TEST(IpAddressText, ParsesAsScanfAndKeepsTheLowByte) {
  struct Case {
    const char* text;
    IpAddress bytes;
  };
  // 300 is 0x12C, so its low byte 0x2C is 44; likewise 256 gives 0 and -1 gives 255. Blanks are
  // skipped before a number but not before a dot, so "1 .2.3.4" stops after the 1. Parts not
  // reached stay 0.
  for (const Case& c : {Case{"192.168.1.300", {0xC0, 0xA8, 0x01, 0x2C}}, Case{"abc", {0, 0, 0, 0}},
                        Case{"", {0, 0, 0, 0}}, Case{"10.0.0", {10, 0, 0, 0}}, Case{"10.1", {10, 1, 0, 0}},
                        Case{"-1.256.2.3", {255, 0, 2, 3}}, Case{" 1. 2.\t3.+4", {1, 2, 3, 4}},
                        Case{"1..2.3", {1, 0, 0, 0}}, Case{"1 .2.3.4", {1, 0, 0, 0}}, Case{"1.2.3.4.5", {1, 2, 3, 4}},
                        Case{"7.8x.9.10", {7, 8, 0, 0}}, Case{"99999999999.-", {255, 0, 0, 0}},
                        Case{"0x10.1.1.1", {0, 0, 0, 0}}}) {
    EXPECT_EQ(ParseIpAddress(c.text), c.bytes) << '"' << c.text << '"';
  }
  EXPECT_EQ(FormatIpAddress({0xC0, 0xA8, 0x01, 0x2C}), "192.168.1.44");
  EXPECT_EQ(FormatIpAddress({255, 0, 255, 0}), "255.0.255.0");
}

TEST(IpAddressText, DottedQuadTakesOnlyFourNumbersFrom0To255) {
  struct Case {
    const char* text;
    std::optional<IpAddress> bytes;
  };
  const std::optional<IpAddress> refused;
  for (const Case& c : {Case{"192.168.1.44", IpAddress{0xC0, 0xA8, 0x01, 0x2C}}, Case{"0.0.0.0", IpAddress{}},
                        Case{"255.255.255.255", IpAddress{255, 255, 255, 255}},
                        Case{"010.001.0.9", IpAddress{10, 1, 0, 9}}, Case{"192.168.1.300", refused},
                        Case{"192.168.1.256", refused}, Case{"abc", refused}, Case{"", refused},
                        Case{"10.0.0", refused}, Case{"1.2.3.4.5", refused}, Case{"1.2.3.4.", refused},
                        Case{".1.2.3", refused}, Case{"1..2.3", refused}, Case{" 1.2.3.4", refused},
                        Case{"1.2.3.4 ", refused}, Case{"+1.2.3.4", refused}, Case{"-1.2.3.4", refused},
                        Case{"1.2.3.0004", refused}, Case{"1.2.3.4x", refused}, Case{"0x10.1.1.1", refused},
                        Case{"１.2.3.4", refused}}) {
    EXPECT_EQ(ParseDottedQuad(c.text), c.bytes) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace pravik
