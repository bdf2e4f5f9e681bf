// One privileged program at a time on the machine: two copies of the
// installer or remover (a second double-click while the elevation prompt is
// slow), or the install wizard's privileged steps beside a remover, would
// interleave their inventories, removals and installations, and one could
// remove what the other just installed. Windows holds it as a named mutex
// in the global namespace (common/win/package_win.h).
#pragma once
#include <string>

namespace pravik {

class PackageLock {
 public:
  virtual ~PackageLock() = default;
  // Takes the lock without waiting; false when another process holds it.
  // It belongs to the calling thread, as a mutex does: held until that thread
  // releases it or ends (then the system releases it; the next taker counts
  // such a lock as free). True at once while this object holds it already.
  virtual bool TryTake() = 0;
  // Gives it up; from the thread that took it. Nothing when not held.
  virtual void Release() = 0;
};

// For tests: held by another process or not, and by this one or not.
class MemoryLock final : public PackageLock {
 public:
  bool heldElsewhere = false;
  bool held = false;
  bool TryTake() override { return held = held || !heldElsewhere; }
  void Release() override { held = false; }
};

// What a second copy says, by language: it changed nothing.
std::string PackageBusyText(bool useEnglish);

}  // namespace pravik
