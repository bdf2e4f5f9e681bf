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
// Nothing when three tries cannot start it (CreateProcessTried).
pravik::win::ScopedProcess StartChild(const std::wstring& exe, const std::wstring& commandLine);

// CreateProcessW, tried three times 200 ms apart: a start under Wine on a busy
// machine has failed at once, with nothing wrong in the program or its line.
// Each failed try is said on stderr, as a caller's check only sees that
// nothing started; after the last, GetLastError gives its error.
BOOL CreateProcessTried(const std::wstring& exe, const std::wstring& commandLine, BOOL inheritHandles, DWORD flags,
                        const STARTUPINFOW& si, PROCESS_INFORMATION& started);

}  // namespace pravik::testing
