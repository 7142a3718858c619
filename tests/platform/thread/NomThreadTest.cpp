#include "platform/thread/NomThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(NomThread, LeNomCompletResteQuandLeSystemeLeCoupe) {
  std::thread t([] {
    DefinirNomThread("Thread principal");
    EXPECT_EQ(NomThread(), "Thread principal");
    EXPECT_EQ(NomThreadSysteme(), "Thread principa");
  });
  t.join();
}

TEST(NomThread, LaCoupeNeTranchePasUnCaractere) {
  EXPECT_EQ(CouperSurCaractere("Réception données", 15), "Réception donn");
  EXPECT_EQ(CouperSurCaractere("abcdefghijklmnéé", 15), "abcdefghijklmn");
  EXPECT_EQ(CouperSurCaractere("court", 15), "court");
}
