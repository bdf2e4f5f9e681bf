// Starting a helper program (a simulator) from a Wine test.
#pragma once
#include <windows.h>

#include <string>

namespace pravik::testing {

// Starts exe with commandLine. The child's standard handles are NUL: under
// Wine a child otherwise keeps the test runner's output pipe open, and a
// child that outlives the test would keep the runner waiting. The child also
// joins a job that ends it when this test process ends, however it ends.
bool StartChild(const std::wstring& exe, std::wstring commandLine, PROCESS_INFORMATION& process);

}  // namespace pravik::testing
