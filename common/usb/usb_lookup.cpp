/*
 * Builds the registry path and GUID text that tie a spooler printer to its device, and compares
 * identifiers without regard to ASCII case.
 */
#include "common/usb/usb_lookup.h"

#include <cstdio>

#include "common/text.h"

namespace pravik::usb {

std::string PnPDataKeyPath(std::string_view printerName) {
  return "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + std::string(printerName) + "\\PnPData";
}

std::string ContainerIdText(std::span<const uint8_t, 16> g) {
  const auto le16 = [&](size_t at) { return static_cast<unsigned>(g[at] | g[at + 1] << 8); };
  const unsigned long data1 = g[0] | g[1] << 8 | g[2] << 16 | static_cast<unsigned long>(g[3]) << 24;
  // 32 hex digits, 4 hyphens, 2 braces and the NUL make 39.
  char text[39];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, le16(4), le16(6), g[8],
                g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

bool SameContainerId(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

bool IsUsbPrinterClass(std::string_view compatibleIds) {
  // A list without a NUL is taken whole; a printer class named only in a later entry does not
  // qualify.
  const std::string first = AsciiLower(compatibleIds.substr(0, compatibleIds.find('\0')));
  return first.find("usb") != std::string::npos && first.find("class_07") != std::string::npos;
}

}  // namespace pravik::usb
