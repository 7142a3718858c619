/*
 * Checks both ends of a thread's life: one destroyed before Start never runs its body, and one
 * stopped with Arreter has run it once and is finished on return.
 */
#include "platform/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int> GExecutions{0};

class TThreadCompteur : public TThread {
 protected:
  void Execute() override {
    ++GExecutions;
    while (!Terminated()) std::this_thread::yield();
  }
};

TEST(Thread, ANeverStartedThreadIsDestroyedWithoutRunning) {
  GExecutions = 0;
  { TThreadCompteur t; }
  EXPECT_EQ(GExecutions, 0);
}

TEST(Thread, StopTerminatesAndWaitsForAStartedThread) {
  GExecutions = 0;
  TThreadCompteur t;
  t.Start();
  t.Arreter();
  EXPECT_TRUE(t.Finished());
  EXPECT_EQ(GExecutions, 1);
}

}  // namespace
