// Where a dialog box puts its content and its button row once shown, and how wide its buttons keep
// it, on the headless screen.

#include <memory>
#include <string>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"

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
