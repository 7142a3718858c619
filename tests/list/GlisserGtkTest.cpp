// Dragging in real GTK windows on an X server started by the test, with the mouse through xdotool
// as a user would: a row pressed in one list and carried over another shows the drop line there,
// and its release reports the received drop to the target before the outer drop to the source;
// files dragged from a desktop source (a GTK window of another program offering file URIs, as a
// file manager does) reach the list owner's file drop with the cell under them.
// Screenshots are kept beside the test program ("glisser_gtk_*.png"). Skipped, saying why, only
// when no X server or no source can start.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "forms/EcranGtk.h"
#include "forms/VrSkinForm.h"
#include "list/EcranClientsTest.h"
#include "list/VrDragControlTremalin.h"
#include "DossierSources.h"

using namespace testsolvard;

namespace {

struct TRapportGtk {
  TComponent* Grille;
  TDropTargetInfo Info;
  TListCoord Origine, Destination;
};

std::vector<std::string> Point(TPoint AP) { return {std::to_string(AP.X), std::to_string(AP.Y)}; }

}  // namespace

TEST(GlisserGtk, ARowCarriedToAnotherListShowsTheDropLineAndIsReportedOnRelease) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableClients ta, tb;
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard glisser");
  f->SetBounds(20, 20, 640, 300);
  TVrSkinListe* a = PoserEcranClients(f, 300, ta, {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes")});
  TVrSkinListe* b = PoserEcranClients(f, 300, tb, {Client("Roux", 10, "Metz"), Client("Faure", 20, "Nice"), Client("Petit", 5, "Brest")});
  b->SetLeft(320);
  std::vector<TRapportGtk> rapports;
  for (TVrSkinListe* l : {a, b}) {
    l->Liste().SetOruOptions(Avec(l->Liste().OruOptions(), AvecDragDrop));
    l->OnDropInfos = [&](TComponent* G, TDragControlTremalin*, TDropTargetInfo I, const TListCoord& O, const TListCoord& D) {
      rapports.push_back({G, I, O, D});
    };
  }
  b->OnDragInfos = [](TComponent*, TDragControlTremalin* D, TDragStateListe, const TListCoord&, const TListCoord& Dest) {
    if (Dest.Y < 1) return;
    D->SetLookDragAction(dlaChangerPosition);
    D->SetAcceptDrag(true);
    D->OverlayLine = TDragControlTremalin::dlpTop;
  };
  ecran.Afficher(*f);
  auto centre = [](TVrSkinListe* L, int ACol, int ARow) {
    L->Liste().CalculerInfosDessin();
    const TRect r = L->Liste().CellRect(ACol, ARow);
    return L->Liste().ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint depart = centre(a, 0, 1), arrivee = centre(b, 1, 2);
  auto args = std::vector<std::string>{"mousemove", "--sync"};
  for (const auto& v : Point(depart)) args.push_back(v);
  args.insert(args.end(), {"mousedown", "1"});
  Xdotool(*s, args, 200);
  for (int pas = 1; pas <= 4; ++pas) {
    const TPoint p{depart.X + (arrivee.X - depart.X) * pas / 4, depart.Y + (arrivee.Y - depart.Y) * pas / 4};
    Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y)}, 150);
  }
  PomperJusqua(*s, [&] { return b->Liste().Glisser().LigneRetour() == TDragControlTremalin::dlpTop; });
  ASSERT_TRUE(a->Liste().Glisser().EnCours());
  EXPECT_EQ(b->Liste().Glisser().DestinationDrag(), (TListCoord{1, 2}));
  Pomper(*s, 200);
  f->Fenetre().Tampon().EnregistrerPng("glisser_gtk_ligne.png");
  // The picture under the mouse: the caption, the sentence of the drop over it.
  ASSERT_NE(a->Liste().Glisser().FenetreImage(), nullptr);
  EXPECT_TRUE(a->Liste().Glisser().FenetreImage()->Visible());
  EXPECT_EQ(a->Liste().Glisser().DragCtrl()->TexteRetour(), "Insérer au rang");
  a->Liste().Glisser().DragCtrl()->ImageDrag().EnregistrerPng("glisser_gtk_image.png");
  // The green line at the top of the target row, across the list.
  const TRect r = b->Liste().Glisser().RectRetour();
  const TPoint p = b->Liste().PositionDansForme();
  EXPECT_EQ(f->Fenetre().Tampon().Couleur(p.X + r.Width() / 2, p.Y + r.Top), TColor(0x008000));
  Xdotool(*s, {"mouseup", "1"}, 200);
  PomperJusqua(*s, [&] { return rapports.size() >= 2; });
  ASSERT_EQ(rapports.size(), 2u);
  EXPECT_EQ(rapports[0].Grille, &b->Liste());
  EXPECT_EQ(rapports[0].Info, dtiReceiveDrop);
  EXPECT_EQ(rapports[0].Origine, (TListCoord{0, 1}));
  EXPECT_EQ(rapports[0].Destination, (TListCoord{1, 2}));
  EXPECT_EQ(rapports[1].Grille, &a->Liste());
  EXPECT_EQ(rapports[1].Info, dtiOuterDrop);
  EXPECT_FALSE(a->Liste().Glisser().EnCours());
  f->Fenetre().Tampon().EnregistrerPng("glisser_gtk_depose.png");
}

TEST(GlisserGtk, FilesDraggedFromTheDesktopReachTheFileDropWithTheirCell) {
  const std::string sources = DossierSources();
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  const auto dossier = std::filesystem::temp_directory_path() / ("solvard-glisser-gtk-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const std::string fichier = (dossier / "relevé client.csv").string();
  std::ofstream(fichier) << "Durand;1200\n";

  TTableClients table;
  TForm* f = Application().CreateForm<TVrSkinForm>(0);
  f->SetCaption("Solvard liste fichiers");
  f->SetBounds(320, 60, 400, 300);
  TVrSkinListe* l = PoserEcranClients(f, 370, table, {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes")});
  TListCoord cellule = TListCoord::Aucune();
  std::vector<std::string> deposes;
  l->OnFileDrop = [&](TVrSkinPanel* P, TShiftState, TPoint, TDragCursor&) {
    cellule = l->CelluleFichiers();
    deposes = P->FichiersGlisses();
    return true;
  };
  f->Show();
  Pomper(*s, 300);
  l->Liste().CalculerInfosDessin();
  const TRect r = l->Liste().CellRect(2, 2);
  const TPoint cible = l->Liste().ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});

  const pid_t source = LancerProgramme({"/usr/bin/python3", std::string(sources) + "/tools/xvfb/source_fichiers.py", "20", "60", fichier});
  ASSERT_GT(source, 0);
  Xdotool(*s, {"search", "--sync", "--onlyvisible", "--name", "Source de fichiers"}, 300);
  // Press on the source, move past the drag threshold in steps, then over the cell, release.
  Xdotool(*s, {"mousemove", "100", "110", "mousedown", "1", "sleep", "0.2", "mousemove", "110", "115", "sleep", "0.2",
               "mousemove", "140", "120", "sleep", "0.2", "mousemove", std::to_string(cible.X - 30),
               std::to_string(cible.Y), "sleep", "0.3", "mousemove", std::to_string(cible.X), std::to_string(cible.Y),
               "sleep", "0.3", "mousemove", std::to_string(cible.X + 1), std::to_string(cible.Y), "sleep", "0.3"},
          300);
  f->Fenetre().Tampon().EnregistrerPng("glisser_gtk_fichiers.png");
  Xdotool(*s, {"mouseup", "1"}, 300);
  PomperJusqua(*s, [&] { return !deposes.empty(); });
  AttendreProgramme(*s, source);
  EXPECT_EQ(deposes, std::vector<std::string>{fichier});
  EXPECT_EQ(cellule, (TListCoord{2, 2}));
  std::filesystem::remove_all(dossier);
}
