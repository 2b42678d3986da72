// Heap construction for the containers whose constructors can fail (a load
// from a stream, a set without memory for its store): the object, or null
// with nothing left allocated. Shared by the container sources only.
#pragma once

#include <memory>
#include <utility>

// A matrix tells a failed load (LoadFailed), a set a failed start (InitFailed).
template <class T>
bool ConstructionFailed(const T& object) {
  if constexpr (requires { object.LoadFailed(); })
    return object.LoadFailed();
  else
    return object.InitFailed();
}

template <class T, class... Args>
T* NewOrNull(Args&&... args) {
  auto p = std::make_unique<T>(std::forward<Args>(args)...);
  return ConstructionFailed(*p) ? nullptr : p.release();
}
