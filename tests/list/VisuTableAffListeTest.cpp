// The table viewer of a list on the headless screen: opened through the program's factory by the
// viewer button, brought forward when opened again, told of each selection, able to select an
// article's row, closed with the list.

#include "list/VisuTableAffListe.h"

#include "forms/EnvironnementFormes.h"
#include "list/FormeClientsTest.h"
#include "list/InspectionListe.h"
#include "platform/ui/Messages.h"

namespace {

// Nothing is displayed: the window counts the calls the tests check and keeps its close handler,
// so a test can close it as a user would.
class TFenetreTest : public IWindowForm {
 public:
  void SetDecalage(TPoint) override {}
  void PositionnerPresDe(const TRect&) override {}
  void SetPositionFiche(TPosition) override {}
  void Liberer() override {}
  // Counts releases without freeing anything, because the window is a plain member of TFicheTest
  // and lives as long as it does.
  void Release() override { ++Liberations; }
  void Montrer() override { ++Montrees; }
  void Cacher() override {}
  // Setting an empty function clears the stored handler, which is how the destruction test sees
  // that the viewer has detached itself.
  void SetOnClose(std::function<void(TForm*, TCloseAction&)> AEvenement) override { OnClose = std::move(AEvenement); }
  void SetOnHide(TEvenementControle) override {}
  int Montrees = 0, Liberations = 0;
  std::function<void(TForm*, TCloseAction&)> OnClose;
};

class TFicheTest : public TObjetInterfacable, public virtual IFicheVisuTableAff {
 public:
  TFicheTest() : TObjetInterfacable(true) {}
  // Keeps the numbers in order of arrival, so back() is the latest selection the viewer was told
  // of.
  void ArticleSelectionne(uint32_t ANumero) override { Articles.push_back(ANumero); }
  IWindowForm* Fenetre() override { return &F; }
  TFenetreTest F;
  std::vector<uint32_t> Articles;
};

// Records the arguments of the latest CreerFiche; another call overwrites them and raises
// Creations.
class TInstanciateurTest : public TObjetInterfacable, public virtual IInstanciateurFicheVisuTableAff {
 public:
  TInstanciateurTest() : TObjetInterfacable(true) {}
  IPtr<IFicheVisuTableAff> CreerFiche(TVrCustomSkinListe*, TPoint APosition, const IPtr<xi::IInterfaceurListe>& AInterfaceur,
                                      const IPtr<IHandlerEventFicheVisuTableAff>& AHandler, bool AModifiable) override {
    ++Creations;
    Position = APosition;
    Interfaceur = AInterfaceur;
    Handler = AHandler;
    Modifiable = AModifiable;
    // The same object is kept here under its concrete type and returned under its interface, so a
    // test can inspect what the list is using.
    Derniere = IPtr<TFicheTest>(Creer<TFicheTest>());
    return IPtr<IFicheVisuTableAff>(Derniere.get());
  }
  int Creations = 0;
  TPoint Position;
  IPtr<xi::IInterfaceurListe> Interfaceur;
  IPtr<IHandlerEventFicheVisuTableAff> Handler;
  bool Modifiable = false;
  IPtr<TFicheTest> Derniere;
};

class VisuTableAffTest : public FormeClientsTest {
 protected:
  VisuTableAffTest() : FormeClientsTest(4) {}
  void TearDown() override {
    // The factory is registered for the whole program, not for one list. Left in place, it would
    // reach later tests, and SansFabriqueRienNeSOuvre needs none.
    RecenserInstanciateurFicheVisuTableAff(nullptr);
    FormeClientsTest::TearDown();
  }
  void Recenser() {
    Fabrique = IPtr<TInstanciateurTest>(Creer<TInstanciateurTest>());
    RecenserInstanciateurFicheVisuTableAff(IPtr<IInstanciateurFicheVisuTableAff>(Fabrique.get()));
  }
  void Ouvrir() { L->ClicBoutonInterne(bVisuTableAff, &L->GetBouton(bVisuTableAff)); }
  // The selection holds row ranks, not article numbers: the first selected rank is translated
  // through the list, so the result stays right whatever the sort order.
  uint32_t ArticleSelectionne() {
    EXPECT_EQ(L->GetNombreSelectionnees(), 1);
    return Table.Liste()->NumeroParRang(static_cast<int>(L->GetLignesSelectionnees().Lire(0)));
  }

  IPtr<TInstanciateurTest> Fabrique;
};

TEST_F(VisuTableAffTest, SansFabriqueRienNeSOuvre) {
  Ouvrir();
  EXPECT_EQ(L->VisuTableAff().Fiche(), nullptr);
}

TEST_F(VisuTableAffTest, LeBoutonOuvrePuisRameneLaFenetre) {
  Recenser();
  Ouvrir();
  ASSERT_NE(L->VisuTableAff().Fiche(), nullptr);
  EXPECT_EQ(Fabrique->Creations, 1);
  EXPECT_TRUE(Fabrique->Modifiable);
  EXPECT_EQ(Fabrique->Interfaceur.get(), Table.Interfaceur());
  // The viewer is expected at the top of the panel, just past whichever reaches further right, the
  // grid or the vertical bar, in screen coordinates.
  const int x = std::max(L->Liste().Width(), L->AscenseurV().Left() + L->AscenseurV().Width());
  EXPECT_EQ(Fabrique->Position, L->ClientToScreen({x, 0}));
  Ouvrir();
  EXPECT_EQ(Fabrique->Creations, 1);
  // One Montrer in all after two clicks: bringing the open window forward neither creates a second
  // one nor shows it twice.
  EXPECT_EQ(Fabrique->Derniere->F.Montrees, 1);
  // The user closes it: the next click opens a new one.
  TCloseAction a = TCloseAction::caHide;
  // The handler receives a null form, so it must forget the viewer without using that argument.
  Fabrique->Derniere->F.OnClose(nullptr, a);
  EXPECT_EQ(L->VisuTableAff().Fiche(), nullptr);
  Ouvrir();
  EXPECT_EQ(Fabrique->Creations, 2);
}

TEST_F(VisuTableAffTest, LaFenetreSuitLaSelectionEtSelectionneUnArticle) {
  Recenser();
  Ouvrir();
  TFicheTest& fiche = *Fabrique->Derniere;
  // A click on the third row: Martin (sorted by name).
  L->Liste().CalculerInfosDessin();
  // Data rows start at FixedRows(), so + 2 is the third one, matching Numeros[2]. The offsets of 5
  // and 3 pixels put the click inside the cell.
  const TRect r = L->Liste().CellRect(1, L->FixedRows() + 2);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), r.Left + 5, r.Top + 3));
  E.Pilote.JusquAuRepos();
  ASSERT_FALSE(fiche.Articles.empty());
  EXPECT_EQ(fiche.Articles.back(), Numeros[2]);

  EXPECT_TRUE(Fabrique->Handler->SelectionnerArticle(Numeros[3]));  // Petit
  EXPECT_EQ(ArticleSelectionne(), Numeros[3]);
  // A number that is not in the list is answered with false and leaves the previous selection,
  // Petit, in place.
  EXPECT_FALSE(Fabrique->Handler->SelectionnerArticle(999));
  EXPECT_EQ(ArticleSelectionne(), Numeros[3]);
}

TEST_F(VisuTableAffTest, DetruireLaListeFermeLaFenetre) {
  Recenser();
  Ouvrir();
  // This extra reference keeps the fake viewer readable once the list has let go of its own.
  IPtr<TFicheTest> fiche = Fabrique->Derniere;
  delete L;
  L = nullptr;
  EXPECT_EQ(fiche->F.Liberations, 1);
  // With the handler cleared, a window that outlives the list cannot call back into it.
  EXPECT_FALSE(fiche->F.OnClose);
  // The factory still holds the handler after the list is gone; it must answer false rather than
  // reach for the deleted grid.
  EXPECT_FALSE(Fabrique->Handler->SelectionnerArticle(Numeros[0]));
}

}  // namespace

// While the viewer follows the selection, the grid's hints describe the cell under the pointer.
TEST_F(VisuTableAffTest, WhileTheViewerIsOpenTheHintsDescribeTheirCell) {
  L->Liste().CalculerInfosDessin();
  // Sends the hint message straight to the grid, without pointer or delay. The grid writes its
  // answer through HintStr into the local string, so an empty result means no hint text.
  auto hint = [&] {
    const TRect r = L->Liste().CellRect(2, L->FixedRows() + 1);
    std::string texte;
    THintInfo info;
    info.HintControl = &L->Liste();
    info.CursorPos = {r.Left + 3, r.Top + 3};
    info.HintStr = &texte;
    (void)L->Liste().Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
    return texte;
  };
  // With one fixed row the line looked for would read "Col 2, Row 2": the row number counts the
  // fixed rows. It must be missing until the viewer opens.
  EXPECT_EQ(hint().find(LigneInfo("Coord", "Col 2, Row " + std::to_string(L->FixedRows() + 1))), std::string::npos);
  Recenser();
  Ouvrir();
  ASSERT_NE(L->VisuTableAff().Fiche(), nullptr);
  EXPECT_NE(hint().find(LigneInfo("Coord", "Col 2, Row " + std::to_string(L->FixedRows() + 1))), std::string::npos);
  L->VisuTableAff().Fermer();
  EXPECT_EQ(hint().find(LigneInfo("Coord", "Col 2, Row " + std::to_string(L->FixedRows() + 1))), std::string::npos);
}
