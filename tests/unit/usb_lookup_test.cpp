/*
 * Checks the text helpers that tie a Windows printer to its USB device: the registry path, the
 * container id and the printer class test. The id made by ContainerIdText is upper case, so
 * SameContainerId has to accept either case.
 */
#include "common/usb/usb_lookup.h"

#include <gtest/gtest.h>

namespace pravik::usb {
namespace {

TEST(UsbLookup, PnPDataKeyPath) {
  EXPECT_EQ(PnPDataKeyPath("Pravik LX20 Label"),
            "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Pravik LX20 Label\\PnPData");
}

TEST(UsbLookup, ContainerIdText) {
  // The first three GUID fields are little-endian and the rest keep their order: 10 BF DC A5
  // becomes A5DCBF10, but 90 1F stays 901F.
  struct Case {
    std::array<uint8_t, 16> guid;
    const char* text;
  } const cases[] = {
      {{0x10, 0xBF, 0xDC, 0xA5, 0x30, 0x65, 0xD2, 0x11, 0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED},
       "{A5DCBF10-6530-11D2-901F-00C04FB951ED}"},
      {{}, "{00000000-0000-0000-0000-000000000000}"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xab, 0xcd, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       "{FFFFFFFF-FFFE-CDAB-FFFF-FFFFFFFFFF01}"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainerIdText(c.guid), c.text);
}

TEST(UsbLookup, SameContainerIdIgnoresCase) {
  EXPECT_TRUE(SameContainerId("{a5dcbf10-6530-11d2-901f-00c04fb951ed}", "{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
  EXPECT_FALSE(SameContainerId("{A5DCBF10-6530-11D2-901F-00C04FB951EE}", "{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
  // A matching prefix is not enough; the lengths must agree too.
  EXPECT_FALSE(SameContainerId("{A5DCBF10-6530-11D2-901F-00C04FB951ED}x", "{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
  EXPECT_FALSE(SameContainerId("", "{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
}

TEST(UsbLookup, OnlyTheFirstCompatibleIdCounts) {
  using namespace std::string_literals;
  // The ids form a NUL-separated list. A later Class_07 does not help when the first id is another
  // class or empty, and a missing final NUL is accepted.
  struct Case {
    std::string ids;
    bool printer;
  } const cases[] = {
      {"USB\\Class_07&SubClass_01&Prot_02\0USB\\Class_07&SubClass_01\0USB\\Class_07\0\0"s, true},
      {"usb\\class_07\0\0"s, true},
      {"USB\\CLASS_07"s, true},
      {"USB\\Class_08&SubClass_06&Prot_50\0USB\\Class_07\0\0"s, false},
      {"HID\\Class_07\0\0"s, false},
      {"USB\\Class_03\0\0"s, false},
      {"\0USB\\Class_07\0\0"s, false},
      {""s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUsbPrinterClass(c.ids), c.printer) << c.ids;
}

}  // namespace
}  // namespace pravik::usb
