// The reads of one device-dialog open, then its beep: 25 exchanges, the
// load the benchmarks measure.
#pragma once
#include <cstdint>
#include <string>

#include "common/usb/usb_prn_cmd.h"

namespace pravik::testing {

// Has to equal the calls made in DialogRead: 7 + 4 + 1 + 3 + 1 + 2 + 3 + 3 + 1 = 25. Adding or
// dropping an exchange there means changing it here.
constexpr int kDialogReadExchanges = 25;

// Returns how many of the exchanges succeeded.
inline int DialogRead(usb::TUsbPrnCmd& cmd) {
  // The reads share these buffers and overwrite each other's values, since just the success count
  // is kept.
  int32_t value = 0;
  std::string text;
  uint8_t address[4];
  int ok = 0;
  for (const char* name : {"PRINT_DARKNESS_SIZE", "PRINT_DARKNESS", "PRINT_MODE", "AUTO_FEED", "AUTO_REPRINT",
                           "PRINT_ONLY_ONE_PAGE", "BT_ENABLED"}) {
    // A failed exchange does not stop the sequence; the later ones still run, so the load stays
    // the same.
    ok += cmd.ReadInt(name, &value);
  }
  for (const char* name : {"BLUETOOTH_NAME", "BLUETOOTH_PASSWORD", "BLUETOOTH_NAME_LE", "BLUETOOTH_PASSWORD_LE"}) {
    ok += cmd.ReadText(name, &text);
  }
  ok += cmd.ReadInt("LAN_ENABLED", &value);
  for (const char* name : {"LAN_CONFIG_IPADDRESS", "LAN_CONFIG_NETMASK", "LAN_CONFIG_GATEWAY"}) {
    ok += cmd.ReadBytes(name, address);
  }
  ok += cmd.ReadInt("WIFI_ENABLED", &value);
  ok += cmd.ReadText("WIFI_CONFIG_SSID", &text);
  ok += cmd.ReadText("WIFI_CONFIG_PASSWORD", &text);
  for (const char* name : {"WIFI_CONFIG_IPADDRESS", "WIFI_CONFIG_NETMASK", "WIFI_CONFIG_GATEWAY"}) {
    ok += cmd.ReadBytes(name, address);
  }
  for (const char* name : {"OEM_MODELNAME", "VERSION", "VERSION_CMD"}) ok += cmd.ReadText(name, &text);
  ok += cmd.RunCommand("beep");
  return ok;
}

}  // namespace pravik::testing
