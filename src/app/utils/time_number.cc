/*
 * Hands out strictly increasing millisecond stamps, kept in one atomic shared by all threads.
 */
#include "app/utils/time_number.h"

#include <atomic>
#include <chrono>
#include <cstdint>

std::string TimeNumberText() {
  static std::atomic<int64_t> last{0};
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  int64_t previous = last.load();
  int64_t next;
  do {
    // Two calls within millisecond 1000 give 1000 and 1001; a failed exchange reloads |previous|
    // and retries.
    next = now > previous ? now : previous + 1;
  } while (!last.compare_exchange_weak(previous, next));
  return std::to_string(next);
}
