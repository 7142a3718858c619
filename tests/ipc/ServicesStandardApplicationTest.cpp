// The standard services every application object registers, from its construction and initialise
// step to its finish step and destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationTremalin.h"
#include "core/GestionIcu.h"
#include "core/I_ListePersistanceParametresApplicatif.h"
#include "core/ImplDossierSpecial.h"
#include "core/ImplInformationApplication.h"
#include "core/LigneDeCommande.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "ipc/ImplGestionGlobaleEvenements.h"

namespace {

// Steps seen during a test, in order. It is global so that it can still be read after the
// application object is destroyed; SetUp empties it.
std::vector<std::string> GJournal;

template <class I>
bool Enregistre() {
  return TSingletonDictionnaireExtensions::Connait(I::IID);
}

// Logs each phase and each error so that a test can compare the whole run with an expected list.
class TApplication : public TApplicationTremalin {
 public:
  using TApplicationTremalin::TApplicationTremalin;
  IPtr<IDossierSpecial> DossierAvantInitialisation;

 protected:
  void Initialiser() override {
    // Must come before the base step, which would otherwise register its own special folders
    // first.
    if (DossierAvantInitialisation) AjouterExtension(IDossierSpecial::IID, IPtr<IInterface>(DossierAvantInitialisation));
    TApplicationTremalin::Initialiser();
    // Logged after the base step returns, so a failure inside it leaves no "Initialiser" entry.
    GJournal.push_back("Initialiser");
  }
  void Executer() override {
    GJournal.push_back("Executer");
    // Logs an entry only when something is missing, so a normal run adds nothing and the expected
    // lists stay exact.
    if (!Enregistre<IGestionIcu>() || !Enregistre<IGestionGlobaleEvenements>() ||
        !Enregistre<IListePersistanceParametresApplicatif>())
      GJournal.push_back("Service manquant");
    if (DossierAvantInitialisation && GetExtension<IDossierSpecial>(true) == DossierAvantInitialisation)
      GJournal.push_back("Dossiers gardés");
    if (TNotifFermetureApplication* fermeture = InvocateurFermetureApplication())
      fermeture->Abonner(TNotifFermetureApplication::PtrMethode<TApplication, &TApplication::SurFermeture>(this));
  }
  void Finaliser() override { TApplicationTremalin::Finaliser(); }
  void TraiterErreurInitialisation(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurInitialisation " + C + " " + M);
  }
  void TraiterErreurExecution(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurExecution " + C + " " + M);
  }
  void TraiterErreurFinalisation(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurFinalisation " + C + " " + M);
  }
  std::string CheminProgrammeIdentite() override { return {}; }

 private:
  void SurFermeture() {
    // The suffix records whether the special folders are still registered at closing time, which
    // shows that subscribers are notified before the finish step removes them.
    GJournal.push_back(std::string("Fermeture") + (Enregistre<IDossierSpecial>() ? " avec dossiers" : ""));
  }
};

class TContexte : public TObjetInterfacable, public IContexteExecution {
 public:
  TContexte() : TObjetInterfacable(true) {}
};

class ServicesStandard : public ::testing::Test {
 protected:
  void SetUp() override {
    GJournal.clear();
    // The command line is shared by the whole process, so it is set for each test here and cleared
    // again in TearDown.
    TLigneDeCommande::DefinirArguments({"/opt/solvard/solvard"});
    RecenserGestionGlobaleEvenements();
  }
  void TearDown() override { TLigneDeCommande::DefinirArguments({}); }
  static IPtr<IInformationApplication> Identite() {
    return CreerInterface<IInformationApplication, TInformationApplication>(
        "P", PVR_SolvardKc, GAT_Monoposte, TypeVersion{2026, 1}, uint8_t(2), FRANCE, SEN_Aucune);
  }
};

TEST_F(ServicesStandard, RegisteredFromInitialiseToFinishClosingNotifiedOnce) {
  {
    TApplication app(Identite(), nullptr);
    EXPECT_TRUE(Enregistre<ISurchargeRepertoiresWindows>());
    EXPECT_FALSE(Enregistre<IDossierSpecial>());
    app.Execute();
    EXPECT_FALSE(Enregistre<IDossierSpecial>());
    EXPECT_FALSE(Enregistre<IGestionGlobaleEvenements>());
    EXPECT_FALSE(Enregistre<IGestionIcu>());
    EXPECT_FALSE(Enregistre<IListePersistanceParametresApplicatif>());
    EXPECT_TRUE(Enregistre<ISurchargeRepertoiresWindows>());
  }
  EXPECT_FALSE(Enregistre<ISurchargeRepertoiresWindows>());
  // A single closing entry shows that the subscriber was called once, and the suffix that it was
  // called before the folders were removed.
  EXPECT_EQ(GJournal, (std::vector<std::string>{"Initialiser", "Executer", "Fermeture avec dossiers"}));
}

TEST_F(ServicesStandard, WithoutIdentityNoSpecialFoldersButTheOtherServices) {
  TApplication app(nullptr, CreerInterface<IContexteExecution, TContexte>());
  app.Execute();
  // No identity means no special folders, hence no suffix; the absence of "Service manquant" shows
  // that the other services were registered.
  EXPECT_EQ(GJournal, (std::vector<std::string>{"Initialiser", "Executer", "Fermeture"}));
}

TEST_F(ServicesStandard, ADescendantsSpecialFoldersAreKept) {
  TApplication app(Identite(), nullptr);
  // brut is kept beside the IPtr to read the reference count without adding to it.
  TDossierSpecial* brut = Creer<TDossierSpecial>(nullptr, nullptr, nullptr);
  IPtr<IDossierSpecial> propre(brut);
  app.DossierAvantInitialisation = propre;
  app.Execute();
  EXPECT_EQ(GJournal, (std::vector<std::string>{"Initialiser", "Executer", "Dossiers gardés", "Fermeture avec dossiers"}));
  // Removed by the finish step: held now by the test and the application object only.
  EXPECT_EQ(brut->RefCount(), 2);
}

TEST_F(ServicesStandard, AnInstanceThatIsNotAPlainNameStopsTheStart) {
  TLigneDeCommande::DefinirArguments({"/opt/solvard/solvard", "-instance", "../../etc"});
  TApplication app(Identite(), nullptr);
  app.Execute();
  // The error is raised inside the base initialise step, so neither "Initialiser" nor "Executer"
  // is logged, and no closing notification follows.
  ASSERT_EQ(GJournal.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the end of the message free.
  EXPECT_EQ(GJournal[0].rfind("ErreurInitialisation EInstanceInvalide Le paramètre de ligne de commande « instance »", 0), 0u)
      << GJournal[0];
  EXPECT_FALSE(Enregistre<IDossierSpecial>());
}

}  // namespace
