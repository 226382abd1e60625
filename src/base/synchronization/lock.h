// Critical-section lock (re-entrant for the owning thread) and its scoped
// guard.
#ifndef BASE_SYNCHRONIZATION_LOCK_H_
#define BASE_SYNCHRONIZATION_LOCK_H_

#include <windows.h>

namespace velt {

class CriticalSectionLock {
 public:
  // Every critical section of the base library spins this often before it
  // waits in the kernel.
  static constexpr DWORD kSpinCount = 2000;

  CriticalSectionLock();
  ~CriticalSectionLock();
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  void Lock();
  void Unlock();
  bool TryLock();

 private:
  CRITICAL_SECTION section_;
};

// Enters the lock on construction and leaves it on destruction; a null lock
// is allowed and does nothing.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSectionLock* lock);
  explicit ScopedLock(CriticalSectionLock& lock) : ScopedLock(&lock) {}
  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSectionLock* lock_;
};

}  // namespace velt

#endif  // BASE_SYNCHRONIZATION_LOCK_H_
