#pragma once
#include "common/language.h"

namespace pravik::win {

// GetSystemDefaultUILanguage and HKLM\SOFTWARE\Selmar\Printer "drv_language",
// read from the registry's native view, where the reg tool writes it.
class RegistryLanguageSystem final : public LanguageSystem {
 public:
  uint16_t DefaultUiLanguage() override;
  std::optional<std::string> DrvLanguage() override;
};

// The language rule against this machine.
bool DecideLanguage();

}  // namespace pravik::win
