#ifndef TELSDK_SDK_THREAD_H_
#define TELSDK_SDK_THREAD_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace telsdk {

// The SDK's one thread: every callback into the program runs on it, in the order it was posted.
// Start, Post and Stop may be called from any thread but the SDK thread itself (Stop from there
// would wait for itself).
class SdkThread {
 public:
  SdkThread() = default;
  ~SdkThread() { Stop(); }
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void Start();
  // False when the thread does not run (the task is dropped).
  bool Post(std::function<void()> task);
  // Runs what is queued, then ends the thread and waits for it.
  void Stop();
  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace telsdk

#endif  // TELSDK_SDK_THREAD_H_
