#include "common/load_failure.h"

namespace pravik {

std::string LoadFailureBoxText(const LoadFailure& failure, bool useEnglish) {
  const std::string error = std::to_string(failure.error);
  if (failure.function) {
    return useEnglish ? "The function " + *failure.function + " of the Windows component " + failure.dll +
                            " could not be found (error " + error + "). The program ends."
                      : "在 Windows 组件 " + failure.dll + " 中找不到函数 " + *failure.function + "（错误 " + error +
                            "）。程序将退出。";
  }
  return useEnglish
             ? "The Windows component " + failure.dll + " could not be loaded (error " + error + "). The program ends."
             : "无法加载 Windows 组件 " + failure.dll + "（错误 " + error + "）。程序将退出。";
}

std::string LoadFailureLine(const LoadFailure& failure, const std::string& program) {
  const std::string error = " (error " + std::to_string(failure.error) + ")";
  if (failure.function) return program + ": cannot find " + *failure.function + " in " + failure.dll + error;
  return program + ": cannot load " + failure.dll + error;
}

}  // namespace pravik
