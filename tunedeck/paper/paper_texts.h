// Every text the paper handlers show, in the panel's two languages.
#pragma once
#include <string>
#include <string_view>

namespace pravik::tunedeck {

struct PaperTexts {
  std::string_view editCaption;
  std::string_view newCaption;
  std::string_view overwriteQuestion;
  std::string_view warningCaption;
  std::string_view createFailed;
  std::string_view saveFailed;
  std::string_view errorCaption;
  std::string_view nameTooLong;
  std::string_view deletePrefix;  // the question is prefix + name + suffix
  std::string_view deleteSuffix;
  std::string_view noticeCaption;
  std::string_view deleteFailedPrefix;  // the failure is prefix + name + suffix
  std::string_view deleteFailedSuffix;

  std::string DeleteQuestion(std::string_view name) const;
  std::string DeleteFailed(std::string_view name) const;
};

const PaperTexts& GetPaperTexts(bool useEnglish);

}  // namespace pravik::tunedeck
