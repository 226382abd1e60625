#pragma once

#include <atomic>

namespace cefstandin {

// How many objects of one kind are alive, for the automation channel's "live_objects": a test
// that opens and closes browsers or frames many times sees that each one goes again. A member of
// the counted class; copies count as objects of their own.
// Thread: any.
template <typename Counted>
class LiveCount {
 public:
  LiveCount() { ++live_; }
  LiveCount(const LiveCount&) { ++live_; }
  LiveCount& operator=(const LiveCount&) = default;
  ~LiveCount() { --live_; }

  static int live() { return live_.load(); }

 private:
  static inline std::atomic<int> live_{0};
};

}  // namespace cefstandin
