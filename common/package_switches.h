// The command line of the installer and the remover, read the way
// deployment tools and administrators spell switches: a request for help
// (/?, -?, /help, -h, --help) and /quiet (/q), in any case. A word that is
// none of the program's switches is a bad command line: the program then
// prints its usage and changes nothing, since a typo must never run a
// removal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pravik {

struct PackageSwitches {
  enum class Run { kSequence, kHelp, kBadLine } run = Run::kSequence;
  bool quiet = false;
  std::string bad;  // the first argument that is no switch of the program
};

// `arguments` include argument 0, the program's path, which is never read as
// a switch. With `languageSwitch`, an argument that starts with "-language:"
// once one pair of quotes is removed is the installer's language switch,
// whatever its value. A bad argument wins over a request for help.
PackageSwitches ReadPackageSwitches(const std::vector<std::string>& arguments, bool languageSwitch);

// An argument without one pair of double quotes around it.
std::string_view Unquoted(std::string_view argument);

// The exit code of a bad command line: its bits are those of failures no
// run can have together, so it reads as none of their sums.
constexpr int kBadCommandLine = 87;

// "PROGRAM: unknown argument ARG" for a bad command line.
std::string BadArgumentText(std::string_view program, std::string_view argument);

}  // namespace pravik
