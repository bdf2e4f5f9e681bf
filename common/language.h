// The suite's one language rule: Chinese only on a Chinese (PRC) system whose
// stored language setting does not ask for English.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pravik {

constexpr uint16_t kLangChinesePrc = 0x0804;  // 2052

// Where the rule gets its two facts from.
class LanguageSystem {
 public:
  virtual ~LanguageSystem() = default;
  virtual uint16_t DefaultUiLanguage() = 0;
  // The raw "drv_language" value, or nothing when the key or value is
  // missing or cannot be read.
  virtual std::optional<std::string> DrvLanguage() = 0;
};

// Returns true when the program must show English.
bool DecideLanguage(LanguageSystem& system);

}  // namespace pravik
