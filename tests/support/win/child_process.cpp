#include "tests/support/win/child_process.h"

#include <cstdio>

namespace pravik::testing {
namespace {

// One job for every child of this process, closed only when the process
// ends, which ends the children with it.
HANDLE ChildrenJob() {
  static HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made != nullptr) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return made;
  }();
  return job;
}

}  // namespace

pravik::win::ScopedProcess StartChild(const std::wstring& exe, std::wstring commandLine) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION started{};
  // A start under Wine on a busy machine has failed at once, with nothing
  // wrong in the program or its line: each failure is said here, as every
  // caller's check only sees that nothing started, and it is tried three times.
  BOOL ok = FALSE;
  for (int attempt = 1; attempt <= 3 && !ok; ++attempt) {
    std::wstring line = commandLine;  // CreateProcessW may write to it
    ok = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        &started);
    if (!ok) {
      fprintf(stderr, "StartChild: %ls did not start (attempt %d): error %lu\n", exe.c_str(), attempt,
              static_cast<unsigned long>(GetLastError()));
      Sleep(200);
    }
  }
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!ok) return {};
  pravik::win::ScopedProcess process(started);
  if (HANDLE job = ChildrenJob()) AssignProcessToJobObject(job, process.get());
  ResumeThread(process.thread());
  return process;
}

}  // namespace pravik::testing
