// The spooler port on winspool: the "A" functions at level 1, names in the
// ANSI code page.
#pragma once
#include <windows.h>

#include <winspool.h>

#include <string>

#include "common/spooler.h"
#include "common/text.h"

namespace pravik::win {

// The adapter's one translation each way between a form and the spooler's
// record of it. The record points into ansiName, which the caller keeps.
FORM_INFO_1A FormInfo(const SpoolerForm& form, std::string& ansiName);
SpoolerForm FormFromInfo(const FORM_INFO_1A& info, const AnsiCodec& codec);

class WinSpooler final : public SpoolerPort {
 public:
  explicit WinSpooler(const AnsiCodec& codec) : codec_(codec) {}

  std::unique_ptr<SpoolerPrinter> Open(std::string_view printerName) override;
  std::unique_ptr<SpoolerPrinter> OpenServer() override;
  std::optional<std::vector<SpoolerPrinterInfo>> ListPrinters() override;
  bool MakeDefault(std::string_view printerName) override;
  bool RemovePrinter(std::string_view printerName) override;
  bool RemovePrinterDriver(std::string_view driverName, std::string_view environment) override;
  bool AddRawTcpPort(std::string_view portName, std::string_view host, uint32_t tcpPort) override;

 private:
  const AnsiCodec& codec_;
};

}  // namespace pravik::win
