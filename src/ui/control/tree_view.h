#ifndef UI_CONTROL_TREE_VIEW_H_
#define UI_CONTROL_TREE_VIEW_H_

#include <memory>
#include <string>
#include <vector>

#include "ui/control/list_box.h"
#include "ui/control/list_element.h"

namespace ui {

class TreeView;

// A list element in a tree: it knows its view, its parent node and its child nodes, and is
// shown only while every node above it is expanded.
class TreeNode : public ListContainerElement {
 public:
  TreeNode();

  using ListContainerElement::SetWindow;
  void SetWindow(Window* window, Box* parent, bool init) override;
  bool IsVisible() const override;
  void SetVisibleByParent(bool visible) override;
  // Flips the expanded flag of the event's sender node and re-arranges its view.
  virtual bool ToggleExpand(EventArgs* event);

  // Adds |node| as the last child of this node and puts it into the view's list right after
  // this node's last descendant, indented by its depth. False for a null node or a node without
  // a view.
  bool AddChildNode(TreeNode* node);

  bool IsExpanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  TreeView* GetTreeView() const { return tree_view_; }
  void SetTreeView(TreeView* view) { tree_view_ = view; }
  TreeNode* GetParentNode() const { return parent_node_; }
  int GetDepth() const { return depth_; }
  const std::vector<TreeNode*>& GetChildNodes() const { return child_nodes_; }

 private:
  // The last node in list order among this node and its descendants.
  TreeNode* LastDescendant();

  bool expanded_ = true;
  TreeView* tree_view_ = nullptr;
  TreeNode* parent_node_ = nullptr;
  int depth_ = -1;
  std::vector<TreeNode*> child_nodes_;
};

// A list box of tree nodes. Its own child-list operations do nothing (nodes come in through
// their parent node's AddChildNode); the root node is not shown and holds the top-level nodes.
class TreeView : public ListBox {
 public:
  TreeView();
  ~TreeView() override;

  using ListBox::SetWindow;
  void SetWindow(Window* window, Box* parent, bool init) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  bool Add(Control* control) override;
  bool AddAt(Control* control, int index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  TreeNode* GetRootNode() const { return root_.get(); }
  int GetIndent() const { return indent_; }

 private:
  friend class TreeNode;
  // The list operations of the node bookkeeping.
  bool InsertNode(TreeNode* node, int index) { return ListBox::AddAt(node, index); }

  int indent_ = 0;
  std::unique_ptr<TreeNode> root_;
};

}  // namespace ui

#endif  // UI_CONTROL_TREE_VIEW_H_
