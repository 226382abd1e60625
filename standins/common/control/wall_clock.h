#ifndef STANDIN_CONTROL_WALL_CLOCK_H_
#define STANDIN_CONTROL_WALL_CLOCK_H_

#include <json/json.h>

#include <cstdint>

namespace standin {

// Microseconds since 1970 on the system's wall clock, to the microsecond where the system keeps
// it that finely. The one clock every process of a run shares (and a test's own script with
// them), so times taken in different processes can be set side by side: the channels stamp the
// hops of a message with it.
int64_t WallClockMicros();

// The wall clock now as a JSON number.
inline Json::Value WallClockStamp() { return static_cast<Json::Int64>(WallClockMicros()); }

}  // namespace standin

#endif  // STANDIN_CONTROL_WALL_CLOCK_H_
