/*
 * Translates between event types and names. Skin words map to event types by a linear search of a
 * fixed table, and a second table, indexed by event number, gives a short name for every type.
 * CurrentKeyState reads the mouse buttons and modifier keys into one set of flags.
 */
#include "ui/core/event_types.h"

#include <iterator>

namespace ui {

namespace {

// One skin word and the event type it selects.
struct NamedEvent {
  const wchar_t* name;
  EventType type;
};

// Compared in this order; a skin names events only through these words (clicks have none).
constexpr NamedEvent kNamedEvents[] = {
    {L"all", EventType::All},
    {L"keydown", EventType::KeyDown},
    {L"keyup", EventType::KeyUp},
    {L"char", EventType::Char},
    {L"syskey", EventType::SysKey},
    {L"setfocus", EventType::SetFocus},
    {L"killfocus", EventType::KillFocus},
    {L"setcursor", EventType::SetCursor},
    {L"mousemove", EventType::MouseMove},
    {L"mouseenter", EventType::MouseEnter},
    {L"mouseleave", EventType::MouseLeave},
    {L"mousehover", EventType::MouseHover},
    {L"buttondown", EventType::ButtonDown},
    {L"buttonup", EventType::ButtonUp},
    {L"rbuttondown", EventType::RButtonDown},
    {L"doubleclick", EventType::DoubleClick},
    {L"select", EventType::Select},
    {L"unselect", EventType::Unselect},
    {L"menu", EventType::Menu},
    {L"scrollwheel", EventType::ScrollWheel},
    {L"scrollchange", EventType::ScrollChange},
    {L"valuechange", EventType::ValueChange},
    {L"return", EventType::Return},
    {L"tab", EventType::Tab},
    {L"windowclose", EventType::WindowClose},
};

// Every type by number, gaps as "?".
constexpr const char* kEventTypeNames[] = {
    "rawdoubleclick", "rawcontextmenu", "focusin",     "focusout",     "none",
    "?",              "all",            "?",           "keydown",      "keyup",
    "char",           "syskey",         "?",           "?",            "mousemove",
    "mouseenter",     "mouseleave",     "mousehover",  "buttondown",   "buttonup",
    "rbuttondown",    "doubleclick",    "menu",        "scrollwheel",  "?",
    "setfocus",       "killfocus",      "windowresize", "setcursor",   "click",
    "select",         "unselect",       "textchange",  "linkclick",    "scrollchange",
    "valuechange",    "return",         "tab",         "windowclose",  "poschange",
};
// The table must have exactly one entry for each number up to PosChange, the last type, so
// indexing by any defined type stays inside it.
static_assert(std::size(kEventTypeNames) == static_cast<size_t>(EventType::PosChange) + 1,
              "one name per event number");

}  // namespace

const char* EventTypeName(EventType type) {
  const auto index = static_cast<size_t>(type);
  // A number past the table's end gives "?", as the gaps in the table do.
  return index < std::size(kEventTypeNames) ? kEventTypeNames[index] : "?";
}

WORD CurrentKeyState() {
  struct KeyFlag {
    int virtual_key;
    WORD flag;
  };
  static constexpr KeyFlag kKeys[] = {
      {VK_RBUTTON, kKeyStateRButton}, {VK_LBUTTON, kKeyStateLButton},
      {VK_SHIFT, kKeyStateShift},     {VK_CONTROL, kKeyStateControl},
      {VK_MENU, kKeyStateAlt},
  };
  WORD state = 0;
  for (const KeyFlag& key : kKeys) {
    // GetKeyState returns a negative value while a key is down, so Shift held with the left button
    // gives kKeyStateShift | kKeyStateLButton.
    if (::GetKeyState(key.virtual_key) < 0)
      state |= key.flag;
  }
  return state;
}

EventType EventTypeFromName(const std::wstring& name) {
  // Matching is exact and case-sensitive, so "KeyDown" is not matched and gives EventType::None,
  // as does any unknown word.
  for (const NamedEvent& entry : kNamedEvents) {
    if (name == entry.name)
      return entry.type;
  }
  return EventType::None;
}

}  // namespace ui
