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
  const BOOL ok = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                 nullptr, &si, &started);
  const DWORD error = ok ? 0 : GetLastError();
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!ok) {
    // Said here, as every caller's check only sees that nothing started.
    fprintf(stderr, "StartChild: %ls did not start: error %lu\n", exe.c_str(), static_cast<unsigned long>(error));
    return {};
  }
  pravik::win::ScopedProcess process(started);
  if (HANDLE job = ChildrenJob()) AssignProcessToJobObject(job, process.get());
  ResumeThread(process.thread());
  return process;
}

}  // namespace pravik::testing
