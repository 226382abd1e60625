// A control's markup: the attribute table, attribute lists and classes.
#include "ui/core/control.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/log/log.h"
#include "ui/core/global_resources.h"
#include "ui/core/size_limits.h"
#include "ui/core/window.h"
#include "ui/utils/markup_values.h"
#include "ui/utils/ui_string_util.h"

namespace ui {

namespace {

// The order gives each state its index, 0 to 3, which AddStateAttributeSetters passes to the state
// colour and image setters.
constexpr const wchar_t* kStateWords[] = {L"normal", L"hot", L"pushed", L"disabled"};

// The classes being applied right now, with their controls (UI thread only). A class whose
// attributes name itself, directly or through other classes, would recurse without end.
class ClassApplication {
 public:
  // Applying a class is refused only when the same control is already applying the same name
  // further up the stack. The same class name on another control is allowed.
  ClassApplication(const Control* control, const std::wstring& name)
      : entry_(control, name) {
    auto& chain = Chain();
    allowed_ = std::find(chain.begin(), chain.end(), entry_) == chain.end();
    if (allowed_)
      chain.push_back(entry_);
  }
  // Applications live on the stack and end in reverse order, so the entry this one pushed is
  // always the last one in the chain.
  ~ClassApplication() {
    if (allowed_)
      Chain().pop_back();
  }
  ClassApplication(const ClassApplication&) = delete;
  ClassApplication& operator=(const ClassApplication&) = delete;

  bool IsAllowed() const { return allowed_; }

 private:
  using Entry = std::pair<const Control*, std::wstring>;
  // A function-local static shared by every application on the thread.
  static std::vector<Entry>& Chain() {
    static std::vector<Entry> chain;
    return chain;
  }

  Entry entry_;
  bool allowed_ = false;
};

// "left"/"top" 0, "center" 1, "right"/"bottom" 2; -1 for any other word.
int AlignmentFromWord(const std::wstring& value, const wchar_t* start, const wchar_t* end) {
  // For halign, "right" gives 2 and "center" gives 1, while "bottom" gives -1 and leaves the
  // alignment unchanged.
  if (value == start)
    return kAlignStart;
  if (value == L"center")
    return kAlignCenter;
  if (value == end)
    return kAlignEnd;
  return -1;
}

// Leading blanks and control characters are not part of a colour name.
std::wstring WithoutLeadingBlanks(const std::wstring& value) {
  size_t start = 0;
  // Any character up to the space, including tabs and line breaks, is skipped: "  #FF0000" becomes
  // "#FF0000".
  while (start < value.size() && value[start] <= L' ')
    ++start;
  return value.substr(start);
}

}  // namespace

void Control::SetClass(const std::wstring& classes) {
  // Names are separated by spaces. A class is looked up first in the global table and then in the
  // window's table, and a name found in neither is skipped.
  for (const std::wstring& name : SplitString(classes, L" ")) {
    std::wstring list = GlobalResources::GetClassAttributes(name);
    if (list.empty() && window_)
      list = window_->GetClassAttributes(name);
    if (list.empty())
      continue;
    // The application stays alive while its list is applied, so a "class" attribute inside that
    // list naming the same class for this control is refused.
    ClassApplication application(this, name);
    if (!application.IsAllowed()) {
      VLOGW(LV_ERR, L"[ui]class \"%s\" names itself and is refused", name.c_str());
      continue;
    }
    ApplyAttributeList(list);
  }
}

// The list is a run of name="value" pairs separated by single spaces. For a="1" b="2",
// SetAttribute("a", "1") runs, pos steps past the space, SetAttribute("b", "2") runs, and pos
// reaches the end.
void Control::ApplyAttributeList(const std::wstring& list) {
  const size_t length = list.size();
  size_t pos = 0;
  while (pos < length) {
    const size_t equals = list.find(L'=', pos);
    // Parsing stops at the first malformed pair, and the pairs already set stay applied. A value
    // can't contain a double quote.
    if (equals == std::wstring::npos || equals + 1 >= length || list[equals + 1] != L'"')
      return;
    const size_t value_start = equals + 2;
    const size_t value_end = list.find(L'"', value_start);
    if (value_end == std::wstring::npos)
      return;
    SetAttribute(list.substr(pos, equals - pos),
                 list.substr(value_start, value_end - value_start));
    pos = value_end + 1;
    // Parsing ends at the end of the list, at anything but a space after a closing quote, or at a
    // space that is the list's last character.
    if (pos >= length || list[pos] != L' ' || pos == length - 1)
      return;
    ++pos;
  }
}

bool Control::OnApplyAttributeList(const std::wstring& receiver, const std::wstring& list,
                                   EventArgs* /*event*/) {
  Control* target = nullptr;
  // A receiver starting with ".\" or "./" is looked up by name among this control's own controls.
  // Any other receiver is looked up through the window. The call returns true whether or not a
  // target is found.
  if (receiver.compare(0, 2, L".\\") == 0 || receiver.compare(0, 2, L"./") == 0) {
    std::wstring name = receiver.substr(2);
    target = FindControl(
        [](Control* control, void* data) -> Control* {
          return control->GetName() == *static_cast<std::wstring*>(data) ? control : nullptr;
        },
        &name, 0);
  } else if (window_) {
    target = window_->FindControl(receiver);
  }
  if (target)
    target->ApplyAttributeList(list);
  return true;
}

void Control::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const auto& setters = AttributeSetters();
  const auto it = setters.find(name);
  if (it != setters.end())
    it->second(*this, value);
  // Any other name is not a control attribute and is ignored.
}

void Control::SetStateAttribute(const std::wstring& value) {
  // "normal" and "hot" also set hot_alpha_ to 0 or 255, while "pushed" and "disabled" leave it as
  // it is. An unknown word changes nothing and causes no repaint.
  if (value == L"normal") {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
  } else if (value == L"hot") {
    state_ = kControlStateHot;
    hot_alpha_ = 255;
  } else if (value == L"pushed") {
    state_ = kControlStatePushed;
  } else if (value == L"disabled") {
    state_ = kControlStateDisabled;
  } else {
    return;
  }
  Invalidate();
}

void Control::SetBorderSizeAttribute(const std::wstring& value) {
  // A comma means per-side sizes such as "1,2,1,2", read through ReadRect. A single number sets
  // one size for all sides and zeroes the side sizes, which is what makes PaintBorder take its
  // uniform-border path.
  if (value.find(L',') != std::wstring::npos) {
    SetSideBorderSizes(ReadRect(value));
    return;
  }
  SetBorderSize(_wtoi(value.c_str()));
  side_border_sizes_ = RECT{0, 0, 0, 0};
  Invalidate();
}

void Control::SetSideBorderAttribute(LONG RECT::*side, const std::wstring& value) {
  // The member pointer picks the side: &RECT::top with "3" sets only the top size to 3.
  side_border_sizes_.*side = _wtoi(value.c_str());
  Invalidate();
}

// The attribute table: every name a control element accepts, with its setter. Subclasses take
// their own names first and hand the rest here.
const Control::AttributeSetterMap& Control::AttributeSetters() {
  // The table is built once, on the first call. The state setters are written with operator[],
  // which replaces existing names, while insert adds the animation setters only for names not yet
  // in the table.
  static const AttributeSetterMap setters = [] {
    AttributeSetterMap map = BasicAttributeSetters();
    AddStateAttributeSetters(&map);
    AddAnimationAttributeSetters(&map);
    return map;
  }();
  return setters;
}

Control::AttributeSetterMap Control::BasicAttributeSetters() {
  using C = Control;
  using V = const std::wstring&;
  return AttributeSetterMap{
      {L"class", [](C& c, V v) { c.SetClass(v); }},
      {L"halign", [](C& c, V v) {
         // A word that isn't an alignment for this axis leaves the current alignment unchanged.
         const int alignment = AlignmentFromWord(v, L"left", L"right");
         if (alignment >= 0)
           c.horizontal_alignment_ = alignment;
       }},
      {L"valign", [](C& c, V v) {
         const int alignment = AlignmentFromWord(v, L"top", L"bottom");
         if (alignment >= 0)
           c.vertical_alignment_ = alignment;
       }},
      {L"margin", [](C& c, V v) { c.SetMargin(ReadRect(v)); }},
      {L"bkcolor", [](C& c, V v) { c.SetBkColor(WithoutLeadingBlanks(v)); }},
      {L"bkcolor1", [](C& c, V v) { c.SetBkColor(WithoutLeadingBlanks(v)); }},
      {L"bordercolor", [](C& c, V v) { c.SetBorderColor(v); }},
      {L"bordersize", [](C& c, V v) { c.SetBorderSizeAttribute(v); }},
      {L"leftbordersize", [](C& c, V v) { c.SetSideBorderAttribute(&RECT::left, v); }},
      {L"topbordersize", [](C& c, V v) { c.SetSideBorderAttribute(&RECT::top, v); }},
      {L"rightbordersize", [](C& c, V v) { c.SetSideBorderAttribute(&RECT::right, v); }},
      {L"bottombordersize", [](C& c, V v) { c.SetSideBorderAttribute(&RECT::bottom, v); }},
      {L"borderround", [](C& c, V v) { c.SetBorderRound(ReadSize(v)); }},
      {L"width",
       [](C& c, V v) { c.SetFixedWidth(ClampControlExtent(ReadSizeValue(v), "width"), true); }},
      {L"height",
       [](C& c, V v) { c.SetFixedHeight(ClampControlExtent(ReadSizeValue(v), "height")); }},
      {L"maxwidth", [](C& c, V v) { c.SetMaxWidth(ReadSizeValue(v)); }},
      {L"maxheight", [](C& c, V v) { c.SetMaxHeight(ReadSizeValue(v)); }},
      {L"minwidth",
       [](C& c, V v) { c.SetMinWidth(ClampControlExtent(_wtoi(v.c_str()), "minwidth")); }},
      {L"minheight",
       [](C& c, V v) { c.SetMinHeight(ClampControlExtent(_wtoi(v.c_str()), "minheight")); }},
      {L"bkimage", [](C& c, V v) { c.SetBkImage(v); }},
      {L"name", [](C& c, V v) { c.SetName(v); }},
      {L"tooltiptext", [](C& c, V v) { c.SetToolTipText(v); }},
      // The installer's and uninstaller's skins name it "tooltip".
      {L"tooltip", [](C& c, V v) { c.SetToolTipText(v); }},
      {L"tooltiptextid", [](C& c, V v) { c.SetToolTipTextId(v); }},
      {L"dataid", [](C& c, V v) { c.SetDataId(v); }},
      {L"enabled", [](C& c, V v) { c.SetEnabled(ReadBool(v)); }},
      {L"mouse", [](C& c, V v) { c.SetMouseEnabled(ReadBool(v)); }},
      {L"keyboard", [](C& c, V v) { c.SetKeyboardEnabled(ReadBool(v)); }},
      {L"visible", [](C& c, V v) { c.SetVisible(ReadBool(v)); }},
      {L"fadevisible", [](C& c, V v) { c.SetVisibleAnimated(ReadBool(v)); }},
      {L"float", [](C& c, V v) { c.SetFloat(ReadBool(v)); }},
      {L"menu", [](C& c, V v) { c.SetContextMenuEnabled(ReadBool(v)); }},
      {L"nofocus", [](C& c, V) { c.SetNoFocus(); }},
      {L"alpha", [](C& c, V v) { c.SetAlpha(_wtoi(v.c_str())); }},
      {L"state", [](C& c, V v) { c.SetStateAttribute(v); }},
      {L"cursortype", [](C& c, V v) {
         // Any other cursor word leaves cursor_type_ unchanged.
         if (v == L"arrow")
           c.cursor_type_ = kCursorArrow;
         else if (v == L"hand")
           c.cursor_type_ = kCursorHand;
         else if (v == L"ibeam")
           c.cursor_type_ = kCursorIBeam;
       }},
      {L"renderoffset", [](C& c, V v) { c.SetRenderOffset(ReadPoint(v)); }},
  };
}

// "normalcolor", "hotimage", "forepushedimage", ... for each of the four states.
void Control::AddStateAttributeSetters(AttributeSetterMap* map) {
  // For state 1, "hot", this adds "hotcolor", "hotimage" and "forehotimage".
  for (int state = 0; state < 4; ++state) {
    const std::wstring word = kStateWords[state];
    (*map)[word + L"color"] = [state](Control& c, const std::wstring& v) {
      c.SetStateColor(state, v);
    };
    (*map)[word + L"image"] = [state](Control& c, const std::wstring& v) {
      c.SetStateImage(state, v);
    };
    (*map)[L"fore" + word + L"image"] = [state](Control& c, const std::wstring& v) {
      c.SetForeStateImage(state, v);
    };
  }
}

void Control::AddAnimationAttributeSetters(AttributeSetterMap* map) {
  using C = Control;
  using V = const std::wstring&;
  // Names already in the map keep their existing setter, because insert doesn't overwrite.
  map->insert({
      {L"fadealpha", [](C& c, V v) { c.animation_set_.SetFadeAlpha(ReadBool(v)); }},
      {L"fadehot", [](C& c, V v) { c.animation_set_.SetFadeHot(ReadBool(v)); }},
      {L"fadewidth", [](C& c, V v) { c.animation_set_.SetFadeWidth(ReadBool(v)); }},
      {L"fadeheight", [](C& c, V v) { c.animation_set_.SetFadeHeight(ReadBool(v)); }},
      {L"fadeinoutxfromleft",
       [](C& c, V v) { c.animation_set_.SetFadeInOutX(ReadBool(v), false); }},
      {L"fadeinoutxfromright",
       [](C& c, V v) { c.animation_set_.SetFadeInOutX(ReadBool(v), true); }},
      {L"fadeinoutyfromtop",
       [](C& c, V v) { c.animation_set_.SetFadeInOutY(ReadBool(v), false); }},
      {L"fadeinoutyfrombottom",
       [](C& c, V v) { c.animation_set_.SetFadeInOutY(ReadBool(v), true); }},
  });
}

}  // namespace ui
