#include "common/language.h"

#include "common/text.h"

namespace pravik {

bool DecideLanguage(LanguageSystem& system) {
  bool useEnglish = system.DefaultUiLanguage() != kLangChinesePrc;
  // The stored setting can only switch to English, never back to Chinese.
  if (std::optional<std::string> value = system.DrvLanguage()) {
    if (AsciiLower(*value).find("english") != std::string::npos) useEnglish = true;
  }
  return useEnglish;
}

}  // namespace pravik
