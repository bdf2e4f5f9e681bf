#include "common/win/language_win.h"

#include <windows.h>

#include <cstring>

#include "common/win/scoped.h"

namespace pravik::win {

uint16_t RegistryLanguageSystem::DefaultUiLanguage() { return GetSystemDefaultUILanguage(); }

std::optional<std::string> RegistryLanguageSystem::DrvLanguage() {
  HKEY raw;
  // The setting is written by the system's native reg tool, so it lives in
  // the native view: a 32-bit build on 64-bit Windows must not read the
  // WOW6432Node copy. (32-bit Windows ignores the flag.)
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Selmar\\Printer", 0, KEY_READ | KEY_WOW64_64KEY, &raw) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  ScopedKey key(raw);
  // The value's type is not examined: any bytes that fit are read as text.
  char buffer[256];
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key.get(), "drv_language", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  const void* nul = std::memchr(buffer, '\0', size);
  size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - buffer) : size;
  return std::string(buffer, length);
}

bool DecideLanguage() {
  RegistryLanguageSystem system;
  return pravik::DecideLanguage(system);
}

}  // namespace pravik::win
