// The window thread's runner on Win32: while a run is awaited, a message
// another thread sends to the window is answered, and what the run throws
// comes back to the caller.
#include "common/win/window_runner_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "common/win/process_runner_win.h"

namespace pravik::win {
namespace {

void PumpAll() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The work itself asks the waiting thread's window for its text, as another
// program or the system's hung-window check would, and counts the answers.
TEST(WindowThreadRunner, TheWindowAnswersWhileTheWorkRuns) {
  HWND window = CreateWindowExW(0, L"STATIC", L"answering", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  int answered = 0;
  RunAnswering(
      [&] {
        for (int i = 0; i < 5; ++i) {
          wchar_t text[32] = {};
          DWORD_PTR length = 0;
          if (SendMessageTimeoutW(window, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 1000,
                                  &length) &&
              lstrcmpW(text, L"answering") == 0) {
            ++answered;
          }
          Sleep(50);
        }
      },
      PumpAll);
  EXPECT_EQ(answered, 5);
  DestroyWindow(window);
  EXPECT_THROW(RunAnswering([] { throw std::runtime_error("from the work"); }, PumpAll), std::runtime_error);
}

// A real tool run through it: its exit code and output as the inner runner
// gives them, the pump called while it ran.
TEST(WindowThreadRunner, RunsThroughTheInnerRunner) {
  WinProcessRunner inner;
  std::atomic<int> pumps{0};
  WindowThreadRunner runner(inner, [&] { ++pumps; });
  std::string output;
  const std::string cmd = "\"" + SystemFolder() + "cmd.exe\" /c echo answered& exit 3";
  const std::string quiet = "\"" + SystemFolder() + "cmd.exe\" /c exit 3";
  EXPECT_EQ(runner.RunCaptured(cmd, output, 10000u), 3);
  EXPECT_NE(output.find("answered"), std::string::npos) << output;
  EXPECT_GE(pumps.load(), 1);
  EXPECT_EQ(runner.RunHidden(std::optional<std::string>(quiet), 10000u), 3);
  EXPECT_EQ(runner.RunHidden(std::nullopt), kRunFailed);
}

}  // namespace
}  // namespace pravik::win
