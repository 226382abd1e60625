#include "ui/core/event_types.h"

#include <iterator>

namespace ui {

namespace {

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

}  // namespace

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
    if (::GetKeyState(key.virtual_key) < 0)
      state |= key.flag;
  }
  return state;
}

EventType EventTypeFromName(const std::wstring& name) {
  for (const NamedEvent& entry : kNamedEvents) {
    if (name == entry.name)
      return entry.type;
  }
  return EventType::None;
}

}  // namespace ui
