// What a captured run costs under Wine: a child that prints 200 KB (three
// times what the capture keeps) through RunCaptured, next to the same child
// printing nothing, so that the process start and the reading show apart.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/win/process_runner_win.h"
#include "tests/bench/win/bench_clock.h"

namespace {

using namespace pravik;

using pravik::bench::Millis;

void Measure(const char* what, const std::string& args, int runs) {
  win::WinProcessRunner runner;
  std::string child(1, '"');  // piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + s
  child += win::ProgramFolder() + "runner_child.exe\" " + args;
  std::vector<double> times;
  size_t kept = 0;
  for (int i = 0; i < runs; ++i) {
    std::string output;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int code = runner.RunCaptured(child, output);
    QueryPerformanceCounter(&end);
    if (code != 0) std::printf("  run %d: exit code %d\n", i, code);
    kept = output.size();
    times.push_back(Millis(start, end));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-34s median %7.1f ms, min %7.1f, max %7.1f over %d runs (%zu bytes kept)\n", what,
              times[times.size() / 2], times.front(), times.back(), runs, kept);
}

}  // namespace

int main() {
  Measure("RunCaptured, child prints nothing", "--exit 0", 10);
  Measure("RunCaptured, child prints 200 KB", "--print 204800", 10);
  return 0;
}
