// What a program says when a DLL it loads after its start, or a function of
// one, is not there (an older or stripped-down Windows): it names the DLL and
// the function and ends with an exit code of its own, rather than crashing
// with the loader's exception.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pravik {

// The exit code of every program but tuneprofile (whose codes up to 8 are
// taken; it ends with 9): the installer's codes add up to at most 127, and
// 128 is a bit none of them uses.
constexpr int kDllNotLoadedExit = 128;

struct LoadFailure {
  std::string dll;
  // The function's name, or "#N" for one imported by its number; none when
  // the DLL itself could not be loaded.
  std::optional<std::string> function;
  uint32_t error = 0;  // the system's error code
};

// The box's text, in the program's language.
std::string LoadFailureBoxText(const LoadFailure& failure, bool useEnglish);
// The line on standard error: "PROGRAM: cannot load DLL (error N)".
std::string LoadFailureLine(const LoadFailure& failure, const std::string& program);

}  // namespace pravik
