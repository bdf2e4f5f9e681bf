#include "tunedeck/win/driver_version_win.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "common/win/unicode.h"
#include "tunedeck/driver_version.h"

namespace pravik::tunedeck::win {
namespace {

class PrinterHandle {
 public:
  explicit PrinterHandle(const std::string& ansiName) {
    PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterA(const_cast<char*>(ansiName.c_str()), &handle_, &defaults)) handle_ = nullptr;
  }
  ~PrinterHandle() {
    if (handle_) ClosePrinter(handle_);
  }
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

std::string GetDriverVersion(const std::string& printerName) {
  PrinterHandle printer(pravik::win::WideToAnsi(pravik::win::Widen(printerName)));
  if (!printer.get()) return "0.0";
  DWORD needed = 0;
  GetPrinterDriverA(printer.get(), nullptr, 8, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_8A)) return "0.0";
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverA(printer.get(), nullptr, 8, buffer.data(), needed, &needed)) return "0.0";
  const auto* info = reinterpret_cast<const DRIVER_INFO_8A*>(buffer.data());
  return FormatDriverVersion(info->dwlDriverVersion);
}

}  // namespace pravik::tunedeck::win
