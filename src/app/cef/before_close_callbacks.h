#ifndef APP_CEF_BEFORE_CLOSE_CALLBACKS_H_
#define APP_CEF_BEFORE_CLOSE_CALLBACKS_H_

#include <windows.h>

#include <functional>
#include <list>
#include <memory>

namespace orbanel_cef {

// Closures told the window of every browser about to close. Adding one returns a subscription;
// destroying the subscription removes the closure. A closure removed while the list is being
// notified is skipped, and the list is compacted after the notification.
//
// UI thread only.
class BeforeCloseCallbacks {
 public:
  using Callback = std::function<void(HWND)>;

  class Subscription {
   public:
    Subscription() = default;
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

   private:
    friend class BeforeCloseCallbacks;
    explicit Subscription(std::weak_ptr<Callback> entry) : entry_(std::move(entry)) {}
    void Reset();
    std::weak_ptr<Callback> entry_;
  };

  Subscription Add(Callback callback);
  void Notify(HWND window);
  size_t size() const;

 private:
  // A removed closure is emptied in place; Notify drops the empty entries afterwards.
  std::list<std::shared_ptr<Callback>> entries_;
  bool notifying_ = false;
};

}  // namespace orbanel_cef

#endif  // APP_CEF_BEFORE_CLOSE_CALLBACKS_H_
