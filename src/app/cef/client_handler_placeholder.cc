/*
 * GetInstance always gives null, and AddBeforeCloseCallback registers the callback with
 * before_close_callbacks_ and returns the subscription it gets back.
 */
#include "app/cef/client_handler_placeholder.h"

#include <utility>

namespace orbanel_cef {

ClientHandler* ClientHandler::GetInstance() { return nullptr; }

BeforeCloseCallbacks::Subscription ClientHandler::AddBeforeCloseCallback(
    BeforeCloseCallbacks::Callback callback) {
  return before_close_callbacks_.Add(std::move(callback));
}

}  // namespace orbanel_cef
