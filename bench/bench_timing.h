// Timing for the benchmark programs: a millisecond clock and the best of several runs.
#ifndef BENCH_BENCH_TIMING_H_
#define BENCH_BENCH_TIMING_H_

#include <windows.h>

#include <algorithm>
#include <functional>

inline double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart * 1000.0 / frequency.QuadPart;
}

// The best of |runs| timings: the least disturbed by the other work on the machine.
inline double BestMs(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    work();
    best = std::min(best, NowMs() - start);
  }
  return best;
}

#endif  // BENCH_BENCH_TIMING_H_
