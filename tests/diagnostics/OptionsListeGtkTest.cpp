// The options list on a real X server (Xvfb started by the test on a free display), used as a
// developer would with xdotool: the launcher's internal menu opens "Options debug", a double click
// on an option opens the typed value dialog, a new address is typed and confirmed, and the
// launcher's options take it at once. The pictures are kept beside the test program
// ("options_liste_gtk_*.png"). Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <memory>

#include "VerificationsTest.h"
#include "core/OptionsSolvard.h"
#include "diagnostics/FrameSaisieDiverse.h"
#include "diagnostics/VrFicParametrageTremalin.h"
#include "forms/EcranGtk.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrControlesSkin.h"
#include "list/TremalinListe.h"
#include "platform/ws/Timer.h"
#include "shell/FicheLanceurSolvard.h"
#include "shell/InformationApplicationLanceur.h"

namespace {
using namespace testsolvard;

std::string Texte(int A) { return std::to_string(A); }

TVrFicheParametrageTremalin* ListeOptionsOuverte() {
  for (TForm* f : Application().Formes())
    if (auto* p = dynamic_cast<TVrFicheParametrageTremalin*>(f); p && p->Visible()) return p;
  return nullptr;
}

TVrCustomBoiteDeDialogue* DialogueTypeOuvert() {
  for (TForm* f : Application().Formes())
    if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(f);
        d && d->Visible() && dynamic_cast<TFrameDeSaisieDiverse*>(d->Contenu()))
      return d;
  return nullptr;
}

}  // namespace

TEST(OptionsListeGtk, ADeveloperChangesAnOptionFromTheInternalMenu) {
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = ecran.S;
  const TypeOptionsSolvard avant = OptionsSolvard();
  TGardeReglage options([avant] { OptionsSolvard() = avant; });
  OptionsSolvard().UrlWSUrlSolvard.clear();
  // The staff's machine: the internal menu shows; "Options debug" opens the options list.
  TFicheLanceurSolvard::ConfigurateurMenuTremalin() = [](TMenuItem*, const IPtr<IInformationApplication>&) { return true; };
  TGardeReglage menu([] { TFicheLanceurSolvard::ConfigurateurMenuTremalin() = nullptr; });
  RecenserAfficheurOptionsDebug();
  TGardeReglage afficheur([] { RetirerAfficheurOptionsDebug(); });

  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  auto* lanceur = Application().CreateForm<TFicheLanceurSolvard>(info);
  lanceur->SetBounds(20, 20, lanceur->Width(), lanceur->Height());
  ecran.Afficher(*lanceur);
  TToolButton* bouton = lanceur->BoutonDe(lanceur->CmdMenuTremalin);
  ASSERT_NE(bouton, nullptr);
  ASSERT_TRUE(lanceur->CmdOptionsDebug->Enabled());

  // Never hangs: a menu or a dialog left open is closed after a while.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(30000);
  garde->OnTimer = [] {
    if (TVrCustomBoiteDeDialogue* d = DialogueTypeOuvert()) d->Echapper();
  };
  garde->SetEnabled(true);

  // The internal menu ("Tremalin"): its first entry is "Options debug", chosen by keyboard once the
  // menu shows (the menu runs a loop of its own).
  bool menuVu = false;
  auto sonde = std::make_unique<TTimer>();
  sonde->SetInterval(100);
  sonde->OnTimer = [&] {
    if (menuVu || FenetresMenuOuvertes().empty()) return;
    menuVu = true;
    Pomper(*s, 300);
    if (TForm* m = FenetresMenuOuvertes().front()) m->Fenetre().Tampon().EnregistrerPng("options_liste_gtk_menu.png");
    Xdotool(*s, {"key", "Down", "Return"}, 300);
  };
  sonde->SetEnabled(true);
  CliquerControle(*s, *bouton, bouton->Width() / 2);
  PomperJusqua(*s, [&] { return ListeOptionsOuverte() != nullptr; });
  sonde.reset();
  TVrFicheParametrageTremalin* f = ListeOptionsOuverte();
  ASSERT_NE(f, nullptr) << "\"Options debug\" opened nothing (menu shown: " << menuVu << ")";
  f->SetBounds(10, 10, 780, 420);  // the test screen is 800 by 600
  Pomper(*s, 300);
  Xdotool(*s, {"search", "--sync", "--name", MotifNomFenetre(f->Caption()), "windowactivate", "--sync", "%1"});
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("options_liste_gtk_ouverte.png");

  // The address option's value cell, double-clicked.
  uint32_t url = 0;
  for (uint32_t n : f->Table().NumerosArticles())
    if (f->Ligne(n).FProp == "UrlWSUrlSolvard") url = n;
  ASSERT_NE(url, 0u);
  TTremalinListe& g = f->ListeParam->Liste();
  g.CalculerInfosDessin();
  int32_t ligne = -1, colonne = -1;
  for (int32_t y = g.FixedRows(); y < g.RowCount(); ++y) {
    uint32_t k = 0;
    if (g.NumeroArticleLigne(y, k, true) && k == url) ligne = y;
  }
  for (int32_t k = 0; g.InfoColonneVisible(k); ++k)
    if (g.InfoColonneVisible(k)->Nom == "colVal") colonne = k;
  ASSERT_GE(ligne, 0);
  ASSERT_GE(colonne, 0);
  const TRect r = g.CellRect(colonne, ligne);
  const TPoint p = g.ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});

  // The dialog (a loop of its own): the new address typed, seen, then "Valider".
  int etape = 0;
  std::string titre;
  auto saisie = std::make_unique<TTimer>();
  saisie->SetInterval(100);
  saisie->OnTimer = [&] {
    TVrCustomBoiteDeDialogue* d = DialogueTypeOuvert();
    if (!d) return;
    auto* c = static_cast<TFrameDeSaisieDiverse*>(d->Contenu());
    if (etape == 0) {
      etape = 1;
      titre = d->Caption();
      Pomper(*s, 300);
      const TPoint e = c->EditChaine->ClientToScreen({c->EditChaine->Width() / 2, c->EditChaine->Height() / 2});
      Xdotool(*s, {"mousemove", "--sync", Texte(e.X), Texte(e.Y), "click", "1", "key", "ctrl+a", "type", "https://essai.exemple"}, 300);
    } else if (etape == 1 && c->EditChaine->Text() == "https://essai.exemple") {
      etape = 2;
      Pomper(*s, 300);
      d->Fenetre().Tampon().EnregistrerPng("options_liste_gtk_saisie.png");
      TVrButton* ok = d->Bouton(VrBOK);
      const TPoint o = ok->ClientToScreen({ok->Width() / 2, ok->Height() / 2});
      Xdotool(*s, {"mousemove", "--sync", Texte(o.X), Texte(o.Y), "click", "1"}, 300);
    }
  };
  saisie->SetEnabled(true);
  Xdotool(*s, {"mousemove", Texte(p.X), Texte(p.Y), "click", "--repeat", "2", "--delay", "80", "1"}, 300);
  PomperJusqua(*s, [&] { return OptionsSolvard().UrlWSUrlSolvard == "https://essai.exemple"; });
  saisie.reset();
  garde.reset();
  Pomper(*s, 300);
  f->Fenetre().Tampon().EnregistrerPng("options_liste_gtk_changee.png");
  const std::string valeur = f->Ligne(url).FVal;
  const bool defaut = f->Ligne(url).FDefault;
  ecran.Fermer();

  EXPECT_TRUE(menuVu);
  EXPECT_EQ(etape, 2) << "the typed value dialog was not reached or not filled";
  EXPECT_EQ(titre.rfind("Modification de", 0), 0u) << titre;
  EXPECT_EQ(OptionsSolvard().UrlWSUrlSolvard, "https://essai.exemple");
  EXPECT_EQ(valeur, "https://essai.exemple");
  EXPECT_FALSE(defaut);
}
