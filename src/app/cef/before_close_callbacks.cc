/*
 * Keeps a list of shared callback slots. Add returns a Subscription holding a weak pointer to its
 * slot, and resetting or destroying that Subscription empties the slot rather than erasing it.
 * Notify runs every non-empty slot, ignores re-entrant calls and prunes empty slots only after the
 * pass, so unsubscribing during a notification leaves the iteration intact.
 */
#include "app/cef/before_close_callbacks.h"

namespace orbanel_cef {

BeforeCloseCallbacks::Subscription::~Subscription() { Reset(); }

BeforeCloseCallbacks::Subscription::Subscription(Subscription&& other) noexcept
    : entry_(std::move(other.entry_)) {
  // The moved-from subscription no longer refers to the slot, so its destructor leaves the
  // callback alone.
  other.entry_.reset();
}

BeforeCloseCallbacks::Subscription& BeforeCloseCallbacks::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    // The slot this subscription held before is emptied first.
    Reset();
    entry_ = std::move(other.entry_);
    other.entry_.reset();
  }
  return *this;
}

void BeforeCloseCallbacks::Subscription::Reset() {
  // The lock fails once the list and its slots are gone, and then there is nothing to clear.
  if (std::shared_ptr<Callback> entry = entry_.lock()) *entry = nullptr;
  entry_.reset();
}

BeforeCloseCallbacks::Subscription BeforeCloseCallbacks::Add(Callback callback) {
  entries_.push_back(std::make_shared<Callback>(std::move(callback)));
  return Subscription(entries_.back());
}

void BeforeCloseCallbacks::Notify(HWND window) {
  // A Notify from inside a callback returns at once, without running anything.
  if (notifying_) return;
  notifying_ = true;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // Copied, so a closure that unsubscribes itself keeps running to its end.
    std::shared_ptr<Callback> entry = *it;
    if (*entry) {
      Callback callback = *entry;
      callback(window);
    }
  }
  notifying_ = false;
  // Slots emptied during the pass, including by a running callback, are removed here.
  entries_.remove_if([](const std::shared_ptr<Callback>& entry) { return !*entry; });
}

// Emptied slots that have not been pruned yet are not counted.
size_t BeforeCloseCallbacks::size() const {
  size_t count = 0;
  for (const auto& entry : entries_) count += *entry ? 1 : 0;
  return count;
}

}  // namespace orbanel_cef
