// What the list panel shows after a scroll step or a change of its captions is what a whole paint
// shows, and a scroll step is one picture: the horizontal bar, laid out again at every paint of the
// grid, is not painted again (a second picture a frame later) when none of its pieces moved, nor
// marked at all by a scroll step around a plain grid.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "list/EcranClientsTest.h"
#include "list/InfosLibelle.h"
#include "list/TremalinListe.h"
#include "platform/canvas/CacheTexte.h"

namespace {

struct TCasPeinture {
  std::string Nom;
  std::function<void(TVrSkinListe&, TEcranVirtuel&)> Changer;
  // Pictures the change shows (-1: not counted).
  int Images;
};

class PeintureDefilementListeTest : public FormesTest, public ::testing::WithParamInterface<TCasPeinture> {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 420, 320);
    std::vector<TypeClient> clients;
    for (int i = 0; i < 60; ++i) clients.push_back(Client("Client " + std::to_string(i), i * 10, "Ville " + std::to_string(i % 7)));
    L = PoserEcranClients(Principale, 390, Table, clients);
    E.Pilote.JusquAuRepos();
  }
  TImage Image() const { return E.Pilote.Image(Principale->Fenetre().Id()); }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_P(PeintureDefilementListeTest, WhatIsShownIsWhatAWholePaintShows) {
  const TCasPeinture& c = GetParam();
  ASSERT_TRUE(L->AscenseurH().LabelSelection().Visible());
  const int32_t haut = L->Liste().TopRow();
  const uint32_t avant = Principale->Fenetre().ImagesAffichees();
  c.Changer(*L, E);
  E.Pilote.JusquAuRepos();
  if (c.Images >= 0) {
    EXPECT_EQ(Principale->Fenetre().ImagesAffichees() - avant, static_cast<uint32_t>(c.Images));
  }
  if (c.Nom.starts_with("Defilement")) {
    EXPECT_GT(L->Liste().TopRow(), haut);
  }
  // The paint the change asked for left nothing to paint in a picture of its own.
  EXPECT_TRUE(Principale->ZoneSale().IsEmpty());
  const TImage partielle = Image();
  L->Liste().Invalidate();
  Principale->Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(PixelsDifferents(partielle, Image(), 0), 0);
}

// A scroll step marks the panel's own area again only when it shows rows: around a plain grid it
// marks the grid and its bar, not the horizontal bar below; with a fixed bottom row the whole panel.
// The picture is a whole paint's either way.
TEST_F(PeintureDefilementListeTest, AScrollStepMarksThePanelItselfOnlyWhenItShowsRows) {
  for (int fixes : {0, 1}) {
    SCOPED_TRACE(fixes);
    L->SetNombreFixedBottomRows(fixes);
    E.Pilote.JusquAuRepos();
    const int32_t haut = L->Liste().TopRow();
    L->AscenseurV().ScrollBar().Defiler(TScrollCode::scLineDown);
    ASSERT_GT(L->Liste().TopRow(), haut);
    TRect barreH = L->AscenseurH().BoundsRect();
    barreH.Offset(L->Left(), L->Top());
    const TRect marque = IntersectionRect(Principale->ZoneSale(), barreH);
    if (fixes == 0) {
      EXPECT_TRUE(marque.IsEmpty());
    } else {
      EXPECT_EQ(marque, barreH);
    }
    E.Pilote.JusquAuRepos();
    const TImage partielle = Image();
    L->Liste().Invalidate();
    Principale->Invalidate();
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(PixelsDifferents(partielle, Image(), 0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PeintureDefilementListeTest,
    ::testing::Values(
        TCasPeinture{"DefilementALaMolette",
                     [](TVrSkinListe& AL, TEcranVirtuel& AE) { AE.Pilote.Molette(TEcranVirtuel::Centre(AL.Liste()), -120); }, 1},
        TCasPeinture{"DefilementParLaBarre",
                     [](TVrSkinListe& AL, TEcranVirtuel&) { AL.AscenseurV().ScrollBar().Defiler(TScrollCode::scLineDown); }, 1},
        TCasPeinture{"CouleurDuTexteDuLibelle",
                     [](TVrSkinListe& AL, TEcranVirtuel&) {
                       EXPECT_TRUE(AL.AscenseurH().LabelExtraction().Visible());
                       AL.LibelleExtraction().SetCustomFontColor(0x0000C0);
                     },
                     -1},
        TCasPeinture{"CouleurDuFondDuLibelle",
                     [](TVrSkinListe& AL, TEcranVirtuel&) { AL.LibelleSelection().SetCustomColor(0x00C000); }, -1},
        TCasPeinture{"LigneSelectionnee",
                     [](TVrSkinListe& AL, TEcranVirtuel& AE) { AE.Pilote.Cliquer(TEcranVirtuel::Centre(AL.Liste())); }, -1}),
    [](const ::testing::TestParamInfo<TCasPeinture>& I) { return I.param.Nom; });

// Once the program has waited after a picture, the texts of the row a one-row scroll brings in are
// laid out already: the step's paint shapes no text, and shows what a whole paint shows.
TEST_F(PeintureDefilementListeTest, TheRowAScrollStepBringsInHasItsTextsLaidOutWhileTheProgramWaits) {
  TTremalinListe& g = L->Liste();
  // Texts left by other tests out of the cache, the shown rows laid out again.
  ReglerCacheTexte(LimitesCacheTexte());
  g.Invalidate();
  E.Pilote.JusquAuRepos();
  size_t avant = 0, faites = 0;
  g.SurEtapePeinture = [&](TTremalinListe*, int32_t APhase) {
    if (APhase == 0) avant = StatistiquesCacheTexte().Faites;
    if (APhase == 2) faites += StatistiquesCacheTexte().Faites - avant;
    return true;
  };
  auto pas = [&] {
    faites = 0;
    const int32_t haut = g.TopRow();
    L->AscenseurV().ScrollBar().Defiler(TScrollCode::scLineDown);
    E.Pilote.JusquAuRepos();
    EXPECT_EQ(g.TopRow(), haut + 1);
    return faites;
  };
  // Without the wait, the entering row's texts are shaped by the step's paint.
  EXPECT_GT(pas(), 0u);
  E.Pilote.Avancer(5);
  EXPECT_EQ(pas(), 0u);
  const TImage defilee = Image();
  g.SurEtapePeinture = nullptr;
  g.Invalidate();
  Principale->Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(PixelsDifferents(defilee, Image(), 0), 0);
}

// A cache too small for the shown texts and those of the rows past the view is not filled ahead:
// the shown rows' texts would be pushed out.
TEST_F(PeintureDefilementListeTest, TheRowsPastTheViewAreNotLaidOutWhenTheCacheCouldNotKeepThemWithTheShownOnes) {
  const TLimitesCacheTexte limites = LimitesCacheTexte();
  TLimitesCacheTexte petites = limites;
  petites.Dispositions = L->Liste().MetaInfosCells().size();
  ReglerCacheTexte(petites);
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  const size_t avant = StatistiquesCacheTexte().Faites;
  E.Pilote.Avancer(5);
  EXPECT_EQ(StatistiquesCacheTexte().Faites, avant);
  ReglerCacheTexte(limites);
}

}  // namespace
