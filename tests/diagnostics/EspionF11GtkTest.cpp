// The F11 control spy on a real X server (Xvfb started by the test), driven with xdotool as a
// developer would: the pointer rests on a control of the launcher's window, F11 is released, the
// spy shows the tree with that control selected; a second control of the same parent is added to
// the selection with Ctrl and a click, "Enabled" is cleared for both at once, and the overlay
// frames both on the screen (a plain X server has no compositor: the overlay keeps its outlines and
// the controls stay visible inside); the tree's button finds the control under the pointer again,
// the overlay mode is switched with the keyboard in its list, and the control's node is dragged
// onto its grandparent's node, which becomes its parent; in the properties panel, "Hint" is chosen
// in the text chooser, a hint typed and applied to the control, which is then aligned at the top and
// gets AlignWithMargins and a left margin typed in its field. The bounds fields are filled one
// after the other as a developer clicks them (Left, Width, Height, each with a value typed): every
// value reaches the control and the focus goes where clicked; a control the program frees while the
// spy is open (a notice on the launcher's window, freed by its own timer) leaves the tree, which
// still answers. At 96 dpi, and at 192 (X11's `Xft.dpi`, set before GTK opens its display, so that
// case runs alone in a process of its own on a 1600 x 1200 screen). Screenshots are kept beside the
// test program ("espion_gtk_<case>_*.png").
// Skipped, saying why, only when no X server can start.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/AttenteApplication.h"
#include "core/OptionsLibrairies.h"
#include "core/OptionsSolvard.h"
#include "diagnostics/EspionStructureF11.h"
#include "forms/EcranGtk.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrComboBox.h"
#include "forms/VrNumericEdit.h"
#include "forms/VrSkinPanel.h"
#include "list/AscenseursListe.h"
#include "listext/VrTreeviewListe.h"
#include "platform/ws/Timer.h"
#include "shell/ApplicationTremalinVcl.h"
#include "shell/GestionEtatApplicationTm.h"
#include "shell/InformationApplicationLanceur.h"
#include "shell/LanceurSolvard.h"
#include "shell/SessionsClientsHttpAppGraphique.h"
#include "VerificationsTest.h"

using namespace testsolvard;

namespace {

// A shown control of the window, as deep as can be, with a shown sibling of some size.
std::pair<TControl*, TControl*> ControleEtVoisin(TWinControl* AConteneur) {
  std::pair<TControl*, TControl*> meilleur{nullptr, nullptr};
  int profondeurMeilleure = -1;
  std::function<void(TWinControl*, int)> parcourir = [&](TWinControl* W, int AProfondeur) {
    std::vector<TControl*> montres;
    for (int i = 0; i < W->ControlCount(); ++i) {
      TControl* c = W->Controls(i);
      if (c->Showing() && c->Width() >= 12 && c->Height() >= 8) montres.push_back(c);
    }
    if (montres.size() >= 2 && AProfondeur > profondeurMeilleure) {
      meilleur = {montres[0], montres[1]};
      profondeurMeilleure = AProfondeur;
    }
    for (TControl* c : montres)
      if (auto* w = dynamic_cast<TWinControl*>(c)) parcourir(w, AProfondeur + 1);
  };
  parcourir(AConteneur, 0);
  return meilleur;
}

struct TCasResolution {
  const char* Nom;
  int Ppp;  // the screen's font resolution
};

constexpr const char* KVariableCas = "SOLVARD_TEST_ESPION_CAS";

class EspionF11Gtk : public ::testing::TestWithParam<TCasResolution> {};

}  // namespace

TEST_P(EspionF11Gtk, ADeveloperInspectsTheLaunchersWindowChangesTwoControlsAndSeesThemFramed) {
  const TCasResolution& cas = GetParam();
  if (cas.Ppp != 96) {
    if (DansUnProcessusAPart(KVariableCas, cas.Nom, {{"SOLVARD_XVFB_ECRAN", "1600x1200x24"}})) return;
    TServeurX x;
    if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
    if (!DefinirXftDpi(x.Affichage(), cas.Ppp)) GTEST_SKIP() << "xrdb could not set Xft.dpi";
  }
  TEcranGtk ecran;
  if (!ecran.Pret()) return;  // the desktop has said why
  auto& s = *ecran.S;
  TGardeReglage option([v = OptionsLibrairiesGlobales().EspionStructureTremalin] { OptionsLibrairiesGlobales().EspionStructureTremalin = v; });
  TGardeReglage fabrique([f = TApplicationTremalinVcl::FabriqueEspionF11()] { TApplicationTremalinVcl::FabriqueEspionF11() = f; });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  InstallerEspionF11();
  auto application = std::make_unique<TApplicationTremalinVcl>(nullptr, nullptr);
  Application().OnMessage = [a = application.get()](TMsg& M, bool& H) { a->TraiterMessage(M, H); };

  auto info = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PVR_SolvardKc, false, FRANCE);
  TFicheLanceurSolvard* f = Application().CreateForm<TFicheLanceurSolvard>(info);
  f->SetCaption("Solvard lanceur espion");
  f->Show();
  Pomper(s, 400);
  const std::pair<TControl*, TControl*> paire = ControleEtVoisin(f);
  TControl* const cible = paire.first;
  TControl* const voisin = paire.second;
  ASSERT_NE(cible, nullptr) << "no control with a sibling in the launcher's window";
  EXPECT_EQ(f->PixelsPerInch, cas.Ppp);
  const int k = f->PixelsPerInch / 96;
  // A notice on the launcher's window, which its own timer frees while the spy is open.
  auto* avis = new TVrSkinPanel(f);
  avis->SetParent(f);
  avis->SetCaption("Avis");
  avis->SetBounds(f->Width() - 120 * k, 0, 90 * k, 24 * k);
  std::unique_ptr<TTimer> finAvis;

  // Never hangs: a spy left open is closed after a while, well past what a loaded machine takes
  // for the whole visit (the visit runs inside the spy's modal loop) and before the test's limit.
  auto garde = std::make_unique<TTimer>();
  garde->SetInterval(240000);
  garde->OnTimer = [] {
    if (TFicheEspionStructureF11* e = TInstanciateurF11::EspionOuvert()) e->SetModalResult(mrCancel);
  };
  garde->SetEnabled(true);

  auto capture = [&, cas](const std::string& ANom) {
    const auto chemin = std::filesystem::temp_directory_path() / ("solvard-espion-" + std::to_string(getpid()) + ".png");
    AttendreProgramme(s, LancerProgramme({"import", "-display", ecran.X.Affichage(), "-window", "root", chemin.string()}));
    if (!std::filesystem::exists(chemin)) return;
    std::filesystem::copy_file(chemin, std::string("espion_gtk_") + cas.Nom + "_" + ANom + ".png", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(chemin);
  };

  TControl* selectionAOuverture = nullptr;
  std::vector<TControl*> selectionnes;
  bool activesApres = true, surimpressionVisible = false, composite = true, contour = false;
  TControl* selectionBouton = nullptr;
  int mode = -1;
  std::string texteMode;
  int choixTexte = -1;
  std::string hintApres;
  bool rapportHint = false;
  TAlign alignement = TAlign::alNone;
  bool margesActives = false;
  TMargins margesAvant, margesApres;
  TRect bornesAvant, bornesApres;
  TWinControl* actifApresBornes = nullptr;
  bool avisDansLArbre = false, avisApresLiberation = true;
  TControl* selectionApresLiberation = nullptr;
  TWinControl* grandParent = nullptr;
  TWinControl* parentApres = nullptr;
  size_t cadres = 0;
  TRect bornesSurimpression, attendu;
  TWinControl* edTop = nullptr;
  bool fini = false;
  // Runs inside the spy's modal loop: looks until the spy is up, then acts as a developer.
  auto sonde = std::make_unique<TTimer>();
  sonde->SetInterval(50);
  sonde->OnTimer = [&] {
    TFicheEspionStructureF11* e = TInstanciateurF11::EspionOuvert();
    if (fini || !e || !e->Visible()) return;
    fini = true;
    sonde->SetEnabled(false);
    Pomper(s, 500);
    selectionAOuverture = e->ControleSelectionne();
    // Below the launcher's controls, so that the screenshots show them framed.
    e->SetBounds(0, 110 * k, 800 * k, 490 * k);
    Pomper(s, 300);
    Xdotool(s, {"search", "--sync", "--name", MotifNomFenetre(e->Caption()), "windowactivate", "--sync", "%1"}, 200);
    capture("arbre");
    // Ctrl and a click on the sibling's node.
    TVrTreeviewListe* t = e->TVControls;
    const uint32_t n = t->ChercherNoeudParData(voisin);
    const int32_t ligne = t->LigneDeNoeud(n);
    if (ligne >= 0) {
      const TRect r = t->Liste().CellRect(0, ligne);
      const TPoint p = t->Liste().ClientToScreen({r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2});
      Xdotool(s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "keydown", "ctrl", "click", "1", "keyup", "ctrl"}, 300);
    }
    selectionnes = e->ControlesSelectionnes();
    // "Enabled" cleared with the mouse: both controls change.
    CliquerControle(s, *e->CBEnabled, 8);
    Pomper(s, 300);
    activesApres = cible->Enabled() || voisin->Enabled();
    surimpressionVisible = e->Surimpression->Visible();
    cadres = e->Surimpression->Cadres().size();
    bornesSurimpression = RectTaille(e->Surimpression->Left(), e->Surimpression->Top(), e->Surimpression->Width(),
                                     e->Surimpression->Height());
    attendu = UnionRect(RectEcranControle(cible), RectEcranControle(voisin));
    composite = s.Composite();
    contour = !e->Surimpression->Fenetre().Forme().empty();
    capture("surimpression");

    // The tree's button: back to the control under the pointer alone.
    CliquerControle(s, *e->BtnSouris, 6);
    Pomper(s, 300);
    selectionBouton = e->ControlesSelectionnes().size() == 1 ? e->ControleSelectionne() : nullptr;
    // The overlay mode: the wheel over the list, three steps down.
    {
      const TPoint pc = e->CBCtrlInfos->ClientToScreen({40, e->CBCtrlInfos->Height() / 2});
      Xdotool(s, {"mousemove", "--sync", std::to_string(pc.X), std::to_string(pc.Y), "click", "5", "click", "5", "click", "5"}, 400);
    }
    mode = e->Parametres().ModeSurimpression;
    if (!e->Surimpression->Textes().empty()) texteMode = e->Surimpression->Textes().front().Texte;
    capture("mode");

    // The properties panel: "Hint" chosen with the wheel in the text chooser, a hint typed and
    // applied to the selected control.
    {
      CliquerControle(s, *e->BtnSouris, 6);
      Pomper(s, 300);
      const TPoint pc = e->CBChangeString->ClientToScreen({20, e->CBChangeString->Height() / 2});
      Xdotool(s, {"mousemove", "--sync", std::to_string(pc.X), std::to_string(pc.Y), "click", "5"}, 300);
      choixTexte = e->CBChangeString->ItemIndex();
      CliquerControle(s, *e->EdCaption, 20);
      Xdotool(s, {"key", "ctrl+a", "type", "--delay", "20", "Aide du controle"}, 400);
      CliquerControle(s, *e->BtnApplyString, 20);
      Pomper(s, 300);
      hintApres = cible->Hint;
      rapportHint = e->DernierRapport().find("Hint : Aide du controle") != std::string::npos;
      capture("proprietes");
    }
    // The bounds, field after field: Left, Width and Height each clicked and typed in, then a click
    // on Top applies the last one. Each field the focus leaves gives its value to the control.
    {
      bornesAvant = RectTaille(cible->Left(), cible->Top(), cible->Width(), cible->Height());
      const std::pair<TVrNumericEdit*, int> champs[] = {
          {e->EdLeft, bornesAvant.Left + 4 * k}, {e->EdWidth, bornesAvant.Width() - 6 * k}, {e->EdHeight, bornesAvant.Height() + 2 * k}};
      for (const auto& [champ, valeur] : champs) {
        CliquerControle(s, *champ, 10 * k);
        Xdotool(s, {"key", "ctrl+a", "type", "--delay", "20", std::to_string(valeur)}, 200);
      }
      CliquerControle(s, *e->EdTop, 10 * k);
      Pomper(s, 300);
      actifApresBornes = e->ActiveControl();
      bornesApres = RectTaille(cible->Left(), cible->Top(), cible->Width(), cible->Height());
      capture("bornes");
    }
    // The notice freed by the program while the spy shows it; the tree then still answers a click.
    {
      avisDansLArbre = t->ChercherNoeudParData(avis) != 0;
      const void* ancien = avis;
      finAvis = std::make_unique<TTimer>();
      finAvis->SetInterval(10);
      finAvis->OnTimer = [&] {
        finAvis->SetEnabled(false);
        delete avis;
        avis = nullptr;
      };
      finAvis->SetEnabled(true);
      // Its timer fires when the loop gets to it, and the tree is built again after.
      PomperJusqua(s, [&] { return avis == nullptr; });
      Apaiser(s);
      avisApresLiberation = t->ChercherNoeudParData(ancien) != 0;
      const uint32_t n = t->ChercherNoeudParData(cible);
      t->AfficherNoeud(n);
      Pomper(s, 200);
      const TRect r = t->Liste().CellRect(0, t->LigneDeNoeud(n));
      const TPoint p = t->Liste().ClientToScreen({r.Left + 80, (r.Top + r.Bottom) / 2});
      Xdotool(s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1"}, 300);
      selectionApresLiberation = e->ControlesSelectionnes().size() == 1 ? e->ControleSelectionne() : nullptr;
      capture("libere");
    }
    // The control aligned at the top with the wheel in the alignment list, AlignWithMargins ticked
    // with the mouse, then its left margin typed.
    {
      const TPoint pa = e->CBAlign->ClientToScreen({20, e->CBAlign->Height() / 2});
      Xdotool(s, {"mousemove", "--sync", std::to_string(pa.X), std::to_string(pa.Y), "click", "5"}, 300);
      alignement = cible->Align();
      CliquerControle(s, *e->CBAlignWithMargins, 8 * k);
      Pomper(s, 300);
      margesAvant = cible->Margins();
      CliquerControle(s, *e->EdMgLeft, 20 * k);
      Xdotool(s, {"key", "ctrl+a", "type", "--delay", "20", "8"}, 400);
      Pomper(s, 300);
      margesActives = cible->AlignWithMargins();
      margesApres = cible->Margins();
      capture("marges");
    }
    // The control's node dragged onto its grandparent's node.
    grandParent = cible->Parent() ? cible->Parent()->Parent() : nullptr;
    if (grandParent) {
      auto point = [&](TControl* C) {
        const uint32_t noeud = t->ChercherNoeudParData(C);
        t->AfficherNoeud(noeud);
        Pomper(s, 200);
        const TRect r = t->Liste().CellRect(0, t->LigneDeNoeud(noeud));
        return t->Liste().ClientToScreen({r.Left + 80, (r.Top + r.Bottom) / 2});
      };
      const TPoint vers = point(grandParent), de = point(cible);
      Xdotool(s, {"mousemove", "--sync", std::to_string(de.X), std::to_string(de.Y), "mousedown", "1"}, 200);
      Xdotool(s, {"mousemove", "--sync", std::to_string(de.X), std::to_string(de.Y - 10)}, 200);
      Xdotool(s, {"mousemove", "--sync", std::to_string(vers.X), std::to_string(vers.Y)}, 300);
      capture("glisser");
      Xdotool(s, {"mouseup", "1"}, 400);
      parentApres = cible->Parent();
      capture("deplace");
    }
    edTop = e->EdTop;
    Xdotool(s, {"key", "Escape"}, 300);
    if (TInstanciateurF11::EspionOuvert()) e->SetModalResult(mrCancel);
  };
  sonde->SetEnabled(true);
  // The pointer on the control, then F11 released on the launcher's window.
  const TPoint centre = cible->ClientToScreen({cible->Width() / 2, cible->Height() / 2});
  Xdotool(s, {"search", "--sync", "--name", "Solvard lanceur espion", "windowactivate", "--sync", "%1"}, 200);
  Xdotool(s, {"mousemove", "--sync", std::to_string(centre.X), std::to_string(centre.Y)}, 300);
  capture("lanceur");
  Xdotool(s, {"key", "F11"}, 300);
  PomperJusqua(s, [&] { return fini && !TInstanciateurF11::EspionOuvert(); });
  garde.reset();
  sonde.reset();
  finAvis.reset();
  Application().OnMessage = nullptr;
  application.reset();
  ecran.Fermer();

  EXPECT_TRUE(fini) << "the spy did not open on F11";
  EXPECT_EQ(selectionAOuverture, cible) << "the control under the pointer is selected";
  EXPECT_EQ(selectionnes.size(), 2u);
  EXPECT_FALSE(activesApres) << "both selected controls are disabled";
  EXPECT_TRUE(surimpressionVisible);
  EXPECT_EQ(cadres, 2u);
  EXPECT_EQ(bornesSurimpression, attendu);
  EXPECT_TRUE(composite || contour) << "without a compositor only the outlines are left of the overlay";
  EXPECT_EQ(selectionBouton, cible) << "the button selects the control under the pointer again";
  EXPECT_EQ(mode, 3) << "the overlay mode chosen in its list";
  EXPECT_NE(texteMode.find("trouvé(s)"), std::string::npos) << texteMode;
  EXPECT_EQ(choixTexte, 1) << "the wheel chose \"Hint\"";
  EXPECT_EQ(hintApres, "Aide du controle") << "the typed hint went to the selected control";
  EXPECT_TRUE(rapportHint) << "the report shows the new hint";
  EXPECT_EQ(alignement, TAlign::alTop) << "the wheel chose alTop";
  EXPECT_TRUE(margesActives) << "AlignWithMargins ticked in the panel";
  EXPECT_EQ(margesApres, (TMargins{8, margesAvant.Top, margesAvant.Right, margesAvant.Bottom})) << "the typed left margin";
  EXPECT_EQ(bornesApres, RectTaille(bornesAvant.Left + 4 * k, bornesAvant.Top, bornesAvant.Width() - 6 * k, bornesAvant.Height() + 2 * k))
      << "each typed bound reached the control";
  EXPECT_EQ(actifApresBornes, edTop) << "the focus went where the developer clicked";
  EXPECT_TRUE(avisDansLArbre) << "the notice is in the tree before it is freed";
  EXPECT_FALSE(avisApresLiberation) << "the freed notice left the tree";
  EXPECT_EQ(selectionApresLiberation, cible) << "the tree still answers a click";
  ASSERT_NE(grandParent, nullptr);
  EXPECT_EQ(parentApres, grandParent) << "the dragged control's new parent";
}

INSTANTIATE_TEST_SUITE_P(Ecran, EspionF11Gtk, ::testing::Values(TCasResolution{"Ppp96", 96}, TCasResolution{"Ppp192", 192}),
                         [](const ::testing::TestParamInfo<TCasResolution>& I) { return std::string(I.param.Nom); });
