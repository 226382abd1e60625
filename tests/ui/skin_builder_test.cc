// The skin builder without native windows: element table, tree order, Include (count, cycles,
// depth), markup events, the window settings it writes, and what it must not leak.
#include "ui/core/skin_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/gdi_object_count.h"
#include "ui_test_util.h"
#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/core/box.h"
#include "ui/core/child_box.h"
#include "ui/core/control.h"
#include "ui/core/global_resources.h"
#include "ui/core/size_limits.h"
#include "ui/core/window.h"

namespace {

// A control that counts the live instances, made for the element name "Counted".
class CountedControl : public ui::Control {
 public:
  // live rises in the constructor and falls in the destructor, so it tells how many instances the
  // builder made and has not yet destroyed.
  CountedControl() { ++live; }
  ~CountedControl() override { --live; }
  static int live;
};
int CountedControl::live = 0;

// Callback passed to Create. It makes only "Counted" and returns nullptr for any other name, and
// the tests show built-in elements such as Label still come from the builder's own table.
ui::Control* MakeCounted(const std::wstring& name) {
  return name == L"Counted" ? new CountedControl() : nullptr;
}

class SkinBuilderTest : public ::testing::Test {
 protected:
  // The resource path is process-wide. Pointing it at the test's temporary folder makes relative
  // file names in markup resolve there, and the counter restarts for each test.
  void SetUp() override {
    saved_root_ = ui::GlobalResources::GetResourcePath();
    ui::GlobalResources::SetResourcePath(dir_.path());
    CountedControl::live = 0;
  }
  // Restores the path so later tests see the original.
  void TearDown() override { ui::GlobalResources::SetResourcePath(saved_root_); }

  void Write(const std::wstring& name, const std::wstring& xml) {
    // The markup is stored as UTF-8 bytes; a failed write stops the test.
    ASSERT_TRUE(ui_test::WriteBytes(dir_.File(name), ui_test::Utf8(xml)));
  }

  // Builds |source| (text or file) and owns the result.
  ui::Control* Build(const std::wstring& source, ui::Window* window = nullptr) {
    ui::SkinBuilder builder;
    ui::Control* root = builder.Create(source, MakeCounted, window);
    // Assigning to built_ frees the previous result, so each test holds at most one tree; root may
    // be nullptr.
    built_.reset(root);
    return root;
  }

  ui_test::TempDir dir_;
  std::wstring saved_root_;
  std::unique_ptr<ui::Control> built_;
};

// Gives nullptr when the control is not a box.
ui::Box* AsBox(ui::Control* control) {
  return dynamic_cast<ui::Box*>(control);
}

TEST_F(SkinBuilderTest, ElementTableMapsNamesToClasses) {
  struct Case {
    const wchar_t* name;
    bool (*is)(ui::Control*);
  } cases[] = {
      {L"Control", [](ui::Control* c) { return typeid(*c) == typeid(ui::Control); }},
      {L"Label", [](ui::Control* c) { return typeid(*c) == typeid(ui::LabelTemplate<ui::Control>); }},
      {L"Button", [](ui::Control* c) { return typeid(*c) == typeid(ui::ButtonTemplate<ui::Control>); }},
      {L"CheckBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::CheckBoxTemplate<ui::Control>); }},
      {L"HBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::HBox); }},
      {L"VBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::VBox); }},
      {L"TileBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::TileBox); }},
      {L"Box", [](ui::Control* c) { return typeid(*c) == typeid(ui::Box); }},
      {L"ChildBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::ChildBox); }},
      {L"ButtonBox", [](ui::Control* c) { return typeid(*c) == typeid(ui::ButtonTemplate<ui::Box>); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ui::Control> control(ui::SkinBuilder::CreateControlByName(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_TRUE(c.is(control.get())) << c.name;
  }
  EXPECT_EQ(ui::SkinBuilder::CreateControlByName(L"label"), nullptr);  // case matters
  EXPECT_EQ(ui::SkinBuilder::CreateControlByName(L"Unknown"), nullptr);
}

TEST_F(SkinBuilderTest, BuildsTreeChildrenBeforeAttributes) {
  // The result is the first control under Window. Image adds no control, and "second" is dropped
  // as a later top-level control.
  ui::Control* root = Build(
      L"<Window size=\"380,224\"><Image name=\"x\"/><VBox name=\"top\" width=\"auto\">"
      L"<Label name=\"a\" text=\"A\"/><Unknown><Label name=\"lost\"/></Unknown>"
      L"<HBox><Label name=\"b\"/></HBox></VBox><Label name=\"second\"/></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), L"top");
  ui::Box* top = AsBox(root);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->GetCount(), 2);  // the unknown element is skipped with its subtree
  EXPECT_EQ(top->GetItemAt(0)->GetName(), L"a");
  EXPECT_EQ(AsBox(top->GetItemAt(1))->GetItemAt(0)->GetName(), L"b");
  // The box's attributes were applied after its children existed: "width" auto measured them.
  EXPECT_EQ(top->GetFixedWidth(), ui::kSizeAuto);
}

TEST_F(SkinBuilderTest, OnlyTheFirstTopLevelControlSurvivesWithoutParent) {
  // Three top-level controls: the result is the first, and the other two are destroyed during the
  // build, leaving one live. Freeing the result brings the count to 0.
  ui::Control* root =
      Build(L"<Window><Counted name=\"one\"/><Counted name=\"two\"/><Counted/></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), L"one");
  EXPECT_EQ(CountedControl::live, 1);
  built_.reset();
  EXPECT_EQ(CountedControl::live, 0);
}

TEST_F(SkinBuilderTest, UnusedTopLevelIncludeResultsAreDestroyed) {
  Write(L"inc.xml", L"<Window><Counted name=\"inc\"/><Counted/></Window>");
  // Two repetitions of a file with two Counted elements make four top-level controls. Still the
  // result is "main" and only it survives, so top-level Include results are neither chosen as the
  // result nor kept.
  ui::Control* root = Build(L"<Window><Include source=\"inc.xml\" count=\"2\"/>"
                            L"<Counted name=\"main\"/></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), L"main");
  EXPECT_EQ(CountedControl::live, 1);
}

TEST_F(SkinBuilderTest, IncludeRepeatsCountTimesAndNeedsSource) {
  Write(L"row.xml", L"<Window><Label name=\"r1\"/><Label name=\"r2\"/></Window>");
  struct Case {
    const wchar_t* include;
    int children;
  } cases[] = {
      {L"<Include source=\"row.xml\" count=\"3\"/>", 6},
      {L"<Include source=\"row.xml\"/>", 2},
      {L"<Include source=\"row.xml\" count=\"0\"/>", 0},
      {L"<Include count=\"3\"/>", 0},
      {L"<Include/>", 0},
      {L"<Include source=\"missing.xml\"/>", 0},
  };
  for (const Case& c : cases) {
    // Wrapping the Include in a VBox makes the box the result, so its child count shows what the
    // Include added.
    ui::Control* root = Build(std::wstring(L"<Window><VBox>") + c.include + L"</VBox></Window>");
    ASSERT_NE(root, nullptr) << c.include;
    EXPECT_EQ(AsBox(root)->GetCount(), c.children) << c.include;
  }
}

TEST_F(SkinBuilderTest, IncludeCyclesAreRefused) {
  Write(L"a.xml", L"<Window><VBox><Label name=\"a\"/><Include source=\"b.xml\"/></VBox></Window>");
  // The way back names the first file with other letter case and separators.
  Write(L"b.xml", L"<Window><Label name=\"b\"/><Include source=\"./A.XML\"/></Window>");
  Write(L"self.xml", L"<Window><Label name=\"s\"/><Include source=\"self.xml\"/></Window>");

  // Built from a file name, so a.xml itself is on the chain. The VBox gets "a" and then b.xml's
  // "b"; b.xml's path back to a.xml adds nothing.
  ui::Control* root = Build(L"a.xml");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(AsBox(root)->GetCount(), 2);
  EXPECT_EQ(AsBox(root)->GetItemAt(1)->GetName(), L"b");

  // Each repetition includes self.xml once and gets its label. The file's include of itself is
  // refused, so count 2 gives two labels.
  root = Build(L"<Window><VBox><Include source=\"self.xml\" count=\"2\"/></VBox></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(AsBox(root)->GetCount(), 2);  // once per repetition, never from inside itself
}

TEST_F(SkinBuilderTest, IncludeDepthIsBounded) {
  // Each file adds one Label and includes the next, so the chain runs four files past the bound.
  const int files = ui::SkinBuilder::kMaxIncludeDepth + 4;
  for (int i = 0; i < files; ++i) {
    Write(L"d" + std::to_wstring(i) + L".xml",
          L"<Window><Label/><Include source=\"d" + std::to_wstring(i + 1) + L".xml\"/></Window>");
  }
  ui::Control* root = Build(L"<Window><VBox><Include source=\"d0.xml\"/></VBox></Window>");
  ASSERT_NE(root, nullptr);
  // The document given as text is not on the chain; d0 .. d15 are.
  EXPECT_EQ(AsBox(root)->GetCount(), ui::SkinBuilder::kMaxIncludeDepth);
}

TEST_F(SkinBuilderTest, ChildrenOfANonBoxDropOnlyTheRestOfTheirLevel) {
  // A Label cannot hold children, yet its sibling "after" is still built.
  ui::Control* root = Build(
      L"<Window><VBox><Label name=\"l\"><Counted/><Counted/><Button/></Label>"
      L"<Label name=\"after\"/></VBox></Window>");
  ASSERT_NE(root, nullptr);
  ui::Box* box = AsBox(root);
  ASSERT_EQ(box->GetCount(), 2);
  EXPECT_EQ(box->GetItemAt(0)->GetName(), L"l");
  EXPECT_EQ(box->GetItemAt(1)->GetName(), L"after");
  EXPECT_EQ(CountedControl::live, 0);  // the first was destroyed, the second never made
}

TEST_F(SkinBuilderTest, EventDirectlyUnderRootAttachesNothing) {
  // Events at the top level have no control to attach to. They are skipped, and the build still
  // returns the VBox.
  ui::Control* root = Build(
      L"<Window><Event type=\"click\" receiver=\"x\" applyattribute=\"text=&quot;y&quot;\"/>"
      L"<BubbledEvent type=\"all\" receiver=\"x\"/><VBox name=\"v\"/></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), L"v");
}

TEST_F(SkinBuilderTest, EventBindsEveryTypeToEveryReceiver) {
  // type and receiver are whitespace-separated lists; the double space and both separator styles
  // are accepted. applyattribute is markup applied to each receiver.
  ui::Control* root = Build(
      L"<Window><HBox name=\"box\"><Label name=\"x\"/><Label name=\"y\"/>"
      L"<Event type=\"select  unselect\" receiver=\".\\x ./y\" "
      L"applyattribute=\"text=&quot;hit&quot; name=&quot;renamed&quot;\"/></HBox></Window>");
  ASSERT_NE(root, nullptr);
  ui::Box* box = AsBox(root);
  ASSERT_EQ(box->GetCount(), 2);
  auto* x = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->GetItemAt(0));
  auto* y = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->GetItemAt(1));
  for (ui::EventType type : {ui::EventType::Select, ui::EventType::Unselect}) {
    // Each round restores the text and the names that the applied attributes changed, so both
    // rounds start from the markup's state.
    x->SetText(L"");
    y->SetText(L"");
    x->SetName(L"x");
    y->SetName(L"y");
    ui::EventArgs event;
    event.type = type;
    event.sender = box;
    // The sender is the box itself, as for an event raised on the box.
    box->DispatchEvent(&event);
    EXPECT_EQ(x->GetText(), L"hit");
    EXPECT_EQ(y->GetText(), L"hit");
  }
  // Other types have no listener.
  x->SetText(L"");
  x->SetName(L"x");
  ui::EventArgs click;
  click.type = ui::EventType::Click;
  click.sender = box;
  box->DispatchEvent(&click);
  EXPECT_EQ(x->GetText(), L"");
}

TEST_F(SkinBuilderTest, BubbledEventServesBoxesOnly) {
  // The BubbledEvent under the Label belongs to a non-box and has no effect. The one in the VBox
  // reacts to a select sent by a child.
  ui::Control* root = Build(
      L"<Window><VBox name=\"box\"><Label name=\"x\">"
      L"<BubbledEvent type=\"select\" receiver=\"x\" applyattribute=\"text=&quot;no&quot;\"/>"
      L"</Label><Label name=\"y\"/>"
      L"<BubbledEvent type=\"select\" receiver=\".\\y\" applyattribute=\"text=&quot;up&quot;\"/>"
      L"</VBox></Window>");
  ASSERT_NE(root, nullptr);
  ui::Box* box = AsBox(root);
  ASSERT_EQ(box->GetCount(), 2);
  auto* x = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->GetItemAt(0));
  auto* y = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->GetItemAt(1));
  ui::EventArgs event;
  event.type = ui::EventType::Select;
  event.sender = x;  // bubbling up from a child
  box->DispatchEvent(&event);
  EXPECT_EQ(y->GetText(), L"up");
  EXPECT_EQ(x->GetText(), L"");
}

TEST_F(SkinBuilderTest, WindowAttributesNeedANativeHandleButClassesDoNot) {
  ui::Window window;
  // The Window has no native handle, so size and mininfo are not applied and read back as 0. Class
  // entries are still stored; the nameless Class is skipped, leaving one entry.
  ui::Control* root = Build(
      L"<Window size=\"380,224\" mininfo=\"10,10\"><Class name=\"big\" value=\"width=&quot;7&quot;\"/>"
      L"<Class value=\"x\"/><Label class=\"big\"/></Window>",
      &window);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(window.GetInitSize(true).cx, 0);
  EXPECT_EQ(window.GetMinInfo(true).cx, 0);
  EXPECT_EQ(window.GetClassAttributes(L"big"), L"width=\"7\"");
  EXPECT_EQ(window.GetClassMap().size(), 1u);
  EXPECT_EQ(root->GetFixedWidth(), 7);  // the window's class reached the label
  // Frees the tree while the window it was built for still exists; otherwise the fixture member
  // would outlive the local window.
  built_.reset();
}

TEST_F(SkinBuilderTest, ContainerTakesTheFirstElementsAttributesAndChildren) {
  ui::VBox container;
  ui::SkinBuilder builder;
  // With a container passed in, the builder fills it instead of making the first element. Font is
  // skipped as a resource, and the HBox's name, width and child land on the VBox, which Create
  // returns.
  ui::Control* result = builder.Create(
      L"<Window><Font name=\"x\"/><HBox name=\"outer\" width=\"55\"><Label name=\"in\"/></HBox>"
      L"</Window>",
      nullptr, nullptr, nullptr, &container);
  EXPECT_EQ(result, &container);
  EXPECT_EQ(container.GetName(), L"outer");
  EXPECT_EQ(container.GetFixedWidth(), 55);
  ASSERT_EQ(container.GetCount(), 1);
  EXPECT_EQ(container.GetItemAt(0)->GetName(), L"in");
}

TEST_F(SkinBuilderTest, FailuresGiveNull) {
  // A missing file, a skin with only resource elements and no control, and unclosed markup each
  // give nullptr.
  EXPECT_EQ(Build(L"missing.xml"), nullptr);
  EXPECT_EQ(Build(L"<Window><Image/><Font/><Class/><TextColor/></Window>"), nullptr);
  EXPECT_EQ(Build(L"<Window><VBox></Window>"), nullptr);
}

TEST_F(SkinBuilderTest, ChildBoxBuildsItsSkinOrStaysEmpty) {
  Write(L"child.xml", L"<Window><HBox><Label name=\"c1\"/><Label name=\"c2\"/></HBox></Window>");
  ui::ChildBox good;
  good.SetAttribute(L"xmlfile", L"child.xml");
  // Init builds child.xml into the box: one HBox holding two labels.
  good.Init();
  ASSERT_EQ(good.GetCount(), 1);
  EXPECT_EQ(AsBox(good.GetItemAt(0))->GetCount(), 2);

  ui::ChildBox bad;
  // The failed build empties the box, removing the control added before.
  bad.Add(new ui::Control());
  bad.SetAttribute(L"xmlfile", L"missing.xml");
  bad.Init();
  EXPECT_EQ(bad.GetCount(), 0);

  // Built twice from the cache: two independent trees.
  ui::ChildBox again;
  again.SetAttribute(L"xmlfile", L"child.xml");
  again.Init();
  ASSERT_EQ(again.GetCount(), 1);
  EXPECT_NE(again.GetItemAt(0), good.GetItemAt(0));
}

// Skins also come from archives and folders a user can write to: mutated skins must build.

TEST_F(SkinBuilderTest, OptionOfADestroyedControlLeavesItsGroup) {
  ui::Window window;
  // The second box at the top level is destroyed (no parent owns it), and its option with it.
  ui::Control* root = Build(
      L"<Window><Box/><Box><Option group=\"g\"/></Box><Option group=\"g\" selected=\"true\"/>"
      L"</Window>",
      &window);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(window.GetOptionGroup(L"g"), nullptr);  // no freed option left behind
  built_.reset();
}

TEST_F(SkinBuilderTest, ClassNamingItselfIsAppliedOnce) {
  ui::Window window;
  // Class a names itself, and b and c name each other. The build still finishes with each class
  // applied once: width 3 from a on the box, and height 4 from b on the label.
  ui::Control* root = Build(
      L"<Window><Class name=\"a\" value=\"class=&quot;a&quot; width=&quot;3&quot;\"/>"
      L"<Class name=\"b\" value=\"class=&quot;c&quot; height=&quot;4&quot;\"/>"
      L"<Class name=\"c\" value=\"class=&quot;b&quot;\"/>"
      L"<VBox class=\"a\"><Label class=\"b\"/></VBox></Window>",
      &window);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetFixedWidth(), 3);
  ASSERT_EQ(AsBox(root)->GetCount(), 1);
  EXPECT_EQ(AsBox(root)->GetItemAt(0)->GetFixedHeight(), 4);
  built_.reset();
}

TEST_F(SkinBuilderTest, ControlSizesFromMarkupAreBounded) {
  // Width and min width above the bound are both cut to kMaxControlExtent, while a value inside
  // the bound is kept as given.
  ui::Control* root = Build(
      L"<Window><Control width=\"30000\" height=\"auto\" minwidth=\"99999\" "
      L"minheight=\"20\"/></Window>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetFixedWidth(), ui::kMaxControlExtent);
  EXPECT_EQ(root->GetFixedHeight(), ui::kSizeAuto);  // the size words pass
  EXPECT_EQ(root->GetMinWidth(), ui::kMaxControlExtent);
  EXPECT_EQ(root->GetMinHeight(), 20);
}

TEST_F(SkinBuilderTest, IncludeCountAndControlTotalAreBounded) {
  Write(L"row.xml", L"<Window><Label/><Label/></Window>");
  std::wstring hundred = L"<Window>";
  for (int i = 0; i < 100; ++i)
    hundred += L"<Label/>";
  Write(L"hundred.xml", hundred + L"</Window>");
  struct Case {
    const wchar_t* include;
    int children;
  } cases[] = {
      {L"<Include source=\"row.xml\" count=\"4294967296\"/>",
       2 * ui::SkinBuilder::kMaxIncludeCount},
      // 100 000 asked for: the build stops at the bound (the box itself is one of them).
      {L"<Include source=\"hundred.xml\" count=\"1000\"/>",
       ui::SkinBuilder::kMaxControlsPerBuild - 1},
  };
  for (const Case& c : cases) {
    ui::Control* root = Build(std::wstring(L"<Window><VBox>") + c.include + L"</VBox></Window>");
    ASSERT_NE(root, nullptr) << c.include;
    EXPECT_EQ(AsBox(root)->GetCount(), c.children) << c.include;
    // Frees each tree before the next case, which builds close to the control bound.
    built_.reset();
  }
}

// A skin rooted in "Global" adds its fonts to the process-wide list each time it is built into a
// window. Fonts the list already holds are shared: building it a thousand times makes no GDI
// object, and every font index handed out keeps naming its font.
TEST_F(SkinBuilderTest, GlobalSkinBuiltAgainAndAgainMakesNoNewFonts) {
  // Four fonts are declared. The two arial 13 fonts differ only in underline, and all four are
  // added as separate entries.
  const std::wstring skin =
      L"<Global><Font name=\"arial\" size=\"13\"/><Font name=\"system\" size=\"15\" bold=\"true\"/>"
      L"<Font name=\"Tahoma\" size=\"11\" italic=\"true\"/>"
      L"<Font name=\"arial\" size=\"13\" underline=\"true\"/>"
      L"<VBox><Label font=\"1\" text=\"x\"/></VBox></Global>";
  constexpr int kFonts = 4;
  // Each build gets its own Window and frees the tree before that window goes out of scope.
  auto build_into_a_window = [&] {
    ui::Window window;
    ASSERT_NE(Build(skin, &window), nullptr);
    built_.reset();
  };
  // Index of the first font this test adds, whatever earlier tests left in the list.
  const int first = ui::GlobalResources::GetFontCount();
  build_into_a_window();
  ASSERT_EQ(ui::GlobalResources::GetFontCount(), first + kFonts);
  std::vector<HFONT> fonts;
  for (int i = 0; i < kFonts; ++i) {
    fonts.push_back(ui::GlobalResources::GetFont(first + i));
    ASSERT_NE(fonts.back(), nullptr) << i;
  }

  // Wine's 32-bit side publishes no GDI handle table to count (the count is -1 there); the
  // shared handles checked below still show that no build made its fonts again.
  const long gdi_before = test_util::GdiObjectCount();
#ifdef _WIN64
  // On 64-bit builds the count must be readable.
  ASSERT_GT(gdi_before, 0);
#endif
  for (int i = 0; i < 1000; ++i)
    build_into_a_window();
  if (gdi_before > 0)
    EXPECT_LT(test_util::GdiObjectCount() - gdi_before, 10) << "GDI objects made by 1000 builds";

  // Each build appends four entries, so the last build's entries start at the count minus four.
  // Both the first set and the last set must give the same handles.
  const int last = ui::GlobalResources::GetFontCount() - kFonts;
  for (int i = 0; i < kFonts; ++i) {
    EXPECT_EQ(ui::GlobalResources::GetFont(first + i), fonts[i]) << i;
    EXPECT_EQ(ui::GlobalResources::GetFont(last + i), fonts[i]) << i;
  }
  // Entry last + 1 is the second font declared, bold system 15, and its info must still describe
  // that font.
  const ui::FontInfo* bold = ui::GlobalResources::GetFontInfo(last + 1);
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->bold);
  EXPECT_EQ(bold->size, 15);
}

}  // namespace
