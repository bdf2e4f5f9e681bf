// The spooler port on winspool: the "A" functions at level 1, names in the
// ANSI code page.
#pragma once
#include "common/spooler.h"
#include "common/text.h"

namespace pravik::win {

class WinSpooler final : public SpoolerPort {
 public:
  explicit WinSpooler(const AnsiCodec& codec) : codec_(codec) {}

  std::unique_ptr<SpoolerPrinter> Open(std::string_view printerName) override;
  std::unique_ptr<SpoolerPrinter> OpenServer() override;

 private:
  const AnsiCodec& codec_;
};

}  // namespace pravik::win
