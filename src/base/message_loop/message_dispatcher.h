#ifndef BASE_MESSAGE_LOOP_MESSAGE_DISPATCHER_H_
#define BASE_MESSAGE_LOOP_MESSAGE_DISPATCHER_H_

#include <windows.h>

namespace velt {

// Takes over the dispatch of the Windows messages that a UI loop's run fetches. Returning false
// ends that run.
class MessageDispatcher {
 public:
  virtual ~MessageDispatcher() = default;
  virtual bool Dispatch(const MSG& message) = 0;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_MESSAGE_DISPATCHER_H_
