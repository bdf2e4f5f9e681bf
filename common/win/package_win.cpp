#include "common/win/package_win.h"

#include <windows.h>

#include <setupapi.h>

#include "common/win/unicode.h"

namespace pravik::win {

std::optional<std::string> WinDriverStore::UninstallOemPackage(std::string_view publishedName) {
  const std::wstring wide = Widen(publishedName);
  if (SetupUninstallOEMInfW(wide.c_str(), SUOI_FORCEDELETE, nullptr)) return std::nullopt;
  const DWORD error = GetLastError();
  // Gone already, by another hand: nothing stays.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return SystemErrorText(error);
}

bool WinPackageLock::TryTake() {
  // Already taken by an earlier call; another wait by the owning thread would only raise the
  // mutex's count.
  if (mutex_) return true;
  mutex_.Reset(CreateMutexW(nullptr, FALSE, L"Global\\PravikDriverPackage"));
  // No mutex (the name taken by an object of another kind): not ours to run.
  if (!mutex_) return false;
  const DWORD taken = WaitForSingleObject(mutex_.get(), 0);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) return true;
  // Held elsewhere, or the wait failed. Dropping the handle keeps a set mutex_ meaning "taken", so
  // a later call tries afresh.
  mutex_.Reset(nullptr);
  return false;
}

void WinPackageLock::Release() {
  if (!mutex_) return;
  ReleaseMutex(mutex_.get());
  mutex_.Reset(nullptr);
}

void StdoutLines::Print(std::string_view text) {
  HANDLE out = GetStdHandle(standardError_ ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode fails on a file or pipe, which is how the two kinds of output are told apart.
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Widen(text);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string ansi = codec_.ToAnsi(text);
  WriteFile(out, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

}  // namespace pravik::win
