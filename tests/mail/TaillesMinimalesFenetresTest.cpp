// The program's small windows on the headless screen: the user cannot drag one below the least size
// its layout keeps, and the window system is told that size.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/AttenteBloquante.h"
#include "core/ImplInformationApplication.h"
#include "core/Version.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrMerePatience.h"
#include "mail/FicheChangementAdresseContact.h"
#include "mail/SaisirMemo.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/ui/EcranVirtuel.h"
#include "shell/FicheConfigClientsHttp.h"
#include "shell/Fiche_VerificationMDP.h"
#include "shell/FichesLanceur.h"
#include "shell/PersistanceParametresApplicatif.h"

namespace {

// Declared early because the two types need each other: the case's factory takes the fixture by
// reference, and the fixture takes the case as its parameter type.
class TaillesMinimalesFenetres;

// One window to check. Nom becomes the end of the test's name, so it must be unique and made of
// letters, digits or underscores. Creer is a factory rather than a ready form, so the window is
// built inside the running test, once the fixture exists. The two sizes are for the client area,
// without the window's frame.
struct CasTailleMinimale {
  std::string Nom;
  std::function<std::unique_ptr<TForm>(TaillesMinimalesFenetres&)> Creer;
  int LargeurClient;
  int HauteurClient;
  // The content asks more than the least size (a box's row of buttons, a text's own room).
  bool ContenuPlusGrand = false;
};

class TaillesMinimalesFenetres : public FormesTest, public ::testing::WithParamInterface<CasTailleMinimale> {
 protected:
  // The form is a local of the test body, so it is already destroyed here. The sessions go next,
  // and only then the folder they were given. Dossier stays empty in the cases that never ask for
  // sessions, and nothing is removed for them.
  void TearDown() override {
    Sessions.reset();
    if (!Dossier.empty()) std::filesystem::remove_all(Dossier);
    FormesTest::TearDown();
  }
  // The user drags the window's corner: the desktop gives it new bounds and tells the program.
  void RedimensionnerFenetre(TForm& AForme, int AWidth, int AHeight) {
    // The position is kept and only the outer size changes, as when the bottom right corner is
    // dragged.
    E.Redimensionner(AForme.Fenetre(), RectTaille(AForme.Left(), AForme.Top(), AWidth, AHeight));
  }

 public:
  // Dossier is recorded before the folder is created, so TearDown can remove it even if a later
  // step throws. The process number in its name keeps test processes that run at the same time
  // apart. Call it once per test: a second call would destroy the sessions that a form may still
  // refer to.
  TSessionsClientsHttp& NouvellesSessions() {
    RecenserPersistanceParametresApplicatif();
    Dossier = DossierTemporairePrive() + "/tailles-minimales-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(Dossier);
    Sessions = std::make_unique<TSessionsClientsHttp>(Dossier, "Solvard-Test/1.0", TEnvironnementAutoProxy{},
                                                      [] { return TypeInfoProxyHttp{}; });
    return *Sessions;
  }
  std::string Dossier;
  std::unique_ptr<TSessionsClientsHttp> Sessions;
  IPtr<IAttente> Attente = CreerInterface<IAttente, TAttenteBloquante>();
};

IPtr<IInformationApplication> Information() {
  return CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                         TypeVersion{2026, 0, 3, 1}, 1, FRANCE, SEN_Aucune);
}

// Shows the window, asks for a size that is too small, then checks three views of the result: the
// client area, the form's own bounds and the system window's bounds and limits.
TEST_P(TaillesMinimalesFenetres, LUtilisateurNeRameneLaFenetrePasSousSaTailleMinimale) {
  const CasTailleMinimale& cas = GetParam();
  std::unique_ptr<TForm> f = cas.Creer(*this);
  f->Show();
  E.Pilote.JusquAuRepos();
  // Constraints are outer sizes while the cases give client sizes, so the frame has to be taken
  // off. With a frame 8 wide and a MinWidth of 108, the expected client width is 100.
  const int cadreLargeur = f->Width() - f->ClientRect().Width();
  const int cadreHauteur = f->Height() - f->ClientRect().Height();
  // 20 by 20 is under the smallest size in the cases, 97, so the request cannot be met as it
  // stands.
  RedimensionnerFenetre(*f, 20, 20);
  const TSizeConstraints& limites = f->Constraints();
  const TRect client = f->ClientRect();
  EXPECT_EQ(client.Width(), limites.MinWidth - cadreLargeur);
  EXPECT_EQ(client.Height(), limites.MinHeight - cadreHauteur);
  // For these windows the case's size is only a floor, since the content may push the minimum
  // higher; for the others the match must be exact.
  if (cas.ContenuPlusGrand) {
    EXPECT_GE(client.Width(), cas.LargeurClient);
    EXPECT_GE(client.Height(), cas.HauteurClient);
  } else {
    EXPECT_EQ(client.Width(), cas.LargeurClient);
    EXPECT_EQ(client.Height(), cas.HauteurClient);
  }
  // The clamped size must reach both sides: a form that corrected only its own fields would differ
  // from its window here.
  EXPECT_EQ(f->Fenetre().Bornes().Width(), f->Width());
  EXPECT_EQ(f->Fenetre().Bornes().Height(), f->Height());
  EXPECT_EQ(f->Fenetre().LimitesTaille(), (TFenetreSysteme::TLimitesTaille{limites.MinWidth, limites.MinHeight, 0, 0}));
}

// The closing lambda names each test after its case, as in
// Fenetres/TaillesMinimalesFenetres.LUtilisateurNeRameneLaFenetrePasSousSaTailleMinimale/Patience.
INSTANTIATE_TEST_SUITE_P(
    Fenetres, TaillesMinimalesFenetres,
    ::testing::Values(
        CasTailleMinimale{"AuthentificationProxy",
                          [](TaillesMinimalesFenetres&) { return std::unique_ptr<TForm>(new TDlgVerificationMDP(nullptr)); },
                          100, 100, true},
        CasTailleMinimale{"Patience",
                          [](TaillesMinimalesFenetres&) {
                            return std::unique_ptr<TForm>(new TVrMerePatience(nullptr, nullptr, nullptr, TGUID::Litteral("{11111111-2222-3333-4444-777777777777}"), "Copie", 0));
                          },
                          100, 100},
        CasTailleMinimale{"APropos",
                          [](TaillesMinimalesFenetres&) { return std::unique_ptr<TForm>(new TFicheAPropos(nullptr, Information())); },
                          100, 100},
        CasTailleMinimale{"ChoixLangue",
                          [](TaillesMinimalesFenetres&) {
                            TypeDefinitionsLangues langues{{1036, 12, true, "Français", true}, {2057, 9, true, "English", false}};
                            return std::unique_ptr<TForm>(new TFicheChoixLangue(nullptr, langues, "/opt/solvard/bin/solvard"));
                          },
                          100, 97},
        CasTailleMinimale{"ConfigurationHttp",
                          [](TaillesMinimalesFenetres& T) {
                            // The one case that uses its fixture argument: the sessions and the
                            // wait object belong to the fixture, so they outlive the form that is
                            // given them.
                            return std::unique_ptr<TForm>(new TFicheConfigClientsHttp(nullptr, T.NouvellesSessions(), T.Attente, false));
                          },
                          100, 100},
        CasTailleMinimale{"Memo", [](TaillesMinimalesFenetres&) { return std::unique_ptr<TForm>(new TFicheMemo(nullptr)); }, 100,
                          100, true},
        CasTailleMinimale{"ChangementAdresseContact",
                          [](TaillesMinimalesFenetres&) { return std::unique_ptr<TForm>(new TFicheChangementAdresseContact(nullptr)); },
                          100, 100}),
    [](const auto& AInfo) { return AInfo.param.Nom; });

}  // namespace
