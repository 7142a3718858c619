#pragma once
// The holder of one system handle (a file descriptor: a process's pidfd, an open file). It closes
// what it holds when it is given another handle and when its last reference goes. -1 means "no
// handle": 0 is a valid descriptor (standard input) and is never closed by mistake.

#include <cstdint>

#include "core/ObjetInterfacable.h"

using THandle = int;
inline constexpr THandle INVALID_HANDLE_VALUE = -1;

class IHandle : public virtual IInterface {
 public:
  VR_INTERFACE(IHandle, "{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}");
  virtual THandle GetHandle() = 0;
  // Closes the handle held before when it differs from the new one and is not INVALID_HANDLE_VALUE.
  virtual void SetHandle(THandle AHandle) = 0;
};

class TObjHandle : public TObjetInterfacable, public virtual IHandle {
 public:
  explicit TObjHandle(THandle AHandle);
  ~TObjHandle() override;
  THandle GetHandle() override { return FHandle; }
  void SetHandle(THandle AHandle) override;

 private:
  THandle FHandle;
};

IPtr<IHandle> CreerHandle(THandle AHandle = INVALID_HANDLE_VALUE);
