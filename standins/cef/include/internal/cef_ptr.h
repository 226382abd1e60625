#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Owning smart pointer for reference-counted engine objects: holds one
// reference (AddRef/Release) for as long as it points at the object.
template <class T>
class CefRefPtr {
 public:
  typedef T element_type;

  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr<T>& r) : CefRefPtr(r.ptr_) {}
  template <typename U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
  CefRefPtr(CefRefPtr<T>&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  template <typename U>
  CefRefPtr(CefRefPtr<U>&& r) noexcept : ptr_(r.get()) {
    r.ptr_release_for_move();
  }
  ~CefRefPtr() {
    if (ptr_) ptr_->Release();
  }

  T* get() const { return ptr_; }
  operator T*() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }

  CefRefPtr<T>& operator=(T* p) {
    if (p) p->AddRef();
    T* old = ptr_;
    ptr_ = p;
    if (old) old->Release();
    return *this;
  }
  CefRefPtr<T>& operator=(const CefRefPtr<T>& r) { return *this = r.ptr_; }
  template <typename U>
  CefRefPtr<T>& operator=(const CefRefPtr<U>& r) {
    return *this = r.get();
  }
  CefRefPtr<T>& operator=(CefRefPtr<T>&& r) noexcept {
    CefRefPtr<T>(std::move(r)).swap(*this);
    return *this;
  }
  CefRefPtr<T>& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

  void swap(T** pp) {
    T* p = ptr_;
    ptr_ = *pp;
    *pp = p;
  }
  void swap(CefRefPtr<T>& r) { swap(&r.ptr_); }

  // Used by the converting move constructor only: gives up the pointer
  // without releasing it.
  void ptr_release_for_move() { ptr_ = nullptr; }

 private:
  template <typename U>
  friend class CefRefPtr;
  T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const CefRefPtr<T>& a, const CefRefPtr<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const CefRefPtr<T>& a, const CefRefPtr<U>& b) { return a.get() != b.get(); }
template <class T, class U>
bool operator==(const CefRefPtr<T>& a, U* b) { return a.get() == b; }
template <class T, class U>
bool operator!=(const CefRefPtr<T>& a, U* b) { return a.get() != b; }
template <class T>
bool operator==(const CefRefPtr<T>& a, std::nullptr_t) { return a.get() == nullptr; }
template <class T>
bool operator!=(const CefRefPtr<T>& a, std::nullptr_t) { return a.get() != nullptr; }
template <class T>
bool operator<(const CefRefPtr<T>& a, const CefRefPtr<T>& b) { return a.get() < b.get(); }

// Plain non-owning pointer, used where the engine hands out an object only for
// the duration of a call.
template <class T>
using CefRawPtr = T*;

template <class T>
using CefOwnPtr = std::unique_ptr<T>;
