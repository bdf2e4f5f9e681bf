// A whole remover run under Wine, less its documented pauses (1,000 ms after
// each package removal, 2,000 ms around a spooler start): packpurge.exe in a
// copy of the sample package with the devcon stand-in, whose store lists one
// package of the provider, so that every step runs each time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/win/files_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/unicode.h"
#include "tests/bench/win/bench_clock.h"
#include "tests/support/win/scratch_folder.h"

namespace {

using namespace pravik;

using pravik::bench::Millis;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

int main() {
  testing::ScratchFolder package;
  const std::string bin = win::ProgramFolder();
  for (const char* program : {"packpurge.exe", "devcon_x64.exe", "devcon_x32.exe"}) {
    CopyFileW(win::Widen(bin + program).c_str(), win::Widen(package.path() + program).c_str(), FALSE);
  }
  win::WinFileSystem files;
  const std::string sample = PRAVIK_SAMPLE_PACKAGE;
  for (const char* file : {"install_papers.ini", "driver\\pravik.inf", "driver\\pravik.gpd"}) {
    package.Write(file, files.ReadAll(sample + file).value_or(""));
  }
  package.Write("devcon_state.txt", "package oem41.inf|Selmar|Printers\r\n");

  win::WinProcessRunner runner;
  std::string command(1, '"');
  command += package.path() + "packpurge.exe\"";
  std::vector<double> times;
  constexpr int kRuns = 5;
  for (int i = 0; i < kRuns; ++i) {
    std::string output;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int code = runner.RunCaptured(command, output);
    QueryPerformanceCounter(&end);
    if (code != 0) std::printf("  run %d: exit code %d\n", i, code);
    const size_t started = Count(output, "Start Service Spooler...") - Count(output, "Start Fail");
    const double pauses = 1000.0 * static_cast<double>(Count(output, "delete inf package:")) + 2000.0 * started;
    times.push_back(Millis(start, end) - pauses);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-44s median %7.1f ms, min %7.1f, max %7.1f over %d runs\n", "packpurge run, less its pauses",
              times[times.size() / 2], times.front(), times.back(), kRuns);
  return 0;
}
