/*
 * Maps a skin element name to a new control of the matching class, or null when the name is not
 * one of these. Under UI_SETUP_BUILD, combo.h is not included, so Combo is taken from the older
 * headers, and ListLabelElement becomes available as well.
 */
#include "ui/control/control_factory.h"

#ifdef UI_SETUP_BUILD
#include "ui/control/older/list_label_element.h"
#include "ui/control/older/older_combo.h"
#else
#include "ui/control/combo.h"
#endif
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/progress.h"
#include "ui/control/rich_edit.h"
#include "ui/control/scroll_bar.h"
#include "ui/control/slider.h"
#include "ui/control/tab_box.h"
#include "ui/control/tree_view.h"
#include "ui/layout/layout.h"

namespace ui {

Control* CreateListAndEditControl(const std::wstring& name) {
  // Names are compared exactly, letter case included; the caller owns the returned control.
  if (name == L"Progress") return new Progress();
  if (name == L"Slider") return new Slider();
  if (name == L"ScrollBar") return new ScrollBar();
  if (name == L"RichEdit") return new RichEdit();
  if (name == L"Combo") return new Combo();
  if (name == L"TabBox") return new TabBox();
  if (name == L"ListBox") return new ListBox(std::make_unique<Layout>());
  if (name == L"VListBox") return new VListBox();
  if (name == L"HListBox") return new HListBox();
  if (name == L"TileListBox") return new TileListBox();
  if (name == L"ListContainerElement") return new ListContainerElement();
  if (name == L"TreeView") return new TreeView();
  if (name == L"TreeNode") return new TreeNode();
#ifdef UI_SETUP_BUILD
  if (name == L"ListLabelElement") return new ListLabelElement();
#endif
  return nullptr;
}

}  // namespace ui
