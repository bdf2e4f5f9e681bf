// The panel's paper changes with administrator rights on Windows: an
// elevated run of tunedeck itself, started by its own path through the
// shell's "runas" verb, its prompt owned by the window that asked.
#pragma once
#include <string>

#include "common/process_runner.h"
#include "tunedeck/paper/paper_elevation.h"

namespace pravik::tunedeck::win {

class ShellPaperElevation final : public PaperElevation {
 public:
  // `self`: this program's file; `folder`: where the run starts.
  ShellPaperElevation(ProcessRunner& runner, std::string self, std::string folder)
      : runner_(runner), self_(std::move(self)), folder_(std::move(folder)) {}
  bool Needed() override;
  PaperRunResult Run(const PaperChange& change, uintptr_t ownerWindow) override;

 private:
  ProcessRunner& runner_;
  std::string self_, folder_;
};

}  // namespace pravik::tunedeck::win
