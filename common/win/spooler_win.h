// The spooler port on winspool: the wide ("W") functions, so that a printer,
// driver or form name in any language reaches the spooler whole.
#pragma once
#include <windows.h>

#include <winspool.h>

#include <string>

#include "common/spooler.h"

namespace pravik::win {

// The adapter's one translation each way between a form and the spooler's
// record of it. The record points into wideName, which the caller keeps.
FORM_INFO_1W FormInfo(const SpoolerForm& form, std::wstring& wideName);
SpoolerForm FormFromInfo(const FORM_INFO_1W& info);

class WinSpooler final : public SpoolerPort {
 public:
  std::unique_ptr<SpoolerPrinter> Open(std::string_view printerName) override;
  std::unique_ptr<SpoolerPrinter> OpenServer() override;
  std::optional<std::vector<SpoolerPrinterInfo>> ListPrinters() override;
  bool MakeDefault(std::string_view printerName) override;
  bool RemovePrinter(std::string_view printerName) override;
  bool RemovePrinterDriver(std::string_view driverName, std::string_view environment) override;
  std::optional<std::vector<std::string>> ListPrinterDrivers(std::string_view environment) override;
  bool AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) override;
};

}  // namespace pravik::win
