/*
 * Runs an application object on a virtual screen and checks what it did once its main loop has
 * ended. The test application logs its hooks in a journal and, when its main form is created,
 * posts the test's closure to the main loop, so the closure runs while the loop turns. That
 * closure, or a service it adds, must close the form or terminate the application, since Execute
 * returns only then. Expectations on the journal follow Execute. Other tests drive the wait
 * object, whose nested waits keep the loop turning, and the services that share the loop.
 */
#include "shell/ApplicationTremalinVcl.h"

#include <gtest/gtest.h>

#include "graphics/VrJeuxCouleurs.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "core/I_MessageSimple.h"
#include "core/ParametresRegionaux.h"
#include "core/ServiceTremalin.h"
#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/GestionSkin.h"
#include "platform/ui/EcranVirtuel.h"
#include "platform/ui/StdCtrls.h"

#include "ipc/BoucleTest.h"

namespace {

// Records the messages the application shows.
class TMessagesVus : public TObjetInterfacable, public IGestionMessageSimple {
 public:
  TMessagesVus() : TObjetInterfacable(true) {}
  std::vector<std::string> Vus;
  int32_t AfficherMessage(bool, const std::string& ATexte, const std::string&, uint8_t, uint16_t, void*, bool, bool,
                          bool, bool) override {
    // Keeps the text alone and answers at once, so no test blocks on a message.
    Vus.push_back(ATexte);
    return 1;
  }
  int32_t AfficherMessageAvecDelai(const std::string&, const std::string&, uint32_t, uint8_t, uint16_t, bool, bool,
                                   bool) override {
    return 0;
  }
  bool AvecSkin() override { return false; }
};

// Selects how CreerFichePrincipale ends: with a form, with a silent EAbort, or with an ordinary
// exception whose text should be shown.
enum class TCreation { Forme, Abandon, Erreur };

class TApplicationTest : public TApplicationTremalinVcl {
 public:
  explicit TApplicationTest(TCreation ACreation) : TApplicationTremalinVcl(nullptr, nullptr), FCreation(ACreation) {
    FMessages = IPtr<TMessagesVus>(Creer<TMessagesVus>());
    // Registered before Execute, so that an error raised while the main form is created already
    // lands in FMessages. The destructor takes the extension away again, which is why a test
    // needing two applications gives each its own block.
    AjouterExtension(IPileGestionMessageSimple::IID,
                     IPtr<IInterface>(Creer<TPileGestionMessageSimple>(IPtr<IGestionMessageSimple>(FMessages))));
  }
  ~TApplicationTest() override { SupprimerExtension(IPileGestionMessageSimple::IID); }
  std::vector<std::string> Journal;
  // Must be set before Execute, because CreerFichePrincipale reads it once.
  std::function<void()> PendantLaBoucle;
  // Stays null when creation is abandoned or fails, since both throw before the assignment.
  TForm* Principale = nullptr;
  IPtr<TMessagesVus> FMessages;
  IPtr<IAttente> AttenteVue;

 protected:
  void CreerFichePrincipale() override {
    Journal.push_back("CreerFichePrincipale");
    // Fetched here because the extension is known only while the application runs; the reference
    // kept in AttenteVue stays usable by the closures.
    AttenteVue = GetExtension<IAttente>(true);
    if (FCreation == TCreation::Abandon) throw EAbort("");
    if (FCreation == TCreation::Erreur) throw Exception("Pas de fenêtre");
    Principale = CreerFiche<TForm>();
    Principale->SetCaption("Principale");
    // Posted rather than called: the form is not yet shown at this point, while the closure must
    // see it visible.
    if (PendantLaBoucle) BoucleEvenementsPrincipale().Poster(PendantLaBoucle);
  }
  void ApresBouclePrincipale() override { Journal.push_back("ApresBouclePrincipale"); }
  void SurMessageQuitter() override { Journal.push_back("SurMessageQuitter"); }
  std::string CheminProgrammeIdentite() override { return "/opt/Tremalin/Solvard/solvard"; }

 private:
  TCreation FCreation;
};

class ApplicationTremalinVclTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  // Services are registered globally, so they are cleared on both sides of a test to keep one
  // test's services out of the next one's loop.
  void SetUp() override { TServicesApplicationTestApi::Reinitialiser(); }
  void TearDown() override { TServicesApplicationTestApi::Reinitialiser(); }
};

// A service that reports more to do a number of times, then done; it writes each pass.
class TServiceCompte : public TServiceTremalinNonReentrant {
 public:
  // The journal is held by reference, so that several services can write to one list and their
  // order can be compared.
  TServiceCompte(std::vector<std::string>& AJournal, std::string ANom, int APlus, std::function<void()> AFini = {})
      : FJournal(AJournal), FNom(std::move(ANom)), FPlus(APlus), FFini(std::move(AFini)) {}

 protected:
  bool ExecuterPassage() override {
    ++FPassages;
    FJournal.push_back(FNom + std::to_string(FPassages));
    // With APlus = 2, passes 1 and 2 return false, pass 3 calls AFini and returns true, and pass 4
    // returns true without calling AFini again.
    if (FPassages <= FPlus) return false;
    if (FPassages == FPlus + 1 && FFini) FFini();
    return true;
  }

 private:
  std::vector<std::string>& FJournal;
  std::string FNom;
  int FPlus;
  std::function<void()> FFini;
  int FPassages = 0;
};

TEST_F(ApplicationTremalinVclTest, LaBouclePrincipaleTourneJusquALaFermetureDeLaFormePrincipale) {
  TApplicationTest app(TCreation::Forme);
  TColor couleur = clNone;
  app.PendantLaBoucle = [&] {
    app.Journal.push_back(std::string("visible ") + (app.Principale->Visible() ? "oui" : "non"));
    couleur = app.Principale->Color();
    // Closing the main form is what ends the loop here; nothing calls Terminate.
    E.Pilote.Fermer(app.Principale->Fenetre().Id());
  };
  app.Execute();
  // The main form has the default look of the program's forms, not the window layer's.
  EXPECT_EQ(couleur, CouleurFondForme());
  EXPECT_EQ(app.Journal, (std::vector<std::string>{"CreerFichePrincipale", "visible oui", "SurMessageQuitter",
                                                   "ApresBouclePrincipale"}));
  EXPECT_TRUE(app.AttenteVue);
  // Execute withdraws the extension and the global application itself, even though app is still in
  // scope and still holds its own reference to the wait object.
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(IAttente::IID));
  EXPECT_EQ(ApplicationSiCreee(), nullptr);
  EXPECT_FALSE(TServicesApplication::BouclePrincipaleActive());
}

TEST_F(ApplicationTremalinVclTest, UnAbandonALaCreationFinitSansMessageEtUneErreurEstMontree) {
  {
    TApplicationTest app(TCreation::Abandon);
    app.Execute();
    // SurMessageQuitter is missing because the loop never received a quit message, yet
    // ApresBouclePrincipale still runs after an abandoned creation.
    EXPECT_EQ(app.Journal, (std::vector<std::string>{"CreerFichePrincipale", "ApresBouclePrincipale"}));
    EXPECT_TRUE(app.FMessages->Vus.empty());
  }
  {
    TApplicationTest app(TCreation::Erreur);
    app.Execute();
    EXPECT_EQ(app.FMessages->Vus, std::vector<std::string>{"Pas de fenêtre"});
  }
}

// The theme at start follows the desktop's GTK_THEME.
struct CasThemeDemarrage {
  const char* Nom;
  const char* GtkTheme;
  bool Sombre;
};
class ThemeDemarrageTest : public ApplicationTremalinVclTest, public testing::WithParamInterface<CasThemeDemarrage> {};

TEST_P(ThemeDemarrageTest, TheWindowsTakeTheThemeTheDesktopAsksFor) {
  const CasThemeDemarrage& c = GetParam();
  const char* avant = std::getenv("GTK_THEME");
  // Copied because setenv may invalidate the pointer from getenv. The pointer itself later serves
  // only to tell an unset variable from an empty one.
  const std::string gtkAvant = avant ? avant : "";
  setenv("GTK_THEME", c.GtkTheme, 1);
  // Starts as the opposite of the expected answer, so the test fails if the closure never runs or
  // finds no skin extension.
  bool sombre = !c.Sombre;
  std::string nomTheme;
  TApplicationTest app(TCreation::Forme);
  app.PendantLaBoucle = [&] {
    IPtr<IGestionSkin> skin;
    if (TSingletonDictionnaireExtensions::TryGet(skin) && skin) sombre = skin->ThemeSombre();
    nomTheme = ThemeCourant().Nom();
    E.Pilote.Fermer(app.Principale->Fenetre().Id());
  };
  app.Execute();
  if (avant) setenv("GTK_THEME", gtkAvant.c_str(), 1);
  else unsetenv("GTK_THEME");
  // The start-up theme is global state; it is set back to light before the expectations, so a dark
  // case does not colour later tests.
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false;
  InstallerTheme(TTheme::DepuisRessource("THEME_VR"));
  EXPECT_EQ(sombre, c.Sombre);
  EXPECT_EQ(nomTheme, c.Sombre ? TTheme::DepuisRessource("THEME_VRSOMBRE").Nom() : "Clair");
}

// Nom becomes the suffix of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cas, ThemeDemarrageTest,
                         testing::Values(CasThemeDemarrage{"DesktopDark", "Adwaita:dark", true},
                                         CasThemeDemarrage{"DesktopLight", "Adwaita", false}),
                         [](const auto& I) { return std::string(I.param.Nom); });

// Over when the flag is set.
class TConditionDrapeau : public TInterfacedObject, public IConditionFinDAttente {
 public:
  explicit TConditionDrapeau(std::atomic<bool>& A) : F(A) {}
  // A stop request ends the wait too, so a terminating application is not held by a flag that
  // nobody sets.
  bool EstTerminee(bool AArret, bool) override { return AArret || F.load(); }
  std::atomic<bool>& F;
};

TEST_F(ApplicationTremalinVclTest, UneAttenteSurLeThreadPrincipalGardeLaPeintureEtLEntreeVivantes) {
  TApplicationTest app(TCreation::Forme);
  app.PendantLaBoucle = [&] {
    auto* b = new TButton(app.Principale);
    b->SetParent(app.Principale);
    b->SetCaption("Continuer");
    std::atomic<bool> clique{false};
    b->OnClick = [&](TControl*) { clique = true; };
    // The outer closure is still running, so this click can be handled only by the loop inside
    // Attendre. If the wait did not pump events, the flag would never be set.
    BoucleEvenementsPrincipale().Poster([&] { E.Pilote.Cliquer(TEcranVirtuel::Centre(*b)); });
    // Counted just before the wait, so a higher count afterwards means painting took place during
    // it.
    const int presentations = E.Systeme.NombrePresentations(app.Principale->Fenetre().Id());
    app.AttenteVue->Attendre(CreerInterface<TConditionDrapeau>(clique), 0);
    app.Journal.push_back(clique ? "clique" : "non clique");
    app.Journal.push_back(E.Systeme.NombrePresentations(app.Principale->Fenetre().Id()) > presentations ? "peint" : "pas peint");
    Application().Terminate();
  };
  app.Execute();
  // Entry 0 is CreerFichePrincipale, so the closure's own entries begin at 1.
  EXPECT_EQ(app.Journal[1], "clique");
  EXPECT_EQ(app.Journal[2], "peint");
}

TEST_F(ApplicationTremalinVclTest, LeReveilDUnThreadEstVuAussitot) {
  TApplicationTest app(TCreation::Forme);
  app.PendantLaBoucle = [&] {
    std::atomic<bool> fait{false};
    std::thread t([&] {
      // Holds the thread until the main thread is blocked in its wait; otherwise the flag could be
      // seen on entry and the wake-up would go untested.
      E.Horloge.AttendreAttentesBloquees(1);
      // Set before Reveiller, because the woken wait reads the condition again and would go back
      // to sleep on a false flag.
      fait = true;
      app.AttenteVue->Reveiller();
    });
    // This is the virtual clock: an unchanged tick count means the wait ended by the wake-up, not
    // by time passing.
    const int64_t avant = E.Horloge.TickCountMs();
    app.AttenteVue->Attendre(CreerInterface<TConditionDrapeau>(fait), 0);
    t.join();
    app.Journal.push_back(E.Horloge.TickCountMs() == avant ? "aussitot" : "en retard");
    Application().Terminate();
  };
  app.Execute();
  EXPECT_EQ(app.Journal[1], "aussitot");
}

TEST_F(ApplicationTremalinVclTest, LaMinuterieDeLAttenteSuitLesDelaisEtLesPartiesDeReveil) {
  IPtr<TAttenteApplicationVcl> a = CreerInterface<TAttenteApplicationVcl>();
  std::atomic<bool> fini{false};
  std::vector<uint32_t> vus;
  BoucleEvenementsPrincipale().Poster([&] {
    vus.push_back(a->IntervalleMinuterie());
    BoucleEvenementsPrincipale().Poster([&] {
      vus.push_back(a->IntervalleMinuterie());
      fini = true;
    });
    // A wait nested in the 2000 ms one. The first closure reads 2000, the inner one reads 500, and
    // setting fini then ends both waits, after which the interval is back to 0.
    a->Attendre(CreerInterface<TConditionDrapeau>(fini), 500);
  });
  a->Attendre(CreerInterface<TConditionDrapeau>(fini), 2000);
  EXPECT_EQ(vus, (std::vector<uint32_t>{2000, 500}));
  EXPECT_EQ(a->IntervalleMinuterie(), 0u);
  a->ActiverReveilSurInactiviteLongue();
  EXPECT_EQ(a->IntervalleMinuterie(), 60000u);
  a->DesactiverReveilSurInactiviteLongue();
  EXPECT_EQ(a->IntervalleMinuterie(), 0u);
}

TEST_F(ApplicationTremalinVclTest, UnChangementDeReglagesAppliqueLeFormatDeDateAussitot) {
  TApplicationTest app(TCreation::Forme);
  app.PendantLaBoucle = [&] {
    // An impossible format is planted first, so finding yyyy afterwards shows that the settings
    // message made the formats be read again.
    DefinirFormatDateCourt("x");
    TMsg m{0, {WM_SETTINGCHANGE, 0, 0, 0}};
    bool traite = false;
    Application().OnMessage(m, traite);
    app.Journal.push_back(ParametresRegionaux().ShortDateFormat);
    TMsg fin{0, {WM_ENDSESSION, 0, 0, 0}};
    Application().OnMessage(fin, traite);
    app.Journal.push_back(traite ? "fin traitee" : "fin ignoree");
    Application().Terminate();
  };
  app.Execute();
  EXPECT_NE(app.Journal[1], "x");
  EXPECT_NE(app.Journal[1].find("yyyy"), std::string::npos);
  EXPECT_EQ(app.Journal[2], "fin traitee");
}

}  // namespace

namespace {

// R needs three passes to finish, so R1 to R3 come before B1. B1 and B2 report more to do, which
// makes the loop turn again without any event, and each turn gives R a pass first: R4, B2, R5, B3.
// B3 calls Terminate.
TEST_F(ApplicationTremalinVclTest, LesServicesDeBoucleNeTournentQueQuandLesServicesDeReposOntFiniEtEmpechentLeSommeil) {
  TApplicationTest app(TCreation::Forme);
  std::vector<std::string> services;
  app.PendantLaBoucle = [&] {
    TServicesApplication::Ajouter(IPtr<IServiceTremalin>(Creer<TServiceCompte>(services, "R", 2)), dsiIdle,
                                  psiIndifferent, true);
    TServicesApplication::Ajouter(
        IPtr<IServiceTremalin>(Creer<TServiceCompte>(services, "B", 2, [] { Application().Terminate(); })),
        dsiBouclePrincApp, psiIndifferent, true);
  };
  app.Execute();
  // The main-loop service's last pass comes after the loop.
  EXPECT_EQ(services, (std::vector<std::string>{"R1", "R2", "R3", "B1", "R4", "B2", "R5", "B3", "B4"}));
}

}  // namespace
