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
    AInfo.OptionsCumul |= 1u << xi::ocSelectionnable;
    AInfo.NumeroArticle = ANumero;
    AInfo.Texte = E.Nom;
  }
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

INSTANTIATE_TEST_SUITE_P(Themes, ImagesCumulTest, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre_" : "clair_") +
                                  std::to_string(std::get<1>(I.param));
                         });

}  // namespace
