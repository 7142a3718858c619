#include "core/I_Handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool Ouvert(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(IHandle, ClosesWhatItHoldsWhenReplacedAndReleased) {
  int a = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int b = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  {
    IPtr<IHandle> h = CreerHandle(a);
    EXPECT_EQ(h->GetHandle(), a);
    h->SetHandle(a);  // the same handle stays open
    EXPECT_TRUE(Ouvert(a));
    h->SetHandle(b);
    EXPECT_FALSE(Ouvert(a));
    EXPECT_TRUE(Ouvert(b));
  }
  EXPECT_FALSE(Ouvert(b));
}

TEST(IHandle, MinusOneIsNoHandleAndZeroIsNeverClosedByDefault) {
  // The interface's identity is the one the graphics layer declares too.
  EXPECT_EQ(IHandle::IID.ToString(), "{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}");
  {
    IPtr<IHandle> h = CreerHandle();
    EXPECT_EQ(h->GetHandle(), INVALID_HANDLE_VALUE);
    h->SetHandle(INVALID_HANDLE_VALUE);
  }
  EXPECT_TRUE(Ouvert(0));  // standard input survives an empty holder
}

}  // namespace
