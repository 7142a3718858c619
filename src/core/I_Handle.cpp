/*
 * Owns one descriptor per object and closes it on replacement or destruction.
 */
#include "core/I_Handle.h"

#include <unistd.h>

namespace {
void FermerHandle(THandle AHandle) {
  if (AHandle != INVALID_HANDLE_VALUE) ::close(AHandle);
}
}  // namespace

TObjHandle::TObjHandle(THandle AHandle) : TObjetInterfacable(true), FHandle(AHandle) {}

TObjHandle::~TObjHandle() { FermerHandle(FHandle); }

void TObjHandle::SetHandle(THandle AHandle) {
  // Setting the same descriptor again must not close it, or the object would keep a dead number.
  if (AHandle != FHandle) FermerHandle(FHandle);
  FHandle = AHandle;
}

IPtr<IHandle> CreerHandle(THandle AHandle) { return CreerInterface<IHandle, TObjHandle>(AHandle); }
