// The list panel's sizes: the widths spread over the columns in proportion to their content, the
// measures screens size their windows from, the free caption zone and the hourglass of long work.

#include "list/TaillesListe.h"

#include "forms/EnvironnementFormes.h"
#include "forms/VrHourglass.h"
#include "list/EcranClientsTest.h"
#include "list/ExportListe.h"

namespace {

// Checks how the list panel shares its width between columns and measures itself for screens, and
// how its caption zone and its hourglass behave. SetUp places a three-client panel, 600 pixels
// wide, in a 1200 by 400 form; the tests then change bounds, limits, captions or rows and read the
// geometry back through Tailles() and Liste(). Changes that need a new layout are followed by
// JusquAuRepos before the reading. Time comes from the virtual clock, so the half-second delay
// costs no real waiting.
class TaillesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(0, 0, 1200, 400);
    L = PoserEcranClients(Principale, 600, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"),
                           Client("Martin", 4500, "Paris")});
    // Limits this wide keep the columns' own bounds out of the result; a test that wants a bound
    // to act narrows column 0 itself.
    for (int c = 0; c < L->ColCount(); ++c) {
      L->Liste().InfoColonneVisible(c)->NombreMinChar = 1;
      L->Liste().InfoColonneVisible(c)->NombreMaxChar = 1000;
    }
    E.Pilote.JusquAuRepos();
  }
  // The panel made as wide as ADisponible pixels for the cells.
  void Disponible(int ADisponible) {
    // SetBounds takes the outer width, so what the cells do not get is added first: 800 here means
    // 800 pixels for the columns.
    L->SetBounds(L->Left(), L->Top(), ADisponible + L->Tailles().LargeurHorsCellules(), L->Height());
    E.Pilote.JusquAuRepos();
  }
  std::vector<int> Largeurs() {
    std::vector<int> r;
    for (int c = 0; c < L->ColCount(); ++c) r.push_back(L->Liste().GetColWidths(c));
    return r;
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

// An empty Attendu means that the widths must stay what they were before the adjustment.
struct TCasLargeurs {
  const char* Nom;
  std::vector<int> References;
  int Disponible;
  std::vector<int> Attendu;
};

class AjusterLargeursCas : public TaillesListeTest, public ::testing::WithParamInterface<TCasLargeurs> {};

TEST_P(AjusterLargeursCas, SpreadsTheWidthInProportion) {
  const TCasLargeurs& cas = GetParam();
  ASSERT_EQ(L->ColCount(), 3);
  Disponible(cas.Disponible);
  // Read after the resize, which may itself change the widths, so that only the adjustment is
  // compared.
  const std::vector<int> avant = Largeurs();
  L->Tailles().DefinirLargeursReference(cas.References);
  L->AjusterLargeursColonnes();
  EXPECT_EQ(Largeurs(), cas.Attendu.empty() ? avant : cas.Attendu);
}

// In resteAuPremier, 800 * 50 / 150 truncates to 266; three times that is 798, and the 2 pixels
// left go to the first column, 268. References that add up to zero give no proportion, so nothing
// moves.
INSTANTIATE_TEST_SUITE_P(
    Cas, AjusterLargeursCas,
    ::testing::Values(TCasLargeurs{"proportionnel", {100, 100, 200}, 800, {200, 200, 400}},
                      TCasLargeurs{"resteAuPremier", {50, 50, 50}, 800, {268, 266, 266}},
                      TCasLargeurs{"referencesNulles", {0, 0, 0}, 800, {}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(TaillesListeTest, AColumnWhoseMinimumWinsKeepsItAndTheOthersShareTheRest) {
  Disponible(800);
  L->Liste().InfoColonneVisible(0)->NombreMinChar = 60;  // far above a third of 800
  // Asking for a width of 0 gives back the column's minimum.
  const int minimum = L->Liste().BornerLargeurColonne(0, 0);
  // 800 / 4 is the share column 0 would get from 100 out of 400; the minimum must exceed it for
  // the case to mean anything.
  ASSERT_GT(minimum, 800 / 4);
  L->Tailles().DefinirLargeursReference({100, 100, 200});
  L->AjusterLargeursColonnes();
  const int reste = 800 - minimum;
  // Column 0 leaves the division, so the base falls from 400 to 300. With a minimum of 499, 301
  // pixels remain: b is 100, c is 200, and the odd pixel makes column 0 500 wide.
  const int b = reste * 100 / 300, c = reste * 200 / 300;
  // What the truncation left goes to the first column that takes it.
  EXPECT_EQ(Largeurs(), (std::vector<int>{minimum + (reste - b - c), b, c}));
}

TEST_F(TaillesListeTest, AColumnStoppedByItsMaximumPassesTheRestOn) {
  Disponible(800);
  L->Liste().InfoColonneVisible(0)->NombreMaxChar = 1;
  // Asking for far too much gives back the column's maximum.
  const int maximum = L->Liste().BornerLargeurColonne(0, 10000);
  L->Liste().InfoColonneVisible(0)->NombreMinChar = 1;
  // By proportion column 0 would get 800 / 5 = 160 pixels; what its maximum refuses must go to the
  // other two, as the sum of 800 shows.
  L->Tailles().DefinirLargeursReference({1, 2, 2});
  L->AjusterLargeursColonnes();
  const std::vector<int> w = Largeurs();
  EXPECT_EQ(w[0], maximum);
  EXPECT_EQ(w[0] + w[1] + w[2], 800);
}

TEST_F(TaillesListeTest, ReferenceWidthsAreMeasuredFromTheContentAndForgottenWithTheRows) {
  L->Tailles().CalculerLargeursReference();
  const std::vector<int> r = L->Tailles().LargeursReference();
  ASSERT_EQ(r.size(), 3u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(r[static_cast<size_t>(c)], L->Liste().CalculerLargeurColonne(c, false));
  (void)Table.Ajouter(Client("Petit", 80, "Lille"));
  E.Pilote.JusquAuRepos();
  // A new row may hold wider content, so the old measures are dropped and not kept stale.
  EXPECT_TRUE(L->Tailles().LargeursReference().empty());
}

TEST_F(TaillesListeTest, MeasuresForScreens) {
  TTaillesListe& t = L->Tailles();
  TTremalinListe& g = L->Liste();
  int somme = 0;
  for (int c = 0; c < g.ColCount(); ++c) somme += g.GetColWidths(c);
  EXPECT_EQ(t.LargeurTotale(), t.LargeurHorsCellules() + somme);
  // The room for one column is the panel less all that is not that column: with a panel of 600, a
  // total of 500 and a column of 150, it is 250.
  EXPECT_EQ(t.LargeurDisponibleColonne(1), L->Width() - (t.LargeurTotale() - g.GetColWidths(1)));
  // Three rows have two lines between them, hence 2 line widths for 3 row heights.
  EXPECT_EQ(t.HauteurPourLignes(3), 1 + 2 * g.DrawInfo().EffectiveHorzLineWidth + 3 * g.DefaultRowHeight() +
                                        L->GetHauteurAscenseurH());
  // With no rows the list is still as high as the buttons of its vertical bar.
  L->SetInterfaceurListe(nullptr);
  L->DefinirNombreLignes(0, 0, 0);
  E.Pilote.JusquAuRepos();
  EXPECT_GE(t.HauteurTotale(), t.HauteurBoutonsAscenseurV());
  EXPECT_GT(t.HauteurBoutonsAscenseurV(), 0);
}

TEST_F(TaillesListeTest, TheFreeZoneTakesItsHeightUnderTheRows) {
  TInfosZoneLibre& z = L->GetZoneLibre();
  const int hauteurGrille = L->Liste().Height();
  z.SetCaption(" \t  \r\n");
  z.SetVisible(true);
  EXPECT_EQ(z.Caption(), "");
  // A caption made only of blanks is trimmed to nothing, and a visible zone without text takes no
  // height.
  EXPECT_EQ(L->HauteurZoneLibre(), 0);
  z.SetCaption("  Trois clients affichés\n");
  EXPECT_EQ(z.Caption(), "Trois clients affichés");
  E.Pilote.JusquAuRepos();
  const int une = L->HauteurZoneLibre();
  // One line of caption takes a row and a half, truncated: 25 pixels for rows of 17.
  EXPECT_EQ(une, static_cast<int>(1.5 * L->Liste().DefaultRowHeight()));
  EXPECT_EQ(L->Liste().Height(), hauteurGrille - une);
  // A caption longer than the width wraps and the zone grows with it.
  std::string long_;
  for (int i = 0; i < 60; ++i) long_ += "mot" + std::to_string(i) + " ";
  z.SetCaption(long_);
  E.Pilote.JusquAuRepos();
  EXPECT_GT(L->HauteurZoneLibre(), une);
  z.SetVisible(false);
  EXPECT_EQ(L->HauteurZoneLibre(), 0);
}

// The rows' visible height leaves out the free zone under them.
TEST_F(TaillesListeTest, TheVisibleHeightOfTheRowsLeavesOutTheFreeZone) {
  const int avant = L->TailleVisibleLignes();
  TInfosZoneLibre& z = L->GetZoneLibre();
  z.SetCaption("Trois clients affichés");
  z.SetVisible(true);
  E.Pilote.JusquAuRepos();
  ASSERT_GT(L->HauteurZoneLibre(), 0);
  EXPECT_EQ(L->TailleVisibleLignes(), std::max(0, avant - L->HauteurZoneLibre()));
}

TEST_F(TaillesListeTest, TheHourglassWaitsHalfASecondThenShowsOverTheGrid) {
  TTaillesListe& t = L->Tailles();
  t.DebuterTraitement();
  t.AfficherProgression(0, 100, 10);
  // Exactly the delay is still too early; the one millisecond added further down tips it over.
  E.Horloge.Avancer(TTaillesListe::KDelaiSablierMs);
  t.AfficherProgression(0, 100, 20);
  EXPECT_EQ(t.Sablier(), nullptr);  // a task shorter than half a second never shows it
  E.Horloge.Avancer(1);
  t.AfficherProgression(0, 100, 30);
  ASSERT_NE(t.Sablier(), nullptr);
  EXPECT_TRUE(t.Sablier()->Visible());
  EXPECT_EQ(t.Sablier()->Position(), 30);
  const TRect r = t.RectSablier();
  EXPECT_EQ(t.Sablier()->BoundsRect(), r);
  EXPECT_EQ(r.Width(), r.Height());
  EXPECT_LE(r.Width(), std::min(L->Liste().Width(), L->Liste().Height()) / 4);
  EXPECT_EQ(r.Left + r.Width() / 2, L->Liste().Left() + L->Liste().Width() / 2);
  // Hiding keeps the hourglass object, which is why it can still be questioned on the next line.
  t.CacherProgression();
  EXPECT_FALSE(t.Sablier()->Visible());
}

// A column whose every description takes a millisecond of the virtual clock: a long export.
class TColonneLente : public TInfoColonne {
 public:
  explicit TColonneLente(TEcranVirtuel& AEcran) : E(AEcran) {}
  bool GetInfosCell(uint32_t ANumero, TListOruDrawState&, TypeInfosCell& ACell) override {
    E.Horloge.Avancer(1);
    ACell.CreateStd("ligne " + std::to_string(ANumero), taLeftJustify, "");
    // The hourglass is looked up at each description because it does not exist until the delay has
    // passed.
    if (Sablier && Sablier() && Sablier()->Visible()) SablierVu = true;
    return true;
  }
  std::function<THourglass*()> Sablier;
  bool SablierVu = false;

 private:
  TEcranVirtuel& E;
};

TEST_F(TaillesListeTest, ALongExportShowsTheHourglassAndHidesItAtTheEnd) {
  auto* lente = new TColonneLente(E);
  lente->Create("Lente", "Lente", "Lente", 80, "", false, nullptr);
  lente->Sablier = [this] { return L->Tailles().Sablier(); };
  (void)L->AjouterInfoColonne(lente);
  for (int i = 0; i < 1500; ++i) (void)Table.Ajouter(Client("Client " + std::to_string(i), i, "Ville"));
  E.Pilote.JusquAuRepos();
  const std::vector<std::string> lignes = TExportListe(L->Liste()).ExporterLignes('\t', -1, false, false);
  // One title line, the three clients of SetUp and the 1500 added here. At a millisecond per
  // description they take the clock well past the delay.
  EXPECT_EQ(lignes.size(), 1u + 3u + 1500u);
  EXPECT_TRUE(lente->SablierVu);
  ASSERT_NE(L->Tailles().Sablier(), nullptr);
  EXPECT_FALSE(L->Tailles().Sablier()->Visible());
}

}  // namespace
