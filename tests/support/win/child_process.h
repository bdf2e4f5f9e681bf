// Starting a helper program (a simulator) from a Wine test.
#pragma once
#include <windows.h>

#include <string>

#include "common/win/scoped.h"

namespace pravik::testing {

// Starts exe with commandLine. The child's standard handles are NUL: under
// Wine a child otherwise keeps the test runner's output pipe open, and a
// child that outlives the test would keep the runner waiting. The child also
// joins a job that ends it when this test process ends, however it ends.
// Nothing when three tries cannot start it; each failed try is said on stderr.
pravik::win::ScopedProcess StartChild(const std::wstring& exe, std::wstring commandLine);

}  // namespace pravik::testing
