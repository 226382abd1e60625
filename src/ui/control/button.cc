/*
 * Instantiates the button once for both bases the header declares extern.
 */
#include "ui/control/button.h"

namespace ui {

template class ButtonTemplate<Control>;
template class ButtonTemplate<Box>;

}  // namespace ui
