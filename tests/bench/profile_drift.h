// What the profile benchmarks change on the printer before each import: one
// value of every register a full profile holds, so that the import writes all
// seventeen.
#pragma once

namespace pravik::bench {

inline constexpr const char* kProfileDrift[] = {"PRINT_DARKNESS=4",
                                                "PRINT_MODE=2",
                                                "AUTO_FEED=0",
                                                "AUTO_REPRINT=1",
                                                "PRINT_ONLY_ONE_PAGE=1",
                                                "BLUETOOTH_NAME=x",
                                                "BLUETOOTH_PASSWORD=x",
                                                "BLUETOOTH_NAME_LE=x",
                                                "BLUETOOTH_PASSWORD_LE=x",
                                                "LAN_CONFIG_IPADDRESS=0.0.0.0",
                                                "LAN_CONFIG_NETMASK=0.0.0.0",
                                                "LAN_CONFIG_GATEWAY=0.0.0.0",
                                                "WIFI_CONFIG_SSID=x",
                                                "WIFI_CONFIG_PASSWORD=x",
                                                "WIFI_CONFIG_IPADDRESS=192.0.2.9",
                                                "WIFI_CONFIG_NETMASK=0.0.0.0",
                                                "WIFI_CONFIG_GATEWAY=192.0.2.9"};

}  // namespace pravik::bench
