/*
 * Builds control trees and window settings from skin markup. Create loads document text or a file
 * and records its canonical path. CreateFromXml applies the settings of a Global or Window root,
 * then either parses the root's children under |parent| or copies the first element's attributes
 * into |container| and parses that element's children into it. ParseChildren recurses depth first
 * and hands Include elements to BuildInclude, which runs a fresh SkinBuilder for each repeat.
 * Nested builds share function-static state (the include chain and the control budget), so builds
 * must stay on one thread.
 */
#include "ui/core/skin_builder.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log/log.h"
#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/control_factory.h"
#include "ui/control/label.h"
#include "ui/control/option.h"
#include "ui/core/box.h"
#include "ui/core/child_box.h"
#include "ui/core/control.h"
#include "ui/core/size_limits.h"
#include "ui/core/window.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// The files being built inside each other right now, outermost first (UI thread only). An
// "Include" of a file already on this chain would recurse without end.
std::vector<std::wstring>& IncludeChain() {
  // Function-local static, so every nested builder sees the same chain.
  static std::vector<std::wstring> chain;
  return chain;
}

// A comparable form of a skin path: resolved under the resource root, separators and case
// folded, "." and ".." segments removed.
std::wstring CanonicalSkinPath(const std::wstring& path) {
  std::wstring full = path;
  if (::PathIsRelativeW(path.c_str()))
    full = GlobalResources::GetResourcePath() + path;
  full = NormalizePath(full);
  wchar_t buffer[MAX_PATH * 2] = {};
  // GetFullPathNameW drops "." and ".." segments; when it fails (0) or the result would not fit
  // the buffer, the normalised path is kept as it is.
  const DWORD length = ::GetFullPathNameW(full.c_str(), MAX_PATH * 2, buffer, nullptr);
  if (length > 0 && length < MAX_PATH * 2)
    full.assign(buffer, length);
  // Lowercased so that spellings differing only in case meet in the include-cycle check.
  if (!full.empty())
    ::CharLowerBuffW(&full[0], static_cast<DWORD>(full.size()));
  return full;
}

// The controls created by the outermost build running now and everything it includes.
class BuildBudget {
 public:
  BuildBudget() {
    // Only the outermost budget resets the count, because depth goes from 0 to 1 only there.
    // Budgets of nested includes find depth above 0 and keep adding to the same count.
    if (Depth()++ == 0) {
      Created() = 0;
      Refused() = false;
    }
  }
  ~BuildBudget() { --Depth(); }
  BuildBudget(const BuildBudget&) = delete;
  BuildBudget& operator=(const BuildBudget&) = delete;

  // Counts one more control; false once the budget is spent (logged once per build).
  static bool TakeOne() {
    // Controls 1 to 50000 are granted; from the 50001st on, every call fails until the next
    // outermost build.
    if (Created() < SkinBuilder::kMaxControlsPerBuild) {
      ++Created();
      return true;
    }
    if (!Refused()) {
      Refused() = true;
      VLOG(LV_ERR, "skin creates more than %d controls; the rest are refused",
           SkinBuilder::kMaxControlsPerBuild);
    }
    return false;
  }

 private:
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  static int& Created() {
    static int created = 0;
    return created;
  }
  static bool& Refused() {
    static bool refused = false;
    return refused;
  }
};

class ScopedIncludeEntry {
 public:
  // Text documents have an empty path, so they push nothing and never take part in the cycle
  // check; the destructor pops only what was pushed.
  explicit ScopedIncludeEntry(const std::wstring& path) : active_(!path.empty()) {
    if (active_)
      IncludeChain().push_back(path);
  }
  ~ScopedIncludeEntry() {
    if (active_)
      IncludeChain().pop_back();
  }
  ScopedIncludeEntry(const ScopedIncludeEntry&) = delete;
  ScopedIncludeEntry& operator=(const ScopedIncludeEntry&) = delete;

 private:
  bool active_;
};

// These resource elements yield no control; both the first-element search and ParseChildren pass
// over them.
bool IsSkippedElement(const wchar_t* name) {
  return std::wcscmp(name, L"Image") == 0 || std::wcscmp(name, L"Font") == 0 ||
         std::wcscmp(name, L"Class") == 0 || std::wcscmp(name, L"TextColor") == 0;
}

// The child-skin cache: parsed documents by path, kept for the life of the program.
std::map<std::wstring, std::unique_ptr<SkinBuilder>>& ChildSkinCache() {
  // Allocated with new and never freed, so cached builders are never destroyed, not even at exit.
  static auto* cache = new std::map<std::wstring, std::unique_ptr<SkinBuilder>>();
  return *cache;
}

}  // namespace

SkinBuilder::SkinBuilder() = default;

SkinBuilder::~SkinBuilder() {
  document_.Release();
}

Control* SkinBuilder::Create(const std::wstring& xml, const CreateControlCallback& callback,
                             Window* window, Control* parent, Box* container) {
  if (!xml.empty() && xml[0] == L'<') {
    file_path_.clear();
    if (!document_.Load(xml.c_str()))
      return nullptr;
  } else {
    // The path is recorded before loading, so it is set even when the load fails.
    file_path_ = CanonicalSkinPath(xml);
    if (!document_.LoadFromFile(xml)) {
      VLOGW(LV_ERR, L"skin cannot be loaded: %s (%s)", xml.c_str(),
            document_.GetLastErrorMessage().c_str());
      return nullptr;
    }
  }
  return CreateFromXml(callback, window, parent, container);
}

Control* SkinBuilder::CreateFromXml(const CreateControlCallback& callback, Window* window,
                                    Control* parent, Box* container) {
  callback_ = callback;
  const XmlNode root = document_.GetRoot();
  if (!root.IsValid())
    return nullptr;
  // Both live for the whole build; their destructors pop the chain and lower the budget depth on
  // every return path.
  ScopedIncludeEntry entry(file_path_);
  BuildBudget budget;

  const wchar_t* root_name = root.GetName();
  const bool is_global = std::wcscmp(root_name, L"Global") == 0;
  const bool is_window = std::wcscmp(root_name, L"Window") == 0;
  // Root settings are applied only when a window is given. Window attributes also need its HWND,
  // while classes are added without one.
  if (window != nullptr) {
    if (is_global) {
      GlobalResources::ApplyGlobalDocument(root);
    } else if (is_window) {
      if (window->GetHWND() != nullptr)
        ApplyWindowAttributes(root, window);
      ApplyWindowClasses(root, window);
    }
  }

  // The first element that is not a resource; with none, the document yields nothing.
  XmlNode first;
  for (XmlNode node = root.GetFirstChildNode(); node.IsValid(); node = node.GetNextSiblingNode()) {
    if (!IsSkippedElement(node.GetName())) {
      first = node;
      break;
    }
  }
  if (!first.IsValid())
    return nullptr;

  if (container == nullptr)
    return ParseChildren(root, parent, window);

  // With a container only the first element is used: its attributes go onto the container and its
  // children into it, and the root's later elements are ignored.
  for (int i = 0; i < first.GetAttributeCount(); ++i)
    container->SetAttribute(first.GetAttributeName(i), first.GetAttributeValue(i));
  ParseChildren(first, container, window);
  return container;
}

void SkinBuilder::ApplyWindowAttributes(const XmlNode& root, Window* window) {
  for (int i = 0; i < root.GetAttributeCount(); ++i) {
    const std::wstring name = root.GetAttributeName(i);
    const wchar_t* value = root.GetAttributeValue(i);
    // Sizes are bounded by the virtual screen. heightpercent reads 0 from text that is not a
    // number, shadowattached is on only for exactly "true", and unknown names are ignored.
    if (name == L"size") {
      const SIZE size = ClampWindowSize(ReadSize(value), "size");
      window->SetInitSize(size.cx, size.cy);
    } else if (name == L"heightpercent") {
      window->SetHeightPercent(std::wcstod(value, nullptr));
    } else if (name == L"sizebox") {
      window->SetSizeBox(ReadRect(value));
    } else if (name == L"caption") {
      window->SetCaptionRect(ReadRect(value));
    } else if (name == L"textid") {
      window->SetTextId(value);
    } else if (name == L"roundcorner") {
      const SIZE size = ReadSize(value);
      window->SetRoundCorner(size.cx, size.cy);
    } else if (name == L"mininfo") {
      const SIZE size = ClampWindowSize(ReadSize(value), "mininfo");
      window->SetMinInfo(size.cx, size.cy);
    } else if (name == L"maxinfo") {
      const SIZE size = ClampWindowSize(ReadSize(value), "maxinfo");
      window->SetMaxInfo(size.cx, size.cy);
    } else if (name == L"shadowattached") {
      window->SetShadowAttached(std::wcscmp(value, L"true") == 0);
    } else if (name == L"custom_shadow") {
      window->SetCustomShadowRect(ReadRect(value));
    }
  }
}

void SkinBuilder::ApplyWindowClasses(const XmlNode& root, Window* window) {
  for (XmlNode node = root.GetFirstChildNode(); node.IsValid(); node = node.GetNextSiblingNode()) {
    if (std::wcscmp(node.GetName(), L"Class") != 0)
      continue;
    std::wstring class_name;
    std::wstring class_value;
    node.GetAttributeValue(L"name", class_name);
    node.GetAttributeValue(L"value", class_value);
    if (!class_name.empty())
      window->AddClass(class_name, class_value);
  }
}

void SkinBuilder::BuildInclude(const XmlNode& node, Control* parent, Window* window) {
  if (!node.HasAttributes())
    return;
  // A missing count means one. Text that is not a number reads as 0 and is refused by count < 1,
  // and 5000 is bounded to 1000 with a log line.
  long long count = 1;
  std::wstring count_text;
  if (node.GetAttributeValue(L"count", count_text))
    count = std::wcstoll(count_text.c_str(), nullptr, 10);
  std::wstring source;
  if (!node.GetAttributeValue(L"source", source) || count < 1)
    return;
  if (count > kMaxIncludeCount) {
    VLOGW(LV_ERR, L"skin include count %s of %s refused, bounded to %d",
          std::to_wstring(count).c_str(), source.c_str(), kMaxIncludeCount);
    count = kMaxIncludeCount;
  }

  const std::wstring canonical = CanonicalSkinPath(source);
  const std::vector<std::wstring>& chain = IncludeChain();
  // The cycle check comes first: a file already being built refuses the include even when the
  // depth would allow it.
  if (std::find(chain.begin(), chain.end(), canonical) != chain.end()) {
    VLOGW(LV_ERR, L"skin include cycle refused: %s", source.c_str());
    return;
  }
  // The chain holds the files being built now, the outermost included, so at most 16 files sit on
  // it at once.
  if (static_cast<int>(chain.size()) >= kMaxIncludeDepth) {
    VLOGW(LV_ERR, L"skin include nested too deep, refused: %s", source.c_str());
    return;
  }
  for (long long i = 0; i < count; ++i) {
    // A fresh builder per repeat reparses the file and builds into |parent|, so count=3 adds three
    // copies of the included controls.
    SkinBuilder builder;
    Control* result = builder.Create(source, callback_, window, parent, nullptr);
    // With a box as parent the included controls now belong to it. Without a parent nothing
    // would ever own them.
    if (result != nullptr && parent == nullptr && result->GetParent() == nullptr)
      delete result;
  }
}

// Takes ownership of |control| in every case: it either ends up in the box or is destroyed.
SkinBuilder::Placement SkinBuilder::AttachToParent(Control* control, Control* parent) {
  if (Box* box = parent->AsBox()) {
    if (box->Add(control))
      return Placement::kAttached;
    delete control;
    return Placement::kRefused;
  }
  delete control;
  return Placement::kStopLevel;
}

Control* SkinBuilder::ParseChildren(const XmlNode& node, Control* parent, Window* window) {
  Control* result = nullptr;
  for (XmlNode child = node.GetFirstChildNode(); child.IsValid(); child = child.GetNextSiblingNode()) {
    const wchar_t* name = child.GetName();
    if (IsSkippedElement(name))
      continue;
    if (std::wcscmp(name, L"Include") == 0) {
      BuildInclude(child, parent, window);
      continue;
    }

    const std::wstring element = name;
    // Event elements take no budget. Once the budget is spent, the loop stops at this element and
    // skips its later siblings, and every later level stops at its first element the same way.
    if (element != L"Event" && element != L"BubbledEvent" && !BuildBudget::TakeOne())
      break;
    // Built-in names come first, then the global callback, then this build's callback, so a
    // callback cannot replace a built-in element.
    Control* control = CreateControlByName(element);
    if (control == nullptr && (element == L"Event" || element == L"BubbledEvent")) {
      // An event element binds to |parent|, the control whose children are being parsed, before
      // that control has its own attributes.
      AttachMarkupEvent(element == L"BubbledEvent", child, parent);
      continue;
    }
    if (control == nullptr && GlobalResources::GetCreateControlCallback())
      control = GlobalResources::GetCreateControlCallback()(element);
    if (control == nullptr && callback_)
      control = callback_(element);
    // An unknown name is skipped, but the budget it took is not given back.
    if (control == nullptr)
      continue;

    // Children come first, so the parent's attributes, applied next, find them in place; the
    // window is set before the attributes.
    if (child.HasChildren())
      ParseChildren(child, control, window);
    control->SetWindow(window);
    for (int i = 0; i < child.GetAttributeCount(); ++i)
      control->SetAttribute(child.GetAttributeName(i), child.GetAttributeValue(i));

    if (parent != nullptr) {
      const Placement placement = AttachToParent(control, parent);
      // A parent that is not a box ends the level at its first control and returns null; later
      // siblings are never built.
      if (placement == Placement::kStopLevel)
        return nullptr;
      // A refused control is gone; only an attached one can be the result.
      if (placement == Placement::kAttached && result == nullptr)
        result = control;
      continue;
    }
    if (result == nullptr) {
      result = control;
    } else {
      // Without a parent only the first control of a level is handed back; the others would
      // be owned by nobody.
      delete control;
    }
  }
  return result;
}

Control* SkinBuilder::CreateControlByName(const std::wstring& name) {
  if (name == L"Control") return new Control();
  if (name == L"Label") return new LabelTemplate<Control>();
  if (name == L"Button") return new ButtonTemplate<Control>();
  if (name == L"CheckBox") return new CheckBoxTemplate<Control>();
  if (name == L"Option") return new OptionTemplate<Control>();
  if (name == L"Box") return new Box();
  if (name == L"HBox") return new HBox();
  if (name == L"VBox") return new VBox();
  if (name == L"TileBox") return new TileBox();
  if (name == L"ChildBox") return new ChildBox();
  if (name == L"LabelBox") return new LabelTemplate<Box>();
  if (name == L"ButtonBox") return new ButtonTemplate<Box>();
  if (name == L"CheckBoxBox") return new CheckBoxTemplate<Box>();
  if (name == L"OptionBox") return new OptionTemplate<Box>();
  return CreateListAndEditControl(name);
}

void SkinBuilder::AttachMarkupEvent(bool bubbled, const XmlNode& node, Control* control) {
  // An event element directly under the root has no control to serve.
  if (control == nullptr)
    return;
  std::wstring type_text;
  std::wstring receiver_text;
  std::wstring attribute_list;
  bool has_type = false;
  bool has_receiver = false;
  for (int i = 0; i < node.GetAttributeCount(); ++i) {
    const std::wstring name = node.GetAttributeName(i);
    if (name == L"type") {
      type_text = node.GetAttributeValue(i);
      has_type = true;
    } else if (name == L"receiver") {
      receiver_text = node.GetAttributeValue(i);
      has_receiver = true;
    } else if (name == L"applyattribute") {
      attribute_list = node.GetAttributeValue(i);
    }
  }
  // Both type and receiver are needed; applyattribute may be missing, and then an empty list is
  // passed.
  if (!has_type || !has_receiver)
    return;

  // A bubbled event needs a box; on any other control nothing is bound.
  Box* box = bubbled ? control->AsBox() : nullptr;
  if (bubbled && box == nullptr)
    return;
  // One listener per pair of type and receiver: two space-separated types and two receivers bind
  // four.
  for (const std::wstring& type_name : SplitString(type_text, L" ")) {
    const EventType type = EventTypeFromName(type_name);
    for (const std::wstring& receiver : SplitString(receiver_text, L" ")) {
      // The receiver name and attribute list are captured by value, so each listener keeps its own
      // copies after the loop.
      auto apply = control->BindWeak([control, receiver, attribute_list](EventArgs* event) {
        return control->OnApplyAttributeList(receiver, attribute_list, event);
      });
      EventCallback listener = [apply](EventArgs* event) { return apply(event); };
      if (box != nullptr)
        box->AttachMarkupBubbledEvent(type, listener);
      else
        control->AttachMarkupEvent(type, listener);
    }
  }
}

Control* GlobalResources::CreateBoxWithCache(const std::wstring& path,
                                             const CreateControlCallback& callback) {
  auto& cache = ChildSkinCache();
  auto it = cache.find(path);
  if (it != cache.end())
    return it->second->CreateFromXml(callback, nullptr, nullptr, nullptr);
  auto builder = std::make_unique<SkinBuilder>();
  Control* result = builder->Create(path, callback, nullptr, nullptr, nullptr);
  // Only a build that yields a control is cached; a failed path is loaded again on the next call.
  if (result != nullptr)
    cache[path] = std::move(builder);
  return result;
}

}  // namespace ui
