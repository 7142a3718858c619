// The running in-place input: its state, the click filter and the end of its loop.
#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "core/ObjetInterfacable.h"
#include "inputs/I_Saisies.h"

namespace {

// The field that the tests hand to the singleton as the one being edited. Its handle is a fixed
// number, so no real window is needed, and Visible is the one answer a test can change.
class TChamp : public TObjetInterfacable, public IControleDynamiqueSaisie {
 public:
  TChamp() : TObjetInterfacable(true) {}
  bool EstVisible() override { return Visible; }
  uintptr_t GetHandle() override { return 42; }
  bool EstVide() override { return false; }
  bool Visible = true;
};

// The singleton keeps its field and state in static storage, so each test assigns its own field
// first and TearDown removes it again.
class SaisiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FChamp = Creer<TChamp>();
    // The click cases that expect esInit never set it themselves: they rely on this assignment
    // leaving the state at esInit.
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IPtr<IControleDynamiqueSaisie>(FChamp));
  }
  void TearDown() override { TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr); }
  TChamp* FChamp = nullptr;
};

TEST_F(SaisiesTest, SortirSiEnSaisieAnnuleOuValideEtRienSansChamp) {
  EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
  // Back to the running state, so that the next state read is the work of SortirSiEnSaisie(false)
  // alone.
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
  // Without a field there is nothing to leave: the call returns false, and the state keeps the
  // value left by the validation above.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
}

TEST_F(SaisiesTest, LeClavierEstRetenu) {
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  EXPECT_TRUE(TSingletonGestionSaisies::SaisieTermineeAvecClavier());
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_FALSE(TSingletonGestionSaisies::SaisieTermineeAvecClavier());
}

// Message and Cible are what the hook receives; Avale is its return value and Etat the state
// expected afterwards.
struct CasClic {
  const char* Nom;
  TypeMessageSouris Message;
  TCibleClic Cible;
  bool Avale;
  TEtatSaisie Etat;
};

class Clics : public SaisiesTest, public ::testing::WithParamInterface<CasClic> {};

TEST_P(Clics, UnClicAilleursValideEtEstAvale) {
  EXPECT_EQ(TSingletonGestionSaisies::CrochetSouris(GetParam().Message, GetParam().Cible), GetParam().Avale);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), GetParam().Etat);
}

// An empty Cible is a visible, active target unrelated to the field. Swallowing and validating go
// together in every case: a click that is let through leaves esInit. EnfantDuChamp and
// AutreControle differ only by DescendDuChamp, which decides whether the click ends the input.
INSTANTIATE_TEST_SUITE_P(
    Saisies, Clics,
    ::testing::Values(
        CasClic{"AilleursBoutonGauche", TypeMessageSouris::BoutonGauche, {}, true, esValidationParClickAilleurs},
        CasClic{"AilleursBoutonDroitRelache", TypeMessageSouris::BoutonDroitRelache, {}, true,
                esValidationParClickAilleurs},
        CasClic{"Deplacement", TypeMessageSouris::Deplacement, {}, false, esInit},
        CasClic{"Molette", TypeMessageSouris::Molette, {}, false, esInit},
        CasClic{"LeChamp", TypeMessageSouris::BoutonGauche, {.EstLeChamp = true}, false, esInit},
        CasClic{"EnfantDuChamp", TypeMessageSouris::BoutonGauche, {.EstControle = true, .DescendDuChamp = true},
                false, esInit},
        CasClic{"AutreControle", TypeMessageSouris::BoutonGauche, {.EstControle = true}, true,
                esValidationParClickAilleurs},
        CasClic{"ListeDeroulante", TypeMessageSouris::BoutonGauche, {.EstListeOuMenu = true}, false, esInit},
        CasClic{"SousUneFenetreModale", TypeMessageSouris::BoutonGauche, {.FicheDuChampDesactivee = true}, false,
                esInit},
        CasClic{"CibleInactive", TypeMessageSouris::BoutonGauche, {.VisibleEtActive = false}, false, esInit}),
    testsolvard::NomDuCas());

TEST_F(SaisiesTest, LaBoucleSeTermineAnnuleeQuandLApplicationOuLHoteDisparait) {
  int tours = 0;
  // The callback runs one turn and returns false when the application ends: turns 1 and 2 give
  // true, turn 3 gives false, hence three turns and a cancellation.
  EXPECT_EQ(TSingletonGestionSaisies::BoucleSaisie([&] { return ++tours < 3; }), esAnnulation);
  EXPECT_EQ(tours, 3);
  // The field is assigned again before each loop, so that none starts from the final state of the
  // one before.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IPtr<IControleDynamiqueSaisie>(FChamp));
  EXPECT_EQ(TSingletonGestionSaisies::BoucleSaisie([&] {
              TSingletonGestionSaisies::HoteDetruit();
              return true;
            }),
            esAnnulation);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IPtr<IControleDynamiqueSaisie>(FChamp));
  // The callback keeps returning true, so here it is the changed state that ends the loop and
  // becomes its result.
  EXPECT_EQ(TSingletonGestionSaisies::BoucleSaisie([&] {
              TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
              return true;
            }),
            esValidationParClavier);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(IPtr<IControleDynamiqueSaisie>(FChamp));
  // An exception leaves the loop unchanged for the caller, but the state records the error first.
  EXPECT_THROW(TSingletonGestionSaisies::BoucleSaisie([]() -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esError);
}

TEST_F(SaisiesTest, UnChampInvisibleNEstPasEnSaisieEtLeTestSeRemplace) {
  FChamp->Visible = false;
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  // The replacement function wins over the field's own answer, which is still "invisible".
  TSingletonGestionSaisies::AffecterFonctionTestEnSaisie([] { return true; });
  EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
  // The replacement is static too: left in place, it would answer true in later tests, even those
  // without a field.
  TSingletonGestionSaisies::AffecterFonctionTestEnSaisie(nullptr);
}

}  // namespace
