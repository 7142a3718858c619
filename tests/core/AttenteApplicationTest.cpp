/*
 * Tests the application's wait service, which handles posted messages and runs registered services
 * while it waits for a condition, all under a virtual clock. The test's own thread does the
 * waiting; where a helper thread is used, it first lets that thread block on the clock, then posts
 * a message, wakes it or ends the loop. Deferred actions are tested through the same waits, since
 * their launches happen during them.
 */
#include "core/AttenteApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ActionDifferee.h"
#include "core/ServiceTremalin.h"
#include "core/VrTickCount.h"
#include "platform/thread/Horloge.h"

class TServicesApplicationTestApi {
 public:
  static void Reinitialiser();
};

namespace {

class TServiceCompteur : public TServiceTremalinNonReentrant {
 public:
  explicit TServiceCompteur(int ATravail = 0) : Travail(ATravail) {}
  int Passages = 0;
  int Travail;  // passes that still have work

 protected:
  // Returns true once no work is left. Built with 3, the first two passes return false and the
  // third returns true, as does each later one.
  bool ExecuterPassage() override {
    ++Passages;
    if (Travail > 0) --Travail;
    return Travail == 0;
  }
};

class TConditionDrapeau : public TObjetInterfacable, public IConditionFinDAttente {
 public:
  TConditionDrapeau() : TObjetInterfacable(true) {}
  // A stop request ends the wait even when the flag is down. VuArret stays true once a stop has
  // been seen, so a test can check it after the wait.
  bool EstTerminee(bool AArret, bool) override {
    ++Tests;
    VuArret = VuArret || AArret;
    return Drapeau.load() || AArret;
  }
  std::atomic<bool> Drapeau{false};
  int Tests = 0;
  bool VuArret = false;
};

class TActionTest : public TActionDifferee {
 public:
  using TActionDifferee::TActionDifferee;
  std::vector<int64_t> Lancements;

 protected:
  void Lancer() override { Lancements.push_back(TickCountMs()); }
};

class AttenteApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicesApplicationTestApi::Reinitialiser();
    DefinirBoucleEvenementsPrincipale(&FBoucle);
  }
  // The loop pointer is withdrawn here because FBoucle is destroyed only after TearDown, with the
  // fixture.
  void TearDown() override {
    DefinirBoucleEvenementsPrincipale(nullptr);
    TServicesApplicationTestApi::Reinitialiser();
  }
  THorlogeVirtuelle FHorloge{0, 0};
  // Declared after FHorloge, to which it is bound, so it is destroyed first; FAttente follows
  // FBoucle for the same reason.
  THorlogeInstallee FInstallee{FHorloge};
  TBoucleEvenements FBoucle;
  IPtr<TAttenteApplication> FAttente = CreerInterface<TAttenteApplication>(&FBoucle);
};

}  // namespace

TEST_F(AttenteApplicationTest, LesServicesDInactiviteTournentEntreDeuxTests) {
  TServiceCompteur* compteur = Creer<TServiceCompteur>(3);
  IPtr<IServiceTremalin> service(compteur);
  TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, true);
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 1000);
  // Three passes with work run back to back, then the wait sleeps; each later wake-up gives one
  // more idle pass.
  EXPECT_GE(compteur->Passages, 4);
  EXPECT_GE(TickCountMs(), 1000);
}

TEST_F(AttenteApplicationTest, UnMessagePosteDUnAutreThreadEstTraiteEtReveilleLAttente) {
  IPtr<TConditionDrapeau> c(Creer<TConditionDrapeau>());
  std::thread autre([&] {
    // Waits until the main thread is asleep, so the message has to end a sleep and is not merely
    // found on entry.
    FHorloge.AttendreAttentesBloquees(1);
    FBoucle.Poster([&] { c->Drapeau = true; });
  });
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  autre.join();
  EXPECT_TRUE(c->Drapeau);
  // The clock has not moved: the message ended the wait, not the passing of time.
  EXPECT_EQ(TickCountMs(), 0);
}

TEST_F(AttenteApplicationTest, ReveillerDUnAutreThreadFinitLeSommeil) {
  IPtr<TConditionDrapeau> c(Creer<TConditionDrapeau>());
  IPtr<IReveilThread> reveil(FAttente.get());
  std::thread autre([&] {
    FHorloge.AttendreAttentesBloquees(1);
    c->Drapeau = true;
    reveil->Reveiller();
  });
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  autre.join();
  EXPECT_TRUE(c->Drapeau);
}

TEST_F(AttenteApplicationTest, LaTerminaisonEstVueCommeLArretDeLApplication) {
  IPtr<TConditionDrapeau> c(Creer<TConditionDrapeau>());
  // Posted before the wait starts, so the wait itself must handle the message and then see the
  // loop ended.
  FBoucle.Poster([&] { FBoucle.Terminer(); });
  FAttente->Attendre(IPtr<IConditionFinDAttente>(c.get()), 0);
  EXPECT_TRUE(c->VuArret);
}

TEST_F(AttenteApplicationTest, ActionDiffereeReArmee) {
  TActionTest action(500);
  action.ArmerLancement();
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 100, 50);
  EXPECT_TRUE(action.Lancements.empty());
  // The first arming at 0 would launch at 500. Arming again just after 100 restarts the delay of
  // 500, hence one launch between 600 and 650.
  action.ArmerLancement();
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 2000);
  ASSERT_EQ(action.Lancements.size(), 1u);
  EXPECT_GE(action.Lancements[0], 600);
  EXPECT_LE(action.Lancements[0], 650);
  // Once more per arming.
  action.ArmerLancement();
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 2000);
  EXPECT_EQ(action.Lancements.size(), 2u);
}

// Counts its launches in a counter that outlives it.
class TActionComptee : public TActionDifferee {
 public:
  TActionComptee(uint32_t ADelai, int& ALancements) : TActionDifferee(ADelai), FLancements(ALancements) {}

 protected:
  void Lancer() override { ++FLancements; }

 private:
  int& FLancements;
};

TEST_F(AttenteApplicationTest, UneActionDetruiteNeSeLancePlus) {
  int lancementsDetruite = 0, lancementsTemoin = 0;
  {
    TActionComptee action(100, lancementsDetruite);
    // Leaves a launch pending when the scope closes, so destruction must cancel it before the 100
    // ms are up.
    action.ArmerLancement();
  }
  // A live action armed alike shows that the wait gave the launch its time.
  TActionComptee temoin(100, lancementsTemoin);
  temoin.ArmerLancement();
  AttendreDelai(IPtr<IAttente>(FAttente.get()), 500);
  EXPECT_EQ(lancementsDetruite, 0);
  EXPECT_EQ(lancementsTemoin, 1);
}

TEST_F(AttenteApplicationTest, BouclePrincipale) {
  TServiceCompteur* boucle = Creer<TServiceCompteur>(2);
  IPtr<IServiceTremalin> sBoucle(boucle);
  TServicesApplication::SetBouclePrincipaleActive(true);
  TServicesApplication::Ajouter(sBoucle, dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::SetBouclePrincipaleActive(false);
  // Registered before the loop: filed with the idle services, which the loop runs too.
  std::thread autre([&] {
    FHorloge.AttendreAttentesBloquees(1);
    FBoucle.Terminer();
  });
  // Returns once the helper ends the loop. Afterwards the stop is reported for dsiBouclePrincApp
  // but not for dsiIdle.
  FAttente->ExecuterBouclePrincipale();
  autre.join();
  EXPECT_GE(boucle->Passages, 3);
  EXPECT_FALSE(TServicesApplication::BouclePrincipaleActive());
  EXPECT_TRUE(TServicesApplication::GetArretEnCours(dsiBouclePrincApp));
  EXPECT_FALSE(TServicesApplication::GetArretEnCours(dsiIdle));
}
