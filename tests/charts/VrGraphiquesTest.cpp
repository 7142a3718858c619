/*
 * Drives a bar chart on a virtual screen with simulated mouse, wheel and keyboard, then checks its
 * state, its events and sometimes its pixels. Each test first builds the chart through the
 * fixture, which shows the form and lets it settle, since bar rectangles exist only after a
 * drawing. Clicks are aimed at those rectangles, converted to screen coordinates. After an action
 * that redraws later, the test waits for the screen to settle before it looks again.
 */
#include "charts/VrGraphiques.h"

#include <gtest/gtest.h>

#include "graphics/ReferencesImages.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

// The virtual screen is declared first because members are built in that order, and the form needs
// it. The chart and its series stay null until Creer is called.
class GraphiqueInteractifTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TVrGraphique* G = nullptr;
  TSerie* S = nullptr;
  std::vector<int> Selections;

  // A minimum bar size is set only when asked for: 30 bars of at least 40 pixels need 1200, far
  // more than the 480 of the chart, which forces scrolling. Without it the bars shrink to fit.
  void Creer(int ANombre, int AMinSize = 0) {
    F->SetBounds(0, 0, 520, 360);
    G = new TVrGraphique(F);
    G->SetParent(F);
    G->SetBounds(10, 10, 480, 320);
    G->BeginUpdate();
    if (AMinSize > 0) G->GraphBarSizes.SetMinMaxSize(AMinSize, 200);
    S = G->CreateSerie("Ventes", 0x00C07030, 1);
    // Spreads the heights without randomness: six bars get 5, 12, 8, 15, 11 and 7.
    for (int i = 0; i < ANombre; ++i) S->AddValue("v" + std::to_string(i + 1), 5 + (i * 7) % 11);
    G->EndUpdate();
    // Connected after the chart is filled, so the list holds just what the test itself provokes.
    G->OnAbsSelectionEvent = [this](TVrGraphique*, int A) { Selections.push_back(A); };
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TPoint Ecran(int X, int Y) const { return G->ClientToScreen({X, Y}); }
  TPoint CentreBarre(int I) const {
    const TRect r = (*S)[I]->ValRectMin();
    return Ecran((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  TImage Fenetre() { return E.Pilote.Image(F->Fenetre().Id()); }
};

TEST_F(GraphiqueInteractifTest, UnClicSelectionneLAbscisseEtLesFlechesLaDeplacent) {
  Creer(6);
  const TImage avant = Fenetre();
  E.Pilote.Cliquer(CentreBarre(1));
  // SelAbs counts from 1 while CentreBarre counts from 0, hence 2 for the bar at index 1.
  EXPECT_EQ(G->SelAbs(), 2);
  EXPECT_EQ(Selections, std::vector<int>{2});
  EXPECT_GT(PixelsDifferents(avant, Fenetre(), 8), 0);
  E.Pilote.Touche(VK_RIGHT);
  EXPECT_EQ(G->SelAbs(), 3);
  E.Pilote.Touche(VK_LEFT);
  E.Pilote.Touche(VK_LEFT);
  EXPECT_EQ(G->SelAbs(), 1);
  // One event per change, for keys as for clicks: the click gives 2, right gives 3, and left twice
  // gives 2 then 1.
  EXPECT_EQ(Selections, (std::vector<int>{2, 3, 2, 1}));
  // Left of the plot there is no abscissa, so the click clears the selection and the window must
  // look as it did before the first click.
  E.Pilote.Cliquer(Ecran(2, 100));
  EXPECT_EQ(G->SelAbs(), -1);
  EXPECT_EQ(PixelsDifferents(avant, Fenetre(), 8), 0);
}

TEST_F(GraphiqueInteractifTest, AvecUnClicSurValeurLesClicsNeSelectionnentPlus) {
  Creer(6);
  TGraphValue* cliquee = nullptr;
  G->OnValueLClick = [&](TVrGraphique*, TSerie*, TGraphValue* V, int, int) { cliquee = V; };
  E.Pilote.Cliquer(CentreBarre(4));
  EXPECT_EQ(cliquee, (*S)[4]);
  // At most 0 means nothing selected. The handler takes the click over, so the selection event
  // stays silent too.
  EXPECT_LE(G->SelAbs(), 0);
  EXPECT_TRUE(Selections.empty());
}

TEST_F(GraphiqueInteractifTest, LaCibleSuitUnGlisserAuDelaDeLaDistanceDuDoubleClic) {
  Creer(6);
  const TRect g = G->GraphRect();
  const TPoint depart = Ecran(g.Left + 30, g.Top + 30);
  E.Pilote.Appuyer(depart);
  // A move of 2 by 1 pixels still counts as a click, so no target is drawn; the later move of 40
  // by 20 goes beyond the double-click distance.
  E.Pilote.Deplacer({depart.X + 2, depart.Y + 1}, ssLeft);
  EXPECT_FALSE(G->CibleDessinee());
  std::string texte;
  G->OnTargetTextEvent = [&](TVrGraphique*, int, int, double, double, std::string& T) { texte = T; };
  E.Pilote.Deplacer({depart.X + 40, depart.Y + 20}, ssLeft);
  EXPECT_TRUE(G->CibleDessinee());
  EXPECT_NE(texte.find(" / "), std::string::npos);
  E.Pilote.Relacher({depart.X + 40, depart.Y + 20});
  EXPECT_FALSE(G->CibleDessinee());
}

TEST_F(GraphiqueInteractifTest, LeSurvolDUneValeurOuDeLaLegendeEncadreSaSerie) {
  Creer(6);
  E.Pilote.Deplacer(CentreBarre(3));
  EXPECT_EQ(G->SerieEncadree(), S);
  E.Pilote.Deplacer(Ecran(2, 2));
  EXPECT_EQ(G->SerieEncadree(), nullptr);
  // The legend rectangle is in chart coordinates, like the bars, so Ecran converts both.
  const TRect l = S->SerieLgdRect;
  E.Pilote.Deplacer(Ecran(l.Left + 3, l.Top + 3));
  EXPECT_EQ(G->SerieEncadree(), S);
}

TEST_F(GraphiqueInteractifTest, LaBandeDeDefilementResteSousLesAbscissesQuandLaFenetreChangeDeTaille) {
  Creer(30, 40);
  G->SetAlign(TAlign::alClient);
  ASSERT_TRUE(G->DefilementVisible());
  EXPECT_EQ(G->ScrollBar()->Align(), TAlign::alBottom);
  EXPECT_TRUE(G->ScrollBar()->AlignWithMargins());
  struct Taille {
    const char* Nom;
    int Largeur, Hauteur;
  };
  // Even at 700 pixels, 30 bars of 40 do not fit, so the band remains visible at both sizes.
  for (const Taille t : {Taille{"plus grande", 700, 420}, Taille{"plus petite", 400, 300}}) {
    // The user resizes the window: the desktop gives it new bounds and tells the program.
    E.Redimensionner(F->Fenetre(), RectTaille(0, 0, t.Largeur, t.Hauteur));
    // The chart draws itself again once the resizing pauses.
    E.Pilote.Avancer(1000);
    ASSERT_EQ(G->Width(), t.Largeur) << t.Nom;
    const TRect bande = G->RectDefilement();
    // The band sticks out by its own height on either side: that is the room for its arrows, and
    // it leaves the track lined up with the plot.
    EXPECT_EQ(bande.Left, G->GraphRect().Left - bande.Height()) << t.Nom;
    EXPECT_EQ(bande.Right, G->GraphRect().Right + bande.Height()) << t.Nom;
    EXPECT_EQ(bande.Bottom, G->Height() - 1) << t.Nom;
  }
}

TEST_F(GraphiqueInteractifTest, LesAbscissesQuiNeTiennentPasDefilentALaMoletteEtALaBande) {
  Creer(30, 40);
  ASSERT_TRUE(G->DefilementVisible());
  EXPECT_LT(G->VisibleCount(), 30);
  EXPECT_EQ(G->FirstAbs(), 0);
  E.Pilote.Molette(Ecran(200, 100), 120);
  // A positive notch moves on by one abscissa, towards the later ones.
  EXPECT_EQ(G->FirstAbs(), 1);
  // Every visible bar is still found at its centre after scrolling.
  for (int j = G->FirstAbs(); j <= G->LastAbs(); ++j) {
    const TRect r = (*S)[j]->ValRectMin();
    EXPECT_EQ(G->ValueAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), (*S)[j]);
  }
  // A value scrolled out loses its rectangle; a stale one would still answer to clicks at its old
  // place.
  EXPECT_EQ((*S)[0]->ValRect, TRect{});
  // The scroll bar: a click on its track after the thumb pages on, its arrow steps by one.
  TVrScrollBar& barre = *G->ScrollBar();
  const TRect bande = G->RectDefilement();
  EXPECT_EQ(bande.Left, G->GraphRect().Left - bande.Height()) << "an arrow's width before the slots";
  EXPECT_EQ(bande.Right, G->GraphRect().Right + bande.Height()) << "and after them";
  EXPECT_EQ(bande.Bottom, G->Height() - 1);
  // Kept beside the test program, to look at.
  E.Pilote.EnregistrerPng(F->Fenetre().Id(), "graphique_defilement.png");
  const TGeometrieBarre geo = barre.Geometrie();
  // Aims halfway between the end of the thumb and the end of the track, so the click pages forward
  // by VisibleCount.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(barre, (geo.Pouce.Right + geo.Piste.Right) / 2, barre.Height() / 2));
  EXPECT_EQ(G->FirstAbs(), 1 + G->VisibleCount());
  EXPECT_EQ(barre.Position(), G->FirstAbs());
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(barre, (geo.FlecheAvant.Left + geo.FlecheAvant.Right) / 2, barre.Height() / 2));
  // One less than after the page: this arrow steps back, from 1 + VisibleCount to VisibleCount.
  EXPECT_EQ(G->FirstAbs(), G->VisibleCount());
  // The thumb dragged to the end shows the last abscissas.
  const TGeometrieBarre g2 = barre.Geometrie();
  const int y = barre.Height() / 2;
  E.Pilote.Appuyer(TEcranVirtuel::Ecran(barre, (g2.Pouce.Left + g2.Pouce.Right) / 2, y));
  // Dragging 40 pixels past the track must stop at the last page, where the last of 30 values has
  // index 29.
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(barre, g2.Piste.Right + 40, y), ssLeft);
  E.Pilote.Relacher(TEcranVirtuel::Ecran(barre, g2.Piste.Right + 40, y));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(G->LastAbs(), 29);
  E.Pilote.Molette(Ecran(200, 100), -120);
  E.Pilote.Molette(Ecran(200, 100), -120);
  E.Pilote.Cliquer(Ecran(200, 100));
  E.Pilote.Touche(VK_RIGHT);
  // Forty notches exceed the 30 abscissas, so this checks that the wheel also stops at the end.
  for (int i = 0; i < 40; ++i) E.Pilote.Molette(Ecran(200, 100), 120);
  EXPECT_EQ(G->LastAbs(), 29);
}

TEST_F(GraphiqueInteractifTest, CtrlMoletteElargitLesBarresEtCtrlZeroLesRend) {
  Creer(6);
  ASSERT_FALSE(G->DefilementVisible());
  E.Pilote.Molette(Ecran(200, 100), 120, ssCtrl);
  EXPECT_EQ(G->GraphBarSizes.MinSize(), 1);
  E.Pilote.Molette(Ecran(200, 100), 120, ssCtrl);
  EXPECT_EQ(G->GraphBarSizes.MinSize(), 2);
  // Zooming sets minimum and maximum alike, which fixes the bar width; 0 for both hands the width
  // back to the chart.
  EXPECT_EQ(G->GraphBarSizes.MaxSize(), 2);
  for (int i = 0; i < 120; ++i) E.Pilote.Molette(Ecran(200, 100), 120, ssCtrl);
  EXPECT_TRUE(G->DefilementVisible());
  E.Pilote.Cliquer(Ecran(200, 100));
  E.Pilote.Touche('0', ssCtrl);
  EXPECT_EQ(G->GraphBarSizes.MinSize(), 0);
  EXPECT_EQ(G->GraphBarSizes.MaxSize(), 0);
  // The sizes change at once, but whether the band shows is settled by the next drawing.
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(G->DefilementVisible());
}

TEST_F(GraphiqueInteractifTest, CtrlREmpileLesBarresSeulementEnOrdonneesAutomatiques) {
  Creer(6);
  E.Pilote.Cliquer(Ecran(2, 2));
  E.Pilote.Touche('R', ssCtrl);
  EXPECT_EQ(G->GraphDrawOptions.DrawBarStyle, TDrawBarStyle::bsRepartition);
  // With fixed ordinates the key is ignored: the second Ctrl+R leaves the stacked style as it was.
  G->GraphAxisOptions.SetAutoOrds(false);
  E.Pilote.Touche('R', ssCtrl);
  EXPECT_EQ(G->GraphDrawOptions.DrawBarStyle, TDrawBarStyle::bsRepartition);
}

TEST_F(GraphiqueInteractifTest, LIndiceDUneValeur) {
  Creer(6);
  (*S)[2]->ValName = "Ventes";
  std::string texte;
  THintInfo info;
  info.HintStr = &texte;
  // The hint message expects chart coordinates, so the screen conversion made by CentreBarre is
  // undone.
  const TPoint c = G->ScreenToClient(CentreBarre(2));
  info.CursorPos = c;
  G->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  // The value bears the same name as its series, so the name is written once; the next hint shows
  // series, value name and number on three lines.
  EXPECT_EQ(texte, "Ventes\r\n" + (*S)[2]->ValDoubleToString());
  const TPoint d = G->ScreenToClient(CentreBarre(3));
  info.CursorPos = d;
  G->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(texte, "Ventes\r\nv4\r\n" + (*S)[3]->ValDoubleToString());
  G->OnValueHint = [](TVrGraphique*, TSerie*, TGraphValue*, bool& AShow, std::string&) { AShow = false; };
  // Still holds the previous hint, which would hide a handler that fails to suppress the text.
  texte.clear();
  G->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_TRUE(texte.empty());
}

TEST_F(GraphiqueInteractifTest, FinDeMiseAJourNeDessineQuUneFois) {
  Creer(6);
  const int avant = G->NombreDessins();
  G->BeginUpdate();
  G->GraphAxisOptions.SetPenWidth(2);
  G->GraphStrings.SetTitle("Autre");
  G->GraphDrawOptions.SetDotSize(6);
  G->EndUpdate();
  E.Pilote.JusquAuRepos();
  // Three settings changed between BeginUpdate and EndUpdate cost a single drawing, counted once
  // the screen is at rest.
  EXPECT_EQ(G->NombreDessins(), avant + 1);
}

}  // namespace
