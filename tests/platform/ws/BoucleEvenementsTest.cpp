#include "platform/ws/BoucleEvenements.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/thread/Horloge.h"
#include "platform/ws/Timer.h"

namespace {

class BoucleEvenementsTest : public ::testing::Test {
 protected:
  THorlogeVirtuelle FHorloge{0, 0};
  THorlogeInstallee FInstallee{FHorloge};
  TBoucleEvenements FBoucle;
};

}  // namespace

TEST_F(BoucleEvenementsTest, LesAppelsPostesSontTraitesUnParUnDansLOrdre) {
  std::vector<int> ordre;
  std::thread autre([&] {
    FBoucle.Poster([&] { ordre.push_back(1); });
    FBoucle.Poster([&] { ordre.push_back(2); });
  });
  autre.join();
  EXPECT_TRUE(FBoucle.TraiterUnMessage(0));
  EXPECT_EQ(ordre, std::vector<int>{1});
  EXPECT_TRUE(FBoucle.TraiterUnMessage(0));
  EXPECT_FALSE(FBoucle.TraiterUnMessage(0));
  EXPECT_EQ(ordre, (std::vector<int>{1, 2}));
}

TEST_F(BoucleEvenementsTest, UnAppelPosteDUnAutreThreadFinitUneAttenteSansLimite) {
  bool fait = false;
  std::thread autre([&] {
    FHorloge.AttendreAttentesBloquees(1);
    FBoucle.Poster([&] { fait = true; });
  });
  EXPECT_TRUE(FBoucle.TraiterUnMessage(-1));
  autre.join();
  EXPECT_TRUE(fait);
}

TEST_F(BoucleEvenementsTest, UnTimerBatAChaqueIntervalleEnTempsVirtuel) {
  TTimer timer(&FBoucle);
  std::vector<int64_t> battements;
  timer.OnTimer = [&] { battements.push_back(FHorloge.TickCountMs()); };
  timer.SetInterval(250);
  timer.SetEnabled(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FBoucle.TraiterUnMessage(-1));
  EXPECT_EQ(battements, (std::vector<int64_t>{250, 500, 750}));
  timer.SetEnabled(false);
  EXPECT_FALSE(FBoucle.TraiterUnMessage(10'000));
}

TEST_F(BoucleEvenementsTest, LaTerminaisonReveilleLaBoucle) {
  std::thread autre([&] {
    FHorloge.AttendreAttentesBloquees(1);
    FBoucle.Terminer();
  });
  EXPECT_FALSE(FBoucle.TraiterUnMessage(-1));
  autre.join();
  EXPECT_TRUE(FBoucle.TerminaisonDemandee());
}
