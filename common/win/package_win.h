// The housekeeping routines' ports on Win32: the driver store through
// SetupAPI, and the progress lines on standard output.
#pragma once
#include "common/package_inventory.h"
#include "common/package_lock.h"
#include "common/win/scoped.h"

namespace pravik::win {

// SetupUninstallOEMInfW with SUOI_FORCEDELETE.
class WinDriverStore final : public DriverStore {
 public:
  std::optional<std::string> UninstallOemPackage(std::string_view publishedName) override;
};

// A mutex named in the global namespace, so that it holds across sessions
// (an installer started by a deployment tool and one by the user). It is
// owned by the thread that took it, until that thread releases it or ends,
// however it ends; a mutex whose holder ended without releasing it is taken
// as free.
class WinPackageLock final : public PackageLock {
 public:
  bool TryTake() override;
  void Release() override;

 private:
  ScopedHandle mutex_;
};

// Lines on the process's standard output, written through at once so that a
// redirected output keeps its order with the tools' own. A file or pipe gets
// the ANSI code page, as a caller that parses it expects; a console window
// gets UTF-16, so that a name outside the code page shows whole. Nothing when
// there is no standard output (a program started without a console or a
// redirection). With standardError, the same on standard error.
class StdoutLines final : public LineOutput {
 public:
  explicit StdoutLines(const AnsiCodec& codec, bool standardError = false)
      : codec_(codec), standardError_(standardError) {}
  void Print(std::string_view text) override;

 private:
  const AnsiCodec& codec_;
  bool standardError_;
};

}  // namespace pravik::win
