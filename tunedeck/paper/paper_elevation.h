// A paper change made with administrator rights. Adding, changing and
// deleting forms changes the print server's own table, which a standard user
// may not do; the panel then makes each such change in one elevated run of
// itself, which does that change alone and shows no window. Any program of
// the user can start that run, so its command line is read strictly: one
// operation, one form name, its sizes for an add or a change, nothing else.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/spooler.h"

namespace pravik::tunedeck {

enum class PaperChangeKind { kAdd, kChange, kDelete };

struct PaperChange {
  PaperChangeKind kind = PaperChangeKind::kAdd;
  // The name, and for an add or a change the sizes; the flags are always
  // those of a user form.
  SpoolerForm form;
  bool operator==(const PaperChange&) const = default;
};

// The elevated run's exit codes.
constexpr int kPaperRunDone = 0;
constexpr int kPaperRunRefused = 1;          // the spooler did not take the change
constexpr int kPaperRunBadCommandLine = 87;  // nothing was looked at or changed

// Whether the command line asks for the elevated run: some argument begins
// with its operation's prefix. Checked before anything else, so that such a
// command line never shows the panel.
bool AsksForPaperRun(const std::vector<std::string>& arguments);

// The run's parameters for a change: "-paper-form:add|change|delete", then
// "-name:NAME" in double quotes, then for an add or a change
// "-size:W,H,LEFT,TOP,RIGHT,BOTTOM" in thousandths of a millimetre. Nothing
// when the change cannot be passed so that the run reads it back the same.
std::optional<std::string> PaperRunParameters(const PaperChange& change);

// The change from the run's own command line (argument 0 first): exactly the
// arguments above, in that order; a name of 1 to 31 UTF-16 units without
// control characters or double quotes, not ending in a backslash; sizes as
// six signed decimal integers of 32 bits, the width and height above 0.
std::optional<PaperChange> ReadPaperRunRequest(const std::vector<std::string>& arguments);

// The change made on `printer` (a printer's or the server's handle): whether
// the spooler took it.
bool ApplyPaperChange(SpoolerPrinter& printer, const PaperChange& change);

// The elevated run itself: the change on the print server's table, its
// outcome as an exit code.
int RunPaperChange(SpoolerPort& spooler, const std::vector<std::string>& arguments);

enum class PaperRunResult { kDone, kFailed, kPromptRefused };

// Where the panel's paper changes go once the forms cannot be changed here.
class PaperElevation {
 public:
  virtual ~PaperElevation() = default;
  // Whether this process's rights cannot change forms: its token holds no
  // enabled administrator group.
  virtual bool Needed() = 0;
  // Runs the change elevated, with its prompt owned by `ownerWindow`, and
  // waits for it.
  virtual PaperRunResult Run(const PaperChange& change, uintptr_t ownerWindow) = 0;
};

}  // namespace pravik::tunedeck
