// The scheduled-update warnings, on a virtual clock that jumps to each wait's deadline.
#include <gtest/gtest.h>

#include <cmath>

#include "core/VrTickCount.h"
#include "ipc/BoucleTest.h"
#include "platform/thread/Horloge.h"
#include "services/NotificateurMajProgrammee.h"

namespace {

// Records what the notifier announces as plain strings, so one vector comparison checks order,
// warning kind, remaining seconds and version together. A long warning two hours ahead for version
// 5.3 reads "long 7200 5.3". The stop call leaves no trace.
class TAbonneNotifications : public TObjetInterfacable, public IAbonneClientSvcMaj {
 public:
  TAbonneNotifications() : TObjetInterfacable(true) {}
  void SurArretPourMaj() override {}
  void SurMajProgrammee(TypeProduitTremalin, TypeGenreApplicationTremalin, const TypeVersion& AVersion, int32_t ASecondes,
                        TypeNatureDelaiAvantMaj ANature) override {
    Journal.push_back((ANature == ndmDelaiLong ? "long " : "court ") + std::to_string(ASecondes) + " " + AVersion.EnChaine());
  }
  void SurMajAnnulee() override { Journal.push_back("annulee"); }
  std::vector<std::string> Journal;
};

class NotificateurMajProgrammeeTest : public BoucleTest {
 protected:
  // An exact minute of the wall clock, so that warnings fall on exact seconds.
  THorlogeVirtuelle FHorloge{1'000'000, 13'380'000'000'000, true};
  // Holds a reference to FHorloge, so it must stay declared after it: members are destroyed in
  // reverse order, and the clock has to outlive its installation.
  THorlogeInstallee FInstallee{FHorloge};
  IPtr<TAbonneNotifications> FAbonne = IPtr<TAbonneNotifications>(Creer<TAbonneNotifications>());
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;

  void SetUp() override {
    BoucleTest::SetUp();
    // Built after the base fixture is up and destroyed before it goes down, so the notifier lives
    // only while the test loop exists.
    FNotificateur = std::make_unique<TNotificateurMajProgrammee>(IPtr<IAbonneClientSvcMaj>(FAbonne.get()));
  }
  void TearDown() override {
    FNotificateur.reset();
    BoucleTest::TearDown();
  }
  // The local time of day in minutes, plus ADecalage, as a scheduled hour.
  static int32_t HeureDansMinutes(int32_t ADecalage) {
    double maintenant = MillisecondesVersDateHeure(HeureSystemeMs(), false);
    // The fraction of the day times 1440 gives minutes; rounding absorbs the floating-point error
    // that truncation would turn into the previous minute.
    auto minute = static_cast<int32_t>(std::lround((maintenant - std::floor(maintenant)) * 1440.0));
    // The double modulo keeps the result in 0..1439 for negative offsets too: at minute 30, an
    // offset of -60 gives -30, then 1410.
    return ((minute + ADecalage) % 1440 + 1440) % 1440;
  }
  // Lets the idle passes run, one second of the clock apart, for ADureeMs.
  void Laisser(int64_t ADureeMs) {
    int64_t fin = TickCountMs() + ADureeMs;
    // The wait ends only on a call where ATraitement is true and the clock has reached the end
    // time.
    FAttente->Attendre(CreerInterface<IConditionFinDAttente, TConditionFonction>([&](bool ATraitement) { return ATraitement && TickCountMs() >= fin; }),
                       1000);
  }
};

}  // namespace

TEST_F(NotificateurMajProgrammeeTest, TroisHeuresAvantUnAvertissementLongPuisUnCourt) {
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(180));
  // The update is 10800 s away, so the long warning is due after 3600 s, when 7200 s remain.
  // Stopping one second earlier shows that it does not come early.
  Laisser(3600000 - 1000);
  EXPECT_TRUE(FAbonne->Journal.empty());
  Laisser(1000);
  EXPECT_EQ(FAbonne->Journal, std::vector<std::string>{"long 7200 5.3"});
  TypeProduitTremalin produit{};
  TypeGenreApplicationTremalin genre{};
  TypeVersion version;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature{};
  ASSERT_TRUE(FNotificateur->MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(secondes, 7200);
  EXPECT_EQ(nature, ndmDelaiLong);
  EXPECT_EQ(produit, PVR_SolvardKc);
  // Of the 7200 s left, 6900 pass, which brings the clock to 300 s before the update, where the
  // short warning is due.
  Laisser(7200000 - 300000);
  EXPECT_EQ(FAbonne->Journal, (std::vector<std::string>{"long 7200 5.3", "court 300 5.3"}));
}

TEST_F(NotificateurMajProgrammeeTest, UneMinuteAvantSeulLAvertissementCourt) {
  // With 60 s left, both thresholds (7200 s and 300 s) are already behind, and only the short
  // warning may be given, with the real remaining time.
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(1));
  Laisser(1000);
  EXPECT_EQ(FAbonne->Journal, std::vector<std::string>{"court 60 5.3"});
}

TEST_F(NotificateurMajProgrammeeTest, LaMinuteCouranteEstPourDemain) {
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(0));
  // An hour equal to the current minute counts as already past, so the deadline is a full day
  // away, not zero.
  EXPECT_EQ(FNotificateur->Echeance() - TickCountMs(), 86400000);
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(-60));
  // An hour that passed 60 minutes ago comes round again in 23 hours.
  EXPECT_EQ(FNotificateur->Echeance() - TickCountMs(), 86400000 - 3600000);
}

TEST_F(NotificateurMajProgrammeeTest, LaMemeHeureGardeLEcheanceEtPrendLaNouvelleVersion) {
  int32_t heure = HeureDansMinutes(1);
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, heure);
  Laisser(1000);
  int64_t echeance = FNotificateur->Echeance();
  // Only the version differs here; the deadline and the memory of the warning already given must
  // both survive the call.
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 4}, heure);
  EXPECT_EQ(FNotificateur->Echeance(), echeance);
  Laisser(1000);
  // The short warning was given already: nothing more.
  EXPECT_EQ(FAbonne->Journal, std::vector<std::string>{"court 60 5.3"});
}

TEST_F(NotificateurMajProgrammeeTest, LAnnulationNEstAnnonceeQuApresUnAvertissement) {
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(180));
  FNotificateur->AnnulerMaj();
  // Sixty seconds is a whole minute, so the clock is back on an exact minute and the next schedule
  // lies exactly 120 s ahead.
  Laisser(60000);
  EXPECT_TRUE(FAbonne->Journal.empty());
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(2));
  Laisser(1000);
  FNotificateur->AnnulerMaj();
  Laisser(2000);
  EXPECT_EQ(FAbonne->Journal, (std::vector<std::string>{"court 120 5.3", "annulee"}));
}

TEST_F(NotificateurMajProgrammeeTest, UneEcheanceDepasseeDeTroisMinutesEstAbandonnee) {
  FNotificateur->SetProchaineMaj(PVR_SolvardKc, GAT_Client, TypeVersion{5, 3}, HeureDansMinutes(1));
  // 60 s to reach the deadline, 180 s of tolerance after it, and 2 s of margin for the pass that
  // gives up.
  Laisser(60000 + 180000 + 2000);
  EXPECT_EQ(FAbonne->Journal, (std::vector<std::string>{"court 60 5.3", "annulee"}));
  // -1 means that no hour is scheduled any more; the further 10 s check that the cancellation is
  // announced once.
  EXPECT_EQ(FNotificateur->HeureProgrammee(), -1);
  Laisser(10000);
  EXPECT_EQ(FAbonne->Journal.size(), 2u);
}
