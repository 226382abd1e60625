/*
 * Checks that SupportDestroyCallback runs its callbacks in the order they were added, after the
 * derived destructor body, and skips a null one, so the log reads "[body]ab".
 */
#include "base/callback/destroy_callback.h"

#include <string>

#include "gtest/gtest.h"

namespace {

class Watched : public velt::SupportDestroyCallback {
 public:
  explicit Watched(std::string* log) : log_(log) {}
  ~Watched() override { *log_ += "[body]"; }

 private:
  std::string* log_;
};

TEST(SupportDestroyCallbackTest, CallbacksRunInOrderAfterTheDerivedDestructor) {
  std::string log;
  {
    Watched watched(&log);
    watched.AddDestroyCallback([&log] { log += "a"; });
    watched.AddDestroyCallback(nullptr);  // skipped
    watched.AddDestroyCallback([&log] { log += "b"; });
  }
  EXPECT_EQ(log, "[body]ab");
}

}  // namespace
