#ifndef APP_UTILS_TIME_NUMBER_H_
#define APP_UTILS_TIME_NUMBER_H_

#include <string>

// A decimal number made from the current time (milliseconds since 1970), larger than every one
// given out before in this process, so that two names made in the same millisecond still differ.
// Used for the default names of saved pictures and downloads. Any thread.
std::string TimeNumberText();

#endif  // APP_UTILS_TIME_NUMBER_H_
