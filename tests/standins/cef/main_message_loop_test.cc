// The client's main message loops: the engine's loop and the Win32 loop with
// its hidden task window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "app/cef/main_message_loop_multithreaded_win.h"
#include "app/cef/main_message_loop_std.h"
#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

class Tracked : public CefBaseRefCounted {
 public:
  Tracked(bool* ran, bool* deleted) : ran_(ran), deleted_(deleted) {}
  ~Tracked() override { *deleted_ = true; }
  void Run() { *ran_ = true; }

 private:
  bool* ran_;
  bool* deleted_;
  IMPLEMENT_REFCOUNTING(Tracked);
};

void Append(std::string* out, std::string item) { *out += item; }

TEST(MainMessageLoopMultithreadedWinTest, TasksPostedBeforeRunRunFirstInOrder) {
  client::MainMessageLoopMultithreadedWin loop;
  std::string order;
  loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "1")));
  loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "2")));
  loop.PostTask(CefCreateClosureTask(base::Bind(
      [](client::MainMessageLoopMultithreadedWin* l, std::string* o) {
        *o += "3";
        l->Quit();
      },
      &loop, &order)));
  EXPECT_EQ(0, loop.Run());
  EXPECT_EQ("123", order);
}

TEST(MainMessageLoopMultithreadedWinTest, QuitFromAnotherThreadEndsRunWithZero) {
  client::MainMessageLoopMultithreadedWin loop;
  bool on_loop_thread = false;
  loop.PostTask(CefCreateClosureTask(base::Bind(
      [](client::MainMessageLoopMultithreadedWin* l, bool* on) {
        *on = l->RunsTasksOnCurrentThread();
        std::thread([l] {
          Sleep(50);
          l->Quit();
        }).detach();
      },
      &loop, &on_loop_thread)));
  EXPECT_EQ(0, loop.Run());
  EXPECT_TRUE(on_loop_thread);
  bool other = true;
  std::thread([&] { other = loop.RunsTasksOnCurrentThread(); }).join();
  EXPECT_FALSE(other);
}

TEST(MainMessageLoopMultithreadedWinTest, TaskPostedAfterTheLoopEndedIsReleasedUnrun) {
  bool ran = false, deleted = false;
  {
    client::MainMessageLoopMultithreadedWin loop;
    loop.Quit();
    EXPECT_EQ(0, loop.Run());
    {
      CefRefPtr<Tracked> obj = new Tracked(&ran, &deleted);
      loop.PostTask(CefCreateClosureTask(base::Bind(&Tracked::Run, obj.get())));
    }
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(ran);
}

TEST(MainMessageLoopStdTest, RunsTheEngineLoop) {
  CefSettings settings;
  ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
  {
    client::MainMessageLoopStd loop;
    EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
    std::string order;
    loop.PostTask(CefCreateClosureTask(base::Bind(&Append, &order, "a")));
    loop.PostTask(CefCreateClosureTask(base::Bind(
        [](client::MainMessageLoopStd* l, std::string* o) {
          *o += "b";
          l->Quit();
        },
        &loop, &order)));
    EXPECT_EQ(0, loop.Run());
    EXPECT_EQ("ab", order);
  }
  CefShutdown();
}

}  // namespace
