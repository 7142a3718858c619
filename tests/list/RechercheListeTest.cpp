// The smart search of the list panel on the headless screen: Ctrl+F opens it over a list with
// rows, typing hides the rows that match nothing (keeping the parents of a match in a tree),
// clearing shows them again, the cells highlight the words, and closing puts back a selection
// the search emptied.

#include "list/RechercheListe.h"

#include <algorithm>

#include "forms/EnvironnementFormes.h"
#include "list/EcranClientsTest.h"
#include "platform/ui/Controles.h"

namespace {

// Each test starts from five clients, the search button offered and the focus in the grid. Rows
// stand by name (Bernard, Durand, Leroy, Martin, Petit) while Numeros keeps the order of creation,
// so Numeros[3] is Petit and Numeros[4] is Leroy.
class RechercheListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 520, 340);
    L = PoserEcranClients(Principale, 480, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                           Client("Martin", 4500, "Paris"), Client("Petit", 80, "Lille"),
                           Client("Leroy", 2600, "Lyon")},
                          &Numeros);
    L->SetAvecBouton(bRecherche, true);  // the list offers its search
    E.Pilote.JusquAuRepos();
    // The keys go to the focused control, so the grid must hold the focus before a test presses
    // Ctrl+F.
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
  }
  // Asserts nothing about the result, so the tests where the search must stay closed can use it
  // too.
  void Ouvrir() {
    E.Pilote.Touche('F', ssCtrl);
    E.Pilote.JusquAuRepos();
  }
  // Adds to the text already in the edit, then moves the clock past the search delay; without that
  // step the rows would still be those of the previous text.
  void Taper(const std::string& ATexte) {
    E.Pilote.Taper(ATexte);
    E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
    E.Pilote.JusquAuRepos();
  }
  // Back to the rows during a search: the drop-down closed (Escape), a click on the shown row of ANom.
  void RevenirALaLigne(const std::string& ANom) {
    // One Escape only: it closes the drop-down, and a second one would close the search itself.
    E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.JusquAuRepos();
    int32_t ligne = -1;
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (L->Liste().GetRowHeights(y) > 0 && Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) ligne = y;
    // A fatal assertion leaves only this helper, so a test that must stop here checks
    // HasFatalFailure() after the call.
    ASSERT_GE(ligne, 0) << ANom;
    const TRect r = L->Liste().CellRect(1, ligne);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(L->Liste().Focused());
  }
  // The names of the data rows shown (height above 0).
  std::vector<std::string> Visibles() {
    // Hidden rows stay in the grid with a height of 0, so the names come out in the grid's current
    // order.
    std::vector<std::string> r;
    TTremalinListe& g = L->Liste();
    for (int y = g.FixedRows(); y < g.RowCount(); ++y)
      if (g.GetRowHeights(y) > 0) r.push_back(Table.Lire(g.NumeroArticle(y)).Nom);
    return r;
  }
  TTableClients Table;
  std::vector<uint32_t> Numeros;
  TVrSkinListe* L = nullptr;
};

TEST_F(RechercheListeTest, CtrlFOpensTheSearchInTheTopRightCorner) {
  Ouvrir();
  ASSERT_TRUE(L->RechercheVisible());
  TVrSkinPanel* p = L->Recherche().Panneau();
  EXPECT_EQ(p->Top(), 0);
  // The panel's right edge is the scroll bar's right edge, so the panel covers the top of the bar.
  EXPECT_EQ(p->Left() + p->Width(), L->AscenseurV().Left() + L->AscenseurV().Width());
  EXPECT_TRUE(L->Recherche().Edit()->Focused());
  EXPECT_EQ(L->Recherche().Edit()->TexteComplement(), "Rechercher dans les lignes affichées (Ctrl + F)");
  // Nothing is typed yet and there are already as many results as rows.
  EXPECT_EQ(L->Recherche().Edit()->ListeResultats().size(), 5u);
  // The buttons of the bar wait while the search is shown.
  EXPECT_TRUE(L->AscenseurV().EtatBoutonsSauve());
}

TEST_F(RechercheListeTest, CtrlFOnAListWithOnlyTitlesDoesNotOpen) {
  // SetUp has offered the search button, so what prevents the opening here is the emptied list and
  // not the button.
  L->SetInterfaceurListe(nullptr);
  L->DefinirNombreLignes(0, 0, 0);
  E.Pilote.JusquAuRepos();
  Ouvrir();
  EXPECT_FALSE(L->RechercheVisible());
}

// Ctrl+F in the grid while the search is shown (the user went back to the rows): the search stays
// as it was, and closing it gives the bar's buttons back enabled.
TEST_F(RechercheListeTest, CtrlFWhileTheSearchIsShownLeavesItAsItWas) {
  Ouvrir();
  Taper("Lyon");
  ASSERT_EQ(Visibles(), (std::vector<std::string>{"Durand", "Leroy"}));
  // The focus has to leave the edit for the second Ctrl+F to reach the grid.
  RevenirALaLigne("Durand");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(L->RechercheVisible());
  Ouvrir();
  EXPECT_EQ(L->Recherche().Edit()->Text(), "Lyon");
  EXPECT_EQ(Visibles(), (std::vector<std::string>{"Durand", "Leroy"}));
  L->FermerRecherche(true);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(L->GetBouton(bRecherche).Enabled());
  // And it opens again.
  Ouvrir();
  EXPECT_TRUE(L->RechercheVisible());
}

// Escape in the grid closes the search too, keeping the row chosen meanwhile.
TEST_F(RechercheListeTest, EscapeInTheGridClosesTheSearchKeepingTheChosenRow) {
  Ouvrir();
  Taper("Lyon");
  // The click on the row also selects it, and that selection must survive the closing.
  RevenirALaLigne("Leroy");
  ASSERT_FALSE(HasFatalFailure());
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->RechercheVisible());
  EXPECT_EQ(Visibles().size(), 5u);
  ASSERT_EQ(L->GetNombreSelectionnees(), 1);
  // The selection holds ranks counted from 1 among the data rows, hence the - 1. Leroy is third by
  // name: rank 3 gives the row FixedRows() + 2, whose article is the fifth one created.
  EXPECT_EQ(L->Liste().NumeroArticle(L->Liste().FixedRows() - 1 + static_cast<int32_t>(L->GetLignesSelectionnees().Lire(0))), Numeros[4]);
}

TEST_F(RechercheListeTest, CtrlFOnAListWithoutItsSearchButtonDoesNotOpen) {
  // The five rows are still there, so the missing button alone accounts for the refusal.
  L->SetAvecBouton(bRecherche, false);
  E.Pilote.JusquAuRepos();
  Ouvrir();
  EXPECT_FALSE(L->RechercheVisible());
}

// Matching ignores case and accents. The highlighted ranges are byte offsets with the end
// excluded: in "Éloïse à Lyon" the letters É, ï and à take two bytes each in UTF-8, so the first
// word covers 0 to 8 and the last 12 to 16.
TEST_F(RechercheListeTest, TypingFiltersTheRowsAndClearingShowsThemAgain) {
  Ouvrir();
  Taper("lyon");
  EXPECT_EQ(Visibles(), (std::vector<std::string>{"Durand", "Leroy"}));
  // The words are highlighted in the cells (the painter folds them with the cells' texts).
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Liste().MotsRecherche(), (std::vector<std::string>{"LYON"}));
  // One normaliser folds both sides; the ranges land on the characters the user sees.
  EXPECT_EQ(TPeintreCellules::PlagesRecherche("Éloïse à Lyon", {"lyon", "ELOISE"}),
            (std::vector<std::pair<size_t, size_t>>{{0, 8}, {12, 16}}));
  Taper("zzz");
  EXPECT_EQ(L->Recherche().Edit()->Text(), "lyonzzz");
  EXPECT_TRUE(Visibles().empty());
  // Setting the text does not filter at once; the rows come back after the same delay as for
  // typing.
  L->Recherche().Edit()->SetText("");
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Visibles().size(), 5u);
}

TEST_F(RechercheListeTest, TheKeptRowHeightsFollowTheSearchAndTheHeights) {
  // The running heights the walks read agree with the rows' own heights after every change.
  TTremalinListe& g = L->Liste();
  // Recomputes everything from the individual row heights, the slow and plain way, and compares it
  // with what the grid's own walks answer.
  auto verifier = [&](const char* AEtape) {
    SCOPED_TRACE(AEtape);
    int64_t attendu = 0;
    int32_t nombre = 0;
    for (int y = g.FixedRows(); y < g.RowCount(); ++y)
      if (const int h = g.GetRowHeights(y); h > 0) {
        attendu += h;
        ++nombre;
      }
    // Starting at -1 shows up a call that writes nothing, which 0 would hide when no row is shown.
    int64_t hauteurs = -1;
    int32_t n = -1;
    g.SommerLignesOccupees(g.FixedRows(), g.RowCount(), hauteurs, n);
    EXPECT_EQ(hauteurs, attendu);
    EXPECT_EQ(n, nombre);
    // Goes one past the last row on purpose: from RowCount() the next shown row must be RowCount()
    // itself.
    for (int y = g.FixedRows(); y <= g.RowCount(); ++y) {
      int s = y;
      while (s < g.RowCount() && g.GetRowHeights(s) <= 0) ++s;
      EXPECT_EQ(g.LigneOccupeeSuivante(y), s) << y;
      // Ends at FixedRows() - 1 when no shown row is found. The test on RowCount() comes first so
      // that no height is read past the end.
      int p = y;
      while (p >= g.FixedRows() && (p >= g.RowCount() || g.GetRowHeights(p) <= 0)) --p;
      if (y < g.RowCount()) {
        EXPECT_EQ(g.LigneOccupeePrecedente(y), p) << y;
      }
    }
  };
  verifier("ouverture");
  Ouvrir();
  Taper("lyon");
  verifier("lyon");
  // The second data row is Durand, shown by "lyon": the sum of the heights changes while the
  // number of shown rows does not.
  g.SetRowHeights(g.FixedRows() + 1, 44);
  verifier("hauteur changee");
  // The text becomes "lyonzzz" and no row is left: the sum and the count are 0, and every forward
  // walk ends at RowCount().
  Taper("zzz");
  verifier("rien");
  L->Recherche().Edit()->SetText("");
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  E.Pilote.JusquAuRepos();
  verifier("effacee");
  Taper("paris");
  // "paris" is still in the edit, so here it is the closing that brings the rows back, not the
  // clearing of the text.
  L->FermerRecherche(false);
  E.Pilote.JusquAuRepos();
  verifier("fermee");
  g.SetDefaultRowHeight(31);
  verifier("hauteur par defaut");
}

TEST_F(RechercheListeTest, TypingThenErasingGivesTheRowsOfTheFinalTextTypedAtOnce) {
  // Each keystroke searches; the texts that extend the previous one try only its matches.
  struct Cas {
    const char* Nom;
    const char* Tape;
    int Effaces;
  };
  // Erasing widens the search, so the matches of the longer text are no longer enough: "nantes 3"
  // less three characters leaves "nante". "n 12" less two leaves "n ", with its trailing space.
  const Cas cas[] = {{"UnMotAllonge", "lyo", 0},        {"DeuxMotsPuisEffaces", "n 12", 2},
                     {"MotsDansLeDesordre", "1 ly", 0}, {"EffaceJusquaUnMot", "nantes 3", 3},
                     {"GuillemetsOuverts", "\"on 4", 1}, {"RienPuisQuelqueChose", "zzq", 2}};
  Ouvrir();
  // Writes each result as text|level|type|mask, so that the comparison covers the order and the
  // highlighted characters as well as the texts found.
  auto resultats = [this] {
    std::vector<std::string> r;
    TVrListBoxForm& d = L->Recherche().Edit()->DropDown();
    for (size_t k = 0; k < d.Resultats().size(); ++k) {
      const TResultInfo& i = d.Resultats()[k];
      std::string masque;
      for (const int m : d.MasqueResultat(k)) masque += m ? '1' : '0';
      r.push_back(std::string(i.FString) + "|" + std::to_string(i.FMatchLevel) + "|" + std::to_string(i.FMatchType) + "|" + masque);
    }
    return r;
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The cases share one open search; each must start from an empty text and from the results
    // that go with it.
    L->Recherche().Edit()->SetText("");
    E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
    E.Pilote.JusquAuRepos();
    // One character per call, so that the delay runs out after each key and every intermediate
    // text is searched.
    for (const char* k = c.Tape; *k; ++k) Taper(std::string(1, *k));
    for (int e = 0; e < c.Effaces; ++e) {
      E.Pilote.Touche(VK_BACK);
      E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
      E.Pilote.JusquAuRepos();
    }
    const std::string final = L->Recherche().Edit()->Text();
    ASSERT_EQ(final, std::string(c.Tape).substr(0, std::string(c.Tape).size() - static_cast<size_t>(c.Effaces)));
    // Both results are copied now, because the clearing below replaces them.
    const std::vector<std::string> lignes = Visibles();
    const std::vector<std::string> trouves = resultats();
    L->Recherche().Edit()->SetText("");
    E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
    E.Pilote.JusquAuRepos();
    // The reference: the same text set in one go after an empty one, with no intermediate search
    // to build on.
    L->Recherche().Edit()->SetText(final);
    E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(lignes, Visibles());
    EXPECT_EQ(trouves, resultats());
  }
}

TEST_F(RechercheListeTest, EscapePutsBackTheSelectionTheSearchEmptied) {
  L->Liste().SelectionnerLigne({1, 3});
  ASSERT_EQ(L->GetNombreSelectionnees(), 1);
  const uint32_t avant = L->GetLignesSelectionnees().Lire(0);
  Ouvrir();
  Taper("Paris");
  EXPECT_EQ(L->GetNombreSelectionnees(), 0);  // filtering empties the selection
  E.Pilote.Touche(VK_ESCAPE);                 // the drop-down first
  E.Pilote.Touche(VK_ESCAPE);                 // then the search
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->RechercheVisible());
  // Ranks can be compared before and after because nothing has sorted the list in between and all
  // the rows are back.
  ASSERT_EQ(L->GetNombreSelectionnees(), 1);
  EXPECT_EQ(L->GetLignesSelectionnees().Lire(0), avant);
  EXPECT_EQ(Visibles().size(), 5u);
  EXPECT_FALSE(L->AscenseurV().EtatBoutonsSauve());
}

TEST_F(RechercheListeTest, ASelectionMadeDuringTheSearchIsKept) {
  Ouvrir();
  Taper("Lille");
  const int ligne = L->Liste().FixedRows() + 4;  // Petit, rank 5 by name
  // The row must be one the filter shows, otherwise the selection would land on a hidden row.
  ASSERT_GT(L->Liste().GetRowHeights(ligne), 0);
  L->Liste().SelectionnerLigne({1, ligne});
  L->FermerRecherche(true);
  ASSERT_EQ(L->GetNombreSelectionnees(), 1);
  EXPECT_EQ(L->Liste().NumeroArticle(ligne), Numeros[3]);
  // Five is the rank of the row: FixedRows() + 4, less FixedRows(), plus 1.
  EXPECT_EQ(L->GetLignesSelectionnees().Lire(0), 5u);
}

// Hiding follows the articles and not the row positions. By name, Durand and Leroy are second and
// third; by rising amount they are third and fourth, so hiding by position would show Bernard and
// Durand.
TEST_F(RechercheListeTest, AfterASortTheSameArticlesStayHidden) {
  Ouvrir();
  Taper("Lyon");
  ASSERT_EQ(Visibles(), (std::vector<std::string>{"Durand", "Leroy"}));
  const std::vector<uint32_t> masques = L->Recherche().ArticlesMasques();
  L->AppliquerTri(L->GetCurseurTri(1), L->NumeroColonne("Montant"), 1);
  E.Pilote.JusquAuRepos();
  // Sorted by amount now: Durand (1 200) before Leroy (2 600), the others still hidden.
  EXPECT_EQ(Visibles(), (std::vector<std::string>{"Durand", "Leroy"}));
  std::vector<uint32_t> apres = L->Recherche().ArticlesMasques();
  std::vector<uint32_t> avant = masques;
  // The sort may change the order of the hidden articles; only the set has to be the same.
  std::sort(avant.begin(), avant.end());
  std::sort(apres.begin(), apres.end());
  EXPECT_EQ(apres, avant);
  L->AppliquerTri(L->GetCurseurTri(1), L->NumeroColonne("Montant"), -1);
  E.Pilote.JusquAuRepos();
  // The rising order gave the same two names as the order by name; the falling one proves that the
  // rows really moved.
  EXPECT_EQ(Visibles(), (std::vector<std::string>{"Leroy", "Durand"}));
}

// The same request is made during and after the search, so only the search can explain the
// refusal.
TEST_F(RechercheListeTest, RowCreationIsRefusedWhileTheSearchIsShown) {
  Ouvrir();
  EXPECT_FALSE(L->DoRequeteCreation({1, 1}));
  L->FermerRecherche(false);
  EXPECT_TRUE(L->DoRequeteCreation({1, 1}));
}

TEST_F(RechercheListeTest, LeavingTheEmptyEditForAnotherControlClosesIt) {
  auto* autre = new TVrEdit(Principale);
  autre->SetParent(Principale);
  autre->SetBounds(10, 300, 100, 20);
  Ouvrir();
  ASSERT_TRUE(L->RechercheVisible());
  autre->SetFocus();
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(L->RechercheVisible());
}

// The owner hears of every opening and every closing of the search, whatever its path.
enum class TFermeture { EchapEdit, EntreeEdit, EchapGrille, AppuiGrilleSansTexte, SortieEditVide, LignesSupprimees };
struct TCheminRecherche {
  // Ends the name of the generated test, so GoogleTest needs it unique and made of letters, digits
  // or underscores.
  const char* Nom;
  bool ParBouton;  // opened by the bar's search button, else by Ctrl+F
  TFermeture Fermeture;
};

class OuvertureFermetureRechercheTest : public RechercheListeTest,
                                        public ::testing::WithParamInterface<TCheminRecherche> {
 protected:
  // Expects the search just opened, with the edit focused and empty, and plays one way of closing
  // it.
  void Fermer(TFermeture AFermeture) {
    switch (AFermeture) {
      // With nothing typed a single Escape is enough; after a typed text the first one only closes
      // the drop-down.
      case TFermeture::EchapEdit: E.Pilote.Touche(VK_ESCAPE); break;
      case TFermeture::EntreeEdit: E.Pilote.Touche(VK_RETURN); break;
      // A text is needed here: with an empty edit, the click on the grid would already close the
      // search before Escape is pressed.
      case TFermeture::EchapGrille:
        Taper("Lyon");
        RevenirALaLigne("Durand");
        E.Pilote.Touche(VK_ESCAPE);
        break;
      // The braces are required: C++ does not let a later case jump over an initialised variable.
      case TFermeture::AppuiGrilleSansTexte: {
        const TRect r = L->Liste().CellRect(1, L->Liste().FixedRows());
        E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
        break;
      }
      case TFermeture::SortieEditVide: {
        Taper("Lyon");
        E.Pilote.Touche(VK_ESCAPE);  // the drop-down
        // The focus leaves right after, with no wait for the search delay, so the edit is empty
        // while "Lyon" was the last text searched.
        L->Recherche().Edit()->SetText("");
        auto* autre = new TVrEdit(Principale);
        autre->SetParent(Principale);
        autre->SetBounds(10, 300, 100, 20);
        autre->SetFocus();
        break;
      }
      // Bernard alone is deleted, through the table; four rows remain and the search closes all
      // the same.
      case TFermeture::LignesSupprimees: ASSERT_TRUE(Table.Supprimer(std::vector<uint32_t>{Numeros[1]})); break;
    }
    E.Pilote.JusquAuRepos();
  }
};

TEST_P(OuvertureFermetureRechercheTest, TheOwnerHearsTheSearchOpenAndClose) {
  std::vector<bool> recus;
  // The state must already have changed when the owner is told, so a handler can rely on
  // RechercheVisible().
  L->SurRechercheOuverteFermee = [&](TVrCustomSkinListe* S, bool AOuverte) {
    EXPECT_EQ(S, L);
    EXPECT_EQ(L->RechercheVisible(), AOuverte);
    recus.push_back(AOuverte);
  };
  if (GetParam().ParBouton) {
    Cliquer(&L->GetBouton(bRecherche));
    E.Pilote.JusquAuRepos();
  } else {
    Ouvrir();
  }
  ASSERT_TRUE(L->RechercheVisible());
  Ouvrir();  // already shown: nothing to announce
  ASSERT_EQ(recus, std::vector<bool>{true});
  Fermer(GetParam().Fermeture);
  EXPECT_FALSE(L->RechercheVisible());
  // Comparing the whole sequence also catches a closing announced twice.
  EXPECT_EQ(recus, (std::vector<bool>{true, false}));
}

// Every way of closing appears once, and the two ways of opening are shared out among them. A new
// TFermeture needs its case in Fermer and its line here.
INSTANTIATE_TEST_SUITE_P(Chemins, OuvertureFermetureRechercheTest,
                         ::testing::Values(TCheminRecherche{"EscapeInTheEdit", true, TFermeture::EchapEdit},
                                           TCheminRecherche{"EnterInTheEdit", false, TFermeture::EntreeEdit},
                                           TCheminRecherche{"EscapeInTheGrid", false, TFermeture::EchapGrille},
                                           TCheminRecherche{"APressOnTheGridWithNothingTyped", true,
                                                            TFermeture::AppuiGrilleSansTexte},
                                           TCheminRecherche{"LeavingTheEmptiedEdit", false, TFermeture::SortieEditVide},
                                           TCheminRecherche{"TheRowsDeleted", false, TFermeture::LignesSupprimees}),
                         [](const auto& I) { return std::string(I.param.Nom); });

class RechercheArbreTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 380, 260);
    auto groupe = [&](const char* ANom) {
      TypeClient c = Client(ANom, 0, "");
      c.FEstUnCumul = true;
      c.FEstDeploye = false;  // collapsed: the search expands it
      c.FVisible = true;
      return Table.Ajouter(c);
    };
    auto enfant = [&](const char* ANom, const char* AVille, uint32_t APere) {
      TypeClient c = Client(ANom, 10, AVille);
      c.FNumeroPere = APere;
      c.FVisible = true;
      return Table.Ajouter(c);
    };
    // The groups come first because each child carries the number its parent received when added.
    const uint32_t nord = groupe("Nord"), sud = groupe("Sud");
    (void)enfant("Petit", "Lille", nord);
    (void)enfant("Roux", "Arras", nord);
    (void)enfant("Blanc", "Nice", sud);
    Table.Reinitialiser();
    MonterEcranClients(*L, Table);
    E.Pilote.JusquAuRepos();
  }
  TTableClients Table{true};
  TVrSkinListe* L = nullptr;
};

TEST_F(RechercheArbreTest, AMatchOnAChildKeepsItsParentShown) {
  TTremalinListe& g = L->Liste();
  L->AfficherRecherche();
  ASSERT_TRUE(L->RechercheVisible());
  // Two groups and three children, although both groups were added collapsed.
  ASSERT_EQ(g.RowCount() - g.FixedRows(), 5);  // every group expanded
  L->Recherche().Edit()->SetText("Arras");
  E.Pilote.Avancer(TVrSmartSearch::KDelaiRecherche);
  E.Pilote.JusquAuRepos();
  std::vector<std::string> visibles;
  for (int y = g.FixedRows(); y < g.RowCount(); ++y)
    if (g.GetRowHeights(y) > 0) visibles.push_back(Table.Lire(g.NumeroArticle(y)).Nom);
  // Only Roux lives in Arras. Nord stays as its parent, Petit is hidden although it has the same
  // parent, and Sud goes with Blanc.
  EXPECT_EQ(visibles, (std::vector<std::string>{"Nord", "Roux"}));
}

}  // namespace
