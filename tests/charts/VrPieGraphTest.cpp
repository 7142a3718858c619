/*
 * Tests the pie chart and its legend on a virtual screen: how small shares are gathered, how
 * points map to slices, labels and legend rows, and how mouse, wheel and keys act. The fixture
 * builds the chart, optionally ties a legend to it, and lets the screen settle, because angles and
 * rectangles are filled in by drawing. Fields set directly need a redraw before their effect can
 * be read. The image tests build their own form for each theme and compare the capture with a
 * stored reference.
 */
#include "charts/VrPieGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VerificationsTest.h"
#include "ReferencesGraphiques.h"
#include "core/OptionsLibrairies.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/Format.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The virtual screen comes before the form because members are built in declaration order. The
// legend pointer stays null unless Creer is asked for one.
class PieTest : public ::testing::Test {
 protected:
  TEcranVirtuel E;
  TForm* F = Application().CreateForm<TForm>();
  TVrPieGraph* P = nullptr;
  TVrPieLegend* L = nullptr;
  // Values are named from 1 but indexed from 0, so Part 2 is Serie()[1]. The six colours repeat
  // from the seventh value on.
  void Creer(std::initializer_list<double> AValeurs, bool ALegende = false) {
    F->SetBounds(0, 0, 640, 420);
    P = new TVrPieGraph(F);
    P->SetParent(F);
    P->SetBounds(10, 10, 400, 400);
    static constexpr TColor couleurs[] = {0x003060E0, 0x0040B040, 0x00C07030, 0x0000C0E0, 0x00A040A0, 0x00808000};
    int i = 0;
    for (double v : AValeurs) {
      P->AddValue("Part " + std::to_string(i + 1), v, couleurs[i % 6]);
      ++i;
    }
    if (ALegende) {
      L = new TVrPieLegend(F);
      L->SetParent(F);
      L->SetBounds(420, 10, 200, 200);
      // The legend is tied to the pie before the form shows, so the first drawing already fills
      // the legend rectangles that the hover tests use.
      P->SetLegend(L);
    }
    F->Show();
    E.Pilote.JusquAuRepos();
  }
  TPoint Ecran(TPoint AP) const { return P->ClientToScreen(AP); }
  // A point on the bisector of the slice, at 0.6 of the radius: clear of the centre, where slices
  // meet, and of the rim. It is in chart coordinates and valid once the pie has been drawn.
  TPoint CentreTranche(const TGraphValue& V) const { return P->PointPour(V.ValPieInfo.ValMedianAngle, 0.6); }
};

TEST_F(PieTest, LesPetitesPartsVontDansAutres) {
  Creer({70, 20, 6, 4});
  // The values add up to 100, so each is its own percentage, and the threshold is compared with
  // that percentage: 4 falls below 5 and is gathered, 6 is not.
  P->RegroupAngleLessThan = 5;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(P->Serie()[3]->ValPieInfo.ValGrouped);
  EXPECT_FALSE(P->Serie()[2]->ValPieInfo.ValGrouped);
  EXPECT_EQ(P->Autres().ValDouble, 4);
  EXPECT_DOUBLE_EQ(P->Autres().ValPerCent, 4);
  P->RegroupAngleLessThan = 6;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  // The comparison is strict: a share of exactly 6 stays on its own with a threshold of 6.
  EXPECT_FALSE(P->Serie()[2]->ValPieInfo.ValGrouped);
}

TEST_F(PieTest, AngleDeDepartEtModeBeignet) {
  Creer({1, 2});
  P->SetStartAtAngle(-90);
  // A negative angle wraps round, -90 becoming 270, whereas one above the circle is capped: 400
  // gives 360 and not 40.
  EXPECT_EQ(P->StartAtAngle(), 270);
  P->SetStartAtAngle(400);
  EXPECT_EQ(P->StartAtAngle(), 360);
  P->DrawLabels = false;
  P->DrawValues = false;
  // The ring has no flag of its own here: hiding both labels and values is enough to be in that
  // mode, and leaving it turns labels, values and lines back on.
  EXPECT_TRUE(P->DonutMode());
  P->SetDonutMode(false);
  EXPECT_FALSE(P->DonutMode());
  EXPECT_TRUE(P->DrawLabels && P->DrawValues && P->DrawLines);
}

TEST_F(PieTest, DixCransDeMoletteVersLUtilisateur) {
  Creer({1, 2, 3});
  std::vector<double> angles;
  for (int i = 0; i < 10; ++i) {
    // The wheel works with the pointer in a corner of the chart, off the pie.
    E.Pilote.Molette(Ecran({5, 5}), -120);
    angles.push_back(P->StartAtAngle());
  }
  // Each notch takes 6 degrees off and wraps below zero, so the first lands on 354 and the tenth
  // on 300.
  EXPECT_EQ(angles, (std::vector<double>{354, 348, 342, 336, 330, 324, 318, 312, 306, 300}));
}

// One way of laying out the pie: the direction of the slices, the starting angle in degrees, and
// full disc or ring.
struct TCasTranches {
  const char* Nom;
  TOrientationPie Orientation;
  double Depart;
  bool Beignet;
};

// Combines the pie fixture with a parameter, so that every layout gets a fresh screen and chart.
class PieTranches : public PieTest, public ::testing::WithParamInterface<TCasTranches> {};

TEST_P(PieTranches, ChaqueTrancheSeRetrouveEnSonCentre) {
  Creer({30, 12, 0.5, 25, 8, 0.7, 19});
  P->Orientation = GetParam().Orientation;
  // The total is 95.2, so 0.5 and 0.7 weigh about 0.53 and 0.74 percent. Both fall under 1 and are
  // gathered, which leaves the five slices counted below.
  P->RegroupAngleLessThan = 1;
  P->SetStartAtAngle(GetParam().Depart);
  P->SetDonutMode(GetParam().Beignet);
  E.Pilote.JusquAuRepos();
  ASSERT_GT(P->Autres().ValDouble, 0);
  int trouvees = 0;
  for (TGraphValue* v : P->Serie()) {
    if (v->ValPieInfo.ValGrouped) continue;
    // The ring is hollow, so the test point moves out from 0.6 to 0.8 of the radius to land on the
    // coloured part.
    const TPoint c = P->PointPour(v->ValPieInfo.ValMedianAngle, GetParam().Beignet ? 0.8 : 0.6);
    EXPECT_EQ(P->ValeurAuPoint(c.X, c.Y), v) << v->ValName;
    ++trouvees;
  }
  const TPoint c = P->PointPour(P->Autres().ValPieInfo.ValMedianAngle, GetParam().Beignet ? 0.8 : 0.6);
  // The gathered slice is found like the others, but as the chart's own Autres value, not as a
  // member of the series.
  EXPECT_EQ(P->ValeurAuPoint(c.X, c.Y), &P->Autres());
  EXPECT_EQ(trouvees, 5);
  // At the exact centre no slice can be told from another, so nothing is found, for the full disc
  // as for the ring.
  EXPECT_EQ(P->ValeurAuPoint(P->Centre().X, P->Centre().Y), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, PieTranches,
    ::testing::Values(TCasTranches{"AntiHoraire", TOrientationPie::CounterClockWise, 0, false},
                      TCasTranches{"AntiHoraireDecale", TOrientationPie::CounterClockWise, 75, false},
                      TCasTranches{"Horaire", TOrientationPie::ClockWise, 0, false},
                      TCasTranches{"HoraireDecaleBeignet", TOrientationPie::ClockWise, 300, true}),
    testsolvard::NomDuCas());

TEST_F(PieTest, UneValeurUniqueEstLeDisqueEntierEtUnTotalNulNeTrouveRien) {
  Creer({5});
  const TPoint c = P->PointPour(2.5, 0.5);
  EXPECT_EQ(P->ValeurAuPoint(c.X, c.Y), P->Serie()[0]);
  // A slice of a full turn starts and ends at the same angle; this second point, almost straight
  // above the centre, checks that the whole disc still belongs to the value.
  EXPECT_EQ(P->ValeurAuPoint(P->Centre().X + 3, P->Centre().Y - P->Rayon() / 2), P->Serie()[0]);
  P->Serie()[0]->ValDouble = 0;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  // With a total of zero there are no shares and no slices, so the former disc must not answer any
  // more.
  EXPECT_EQ(P->ValeurAuPoint(P->Centre().X + 3, P->Centre().Y + 3), nullptr);
}

TEST_F(PieTest, UnClicSurUneEtiquetteTrouveSaValeur) {
  Creer({40, 30, 20, 10});
  TGraphValue* cliquee = nullptr;
  P->OnValueClick = [&](TVrPieGraph*, TGraphValue* V, int, int) { cliquee = V; };
  const TRect r = P->Serie()[1]->ValRect;
  // An empty rectangle would send the click to a meaningless place, so the test stops here if the
  // label was not drawn.
  ASSERT_FALSE(r.IsEmpty());
  E.Pilote.Cliquer(Ecran({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  EXPECT_EQ(cliquee, P->Serie()[1]);
  // Labels do not overlap.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_TRUE(IntersectionRect(P->Serie()[i]->ValRect, P->Serie()[j]->ValRect).IsEmpty()) << i << " " << j;
}

TEST_F(PieTest, SurvolFlechesEtBoutonsDeMode) {
  Creer({40, 30, 20, 10});
  E.Pilote.Deplacer(Ecran(CentreTranche(*P->Serie()[2])));
  // Hovering is enough to mark a slice; no button is pressed.
  EXPECT_EQ(P->Survolee(), P->Serie()[2]);
  std::vector<TGraphValue*> clics;
  P->OnValueClick = [&](TVrPieGraph*, TGraphValue* V, int, int) { clics.push_back(V); };
  // A click off the pie reports no value: the three entries counted below come from the three
  // keys.
  E.Pilote.Cliquer(Ecran({5, 380}));
  E.Pilote.Touche(VK_LEFT);
  E.Pilote.Touche(VK_RIGHT);
  E.Pilote.Touche(VK_RIGHT);
  ASSERT_EQ(clics.size(), 3u);
  // With nothing selected the left key starts at the first value. The right key then goes
  // backwards through the series, from 0 round to 3 and on to 2.
  EXPECT_EQ(clics[0], P->Serie()[0]);
  EXPECT_EQ(clics[1], P->Serie()[3]);  // the previous of the first wraps to the last
  EXPECT_EQ(clics[2], P->Serie()[2]);
  // The keys select as well as report, so the last value reached carries the mark.
  EXPECT_TRUE(P->Serie()[2]->ValSelected);
  const TRect b = P->RectBoutonBeignet();
  // Eight pixels in from the corner is inside the mode button. The two buttons are opposites, and
  // the second click brings the full pie back.
  E.Pilote.Cliquer(Ecran({b.Left + 8, b.Top + 8}));
  EXPECT_TRUE(P->DonutMode());
  const TRect c = P->RectBoutonCamembert();
  E.Pilote.Cliquer(Ecran({c.Left + 8, c.Top + 8}));
  EXPECT_FALSE(P->DonutMode());
}

TEST_F(PieTest, LIndiceDUneTranche) {
  Creer({3, 1.5});
  std::string texte;
  THintInfo info;
  info.HintStr = &texte;
  info.CursorPos = CentreTranche(*P->Serie()[1]);
  P->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  // Name, then value over total, then share: 1.5 of 4.5 is 33.3 percent. Format builds the
  // expected numbers, so no decimal separator is fixed here.
  EXPECT_EQ(texte, "Part 2\r\n" + Format("%.1f", {1.5}) + "/" + Format("%.1f", {4.5}) + " (" + Format("%.1f", {100.0 / 3}) + "%)");
  info.CursorPos = P->RectBoutonBeignet().TopLeft();
  P->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(texte, "Mode beignet");
}

TEST_F(PieTest, LegendeNullesEnGroupeOuASaPlace) {
  Creer({5, 0, 3, NaN}, true);
  EXPECT_EQ(L->NullValuesLegend, "Valeurs nulles");
  // Zero and NaN both count as null. They move below the others under their own heading, keeping
  // their order; with KeepNullValuesPosition set they stay in place and the heading goes.
  EXPECT_EQ(L->Lignes(), (std::vector<std::string>{"Part 1", "Part 3", "Valeurs nulles", "Part 2", "Part 4"}));
  EXPECT_GT(L->Width(), L->Sizes().cx);
  EXPECT_GT(L->Height(), L->Sizes().cy);
  L->KeepNullValuesPosition = true;
  L->Rafraichir();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Lignes(), (std::vector<std::string>{"Part 1", "Part 2", "Part 3", "Part 4"}));
  L->DrawNullValues = false;
  L->Rafraichir();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(L->Lignes(), (std::vector<std::string>{"Part 1", "Part 3"}));
  const int avec = L->Sizes().cx;
  L->Columns = colVal;
  L->Rafraichir();
  // Showing the value column alone makes the content narrower. Sizes is already up to date when
  // Rafraichir returns, so there is no wait here.
  EXPECT_LT(L->Sizes().cx, avec);
}

TEST_F(PieTest, LeSurvolDUneLigneDeLegendeEclaireSaTranche) {
  Creer({5, 2.5, 3}, true);
  // The row rectangle is stored with the slice but measured in the legend, which is why the legend
  // converts it to the screen.
  const TRect r = P->Serie()[1]->ValPieInfo.ValLgdRect;
  ASSERT_FALSE(r.IsEmpty());
  E.Pilote.Deplacer(L->ClientToScreen({r.Left + 5, (r.Top + r.Bottom) / 2}));
  EXPECT_EQ(P->Survolee(), P->Serie()[1]);
  // A point on the form outside both the pie and the legend, so the highlight must go out.
  E.Pilote.Deplacer(F->ClientToScreen({630, 415}));
  EXPECT_EQ(P->Survolee(), nullptr);
  delete P;
  // The legend outlives its pie here and must forget it, or its next drawing would follow a
  // dangling pointer.
  EXPECT_EQ(L->Pie(), nullptr);
}

TEST_F(PieTest, AssignCopieLaSerieEtLesReglages) {
  Creer({4, 6});
  // Has neither owner nor parent and is never shown, so what is checked below must come from
  // Assign without any drawing.
  TVrPieGraph copie(nullptr);
  P->RegroupAngleLessThan = 3;
  P->Orientation = TOrientationPie::ClockWise;
  P->SetStartAtAngle(45);
  copie.Assign(*P);
  ASSERT_EQ(copie.Serie().Count(), 2);
  EXPECT_NE(copie.Serie()[0], P->Serie()[0]);
  EXPECT_EQ(copie.Serie()[1]->ValDouble, 6);
  // 6 out of 10: the percentages are available in the copy too.
  EXPECT_DOUBLE_EQ(copie.Serie()[1]->ValPerCent, 60);
  EXPECT_EQ(copie.StartAtAngle(), 45);
  EXPECT_EQ(copie.Orientation, TOrientationPie::ClockWise);
  EXPECT_EQ(copie.RegroupAngleLessThan, 3);
}

// Angular labels run outwards from their slice on both halves: on the left half they end at
// their anchor instead of running back over the pie.
TEST_F(PieTest, AngularLabelsRunAwayFromThePieOnBothHalves) {
  // Five equal shares of 72 degrees put slices on both sides of the centre.
  Creer({20, 20, 20, 20, 20});
  P->TextStyle = TStyleTextePie::tsAngular;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  const TPoint c = P->Centre();
  int gauche = 0, droite = 0;
  for (TGraphValue* v : P->Serie()) {
    const TRect& r = v->ValRect;
    ASSERT_FALSE(r.IsEmpty()) << v->ValName;
    const TPoint a = v->ValPieInfo.ValM2;
    // Counts on which side the label's anchor lies; the two checks after the loop make sure
    // neither half went untested.
    ++(a.X < c.X ? gauche : droite);
    // The label's middle lies farther out than the point it starts from.
    const auto distance = [&](double AX, double AY) { return std::hypot(AX - c.X, AY - c.Y); };
    // Dividing by 2.0 keeps the half pixel of the label's middle, which whole-number division
    // would drop. The corner test after it takes the radius from PointPour(0, 1) and allows 2
    // pixels of slack.
    EXPECT_GT(distance((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0), distance(a.X, a.Y)) << v->ValName;
    // No corner of the label inside the pie.
    for (const TPoint p : {TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Left, r.Bottom}, TPoint{r.Right, r.Bottom}})
      EXPECT_GT(std::hypot(p.X - c.X, p.Y - c.Y), P->PointPour(0, 1).X - c.X - 2) << v->ValName;
  }
  EXPECT_GT(gauche, 0);
  EXPECT_GT(droite, 0);
}

class ImagesPie : public ::testing::TestWithParam<bool> {};

TEST_P(ImagesPie, CamembertEtLegende) {
  TEcranVirtuel e;
  // Set before any form is created and kept to the end of the test, so drawing and comparison see
  // the same theme.
  const TThemeDuTest theme(GetParam());
  // Declared outside the block because the capture is compared after the block has ended.
  TImage image(640, 360, clNone);
  {
    TForm* f = Application().CreateForm<TForm>();
    f->SetBounds(0, 0, 640, 360);
    auto* p = new TVrPieGraph(f);
    p->SetParent(f);
    p->SetBounds(0, 0, 420, 360);
    p->SetCaption("Répartition des ventes");
    auto* l = new TVrPieLegend(f);
    l->SetParent(f);
    l->SetBounds(430, 10, 200, 200);
    // The values add up to 100, so with the threshold of 4 the last two, 3 and 2, are drawn as one
    // gathered slice of 5.
    const double valeurs[] = {42, 23, 15, 9, 6, 3, 2};
    const TColor couleurs[] = {0x003060E0, 0x0040B040, 0x00C07030, 0x0000C0E0, 0x00A040A0, 0x00808000, 0x00406080};
    for (int i = 0; i < 7; ++i) p->AddValue("Région " + std::to_string(i + 1), valeurs[i], couleurs[i]);
    p->RegroupAngleLessThan = 4;
    p->SetLegend(l);
    f->Show();
    e.Pilote.JusquAuRepos();
    image = e.Pilote.Image(f->Fenetre().Id());
  }
  ComparerAvecReferenceGraphique(image, GetParam() ? "camembert_sombre" : "camembert_clair");
}

// The parameter is a bare bool; the lambda turns it into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesPie, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

// Angular labels, one value selected (its label on the highlight), texts outlined in white.
class ImagesPieAngulaire : public ::testing::TestWithParam<bool> {};

// Style, contrast and selection are set before the form shows, so the first drawing already
// contains them and no redraw is needed.
TEST_P(ImagesPieAngulaire, EtiquettesTourneesSelectionEtContraste) {
  TEcranVirtuel e;
  const TThemeDuTest theme(GetParam());
  TImage image(420, 360, clNone);
  {
    TForm* f = Application().CreateForm<TForm>();
    f->SetBounds(0, 0, 420, 360);
    auto* p = new TVrPieGraph(f);
    p->SetParent(f);
    p->SetBounds(0, 0, 420, 360);
    const double valeurs[] = {30, 25, 20, 15, 10};
    const TColor couleurs[] = {0x003060E0, 0x0040B040, 0x00C07030, 0x0000C0E0, 0x00A040A0};
    for (int i = 0; i < 5; ++i) p->AddValue("Région " + std::to_string(i + 1), valeurs[i], couleurs[i]);
    p->TextStyle = TStyleTextePie::tsAngular;
    p->ContrastedText = true;
    p->Serie()[2]->ValSelected = true;
    f->Show();
    e.Pilote.JusquAuRepos();
    image = e.Pilote.Image(f->Fenetre().Id());
  }
  ComparerAvecReferenceGraphique(image, GetParam() ? "camembert_angulaire_sombre" : "camembert_angulaire_clair");
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesPieAngulaire, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Sombre" : "Clair"); });

}  // namespace

// When the small shares stop being gathered, "Autres" goes with its label and its legend row: a
// click or a hover where they were finds no "Autres".
TEST_F(PieTest, AutresPartiPerdSesZonesDeClicEtDeLegende) {
  Creer({70, 20, 6, 4}, true);
  P->RegroupAngleLessThan = 5;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(P->Autres().ValDouble, 4);
  // Copied by value on purpose: the redraw below changes the rectangles held by Autres, and the
  // old places are needed afterwards.
  const TRect etiquette = P->Autres().ValRect;
  const TRect ligne = P->Autres().ValPieInfo.ValLgdRect;
  ASSERT_FALSE(etiquette.IsEmpty());
  ASSERT_FALSE(ligne.IsEmpty());
  const TPoint surEtiquette{(etiquette.Left + etiquette.Right) / 2, (etiquette.Top + etiquette.Bottom) / 2};
  // Proves that the spot did find Autres, so that the opposite check further down means something.
  ASSERT_EQ(P->ValeurAuPoint(surEtiquette.X, surEtiquette.Y), &P->Autres());
  // No share is below zero, so nothing is gathered any more and the two small values get slices of
  // their own.
  P->RegroupAngleLessThan = 0;
  P->Redessiner();
  E.Pilote.JusquAuRepos();
  // Another value may well lie there now, or none; what matters is that the answer is not Autres.
  EXPECT_NE(P->ValeurAuPoint(surEtiquette.X, surEtiquette.Y), &P->Autres());
  E.Pilote.Deplacer(L->ClientToScreen({(ligne.Left + ligne.Right) / 2, (ligne.Top + ligne.Bottom) / 2}));
  EXPECT_NE(P->Survolee(), &P->Autres());
}
