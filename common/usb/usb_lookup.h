// The decisions of the USB device lookup, apart from the Windows calls that
// gather their inputs: which registry key holds the spooler printer's
// container, how that container is spelled, and which device qualifies.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pravik::usb {

// Under HKEY_LOCAL_MACHINE; its value "DeviceContainerId" holds the
// container GUID of a printer installed by Plug and Play.
std::string PnPDataKeyPath(std::string_view printerName);

// The container GUID (Data1, Data2, Data3 little-endian, then Data4) in
// braces, as the device's base-container property spells it.
std::string ContainerIdText(std::span<const uint8_t, 16> guid);

bool SameContainerId(std::string_view a, std::string_view b);

// Whether the first entry of a compatible-ID list (entries separated by
// NULs) names a USB printer-class interface, such as "USB\Class_07&SubClass_01".
bool IsUsbPrinterClass(std::string_view compatibleIds);

}  // namespace pravik::usb
