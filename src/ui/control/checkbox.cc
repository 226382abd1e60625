/*
 * Instantiates the check box once for its Control and Box forms.
 */
#include "ui/control/checkbox.h"

namespace ui {

template class CheckBoxTemplate<Control>;
template class CheckBoxTemplate<Box>;

}  // namespace ui
