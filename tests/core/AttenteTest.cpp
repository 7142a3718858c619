/*
 * Tests the blocking wait service, without an event loop, under a virtual clock that starts at
 * 10,000. A wait tests its condition, sleeps until its limit or a wake-up, and tests again until
 * the condition is over, so the number and length of the sleeps can be deduced from the
 * condition's count and the clock. A limit of 0 means no limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/AttenteBloquante.h"
#include "core/I_Attente.h"
#include "core/VrTickCount.h"
#include "platform/thread/Horloge.h"

namespace {

// Counts its tests and ends after a given number of them, or when a flag set by another thread is up.
class TConditionComptee : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  explicit TConditionComptee(int AFin) : TObjetInterfacable(true), FFin(AFin) {}
  // Counts before comparing, so AFin = 2 means one sleep between two tests. Tests is atomic
  // because a helper thread polls it.
  bool EstTerminee(bool, bool) override {
    Tests.fetch_add(1);
    return Tests >= FFin || Drapeau.load();
  }
  std::atomic<int> Tests{0};
  std::atomic<bool> Drapeau{false};

 private:
  int FFin;
};

class TConditionLevant : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionLevant() : TObjetInterfacable(true) {}
  bool EstTerminee(bool, bool) override { throw Exception("test"); }
};

class AttenteTest : public ::testing::Test {
 protected:
  THorlogeVirtuelle FHorloge{10'000, 0};
  THorlogeInstallee FInstallee{FHorloge};
  IPtr<TAttenteBloquante> FAttente = CreerInterface<TAttenteBloquante>();
};

}  // namespace

TEST_F(AttenteTest, ConditionDelai) {
  IPtr<IConditionFinDAttente> c = CreerInterface<IConditionFinDAttente, TConditionAttenteDelai>(100);
  EXPECT_FALSE(c->EstTerminee(false, false));
  FHorloge.Avancer(100);
  // The delay must be exceeded: 100 elapsed is not enough, 101 is.
  EXPECT_FALSE(c->EstTerminee(false, false));
  FHorloge.Avancer(1);
  EXPECT_TRUE(c->EstTerminee(false, false));
  // Back at 51 elapsed the condition still counts as over, so an end once seen is kept.
  FHorloge.Avancer(-50);
  EXPECT_TRUE(c->EstTerminee(false, false));
  IPtr<IConditionFinDAttente> arret = CreerInterface<IConditionFinDAttente, TConditionAttenteDelai>(100);
  EXPECT_TRUE(arret->EstTerminee(true, false));
}

TEST_F(AttenteTest, AttendreDelaiAttendLeDelaiEnTempsVirtuel) {
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 120'000);
  EXPECT_GT(TickCountMs(), 10'000 + 120'000);
  EXPECT_LE(TickCountMs(), 10'000 + 2 * 120'000);
  EXPECT_FALSE(FAttente->EstEnAttente());
}

TEST_F(AttenteTest, AttendreDelaiDeZeroNeTouchePasAuService) {
  // A null service is accepted here because a delay of 0 returns without using it.
  AttendreDelai(nullptr, 0);
  EXPECT_EQ(TickCountMs(), 10'000);
}

TEST_F(AttenteTest, LeReTestDeLaMinuteSansLimite) {
  IPtr<TConditionComptee> c(Creer<TConditionComptee>(3));
  FAttente->ActiverReveilSurInactiviteLongue();
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  EXPECT_EQ(c->Tests, 3);
  // Three tests with a sleep of one minute between them: 10,000 + 2 × 60,000 = 130,000.
  EXPECT_EQ(TickCountMs(), 10'000 + 2 * 60'000);
}

TEST_F(AttenteTest, UneLimiteAuDelaDeLaMinuteEstRameneeALaMinute) {
  IPtr<TConditionComptee> c(Creer<TConditionComptee>(2));
  FAttente->ActiverReveilSurInactiviteLongue();
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 300'000);
  EXPECT_EQ(TickCountMs(), 10'000 + 60'000);
  FAttente->DesactiverReveilSurInactiviteLongue();
  IPtr<TConditionComptee> d(Creer<TConditionComptee>(2));
  FAttente->Attendre(IPtr<IConditionFinDAttente>(d.get()), 300'000);
  // With the one-minute re-test switched off, the full limit applies: 70,000 + 300,000 = 370,000.
  EXPECT_EQ(TickCountMs(), 10'000 + 60'000 + 300'000);
}

TEST_F(AttenteTest, UnReveilDUnAutreThreadFinitUnSommeilSansLimite) {
  IPtr<TConditionComptee> c(Creer<TConditionComptee>(1000));
  IPtr<IReveilThread> reveil(FAttente.get());
  std::thread autre([&] {
    // First wake-up: the condition is not over, the waiter sleeps again.
    FHorloge.AttendreAttentesBloquees(1);
    reveil->Reveiller();
    while (c->Tests < 2) std::this_thread::yield();
    // The count of 2 shows that the waiter has left its first sleep; without that check, this line
    // could be satisfied by the same sleep and the second wake-up could come too early.
    FHorloge.AttendreAttentesBloquees(1);
    c->Drapeau = true;
    reveil->Reveiller();
  });
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  autre.join();
  EXPECT_EQ(c->Tests, 3);
  EXPECT_EQ(TickCountMs(), 10'000);
}

TEST_F(AttenteTest, UnReveilSansAttenteEstRetenu) {
  IPtr<TConditionComptee> c(Creer<TConditionComptee>(2));
  // With no wait in progress, the wake-up is remembered and ends the next sleep at once, which
  // lets the condition reach its second test.
  FAttente->Reveiller();
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  EXPECT_EQ(c->Tests, 2);
}

TEST_F(AttenteTest, LesAttentesImbriqueesDormentAuPlusLaLimiteLaPlusCourte) {
  // The outer condition waits itself, through the same service, with a longer limit.
  class TImbriquee : public TObjetInterfacable, public IConditionFinDAttente {
   public:
    TImbriquee(IAttente* AAttente) : TObjetInterfacable(true), FAttente(AAttente) {}
    bool EstTerminee(bool, bool) override {
      EXPECT_TRUE(FAttente->EstEnAttente());
      IPtr<TConditionComptee> interne(Creer<TConditionComptee>(2));
      const int64_t avant = TickCountMs();
      // The inner limit is 5000 but the outer wait allows 1000, so this sleep must keep to the
      // shorter of the two.
      FAttente->Attendre(IPtr<IConditionFinDAttente>(interne.get()), 5000);
      Sommeil = TickCountMs() - avant;
      return true;
    }
    // Not an owning reference: the fixture holds the service for the whole test.
    IAttente* FAttente;
    int64_t Sommeil = 0;
  };
  IPtr<TImbriquee> externe(Creer<TImbriquee>(FAttente.get()));
  FAttente->Attendre(IPtr<IConditionFinDAttente>(externe.get()), 1000);
  EXPECT_EQ(externe->Sommeil, 1000);
  EXPECT_FALSE(FAttente->EstEnAttente());
}

TEST_F(AttenteTest, UneConditionQuiLeveLaisseLeServiceUtilisable) {
  IPtr<IConditionFinDAttente> c = CreerInterface<IConditionFinDAttente, TConditionLevant>();
  EXPECT_THROW(FAttente->Attendre(c, 1000), Exception);
  // The exception passes through Attendre, yet the service no longer counts as waiting, and the
  // delay below can use it again.
  EXPECT_FALSE(FAttente->EstEnAttente());
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 10);
}

TEST(ExceptionArretApplication, EstSilencieuse) {
  EAbort e = ExceptionArretApplication();
  EXPECT_EQ(e.Message(), "Arrêt de l'application en cours...");
  EXPECT_STREQ(e.ClassName(), "EAbort");
}
