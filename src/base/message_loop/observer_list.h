#ifndef BASE_MESSAGE_LOOP_OBSERVER_LIST_H_
#define BASE_MESSAGE_LOOP_OBSERVER_LIST_H_

#include <algorithm>
#include <vector>

namespace velt {

// Removal during a notification only blanks the entry; the blanks are dropped once no
// notification is running any more.
class LazyEraser {
 public:
  virtual ~LazyEraser() = default;

 protected:
  virtual void Compact() = 0;

  int notify_depth_ = 0;
};

template <class Observer>
class ObserverList : public LazyEraser {
 public:
  void AddObserver(Observer* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
      observers_.push_back(observer);
  }

  void RemoveObserver(Observer* observer) {
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end())
      return;
    if (notify_depth_ > 0)
      *it = nullptr;
    else
      observers_.erase(it);
  }

  bool empty() const { return observers_.empty(); }

  // Calls `notify(observer)` for every observer in order; observers added or removed by a call
  // are seen by the rest of the pass.
  template <class Fn>
  void Notify(Fn&& notify) {
    ++notify_depth_;
    for (size_t i = 0; i < observers_.size(); ++i) {
      if (Observer* observer = observers_[i])
        notify(observer);
    }
    if (--notify_depth_ == 0)
      Compact();
  }

 protected:
  void Compact() override {
    if (notify_depth_ == 0)
      observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr),
                       observers_.end());
  }

 private:
  std::vector<Observer*> observers_;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_OBSERVER_LIST_H_
