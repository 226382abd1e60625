#pragma once

#include "include/cef_process_message.h"

namespace cefstandin {

// A message whose argument list is |args| itself, not a copy of each of its values: a message
// from the renderer arrives with its arguments already read into a list of their own.
CefRefPtr<CefProcessMessage> ProcessMessageWithArguments(const CefString& name,
                                                         CefRefPtr<CefListValue> args);

}  // namespace cefstandin
