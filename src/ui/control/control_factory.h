#ifndef UI_CONTROL_CONTROL_FACTORY_H_
#define UI_CONTROL_CONTROL_FACTORY_H_

#include <string>

namespace ui {

class Control;

// The skin element names of the scrolling, list, edit and value controls; null for any other
// name. The skin builder asks here after its own basic elements.
Control* CreateListAndEditControl(const std::wstring& name);

}  // namespace ui

#endif  // UI_CONTROL_CONTROL_FACTORY_H_
