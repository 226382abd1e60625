/*
 * Tests weak binding. BindWeak on a SupportWeakCallback or a WeakCallbackFlag wraps a member
 * function or lambda. Once the owner is destroyed or the flag invalidated, the wrapper does
 * nothing and returns a value-initialised result. Closures and their copies refer to one flag
 * without keeping it alive, and Invalidate cancels only the closures made before it. A copied
 * owner does not share the original's flag, and binding also works through a virtual base.
 */
#include "base/callback/weak_callback.h"

#include <functional>
#include <memory>
#include <string>

#include "gtest/gtest.h"

namespace velt {
namespace {

// The click count lives in the test, so it can still be read after the window is destroyed.
class FakeWindow : public SupportWeakCallback {
 public:
  explicit FakeWindow(int* clicks) : clicks_(clicks) {}
  bool OnClick(int* event) {
    ++*clicks_;
    return *event > 0;
  }
  int Add(int a, int b) const { return a + b; }
  std::shared_ptr<std::string> Name() { return std::make_shared<std::string>("window"); }
  void Tick(int id, int* sum) { *sum += id; }

 private:
  int* clicks_;
};

TEST(WeakCallbackTest, HandlerOfADeletedWindowDoesNothing) {
  int clicks = 0;
  auto window = std::make_unique<FakeWindow>(&clicks);
  std::function<bool(int*)> handler = window->BindWeak(&FakeWindow::OnClick, window.get());
  int event = 1;
  EXPECT_TRUE(handler(&event));
  EXPECT_EQ(1, clicks);
  window.reset();
  // false is the value-initialised bool, returned without calling OnClick, so clicks stays 1.
  EXPECT_FALSE(handler(&event));
  EXPECT_EQ(1, clicks);
}

TEST(WeakCallbackTest, ResultsAreValueInitialisedOnceTheOwnerIsGone) {
  int clicks = 0;
  auto window = std::make_unique<FakeWindow>(&clicks);
  std::function<std::shared_ptr<std::string>()> name =
      window->BindWeak(&FakeWindow::Name, window.get());
  std::function<int(int, int)> add = window->BindWeak(&FakeWindow::Add, window.get());
  ASSERT_TRUE(name());
  EXPECT_EQ("window", *name());
  EXPECT_EQ(5, add(2, 3));
  window.reset();
  // A shared_ptr result falls back to nullptr and an int result to 0.
  EXPECT_EQ(nullptr, name());
  EXPECT_EQ(0, add(2, 3));
}

TEST(WeakCallbackTest, BoundArgumentsAndPlaceholders) {
  int clicks = 0;
  FakeWindow window(&clicks);
  int sum = 0;
  // 7 is bound as id and _1 takes the sum pointer, so two calls add 7 + 7 = 14.
  std::function<void(int*)> tick = window.BindWeak(&FakeWindow::Tick, &window, 7,
                                                   std::placeholders::_1);
  tick(&sum);
  tick(&sum);
  EXPECT_EQ(14, sum);
}

TEST(WeakCallbackTest, InvalidateCancelsEarlierClosuresOnly) {
  WeakCallbackFlag timer_flag;
  int ticks = 0;
  auto early = timer_flag.BindWeak([&ticks] { ++ticks; });
  early();
  EXPECT_EQ(1, ticks);
  timer_flag.Invalidate();
  early();
  EXPECT_EQ(1, ticks);
  // Expired reports the closure as cancelled once its flag has been invalidated.
  EXPECT_TRUE(early.Expired());
  auto later = timer_flag.BindWeak([&ticks] { ++ticks; });
  // A closure bound after Invalidate runs, while the earlier one stays silent, so ticks ends at 2.
  later();
  early();
  EXPECT_EQ(2, ticks);
}

TEST(WeakCallbackTest, ClosuresAndCopiesShareOneFlag) {
  int calls = 0;
  auto owner = std::make_unique<WeakCallbackFlag>();
  auto first = owner->BindWeak([&calls] { ++calls; });
  auto second = owner->BindWeak([&calls] { ++calls; });
  auto copy = first;
  EXPECT_EQ(first.GetWeakFlag().lock(), second.GetWeakFlag().lock());
  EXPECT_EQ(first.GetWeakFlag().lock(), copy.GetWeakFlag().lock());
  // A use count of 1 shows the closures and the copy hold the flag only weakly.
  EXPECT_EQ(1, first.GetWeakFlag().use_count());  // only the owner holds it
  owner.reset();
  first();
  second();
  copy();
  EXPECT_EQ(0, calls);
}

TEST(WeakCallbackTest, CopiedOwnerHasAFlagOfItsOwn) {
  WeakCallbackFlag original;
  int calls = 0;
  auto closure = original.BindWeak([&calls] { ++calls; });
  auto copy = std::make_unique<WeakCallbackFlag>(original);
  // Copying an owner leaves the copy without a flag, so destroying the copy does not cancel the
  // original's closure.
  EXPECT_FALSE(copy->HasWeakFlag());
  copy.reset();
  closure();
  EXPECT_EQ(1, calls);
}

class VirtualBaseControl : public virtual SupportWeakCallback {
 public:
  int Value() { return 3; }
};
// SupportWeakCallback is reached along two paths, but virtual inheritance keeps a single
// subobject, so BindWeak is not ambiguous.
class DerivedControl : public VirtualBaseControl, public virtual SupportWeakCallback {};

TEST(WeakCallbackTest, WorksThroughAVirtualBase) {
  auto control = std::make_unique<DerivedControl>();
  std::function<int()> value = control->BindWeak(&VirtualBaseControl::Value, control.get());
  EXPECT_EQ(3, value());
  control.reset();
  EXPECT_EQ(0, value());
}

}  // namespace
}  // namespace velt
