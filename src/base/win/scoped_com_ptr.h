#ifndef BASE_WIN_SCOPED_COM_PTR_H_
#define BASE_WIN_SCOPED_COM_PTR_H_

#include <unknwn.h>

namespace velt {

// Holds one reference to a COM object and releases it. Taking a pointer adopts the reference the
// caller got (from a Create... call or a QueryInterface); nothing is added. Use on a thread whose
// apartment may call the object.
template <typename T>
class ScopedComPtr {
 public:
  ScopedComPtr() = default;
  explicit ScopedComPtr(T* object) : object_(object) {}
  ScopedComPtr(const ScopedComPtr&) = delete;
  ScopedComPtr& operator=(const ScopedComPtr&) = delete;
  ScopedComPtr(ScopedComPtr&& other) noexcept : object_(other.Release()) {}
  ScopedComPtr& operator=(ScopedComPtr&& other) noexcept {
    if (this != &other)
      Reset(other.Release());
    return *this;
  }
  ~ScopedComPtr() { Reset(); }

  T* Get() const { return object_; }
  bool IsValid() const { return object_ != nullptr; }
  explicit operator bool() const { return IsValid(); }
  T* operator->() const { return object_; }

  void Reset(T* object = nullptr) {
    if (object == object_)
      return;
    T* old = object_;
    object_ = object;
    if (old != nullptr)
      old->Release();
  }
  // The reference goes to the caller.
  T* Release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  // For out-parameters of Create...(&ptr) calls: frees the held object first.
  T** Receive() {
    Reset();
    return &object_;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_COM_PTR_H_
