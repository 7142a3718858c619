/*
 * Checks the chart's layout, hit testing, options and drawing. Most tests add series to a chart
 * bound to a recording canvas, draw it, then read the rectangles and scales left by the drawing or
 * the calls the canvas recorded. Drawing must come first, since it is what computes the value
 * rectangles, the axis and the statistics. The last tests draw on a real image instead, once per
 * theme, and compare it with a reference picture.
 */
#include "charts/VrDrawGraphiques.h"

#include <gtest/gtest.h>

#include "ReferencesGraphiques.h"
#include "core/OptionsLibrairies.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/CanvasEnregistreur.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

// A chart drawn on a recording canvas, whose fixed text metric makes the layout computable by hand:
// "0" is 6 x 13 pixels in the default font.
class GraphiqueTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  // Declared before the chart, which is given its address, so the chart is destroyed first and the
  // pointer never outlives the canvas.
  TCanvasEnregistreur Enregistreur{{400, 300}};
  TVrDrawGraphique G{nullptr};
  void SetUp() override {
    G.SetBounds(0, 0, 400, 300);
    G.FixerCanvasExterne(&Enregistreur);
  }
  void Dessiner() { G.DessinerTampon(400, 300); }
  TSerie* Barres(std::initializer_list<double> AValeurs, const std::string& ANom = "Ventes") {
    // The last argument selects the kind of series: 1 draws bars, 0 draws points.
    TSerie* s = G.CreateSerie(ANom, 0x0000C0, 1);
    int i = 0;
    for (double v : AValeurs) s->AddValue("v" + std::to_string(++i), v);
    return s;
  }
};

TEST_F(GraphiqueTest, MiseEnPageDUnHistogramme) {
  Barres({10, 20, 30, 40});
  Dessiner();
  EXPECT_EQ(G.TextHeight(), 13);
  EXPECT_EQ(G.LegendSize(), (TSize{69, 14}));
  // The automatic scale starts at the smallest value, 10, and not at zero. The zero line, being
  // off the scale, is put at the bottom of the plot.
  EXPECT_EQ(G.OrdValues(), (std::vector<double>{10, 15, 20, 25, 30, 35, 40}));
  EXPECT_EQ(G.GraphAxisOptions.MinOrd(), 10);
  EXPECT_EQ(G.GraphAxisOptions.MaxOrd(), 40);
  EXPECT_EQ(G.OrdAxisX(), 38);
  // The plot ends where the last slot ends (38 + 4 x 67), not at 400 - 20 - 69.
  EXPECT_EQ(G.GraphRect(), Rect(38, 32, 306, 274));
  EXPECT_EQ(G.ZeroY(), 274);
  EXPECT_EQ(G.AbsSlotWidth(), 67);
  EXPECT_EQ(G.VisibleCount(), 4);
  const TSerie& s = *G.Series[0];
  // The bar for 10 sits at the bottom of the scale and keeps a height of one pixel. For 20, the
  // plot's 242 pixels cover 30 units, so the bar rises by 242 x 10 / 30, cut to 80, and its top is
  // 274 - 80 = 194. Bars start 67 pixels apart and are 66 wide.
  EXPECT_EQ(s[0]->ValRect, Rect(39, 274, 105, 275));
  EXPECT_EQ(s[1]->ValRect, Rect(106, 194, 172, 275));
  EXPECT_EQ(s[3]->ValRect, Rect(240, 32, 306, 275));
  EXPECT_EQ(s.SerieLgdRect, Rect(316, 32, 400, 45));
}

TEST_F(GraphiqueTest, ChaqueBarreSeRetrouveEnSonCentre) {
  // The values include a negative, a zero and a NaN, as each takes a different path to its
  // rectangle.
  Barres({12, -4, 30, 7, std::nan(""), 18, 0}, "A");
  Barres({5, 9, -11, 22, 3, 1, 2}, "B");
  TSerie* points = G.CreateSerie("P", 0xC00000, 0);
  for (double v : {3, 8, 1, 4, 9, 2, 6}) points->AddValue("", v);
  Dessiner();
  int trouvees = 0;
  for (TSerie* s : G.Series)
    for (TGraphValue* v : *s) {
      if (v->EstNan()) {
        EXPECT_EQ(v->ValRect, TRect{});
        continue;
      }
      // The centre is taken from ValRectMin and not from ValRect, because a value at zero has
      // almost no height to aim at.
      const TRect r = v->ValRectMin();
      const TPoint c{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      EXPECT_EQ(G.ValueAt(c.X, c.Y), v) << s->SerieName << " " << v->ValId;
      ++trouvees;
    }
  // Three series of seven values, less the NaN, which has no rectangle and cannot be hit.
  EXPECT_EQ(trouvees, 20);
  EXPECT_EQ(G.ValueAt(1, 1), nullptr);
}

TEST_F(GraphiqueTest, DeuxSeriesCoteACoteLaSecondeDecaleeDUneLargeurDeBarre) {
  Barres({10, 20});
  Barres({15, 25});
  Dessiner();
  // Two bar series share one slot, so each gets half of it and the second starts one half further
  // right.
  const int barW = G.AbsSlotWidth() / 2;
  EXPECT_EQ((*G.Series[1])[0]->ValRect.Left - (*G.Series[0])[0]->ValRect.Left, barW);
}

TEST_F(GraphiqueTest, BarresEmpileesAvecLeursTotaux) {
  G.GraphDrawOptions.Set(&TGraphDrawOptions::DrawBarStyle, TDrawBarStyle::bsRepartition);
  Barres({2});
  Barres({3});
  Barres({5});
  Dessiner();
  // The stack is 2 + 3 + 5 = 10. Each bar starts where the one below ends: the first covers 0 to
  // 2, the second starts at 2 and the third ends at the total.
  EXPECT_EQ(G.AbsSums(), std::vector<double>{10});
  EXPECT_EQ(G.GraphAxisOptions.MinOrd(), 0);
  const TGraphValue* a = (*G.Series[0])[0];
  const TGraphValue* b = (*G.Series[1])[0];
  const TGraphValue* c = (*G.Series[2])[0];
  EXPECT_EQ(a->ValRect.Top, G.YOrdonnee(2));
  EXPECT_EQ(b->ValRect.Bottom, G.YOrdonnee(2));
  EXPECT_EQ(c->ValRect.Top, G.YOrdonnee(10));
}

TEST_F(GraphiqueTest, DonneesNegativesSeulesLeZeroEnHaut) {
  Barres({-3, -9});
  Dessiner();
  // With negative data alone the zero line moves to the top of the plot and the bars hang from it.
  EXPECT_EQ(G.ZeroY(), G.GraphRect().Top);
  const TGraphValue* v = (*G.Series[0])[1];
  EXPECT_EQ(v->ValRect.Top, G.ZeroY());
  EXPECT_GT(v->ValRect.Bottom, v->ValRect.Top);
}

TEST_F(GraphiqueTest, TrenteAbscissesDeQuaranteDefilent) {
  // The maximum is set before the minimum: on a new chart a minimum set alone is refused, as
  // LesOptionsSeBornent shows with 5.
  G.GraphBarSizes.SetMaxSize(100);
  G.GraphBarSizes.SetMinSize(40);
  TSerie* s = G.CreateSerie("S", 0xFF, 1);
  for (int i = 0; i < 30; ++i) s->AddValue("", i + 1);
  Dessiner();
  // The minimum bar size of 40 plus one pixel makes the slot. Thirty such slots need 1230 pixels,
  // more than the 400 of the chart, so the later values are out of view and have an empty
  // rectangle.
  EXPECT_EQ(G.AbsSlotWidth(), 41);
  EXPECT_LT(G.VisibleCount(), 30);
  EXPECT_EQ(G.FirstAbs(), 0);
  EXPECT_EQ((*s)[29]->ValRect, TRect{});
  EXPECT_EQ(G.ValueAt((*s)[0]->ValRect.Left + 5, (*s)[0]->ValRect.Bottom - 2), (*s)[0]);
}

TEST_F(GraphiqueTest, MoyenneEtMediane) {
  TSerie* s = Barres({4, 1, 3});
  s->SerieShowMedian = true;
  TSerie* t = Barres({2, std::nan(""), 4});
  t->SerieShowMean = true;
  TSerie* u = Barres({4, 1, 3, 2});
  u->SerieShowMedian = true;
  Dessiner();
  // Sorted, the first series is 1, 3, 4 and its middle is 3. The NaN adds nothing to the sum but
  // is counted in the divisor, so the mean is 6 / 3 = 2. With four values the median is halfway
  // between 2 and 3.
  EXPECT_EQ(s->SerieMedian, 3);
  EXPECT_EQ(t->SerieMean, 2);
  EXPECT_EQ(u->SerieMedian, 2.5);
}

TEST_F(GraphiqueTest, LesOptionsSeBornent) {
  G.GraphAxisOptions.SetPenWidth(20);
  // Out-of-range values are brought back to the nearest limit: a width of 20 becomes 8, and a
  // single line becomes 2.
  EXPECT_EQ(G.GraphAxisOptions.PenWidth(), 8);
  G.GraphAxisOptions.SetNbMinOrdLines(1);
  EXPECT_EQ(G.GraphAxisOptions.NbMinOrdLines(), 2);
  G.GraphAxisOptions.SetMinOrd(50);
  EXPECT_EQ(G.GraphAxisOptions.MinOrd(), 10);
  G.GraphBarSizes.SetMinSize(5);
  EXPECT_EQ(G.GraphBarSizes.MinSize(), 0);
  // An equal minimum and maximum is accepted when both are given in one call.
  G.GraphBarSizes.SetMinMaxSize(5, 5);
  EXPECT_EQ(G.GraphBarSizes.MinSize(), 5);
  G.GraphBarSizes.SetMinMaxSize(5, 9);
  EXPECT_EQ(G.GraphBarSizes.MaxSize(), 5);
}

TEST_F(GraphiqueTest, UnGraphiqueVideDessineSesAxesSansValeur) {
  Dessiner();
  EXPECT_EQ(G.NbAbs(), 0);
  EXPECT_FALSE(Enregistreur.AppelsDe("Polyline").empty());
  EXPECT_EQ(G.ValueAt(200, 150), nullptr);
}

TEST_F(GraphiqueTest, LesAbscissesRestentQuandLaSerieRaccourcit) {
  TSerie* s = Barres({1, 2, 3});
  // This first drawing registers the three abscissas; the second must not drop the one whose value
  // was deleted.
  Dessiner();
  s->Delete(2);
  Dessiner();
  EXPECT_EQ(G.Abscisses().size(), 3u);
}

TEST_F(GraphiqueTest, UnEvenementDeDessinPeutSauterUneValeur) {
  Barres({5, 6});
  int apres = 0;
  // Setting ADefaut to false skips the value's drawing and also its after-draw event, so of the
  // two values the one with ValId 1 is counted.
  G.OnValDrawEvt = [](TVrDrawGraphique*, TCanvas&, TGraphValue* V, bool& ADefaut) { ADefaut = V->ValId != 0; };
  G.OnValAfterDrawEvt = [&](TVrDrawGraphique*, TCanvas&, TGraphValue*, bool&) { ++apres; };
  Dessiner();
  EXPECT_EQ(apres, 1);
}

TEST_F(GraphiqueTest, AssignCopieLesSeriesEtLesOptions) {
  TVrDrawGraphique source(nullptr);
  source.ChargerExemples();
  source.GraphStrings.SetTitle("Copie");
  source.GraphAxisOptions.SetPenWidth(3);
  source.GraphDrawOptions.Set(&TGraphDrawOptions::DrawBarStyle, TDrawBarStyle::bsRepartition);
  G.Assign(source);
  ASSERT_EQ(G.Series.Count(), 3);
  EXPECT_EQ(G.Series[0]->SerieName, "Sample Bars");
  EXPECT_EQ((*G.Series[1])[3]->ValName, "DESIGN 4");
  // The copy is deep: the values are new objects and point back to the series of the receiving
  // chart, not to the source's.
  EXPECT_NE((*G.Series[0])[0], (*source.Series[0])[0]);
  EXPECT_EQ((*G.Series[0])[0]->ValSerie, G.Series[0]);
  EXPECT_EQ(G.GraphStrings.Title(), "Copie");
  EXPECT_EQ(G.GraphAxisOptions.PenWidth(), 3);
  EXPECT_EQ(G.GraphDrawOptions.DrawBarStyle, TDrawBarStyle::bsRepartition);
}

TEST_F(GraphiqueTest, UneLegendePlusLongueQueLeGraphiqueSArreteAvecUneFleche) {
  G.SetBounds(0, 0, 400, 120);
  for (int i = 0; i < 12; ++i) Barres({1, 2}, "Serie " + std::to_string(i));
  // Dessiner is not used here because it draws at a fixed 400 x 300. Twelve rows of 13 pixels need
  // 156, more than the 120 available.
  G.DessinerTampon(400, 120);
  EXPECT_LE(G.LegendSize().cy, G.GraphRect().Height());
  EXPECT_FALSE(G.Series[0]->SerieLgdRect.IsEmpty());
  EXPECT_TRUE(G.Series[11]->SerieLgdRect.IsEmpty());
  EXPECT_FALSE(Enregistreur.AppelsDe("Polygon").empty());  // the arrow
}

TEST_F(GraphiqueTest, UneAireDePointsCoupeeParUnTrouFaitDeuxSurfaces) {
  TSerie* s = G.CreateSerie("Aire", 0x0000A000, 0);
  s->SerieArea = true;
  for (double v : {3.0, 5.0, std::nan(""), 4.0, 6.0}) s->AddValue("", v);
  Dessiner();
  int surfaces = 0;
  // A surface may be recorded as a polygon with the series colour in its brush or as a filled path
  // with the colour in its flags, so both forms are counted. The NaN splits the points into 3, 5
  // and 4, 6.
  for (const auto& a : Enregistreur.Appels())
    surfaces += (a.Nom == "Polygon" && a.Brush.Color == 0x0000A000) || (a.Nom == "RemplirChemin" && a.Flags == 0x0000A000);
  EXPECT_EQ(surfaces, 2);
  EXPECT_EQ((*s)[2]->ValRect, TRect{});
}

TEST_F(GraphiqueTest, UneValeurNegativeSousUnZeroEnBasEstMarqueeMoins) {
  // The automatic scale is turned off so that it stays at 0 to 20 and -3 falls below it, with the
  // zero line at the bottom.
  G.GraphAxisOptions.SetAutoOrds(false);
  G.GraphAxisOptions.SetMaxOrd(20);
  G.GraphAxisOptions.SetMinOrd(0);
  Barres({5, -3});
  Dessiner();
  EXPECT_EQ(G.ZeroY(), G.GraphRect().Bottom);
  bool moins = false;
  for (const auto& a : Enregistreur.AppelsDe("TextOut"))
    moins |= a.Texte == "-" && std::abs(a.Valeurs[1] - (G.GraphRect().Bottom + 8 - 13)) <= 1;
  EXPECT_TRUE(moins);
}

// One picture per theme of bars, points with an area, a band series, mean line, legend and title.
class ImagesGraphique : public ::testing::TestWithParam<bool> {};

TEST_P(ImagesGraphique, BarresEtPoints) {
  TEcranVirtuel e;
  // Set before the chart is built, so its construction and its drawing both see the theme; the
  // destructor puts the previous one back.
  const TThemeDuTest theme(GetParam());
  TImage image(480, 320, clNone);
  {
    TVrDrawGraphique g(nullptr);
    g.SetBounds(0, 0, 480, 320);
    TCanvasImage canvas(image);
    g.FixerCanvasExterne(&canvas);
    g.GraphStrings.SetTitle("Ventes par trimestre");
    TSerie* b1 = g.CreateSerie("Nord", 0x00C07030, 1);
    TSerie* b2 = g.CreateSerie("Sud", 0x003080E0, 1);
    TSerie* p = g.CreateSerie("Objectif", 0x0000A000, 0);
    p->SerieArea = false;
    p->SerieDotShape = 1;
    // The -4 places the zero line inside the plot, so the picture shows bars on both sides of it.
    const double nord[] = {12, 18, -4, 25, 9}, sud[] = {7, 22, 5, 14, 16}, obj[] = {10, 15, 8, 20, 12};
    for (int i = 0; i < 5; ++i) {
      b1->AddValue("", nord[i]);
      b2->AddValue("", sud[i]);
      p->AddValue("", obj[i]);
    }
    b1->SerieShowMean = true;
    g.DessinerTampon(480, 320);
    // The drawing is finished and the canvas and chart are destroyed before the image is compared.
    canvas.Terminer();
  }
  // Each theme has its own reference. Up to 768 pixels may differ, one in 200 of the 480 x 320
  // image.
  ComparerAvecReferenceGraphique(image, GetParam() ? "graphique_barres_sombre" : "graphique_barres_clair");
}

// The parameter is the dark flag, so true is named Sombre, in step with the reference picture
// chosen in the test.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesGraphique, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

}  // namespace
