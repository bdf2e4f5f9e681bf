// The last-chance guard of a console program: whatever escapes its body is
// reported and ends the program with a code of its own, never with one that
// means something else (a crash's code, or a result code of the program's).
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace pravik {

inline int RunWithLastChance(const std::function<int()>& body, const std::function<void(std::string_view)>& report,
                             int abortedCode) {
  try {
    return body();
  } catch (const std::exception& e) {
    report(std::string("stopped on an unexpected error: ") + e.what());
  } catch (...) {
    report("stopped on an unexpected error");
  }
  return abortedCode;
}

}  // namespace pravik
