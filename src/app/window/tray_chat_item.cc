/*
 * Holds a process-wide flag saying whether the assistant item is offered, and one replaceable
 * toggle callback, which Toggle runs when one is set.
 */
#include "app/window/tray_chat_item.h"

#include <utility>

namespace tray_chat_item {
namespace {

bool g_available = false;

std::function<void()>& ToggleSlot() {
  static std::function<void()> toggle;
  return toggle;
}

}  // namespace

void SetAvailable(bool available) { g_available = available; }

bool IsAvailable() { return g_available; }

void SetToggle(std::function<void()> toggle) { ToggleSlot() = std::move(toggle); }

void Toggle() {
  if (ToggleSlot()) ToggleSlot()();
}

}  // namespace tray_chat_item
