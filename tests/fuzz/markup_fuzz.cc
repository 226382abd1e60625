// The markup parser and the skin builder on mutated skins.
#include <memory>
#include <string>
#include <vector>

#include "base/util/string_util.h"
#include "fuzz/fuzz_driver.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/skin_builder.h"
#include "ui/core/xml_markup.h"

namespace {

// Reads every name, value and attribute of the tree without recursion of our own.
void Walk(const ui::XmlNode& root) {
  // An explicit stack keeps a deeply nested input off the call stack; children are pushed in
  // sibling order and so popped last-first.
  std::vector<ui::XmlNode> pending{root};
  size_t characters = 0;
  while (!pending.empty()) {
    ui::XmlNode node = pending.back();
    pending.pop_back();
    // Only the root can be invalid here, since the child loop pushes valid nodes alone.
    if (!node.IsValid()) continue;
    // The sum only keeps the reads from being discarded; nothing checks it.
    characters += std::wstring(node.GetName()).size() + std::wstring(node.GetValue()).size();
    for (int i = 0; i < node.GetAttributeCount(); ++i)
      characters += std::wstring(node.GetAttributeValue(i)).size();
    std::wstring value;
    // Looks an attribute up by name as well as by index, so both lookup paths run.
    node.GetAttributeValue(L"name", value);
    for (ui::XmlNode child = node.GetFirstChildNode(); child.IsValid();
         child = child.GetNextSiblingNode())
      pending.push_back(child);
  }
  (void)characters;
}

void Run(const std::string& input) {
  ui::XmlDocument document;
  // The parse result decides only whether the tree is walked; the builder parses the text again on
  // its own.
  if (document.LoadFromUtf8(input.data(), input.size())) Walk(document.GetRoot());
  // The builder takes text starting with '<' as markup and anything else as a file path.
  if (input.empty() || input[0] != '<') return;
  ui::SkinBuilder builder;
  // Taking ownership destroys each built control tree within the same run.
  std::unique_ptr<ui::Control> root(builder.Create(velt::UTF8ToUTF16(input)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  fuzz::Target target;
  target.name = "markup";
  target.dictionary = {"<Window ", "<Global>", "<VBox>", "</VBox>", "<HBox ", "</HBox>",
                       "<Box>", "</Box>", "<Control ", "<Label ", "<Button ", "<Option ",
                       "<CheckBox ", "<Include source=\"", "<Event type=\"", "<BubbledEvent ",
                       "<Class name=\"", "value=\"", "<Font ", "<TextColor ", "<!--", "-->",
                       "<![CDATA[", "]]>", "<?xml version=\"1.0\"?>", "&quot;", "&#x41;", "&#65;",
                       "&amp;", "=\"", "\"/>", "/>", "</", "width=\"stretch\"", "height=\"auto\"",
                       "class=\"", "count=\"", "padding=\"1,2,3,4\"", "bkimage=\"file='a.png' corner='1,1,1,1'\"",
                       "\xEF\xBB\xBF"};
  // The setup hook points resource lookups at the current folder.
  target.setup = [] { ui::GlobalResources::SetResourcePath(L".\\"); };
  target.run = Run;
  return fuzz::Main(argc, argv, target);
}
