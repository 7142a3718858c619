/*
 * Checks that a thread keeps its full name while the system holds a shortened one.
 */
#include "platform/thread/NomThread.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

TEST(NomThread, LeNomCompletResteQuandLeSystemeLeCoupe) {
  // A separate thread, because the main thread's system name is left alone.
  std::thread t([] {
    DefinirNomThread("Thread principal");
    EXPECT_EQ(NomThread(), "Thread principal");
    // Linux keeps 15 bytes, one fewer than this name.
    EXPECT_EQ(NomThreadSysteme(), "Thread principa");
  });
  t.join();
}

// The main thread's system name is the process's: ps, top and pgrep still find the program.
TEST(NomThread, LeThreadPrincipalGardeLeNomDuProcessus) {
  auto comm = [] {
    std::ifstream f("/proc/self/comm");
    std::string s;
    std::getline(f, s);
    return s;
  };
  const std::string avant = comm();
  ASSERT_FALSE(avant.empty());
  DefinirNomThread("Thread principal");
  EXPECT_EQ(NomThread(), "Thread principal");
  EXPECT_EQ(comm(), avant);
  EXPECT_EQ(NomThreadSysteme(), avant);
}

TEST(NomThread, LaCoupeNeTranchePasUnCaractere) {
  EXPECT_EQ(CouperSurCaractere("Réception données", 15), "Réception donn");
  // The 14 letters leave one byte, too few for "é", so it is dropped whole.
  EXPECT_EQ(CouperSurCaractere("abcdefghijklmnéé", 15), "abcdefghijklmn");
  EXPECT_EQ(CouperSurCaractere("court", 15), "court");
}
