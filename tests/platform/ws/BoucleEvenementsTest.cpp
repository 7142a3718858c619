#include "platform/ws/BoucleEvenements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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

// A backend whose pumping of system events takes its own wake-up, as any GLib iteration reads the
// context's: a wake-up asked while it pumps is gone from the backend when the loop goes to sleep.
class TBoucleReveilAbsorbe : public TBoucleEvenements {
 public:
  std::function<void()> PendantPompage;  // runs once, while the system events are pumped
  int Sommeils = 0;                      // sleeps with no wake-up left: a real backend blocks there

 protected:
  bool TraiterEvenementSysteme() override {
    if (auto f = std::exchange(PendantPompage, nullptr)) f();
    FReveilSysteme = false;
    return false;
  }
  void AttendreEvenementSysteme(int64_t) override {
    if (!FReveilSysteme) ++Sommeils;
    FReveilSysteme = false;
  }
  void ReveillerSysteme() override { FReveilSysteme = true; }

 private:
  bool FReveilSysteme = false;
};

}  // namespace

TEST(BoucleEvenementsReveil, AWakeUpTakenByThePumpingEndsTheWaitWithoutSleeping) {
  // A peer's action queued while the loop pumps: the wait ends so that its caller reads it.
  TBoucleReveilAbsorbe boucle;
  boucle.PendantPompage = [&] { boucle.Reveiller(); };
  EXPECT_FALSE(boucle.TraiterUnMessage(-1));
  EXPECT_EQ(boucle.Sommeils, 0);
}

TEST(BoucleEvenementsReveil, ACallPostedWhileThePumpingRunsIsHandledWithoutSleeping) {
  TBoucleReveilAbsorbe boucle;
  bool fait = false;
  boucle.PendantPompage = [&] { boucle.Poster([&] { fait = true; }); };
  EXPECT_TRUE(boucle.TraiterUnMessage(-1));
  EXPECT_TRUE(fait);
  EXPECT_EQ(boucle.Sommeils, 0);
  // With nothing asked, the loop sleeps as before.
  EXPECT_FALSE(boucle.TraiterUnMessage(-1));
  EXPECT_EQ(boucle.Sommeils, 1);
}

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
