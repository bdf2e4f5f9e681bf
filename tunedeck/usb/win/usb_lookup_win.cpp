/*
 * Finds the USB device path of an installed printer by comparing container ids. FindUsbDevicePath
 * reads the printer's id from the registry and walks the USB devices that are present, asking
 * MatchingPath about each until one yields a path. The property helpers report a missing value as
 * empty, so a device that lacks something is passed over and the search goes on. A search without
 * a result returns the empty string.
 */
#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/win/unicode.h"
#include "tunedeck/usb/usb_lookup.h"
#include "tunedeck/usb/win/scoped_win.h"
#include "tunedeck/usb/win/usb_port_win.h"

#ifndef SPDRP_BASE_CONTAINERID
// Defined here for Windows headers that do not declare it.
#define SPDRP_BASE_CONTAINERID 0x24
#endif

namespace pravik::tunedeck::win {
namespace {

using pravik::win::Narrow;
using pravik::win::Widen;

// GUID_DEVINTERFACE_USB_DEVICE
constexpr GUID kUsbDeviceInterface = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

std::optional<std::array<uint8_t, 16>> ReadContainerId(std::string_view printerName) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(PnPDataKeyPath(printerName)).c_str(), 0, KEY_READ, &raw) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  ScopedKey key(raw);
  std::array<BYTE, 256> value{};
  DWORD size = value.size();
  // A value longer than the 256-byte buffer makes the query fail, and one shorter than 16 bytes
  // cannot hold a GUID; both count as no id.
  if (RegQueryValueExW(key.get(), L"DeviceContainerId", nullptr, nullptr, value.data(), &size) != ERROR_SUCCESS ||
      size < 16) {
    return std::nullopt;
  }
  std::array<uint8_t, 16> guid;
  std::copy_n(value.begin(), guid.size(), guid.begin());
  return guid;
}

// A string or string-list property as UTF-8, NULs between entries kept.
std::optional<std::string> StringProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD size = 0;
  // Called without a buffer just to learn the size in bytes. The call itself fails, so its result
  // is ignored and a size still at 0 means there is no such property.
  SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  // One zeroed character more than the property needs keeps the buffer terminated even if the
  // stored text is not.
  std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(value.data()),
                                         size, nullptr)) {
    return std::nullopt;
  }
  return Narrow(std::wstring_view(value.data(), size / sizeof(wchar_t)));
}

// The id itself is not used; what counts is that it can be read.
bool HasInstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD size = 0;
  SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<wchar_t> id(size);
  return SetupDiGetDeviceInstanceIdW(set, &device, id.data(), size, nullptr);
}

// The device's own USB interface path; empty when it cannot be had.
std::string InterfacePath(HDEVINFO set, SP_DEVINFO_DATA& device) {
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  // Index 0 asks for the first interface of this one device, not of the whole set.
  if (!SetupDiEnumDeviceInterfaces(set, &device, &kUsbDeviceInterface, 0, &iface)) return {};
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return {};
  // Whole DWORDs give the structure the alignment it needs. The division rounds up: 10 bytes take
  // (10 + 3) / 4 = 3 DWORDs.
  std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  // The header size of this build's own layout: 6 in 32-bit code, 8 in 64-bit.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, size, nullptr, nullptr)) return {};
  return Narrow(detail->DevicePath);
}

std::string MatchingPath(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& container) {
  // A device must have all of these to be considered.
  if (!HasInstanceId(set, device) || !StringProperty(set, device, SPDRP_LOCATION_PATHS) ||
      !StringProperty(set, device, SPDRP_LOCATION_INFORMATION)) {
    return {};
  }
  const std::optional<std::string> compatibleIds = StringProperty(set, device, SPDRP_COMPATIBLEIDS);
  const std::optional<std::string> baseContainer = StringProperty(set, device, SPDRP_BASE_CONTAINERID);
  // The class and the base container are tested before the path is fetched, so other USB devices
  // of the set are dropped here.
  if (!compatibleIds || !baseContainer || !IsUsbPrinterClass(*compatibleIds)) return {};
  // c_str(): the property text ends at its NUL.
  if (!SameContainerId(baseContainer->c_str(), container)) return {};
  return InterfacePath(set, device);
}

}  // namespace

std::string FindUsbDevicePath(std::string_view printerName) {
  const std::optional<std::array<uint8_t, 16>> guid = ReadContainerId(printerName);
  if (!guid) return {};
  const std::string container = ContainerIdText(*guid);
  // DIGCF_PRESENT leaves out devices that Windows remembers but that are not plugged in now.
  ScopedDeviceSet set(
      SetupDiGetClassDevsW(&kUsbDeviceInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set) return {};
  SP_DEVINFO_DATA device{};
  // SetupAPI checks this size, so it must be set before the first enumeration call.
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set.get(), i, &device); ++i) {
    std::string path = MatchingPath(set.get(), device, container);
    // The first path found wins. A match whose interface path cannot be read gives an empty one,
    // and the loop moves on.
    if (!path.empty()) return path;
  }
  return {};
}

}  // namespace pravik::tunedeck::win
