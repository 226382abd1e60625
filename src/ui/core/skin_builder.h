#ifndef UI_CORE_SKIN_BUILDER_H_
#define UI_CORE_SKIN_BUILDER_H_

#include <string>

#include "ui/core/global_resources.h"
#include "ui/core/xml_markup.h"

namespace ui {

class Box;
class Control;
class Window;

// Turns a skin document into window settings and a control tree. A "Global" root defines fonts,
// text colours and classes; a "Window" root sets the window's sizes and frame from its
// attributes, its window-local classes from "Class" children, and builds the controls below.
// Children are built before their parent gets its window and attributes, so a parent's
// attributes see its children. "Include" elements build another skin file in place (guarded
// against cycles and runaway depth); "Event" and "BubbledEvent" bind markup listeners.
class SkinBuilder {
 public:
  // Nested "Include" builds deeper than this are refused.
  static constexpr int kMaxIncludeDepth = 16;
  // An "Include" repeats at most this often; a larger count is bounded.
  static constexpr int kMaxIncludeCount = 1000;
  // One build (with everything it includes) creates at most this many controls; the elements
  // after that are skipped.
  static constexpr int kMaxControlsPerBuild = 50000;

  SkinBuilder();
  SkinBuilder(const SkinBuilder&) = delete;
  SkinBuilder& operator=(const SkinBuilder&) = delete;
  ~SkinBuilder();

  // |xml| is document text when it starts with '<', else a file path (relative paths under the
  // resource root). Null when the document cannot be loaded or yields no control. The returned
  // control belongs to the caller (or to |parent| / |container| when given).
  Control* Create(const std::wstring& xml, const CreateControlCallback& callback = nullptr,
                  Window* window = nullptr, Control* parent = nullptr, Box* container = nullptr);
  // Builds from the document already loaded (the child-skin cache reuses it).
  Control* CreateFromXml(const CreateControlCallback& callback = nullptr, Window* window = nullptr,
                         Control* parent = nullptr, Box* container = nullptr);
  // Creates the controls of |node|'s children below |parent|; the first control created at this
  // level is the result. Without a parent, the controls after the first are destroyed (nothing
  // would own them).
  Control* ParseChildren(const XmlNode& node, Control* parent, Window* window);

  // The element-name table; null for names it does not know.
  static Control* CreateControlByName(const std::wstring& name);
  // Binds an "Event" (own listeners) or "BubbledEvent" (box's bubbled listeners) element to
  // |control|; a null control attaches nothing.
  static void AttachMarkupEvent(bool bubbled, const XmlNode& node, Control* control);

  XmlDocument* GetDocument() { return &document_; }

 private:
  void ApplyWindowAttributes(const XmlNode& root, Window* window);
  void ApplyWindowClasses(const XmlNode& root, Window* window);
  void BuildInclude(const XmlNode& node, Control* parent, Window* window);
  enum class Placement {
    kAttached,   // added to the parent box
    kRefused,    // the box refused it; the control was destroyed
    kStopLevel,  // the parent is no box: the control was destroyed and the level ends
  };
  Placement AttachToParent(Control* control, Control* parent);

  XmlDocument document_;
  CreateControlCallback callback_;
  // Normalised path of the file this builder loaded (empty for text).
  std::wstring file_path_;
};

}  // namespace ui

#endif  // UI_CORE_SKIN_BUILDER_H_
