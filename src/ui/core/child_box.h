#ifndef UI_CORE_CHILD_BOX_H_
#define UI_CORE_CHILD_BOX_H_

#include <string>

#include "ui/core/box.h"

namespace ui {

// A box that fills itself, when first attached to a window's tree, with the tree of another
// skin file ("xmlfile"), built through the cache of parsed child skins.
class ChildBox : public Box {
 public:
  // Child boxes nested deeper than this (a skin that embeds itself) stay empty.
  static constexpr int kMaxNesting = 16;

  ChildBox() = default;

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Init() override;

  const std::wstring& GetChildXmlPath() const { return xml_path_; }
  void SetChildXmlPath(const std::wstring& path) { xml_path_ = path; }

 private:
  std::wstring xml_path_;
};

}  // namespace ui

#endif  // UI_CORE_CHILD_BOX_H_
