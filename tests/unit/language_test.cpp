/*
 * Checks how DecideLanguage combines the system's UI language with an optional stored setting,
 * both served by a fake: the answer is Chinese only for language 2052, and there only if the
 * setting does not contain "english", letter case aside.
 */
#include "common/language.h"

#include <gtest/gtest.h>

namespace pravik {
namespace {

class FakeLanguageSystem : public LanguageSystem {
 public:
  FakeLanguageSystem(uint16_t ui, std::optional<std::string> value) : ui_(ui), value_(std::move(value)) {}
  uint16_t DefaultUiLanguage() override { return ui_; }
  std::optional<std::string> DrvLanguage() override { return value_; }

 private:
  uint16_t ui_;
  std::optional<std::string> value_;
};

TEST(DecideLanguage, SystemLanguageTimesStoredSetting) {
  struct Case {
    uint16_t ui;
    // With 2052, a missing setting decides as an empty one does: not English.
    std::optional<std::string> value;
    bool english;
  } const cases[] = {
      {2052, std::nullopt, false}, {2052, "chinese", false},   {2052, "English_US", true},
      {2052, "xxENGLISHxx", true}, {2052, "", false},          {1033, std::nullopt, true},
      {1033, "chinese", true},     {1031, std::nullopt, true}, {1028, "chinese", true},  // Taiwan is not the PRC
  };
  for (const Case& c : cases) {
    FakeLanguageSystem system(c.ui, c.value);
    EXPECT_EQ(DecideLanguage(system), c.english) << c.ui << " " << c.value.value_or("<none>");
  }
}

}  // namespace
}  // namespace pravik
