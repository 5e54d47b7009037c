/*
 * Gives a handle a single owner: a move leaves the source null, and both destruction and move
 * assignment go through reset(), which closes the old handle before storing the new one.
 */
#pragma once
// Closing handles, and an owner that closes one when it goes out of scope.

#include "platform/WinTypes.h"

#include <utility>

BOOL CloseHandle(HANDLE handle);

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }

  HANDLE get() const { return handle_; }
  // Null and INVALID_HANDLE_VALUE both count as holding nothing, so reset() passes neither to
  // CloseHandle.
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, nullptr); }
  void reset(HANDLE handle = nullptr) {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};
