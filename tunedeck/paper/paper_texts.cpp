/*
 * Holds the two constant language tables and builds the deletion messages around a paper's name.
 */
#include "tunedeck/paper/paper_texts.h"

namespace pravik::tunedeck {
namespace {

// Designated initializers must follow the order of the fields in PaperTexts, and a field left out
// would silently be an empty text. The 31 in nameTooLong repeats kMaxNameUnits of the paper
// controller, so they must change together, in both languages.
constexpr PaperTexts kChinese{
    .editCaption = "编辑纸张",
    .newCaption = "新建纸张",
    .overwriteQuestion = "已有同名的纸张，要覆盖吗？",
    .warningCaption = "警告",
    .createFailed = "创建纸张失败!!!",
    .saveFailed = "保存纸张失败!!!",
    .errorCaption = "错误",
    .nameTooLong = "纸张名称太长(最多31个字符)!!!",
    .deletePrefix = "确定要删除纸张 [",
    .deleteSuffix = "] 吗?",
    .noticeCaption = "提示",
    .deleteFailedPrefix = "删除纸张 [",
    .deleteFailedSuffix = "] 失败!!!",
};

constexpr PaperTexts kEnglish{
    .editCaption = "Edit Paper",
    .newCaption = "New Paper",
    .overwriteQuestion = "PaperName Exist, Overwrite?",
    .warningCaption = "Warning",
    .createFailed = "Create Paper Fail!!!",
    .saveFailed = "Save Paper Fail!!!",
    .errorCaption = "Error",
    .nameTooLong = "PaperName Too Long (31 Characters At Most)!!!",
    .deletePrefix = "Confirm To Delete Paper [",
    .deleteSuffix = "] ?",
    .noticeCaption = "Notice",
    .deleteFailedPrefix = "Delete Paper [",
    .deleteFailedSuffix = "] Fail!!!",
};

}  // namespace

// The name goes in unchanged: "A5" gives "Confirm To Delete Paper [A5] ?" in English.
std::string PaperTexts::DeleteQuestion(std::string_view name) const {
  return std::string(deletePrefix) + std::string(name) + std::string(deleteSuffix);
}

std::string PaperTexts::DeleteFailed(std::string_view name) const {
  return std::string(deleteFailedPrefix) + std::string(name) + std::string(deleteFailedSuffix);
}

// Both tables have static storage, so callers may keep the reference.
const PaperTexts& GetPaperTexts(bool useEnglish) { return useEnglish ? kEnglish : kChinese; }

}  // namespace pravik::tunedeck
