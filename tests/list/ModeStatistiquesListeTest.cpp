// The statistics mode of a list panel through the registered factory of statistics windows, and the
// copies of the export menu and of Ctrl+C, over the clients screen.

#include "list/ModeStatistiquesListe.h"

#include "core/ObjetInterfacable.h"
#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"
#include "platform/ws/SystemeFenetres.h"

namespace {

// A statistics window that records what the list asks of it.
class TFenetreStatistiquesFactice : public TObjetInterfacable, public IFenetreStatistiquesListe, public IWindowForm {
 public:
  TFenetreStatistiquesFactice() : TObjetInterfacable(true) {}
  void Recommencer() override {}
  void Rafraichir() override {}
  void SetDecalage(TPoint) override {}
  void PositionnerPresDe(const TRect& ARect) override { Position = ARect.TopLeft(); }
  void SetPositionFiche(TPosition) override {}
  void Liberer() override {}
  void Release() override { Liberee = true; }
  void Montrer() override { Montree = true; }
  void Cacher() override { Montree = false; }
  void SetOnClose(std::function<void(TForm*, TCloseAction&)> AEvenement) override { SurFermeture = std::move(AEvenement); }
  void SetOnHide(TEvenementControle) override {}
  // The user closes the window.
  void Fermer() {
    TCloseAction a = TCloseAction::caFree;
    if (SurFermeture) SurFermeture(nullptr, a);
  }
  TPoint Position{-1, -1};
  bool Montree = false;
  bool Liberee = false;
  std::function<void(TForm*, TCloseAction&)> SurFermeture;
};

class TRegistreFactice : public TObjetInterfacable, public IInstanciateursServicesListe {
 public:
  TRegistreFactice() : TObjetInterfacable(true) {}
  bool AvecFenetreStatistiques() override { return true; }
  IPtr<IFenetreStatistiquesListe> CreerFenetreStatistiques(TVrCustomSkinListe& AListe, IInterface*) override {
    Liste = &AListe;
    auto f = CreerInterface<IFenetreStatistiquesListe, TFenetreStatistiquesFactice>();
    Derniere = f;
    return f;
  }
  TVrCustomSkinListe* Liste = nullptr;
  IPtr<IFenetreStatistiquesListe> Derniere;
};

class ModeStatistiquesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 360, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    L->SetOruOptions(Avec(L->Liste().OruOptions(), SansSelection));
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    InstanciateursServicesListe().reset();
    FormesTest::TearDown();
  }
  TFenetreStatistiquesFactice& Fenetre() {
    return *dynamic_cast<TFenetreStatistiquesFactice*>(Registre->Derniere.get());
  }
  void Recenser() {
    Registre = Creer<TRegistreFactice>();
    InstanciateursServicesListe() = IPtr<IInstanciateursServicesListe>(Registre);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TRegistreFactice* Registre = nullptr;
};

TEST_F(ModeStatistiquesListeTest, WithoutAFactoryTheCommandDoesNothing) {
  EXPECT_FALSE(L->StatistiquesDisponibles());
  L->CommandeStatistiques();
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_EQ(L->LibelleStatistiques(), "Activer le mode \"Tableur et statistiques\"");
}

TEST_F(ModeStatistiquesListeTest, TheWindowOpensAtTheTopRightAndClosingItLeavesTheMode) {
  Recenser();
  const TListOptions options = L->Liste().Options();
  const TOruOptions oru = L->Liste().OruOptions();
  ASSERT_TRUE(L->StatistiquesDisponibles());
  L->CommandeStatistiques();
  ASSERT_TRUE(L->ModeStatistiques());
  EXPECT_EQ(Registre->Liste, L);
  EXPECT_TRUE(Fenetre().Montree);
  EXPECT_EQ(Fenetre().Position, L->ClientToScreen({L->Width(), 0}));
  EXPECT_EQ(L->LibelleStatistiques(), "Quitter le mode \"Tableur et statistiques\"");
  // The mode selects cells, ranges, several rows and the fixed column, even on a list without selection.
  EXPECT_TRUE(L->Liste().AOption(goCellSelect));
  EXPECT_TRUE(L->Liste().AOption(goRangeSelect));
  EXPECT_TRUE(L->Liste().AOruOption(AvecMultiSelec));
  EXPECT_FALSE(L->Liste().AOruOption(SansSelection));
  // Leaving while the window is open is refused.
  L->QuitterModeStatistiques();
  EXPECT_TRUE(L->ModeStatistiques());
  IPtr<IFenetreStatistiquesListe> garde = Registre->Derniere;
  TAbstractInfoColonne& ville = *L->Liste().InfoColonneVisible(2);
  ville.Selected = true;
  ville.FStatInfosCell.resize(3);
  Fenetre().Fermer();
  EXPECT_FALSE(ville.Selected);
  EXPECT_TRUE(ville.FStatInfosCell.empty());
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_TRUE(Fenetre().Liberee);
  EXPECT_FALSE(Fenetre().Montree);
  EXPECT_EQ(L->Liste().Options(), options);
  EXPECT_EQ(L->Liste().OruOptions(), oru);
  EXPECT_EQ(L->LibelleStatistiques(), "Activer le mode \"Tableur et statistiques\"");
}

TEST_F(ModeStatistiquesListeTest, TheCommandClosesAnOpenWindowAndDestroyingTheListClosesItFirst) {
  Recenser();
  L->CommandeStatistiques();
  IPtr<IFenetreStatistiquesListe> premiere = Registre->Derniere;
  L->CommandeStatistiques();
  EXPECT_FALSE(L->ModeStatistiques());
  EXPECT_TRUE(dynamic_cast<TFenetreStatistiquesFactice*>(premiere.get())->Liberee);
  L->CommandeStatistiques();
  IPtr<IFenetreStatistiquesListe> seconde = Registre->Derniere;
  delete L;
  L = nullptr;
  EXPECT_TRUE(dynamic_cast<TFenetreStatistiquesFactice*>(seconde.get())->Liberee);
  EXPECT_FALSE(dynamic_cast<TFenetreStatistiquesFactice*>(seconde.get())->SurFermeture);
}

TEST_F(ModeStatistiquesListeTest, CtrlCCopiesTheSelectionOnlyWithTheExportButton) {
  L->SetOruOptions(Sans(L->Liste().OruOptions(), SansSelection));
  L->Liste().SelectionnerLigne({1, 2});  // Durand: the rows are sorted by name
  TSystemeFenetres::Courant()->EcrirePressePapiers("avant");
  L->SetAvecBouton(bExport, false);
  L->CopierSelection(true);
  EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers(), "avant");
  L->SetAvecBouton(bExport, true);
  L->CopierSelection(true);
  const std::string selection = TSystemeFenetres::Courant()->LirePressePapiers();
  EXPECT_EQ(selection, L->Liste().TexteExportLignes('\t', -1, true));
  EXPECT_EQ(selection.substr(0, 7), "Durand\t");
  L->CopierListe(-1);
  EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers(), L->Liste().TexteExportLignes('\t', -1, false));
}

class NiveauxPremiereColonneTest : public FormesTest {
 protected:
  TTableClients Table{true};
};

TEST_F(NiveauxPremiereColonneTest, TheLevelsOfTheFirstColumnsRowsFollowTheTable) {
  TypeClient g = Client("Groupe", 0, "");
  g.FEstUnCumul = true;
  g.FEstDeploye = true;
  auto* l = PoserEcranClients(Principale, 360, Table, {g});
  Table.Rafraichir();
  E.Pilote.JusquAuRepos();
  int min = 0, max = 0;
  ASSERT_TRUE(l->NiveauxPremiereColonne(min, max));
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
  // Clients under the group: a second level, seen at the next menu.
  TypeClient c = Client("Client", 5, "Lyon");
  c.FNumeroPere = l->Liste().NumeroArticle(l->Liste().FixedRows());
  (void)Table.Ajouter(c);
  Table.Rafraichir();
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(l->RowCount() - l->FixedRows(), 2);
  ASSERT_TRUE(l->NiveauxPremiereColonne(min, max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 1);
}

}  // namespace
