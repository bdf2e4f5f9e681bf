#include "tunedeck/win/driver_version_win.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "tunedeck/driver_version.h"

namespace pravik::tunedeck::win {

std::optional<uint64_t> ReadDriverVersion(const std::string& printerName) {
  // Wide calls: a printer named outside the ANSI code page opens too. Use
  // access is all that reading the driver takes, and all that a user who
  // is no administrator is granted.
  std::wstring name = pravik::win::Widen(printerName);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, &defaults)) return std::nullopt;
  const pravik::win::ScopedPrinter printer(handle);
  DWORD needed = 0;
  GetPrinterDriverW(printer.get(), nullptr, 8, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_8W)) return std::nullopt;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer.get(), nullptr, 8, buffer.data(), needed, &needed)) return std::nullopt;
  return reinterpret_cast<const DRIVER_INFO_8W*>(buffer.data())->dwlDriverVersion;
}

std::string GetDriverVersion(const std::string& printerName) {
  return FormatDriverVersion(ReadDriverVersion(printerName).value_or(0));
}

}  // namespace pravik::tunedeck::win
