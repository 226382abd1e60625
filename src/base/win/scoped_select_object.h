#ifndef BASE_WIN_SCOPED_SELECT_OBJECT_H_
#define BASE_WIN_SCOPED_SELECT_OBJECT_H_

#include <windows.h>

namespace velt {

// Selects an object into a DC and selects the one it replaced back at scope end. Declare it after
// the owners of the DC and the object, so that it ends first. Not movable.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
  ~ScopedSelectObject() { Reset(); }

  // The object that was selected before (what the scope restores).
  HGDIOBJ Get() const { return old_; }
  // False when the selection failed; nothing is restored then.
  bool IsValid() const { return old_ != nullptr && old_ != HGDI_ERROR; }

  // Restores the previous object now.
  void Reset() {
    if (IsValid())
      ::SelectObject(dc_, old_);
    old_ = nullptr;
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_SELECT_OBJECT_H_
