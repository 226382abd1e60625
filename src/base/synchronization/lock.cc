/*
 * Thin wrappers over a Win32 critical section, which the owning thread may enter again; each Lock
 * needs its own matching Unlock.
 */
#include "base/synchronization/lock.h"

namespace velt {

CriticalSectionLock::CriticalSectionLock() {
  ::InitializeCriticalSectionAndSpinCount(&section_, kSpinCount);
}

CriticalSectionLock::~CriticalSectionLock() { ::DeleteCriticalSection(&section_); }

void CriticalSectionLock::Lock() { ::EnterCriticalSection(&section_); }

void CriticalSectionLock::Unlock() { ::LeaveCriticalSection(&section_); }

// TryEnterCriticalSection returns nonzero when the section was entered, including re-entry by the
// owner.
bool CriticalSectionLock::TryLock() { return ::TryEnterCriticalSection(&section_) != FALSE; }

ScopedLock::ScopedLock(CriticalSectionLock* lock) : lock_(lock) {
  if (lock_) lock_->Lock();
}

ScopedLock::~ScopedLock() {
  if (lock_) lock_->Unlock();
}

}  // namespace velt
