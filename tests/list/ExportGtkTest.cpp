// The grid in a real GTK window on an X server started by the test, driven with xdotool as a user
// would: a double click on the edge of a column's title fits the column to its longest text, and
// the list copied to the clipboard is read back from the desktop's clipboard. Screenshots are kept
// beside the test program ("export_gtk_*.png"). Skipped, saying why, only when no X server can
// start.

#include <gtest/gtest.h>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "GrilleTest.h"

namespace {
using namespace testsolvard;

TEST(ExportGtk, UnDoubleClicSurLeBordAjusteLaColonneEtLaListeSeCopie) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  TTableArticles table;
  table.Plate();
  for (int i = 1; i <= 30; ++i) (void)table.Ajouter(Article("client " + std::to_string(i), 10 * i));
  (void)table.Ajouter(Article("un client au nom nettement plus long", 1000));
  THoteTest hote;
  TForm* f = Application().CreateForm<TForm>();
  f->SetCaption("Solvard export");
  f->SetBounds(20, 20, 460, 300);
  auto* g = new TTremalinListe(f, &hote);
  g->SetParent(f);
  g->SetBounds(0, 0, 460, 300);
  g->SetDefaultRowHeight(20);
  g->SetOptions(Avec(g->Options(), goColSizing));
  std::vector<std::unique_ptr<TColonneChamp>> colonnes;
  auto ajouter = [&](const char* ANom, std::function<std::string(uint32_t)> ATexte) {
    auto c = TInfoColonne::CreerNom<TColonneChamp>(ANom, 80, "");
    c->Texte = std::move(ATexte);
    (void)g->AjouterInfoColonne(c.release());
  };
  ajouter("Nom", [&](uint32_t n) { return table.Lire(n).Nom; });
  ajouter("Valeur", [&](uint32_t n) { return std::to_string(table.Lire(n).Valeur); });
  g->SetFixedCols(0);
  g->SetInterfaceurListe(table.Fournisseur());
  g->DefinirNombreLignes(table.RelaisListe20(), 0, 0);
  ecran.Afficher(*f);
  auto capture = [&](const char* ANom) { f->Fenetre().Tampon().EnregistrerPng(std::string("export_gtk_") + ANom + ".png"); };
  capture("avant");

  const int32_t attendue = g->CalculerLargeurColonne(0, false);
  g->CalculerInfosDessin();
  const TRect r = g->CellRect(0, 0);
  const TPoint bord = g->ClientToScreen({r.Right, (r.Top + r.Bottom) / 2});
  Xdotool(*s, {"mousemove", "--sync", std::to_string(bord.X), std::to_string(bord.Y), "click", "--repeat", "2",
               "--delay", "80", "1"});
  PomperJusqua(*s, [&] { return g->GetColWidths(0) == attendue; });
  const int32_t apres = g->GetColWidths(0);
  Pomper(*s, 200);
  capture("ajustee");

  (void)g->ExporterLignes('\t', nullptr, nullptr, {}, nullptr, -1, false, true);
  Pomper(*s, 100);
  const std::string copie = s->LirePressePapiers();
  // GTK hands clipboard text to its readers with plain line feeds.
  std::string attendu;
  for (const char c : g->TexteExportLignes('\t', -1, false))
    if (c != '\r') attendu += c;
  g->SetInterfaceurListe(nullptr);
  ecran.Fermer();

  EXPECT_EQ(apres, attendue);
  EXPECT_GT(apres, 80);
  EXPECT_EQ(copie, attendu);
  EXPECT_NE(copie.find("\"un client au nom nettement plus long\"\t1000\n"), std::string::npos);
}

}  // namespace
