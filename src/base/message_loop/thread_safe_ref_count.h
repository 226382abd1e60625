#ifndef BASE_MESSAGE_LOOP_THREAD_SAFE_REF_COUNT_H_
#define BASE_MESSAGE_LOOP_THREAD_SAFE_REF_COUNT_H_

#include <atomic>
#include <utility>

namespace velt {

// An atomic reference count; taking and dropping references is safe on any thread.
class ThreadSafeRefCountBase {
 public:
  ThreadSafeRefCountBase(const ThreadSafeRefCountBase&) = delete;
  ThreadSafeRefCountBase& operator=(const ThreadSafeRefCountBase&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }

 protected:
  ThreadSafeRefCountBase() = default;
  virtual ~ThreadSafeRefCountBase() = default;

  // Drops one reference; true when it was the last.
  bool ReleaseRef() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

 private:
  mutable std::atomic<int> count_{0};
};

template <class T>
struct DefaultRefCountedThreadSafeTraits {
  static void Destruct(const T* object) { delete object; }
};

// The traits decide what happens to an object whose last reference goes.
template <class T, class Traits = DefaultRefCountedThreadSafeTraits<T>>
class ThreadSafeRefCountT : public ThreadSafeRefCountBase {
 public:
  void Release() const {
    if (ReleaseRef())
      Traits::Destruct(static_cast<const T*>(this));
  }

 protected:
  ThreadSafeRefCountT() = default;
  ~ThreadSafeRefCountT() override = default;
};

// Deleted, through its virtual destructor, when the last reference goes.
class ThreadSafeRefCount : public ThreadSafeRefCountT<ThreadSafeRefCount> {
 protected:
  ThreadSafeRefCount() = default;
  ~ThreadSafeRefCount() override = default;

  friend struct DefaultRefCountedThreadSafeTraits<ThreadSafeRefCount>;
};

// A strong reference to a ThreadSafeRefCountT object.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* object) : object_(object) {
    if (object_)
      object_->AddRef();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  void reset() {
    if (T* object = std::exchange(object_, nullptr))
      object->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace velt

#endif  // BASE_MESSAGE_LOOP_THREAD_SAFE_REF_COUNT_H_
