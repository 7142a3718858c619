/*
 * Runs an application object through its start, run and end steps, using a test subclass that logs
 * them and can fail in a chosen one. Execute calls the overridden steps in order and hands an
 * exception to the hook of the step that raised it. Other tests cover state shared by the whole
 * process: the identity derived from the program path, and the dictionary of extensions, which the
 * object fills while it lives and clears of its entries when destroyed.
 */
#include "core/ApplicationTremalin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ImplInformationApplication.h"
#include "core/ObjetInterfacable.h"
#include "core/Version.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "platform/process/IdentiteProcessus.h"
#include "platform/thread/NomThread.h"

namespace {

// Global so that the logged steps can still be read after the application object is gone; the test
// clears it before each case.
std::vector<std::string> GJournal;

enum class TEchec { Aucun, Initialiser, Executer, Finaliser };

class TApplicationTest : public TApplicationTremalin {
 public:
  TApplicationTest(TEchec AEchec, const IPtr<IInformationApplication>& AInfo = nullptr,
                   const IPtr<IContexteExecution>& AContexte = nullptr)
      : TApplicationTremalin(AInfo, AContexte), FEchec(AEchec) {}
  std::string CheminProgramme = "/opt/Tremalin/Solvard/solvard";

 protected:
  void Initialiser() override {
    GJournal.push_back("Initialiser");
    TApplicationTremalin::Initialiser();
    // Thrown after the base class has done its own initialisation, so Finaliser still has that
    // work to undo.
    if (FEchec == TEchec::Initialiser) throw EInvalidOperation("init");
  }
  void Executer() override {
    GJournal.push_back("Executer");
    if (FEchec == TEchec::Executer) throw EAbort("run");
  }
  void Finaliser() override {
    GJournal.push_back("Finaliser");
    // Thrown before the base call, so in this case the base class's Finaliser is not reached from
    // here.
    if (FEchec == TEchec::Finaliser) throw Exception("fin");
    TApplicationTremalin::Finaliser();
  }
  void TraiterErreurInitialisation(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurInitialisation " + C + " " + M);
  }
  void TraiterErreurExecution(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurExecution " + C + " " + M);
  }
  void TraiterErreurFinalisation(const std::string& C, const std::string& M) override {
    GJournal.push_back("ErreurFinalisation " + C + " " + M);
  }
  std::string CheminProgrammeIdentite() override { return CheminProgramme; }

 private:
  TEchec FEchec;
};

class TContexte : public TObjetInterfacable, public IContexteExecution {
 public:
  TContexte() : TObjetInterfacable(true) {}
};

}  // namespace

// A failed start skips Executer but not Finaliser, and a failed run is still followed by
// Finaliser. The hooks receive the exception's class name and message, which the journal joins
// with spaces, as in "ErreurExecution EAbort run".
TEST(ApplicationTremalin, OrdreDesEtapesEtCrochetsDErreur) {
  struct Cas {
    TEchec Echec;
    std::vector<std::string> Attendu;
  } cas[] = {
      {TEchec::Aucun, {"Initialiser", "Executer", "Finaliser"}},
      {TEchec::Initialiser, {"Initialiser", "ErreurInitialisation EInvalidOperation init", "Finaliser"}},
      {TEchec::Executer, {"Initialiser", "Executer", "ErreurExecution EAbort run", "Finaliser"}},
      {TEchec::Finaliser, {"Initialiser", "Executer", "Finaliser", "ErreurFinalisation Exception fin"}},
  };
  for (const auto& c : cas) {
    GJournal.clear();
    {
      TApplicationTest app(c.Echec);
      app.Execute();
    }
    EXPECT_EQ(GJournal, c.Attendu);
  }
}

TEST(ApplicationTremalin, LeThreadPrincipalEstNomme) {
  TApplicationTest app(TEchec::Aucun);
  app.Execute();
  EXPECT_EQ(NomThread(), "Thread principal");
}

TEST(ApplicationTremalin, IdentiteDuProcessus) {
  // A path under a known folder has that folder replaced by its identifier in braces. The match
  // ignores case (/OPT matches /opt), accepts a folder written with a final slash, and needs a
  // whole path component: /optique begins with /opt but stays unchanged.
  const std::vector<TypeDossierConnu> dossiers = {{FOLDERID_ProgramFilesX64, "/opt"},
                                                  {FOLDERID_ProgramFilesX86, "/usr/local/"}};
  EXPECT_EQ(TApplicationTremalin::CalculerIdentiteProcessus("/OPT/Tremalin/solvard", dossiers),
            "{6D809377-6AF0-444B-8957-A3773F02200E}/Tremalin/solvard");
  EXPECT_EQ(TApplicationTremalin::CalculerIdentiteProcessus("/usr/local/bin/solvard", dossiers),
            "{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}/bin/solvard");
  EXPECT_EQ(TApplicationTremalin::CalculerIdentiteProcessus("/home/u/solvard", dossiers), "/home/u/solvard");
  EXPECT_EQ(TApplicationTremalin::CalculerIdentiteProcessus("/optique/solvard", dossiers), "/optique/solvard");
}

TEST(ApplicationTremalin, UneIdentiteTropLongueEstRaccourcieA127Caracteres) {
  std::string chemin = "/home/";
  while (chemin.size() < 200) chemin += "d";
  // 200 characters plus 8 give 208. Keeping the first 63 and the last 64 makes 127, so the 81 in
  // the middle are dropped and the program name survives at the end.
  chemin += "/solvard";
  TIdentiteProcessusTestApi::Oublier();  // other tests of this program may have set one
  {
    // One application object at a time: each registers the process's standard services.
    TApplicationTest app(TEchec::Aucun);
    app.CheminProgramme = chemin;
    app.Execute();
  }
  const std::string identite = IdentiteProcessus();
  ASSERT_EQ(identite.size(), 127u);
  EXPECT_EQ(identite, chemin.substr(0, 63) + chemin.substr(chemin.size() - 64));
  // What the installer names in the desktop entry is the identity the desktop kept.
  EXPECT_EQ(IdentiteProcessusAcceptee(chemin), identite);
  EXPECT_EQ(IdentiteProcessusAcceptee("/opt/x"), "/opt/x");
  // An identity already set stays.
  TApplicationTest autre(TEchec::Aucun);
  autre.CheminProgramme = "/opt/x";
  autre.Execute();
  EXPECT_EQ(IdentiteProcessus(), identite);
}

TEST(ApplicationTremalin, EnregistrementsEtDestruction) {
  IPtr<IContexteExecution> contexte = CreerInterface<IContexteExecution, TContexte>();
  {
    TApplicationTest app(TEchec::Aucun, nullptr, contexte);
    // Without an identity, the context is not registered.
    EXPECT_FALSE(app.GetExtension<IContexteExecution>(true));
    // With true as its argument, the call above yields an empty result for an absent extension;
    // without it, the same absence throws.
    EXPECT_THROW(app.GetExtension<IContexteExecution>(), EExtensionNonSupportee_GraveNePasIgnorer);
  }
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IContexteExecution::IID));
}

TEST(ApplicationTremalin, LIdentiteEtLeContexteSontRecensesPuisRetiresALaDestruction) {
  IPtr<IInformationApplication> info(Creer<TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                    TypeVersion{2026, 1}, 1, FRANCE, SEN_Aucune));
  IPtr<IContexteExecution> contexte = CreerInterface<IContexteExecution, TContexte>();
  {
    TApplicationTest app(TEchec::Aucun, info, contexte);
    // Execute has not been called: building the object is enough for both to be found.
    EXPECT_TRUE(app.GetExtension<IInformationApplication>() == info);
    EXPECT_TRUE(app.GetExtension<IContexteExecution>() == contexte);
  }
  IPtr<IInformationApplication> apres;
  // info and contexte still hold their objects here, so the lookups fail because the entries were
  // withdrawn, not because the objects died.
  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet<IInformationApplication>(apres));
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IContexteExecution::IID));
}
