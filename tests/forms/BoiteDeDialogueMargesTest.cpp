// Where a dialog box puts its content and its button row once shown, and how wide its buttons keep
// it, on the headless screen.

#include <algorithm>
#include <memory>
#include <string>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrSkinPanel.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

struct CasPlacement {
  const char* Nom;
  int LargeurContenu, HauteurContenu;
  TVrBDBoutons Boutons;
  TRect Contenu;        // the content in the dialog
  int Largeur, Hauteur; // the dialog's client size; 0 wide: as wide as its buttons need
};

class PlacementDialogueTest : public FormesTest, public ::testing::WithParamInterface<CasPlacement> {};

TEST_P(PlacementDialogueTest, TheContentAndTheButtonRowKeepTheirMarginsInTheShownDialog) {
  const CasPlacement& c = GetParam();
  auto contenu = std::make_unique<TVrSkinPanel>(nullptr);
  contenu->SetBounds(0, 0, c.LargeurContenu, c.HauteurContenu);
  TVrBoiteDeDialogueGenerale d(Principale, c.Boutons, "Essai", contenu.get());
  d.Show();
  E.Pilote.JusquAuRepos();

  int largeurBoutons = 0;
  for (int k = 1; k < KNombreBoutonsBD; ++k)
    if (TVrButton* b = d.Bouton(static_cast<TVrBDBouton>(k))) largeurBoutons += b->Width();
  // One pixel more than the buttons, and the form's own margins of 3 on each side.
  const int largeur = c.Largeur ? c.Largeur : 1 + largeurBoutons + 6;
  EXPECT_EQ(contenu->BoundsRect(), c.Contenu);
  EXPECT_EQ(d.ClientRect().Width(), largeur);
  EXPECT_EQ(d.ClientRect().Height(), c.Hauteur);
  EXPECT_EQ(d.Constraints().MinWidth, c.Boutons ? 1 + largeurBoutons + 6 : 0);
  EXPECT_EQ(d.PanelBoutons()->Visible(), c.Boutons != 0);
  if (c.Boutons) {
    EXPECT_EQ(d.PanelBoutons()->BoundsRect(), Rect(0, c.Hauteur - 32, largeur, c.Hauteur)) << "aligned at the bottom, full width";
    EXPECT_EQ(d.PanelBoutons()->Margins(), (TMargins{0, 4, 0, 0}));
  }
  d.Hide();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, PlacementDialogueTest,
    ::testing::Values(
        // Margins 5 around the content, 10 above it, inside a border of 3 at the top; the row
        // takes its 32 pixels and 4 above them.
        CasPlacement{"ContenuLargeEtUnBouton", 300, 50, BoutonsBD({VrBOK}), Rect(8, 13, 308, 63), 316, 107},
        CasPlacement{"ContenuSansBoutons", 300, 50, 0, Rect(8, 13, 308, 63), 316, 71},
        // A narrow content: the dialog stays as wide as its buttons need.
        CasPlacement{"ContenuEtroitEtTroisBoutons", 40, 20, BoutonsBD({VrBYes, VrBNo, VrBCancel}), Rect(8, 13, 48, 33), 0, 77}),
    testsolvard::NomDuCas());

}  // namespace

namespace {

// A frame of the toolkit as content takes the room its visible aligned children need, and the
// dialog is wide enough for its title beside a minimised window's buttons (160 pixels).
struct CasTailleAuto {
  const char* Nom;
  const char* Titre;
  bool TailleAuto;
};

class TailleAutoDialogueTest : public FormesTest, public ::testing::WithParamInterface<CasTailleAuto> {};

TEST_P(TailleAutoDialogueTest, AFrameTakesTheSizeOfItsAlignedChildrenAndTheTitleItsRoom) {
  const CasTailleAuto& c = GetParam();
  auto cadre = std::make_unique<TVrSkinFrame>(nullptr);
  cadre->SetBounds(0, 0, 100, 30);
  auto* haut = new TVrSkinPanel(cadre.get());
  haut->SetParent(cadre.get());
  haut->SetBounds(0, 0, 100, 70);
  haut->SetAlign(TAlign::alTop);
  auto* cache = new TVrSkinPanel(cadre.get());
  cache->SetParent(cadre.get());
  cache->SetBounds(0, 0, 600, 400);
  cache->SetAlign(TAlign::alTop);
  cache->SetVisible(false);
  TVrBoiteDeDialogueGenerale d(Principale, BoutonsBD({VrBOK}), c.Titre, cadre.get());
  if (!c.TailleAuto) d.SetTailleContenu(100, 30);
  d.AjusterTaille(false);
  d.Show();
  E.Pilote.JusquAuRepos();
  TImage i(1, 1);
  TCanvasImage mesure(i);
  mesure.Font = d.Font();
  const int titre = mesure.TextWidth(c.Titre) + 160;
  if (c.TailleAuto) {
    EXPECT_EQ(cadre->Width(), std::max(100, titre));
    EXPECT_EQ(cadre->Height(), 70) << "the hidden child counts for nothing";
  } else {
    EXPECT_EQ(cadre->Width(), 100) << "the size given stays";
    EXPECT_EQ(cadre->Height(), 30);
  }
  d.Hide();
}

INSTANTIATE_TEST_SUITE_P(Dialogue, TailleAutoDialogueTest,
                         ::testing::Values(CasTailleAuto{"TitreCourt", "Essai", true},
                                           CasTailleAuto{"TitreLong", "Un titre bien plus long que le cadre et son enfant", true},
                                           CasTailleAuto{"TailleDonnee", "Essai", false}),
                         testsolvard::NomDuCas());

}  // namespace
