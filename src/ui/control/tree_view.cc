/*
 * Lays a tree over a flat list box: each node is a list item, and its descendants follow it in
 * list order. AddChildNode puts a node right after its parent's subtree and indents it by depth. A
 * node is visible only while every ancestor is expanded. The view's own add and remove calls do
 * nothing, so nodes enter only through InsertNode, and the root node stays out of the list.
 */
#include "ui/control/tree_view.h"

#include "ui/control/scroll_bar.h"
#include "ui/core/window.h"
#include "ui/layout/vertical_layout.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TreeNode

TreeNode::TreeNode() = default;

void TreeNode::SetWindow(Window* window, Box* parent, bool init) {
  for (TreeNode* node : child_nodes_)
    node->SetWindow(window, this, init);
  for (Control* item : items_)
    item->SetWindow(window, this, init);
  window_ = window;
  parent_ = parent;
  if (init && parent != nullptr)
    Init();
}

bool TreeNode::IsVisible() const {
  if (!visible_ || !parent_visible_)
    return false;
  return parent_node_ == nullptr ||
         (parent_node_->IsExpanded() && parent_node_->IsVisible());
}

void TreeNode::SetVisibleByParent(bool visible) {
  parent_visible_ = visible;
  // Hiding the focused node drops focus first; focus listeners may destroy the node, hence the
  // weak flag.
  if (!visible && window_ != nullptr && window_->GetFocus() == this) {
    auto alive = GetWeakFlag();
    window_->SetFocus(nullptr);
    if (alive.expired())
      return;
  }
  if (!IsVisible())
    StopGif();
  const bool own = visible_ && parent_visible_;
  for (Control* item : items_) {
    if (dynamic_cast<Box*>(item) != nullptr)
      item->SetVisibleByParent(own);
  }
}

bool TreeNode::ToggleExpand(EventArgs* event) {
  // Uses the sender when it is a node and this node otherwise; the event is always reported as
  // handled.
  auto* node = event != nullptr ? dynamic_cast<TreeNode*>(event->sender) : nullptr;
  if (node == nullptr)
    node = this;
  node->SetExpanded(!node->IsExpanded());
  return true;
}

void TreeNode::SetExpanded(bool expanded) {
  expanded_ = expanded;
  // Re-arranging lets the layout read IsVisible again for the nodes below.
  if (tree_view_ != nullptr)
    tree_view_->Arrange();
}

TreeNode* TreeNode::LastDescendant() {
  TreeNode* last = this;
  while (!last->child_nodes_.empty())
    last = last->child_nodes_.back();
  return last;
}

bool TreeNode::AddChildNode(TreeNode* node) {
  if (node == nullptr || tree_view_ == nullptr)
    return false;
  TreeNode* after = LastDescendant();
  // The root is not in the list, so a subtree ending at the root appends at the end. Otherwise,
  // node A at 3 whose last child B is at 4 gets its new child at 5.
  const int index = after == tree_view_->GetRootNode() ? tree_view_->GetCount()
                                                       : tree_view_->GetItemIndex(after) + 1;
  node->parent_node_ = this;
  node->tree_view_ = tree_view_;
  node->depth_ = depth_ + 1;
  RECT margin = node->GetMargin();
  // Root depth is -1, so top-level nodes get depth 0 and no indent; depth 2 with indent 16 gives a
  // left margin of 32.
  margin.left = node->depth_ * tree_view_->GetIndent();
  node->SetMargin(margin);
  if (!tree_view_->InsertNode(node, index)) {
    node->parent_node_ = nullptr;
    return false;
  }
  // The child is recorded only after the list has accepted it.
  child_nodes_.push_back(node);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TreeView

TreeView::TreeView() : ListBox(std::make_unique<VLayout>()), root_(std::make_unique<TreeNode>()) {
  root_->SetTreeView(this);
}

TreeView::~TreeView() = default;

void TreeView::SetWindow(Window* window, Box* parent, bool init) {
  if (vertical_bar_)
    vertical_bar_->SetWindow(window, this, init);
  if (horizontal_bar_)
    horizontal_bar_->SetWindow(window, this, init);
  Box::SetWindow(window, parent, init);
  root_->SetWindow(window, parent, init);
}

void TreeView::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"indent")
    indent_ = _wtoi(value.c_str());
  else
    ListBox::SetAttribute(name, value);
}

// Accepted but ignored, so generic callers cannot put non-node controls into the list.
bool TreeView::Add(Control*) {
  return true;
}

bool TreeView::AddAt(Control*, int) {
  return true;
}

bool TreeView::Remove(Control*) {
  return true;
}

bool TreeView::RemoveAt(int) {
  return true;
}

void TreeView::RemoveAll() {}

}  // namespace ui
