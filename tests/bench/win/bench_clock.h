// The Windows benchmarks' stopwatch: milliseconds between two readings of
// the performance counter.
#pragma once
#include <windows.h>

namespace pravik::bench {

inline double Millis(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1e3 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace pravik::bench
