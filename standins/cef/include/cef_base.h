/*
 * Base interfaces for engine objects, plus plain geometry and time values. Ref-counted classes
 * implement the four counting methods, usually through IMPLEMENT_REFCOUNTING, which backs them
 * with a CefRefCount member. Callers pair each AddRef with a Release, and the object deletes
 * itself when the last Release returns true.
 */
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

// Base of every reference-counted engine object. Implementations count with
// CefRefCount (see IMPLEMENT_REFCOUNTING) and delete themselves at zero.
class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  // Protected, so no one deletes through this base; objects end through Release.
  virtual ~CefBaseRefCounted() {}
};

// Base of engine objects that are owned by one holder and never shared.
class CefBaseScoped {
 public:
  virtual ~CefBaseScoped() {}
};

// Thread-safe reference count.
class CefRefCount {
 public:
  CefRefCount() : count_(0) {}
  // Relaxed is enough here because a new reference comes from one already held; the acq_rel
  // decrement makes earlier writes visible to the thread that deletes.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last reference.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const { return count_.load(std::memory_order_acquire) > 0; }

 private:
  mutable std::atomic<int> count_;
  // Being non-copyable, it also makes classes using IMPLEMENT_REFCOUNTING non-copyable unless they
  // define their own copies.
  DISALLOW_COPY_AND_ASSIGN(CefRefCount);
};

// Example: with the count at 1, Release sees fetch_sub return 1 and deletes through ClassName, so
// the derived destructor runs despite the protected base one. Members declared after the macro are
// private.
#define IMPLEMENT_REFCOUNTING(ClassName)                                 \
 public:                                                                 \
  void AddRef() const override { ref_count_.AddRef(); }                  \
  bool Release() const override {                                        \
    if (ref_count_.Release()) {                                          \
      delete static_cast<const ClassName*>(this);                        \
      return true;                                                       \
    }                                                                    \
    return false;                                                        \
  }                                                                      \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); }     \
  bool HasAtLeastOneRef() const override {                               \
    return ref_count_.HasAtLeastOneRef();                                \
  }                                                                      \
                                                                         \
 private:                                                                \
  CefRefCount ref_count_

struct CefPoint {
  int x = 0;
  int y = 0;
  CefPoint() = default;
  CefPoint(int px, int py) : x(px), y(py) {}
};

struct CefSize {
  int width = 0;
  int height = 0;
  CefSize() = default;
  CefSize(int w, int h) : width(w), height(h) {}
};

// Holds an origin with width and height, not right and bottom edges.
struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefRect() = default;
  CefRect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
};

// Calendar time in UTC.
struct CefTime {
  int year = 0;
  int month = 0;
  int day_of_week = 0;
  int day_of_month = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  static CefTime Now();
  // Seconds since 1970-01-01 00:00:00 UTC, with the milliseconds as fraction.
  double GetDoubleT() const;
  void SetDoubleT(double t);
  time_t GetTimeT() const;
  void SetTimeT(time_t t);
};
