/*
 * Tests progress objects whose factory forwards their state to an asynchronous window factory. A
 * windowless implementation records what each window receives, and the tests compare that record
 * with what the progress object reports about itself. The installed clock is virtual, so the delay
 * between two forwarded values depends on Avancer and not on the speed of the machine.
 */
#include "ipc/FabriqueProgression.h"

#include <gtest/gtest.h>

#include "platform/thread/Horloge.h"

namespace {

class FabriqueProgressionTest : public ::testing::Test {
 protected:
  THorlogeVirtuelle FHorloge{1000, 0};
  // Declared after the clock it refers to, so it is destroyed first.
  THorlogeInstallee FInstallee{FHorloge};
  TFabriqueMerePatienceSansFenetre* FFenetres = Creer<TFabriqueMerePatienceSansFenetre>(false);
  // FFenetres stays a plain pointer for reading the recorded windows; this smart pointer is the
  // one that holds the object.
  IPtr<IFabriqueProgressionAsync> FAsync{FFenetres};
  IPtr<IFabriqueProgression> FFabrique = CreerInterface<IFabriqueProgression, TFabriqueProgression>(FAsync);
};

}  // namespace

TEST_F(FabriqueProgressionTest, UneProgressionPossedeUneFenetreDeSaCreationASaLiberation) {
  IPtr<IProgression> p = FFabrique->CreerProgression(VrPOAvecInterruption | VrPOInfinie, "Titre");
  ASSERT_EQ(FFenetres->Fenetres().size(), 1u);
  // This refers to the recorded entry itself, which p.reset() removes below, so e must not be read
  // after that point.
  auto& e = FFenetres->Fenetres().begin()->second;
  EXPECT_EQ(e.Titre, "Titre");
  EXPECT_FALSE(e.Affichee);
  EXPECT_FALSE(p->InterruptionDemandee());
  p->Afficher();
  EXPECT_TRUE(e.Affichee);
  FFenetres->DemanderInterruption(FFenetres->Fenetres().begin()->first);
  EXPECT_TRUE(p->InterruptionDemandee());
  p->NettoyerInterruption();
  EXPECT_FALSE(p->InterruptionDemandee());
  p.reset();
  EXPECT_TRUE(FFenetres->Fenetres().empty());
}

TEST_F(FabriqueProgressionTest, LesValeursPartentAuPlusToutesLes250Ms) {
  IPtr<IProgression> p = FFabrique->CreerProgression(0, "");
  auto& e = FFenetres->Fenetres().begin()->second;
  for (int v = 0; v <= 50; ++v) {
    p->SetValeur(v);
    FHorloge.Avancer(10);
  }
  // 0 is the value already shown; 1 goes at once (t+10), 26 at t+260, then nothing before t+510.
  EXPECT_EQ(e.NombreValeursRecues, 2);
  EXPECT_EQ(e.Valeur, 26);
  EXPECT_EQ(p->GetValeur(), 50);
  // The loop ends at t+510, 250 ms after 26 was sent at t+260, so this value goes out at once,
  // limited from 150 to 100.
  p->SetValeur(150);
  EXPECT_EQ(e.Valeur, 100);
  EXPECT_EQ(p->GetValeur(), 100);
}

TEST_F(FabriqueProgressionTest, SansBornesEnModeInfini) {
  IPtr<IProgression> p = FFabrique->CreerProgression(VrPOInfinie, "");
  EXPECT_EQ(p->GetValeurMax(), 2147483647);
  EXPECT_EQ(p->GetValeurMin(), 0);
  // Infinite mode has no upper limit of 100: 500 is kept as it is, and the SetValeurMax(10) below
  // is ignored.
  p->SetValeur(500);
  EXPECT_EQ(p->GetValeur(), 500);
  p->SetValeurMax(10);
  EXPECT_EQ(p->GetValeurMax(), 2147483647);
}

TEST_F(FabriqueProgressionTest, SansFabriqueLocaleLInterruptionEstRetireeDesOptions) {
  // Implements the asynchronous interface alone, so nothing can report an interruption back.
  // Options starts at 0xFF so that the check below also proves Instancier was called.
  class TAsyncSeule : public TObjetInterfacable, public IFabriqueProgressionAsync {
   public:
    TAsyncSeule() : TObjetInterfacable(true) {}
    void Instancier(const TGUID&, TVrPatienceOptions AOptions, const std::string&) override { Options = AOptions; }
    void Liberer(const TGUID&) override {}
    void Afficher(const TGUID&) override {}
    void Masquer(const TGUID&) override {}
    void SetChangeTitre(const TGUID&, const std::string&) override {}
    void SetTexteInfo(const TGUID&, const std::string&) override {}
    void SetValeur(const TGUID&, int32_t) override {}
    void SetValeurMin(const TGUID&, int32_t) override {}
    void SetValeurMax(const TGUID&, int32_t) override {}
    void SetOptions(const TGUID&, TVrPatienceOptions) override {}
    TVrPatienceOptions Options = 0xFF;
  };
  auto* seule = Creer<TAsyncSeule>();
  IPtr<IFabriqueProgressionAsync> a(seule);
  IPtr<IFabriqueProgression> f = CreerInterface<IFabriqueProgression, TFabriqueProgression>(a);
  IPtr<IProgression> p = f->CreerProgression(VrPOAvecInterruption | VrPOInfinie, "");
  EXPECT_EQ(seule->Options, VrPOInfinie);
  p->Afficher();
  EXPECT_FALSE(p->InterruptionDemandee());
  EXPECT_EQ(p->GetScreenRect(), TRectanglePatience{});
}

TEST_F(FabriqueProgressionTest, SansFenetresEnregistreesLaFabriqueParDefautNAfficheRien) {
  IPtr<IFabriqueProgression> f;
  GetFabriqueMerePatience(f, true);
  ASSERT_TRUE(f);
  IPtr<IProgression> p = f->CreerProgression(VrPOInfinie, "");
  p->Afficher();
  EXPECT_TRUE(p->EstAffichee());
}
