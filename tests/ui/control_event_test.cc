// Event dispatch, bubbling and the mouse-state changes of controls and boxes, without a native
// window.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "ui/control/button.h"
#include "ui/core/box.h"
#include "ui/core/control.h"
#include "ui/core/window.h"

namespace {

using ui::Box;
using ui::Control;
using ui::EventArgs;
using ui::EventType;

// A window whose hover control the test sets, as mouse moves would.
class TestWindow : public ui::Window {
 public:
  // hover_ is set directly before each enter or leave, so
  // BoxKeepsItsHotLookWhileTheMouseIsOnAChild controls which control the window reports as
  // hovered.
  void SetHover(Control* control) { hover_ = control; }
};

// Records its default handling.
class RecordingControl : public Control {
 public:
  explicit RecordingControl(std::vector<std::string>* log) : log_(log) {}
  // The log entry comes before the base default handling, so the log shows where the default step
  // falls relative to the listeners. The log is not owned and must outlive the control.
  void HandleEvent(EventArgs* event) override {
    log_->push_back(std::string("handle ") + ui::EventTypeName(event->type));
    Control::HandleEvent(event);
  }

 private:
  std::vector<std::string>* log_;
};

// The callback's return value decides whether dispatch goes on: the tests below show a false
// stopping the remaining listeners.
ui::EventCallback Listener(std::vector<std::string>* log, const std::string& name,
                           bool result) {
  return [log, name, result](EventArgs*) {
    log->push_back(name);
    return result;
  };
}

// Builds a direct event: the sender is the target itself and the mouse point defaults to the
// origin. A child's sender stays the same while the event bubbles up through boxes.
void Send(Control* control, EventType type, POINT point = {0, 0}) {
  EventArgs event;
  event.type = type;
  event.sender = control;
  event.mouse_point = point;
  control->DispatchEvent(&event);
}

// A false from the first click listener skips the remaining click listeners, the markup listeners
// and the default handling. With an All listener attached, the expected log instead continues
// through the All listener, the markup listener and the default handling.
TEST(ControlDispatchTest, FalseClickListenerStopsMarkupAndDefaultUnlessAllSaysTrue) {
  struct Case {
    bool with_all;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {"click1"}},
      {true, {"click1", "all", "markup", "handle click"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    RecordingControl control(&log);
    control.AttachClick(Listener(&log, "click1", false));
    control.AttachClick(Listener(&log, "click2", true));  // not reached: the first said false
    if (c.with_all)
      control.AttachAllEvents(Listener(&log, "all", true));
    control.AttachMarkupEvent(EventType::Click, Listener(&log, "markup", true));
    Send(&control, EventType::Click);
    EXPECT_EQ(c.expected, log) << c.with_all;
  }
}

// The listeners are attached in roughly the reverse of the expected order, so the log shows that
// the order depends on the listener kind. It runs: type code listener, code All, type markup,
// markup All, then default handling.
TEST(ControlDispatchTest, OrderIsCodeTypeCodeAllMarkupTypeMarkupAllDefault) {
  std::vector<std::string> log;
  RecordingControl control(&log);
  control.AttachMarkupEvent(EventType::All, Listener(&log, "markup all", true));
  control.AttachMarkupEvent(EventType::Click, Listener(&log, "markup click", true));
  control.AttachAllEvents(Listener(&log, "all", true));
  control.AttachClick(Listener(&log, "click", true));
  Send(&control, EventType::Click);
  const std::vector<std::string> expected = {"click", "all", "markup click", "markup all",
                                             "handle click"};
  EXPECT_EQ(expected, log);
}

// FocusIn bypasses the All listener and goes straight to HandleEvent, which puts the control in
// the focused state.
TEST(ControlDispatchTest, RawEventsSkipListeners) {
  std::vector<std::string> log;
  RecordingControl control(&log);
  control.AttachAllEvents(Listener(&log, "all", true));
  Send(&control, EventType::FocusIn);
  EXPECT_EQ(std::vector<std::string>{"handle focusin"}, log);
  EXPECT_TRUE(control.IsFocused());
}

TEST(ControlDispatchTest, ListenerThatDeletesItsControlEndsTheDispatch) {
  std::vector<std::string> log;
  // The control is created with new because its own listener deletes it.
  auto* control = new RecordingControl(&log);
  control->AttachClick([&log, control](EventArgs*) {
    log.push_back("deleting");
    delete control;
    return true;
  });
  control->AttachClick(Listener(&log, "after", true));
  control->AttachAllEvents(Listener(&log, "all", true));
  Send(control, EventType::Click);
  // Once the control is deleted, nothing more runs: not the later click listener, not the All
  // listener, and not the default handling.
  EXPECT_EQ(std::vector<std::string>{"deleting"}, log);
}

// A bubbled listener deletes the box that holds the sender. The box's All listener after it must
// not run.
TEST(ControlDispatchTest, ListenerThatDeletesABoxEndsTheDispatch) {
  std::vector<std::string> log;
  auto* box = new Box;
  auto* child = new Control;
  box->Add(child);
  box->AttachBubbledEvent(EventType::Click, [&log, box](EventArgs*) {
    log.push_back("deleting box");
    delete box;
    return true;
  });
  box->AttachBubbledEvent(EventType::All, Listener(&log, "all", true));
  Send(child, EventType::Click);
  EXPECT_EQ(std::vector<std::string>{"deleting box"}, log);
}

TEST(ControlDispatchTest, EmptyListenerIsAProgrammingError) {
  Control control;
  // An empty EventCallback is attached without complaint. Calling it throws
  // std::bad_function_call, which escapes DispatchEvent.
  control.AttachClick(ui::EventCallback());
  EXPECT_THROW(Send(&control, EventType::Click), std::bad_function_call);
}

TEST(BoxDispatchTest, BubbledEventsClimbWithTheSenderUnchanged) {
  std::vector<std::string> log;
  Box outer;
  auto* inner = new Box;
  auto* leaf = new Control;
  inner->Add(leaf);
  outer.Add(inner);
  Control* seen_sender = nullptr;
  inner->AttachBubbledEvent(EventType::Click, Listener(&log, "inner bubbled", true));
  inner->AttachClick(Listener(&log, "inner own", true));  // not the sender: never runs
  // The outer box's All listener records the sender, to show it is still the leaf after passing
  // through inner.
  outer.AttachBubbledEvent(EventType::All, [&](EventArgs* event) {
    log.push_back("outer all");
    seen_sender = event->sender;
    return true;
  });
  outer.AttachMarkupBubbledEvent(EventType::Click, Listener(&log, "outer markup", true));
  Send(leaf, EventType::Click);
  // inner's bubbled listener runs before the outer box's listeners. inner's own click listener is
  // skipped because inner is not the sender.
  const std::vector<std::string> expected = {"inner bubbled", "outer all", "outer markup"};
  EXPECT_EQ(expected, log);
  EXPECT_EQ(leaf, seen_sender);
}

TEST(BoxDispatchTest, FalseBubbledListenerStopsTheClimb) {
  std::vector<std::string> log;
  Box outer;
  auto* inner = new Box;
  auto* leaf = new Control;
  inner->Add(leaf);
  outer.Add(inner);
  // A false from inner's bubbled listener stops inner's markup bubbled listener and everything
  // attached to outer.
  inner->AttachBubbledEvent(EventType::Click, Listener(&log, "inner", false));
  inner->AttachMarkupBubbledEvent(EventType::Click, Listener(&log, "inner markup", true));
  outer.AttachBubbledEvent(EventType::Click, Listener(&log, "outer", true));
  Send(leaf, EventType::Click);
  EXPECT_EQ(std::vector<std::string>{"inner"}, log);
}

// When the box itself is the sender, its own code and markup listeners run first, then its own
// bubbled listeners.
TEST(BoxDispatchTest, BoxOwnEventRunsOwnThenBubbledListeners) {
  std::vector<std::string> log;
  Box box;
  box.AttachClick(Listener(&log, "own", true));
  box.AttachMarkupEvent(EventType::Click, Listener(&log, "own markup", true));
  box.AttachBubbledEvent(EventType::Click, Listener(&log, "bubbled", true));
  Send(&box, EventType::Click);
  const std::vector<std::string> expected = {"own", "own markup", "bubbled"};
  EXPECT_EQ(expected, log);
}

// A disabled control stays in the disabled state through MouseEnter and ButtonDown, and records no
// mouse-down.
TEST(ControlStateTest, DisabledControlTurnsNeitherHotNorPushed) {
  Control control;
  control.SetEnabled(false);
  Send(&control, EventType::MouseEnter);
  EXPECT_EQ(ui::kControlStateDisabled, control.GetState());
  Send(&control, EventType::ButtonDown);
  EXPECT_EQ(ui::kControlStateDisabled, control.GetState());
  EXPECT_FALSE(control.IsMouseDown());
}

// The button covers 10..30 on both axes, and the press lands inside it. Releasing at 15,15 inside
// leaves it hot with one click. Releasing at 50,50 outside returns it to normal with no click.
TEST(ControlStateTest, PressAndReleaseInsideAndOutside) {
  struct Case {
    POINT release;
    int state;
    int clicks;
  } cases[] = {
      {{15, 15}, ui::kControlStateHot, 1},
      {{50, 50}, ui::kControlStateNormal, 0},
  };
  for (const Case& c : cases) {
    ui::Window window;
    auto* button = new ui::Button;
    window.AttachDialog(button);
    button->SetPos(RECT{10, 10, 30, 30});
    int clicks = 0;
    button->AttachClick([&clicks](EventArgs*) {
      ++clicks;
      return true;
    });
    Send(button, EventType::ButtonDown, POINT{15, 15});
    EXPECT_EQ(ui::kControlStatePushed, button->GetState());
    EXPECT_TRUE(button->IsMouseDown());
    Send(button, EventType::ButtonUp, c.release);
    EXPECT_EQ(c.state, button->GetState());
    EXPECT_EQ(c.clicks, clicks);
    EXPECT_FALSE(button->IsMouseDown());
  }
}

// Only Space or Return click the button, and only when both keyboard input and the control are
// enabled. 'A', a keyboard-disabled button and a disabled button all give no click.
TEST(ControlStateTest, ButtonKeysAndDisabledButton) {
  struct Case {
    bool keyboard;
    bool enabled;
    WCHAR key;
    int clicks;
  } cases[] = {
      {true, true, VK_SPACE, 1},
      {true, true, VK_RETURN, 1},
      {true, true, L'A', 0},
      {false, true, VK_SPACE, 0},
      {true, false, VK_RETURN, 0},
  };
  for (const Case& c : cases) {
    ui::Window window;
    auto* button = new ui::Button;
    window.AttachDialog(button);
    button->SetKeyboardEnabled(c.keyboard);
    button->SetEnabled(c.enabled);
    int clicks = 0;
    button->AttachClick([&clicks](EventArgs*) {
      ++clicks;
      return true;
    });
    EventArgs event;
    event.type = EventType::KeyDown;
    event.sender = button;
    event.key = c.key;
    button->DispatchEvent(&event);
    EXPECT_EQ(c.clicks, clicks) << c.key << " " << c.keyboard << " " << c.enabled;
  }
}

// The mouse-disabled child still runs its default handling but records no mouse-down. The
// ButtonDown then reaches the box's bubbled listener, as the expected log shows.
TEST(ControlStateTest, MouseDisabledControlPassesMouseEventsUp) {
  std::vector<std::string> log;
  Box box;
  auto* child = new RecordingControl(&log);
  box.Add(child);
  child->SetMouseEnabled(false);
  box.AttachBubbledEvent(EventType::All, [&log](EventArgs* event) {
    log.push_back(std::string("box ") + ui::EventTypeName(event->type));
    return true;
  });
  Send(child, EventType::ButtonDown);
  EXPECT_FALSE(child->IsMouseDown());
  const std::vector<std::string> expected = {"handle buttondown", "box buttondown"};
  EXPECT_EQ(expected, log);
  // A box that takes the mouse turns pushed from the event of its child.
  EXPECT_EQ(ui::kControlStatePushed, box.GetState());
}

TEST(ControlStateTest, BoxKeepsItsHotLookWhileTheMouseIsOnAChild) {
  TestWindow window;
  auto* box = new Box;
  auto* child = new Control;
  box->Add(child);
  window.AttachDialog(box);
  // The mouse enters the box, then moves onto the child.
  window.SetHover(box);
  Send(box, EventType::MouseEnter);
  EXPECT_EQ(ui::kControlStateHot, box->GetState());
  // The box's own MouseLeave drops it to normal even while hover_ is still the box.
  Send(box, EventType::MouseLeave);
  EXPECT_EQ(ui::kControlStateNormal, box->GetState());
  Send(box, EventType::MouseEnter);
  // hover_ moves to the child before the child's MouseEnter, so the box can see the mouse is still
  // inside it.
  window.SetHover(child);
  Send(child, EventType::MouseEnter);
  EXPECT_EQ(ui::kControlStateHot, child->GetState());
  EXPECT_EQ(ui::kControlStateHot, box->GetState());
  // The mouse leaves the child but stays on the box.
  window.SetHover(box);
  // When the child's leave arrives, the box stays hot if hover_ is the box. Once hover_ is null,
  // the same leave returns the box to normal.
  Send(child, EventType::MouseLeave);
  EXPECT_EQ(ui::kControlStateNormal, child->GetState());
  EXPECT_EQ(ui::kControlStateHot, box->GetState());
  // The mouse leaves both.
  window.SetHover(nullptr);
  Send(child, EventType::MouseLeave);
  EXPECT_EQ(ui::kControlStateNormal, box->GetState());
}

TEST(ControlStateTest, SetCursorOverDisabledHandControlShowsArrow) {
  Control control;
  control.SetCursorType(ui::kCursorHand);
  // The test reads the real cursor, so this compares the shell's shared hand and arrow cursor
  // handles.
  Send(&control, EventType::SetCursor);
  EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor());
  control.SetEnabled(false);
  Send(&control, EventType::SetCursor);
  EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor());
}

TEST(ControlStateTest, PositionEventIsSentOnceAlsoForTheSameRect) {
  ui::Window window;
  auto* control = new Control;
  window.AttachDialog(control);
  int events = 0;
  // The listener calls SetPos again from inside the PosChange event. The expected count shows this
  // nested call raises no further event.
  control->AttachEvent(EventType::PosChange, [&events, control](EventArgs*) {
    ++events;
    control->SetPos(RECT{0, 0, 5, 5});  // re-entry is blocked
    return true;
  });
  control->SetPos(RECT{0, 0, 10, 10});
  control->SetPos(RECT{0, 0, 10, 10});
  // Two events for two calls with the same rect: a repeated position is still announced.
  // Afterwards the control no longer needs arranging.
  EXPECT_EQ(2, events);
  EXPECT_FALSE(control->IsNeedsArrange());
}

// a covers 0..60 and b covers 40..100, so 50,50 hits both. By default the first child, a, wins.
// kFindTopFirst picks the last added, b. kFindMeFirst returns the root itself.
TEST(ControlFindTest, HitTestsFollowFlagsAndOrder) {
  Box root;
  root.SetPos(RECT{0, 0, 100, 100});
  auto* a = new Control;
  auto* b = new Control;
  root.Add(a);
  root.Add(b);
  a->SetPos(RECT{0, 0, 60, 60});
  b->SetPos(RECT{40, 40, 100, 100});
  auto any = [](Control* control, void*) -> Control* { return control; };
  POINT overlap = {50, 50};
  const UINT hit = ui::kFindVisible | ui::kFindHitTest;
  EXPECT_EQ(a, root.FindControl(any, &overlap, hit));
  EXPECT_EQ(b, root.FindControl(any, &overlap, hit | ui::kFindTopFirst));
  EXPECT_EQ(&root, root.FindControl(any, &overlap, hit | ui::kFindMeFirst));
  // A mouse-disabled or hidden child is passed over, and the search falls back to the next child
  // or to the root.
  b->SetMouseEnabled(false);
  EXPECT_EQ(a, root.FindControl(any, &overlap, hit | ui::kFindTopFirst));
  a->SetVisible(false);
  EXPECT_EQ(&root, root.FindControl(any, &overlap, hit | ui::kFindTopFirst));
  // With mouse input turned off for the root's children, the root answers even though b takes the
  // mouse again. A point outside the root gives nullptr.
  root.SetMouseChildEnabled(false);
  b->SetMouseEnabled(true);
  EXPECT_EQ(&root, root.FindControl(any, &overlap, hit | ui::kFindTopFirst));
  POINT outside = {150, 5};
  EXPECT_EQ(nullptr, root.FindControl(any, &outside, hit));
}

// The padding leaves the content area at 10..90, so 5,5 lies in the padding. The child covers that
// point but is skipped there unless it is floating.
TEST(ControlFindTest, ChildHitOutsideTheContentIsSkippedUnlessFloating) {
  Box root;
  root.SetAttribute(L"padding", L"10,10,10,10");
  root.SetPos(RECT{0, 0, 100, 100});
  auto* child = new Control;
  root.Add(child);
  child->SetPos(RECT{0, 0, 100, 100});
  auto any = [](Control* control, void*) -> Control* { return control; };
  POINT in_padding = {5, 5};
  const UINT hit = ui::kFindVisible | ui::kFindHitTest;
  EXPECT_EQ(&root, root.FindControl(any, &in_padding, hit));
  child->SetAttribute(L"float", L"true");
  EXPECT_EQ(child, root.FindControl(any, &in_padding, hit));
}

}  // namespace

namespace {

TEST(ControlFocusTest, KillFocusListenerThatDestroysTheHiddenControlIsSafe) {
  ui::Window window;
  auto* root = new ui::Box;
  // Delayed destroy is off on the root, and the test expects the child removed by the time
  // SetVisible returns.
  root->SetDelayedDestroy(false);
  auto* child = new Control;
  root->Add(child);
  window.AttachDialog(root);
  window.SetFocus(child);
  ASSERT_EQ(child, window.GetFocus());
  child->AttachEvent(EventType::KillFocus, [root, child](EventArgs*) {
    root->Remove(child);
    return true;
  });
  // Hiding the focused child sends KillFocus, and its listener removes the child from inside that
  // dispatch. Afterwards the root is empty and the window reports no focus.
  child->SetVisible(false);
  EXPECT_EQ(0, root->GetCount());
  EXPECT_EQ(nullptr, window.GetFocus());
}

}  // namespace
