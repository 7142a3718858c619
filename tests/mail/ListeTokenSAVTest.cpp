// The temporary accesses granted to the assistance service, on the headless screen against the
// strict test peer over HTTPS: the list loads and sorts them, marks the selection for revocation,
// enables "Valider" only then, and revokes through the peer what was marked; cancelling revokes
// nothing; an answer that is not the expected JSON shows a message and loads nothing.
#include "mail/Fiche_ListeTokenSAV.h"

#include <gtest/gtest.h>

#include "AssistanceSimuleTest.h"
#include "core/AttenteBloquante.h"
#include "graphics/ReferencesImages.h"
#include "mail/GestionAccesTemporairesAssistance.h"
#include "mail/SessionsObjetTest.h"
#include "shell/PlacementFenetre.h"

namespace {

using assistancesimule::TAccesTemporaire;

// Given both to the peer's options and to the manager under test, so the two sides agree on the
// key.
const std::string KCle(116, 'B');

// Each test gets a peer holding three accesses and a manager that reaches it through its own HTTP
// sessions. The tests drive the real window from a script passed to Afficher, then compare what
// the peer still holds.
class ListeTokenSAV : public AssistanceSimuleTest {
 protected:
  ListeTokenSAV() : AssistanceSimuleTest(Options(), "liste-tokens-") {}
  static assistancesimule::TOptionsServeurAssistance Options() {
    assistancesimule::TOptionsServeurAssistance o;
    o.CleApi = KCle;
    // The order given here, Durand, Martin, Bernard, matches no sort the tests expect: by end of
    // validity it is Martin (5 January), Bernard (12), Durand (20), and by family name Bernard,
    // Durand, Martin. Rows left unsorted would therefore show.
    o.Acces = {TAccesTemporaire{"t1", "Administrateur", "Durand", "Louise", "2027-01-20T10:00:00", 2},
               TAccesTemporaire{"t2", "Responsable", "Martin", "Albert", "2027-01-05T10:00:00", 0},
               TAccesTemporaire{"t3", "Administrateur", "Bernard", "Chloé", "2027-01-12T10:00:00", 7}};
    return o;
  }
  void SetUp() override {
    // The base set-up runs first and its tear-down last, so the sessions and the manager only
    // exist while the base fixture is ready.
    AssistanceSimuleTest::SetUp();
    Sessions = IPtr<ISessionsClientsHttp>(Creer<TSessionsObjet>((Dossier / "http").string()));
    Gestionnaire = IPtr<IGestionnaireListeTokenSAV>(
        Creer<TGestionAccesTemporairesAssistance>(Sessions, CreerInterface<IAttente, TAttenteBloquante>(), Serveur.UrlApi(), KCle));
  }
  void TearDown() override {
    // The manager was built on the sessions, so it is let go before them.
    Gestionnaire.reset();
    Sessions.reset();
    AssistanceSimuleTest::TearDown();
  }

  // The list shown modally with the manager; AScript runs once it is up; answers AfficherListeTokenSAV's answer.
  bool Afficher(std::function<void(TFicheListeTokenSAV&)> AScript) {
    // The script is queued before the window opens because the call below is modal and returns
    // only once the window has closed. Each script therefore has to end by clicking one of the two
    // buttons.
    Ensuite([AScript] {
      auto* f = dynamic_cast<TFicheListeTokenSAV*>(Application().ActiveForm());
      ASSERT_NE(f, nullptr);
      AScript(*f);
    });
    return AfficherListeTokenSAV(Principale, Gestionnaire);
  }
  // The family names in the rows' order.
  static std::vector<std::string> Noms(TFicheListeTokenSAV& F) {
    std::vector<std::string> r;
    TTableAffTokenSAV& t = F.Table();
    // Rows count from 1. RelaisListe17 turns a displayed row into the index that Lire takes, which
    // is what makes the names come out in display order rather than in loading order.
    for (int i = 1; i <= t.RelaisListe20(); ++i) r.push_back(t.Lire(t.RelaisListe17(i)).Nom);
    return r;
  }
  void SelectionnerRang(TFicheListeTokenSAV& F, int ARang, TShiftState AShift = 0) {
    TVrSkinListe& l = *F.ListeTokenSAV;
    // ARang counts data rows from 1, below the fixed ones: with one fixed row, rank 1 gives grid
    // row 1 + 1 - 1 = 1, since row 0 holds the titles.
    const TRect r = l.Liste().CellRect(1, ARang + l.FixedRows() - 1);
    // The few pixels added keep the click inside the cell instead of on its edge. AShift lets a
    // caller extend the selection with Ctrl.
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(l.Liste(), r.Left + 5, r.Top + 3), TBoutonSouris::mbLeft, AShift);
  }
  // What the peer holds now, in its own order and not the list's, hence t1, t2, t3 while nothing
  // is revoked.
  std::vector<std::string> IdentifiantsRestants() {
    std::vector<std::string> r;
    for (const auto& a : Serveur.Acces()) r.push_back(a.Id);
    return r;
  }

  IPtr<IGestionnaireListeTokenSAV> Gestionnaire;
};

}  // namespace

TEST_F(ListeTokenSAV, LoadsTheAccessesSortedByEndOfValidityWithValiderDisabled) {
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    EXPECT_EQ(F.Caption(), "Accès temporaires en cours donnés au services d'assistance d'Tremalin");
    EXPECT_EQ(Noms(F), (std::vector<std::string>{"Martin", "Bernard", "Durand"}));
    EXPECT_EQ(F.ListeTokenSAV->NombreColonnes(), 4);
    EXPECT_FALSE(F.BtnValider->Enabled()) << "nothing marked yet";
    Cliquer(F.BtnAnnuler);
  }));
  // The strict peer records the requests it refuses; an empty list means that loading sent none it
  // objected to.
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  EXPECT_EQ(IdentifiantsRestants(), (std::vector<std::string>{"t1", "t2", "t3"}));
}

TEST_F(ListeTokenSAV, SortsByFirstNameThenByValidityAndOnlyByItsColumns) {
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    F.ListeTokenSAV->SetNomColonneTri(1, "colPrenom");
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Noms(F), (std::vector<std::string>{"Martin", "Bernard", "Durand"})) << "Albert, Chloé, Louise";
    F.ListeTokenSAV->SetNomColonneTri(1, "colNom");
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Noms(F), (std::vector<std::string>{"Bernard", "Durand", "Martin"}));
    // The sort by name just before has changed the order, so getting Martin first again proves
    // that this sort took effect.
    F.ListeTokenSAV->SetNomColonneTri(1, "colValidite");
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Noms(F), (std::vector<std::string>{"Martin", "Bernard", "Durand"}));
    Cliquer(F.BtnAnnuler);
  }));
}

TEST_F(ListeTokenSAV, ATitleClickedTwiceSortsItsColumnOneWayThenTheOther) {
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    TVrSkinListe& l = *F.ListeTokenSAV;
    TTremalinListe& g = l.Liste();
    // The displayed index counts from 1 and leaves out the fixed columns: index 2 with one fixed
    // column gives grid column 2 - 1 + 1 = 2. Row 0 is the title row.
    const TRect titre = g.CellRect(g.Colonnes().IndiceColonneAffichee("colNom") - 1 + g.FixedCols(), 0);
    std::vector<std::vector<std::string>> ordres;
    for (int i = 0; i < 2; ++i) {
      E.Pilote.Avancer(700);  // not a double click
      E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (titre.Left + titre.Right) / 2, (titre.Top + titre.Bottom) / 2));
      E.Pilote.JusquAuRepos();
      EXPECT_EQ(l.GetNomColonneTri(1), "colNom");
      ordres.push_back(Noms(F));
    }
    EXPECT_EQ(ordres, (std::vector<std::vector<std::string>>{{"Bernard", "Durand", "Martin"}, {"Martin", "Durand", "Bernard"}}));
    // The second click keeps the same column and only reverses its direction, -1 being the
    // descending order seen just above.
    EXPECT_EQ(l.GetCurseurTri(1).SensTri(), -1);
    Cliquer(F.BtnAnnuler);
  }));
}

TEST_F(ListeTokenSAV, RevokesThroughThePeerOnlyWhatWasMarked) {
  EXPECT_TRUE(Afficher([&](TFicheListeTokenSAV& F) {
    SelectionnerRang(F, 1);                     // Martin
    // Ctrl adds rank 3 to the selection; a plain click would be expected to replace Martin. Rank
    // 2, Bernard, stays out.
    SelectionnerRang(F, 3, TShiftState(ssCtrl));  // and Durand
    ASSERT_EQ(F.ListeTokenSAV->GetNombreSelectionnees(), 2);
    (void)F.ActionSupprimerSelection->Update();
    EXPECT_TRUE(F.ActionSupprimerSelection->Enabled());
    EXPECT_TRUE(F.ActionSupprimerSelection->Execute());
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(Noms(F), std::vector<std::string>{"Bernard"});
    // Marked rows leave the displayed list but are still counted, and this count is what remains
    // to be revoked on validation.
    EXPECT_EQ(F.Table().NbSupprimes, 2);
    EXPECT_TRUE(F.BtnValider->Enabled());
    EXPECT_EQ(IdentifiantsRestants(), (std::vector<std::string>{"t1", "t2", "t3"})) << "nothing leaves before validation";
    Cliquer(F.BtnValider);
  }));
  EXPECT_EQ(Serveur.Refus(), std::vector<std::string>{});
  // Martin is t2 and Durand t1, so only Bernard's t3 survives.
  EXPECT_EQ(IdentifiantsRestants(), std::vector<std::string>{"t3"});
}

TEST_F(ListeTokenSAV, DeletingTheOnlyRowLeavesTheListEmptyAndCancellingRevokesNothing) {
  // The options are replaced before the window opens, because the list is read from the peer at
  // that time. Cutting the vector to one element keeps t1, Durand.
  Serveur.DefinirOptions([] {
    auto o = Options();
    o.Acces.resize(1);
    return o;
  }());
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    SelectionnerRang(F, 1);
    F.SupprimerSelection();
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(F.Table().RelaisListe20(), 0);
    // The pending deletion is what enables the button, not the presence of rows: validating an
    // empty list still has something to revoke.
    EXPECT_TRUE(F.BtnValider->Enabled());
    (void)F.ActionSupprimerSelection->Update();
    EXPECT_FALSE(F.ActionSupprimerSelection->Enabled()) << "no row left to select";
    Cliquer(F.BtnAnnuler);
  }));
  EXPECT_EQ(IdentifiantsRestants(), std::vector<std::string>{"t1"});
}

TEST_F(ListeTokenSAV, AnAnswerThatIsNotTheListShowsWhyAndLoadsNothing) {
  struct TCas {
    const char* Nom;
    std::string Corps;
  };
  // The answers fail at different depths: text that is not JSON, JSON without the list, a row
  // whose date cannot be read, a row whose identifier holds a path, and a well-formed refusal
  // carrying its own message.
  for (const TCas& c : {TCas{"NotJson", "<html>maintenance</html>"}, TCas{"NoList", R"({"Statut":0})"},
                        TCas{"BadDate", R"({"Statut":0,"Tokens":[{"Id":"a","GenreRessource":"g","Nom":"n","Prenom":"p",)"
                                        R"("FinValidite":"demain","NbUtilisations":1}]})"},
                        TCas{"IdentifierWithAPath", R"({"Statut":0,"Tokens":[{"Id":"../Mail","GenreRessource":"g","Nom":"n",)"
                                                    R"("Prenom":"p","FinValidite":"2027-01-01T00:00:00Z","NbUtilisations":1}]})"},
                        TCas{"Refused", R"({"Statut":1,"Exception":"Base indisponible"})"}}) {
    SCOPED_TRACE(c.Nom);
    auto o = Options();
    o.ReponseTokens = c.Corps;
    Serveur.DefinirOptions(o);
    // Messages pile up from one case to the next; without this the count of one expected below
    // would fail from the second case on.
    Messages->Textes.clear();
    EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
      EXPECT_EQ(F.Table().RelaisListe20(), 0);
      // The window opens even when loading failed, with no rows, so it still has to be closed.
      Cliquer(F.BtnAnnuler);
    }));
    ASSERT_EQ(Messages->Textes.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the message and leaves the reason after it free.
    EXPECT_EQ(Messages->Textes[0].rfind("Les accès temporaires n'ont pas pu être lus :\r\n", 0), 0u) << Messages->Textes[0];
    if (std::string(c.Nom) == "Refused") {
      EXPECT_NE(Messages->Textes[0].find("Base indisponible"), std::string::npos);
    }
  }
}

TEST_F(ListeTokenSAV, TheWindowComesBackWhereItWasLeft) {
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    // SetBounds takes a width and a height while the rectangle read back has right and bottom
    // edges: 40 + 700 = 740 and 50 + 400 = 450. Closing with the cancel button is enough to keep
    // the placement.
    F.SetBounds(40, 50, 700, 400);
    Cliquer(F.BtnAnnuler);
  }));
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    EXPECT_EQ(F.BoundsRect(), Rect(40, 50, 740, 450));
    Cliquer(F.BtnAnnuler);
  }));
  TForm f(nullptr);
  EXPECT_FALSE(RestaurerPlacementFenetre(f, "../Inconnue")) << "a name that is not a key name is never read";
  EXPECT_EQ(f.Position, TPosition::poMainFormCenter);
}

// The window in both themes, one access selected.
class ImagesListeTokenSAV : public ListeTokenSAV, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesListeTokenSAV, MatchesItsReference) {
  const bool sombre = GetParam();
  // The theme is set before the window is created, so that it is drawn in that theme from the
  // start.
  Skin()->SetThemeSombre(sombre);
  EXPECT_FALSE(Afficher([&](TFicheListeTokenSAV& F) {
    SelectionnerRang(F, 2);
    // Drawing has to settle after the click, or the picture could be taken before the selection
    // shows.
    E.Pilote.JusquAuRepos();
    ComparerAvecReference(E.Pilote.Image(F.Fenetre().Id()), std::string("liste_tokens_sav_") + (sombre ? "sombre" : "clair"));
    Cliquer(F.BtnAnnuler);
  }));
}

// The boolean becomes a readable suffix: true runs as
// Themes/ImagesListeTokenSAV.MatchesItsReference/Sombre and compares with liste_tokens_sav_sombre.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesListeTokenSAV, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });
