// An owned matrix whose last computation waits until something reads it.
// It reads like the owned matrix it holds (get, *, ->, a comparison with
// nullptr); the first read makes the pending computation, once.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "containers/Number.h"
#include "containers/OwnedMatrix.h"

PROBE_NUM_BEGIN

class TDeferredMatrix {
 public:
  // The computation a read makes first: it changes the matrix in place.
  using TWork = std::function<void(TLongMatrix&)>;

  TDeferredMatrix() = default;
  TDeferredMatrix(const TDeferredMatrix&) = delete;
  TDeferredMatrix& operator=(const TDeferredMatrix&) = delete;
  // Takes the matrix over; nothing is pending.
  TDeferredMatrix& operator=(UMatrix M) {
    Matrix_ = std::move(M);
    Pending_ = nullptr;
    return *this;
  }
  // Frees the matrix; what was pending is not made.
  void reset() { *this = nullptr; }
  // Work is made on the matrix when it is first read (not at all when the
  // matrix is freed before).
  void Defer(TWork Work) { Pending_ = std::move(Work); }
  bool Pending() const { return Pending_ != nullptr; }
  // Whether a matrix is held (nothing is made).
  explicit operator bool() const { return Matrix_ != nullptr; }
  // Hands the matrix over, the pending computation made first.
  UMatrix Release() {
    static_cast<void>(get());
    return std::move(Matrix_);
  }

  TLongMatrix* get() const {
    if (Pending_ != nullptr) {
      const TWork work = std::exchange(Pending_, nullptr);
      if (Matrix_) work(*Matrix_);
    }
    return Matrix_.get();
  }
  TLongMatrix& operator*() const { return *get(); }
  TLongMatrix* operator->() const { return get(); }
  friend bool operator==(const TDeferredMatrix& D, std::nullptr_t) { return D.Matrix_ == nullptr; }

 private:
  UMatrix Matrix_;
  mutable TWork Pending_ = nullptr;
};

PROBE_NUM_END
