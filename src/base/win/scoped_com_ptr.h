#ifndef BASE_WIN_SCOPED_COM_PTR_H_
#define BASE_WIN_SCOPED_COM_PTR_H_

#include <unknwn.h>

#include "base/win/scoped_generic.h"

namespace velt {

template <typename T>
struct ComPtrTraits {
  using Handle = T*;
  static T* InvalidValue() { return nullptr; }
  static bool IsValid(T* object) { return object != nullptr; }
  static void Free(T* object) { object->Release(); }
};

// Holds one reference to a COM object and releases it. Taking a pointer adopts the reference the
// caller got (from a Create... call or a QueryInterface); nothing is added. Use on a thread whose
// apartment may call the object.
template <typename T>
class ScopedComPtr : public ScopedGeneric<ComPtrTraits<T>> {
 public:
  using ScopedGeneric<ComPtrTraits<T>>::ScopedGeneric;

  T* operator->() const { return this->Get(); }
  // For out-parameters of Create...(&ptr) calls: frees the held object first.
  T** Receive() { return this->ReceiveStorage(); }
};

}  // namespace velt

#endif  // BASE_WIN_SCOPED_COM_PTR_H_
