// Lock-free guards through which the base library's process-wide objects (the
// logger, the thread registry, the message-loop TLS slot) are created on first
// use by whichever thread needs them first.
//
// One compare-and-swap decides the creator; the instance is published with a
// release store after it is fully built and its destruction registered with
// the at-exit manager; readers that find it ready use it without further
// synchronisation. Other threads wait, yielding, while creation runs.
//
// The creator never waits for itself: a creation that re-enters its own guard
// on the same thread gets nullptr instead of spinning forever.
#ifndef BASE_UTIL_SINGLETON_H_
#define BASE_UTIL_SINGLETON_H_

#include <windows.h>

#include <stdint.h>

#include <atomic>
#include <memory>

#include "base/util/at_exit.h"

namespace velt {

// Single-word guard: 0 = not created, 1 = being created, any other value =
// the address of the finished instance.
class SingletonWord {
 public:
  constexpr SingletonWord() : word_(0), creator_(0) {}
  SingletonWord(const SingletonWord&) = delete;
  SingletonWord& operator=(const SingletonWord&) = delete;

  // The published instance, or nullptr while there is none (or it is being
  // created).
  void* Peek() const {
    uintptr_t value = word_.load(std::memory_order_acquire);
    return value > kCreating ? reinterpret_cast<void*>(value) : nullptr;
  }

  // Returns the instance, running `create` on first use. `create` runs on one
  // thread only; it builds the instance, registers its destruction and
  // returns it, or returns nullptr when nothing could be made: the guard then
  // goes back to "not created" and the caller gets nullptr.
  template <typename Create>
  void* GetOrCreate(Create&& create) {
    for (;;) {
      uintptr_t value = word_.load(std::memory_order_acquire);
      if (value > kCreating) return reinterpret_cast<void*>(value);
      if (value == kNone) {
        uintptr_t expected = kNone;
        if (word_.compare_exchange_strong(expected, kCreating, std::memory_order_acq_rel)) {
          creator_.store(::GetCurrentThreadId(), std::memory_order_relaxed);
          void* instance = create();
          creator_.store(0, std::memory_order_relaxed);
          word_.store(instance ? reinterpret_cast<uintptr_t>(instance) : kNone,
                      std::memory_order_release);
          return instance;
        }
        continue;
      }
      if (creator_.load(std::memory_order_relaxed) == ::GetCurrentThreadId()) return nullptr;
      ::Sleep(0);
    }
  }

  // Empties the guard ("not created") and returns the instance it held.
  void* Reset() {
    uintptr_t value = word_.load(std::memory_order_acquire);
    if (value <= kCreating) return nullptr;
    if (!word_.compare_exchange_strong(value, kNone, std::memory_order_acq_rel)) return nullptr;
    return reinterpret_cast<void*>(value);
  }

 private:
  static constexpr uintptr_t kNone = 0;
  static constexpr uintptr_t kCreating = 1;
  std::atomic<uintptr_t> word_;
  std::atomic<DWORD> creator_;
};

// Two-word guard: a state (0 = not created, 1 = being created, 2 = ready) and
// the instance pointer, for holders whose address is published before they
// are ready.
class SingletonPair {
 public:
  constexpr SingletonPair() : state_(kNone), instance_(nullptr), creator_(0) {}
  SingletonPair(const SingletonPair&) = delete;
  SingletonPair& operator=(const SingletonPair&) = delete;

  void* Peek() const {
    return state_.load(std::memory_order_acquire) == kReady
               ? instance_.load(std::memory_order_relaxed)
               : nullptr;
  }

  // As SingletonWord::GetOrCreate: the pointer is stored first, then the
  // state becomes ready; other callers wait, yielding, until it is.
  template <typename Create>
  void* GetOrCreate(Create&& create) {
    for (;;) {
      int state = state_.load(std::memory_order_acquire);
      if (state == kReady) return instance_.load(std::memory_order_relaxed);
      if (state == kNone) {
        int expected = kNone;
        if (state_.compare_exchange_strong(expected, kCreating, std::memory_order_acq_rel)) {
          creator_.store(::GetCurrentThreadId(), std::memory_order_relaxed);
          void* instance = create();
          creator_.store(0, std::memory_order_relaxed);
          instance_.store(instance, std::memory_order_relaxed);
          state_.store(instance ? kReady : kNone, std::memory_order_release);
          return instance;
        }
        continue;
      }
      if (creator_.load(std::memory_order_relaxed) == ::GetCurrentThreadId()) return nullptr;
      ::Sleep(0);
    }
  }

  // Back to "not created"; returns the instance it held.
  void* Reset() {
    int expected = kReady;
    if (!state_.compare_exchange_strong(expected, kCreating, std::memory_order_acq_rel))
      return nullptr;
    void* instance = instance_.exchange(nullptr, std::memory_order_relaxed);
    state_.store(kNone, std::memory_order_release);
    return instance;
  }

 private:
  static constexpr int kNone = 0;
  static constexpr int kCreating = 1;
  static constexpr int kReady = 2;
  std::atomic<int> state_;
  std::atomic<void*> instance_;
  std::atomic<DWORD> creator_;
};

// At-exit callback of AtExitSingleton: deletes the instance and empties the
// guard.
template <typename T>
void DeleteAtExitSingleton(void* guard) {
  delete static_cast<T*>(static_cast<SingletonWord*>(guard)->Reset());
}

// The usual process singleton: `new T` on first use, destroyed by the at-exit
// manager. Returns nullptr (nothing created, misuse reported) when no at-exit
// manager exists, so late callers (a static destructor, a thread outliving the
// entry function) never recreate or leak the object.
//
//   Foo* Foo::GetInstance() {
//     static velt::SingletonWord guard;
//     return velt::AtExitSingleton<Foo>(guard);
//   }
template <typename T>
T* AtExitSingleton(SingletonWord& guard) {
  return static_cast<T*>(guard.GetOrCreate([&guard]() -> void* {
    std::unique_ptr<T> instance(new T());
    if (!AtExitManager::RegisterCallback(&DeleteAtExitSingleton<T>, &guard)) return nullptr;
    return instance.release();
  }));
}

}  // namespace velt

#endif  // BASE_UTIL_SINGLETON_H_
