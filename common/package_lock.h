// One installer or remover at a time on the machine: two copies (a second
// double-click while the elevation prompt is slow, two wizards) would
// interleave their inventories, removals and installations, and one could
// remove what the other just installed. Windows holds it as a named mutex
// in the global namespace (common/win/package_win.h).
#pragma once
#include <string>

namespace pravik {

class PackageLock {
 public:
  virtual ~PackageLock() = default;
  // Takes the lock without waiting, for the rest of the process's life;
  // false when another process holds it.
  virtual bool TryTake() = 0;
};

// For tests: held by another process or not.
class MemoryLock final : public PackageLock {
 public:
  bool heldElsewhere = false;
  bool TryTake() override { return !heldElsewhere; }
};

// What a second copy says, by language: it changed nothing.
std::string PackageBusyText(bool useEnglish);

}  // namespace pravik
