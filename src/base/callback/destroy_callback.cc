/*
 * Runs the stored closures once each, in order, when the object is destroyed.
 */
#include "base/callback/destroy_callback.h"

#include <utility>

namespace velt {

SupportDestroyCallback::~SupportDestroyCallback() {
  for (auto& callback : destroy_callbacks_) {
    // Empty closures are skipped.
    if (callback)
      callback();
  }
}

void SupportDestroyCallback::AddDestroyCallback(std::function<void()> callback) {
  destroy_callbacks_.push_back(std::move(callback));
}

}  // namespace velt
