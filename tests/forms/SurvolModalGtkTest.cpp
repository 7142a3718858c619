// A skinned button and a flat image button that open a modal window, in a real GTK window on an
// X server started by the test, at 96 dpi and with the fonts' resolution at 192 (a case alone in a
// process of its own, on a 1600 × 1200 screen), used with the real mouse (xdotool): each loses its
// hover look while the pointer moves over the form the modal window disabled, and after it closes,
// and takes it again at the pointer's next move over it. The screen is kept beside the test
// program ("survol_modal_<case>_<control>_pendant.png", "..._apres.png"). Skipped, saying why,
// only when no X server can start.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BoucleGtkTest.h"
#include "forms/EcranGtk.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrSkinForm.h"

using namespace testsolvard;

namespace {

constexpr const char* KVariableCas = "SOLVARD_TEST_SURVOL_MODAL_CAS";

void Deplacer(TSystemeFenetres& S, TPoint AP) {
  Xdotool(S, {"mousemove", "--sync", std::to_string(AP.X), std::to_string(AP.Y)}, 300);
}

// The control whose click opens the dialog, and whether it shows its hover look.
struct TControleSurvole {
  TControl* Controle;
  std::function<bool()> Chaud;
};

TControleSurvole BoutonSkin(TForm* AForme) {
  auto* b = new TVrButton(AForme);
  b->SetParent(AForme);
  b->SetCaption("Ouvrir");
  b->SetBounds(30, 60, 100, 26);
  return {b, [b] { return b->Hot(); }};
}

// Its click ends with the pointer's place at the release: the hover it finds then must be the
// window layer's, which the dialog's disabling of the form took away.
TControleSurvole BoutonPlat(TForm* AForme) {
  auto* b = new TVrFlatBoutonImage(AForme);
  b->SetParent(AForme);
  b->SetBounds(30, 60, 24, 24);
  b->SetGlyphe(0xF004, clNone);
  return {b, [b] { return b->EtatVisuel() == FBITI_MouseOn; }};
}

void VerifierSurvol(const std::string& ACas, int ADpiAttendu, TControleSurvole (*ACreer)(TForm*)) {
  TEcranGtk e;
  if (!e.Pret()) return;  // the desktop has said why
  TSystemeFenetres& s = *e.S;
  TForm* principale = Application().CreateForm<TVrSkinForm>(1, TGenreFenetre::gfPrincipale);
  principale->SetCaption("Solvard survol");
  principale->SetBounds(20, 20, 360, 240);
  const TControleSurvole cs = ACreer(principale);
  TControl* bouton = cs.Controle;
  TForm* dialogue = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
  dialogue->SetCaption("Solvard dialogue");
  std::function<void()> pendantDialogue;
  bouton->OnClick = [&](TControl*) {
    if (pendantDialogue) s.Poster(std::exchange(pendantDialogue, nullptr));
    (void)dialogue->ShowModal();
  };
  e.Afficher(*principale);
  EXPECT_EQ(principale->PixelsPerInch, ADpiAttendu);
  dialogue->SetBounds(principale->Left() + principale->Width() + 20, principale->Top(), 200, 100);
  const TPoint centre = bouton->ClientToScreen({bouton->Width() / 2, bouton->Height() / 2});
  const TPoint ailleurs = principale->ClientToScreen({principale->ClientRect().Right - 20, principale->ClientRect().Bottom - 20});
  const std::string prefixe = "survol_modal_" + ACas + "_";

  // The pointer moves off the button over the disabled form, then the dialog closes.
  bool ouvert = false, chaudPendant = true;
  pendantDialogue = [&] {
    PomperJusqua(s, [&] { return dialogue->Visible(); });
    ouvert = !principale->Enabled();
    Deplacer(s, ailleurs);
    chaudPendant = cs.Chaud();
    CapturerEcran(s, e.X.Affichage()).EnregistrerPng(prefixe + "pendant.png");
    dialogue->SetModalResult(mrCancel);
  };
  Deplacer(s, centre);
  const bool chaudAvant = cs.Chaud();
  Xdotool(s, {"click", "1"}, 300);
  PomperJusqua(s, [&] { return !dialogue->Visible(); });
  Pomper(s, 300);
  const bool chaudApres = cs.Chaud();
  CapturerEcran(s, e.X.Affichage()).EnregistrerPng(prefixe + "apres.png");

  // The pointer comes back over the button while the dialog is up, and rests there as it closes.
  bool chaudRevenu = true;
  pendantDialogue = [&] {
    PomperJusqua(s, [&] { return dialogue->Visible(); });
    Deplacer(s, ailleurs);
    Deplacer(s, centre);
    chaudRevenu = cs.Chaud();
    dialogue->SetModalResult(mrCancel);
  };
  Deplacer(s, centre);
  Xdotool(s, {"click", "1"}, 300);
  PomperJusqua(s, [&] { return !dialogue->Visible(); });
  Pomper(s, 300);
  const bool chaudFerme = cs.Chaud();
  Deplacer(s, {centre.X + 2, centre.Y});
  PomperJusqua(s, [&] { return cs.Chaud(); });
  const bool chaudBouge = cs.Chaud();
  e.Fermer();

  EXPECT_TRUE(chaudAvant);
  EXPECT_TRUE(ouvert);
  EXPECT_FALSE(chaudPendant) << "hot while the pointer moves over its disabled form";
  EXPECT_FALSE(chaudApres) << "hot after the dialog closed, the pointer elsewhere";
  EXPECT_FALSE(chaudRevenu) << "hot over its disabled form";
  EXPECT_FALSE(chaudFerme) << "hot as the dialog closes, before any move";
  EXPECT_TRUE(chaudBouge) << "the next move over it shows the hover look";
}

class SurvolModalGtk : public ::testing::TestWithParam<TCasEchelle> {};

}  // namespace

TEST(SurvolModal96Gtk, AButtonUnderThePointerLosesItsHoverLookUnderAModalWindowAt96Dpi) {
  if (TServeurX().Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  VerifierSurvol("96_bouton", 96, BoutonSkin);
  VerifierSurvol("96_bouton_plat", 96, BoutonPlat);
}

TEST_P(SurvolModalGtk, AButtonUnderThePointerLosesItsHoverLookUnderAModalWindowAtTwiceTheScale) {
  const TCasEchelle& cas = GetParam();
  if (DoubleEchelleDansUnProcessusAPart(KVariableCas, cas)) return;
  TServeurX x;
  if (x.Affichage().empty()) GTEST_SKIP() << "no X server could start here (Xvfb missing or refused to run)";
  if (!DefinirXftDpi(x.Affichage(), 192)) GTEST_SKIP() << "xrdb could not set Xft.dpi";
  VerifierSurvol(std::string(cas.Nom) + "_bouton", 192, BoutonSkin);
  VerifierSurvol(std::string(cas.Nom) + "_bouton_plat", 192, BoutonPlat);
}

INSTANTIATE_TEST_SUITE_P(Echelles, SurvolModalGtk, ::testing::Values(TCasEchelle{"XftDpi192", true}),
                         [](const ::testing::TestParamInfo<TCasEchelle>& I) { return std::string(I.param.Nom); });
