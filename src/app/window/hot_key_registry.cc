#include "app/window/hot_key_registry.h"

#include <commctrl.h>

#include <string>

namespace HotKeyRegistry {
namespace {

std::list<Record>& MutableRecords() {
  static std::list<Record> records;
  return records;
}

bool IdTaken(int id) {
  for (const Record& record : MutableRecords()) {
    if (record.id == id)
      return true;
  }
  return false;
}

// An identifier from an atom named after the tick count. Two keys registered within one tick
// would get the same atom and replace each other, so the name never repeats in this process.
int NewHotKeyId() {
  static DWORD last_name = 0;
  DWORD name = ::GetTickCount();
  if (name <= last_name)
    name = last_name + 1;
  for (;;) {
    last_name = name;
    int id = ::AddAtomW(std::to_wstring(name).c_str());
    if (id == 0)
      id = static_cast<int>(name);
    if (id == 0 || !IdTaken(id))
      return id;
    ++name;
  }
}

UINT Modifiers(int code) {
  const int flags = (code >> 8) & 0xFF;
  UINT modifiers = 0;
  if (flags & HOTKEYF_ALT)
    modifiers |= MOD_ALT;
  if (flags & HOTKEYF_CONTROL)
    modifiers |= MOD_CONTROL;
  if (flags & HOTKEYF_SHIFT)
    modifiers |= MOD_SHIFT;
  return modifiers;
}

}  // namespace

bool Register(HWND window, int code) {
  if ((code & 0xFFFF) == 0)
    return true;
  const int id = NewHotKeyId();
  if (id == 0 || window == nullptr)
    return false;
  if (!::RegisterHotKey(window, id, Modifiers(code), code & 0xFF))
    return false;
  MutableRecords().push_back(Record{window, id, static_cast<WORD>(code & 0xFFFF)});
  return true;
}

bool UnregisterAll(HWND window) {
  bool all = true;
  std::list<Record>& records = MutableRecords();
  for (auto it = records.begin(); it != records.end();) {
    if (it->window != window) {
      ++it;
      continue;
    }
    if (!::UnregisterHotKey(window, it->id))
      all = false;
    it = records.erase(it);
  }
  return all;
}

const std::list<Record>& Records() { return MutableRecords(); }

}  // namespace HotKeyRegistry
