#ifndef UI_UTILS_NO_DESTRUCTOR_H_
#define UI_UTILS_NO_DESTRUCTOR_H_

#include <new>
#include <utility>

namespace ui {

// Holds a process-wide object that is never destroyed, so that code running during static
// destruction (deleters of shared images, late timers) never meets a destroyed object.
template <typename T>
class NoDestructor {
 public:
  template <typename... Args>
  explicit NoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;

  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  T& operator*() { return *get(); }
  T* operator->() { return get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace ui

#endif  // UI_UTILS_NO_DESTRUCTOR_H_
