// Reads of one device in a SetupAPI device set, text as UTF-8.
#pragma once
#include <windows.h>

#include <setupapi.h>

#include <optional>
#include <string>

namespace pravik::usb::win {

std::optional<std::string> InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device);

// A string or string-list property; the entries of a list stay separated
// by NULs, and the text ends with the property's own NULs.
std::optional<std::string> StringProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property);

// The path of the device's first interface of `interfaceClass`; empty when
// it has none or its detail cannot be had.
std::string InterfacePath(HDEVINFO set, SP_DEVINFO_DATA& device, const GUID& interfaceClass);

}  // namespace pravik::usb::win
