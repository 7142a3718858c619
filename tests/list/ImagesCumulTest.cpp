// Reference pictures of rows grouped by cells on three levels (regions, towns, clients) in a real
// list panel on the headless screen, at 96 and 192 dpi in both themes: the second-level rows
// repeat their group in the first column, shaded.

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/EcranClientsTest.h"
#include "list/MoniteurTest.h"
#include "VerificationsTest.h"

#include <tuple>

namespace {

// Regions (level 1) hold towns (level 2) that hold clients; groups are drawn cell by cell.
class TTableRegions : public TTableClients {
 public:
  TTableRegions() : TTableClients(true) {}
  void RemplirInfoCumulT(xi::TypeInfoCumul& AInfo, uint32_t ANumero, const TypeClient& E) override {
    AInfo = xi::TypeInfoCumul::CreateLevel(E.FEstDeploye, E.FNumeroPere == 0 ? 1 : 2, 3, xi::dcCellule);
    if (GroupesSelectionnables || !E.FEstUnCumul) AInfo.OptionsCumul |= 1u << xi::ocSelectionnable;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = E.Nom;
  }
  bool GroupesSelectionnables = true;
};

class ImagesCumulTest : public FormesTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ImagesCumulTest, MatchesItsReference) {
  const auto [sombre, ppp] = GetParam();
  // The painters follow the main form to its monitor (no resolution pinned by an earlier test).
  DefinirDPIEcranCourant(0);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Skin()->SetThemeSombre(sombre);
  Principale->SetColor(CouleurFondForme());
  Principale->SetBounds(100, 100, 420, 260);
  TTableRegions table;
  auto groupe = [&](const char* ANom, uint32_t APere, int ATri) {
    TypeClient c = Client(ANom, 0, "");
    c.FEstUnCumul = true;
    c.FEstDeploye = true;
    c.FNumeroPere = APere;
    c.FValeurTri = ATri;
    return table.Ajouter(c);
  };
  auto client = [&](const char* ANom, int AMontant, const char* AVille, uint32_t APere, int ATri) {
    TypeClient c = Client(ANom, AMontant, AVille);
    c.FNumeroPere = APere;
    c.FValeurTri = ATri;
    (void)table.Ajouter(c);
  };
  const uint32_t ouest = groupe("Ouest", 0, 1);
  const uint32_t nantes = groupe("Nantes", ouest, 2);
  client("Bernard", 300, "Nantes", nantes, 3);
  client("Leroy", 2600, "Nantes", nantes, 4);
  const uint32_t brest = groupe("Brest", ouest, 5);
  client("Petit", 80, "Brest", brest, 6);
  const uint32_t est = groupe("Est", 0, 7);
  const uint32_t lyon = groupe("Lyon", est, 8);
  client("Durand", 1200, "Lyon", lyon, 9);
  table.Reinitialiser();
  table.Rafraichir();
  auto* l = new TVrSkinListe(Principale);
  l->SetParent(Principale);
  l->SetBounds(10, 10, 390, 230);
  MonterEcranClients(*l, table);
  l->SetNombreNiveaux(3);
  E.Pilote.JusquAuRepos();
  // The desktop moves the window to a monitor at that resolution: the form scales the list once.
  if (ppp != 96) DeplacerSurMoniteur(E, *Principale, ppp);
  // The second row (Lyon, a second-level group under Est: the names sort the rows) repeats its region
  // in the first column.
  const int ligne = l->FixedRows() + 1;
  ASSERT_EQ(table.Lire(l->Liste().NumeroArticle(ligne)).Nom, "Lyon");
  EXPECT_EQ(l->Liste().MetaInfosCelluleAffichee({0, ligne}).FInfosCumul.FCelluleCumul, xi::ccRepetition);
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  ComparerAvecReference(image, std::string("liste_cumul_repetition_") + (sombre ? "sombre" : "clair") + "_" +
                                   std::to_string(ppp));
}

// The arrows on grouping rows: the keyboard's blue mark on a group's triangle shows where the keyboard
// is only on a group row that cannot be selected and is not; a selected group shows its triangle as
// the mouse left it.
class MarqueClavierCumulTest : public FormesTest, public ::testing::WithParamInterface<int> {};

TEST_P(MarqueClavierCumulTest, OnlyAGroupThatCannotBeSelectedShowsTheKeyboardsMark) {
  const int ppp = GetParam();
  DefinirDPIEcranCourant(0);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Principale->SetBounds(100, 100, 420, 200);
  TTableRegions table;
  auto ajouter = [&](const char* ANom, bool AGroupe, uint32_t APere, int ATri) {
    TypeClient c = Client(ANom, AGroupe ? 0 : 100, "");
    c.FEstUnCumul = AGroupe;
    c.FEstDeploye = AGroupe;
    c.FNumeroPere = APere;
    c.FValeurTri = ATri;
    return table.Ajouter(c);
  };
  const uint32_t est = ajouter("Est", true, 0, 1);
  const uint32_t lyon = ajouter("Lyon", true, est, 2);
  (void)ajouter("Durand", false, lyon, 3);
  table.Reinitialiser();
  table.Rafraichir();
  auto* l = new TVrSkinListe(Principale);
  l->SetParent(Principale);
  l->SetBounds(10, 10, 390, 170);
  MonterEcranClients(*l, table);
  l->SetNombreNiveaux(3);
  E.Pilote.JusquAuRepos();
  if (ppp != 96) DeplacerSurMoniteur(E, *Principale, ppp);
  TTremalinListe& g = l->Liste();
  const int32_t ligneLyon = g.FixedRows() + 1, ligneDurand = g.FixedRows() + 2;
  ASSERT_EQ(table.Lire(g.NumeroArticle(ligneLyon)).Nom, "Lyon");
  ASSERT_EQ(table.Lire(g.NumeroArticle(ligneDurand)).Nom, "Durand");
  g.SetFocus();
  // A selectable group, selected: "+" (it is already expanded) leaves it as it is, without the mark.
  g.SelectionnerLigne({0, ligneLyon});
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(107);  // the keypad's "+"
  ASSERT_EQ(g.CelluleCourante().Y, ligneLyon);
  ASSERT_TRUE(g.EstLigneSelectionnee(ligneLyon - g.FixedRows() + 1));
  EXPECT_FALSE(g.MarqueClavierCumul(lyon));
  // Groups that cannot be selected: the left arrow from Durand goes up to Lyon, which shows the mark.
  table.GroupesSelectionnables = false;
  g.SelectionnerLigne({0, ligneDurand});
  E.Pilote.JusquAuRepos();
  E.Pilote.Touche(VK_LEFT);
  ASSERT_EQ(g.CelluleCourante().Y, ligneLyon);
  ASSERT_FALSE(g.EstLigneSelectionnee(ligneLyon - g.FixedRows() + 1));
  EXPECT_TRUE(g.MarqueClavierCumul(lyon));
  EXPECT_FALSE(g.MarqueClavierCumul(est));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MarqueClavierCumulTest, ::testing::Values(96, 192),
                         [](const auto& I) { return std::to_string(I.param); });

INSTANTIATE_TEST_SUITE_P(Themes, ImagesCumulTest, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre_" : "clair_") +
                                  std::to_string(std::get<1>(I.param));
                         });

}  // namespace
