/*
 * Checks the colour picker at three levels: the model called directly, the dialog that fills a
 * model and takes its result back, and the control driven by mouse on a virtual screen. A last
 * test compares the drawn control with a reference picture. Colours are TColor values with red in
 * the low byte, so 0x0000FF is red, while hue, luminance and saturation run from 0 to 240. The
 * control's tests act through screen positions and then read its model, so they cover the hit
 * areas as well as the colour arithmetic.
 */
#include "charts/VrColorDialog.h"

#include <gtest/gtest.h>

#include "ReferencesGraphiques.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

// The 61 cells make a hexagon five cells a side: 5+6+7+8+9+8+7+6+5. Index 30 is its middle: 26
// cells come before the nine-cell row and four more within it, hence x = 4 x 26 + 12.
TEST(ModeleCouleur, LaPaletteAUneCellulesParCouleurEnNidDAbeille) {
  TModeleCouleur m;
  ASSERT_EQ(m.Cellules().size(), 61u);
  EXPECT_EQ(m.Cellules()[0].FPoints[0], (TPoint{52, 7}));
  EXPECT_EQ(m.Cellules()[30].FColor, 0x00FFFFFFu);
  EXPECT_EQ(m.Cellules()[30].FPoints[1], (TPoint{4 * 26 + 12, 84}));
}

TEST(ModeleCouleur, RougePurALOuvertureSansCelluleMarquee) {
  TModeleCouleur m;
  m.Ouvrir(0x0000FF);
  EXPECT_EQ(m.HLS(), (TypeHLS{0, 120, 240}));
  EXPECT_EQ(m.Rouge(), 255);
  EXPECT_EQ(m.Vert(), 0);
  EXPECT_EQ(m.Bleu(), 0);
  EXPECT_EQ(m.CelluleMarquee(), -1);
  // The text follows the TColor byte order, blue first, so pure red reads 0000FF and not FF0000.
  EXPECT_EQ(m.TexteHexa(), "0000FF");
}

TEST(ModeleCouleur, UneCouleurDeLaPaletteGardeSesOctetsExacts) {
  TModeleCouleur m;
  m.Ouvrir(0x00FFFFFF);
  EXPECT_EQ(m.CelluleMarquee(), 30);
  // Palette colours must come back byte for byte, which a passage through the coarser HLS scale
  // could not promise.
  for (const TCellulePalette& c : m.Cellules()) {
    m.Ouvrir(c.FColor);
    EXPECT_EQ(RGBCouleur(uint8_t(m.Rouge()), uint8_t(m.Vert()), uint8_t(m.Bleu())), c.FColor);
    EXPECT_GE(m.CelluleMarquee(), 0);
  }
}

// Opening and accepting keeps any colour exactly; the fields' HLS round trips move a channel by at
// most the HLS scale's quantisation, and settle on a colour that then stays.
TEST(ModeleCouleur, UneCouleurResteStableAuFilDesAllersRetoursHLS) {
  TModeleCouleur m;
  // The step adds 13 to red, 14 to green and 15 to blue without a carry, so 18 colours are tried,
  // from black to 0xFFEEDD.
  for (uint32_t v = 0; v < 0x1000000; v += 0x0F0E0D) {
    const auto c = static_cast<TColor>(v);
    m.Ouvrir(c);
    EXPECT_EQ(m.Nouvelle(), c);
    m.ChangerRGB(RougeDe(c), VertDe(c), BleuDe(c));
    EXPECT_EQ(m.Nouvelle(), c);
    TColor precedente = c;
    for (int tour = 0; tour < 6; ++tour) {
      const TypeHLS h = m.HLS();
      m.ChangerHLS(h.H, h.S, h.L);
      m.ChangerRGB(m.Rouge(), m.Vert(), m.Bleu());
      // Measured against the starting colour, not the previous turn, so rounding errors may not
      // add up over the six turns.
      for (auto canal : {RougeDe, VertDe, BleuDe}) EXPECT_LE(std::abs(canal(m.Nouvelle()) - canal(c)), 3) << std::hex << v;
      precedente = m.Nouvelle();
    }
    const TypeHLS h = m.HLS();
    m.ChangerHLS(h.H, h.S, h.L);
    EXPECT_EQ(m.Nouvelle(), precedente) << std::hex << v;
  }
}

TEST(ModeleCouleur, CarreEtLuminance) {
  TModeleCouleur m;
  m.Ouvrir(0x0000FF);
  // In the square, x is the hue and y runs down from full saturation: (80, 0) gives hue 80 and
  // saturation 240, pure green at luminance 120. Positions outside are brought back to the edge,
  // as (-5, 400) shows.
  m.ChoisirDansCarre(80, 0);
  EXPECT_EQ(m.HLS(), (TypeHLS{80, 120, 240}));
  EXPECT_EQ(m.Nouvelle(), 0x0000FF00u);
  m.ChoisirDansCarre(-5, 400);
  EXPECT_EQ(m.HLS().H, 0);
  EXPECT_EQ(m.HLS().S, 0);
  m.ChangerLuminance(240);
  EXPECT_EQ(m.Nouvelle(), 0x00FFFFFFu);
}

TEST(ModeleCouleur, HexadecimalEtPalette) {
  TModeleCouleur m;
  EXPECT_TRUE(m.ChangerHexa("00FF00"));
  EXPECT_EQ(m.Vert(), 255);
  // A refused text leaves the colour as it was, so green is still 255.
  EXPECT_FALSE(m.ChangerHexa("00GG00"));
  EXPECT_EQ(m.Vert(), 255);
  EXPECT_FALSE(m.ChoisirDansPalette(0, 0));  // a corner outside the honeycomb
  EXPECT_TRUE(m.ChoisirDansPalette(4 * 26 + 12, 84 + 13));
  EXPECT_EQ(m.Nouvelle(), 0x00FFFFFFu);
}

TEST(ModeleCouleur, CouleursPersonnalisees) {
  TModeleCouleur m;
  std::vector<std::string> lignes;
  // Decimal digits are read back as hexadecimal: i = 15 gives ColorP=00100015, read as 0x00100015.
  // The letters run from A to R, two more than there are slots.
  for (int i = 0; i < 18; ++i) lignes.push_back("Color" + std::string(1, char('A' + i)) + "=00" + std::to_string(100000 + i));
  lignes[3] = lignes[2];
  lignes[4] = "sans egal";
  m.LireCouleursPerso(lignes);
  EXPECT_EQ(m.Cases()[0], 0x00100000u);
  EXPECT_EQ(m.Cases()[2], 0x00100002u);
  EXPECT_EQ(m.Cases()[3], 0x00100005u);  // the duplicate and the white line took no slot
  EXPECT_EQ(m.Cases()[13], 0x00100015u);
  // Fourteen of the first 16 lines are usable and fill slots 0 to 13; lines Q and R do not fill
  // the two slots left, which stay white.
  EXPECT_EQ(m.Cases()[14], 0x00FFFFFFu);
  const auto ecrites = m.EcrireCouleursPerso();
  ASSERT_EQ(ecrites.size(), 16u);
  EXPECT_EQ(ecrites[0], "ColorA=00100000");
  EXPECT_EQ(ecrites[15], "ColorP=00FFFFFF");
  // White stands for a free slot, and choosing a free slot is refused.
  EXPECT_FALSE(m.ChoisirCase(15));
  EXPECT_THROW(TModeleCouleur().LireCouleursPerso({"ColorA=XYZ"}), EConvertError);
}

TEST(ModeleCouleur, AjouterRemplitLaPremiereCaseLibrePuisEcraseLaDerniere) {
  TModeleCouleur m;
  // Reds 0 to 15 fill the 16 slots in order, then red 16 replaces the one in slot 15.
  for (int i = 0; i < 17; ++i) {
    m.ChangerRGB(i, 0, 0);
    m.AjouterAuxCases();
  }
  EXPECT_EQ(m.Cases()[0], RGBCouleur(0, 0, 0));
  EXPECT_EQ(m.Cases()[15], RGBCouleur(16, 0, 0));
  // Red 3 is already in slot 3, so adding it again must not overwrite the last slot.
  m.ChangerRGB(3, 0, 0);
  m.AjouterAuxCases();
  EXPECT_EQ(m.Cases()[15], RGBCouleur(16, 0, 0));
}

TEST(DialogueCouleur, OuvrirEtAccepter) {
  TVrColorDialog d(nullptr);
  EXPECT_EQ(d.Color, 0x0000FFu);
  d.Color = 0x00123456;
  d.CustomColors = {"ColorA=00ABCDEF"};
  TModeleCouleur m;
  d.PreparerModele(m);
  EXPECT_EQ(m.Ancienne(), 0x00123456u);
  EXPECT_EQ(m.Cases()[0], 0x00ABCDEFu);
  m.ChoisirCase(0);
  d.AccepterModele(m);
  EXPECT_EQ(d.Color, 0x00ABCDEFu);
  EXPECT_EQ(d.CustomColors.size(), 16u);
}

class SelecteurTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the virtual screen exists before the form is
  // created.
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TVrSelecteurCouleur* S = nullptr;
  void SetUp() override {
    F->SetBounds(0, 0, 540, 360);
    S = new TVrSelecteurCouleur(F);
    S->SetParent(F);
    S->SetBounds(0, 0, 528, 343);
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TPoint Ecran(int X, int Y) { return S->ClientToScreen({X, Y}); }
};

TEST_F(SelecteurTest, CliquerDansLaPaletteEtGlisserLaFleche) {
  const TRect p = TVrSelecteurCouleur::RectPalette();
  E.Pilote.Cliquer(Ecran(p.Left + 4 * 26 + 12, p.Top + 84 + 13));
  EXPECT_EQ(S->Modele.Nouvelle(), 0x00FFFFFFu);
  // This corner of the palette's rectangle lies outside the honeycomb, so the click must keep the
  // white chosen before.
  E.Pilote.Cliquer(Ecran(p.Left + 1, p.Top + 1));
  EXPECT_EQ(S->Modele.Nouvelle(), 0x00FFFFFFu);
  const TRect f = TVrSelecteurCouleur::RectFleche();
  E.Pilote.Appuyer(Ecran(f.Left + 5, f.Top + 100));
  // The drag goes on outside the strip and the luminance stops at its end: 50 pixels above the top
  // gives 240, and 50 below the bottom gives 0.
  E.Pilote.Deplacer(Ecran(f.Left + 5, f.Top - 50), ssLeft);
  E.Pilote.Relacher(Ecran(f.Left + 5, f.Top - 50));
  EXPECT_EQ(S->Modele.HLS().L, 240);
  E.Pilote.Appuyer(Ecran(f.Left + 5, f.Top + 100));
  E.Pilote.Deplacer(Ecran(f.Left + 5, f.Bottom + 50), ssLeft);
  EXPECT_EQ(S->Modele.HLS().L, 0);
  E.Pilote.Relacher(Ecran(f.Left + 5, f.Bottom + 50));
}

TEST_F(SelecteurTest, LaMoletteNeChangeLaLuminanceQueSurLeDegrade) {
  S->Modele.Ouvrir(0x808080);
  const int l = S->Modele.HLS().L;
  // 120 is one wheel notch; over the gradient it is worth one unit of luminance.
  E.Pilote.Molette(Ecran(100, 100), 120);
  EXPECT_EQ(S->Modele.HLS().L, l);
  const TRect g = TVrSelecteurCouleur::RectDegrade();
  E.Pilote.Molette(Ecran(g.Left + 2, g.Top + 20), 120);
  EXPECT_EQ(S->Modele.HLS().L, l + 1);
  const TRect c = TVrSelecteurCouleur::RectCarre();
  E.Pilote.Cliquer(Ecran(c.Left + 160, c.Top));
  EXPECT_EQ(S->Modele.HLS().H, 160);
  EXPECT_EQ(S->Modele.HLS().S, 240);
}

}  // namespace

namespace {
TEST(ImagesSelecteur, SelecteurOuvertSurUneCouleurDeLaPalette) {
  TEcranVirtuel e;
  TForm* f = Application().CreateForm<TForm>();
  f->SetBounds(0, 0, 528, 343);
  auto* s = new TVrSelecteurCouleur(f);
  s->SetParent(f);
  s->Modele.Ouvrir(0x00D2B111);  // #11B1D2, a cell of row 6
  s->Modele.ChangerRGB(0x11, 0xB1, 0xD2);
  s->Modele.AjouterAuxCases();
  f->Show();
  e.Pilote.JusquAuRepos();
  ComparerAvecReferenceGraphique(e.Pilote.Image(f->Fenetre().Id()), "selecteur_couleur");
}
}  // namespace
