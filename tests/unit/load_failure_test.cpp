#include "common/load_failure.h"

#include <gtest/gtest.h>

namespace pravik {
namespace {

// The DLL, and the function when there is one, by name or by number, in the
// program's language; the system's error code with them.
TEST(LoadFailure, NamesTheDllAndTheFunction) {
  const LoadFailure dll{"iphlpapi.dll", std::nullopt, 126};
  const LoadFailure named{"winspool.drv", "EnumPrintersW", 127};
  const LoadFailure numbered{"comctl32.dll", "#345", 127};
  EXPECT_EQ(LoadFailureLine(dll, "packpurge"), "packpurge: cannot load iphlpapi.dll (error 126)");
  EXPECT_EQ(LoadFailureLine(numbered, "tuneprofile"), "tuneprofile: cannot find #345 in comctl32.dll (error 127)");
  EXPECT_EQ(LoadFailureBoxText(named, true),
            "The function EnumPrintersW of the Windows component winspool.drv could not be found (error 127). The "
            "program ends.");
  EXPECT_EQ(LoadFailureBoxText(named, false), "在 Windows 组件 winspool.drv 中找不到函数 EnumPrintersW（错误 127）。程序将退出。");
  EXPECT_EQ(LoadFailureBoxText(dll, false), "无法加载 Windows 组件 iphlpapi.dll（错误 126）。程序将退出。");
}

}  // namespace
}  // namespace pravik
