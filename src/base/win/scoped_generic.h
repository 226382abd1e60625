#ifndef BASE_WIN_SCOPED_GENERIC_H_
#define BASE_WIN_SCOPED_GENERIC_H_

namespace velt {

// The owner every handle kind of the base library shares: move-only, frees what it holds when it
// goes out of scope or is given another handle. One convention for all of them:
//   Get()      the handle, still owned;
//   IsValid()  whether a handle is held (each kind says which values mean "none");
//   Reset(h)   frees the held handle and takes |h| (none by default);
//   Release()  gives the handle up without freeing it; the caller frees it.
// |Traits| names the handle type and supplies static InvalidValue(), IsValid(h) and Free(h).
// Any thread may use an owner; one owner is used by one thread at a time.
template <typename Traits>
class ScopedGeneric {
 public:
  using Handle = typename Traits::Handle;

  ScopedGeneric() = default;
  explicit ScopedGeneric(Handle handle) : handle_(handle) {}
  ScopedGeneric(const ScopedGeneric&) = delete;
  ScopedGeneric& operator=(const ScopedGeneric&) = delete;
  ScopedGeneric(ScopedGeneric&& other) noexcept : handle_(other.Release()) {}
  ScopedGeneric& operator=(ScopedGeneric&& other) noexcept {
    if (this != &other)
      Reset(other.Release());
    return *this;
  }
  ~ScopedGeneric() { Reset(); }

  Handle Get() const { return handle_; }
  bool IsValid() const { return Traits::IsValid(handle_); }
  explicit operator bool() const { return IsValid(); }

  void Reset(Handle handle = Traits::InvalidValue()) {
    if (handle == handle_)
      return;
    const Handle old = handle_;
    handle_ = handle;
    if (Traits::IsValid(old))
      Traits::Free(old);
  }

  Handle Release() {
    const Handle handle = handle_;
    handle_ = Traits::InvalidValue();
    return handle;
  }

 protected:
  // For out-parameters (Create...(&handle)): frees the held handle and lends its storage.
  Handle* ReceiveStorage() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::InvalidValue();
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_GENERIC_H_
