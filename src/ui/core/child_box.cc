#include "ui/core/child_box.h"

#include "base/log/log.h"
#include "ui/core/global_resources.h"

namespace ui {

namespace {

// How many ChildBox trees are being built inside each other right now (UI thread only).
int g_nesting = 0;

}  // namespace

void ChildBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"xmlfile")
    xml_path_ = value;
  else
    Box::SetAttribute(name, value);
}

void ChildBox::Init() {
  if (xml_path_.empty())
    return;
  // A skin that embeds itself would otherwise build trees until the stack runs out.
  if (g_nesting >= kMaxNesting) {
    VLOGW(LV_ERR, L"child skin nested too deep, left empty: %s", xml_path_.c_str());
    RemoveAll();
    return;
  }
  ++g_nesting;
  Control* child = GlobalResources::CreateBoxWithCache(xml_path_, CreateControlCallback());
  if (child != nullptr)
    Add(child);
  else
    RemoveAll();
  --g_nesting;
}

}  // namespace ui
