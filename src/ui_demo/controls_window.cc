/*
 * Wires the second demo page after its skin has loaded, looking up each control by name and
 * skipping any the skin lacks. Lists, tree and combo are seeded with rows styled like the
 * "demo_item" class, and the rich edits, slider, tabs and menu button get listeners. Most
 * listeners report through SetStatus, which writes into the "status" label. The popup menu is
 * built on each click of the menu button and wires its own list the same way.
 */
#include "ui_demo/controls_window.h"

#include "ui/control/combo.h"
#include "ui/control/label.h"
#include "ui/control/list_box.h"
#include "ui/control/list_element.h"
#include "ui/control/menu.h"
#include "ui/control/option.h"
#include "ui/control/rich_edit.h"
#include "ui/control/slider.h"
#include "ui/control/tab_box.h"
#include "ui/control/tree_view.h"

namespace ui_demo {

namespace {

template <typename T>
T* Find(ui::Window* window, const wchar_t* name) {
  // dynamic_cast yields null both for a missing name and for a control of another type, so one
  // null check covers both.
  return dynamic_cast<T*>(window->FindControl(std::wstring(name)));
}

// A list row in the look of the page's "demo_item" class.
template <typename T>
T* MakeRow(ui::Window* window, const std::wstring& text) {
  // The class attributes are applied before the text, so the text is not overwritten by the
  // class's attribute list.
  auto* row = new T();
  row->ApplyAttributeList(window->GetClassAttributes(L"demo_item"));
  row->SetText(text);
  return row;
}

// The lines are joined by "\r", the paragraph break of a rich edit.
constexpr wchar_t kNotes[] =
    L"A windowless rich edit: multi-line text with its own caret, prompt and scroll bar.\r"
    L"\x754C\x9762\x6846\x67B6\x7684\x5BCC\x6587\x672C\x7F16\x8F91\x6846\xFF1A"
    L"\x652F\x6301\x4E2D\x6587\x8F93\x5165\x3002\r"
    L"Type here, scroll with the wheel.";

}  // namespace

const wchar_t ControlsWindow::kClassName[] = L"TessalyUiDemoControls";

void ControlsWindow::InitWindow() {
  if (auto* contacts = Find<ui::ListBox>(this, L"contacts")) {
    contacts->SelectItem(0, false, false);
    // The selected row's index arrives in |wparam|; a row that is not a ListContainerElement
    // leaves the status unchanged.
    contacts->AttachSelect(BindWeak([this, contacts](ui::EventArgs* e) {
      auto* row = dynamic_cast<ui::ListContainerElement*>(
          contacts->GetItemAt(static_cast<int>(e->wparam)));
      if (row != nullptr)
        SetStatus(L"List: " + row->GetText());
      return true;
    }));
  }
  FillTree();
  FillCombo();
  BindTabs();
  if (auto* notes = Find<ui::RichEdit>(this, L"notes")) {
    notes->SetText(kNotes);
    // Collapsing the selection to the start and scrolling up makes the page open on the first line
    // instead of the end of the inserted text.
    notes->TxSendMessage(EM_SETSEL, 0, 0, nullptr);
    notes->ScrollToTop();
  }
  if (auto* name = Find<ui::RichEdit>(this, L"name_edit")) {
    name->AttachEvent(ui::EventType::Return, BindWeak([this, name](ui::EventArgs*) {
      SetStatus(L"Hello, " + name->GetText());
      return true;
    }));
  }
  auto* slider = Find<ui::Slider>(this, L"slider");
  auto* value = Find<ui::LabelTemplate<ui::Control>>(this, L"slider_value");
  if (slider != nullptr && value != nullptr) {
    slider->AttachEvent(ui::EventType::ValueChange, BindWeak([slider, value](ui::EventArgs*) {
      // Adding 0.5 before truncation rounds to the nearest whole number for non-negative values,
      // e.g. 41.5 shows "42".
      value->SetText(std::to_wstring(static_cast<int>(slider->GetValue() + 0.5)));
      return true;
    }));
  }
  if (ui::Control* button = FindControl(std::wstring(L"menu_button")))
    button->AttachClick(BindWeak([this](ui::EventArgs* e) { return OnMenuButton(e); }));
}

void ControlsWindow::FillTree() {
  auto* tree = Find<ui::TreeView>(this, L"tree");
  if (tree == nullptr)
    return;
  auto node = [this](const std::wstring& text) { return MakeRow<ui::TreeNode>(this, text); };
  ui::TreeNode* inbox = node(L"Inbox");
  ui::TreeNode* teams = node(L"Teams");
  // The two top-level nodes hang from the tree's root node; each gets two children below.
  tree->GetRootNode()->AddChildNode(inbox);
  tree->GetRootNode()->AddChildNode(teams);
  inbox->AddChildNode(node(L"Unread"));
  inbox->AddChildNode(node(L"Starred"));
  teams->AddChildNode(node(L"Support"));
  teams->AddChildNode(node(L"Sales"));
  // A double click on a node folds or unfolds it.
  for (int i = 0; i < tree->GetCount(); ++i) {
    auto* item = dynamic_cast<ui::TreeNode*>(tree->GetItemAt(i));
    // Only nodes with children get the handler, so leaves such as "Sales" do not react to a double
    // click.
    if (item == nullptr || item->GetChildNodes().empty())
      continue;
    item->AttachEvent(ui::EventType::DoubleClick,
                      [item](ui::EventArgs* e) { return item->ToggleExpand(e); });
  }
}

void ControlsWindow::FillCombo() {
  auto* combo = Find<ui::Combo>(this, L"combo");
  if (combo == nullptr)
    return;
  for (const wchar_t* text : {L"Online", L"Busy", L"Away", L"Offline"})
    combo->Add(MakeRow<ui::ListContainerElement>(this, text));
  // Selecting the first row makes "Online" the initial text, which the select listener later reads
  // back through GetText.
  combo->SelectItem(0);
  combo->AttachSelect(BindWeak([this, combo](ui::EventArgs*) {
    SetStatus(L"Combo: " + combo->GetText());
    return true;
  }));
}

void ControlsWindow::BindTabs() {
  auto* tabs = Find<ui::TabBox>(this, L"tabs");
  if (tabs == nullptr)
    return;
  const wchar_t* const names[] = {L"tab0", L"tab1", L"tab2"};
  // The options "tab0" to "tab2" map in order to pages 0 to 2 of the tab box; a missing option is
  // skipped.
  for (int i = 0; i < 3; ++i) {
    if (ui::Control* option = FindControl(std::wstring(names[i]))) {
      // |i| is captured by value, so each option keeps its own page index.
      option->AttachSelect([tabs, i](ui::EventArgs*) {
        tabs->SelectItem(i);
        return true;
      });
    }
  }
}

bool ControlsWindow::OnMenuButton(ui::EventArgs*) {
  ui::Control* button = FindControl(std::wstring(L"menu_button"));
  RECT rc = button->GetPos();
  // The popup is anchored at the button's bottom-left corner, converted from client to screen
  // coordinates.
  POINT at = {rc.left, rc.bottom};
  ::ClientToScreen(GetHWND(), &at);
  auto* menu = new ui::CMenuWnd(L"demo_menu.xml", at, ui::CMenuWnd::kPopupDown);
  menu->Init(GetHWND());
  // The menu's list is looked up after Init and wired before Show; its selected index is taken
  // from |wparam| as in the contacts list.
  if (auto* list = dynamic_cast<ui::ListBox*>(menu->FindControl(std::wstring(L"menu_list")))) {
    list->AttachSelect(BindWeak([this, list](ui::EventArgs* e) {
      auto* item = dynamic_cast<ui::ListContainerElement*>(
          list->GetItemAt(static_cast<int>(e->wparam)));
      if (item != nullptr)
        SetStatus(L"Menu: " + item->GetText());
      return true;
    }));
  }
  menu->Show();
  return true;
}

void ControlsWindow::SetStatus(const std::wstring& text) {
  // Without a "status" label the text is dropped.
  if (auto* status = Find<ui::LabelTemplate<ui::Control>>(this, L"status"))
    status->SetText(text);
}

}  // namespace ui_demo
