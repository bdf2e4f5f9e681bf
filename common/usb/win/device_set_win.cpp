/*
 * Fetches strings about one device of a SetupAPI device set and returns them through Narrow. Each
 * function asks twice: the first call has no buffer and is expected to fail, so only the size it
 * reports is checked, and the second call fills a buffer of that size.
 */
#include "common/usb/win/device_set_win.h"

#include <vector>

#include "common/win/unicode.h"

namespace pravik::usb::win {

using pravik::win::Narrow;

// The detail header is packed to 1 byte in 32-bit code: its size field must
// say 6 there and 8 in 64-bit code, or the call fails.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == (sizeof(void*) == 4 ? 6 : 8));

std::optional<std::string> InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
  DWORD size = 0;
  SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  // This size counts characters, including the NUL, whereas the registry property's size below is
  // in bytes.
  std::vector<wchar_t> id(size);
  if (!SetupDiGetDeviceInstanceIdW(set, &device, id.data(), size, nullptr)) return std::nullopt;
  return Narrow(id.data());
}

std::optional<std::string> StringProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD size = 0;
  SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  // The extra zeroed element covers an odd byte count and guarantees a terminator.
  std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(value.data()), size,
                                         nullptr)) {
    return std::nullopt;
  }
  // Passing the length keeps embedded NULs, so a multi-string property retains all its entries.
  return Narrow(std::wstring_view(value.data(), size / sizeof(wchar_t)));
}

std::string InterfacePath(HDEVINFO set, SP_DEVINFO_DATA& device, const GUID& interfaceClass) {
  SP_DEVICE_INTERFACE_DATA iface{};
  iface.cbSize = sizeof iface;
  // Index 0 takes the device's first interface of this class.
  if (!SetupDiEnumDeviceInterfaces(set, &device, &interfaceClass, 0, &iface)) return {};
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return {};
  // DWORD elements align the structure for its cbSize field; the division rounds up, so 10 bytes
  // take 3 elements.
  std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, size, nullptr, nullptr)) return {};
  return Narrow(detail->DevicePath);
}

}  // namespace pravik::usb::win
