// The toast on a real X server (Xvfb started by the test, no window manager), used with the real
// mouse (xdotool), shown as the lists show it, by an item of a button's drop-down menu in a dialog
// opened by a click in the main window (which still says it holds the mouse): while it shows,
// a click on a button of its window elsewhere reaches that button and leaves the toast shown; a
// click on the toast hides it. At the fonts' resolution of 96 and of 192 (X11's `Xft.dpi`), each
// case alone in a process of its own. The screen with the toast is kept
// beside the test program ("toast_gtk_<case>.png"). Skipped, saying why, only when no X server starts.

#include <gtest/gtest.h>

#include <string>

#include "forms/EcranGtk.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrPopupMenu.h"
#include "shell/InstanciateursServicesComposants.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_TOAST_GTK_CAS";

class ToastGtk : public ::testing::TestWithParam<TCasBureau> {};

}  // namespace

TEST_P(ToastGtk, ClicksElsewhereReachTheirControlAndAClickOnTheToastHidesIt) {
  const TCasBureau& cas = GetParam();
  if (DansUnProcessusAPart(KVariableCas, cas.Nom)) return;
  TEcranGtk e(cas.Bureau);
  if (!e.Pret()) return;  // the desktop has said why
  TSystemeFenetres* s = e.S.get();
  int clics = 0, clicsApres = -1;
  bool visibleApresClicAilleurs = false, visibleApresClicDessus = true;
  {
    // As the configuration tests' results: a dialog shown modally over the main window.
    auto* principale = Application().CreateForm<TForm>();
    principale->SetCaption("Solvard principale");
    principale->SetBounds(10, 10, 480, 360);
    principale->Show();
    auto* f = Application().CreateForm<TForm>();
    f->SetCaption("Solvard toast");
    f->SetBounds(30, 30, 400, 260);
    auto* bouton = new TVrButton(f);
    bouton->SetParent(f);
    bouton->SetCaption("Valider");
    bouton->SetBounds(20, 20, 100, 28);
    bouton->OnClick = [&clics](TControl*) { ++clics; };
    TInstanciateursServicesComposants registre;
    IPtr<IToast> toast = registre.InstanciateurToast()->CreerToast(f);
    ASSERT_TRUE(toast);
    // As the lists' export button: a press on a flat button opens its drop-down menu, and its item
    // (chosen with the keyboard) shows the toast.
    auto* menu = new TVrPopupMenu(f);
    menu->AjouterItem("&Copier", [&toast](TComponent*) { toast->Afficher(0, "La liste a été copiée dans le presse-papiers", false); });
    auto* exporter = new TVrFlatBoutonImage(f);
    exporter->SetParent(f);
    exporter->SetGlyphe(0xE946, clNone);
    exporter->SetBounds(340, 20, 28, 28);
    exporter->SetMenuDeroulant(menu);
    bool montre = false;
    // Opened by a click on a button of the main window, as "Tester la configuration" opens the
    // results: the main window still says it holds the mouse from that press.
    auto* tester = new TVrButton(principale);
    tester->SetParent(principale);
    tester->SetCaption("Tester");
    tester->SetBounds(20, 310, 100, 28);
    bool ouvert = false;
    tester->OnClick = [&](TControl*) {
      ouvert = true;
      f->ShowModal();
    };
    f->OnShow = [&](TControl*) { s->Poster([&] {
      Pomper(*s, 500);
      (void)Xdotool(*s, {"search", "--sync", "--name", MotifNomFenetre(f->Caption()), "windowactivate", "--sync", "%1"});
      const TPoint p = exporter->ClientToScreen({exporter->Width() / 2, exporter->Height() / 2});
      (void)Xdotool(*s, {"mousemove", "--sync", std::to_string(p.X), std::to_string(p.Y), "click", "1", "sleep", "0.5", "key",
                         "Down", "Return"});
      PomperJusqua(*s, [&] { return toast->EstVisible(); });
      montre = toast->EstVisible();
      if (montre) {
        Pomper(*s, 500);
        if (const TImage ecran = CapturerEcran(*s, e.Affichage()); !ecran.Empty())
          ecran.EnregistrerPng(std::string("toast_gtk_") + cas.Nom + ".png");
        CliquerControle(*s, *bouton, bouton->Width() / 2);
        PomperJusqua(*s, [&] { return clics == 1; });
        Pomper(*s, 200);
        visibleApresClicAilleurs = toast->EstVisible();
        auto* fenetreToast = dynamic_cast<TVrToastForm*>(toast.get());
        CliquerEcran(*s, fenetreToast->ClientToScreen({fenetreToast->Width() / 2, fenetreToast->Height() / 2}));
        PomperJusqua(*s, [&] { return !toast->EstVisible(); });
        visibleApresClicDessus = toast->EstVisible();
        // The button answers again once the toast has gone.
        CliquerControle(*s, *bouton, bouton->Width() / 2);
        PomperJusqua(*s, [&] { return clics == 2; });
        clicsApres = clics;
      }
      f->SetModalResult(mrOk);
    }); };
    Pomper(*s, 300);
    CliquerControle(*s, *tester, tester->Width() / 2);
    PomperJusqua(*s, [&] { return ouvert && !f->Visible(); });
    toast.reset();
    principale->Hide();
    EXPECT_TRUE(montre) << "the menu's item did not show the toast";
  }
  e.Fermer();
  EXPECT_EQ(clicsApres, 2) << "a click on the button while the toast showed did not reach it";
  EXPECT_TRUE(visibleApresClicAilleurs) << "a click elsewhere hid the toast";
  EXPECT_FALSE(visibleApresClicDessus) << "a click on the toast did not hide it";
}

INSTANTIATE_TEST_SUITE_P(Echelles, ToastGtk, ::testing::Values(TCasBureau{"Dpi96", {.Dpi = 96}}, TCasBureau{"Dpi192", {.Dpi = 192}}),
                         NomCasBureau);
