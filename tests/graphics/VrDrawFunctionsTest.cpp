#include "graphics/VrDrawFunctions.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasEnregistreur.h"

namespace {

TEST(Fleches, SizesAndUnknownDirection) {
  EXPECT_EQ(TailleFleche(8, dfDroite), (TSize{5, 10}));
  EXPECT_EQ(TailleFleche(8, dfCoin), (TSize{7, 7}));
  EXPECT_EQ(TailleFleche(8, 9), (TSize{0, 0}));
  TCanvasEnregistreur C;
  EXPECT_EQ(DessinerFleche(C, 0, 0, 8, 5, clBlack, clBlack), TRect{});
  EXPECT_TRUE(C.Appels().empty());
}

TEST(Fleches, TriangleAndSnapshot) {
  TCanvasEnregistreur C;
  C.Pen.Color = clBlue;
  const TRect r = DessinerFleche(C, 10, 20, 8, dfDroite, clRed, clRed);
  EXPECT_EQ(r, Rect(10, 20, 15, 30));
  EXPECT_EQ(C.AppelsDe("Polygon")[0].Valeurs, (std::vector<int>{10, 20, 15, 25, 10, 30}));
  EXPECT_EQ(C.AppelsDe("Polygon")[0].Pen.Color, clRed);
  EXPECT_EQ(C.Pen.Color, clBlue);
  const TRect t = DessinerFlecheAvecTige(C, 0, 0, 8, dfDroite, clNone, clNone);
  EXPECT_EQ(t, Rect(0, 0, 9, 10));
}

TEST(Cases, TickIsDrawnTwiceThePenWidthAndLeavesWidthOne) {
  TCanvasEnregistreur C;
  C.Pen.Width = 2;
  TypeEtatCaseACocher e;
  e.Coche = true;
  DessinerCocheGDI(C, 0, 0, 13, e);
  const auto t = C.AppelsDe("Polyline");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].Valeurs[1], t[0].Valeurs[1] + 1);
  EXPECT_EQ(C.Pen.Width, 1);
  C.Vider();
  DessinerRadioGDI(C, 0, 0, 12, e);  // size made odd upwards: 13, inset 13 div 4 + 1 = 4
  const auto el = C.AppelsDe("Ellipse");
  ASSERT_EQ(el.size(), 2u);
  EXPECT_EQ(el[1].Valeurs, (std::vector<int>{4, 4, 9, 9}));
}

TEST(Voiles, EmptyRectangleDoesNothing) {
  TCanvasEnregistreur C;
  VoilerRect(C, 80, Rect(5, 5, 5, 10), clRed, clBlue);
  EXPECT_TRUE(C.Appels().empty());
  VoilerRectCouleur(C, Rect(0, 0, 10, 10), 1);
  const auto m = C.AppelsDe("MelangerRect");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Alpha, 80);
  EXPECT_EQ(TColor(m[0].Flags), TColor(0x008000));
}

TEST(ContenuBouton, CaptionOnlyCentredAndPictoOnlyCentredVertically) {
  TCanvasEnregistreur C;
  TParamContenuBouton p;
  p.Bouton = Rect(0, 0, 100, 30);
  p.Libelle = "Valider";
  p.TailleTexte = {40, 13};
  p.LargeurTexte = true;
  p.AlignementTexte = 2;
  auto r = PlacerContenuBouton(C, p);
  EXPECT_EQ(r.Texte.Left, 30);
  EXPECT_EQ(r.Texte.Width(), 40);
  TImage img(16, 10);
  p.Libelle.clear();
  p.Image = &img;
  p.AlignementPicto = 2;
  r = PlacerContenuBouton(C, p);
  EXPECT_EQ(r.Picto.Top, (30 - r.Picto.Height()) / 2);
  EXPECT_EQ(r.Picto.Left, (100 - r.Picto.Width()) / 2);
}

TEST(ContenuBouton, DrawsPictoFirstThenCaptionOnAClearBrush) {
  TCanvasEnregistreur C;
  C.SetMetrique(6, 13);
  TParamContenuBouton p;
  p.Bouton = Rect(0, 0, 120, 30);
  p.Libelle = "Ouvrir";
  p.TailleTexte = {36, 13};
  p.LargeurTexte = true;
  p.TroisPoints = true;
  p.Espacement = 2;
  const auto r = DessinerContenuBouton(C, p);
  const auto appels = C.Appels();
  ASSERT_FALSE(appels.empty());
  EXPECT_EQ(appels.front().Nom, "RemplirChemin");  // the dots come first
  const auto t = C.AppelsDe("DrawText");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().Brush.Style, TBrushStyle::bsClear);
  EXPECT_EQ(t.back().Texte, "Ouvrir");
  EXPECT_EQ(C.Brush.Style, TBrushStyle::bsSolid);
  EXPECT_EQ(r.Picto.Width(), 13 - 4);
}

}  // namespace
