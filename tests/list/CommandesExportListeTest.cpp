// The statistics command of a list through the registered factory of statistics windows, and the
// copies of the export menu and of Ctrl+C, over the clients screen.

#include "list/ModeStatistiquesListe.h"

#include "core/ObjetInterfacable.h"
#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "forms/ToastTemoin.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"
#include "list/ExportListe.h"
#include "list/ScriptPythonTest.h"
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

class CommandesExportListeTest : public FormesTest {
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

TEST_F(CommandesExportListeTest, CtrlCCopiesTheSelectionOnlyWithTheExportButton) {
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

// The copies announce themselves in the list's toast, through the keys a user presses; a copy
// refused (no export button) says nothing.
struct CasMessageCopie {
  const char* Nom;
  bool AvecExport;
  TShiftState Touches;
  const char* Message;  // nullptr: no toast
};

class MessagesCopieTest : public CommandesExportListeTest, public ::testing::WithParamInterface<CasMessageCopie> {
 protected:
  void SetUp() override {
    CommandesExportListeTest::SetUp();
    Fabrique = Creer<TFabriqueToastTemoin>();
    Garde = IPtr<IInstanciateursServicesComposants>(Fabrique);
    InstanciateursServicesComposants() = Garde;
  }
  void TearDown() override {
    InstanciateursServicesComposants() = nullptr;
    CommandesExportListeTest::TearDown();
  }
  // Ctrl+C copies two selected rows of a list with its export button: the copy's message shows.
  void CopierDeuxLignes() {
    L->SetOruOptions(Sans(L->Liste().OruOptions(), SansSelection));
    L->SetAvecBouton(bExport, true);
    L->Liste().SelectionnerLigne({1, 2});
    L->Liste().SetFocus();
    E.Pilote.JusquAuRepos();
    E.Pilote.Touche('C', ssCtrl);
    E.Pilote.JusquAuRepos();
    ASSERT_NE(Fabrique->Dernier, nullptr);
    ASSERT_TRUE(Fabrique->Dernier->Visible);
  }
  TFabriqueToastTemoin* Fabrique = nullptr;
  IPtr<IInstanciateursServicesComposants> Garde;
};

TEST_P(MessagesCopieTest, TheCopyShowsItsMessageInTheListsToast) {
  const CasMessageCopie& cas = GetParam();
  L->SetOruOptions(Sans(L->Liste().OruOptions(), SansSelection));
  L->SetAvecBouton(bExport, cas.AvecExport);
  L->Liste().SelectionnerLigne({1, 2});
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche('C', cas.Touches);
  E.Pilote.JusquAuRepos();
  if (!cas.Message) {
    EXPECT_TRUE(!Fabrique->Dernier || !Fabrique->Dernier->Visible);
    return;
  }
  ASSERT_NE(Fabrique->Dernier, nullptr);
  EXPECT_EQ(Fabrique->Dernier->Proprietaire, L);
  EXPECT_TRUE(Fabrique->Dernier->Visible);
  EXPECT_EQ(Fabrique->Dernier->Texte, cas.Message);
  // Gone after its time on the process clock.
  E.Pilote.Avancer(KDureeMessageCopie + 100);
  EXPECT_FALSE(Fabrique->Dernier->Visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MessagesCopieTest,
    ::testing::Values(CasMessageCopie{"CtrlCCopiesTheSelection", true, ssCtrl,
                                      "La sélection a été copiée dans le presse-papiers"},
                      CasMessageCopie{"CtrlShiftCCopiesTheList", true, ssCtrl | ssShift,
                                      "La liste a été copiée dans le presse-papiers"},
                      CasMessageCopie{"WithoutTheExportButtonNothingIsSaid", false, ssCtrl, nullptr}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A press on the list puts the copy's message away.
TEST_F(MessagesCopieTest, APressOnTheListHidesItsToast) {
  ASSERT_NO_FATAL_FAILURE(CopierDeuxLignes());
  const TRect r = L->Liste().CellRect(1, L->FixedRows() + 1);
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Fabrique->Dernier->Visible);
  EXPECT_TRUE(L->Liste().Focused());
}

// A new layout of the list (here a narrower panel) puts the copy's message away.
TEST_F(MessagesCopieTest, ANewLayoutHidesTheToast) {
  ASSERT_NO_FATAL_FAILURE(CopierDeuxLignes());
  L->SetBounds(L->Left(), L->Top(), L->Width() - 20, L->Height());
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(Fabrique->Dernier->Visible);
}

// A screen showing several lists as one: Ctrl+C on a list without its export button copies the
// screen's text of all its lists, announced like the list's own copy.
class TGestionMultiListes : public TObjetInterfacable, public IGestionExportCSVMultiListes {
 public:
  TGestionMultiListes() : TObjetInterfacable(true) {}
  std::string TexteListes(char ASeparateur) override {
    Separateurs.push_back(ASeparateur);
    return std::string("Clients") + ASeparateur + "3\r\nFournisseurs" + ASeparateur + "2\r\n";
  }
  std::vector<char> Separateurs;
};

TEST_F(MessagesCopieTest, AMultiListHandlerCopiesAllItsLists) {
  IPtr<TGestionMultiListes> gestion(Creer<TGestionMultiListes>());
  L->SetGestionExportCSVMultiListes(IPtr<IGestionExportCSVMultiListes>(gestion.get()));
  L->SetAvecBouton(bExport, false);
  L->Liste().SetFocus();
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche('C', ssCtrl);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(gestion->Separateurs, (std::vector<char>{'\t'}));
  EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers(), "Clients\t3\r\nFournisseurs\t2\r\n");
  ASSERT_NE(Fabrique->Dernier, nullptr);
  EXPECT_EQ(Fabrique->Dernier->Texte, "La liste a été copiée dans le presse-papiers");
  EXPECT_FALSE(L->Liste().ZoomPossible());
  L->SetGestionExportCSVMultiListes(nullptr);
}

// The owner's texts in the copied list, read back by Python's csv module: one added before a cell,
// one in place of a cell, one in place of a whole row.
TEST_F(CommandesExportListeTest, TheOwnersTextsTakeTheirPlaceInTheCopiedList) {
  L->OnIndexationLigne = [](TVrCustomSkinListe*, int ACol, int ARow, TypeIndexation& AType, std::string& AText) {
    if (ARow == 0 && ACol == 1) AText = "réf. \"A1\"";
    if (ARow == 1 && ACol == 2) {
      AType = idxRemplacerCellule;
      AText = "ville\tmasquée";
    }
    if (ARow == 2 && ACol == 0) {
      AType = idxRemplacerLigne;
      AText = "ligne remplacée";
    }
  };
  L->CopierListe(-1);
  const auto lignes = LireAvecPython(TSystemeFenetres::Courant()->LirePressePapiers(), "indexation-");
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0], (std::vector<std::string>{"Nom", "Montant", "Ville"}));
  // Sorted by name: Bernard, Durand, Martin.
  EXPECT_EQ(lignes[1], (std::vector<std::string>{"Bernard", "réf. \"A1\"", "300", "Nantes"}));
  EXPECT_EQ(lignes[2], (std::vector<std::string>{"Durand", "1 200", "ville\tmasquée"}));
  EXPECT_EQ(lignes[3], (std::vector<std::string>{"ligne remplacée"}));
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
