/*
 * Finds the device path of the USB printer behind an installed printer's name. The container id in
 * the printer's registry data is turned into text and compared with that of the USB devices now
 * present; the first match that yields an interface path wins. A missing id, a device set that
 * cannot be had and no match all give an empty string.
 */
#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <array>
#include <optional>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "common/usb/usb_lookup.h"
#include "common/usb/win/device_set_win.h"
#include "common/usb/win/usb_port_win.h"

#ifndef SPDRP_BASE_CONTAINERID
#define SPDRP_BASE_CONTAINERID 0x24
#endif

namespace pravik::usb::win {
namespace {

using pravik::win::ScopedDeviceSet;
using pravik::win::ScopedKey;
using pravik::win::Widen;

// GUID_DEVINTERFACE_USB_DEVICE
constexpr GUID kUsbDeviceInterface = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// `size` goes in as the buffer's length and comes back as the value's. A value under 16 bytes or
// over 256 gives nullopt; of one in between, the first 16 bytes are taken.
std::optional<std::array<uint8_t, 16>> ReadContainerId(std::string_view printerName) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(PnPDataKeyPath(printerName)).c_str(), 0, KEY_READ, &raw) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  ScopedKey key(raw);
  std::array<BYTE, 256> value{};
  DWORD size = value.size();
  if (RegQueryValueExW(key.get(), L"DeviceContainerId", nullptr, nullptr, value.data(), &size) != ERROR_SUCCESS ||
      size < 16) {
    return std::nullopt;
  }
  std::array<uint8_t, 16> guid;
  std::copy_n(value.begin(), guid.size(), guid.begin());
  return guid;
}

// An empty result sends the caller on to the next device, whether a property was missing, the
// device is no printer, the container differs or there is no interface path.
std::string MatchingPath(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& container) {
  // A device must have all of these to be considered.
  if (!InstanceId(set, device) || !StringProperty(set, device, SPDRP_LOCATION_PATHS) ||
      !StringProperty(set, device, SPDRP_LOCATION_INFORMATION)) {
    return {};
  }
  const std::optional<std::string> compatibleIds = StringProperty(set, device, SPDRP_COMPATIBLEIDS);
  const std::optional<std::string> baseContainer = StringProperty(set, device, SPDRP_BASE_CONTAINERID);
  if (!compatibleIds || !baseContainer || !IsUsbPrinterClass(*compatibleIds)) return {};
  // c_str(): the property text ends at its NUL.
  if (!SameContainerId(baseContainer->c_str(), container)) return {};
  return InterfacePath(set, device, kUsbDeviceInterface);
}

}  // namespace

std::string FindUsbDevicePath(std::string_view printerName) {
  const std::optional<std::array<uint8_t, 16>> guid = ReadContainerId(printerName);
  if (!guid) return {};
  const std::string container = ContainerIdText(*guid);
  ScopedDeviceSet set(
      SetupDiGetClassDevsW(&kUsbDeviceInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set) return {};
  SP_DEVINFO_DATA device{};
  // SetupAPI checks cbSize, so it must be set before the first enumeration call.
  device.cbSize = sizeof device;
  // The call fails once i passes the last device, which ends the loop.
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set.get(), i, &device); ++i) {
    std::string path = MatchingPath(set.get(), device, container);
    if (!path.empty()) return path;
  }
  return {};
}

}  // namespace pravik::usb::win
