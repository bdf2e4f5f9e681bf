/*
 * Starts helper programs and ties them to the life of the test process. StartChild gives the child
 * NUL for its standard handles, has CreateProcessTried create it suspended, puts it in the one job
 * from ChildrenJob and only then lets it run. In that order, whatever the child itself starts
 * begins inside the job too. A start that fails comes back as an empty ScopedProcess.
 */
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
    // A null handle is kept as well, since the static is set only once; children then run without
    // a job.
    return made;
  }();
  return job;
}

}  // namespace

BOOL CreateProcessTried(const std::wstring& exe, const std::wstring& commandLine, BOOL inheritHandles, DWORD flags,
                        const STARTUPINFOW& si, PROCESS_INFORMATION& started) {
  DWORD error = 0;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    std::wstring line = commandLine;  // CreateProcessW may write to it
    STARTUPINFOW startup = si;
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr, &startup,
                       &started)) {
      return TRUE;
    }
    error = GetLastError();
    fprintf(stderr, "%ls did not start (try %d of 3): error %lu\n", exe.c_str(), attempt,
            static_cast<unsigned long>(error));
    if (attempt < 3) Sleep(200);
  }
  // Printing may have changed the last error, so the third try's is put back for the caller.
  SetLastError(error);
  return FALSE;
}

pravik::win::ScopedProcess StartChild(const std::wstring& exe, const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessTried(exe, commandLine, TRUE, CREATE_SUSPENDED, si, started);
  // A started child has its own inherited copy, so this one is closed either way.
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!ok) return {};
  pravik::win::ScopedProcess process(started);
  if (HANDLE job = ChildrenJob()) AssignProcessToJobObject(job, process.get());
  ResumeThread(process.thread());
  return process;
}

}  // namespace pravik::testing
