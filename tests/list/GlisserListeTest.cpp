// Dragging rows and cells of the lists on the headless screen: within one list (the drop line, the
// exchange report), between two lists (the target reports the received drop before the source its
// outer drop), the caption, the threshold and the owner's refusal, the automatic scrolling on the
// virtual clock, and the delete drag that only a completed release outside the list performs.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrHTMLUtils.h"
#include "list/ControlesCellules.h"
#include "list/EcranClientsTest.h"
#include "list/GlisserListe.h"
#include "list/MoniteurTest.h"
#include "list/VrDragControlTremalin.h"

namespace {

struct TRapport {
  TComponent* Grille;
  TDropTargetInfo Info;
  TListCoord Origine, Destination;
};

class GlisserListeTest : public FormesTest {
 protected:
  // The owner's answer that moves a dragged row, its drop line under the row it is over.
  static void DeposerSousLaLigne(TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord& O,
                                 const TListCoord& Dest) {
    if (Dest.Y < 1) return;
    D->SetLookDragAction(dlaChangerPosition);
    D->SetAcceptDrag(Dest.Y != O.Y);
    D->OverlayLine = TDragControlTremalin::dlpBottom;
  }
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 760, 320);
    A = PoserEcranClients(Principale, 360, TableA,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris"),
                           Client("Petit", 80, "Brest")});
    B = PoserEcranClients(Principale, 360, TableB, {Client("Roux", 10, "Metz"), Client("Faure", 20, "Nice")});
    B->SetLeft(390);
    for (TVrSkinListe* l : {A, B}) {
      l->Liste().SetOruOptions(Avec(l->Liste().OruOptions(), AvecDragDrop));
      l->OnDropInfos = [this](TComponent* G, TDragControlTremalin*, TDropTargetInfo I, const TListCoord& O,
                              const TListCoord& D) { Rapports.push_back({G, I, O, D}); };
    }
    E.Pilote.JusquAuRepos();
  }
  TPoint Cellule(TVrSkinListe* L, int ACol, int ARow, int ADy = 0) {
    L->Liste().CalculerInfosDessin();
    const TRect r = L->Liste().CellRect(ACol, ARow);
    return TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + ADy);
  }
  // Presses on a cell and moves past the threshold in two steps, to APoint.
  void Glisser(TPoint ADepart, TPoint AVers) {
    E.Pilote.Appuyer(ADepart);
    E.Pilote.Deplacer({ADepart.X + 2, ADepart.Y + 1}, ssLeft);
    E.Pilote.Deplacer({(ADepart.X + AVers.X) / 2, (ADepart.Y + AVers.Y) / 2}, ssLeft);
    E.Pilote.Deplacer(AVers, ssLeft);
  }
  TColor Pixel(TVrSkinListe* L, TPoint AClient) {
    const TPoint p = L->Liste().PositionDansForme();
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(p.X + AClient.X, p.Y + AClient.Y);
  }

  TTableClients TableA, TableB;
  TVrSkinListe* A = nullptr;
  TVrSkinListe* B = nullptr;
  std::vector<TRapport> Rapports;
};

TEST_F(GlisserListeTest, ARowMovedWithinItsListShowsTheDropLineAndReportsTheExchange) {
  std::string titre;
  A->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord& O, const TListCoord& Dest) {
    titre = D->Title;
    if (Dest.Y < 0) return;
    D->SetLookDragAction(dlaChangerPosition);
    D->SetAcceptDrag(Dest.Y != O.Y);
    D->OverlayLine = TDragControlTremalin::dlpTop;
  };
  // Sorted by name: Bernard, Durand, Martin, Petit.
  Glisser(Cellule(A, 0, 1), Cellule(A, 0, 3));
  TGlisserListe& g = A->Liste().Glisser();
  ASSERT_TRUE(g.EnCours());
  EXPECT_EQ(titre, "Bernard") << "the caption is the cell's text";
  EXPECT_EQ(g.DestinationDrag(), (TListCoord{0, 3}));
  EXPECT_EQ(g.LigneRetour(), TDragControlTremalin::dlpTop);
  const TRect r = g.RectRetour();
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Right, A->Liste().Width()) << "the whole row";
  // The green line at the top of the row, drawn on the window.
  EXPECT_EQ(Pixel(A, {r.Width() / 2, r.Top}), TColor(0x008000));
  EXPECT_EQ(g.DragCtrl()->TexteRetour(), "Déplacer au-dessus");
  E.Pilote.Relacher(Cellule(A, 0, 3));
  EXPECT_FALSE(g.EnCours());
  ASSERT_EQ(Rapports.size(), 1u);
  EXPECT_EQ(Rapports[0].Grille, &A->Liste());
  EXPECT_EQ(Rapports[0].Info, dtiExchangePos);
  EXPECT_EQ(Rapports[0].Origine, (TListCoord{0, 1}));
  EXPECT_EQ(Rapports[0].Destination, (TListCoord{0, 3}));
  EXPECT_TRUE(g.RectRetour().IsEmpty());
}

TEST_F(GlisserListeTest, AMoveBetweenTwoListsReportsTheReceivedDropBeforeTheOuterDrop) {
  B->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord& Dest) {
    D->SetLookDragAction(dlaDeplacement);
    D->SetAcceptDrag(Dest.Y >= 1);
  };
  Glisser(Cellule(A, 0, 2), Cellule(B, 1, 2));
  TDragControlTremalin* d = A->Liste().Glisser().DragCtrl();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DragTarget(), &B->Liste());
  EXPECT_EQ(d->EtatRetour(), 2);
  EXPECT_EQ(d->TexteRetour(), "Déplacement");
  EXPECT_EQ(B->Liste().Glisser().RectRetour(), B->Liste().ClientRect()) << "a move veils the whole target";
  E.Pilote.Relacher(Cellule(B, 1, 2));
  ASSERT_EQ(Rapports.size(), 2u);
  EXPECT_EQ(Rapports[0].Grille, &B->Liste());
  EXPECT_EQ(Rapports[0].Info, dtiReceiveDrop);
  EXPECT_EQ(Rapports[0].Origine, (TListCoord{0, 2})) << "the source's origin";
  EXPECT_EQ(Rapports[0].Destination, (TListCoord{1, 2}));
  EXPECT_EQ(Rapports[1].Grille, &A->Liste());
  EXPECT_EQ(Rapports[1].Info, dtiOuterDrop);
  EXPECT_TRUE(B->Liste().Glisser().RectRetour().IsEmpty());
}

// Over the children of a list panel (its scroll bar here) a drag is over that panel's grid.
TEST_F(GlisserListeTest, ADragOverAPanelsChildGoesToItsGrid) {
  std::vector<TDragStateListe> etats;
  B->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe S, const TListCoord&, const TListCoord&) {
    etats.push_back(S);
    D->SetLookDragAction(dlaDeplacement);
    D->SetAcceptDrag(true);
  };
  ASSERT_TRUE(B->AscenseurV().Visible());
  const TPoint barre = TEcranVirtuel::Centre(B->AscenseurV());
  Glisser(Cellule(A, 0, 2), barre);
  TDragControlTremalin* d = A->Liste().Glisser().DragCtrl();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DragTarget(), &B->Liste());
  EXPECT_FALSE(etats.empty());
  E.Pilote.Relacher(barre);
  ASSERT_FALSE(Rapports.empty());
  EXPECT_EQ(Rapports[0].Grille, &B->Liste());
  EXPECT_EQ(Rapports[0].Info, dtiReceiveDrop);
}

TEST_F(GlisserListeTest, ARefusedOrCancelledDragReportsNothing) {
  B->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord&) {
    D->SetLookDragAction(dlaDeplacement);
    D->SetAcceptDrag(true);
  };
  // Escape over an accepting list.
  Glisser(Cellule(A, 0, 2), Cellule(B, 1, 1));
  ASSERT_TRUE(A->Liste().Glisser().EnCours());
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(A->Liste().Glisser().EnCours());
  E.Pilote.Relacher(Cellule(B, 1, 1));
  EXPECT_TRUE(Rapports.empty());
  // The owner refuses the drag: nothing starts.
  int creations = 0;
  A->OnDragCreate = [&](TControl*, const TListCoord&, TDragControlTremalin*) { return ++creations, false; };
  Glisser(Cellule(A, 0, 2), Cellule(B, 1, 1));
  EXPECT_EQ(creations, 1);
  EXPECT_FALSE(A->Liste().Glisser().EnCours());
  E.Pilote.Relacher(Cellule(B, 1, 1));
  EXPECT_TRUE(Rapports.empty());
}

TEST_F(GlisserListeTest, AMoveWithinTheThresholdStartsNoDrag) {
  int creations = 0;
  A->OnDragCreate = [&](TControl*, const TListCoord&, TDragControlTremalin*) { return ++creations, true; };
  const TPoint p = Cellule(A, 0, 2);
  E.Pilote.Appuyer(p);
  E.Pilote.Deplacer({p.X + 1, p.Y + 1}, ssLeft);
  EXPECT_FALSE(A->Liste().Glisser().EnCours());
  E.Pilote.Relacher({p.X + 1, p.Y + 1});
  EXPECT_EQ(creations, 0);
}

// A list on a form moved alone to a screen at 192 dpi measures the drag threshold at its own
// resolution: twice as far as at 96, while the main form stays at 96.
TEST_F(GlisserListeTest, TheThresholdOfAListOnAFormMovedAloneFollowsItsResolution) {
  TForm* secondaire = MontrerFormeSecondaire();
  E.Pilote.JusquAuRepos();
  TTableClients table;
  TVrSkinListe* l = PoserEcranClients(secondaire, 360, table, {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes")});
  l->Liste().SetOruOptions(Avec(l->Liste().OruOptions(), AvecDragDrop));
  E.Pilote.JusquAuRepos();
  DeplacerSurMoniteur(E, *secondaire, 192);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Principale->PixelsPerInch, 96);
  ASSERT_EQ(l->Liste().PPIListe(), 192);
  int creations = 0;
  l->OnDragCreate = [&](TControl*, const TListCoord&, TDragControlTremalin*) { return ++creations, true; };
  const TPoint p = Cellule(l, 0, 1);
  E.Pilote.Appuyer(p);
  E.Pilote.Deplacer({p.X, p.Y + 6}, ssLeft);  // beyond 4 pixels, within 8
  EXPECT_FALSE(l->Liste().Glisser().EnCours());
  EXPECT_EQ(creations, 0);
  E.Pilote.Deplacer({p.X, p.Y + 10}, ssLeft);
  EXPECT_TRUE(l->Liste().Glisser().EnCours());
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Relacher({p.X, p.Y + 10});
  EXPECT_EQ(creations, 1);
}

TEST_F(GlisserListeTest, TheOwnersCaptionReplacesTheCellsText) {
  A->OnDragTitle = [](TComponent*, int, int ARow) { return "Client de la ligne " + std::to_string(ARow); };
  Glisser(Cellule(A, 0, 2), Cellule(A, 0, 3));
  ASSERT_TRUE(A->Liste().Glisser().EnCours());
  EXPECT_EQ(A->Liste().Glisser().DragCtrl()->Title, "Client de la ligne 2");
  const TImage& image = A->Liste().Glisser().DragCtrl()->ImageDrag();
  ASSERT_FALSE(image.Empty());
  // The picture follows the mouse in a window of its own, 5 pixels right of and below it.
  TForm* fenetre = A->Liste().Glisser().FenetreImage();
  ASSERT_NE(fenetre, nullptr);
  EXPECT_TRUE(fenetre->Visible());
  const TPoint souris = Cellule(A, 0, 3);
  EXPECT_EQ(fenetre->Left(), souris.X + 5);
  EXPECT_EQ(fenetre->Top(), souris.Y + 5);
  EXPECT_EQ(fenetre->Width(), image.Width());
  E.Pilote.Relacher(Cellule(A, 0, 3));
  EXPECT_EQ(A->Liste().Glisser().FenetreImage(), nullptr);
}

TEST_F(GlisserListeTest, OverItsOwnRowsWithoutTheOwnersWordADragProposesNothing) {
  Glisser(Cellule(A, 0, 1), Cellule(A, 0, 3));
  TDragControlTremalin* d = A->Liste().Glisser().DragCtrl();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DragAction(), dlaAucun);
  EXPECT_EQ(d->EtatRetour(), 0);
  EXPECT_EQ(d->TexteRetour(), "");
  EXPECT_TRUE(A->Liste().Glisser().RectRetour().IsEmpty()) << "no drop line";
  E.Pilote.Relacher(Cellule(A, 0, 3));
  EXPECT_TRUE(Rapports.empty());
}

TEST_F(GlisserListeTest, ARowWithoutCaptionOrARangeSelectingListNeverDrags) {
  int creations = 0;
  A->OnDragCreate = [&](TControl*, const TListCoord&, TDragControlTremalin*) { return ++creations, true; };
  // A client without a name sorts first (row 1): no caption from the owner, none from the cell.
  (void)TableA.Ajouter(Client("", 1, ""));
  TableA.Reinitialiser();
  E.Pilote.JusquAuRepos();
  Glisser(Cellule(A, 0, 1), Cellule(A, 0, 3));
  EXPECT_FALSE(A->Liste().Glisser().EnCours());
  E.Pilote.Relacher(Cellule(A, 0, 3));
  EXPECT_EQ(creations, 1) << "asked, then dropped for want of a caption";
  // A list that selects ranges by dragging never drags rows.
  A->Liste().SetOptions(Avec(A->Liste().Options(), goRangeSelect));
  Glisser(Cellule(A, 0, 2), Cellule(A, 0, 4));
  EXPECT_FALSE(A->Liste().Glisser().EnCours());
  E.Pilote.Relacher(Cellule(A, 0, 4));
  EXPECT_EQ(creations, 1);
}

TEST_F(GlisserListeTest, TheListScrollsOnItsTimerWhileThePointerIsBelowTheRows) {
  for (int i = 0; i < 30; ++i) (void)TableA.Ajouter(Client("Zed" + std::to_string(100 + i), i, "Caen"));
  TableA.Reinitialiser();
  E.Pilote.JusquAuRepos();
  A->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord&) {
    D->SetLookDragAction(dlaChangerPosition);
    D->SetAcceptDrag(true);
  };
  TTremalinListe& g = A->Liste();
  const int32_t haut = g.TopRow();
  // Just below the grid: inside the scroll-bar margin.
  const TPoint bas = TEcranVirtuel::Ecran(g, 40, g.Height() + 4);
  Glisser(Cellule(A, 0, 2), bas);
  ASSERT_TRUE(g.Glisser().EnCours());
  EXPECT_TRUE(g.Glisser().TimerDefilementActif());
  E.Pilote.Avancer(KPeriodeDefilementGlisser - 1);
  EXPECT_EQ(g.TopRow(), haut);
  E.Pilote.Avancer(1);
  EXPECT_EQ(g.TopRow(), haut + 1);
  E.Pilote.Avancer(2 * KPeriodeDefilementGlisser);
  EXPECT_EQ(g.TopRow(), haut + 3);
  E.Pilote.Touche(VK_ESCAPE);
  EXPECT_FALSE(g.Glisser().TimerDefilementActif());
  E.Pilote.Avancer(KPeriodeDefilementGlisser);
  EXPECT_EQ(g.TopRow(), haut + 3);
  E.Pilote.Relacher(bas);
}

// On a form moved alone to a screen at 192 dpi, the margin around the grid where a drag scrolls it is
// that screen's scroll-bar thickness, twice that of 96 dpi.
TEST_F(GlisserListeTest, TheScrollingMarginOfAListOnAFormMovedAloneFollowsItsResolution) {
  TForm* secondaire = MontrerFormeSecondaire();
  E.Pilote.JusquAuRepos();
  TTableClients table;
  std::vector<TypeClient> clients;
  for (int i = 0; i < 40; ++i) clients.push_back(Client("Zed" + std::to_string(100 + i), i, "Caen"));
  TVrSkinListe* l = PoserEcranClients(secondaire, 360, table, clients);
  l->Liste().SetOruOptions(Avec(l->Liste().OruOptions(), AvecDragDrop));
  l->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord&) {
    D->SetLookDragAction(dlaChangerPosition);
    D->SetAcceptDrag(true);
  };
  E.Pilote.JusquAuRepos();
  DeplacerSurMoniteur(E, *secondaire, 192);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Principale->PixelsPerInch, 96);
  TTremalinListe& g = l->Liste();
  ASSERT_EQ(g.PPIListe(), 192);
  const int32_t haut = g.TopRow();
  // 25 pixels below the grid: beyond the margin at 96 dpi (17), within it at 192 (34).
  const TPoint bas = TEcranVirtuel::Ecran(g, 40, g.Height() + 25);
  Glisser(Cellule(l, 0, 2), bas);
  ASSERT_TRUE(g.Glisser().EnCours());
  E.Pilote.Avancer(KPeriodeDefilementGlisser);
  EXPECT_EQ(g.TopRow(), haut + 1);
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Relacher(bas);
}

// Where the caption's text is drawn in a drag's picture: the first run of rows, from the top, holding
// dark pixels (its text is black, the boxes' frames grey), and the leftmost of them.
struct TEncreLegende {
  int Haut = -1, Hauteur = 0, Gauche = 0;
};
TEncreLegende EncreLegende(const TImage& AImage) {
  auto fonce = [](TColor C) { return (C & 0xFF) < 0x40 && ((C >> 8) & 0xFF) < 0x40 && ((C >> 16) & 0xFF) < 0x40; };
  TEncreLegende e;
  e.Gauche = AImage.Width();
  for (int y = 0; y < AImage.Height(); ++y) {
    int gauche = -1;
    for (int x = 0; x < AImage.Width() && gauche < 0; ++x)
      if (fonce(AImage.Couleur(x, y))) gauche = x;
    if (gauche < 0) {
      if (e.Haut >= 0) break;
      continue;
    }
    if (e.Haut < 0) e.Haut = y;
    ++e.Hauteur;
    e.Gauche = std::min(e.Gauche, gauche);
  }
  return e;
}

// On a screen at 192 dpi, the main form's or a form's moved there alone, a drag's picture is that of
// the screen: its caption's text twice as high, its margins twice as wide, as the list's own rows.
TEST_F(GlisserListeTest, ThePictureOfADragFromAListFollowsItsResolution) {
  struct TCas {
    const char* Nom;
    bool Seule;  // the list on a form of its own, moved alone; else the main form moves
    bool Html;   // the caption an HTML text
  };
  for (const TCas& cas : {TCas{"principale", false, false}, TCas{"seule", true, false}, TCas{"html", false, true}}) {
    SCOPED_TRACE(cas.Nom);
    TForm* forme = Principale;
    TTableClients table;
    TVrSkinListe* l = A;
    if (cas.Seule) {
      TForm* secondaire = MontrerFormeSecondaire();
      E.Pilote.JusquAuRepos();
      l = PoserEcranClients(secondaire, 360, table,
                            {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
      l->Liste().SetOruOptions(Avec(l->Liste().OruOptions(), AvecDragDrop));
      forme = secondaire;
    }
    const std::string titre = cas.Html ? MarquerContenuHtml("Client", 0) : std::string("Client");
    l->OnDragTitle = [&](TComponent*, int32_t, int32_t) { return titre; };
    l->OnDragInfos = [&](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord&) {
      D->SetLookDragAction(dlaChangerPosition);
      D->SetAcceptDrag(true);
    };
    E.Pilote.JusquAuRepos();
    TTremalinListe& g = l->Liste();
    auto encre = [&](int APPI) {
      const TPoint vers = Cellule(l, 0, 3);
      Glisser(Cellule(l, 0, 1), vers);
      EXPECT_TRUE(g.Glisser().EnCours());
      const TImage& image = g.Glisser().DragCtrl()->ImageDrag();
      if (const char* dossier = std::getenv("SOLVARD_IMAGES_GESTES"))
        image.EnregistrerPng(std::string(dossier) + "/image_glisser_" + cas.Nom + "_" + std::to_string(APPI) + ".png");
      const TEncreLegende e = EncreLegende(image);
      E.Pilote.Touche(VK_ESCAPE);
      E.Pilote.Relacher(vers);
      E.Pilote.JusquAuRepos();
      return e;
    };
    ASSERT_EQ(g.PPIListe(), 96);
    const TEncreLegende a96 = encre(96);
    DeplacerSurMoniteur(E, *forme, 192);
    E.Pilote.JusquAuRepos();
    ASSERT_EQ(Principale->PixelsPerInch, cas.Seule ? 96 : 192);
    ASSERT_EQ(g.PPIListe(), 192);
    const TEncreLegende a192 = encre(192);
    ASSERT_GT(a96.Hauteur, 4);
    // About twice as high (glyphs are hinted: a pixel either way).
    EXPECT_NEAR(a192.Hauteur, 2 * a96.Hauteur, 2);
    // Above it the box's margin and the line's top, both twice as high; left of it, after the half
    // cursor (16 pixels, unscaled), the margin and the glyph's bearing, both twice as wide.
    EXPECT_NEAR(a192.Haut, 2 * a96.Haut, 2);
    EXPECT_NEAR(a192.Gauche - 16, 2 * (a96.Gauche - 16), 2);
    if (cas.Seule) forme->Close();
    DeplacerSurMoniteur(E, *Principale, 96);
    E.Pilote.JusquAuRepos();
  }
}

TEST_F(GlisserListeTest, ADeleteDragDeletesOnlyAfterAReleaseOutsideTheList) {
  A->Liste().SetOruOptions(Avec(A->Liste().OruOptions(), AvecSuppression));
  int suppressions = 0;
  A->SurSuppression = [&](TVrCustomSkinListe*) { ++suppressions; };
  const TPoint dehors = {Principale->Left() + 740, Principale->Top() + 300};
  // Escape outside the list: the drag is cancelled, nothing is deleted.
  Glisser(Cellule(A, 0, 2), dehors);
  ASSERT_TRUE(A->Liste().Glisser().EnCours());
  EXPECT_EQ(A->Liste().Glisser().DragCtrl()->EtatRetour(), 1);
  EXPECT_EQ(A->Liste().Glisser().DragCtrl()->TexteRetour(), "Supprimer la sélection");
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Relacher(dehors);
  EXPECT_EQ(suppressions, 0);
  // A release inside the list deletes nothing either.
  Glisser(Cellule(A, 0, 2), Cellule(A, 0, 4));
  E.Pilote.Relacher(Cellule(A, 0, 4));
  EXPECT_EQ(suppressions, 0);
  // Released outside: deleted, even though no control accepted the drop.
  Glisser(Cellule(A, 0, 2), dehors);
  E.Pilote.Relacher(dehors);
  EXPECT_EQ(suppressions, 1);
  EXPECT_TRUE(Rapports.empty());
}

// A column whose cells show a picture drawn as a control (a picture takes the press without holding
// the mouse).
class TColonneImage : public TInfoColonne {
 public:
  TDrawControl* Image = nullptr;
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    ACell.CreateDrawControl(Image, taCenter, taVerticalCenter);
    return true;
  }
};

// A delete drag that starts on a cell's picture: once the drag is over, by a release outside the
// list or by Escape, the picture is no longer pressed.
TEST_F(GlisserListeTest, TheCellsControlsAreNoLongerPressedOnceTheDragIsOver) {
  TTremalinListe& g = A->Liste();
  g.SetOruOptions(Avec(g.OruOptions(), AvecSuppression));
  A->OnDragTitle = [](TComponent*, int32_t, int32_t) { return std::string("Client"); };
  int suppressions = 0;
  A->SurSuppression = [&](TVrCustomSkinListe*) { ++suppressions; };
  TCellImage* image = g.Controles().CreerImageInfoChar("photo", TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal), "Photo", 16, dckInnerCells);
  auto c = std::make_unique<TColonneImage>();
  c->Create("Photo", "Photo", "Photo", 60, "", false, nullptr);
  c->Image = image;
  const int32_t col = A->AjouterInfoColonne(c.release()) - 1;
  E.Pilote.JusquAuRepos();
  const TPoint dehors = {Principale->Left() + 740, Principale->Top() + 300};
  for (const bool relache : {true, false}) {
    SCOPED_TRACE(relache ? "released outside" : "Escape");
    g.Invalidate();
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(image->Visible());
    const TPoint surImage = TEcranVirtuel::Ecran(g, image->Position().X + 2, image->Position().Y + 2);
    ASSERT_EQ(g.CoordDepuisPoint(image->Position().X + 2, image->Position().Y + 2).X, col);
    Glisser(surImage, dehors);
    ASSERT_TRUE(g.Glisser().EnCours());
    ASSERT_TRUE(image->Appuye());
    if (!relache) E.Pilote.Touche(VK_ESCAPE);
    E.Pilote.Relacher(dehors);
    EXPECT_FALSE(g.Glisser().EnCours());
    EXPECT_FALSE(image->Appuye());
  }
  EXPECT_EQ(suppressions, 1);
}

TEST_F(GlisserListeTest, FilesFromTheDesktopReachTheFileDropWithTheCellUnderThem) {
  const auto dossier = std::filesystem::temp_directory_path() / ("solvard-glisser-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const std::string fichier = (dossier / "relevé client.csv").string();
  std::ofstream(fichier) << "Durand;1200\n";
  std::vector<TListCoord> survols;
  TListCoord depot = TListCoord::Aucune();
  std::vector<std::string> deposes;
  A->OnFileDragOver = [&](TVrSkinPanel*, TShiftState, TPoint, TDragCursor& C) {
    survols.push_back(A->CelluleFichiers());
    C = TDragCursor::dcCopy;
    return A->CelluleFichiers().Y >= 1;
  };
  A->OnFileDrop = [&](TVrSkinPanel* P, TShiftState, TPoint, TDragCursor&) {
    depot = A->CelluleFichiers();
    deposes = P->FichiersGlisses();
    return true;
  };
  EXPECT_EQ(E.Pilote.GlisserFichiers(Cellule(A, 2, 3), {fichier}), TEffetGlisser::egCopie);
  ASSERT_FALSE(survols.empty());
  EXPECT_EQ(survols.back(), (TListCoord{2, 3}));
  EXPECT_EQ(A->RectSurvolFichier(), A->Liste().RectCellule(2, 3, true)) << "the cell alone is veiled";
  // Over a title: no cell, nothing veiled, refused by the owner.
  EXPECT_EQ(E.Pilote.GlisserFichiers(Cellule(A, 1, 0), {fichier}), TEffetGlisser::egAucun);
  EXPECT_EQ(survols.back(), TListCoord::Aucune());
  EXPECT_TRUE(A->RectSurvolFichier().IsEmpty());
  EXPECT_EQ(E.Pilote.DeposerFichiers(Cellule(A, 1, 2), {fichier}), TEffetGlisser::egCopie);
  EXPECT_EQ(depot, (TListCoord{1, 2}));
  EXPECT_EQ(deposes, std::vector<std::string>{fichier});
  EXPECT_TRUE(A->RectSurvolFichier().IsEmpty());
  std::filesystem::remove_all(dossier);
}

// The owner hears of the cell under the files, titles included, and chooses what is veiled.
TEST_F(GlisserListeTest, TheOwnerChoosesTheRectangleVeiledForFiles) {
  const auto dossier = std::filesystem::temp_directory_path() / ("solvard-voile-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const std::string fichier = (dossier / "notes.txt").string();
  std::ofstream(fichier) << "x\n";
  A->OnFileDragOver = [](TVrSkinPanel*, TShiftState, TPoint, TDragCursor& C) {
    C = TDragCursor::dcCopy;
    return true;
  };
  std::vector<TListCoord> cellules;
  A->OnFileCustomDrag = [&](TVrCustomSkinListe* S, TPoint P, int ACol, int ARow, TRect& R) {
    EXPECT_EQ(S, A);
    EXPECT_EQ(A->Liste().CoordDepuisPoint(P.X, P.Y), (TListCoord{ACol, ARow}));
    cellules.push_back({ACol, ARow});
    if (ARow == 0)
      R = A->Liste().RectCellule(ACol, 0, true);  // the titles take files too
    else
      R.Left = 0;  // from the row's start
  };
  (void)E.Pilote.GlisserFichiers(Cellule(A, 1, 0), {fichier});
  ASSERT_FALSE(cellules.empty());
  EXPECT_EQ(cellules.back(), (TListCoord{1, 0}));
  EXPECT_EQ(A->RectSurvolFichier(), A->Liste().RectCellule(1, 0, true));
  (void)E.Pilote.GlisserFichiers(Cellule(A, 2, 3), {fichier});
  EXPECT_EQ(cellules.back(), (TListCoord{2, 3}));
  TRect attendu = A->Liste().RectCellule(2, 3, true);
  attendu.Left = 0;
  EXPECT_EQ(A->RectSurvolFichier(), attendu);
  std::filesystem::remove_all(dossier);
}

}  // namespace

namespace {

class ImagesGlisserTest : public GlisserListeTest, public ::testing::WithParamInterface<bool> {};

// The drop line under a row of the list the row came from, in the light and dark themes.
TEST_P(ImagesGlisserTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Principale->SetColor(CouleurFondForme());
  E.Pilote.JusquAuRepos();
  A->OnDragInfos = DeposerSousLaLigne;
  Glisser(Cellule(A, 0, 1), Cellule(A, 1, 3));
  ASSERT_EQ(A->Liste().Glisser().LigneRetour(), TDragControlTremalin::dlpBottom);
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        GetParam() ? "liste_glisser_ligne_sombre" : "liste_glisser_ligne_clair");
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Relacher(Cellule(A, 1, 3));
}

// At twice the scale the drop line's arrows are twice as large (15 pixels instead of 7), as the rows
// they point at are twice as high.
TEST_F(GlisserListeTest, TheDropLinesArrowsFollowTheListsScale) {
  DeplacerSurMoniteur(E, *Principale, 192);
  A->OnDragInfos = DeposerSousLaLigne;
  Glisser(Cellule(A, 0, 1), Cellule(A, 1, 3));
  TGlisserListe& g = A->Liste().Glisser();
  ASSERT_EQ(g.LigneRetour(), TDragControlTremalin::dlpBottom);
  const TRect r = g.RectRetour();
  const TColor vert(0x008000);
  // The line, and the left arrow's base from 7 pixels above it to 7 below.
  EXPECT_EQ(Pixel(A, {r.Width() / 2, r.Bottom}), vert);
  EXPECT_EQ(Pixel(A, {r.Left, r.Bottom - 6}), vert);
  EXPECT_EQ(Pixel(A, {r.Left, r.Bottom + 6}), vert);
  EXPECT_NE(Pixel(A, {r.Left, r.Bottom - 9}), vert);
  E.Pilote.Touche(VK_ESCAPE);
  E.Pilote.Relacher(Cellule(A, 1, 3));
}

INSTANTIATE_TEST_SUITE_P(Glisser, ImagesGlisserTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
