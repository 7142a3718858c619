// The list panel at twice the scale on the headless screen, the three ways a list reaches it: made
// on a form that the desktop then moves to a monitor at 192 dpi (the same scaling as a form that
// shows on such a screen), made on a form already at 192 dpi, and made away from any form then put
// on one at 192 dpi. Each time the bars, the rows, the columns and the texts are twice what the
// same list has at 96 dpi: once, not twice. A list on another form follows that form alone when
// only it is moved to the other monitor: the main form stays at 96.

#include <cstdlib>
#include <functional>
#include <string>

#include "forms/EnvironnementFormes.h"
#include "graphics/VrDPI.h"
#include "list/EcranClientsTest.h"
#include "list/MoniteurTest.h"
#include "VerificationsTest.h"

namespace {

struct TTailles {
  int BarreV = 0, BarreH = 0, LargeurBarreV = 0, HauteurBarreH = 0;
  int Ligne = 0, Titre = 0;
  std::vector<int> Colonnes;
  int Ppi = 0, HauteurTexte = 0;
};

enum class TChemin { DeplaceeApres, FormeDejaA192, HorsFormePuisPosee, FormeSecondaireDeplaceeSeule };
struct TCasEchelle {
  const char* Nom;
  TChemin Chemin;
};

class EchelleListeTest : public FormesTest, public ::testing::WithParamInterface<TCasEchelle> {
 protected:
  void Deplacer(int APpp) { DeplacerSurMoniteur(E, *Principale, APpp); }
  // A list with the clients' columns (the name's width measured, the others given) on AParent.
  TVrSkinListe* Poser(TWinControl* AParent) {
    auto* l = new TVrSkinListe(Principale);
    if (AParent) l->SetParent(AParent);
    MonterEcranClients(*l, Table);
    return l;
  }
  static TTailles Mesurer(TVrSkinListe& L) {
    TTailles t;
    t.BarreV = L.GetLargeurAscenseurV();
    t.BarreH = L.GetHauteurAscenseurH();
    t.LargeurBarreV = L.AscenseurV().Width();
    t.HauteurBarreH = L.AscenseurH().Height();
    TTremalinListe& g = L.Liste();
    t.Ligne = g.DefaultRowHeight();
    t.Titre = g.HauteurTitreTri;
    for (int c = 0; c < g.ColCount(); ++c) t.Colonnes.push_back(g.GetColWidths(c));
    t.Ppi = g.PPIListe();
    TImage image(1, 1);
    TCanvasImage canvas(image);
    g.PreparerPolice(canvas);
    t.HauteurTexte = canvas.TextHeight("Bernard");
    return t;
  }
  TTableClients Table;
};

TEST_P(EchelleListeTest, BarsRowsColumnsAndTextsAreTwiceTheirSizeOnce) {
  // The painters follow the main form to its monitor (no resolution pinned by an earlier test).
  DefinirDPIEcranCourant(0);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  for (const char* nom : {"Bernard", "Durand", "Martin"}) (void)Table.Ajouter(Client(nom, 10, "Lyon"));
  (void)Table.Ajouter(Client("Leroy", 2600, "Brest"));
  Table.Reinitialiser();
  TVrSkinListe* reference = Poser(Principale);
  reference->SetBounds(10, 10, 300, 200);
  E.Pilote.JusquAuRepos();
  const TTailles a96 = Mesurer(*reference);
  delete reference;
  TVrSkinListe* l = nullptr;
  switch (GetParam().Chemin) {
    case TChemin::DeplaceeApres:
      l = Poser(Principale);
      l->SetBounds(10, 10, 300, 200);
      Deplacer(192);
      break;
    case TChemin::FormeDejaA192:
      Deplacer(192);
      l = Poser(Principale);
      l->SetBounds(20, 20, 600, 400);
      break;
    case TChemin::HorsFormePuisPosee:
      Deplacer(192);
      l = Poser(nullptr);
      l->SetBounds(20, 20, 600, 400);
      l->SetParent(Principale);
      break;
    case TChemin::FormeSecondaireDeplaceeSeule: {
      auto* secondaire = Application().CreateForm<TVrSkinForm>();
      secondaire->SetBounds(200, 150, 700, 500);
      secondaire->Show();
      E.Pilote.JusquAuRepos();
      l = Poser(secondaire);
      l->SetBounds(10, 10, 300, 200);
      E.Pilote.JusquAuRepos();
      DeplacerSurMoniteur(E, *secondaire, 192);
      EXPECT_EQ(Principale->PixelsPerInch, 96);
      break;
    }
  }
  E.Pilote.JusquAuRepos();
  const TTailles a192 = Mesurer(*l);
  EXPECT_EQ(l->BoundsRect(), Rect(20, 20, 620, 420));
  EXPECT_EQ(l->PPIDisposition(), 192);
  EXPECT_EQ(a192.Ppi, 192);
  EXPECT_EQ(a192.BarreV, 2 * (a96.BarreV - 2) + 2) << "the bars are as thick as a scroll bar at 192 dpi";
  EXPECT_EQ(a192.BarreH, 2 * (a96.BarreH - 2) + 2);
  EXPECT_EQ(a192.LargeurBarreV, a192.BarreV);
  EXPECT_EQ(a192.HauteurBarreH, a192.BarreH);
  EXPECT_EQ(a192.Ligne, 2 * a96.Ligne);
  EXPECT_EQ(a192.Titre, 2 * a96.Titre);
  ASSERT_EQ(a192.Colonnes.size(), a96.Colonnes.size());
  for (size_t c = 0; c < a96.Colonnes.size(); ++c)
    EXPECT_NEAR(a192.Colonnes[c], 2 * a96.Colonnes[c], 2) << "column " << c;
  EXPECT_NEAR(a192.HauteurTexte, 2 * a96.HauteurTexte, 2);
}

INSTANTIATE_TEST_SUITE_P(Chemins, EchelleListeTest,
                         ::testing::Values(TCasEchelle{"DeplaceeApres", TChemin::DeplaceeApres},
                                           TCasEchelle{"FormeDejaA192", TChemin::FormeDejaA192},
                                           TCasEchelle{"HorsFormePuisPosee", TChemin::HorsFormePuisPosee},
                                           TCasEchelle{"FormeSecondaireDeplaceeSeule",
                                                       TChemin::FormeSecondaireDeplaceeSeule}),
                         [](const auto& I) { return std::string(I.param.Nom); });


// A list on a form moved alone to a screen at 192 dpi, the main form staying at 96: its pictograms and
// the margins around its glyphs and drawn controls are those of 192 dpi, as on the main form at 192.
class EchellePictogrammesTest : public FormesTest {
 protected:
  // Runs ACas for a list's form put at 192 dpi two ways: the main form moved there, then a second
  // form moved alone while the main form stays at 96. The case places its list and moves the form;
  // the main form is put back at 96 after its case.
  void PourLesDeuxFormes(const std::function<void(TForm& AForme, TTableClients& ATable, bool ASeule)>& ACas) {
    TTableClients tables[2];
    for (const bool seule : {false, true}) {
      SCOPED_TRACE(seule ? "a form moved alone" : "the main form moved");
      TForm* forme = seule ? MontrerFormeSecondaire() : Principale;
      E.Pilote.JusquAuRepos();
      ACas(*forme, tables[seule ? 1 : 0], seule);
      if (!seule) DeplacerSurMoniteur(E, *Principale, 96);
    }
  }
};

TEST_F(EchellePictogrammesTest, AListOnAFormMovedAloneSizesItsGlyphsAtItsOwnResolution) {
  TForm* secondaire = MontrerFormeSecondaire();
  E.Pilote.JusquAuRepos();
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(secondaire, 360, table, {Client("Durand", 1200, "Lyon")});
  E.Pilote.JusquAuRepos();
  DeplacerSurMoniteur(E, *secondaire, 192);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Principale->PixelsPerInch, 96);
  TTremalinListe& g = l->Liste();
  ASSERT_EQ(g.PPIListe(), 192);
  ASSERT_TRUE(g.AjusterPolice);  // the panel's rows take the taller size
  EXPECT_EQ(g.TaillePicto(), 36);
  EXPECT_EQ(g.TailleControlePicto(rPetit), 20);
  EXPECT_EQ(g.TailleControlePicto(rMoyen), 24);
  EXPECT_EQ(g.TailleControlePicto(rGrand), 32);
}

}  // namespace

namespace {

// On the same form moved alone, the line under the titles is 2 pixels of grey, the pixel of 96 dpi at
// the list's own resolution.
TEST_F(EchellePictogrammesTest, TheLineUnderTheTitlesOfAListOnAFormMovedAloneFollowsItsResolution) {
  TForm* secondaire = MontrerFormeSecondaire();
  E.Pilote.JusquAuRepos();
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(secondaire, 360, table, {Client("Durand", 1200, "Lyon")});
  E.Pilote.JusquAuRepos();
  DeplacerSurMoniteur(E, *secondaire, 192);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Principale->PixelsPerInch, 96);
  TTremalinListe& g = l->Liste();
  ASSERT_EQ(g.PPIListe(), 192);
  if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
    E.Pilote.EnregistrerPng(secondaire->Fenetre().Id(), std::string(dossier) + "/ligne_titres_seule_192.png");
  const TImage image = E.Pilote.Image(secondaire->Fenetre().Id());
  const TPoint p = g.PositionDansForme();
  const TRect titre = g.CellRect(0, 0);
  const int x = p.X + (titre.Left + titre.Right) / 2, h = p.Y + g.HauteurTitres();
  constexpr TColor gris = 0x00C5C5C5;
  EXPECT_EQ(image.Couleur(x, h), gris);
  EXPECT_EQ(image.Couleur(x, h + 1), gris);
  EXPECT_NE(image.Couleur(x, h + 2), gris);
}

}  // namespace

namespace {

// A bottom row of a given height, 30 pixels at 96 dpi, is 60 pixels high once its form is at 192 dpi,
// the main form moved there or another form moved alone: it follows the panel's resolution once.
TEST_F(EchellePictogrammesTest, ABottomRowOfAGivenHeightIsScaledOnceWhereverItsFormIsMoved) {
  PourLesDeuxFormes([this](TForm& AForme, TTableClients& table, bool ASeule) {
    TForm* forme = &AForme;
    TVrSkinListe* l = PoserEcranClients(forme, 360, table, {Client("Durand", 1200, "Lyon")});
    l->SetNombreFixedBottomRows(1);
    l->ZonesFixes()->LigneBas(0).SetHauteur(30);
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(l->Liste().Zoom(), 1.0);
    EXPECT_EQ(l->ZonesFixes()->LigneBas(0).GetHauteur(), 30);
    DeplacerSurMoniteur(E, *forme, 192);
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(l->Liste().PPIListe(), 192);
    ASSERT_EQ(Principale->PixelsPerInch, ASeule ? 96 : 192);
    if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
      E.Pilote.EnregistrerPng(forme->Fenetre().Id(), std::string(dossier) + (ASeule ? "/ligne_bas_seule_192.png" : "/ligne_bas_principale_192.png"));
    EXPECT_EQ(l->ZonesFixes()->LigneBas(0).GetHauteur(), 60);
    EXPECT_EQ(l->ZonesFixes()->HauteurLignesFixesBas(), 60);
  });
}

}  // namespace

namespace {

// A title row stored at the base row height of the list's resolution (36 pixels at 192 dpi) still leaves
// the grid to compute the titles, whichever form was moved there, the default row height given apart.
TEST_F(EchellePictogrammesTest, ATitleRowAtTheBaseHeightOfItsResolutionLeavesTheTitlesComputed) {
  PourLesDeuxFormes([this](TForm& AForme, TTableClients& table, bool ASeule) {
    TForm* forme = &AForme;
    TVrSkinListe* l = PoserEcranClients(forme, 360, table, {Client("Durand", 1200, "Lyon")});
    E.Pilote.JusquAuRepos();
    DeplacerSurMoniteur(E, *forme, 192);
    E.Pilote.JusquAuRepos();
    TTremalinListe& g = l->Liste();
    ASSERT_EQ(g.PPIListe(), 192);
    ASSERT_EQ(Principale->PixelsPerInch, ASeule ? 96 : 192);
    g.SetDefaultRowHeight(50);
    g.SetRowHeights(0, MulDiv96(g.BaseHauteurLigne(), 192));
    EXPECT_TRUE(g.TitresCalcules());
    E.Pilote.JusquAuRepos();
    if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
      E.Pilote.EnregistrerPng(forme->Fenetre().Id(), std::string(dossier) + (ASeule ? "/titres_seule_192.png" : "/titres_principale_192.png"));
    g.SetRowHeights(0, 47);
    EXPECT_FALSE(g.TitresCalcules());
  });
}

}  // namespace
