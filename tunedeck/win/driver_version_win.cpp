#include "tunedeck/win/driver_version_win.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "tunedeck/driver_version.h"

namespace pravik::tunedeck::win {
namespace {

pravik::win::ScopedPrinter OpenPrinterAnsi(const std::string& ansiName) {
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterA(const_cast<char*>(ansiName.c_str()), &handle, &defaults)) return {};
  return pravik::win::ScopedPrinter(handle);
}

}  // namespace

std::string GetDriverVersion(const std::string& printerName) {
  pravik::win::ScopedPrinter printer = OpenPrinterAnsi(pravik::win::WideToAnsi(pravik::win::Widen(printerName)));
  if (!printer) return "0.0";
  DWORD needed = 0;
  GetPrinterDriverA(printer.get(), nullptr, 8, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_8A)) return "0.0";
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverA(printer.get(), nullptr, 8, buffer.data(), needed, &needed)) return "0.0";
  const auto* info = reinterpret_cast<const DRIVER_INFO_8A*>(buffer.data());
  return FormatDriverVersion(info->dwlDriverVersion);
}

}  // namespace pravik::tunedeck::win
