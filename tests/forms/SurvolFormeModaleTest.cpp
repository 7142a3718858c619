// The hover look of the drawn controls across a modal window opened by a click on them: the form
// under the modal window is disabled, so its controls lose their hover look, and take it again at
// the pointer's next move over them once the modal window has closed. Read from the pictures of
// the main form on the headless screen, for each kind of control with a hover look.

#include <algorithm>
#include <functional>
#include <utility>

#include "EnvironnementFormes.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrLabel.h"
#include "forms/VrPanelTitre.h"
#include "platform/canvas/Image.h"

namespace {

struct CasSurvol {
  const char* Nom;
  // The control on AForme whose click opens the modal window.
  std::function<TControl*(TVrSkinForm* AForme)> Creer;
};
void PrintTo(const CasSurvol& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class SurvolFormeModaleTest : public FormesCouleursTest, public ::testing::WithParamInterface<CasSurvol> {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    Controle = GetParam().Creer(Principale);
    Dialogue = Application().CreateForm<TForm>(TGenreFenetre::gfDialogue);
    Dialogue->SetBounds(700, 400, 200, 100);
    Controle->OnClick = [this](TControl*) {
      if (PendantDialogue) Ensuite(std::exchange(PendantDialogue, nullptr));
      (void)Dialogue->ShowModal();
    };
    E.Pilote.JusquAuRepos();
  }
  // The control as the main form shows it now.
  TImage Look() {
    E.Pilote.JusquAuRepos();
    const TPoint coin = Controle->ClientToScreen({0, 0});
    const TRect& fenetre = Principale->Fenetre().Bornes();
    return E.Pilote.Image(Principale->Fenetre().Id())
        .Extraire(RectTaille(coin.X - fenetre.Left, coin.Y - fenetre.Top, Controle->Width(), Controle->Height()));
  }
  static bool Pareilles(const TImage& A, const TImage& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           std::equal(A.Pixels(), A.Pixels() + A.Width() * A.Height(), B.Pixels());
  }
  // A point of the main form away from the control.
  TPoint Ailleurs() const { return TEcranVirtuel::Ecran(*Principale, 350, 250); }
  // The user closes the modal window from the desktop's frame, the pointer where it is.
  void FermerDialogue() { E.Pilote.Fermer(Dialogue->Fenetre().Id()); }

  TControl* Controle = nullptr;
  TForm* Dialogue = nullptr;
  // What the user does while the modal window is up.
  std::function<void()> PendantDialogue;
};

// The form under the modal window is inactive, which hides the focus frame the click gave: the
// control's look then is its look at rest before the click.
TEST_P(SurvolFormeModaleTest, TheHoverLookGoesWithTheFormDisabledByTheModalWindow) {
  E.Pilote.Deplacer(Ailleurs());
  const TImage repos = Look();
  bool dialogueOuvert = false;
  TImage pendant;
  PendantDialogue = [&] {
    dialogueOuvert = Dialogue->Visible() && !Principale->Enabled();
    E.Pilote.Deplacer(Ailleurs());
    pendant = Look();
    FermerDialogue();
  };
  Cliquer(Controle);
  ASSERT_TRUE(dialogueOuvert);
  const TImage apres = Look();
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*Principale, 340, 240));
  const TImage quitte = Look();
  EXPECT_TRUE(Pareilles(pendant, repos)) << "hot while the pointer moves over its disabled form";
  EXPECT_TRUE(Pareilles(apres, quitte)) << "hot after the modal window closed, the pointer elsewhere";
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*Controle));
  EXPECT_FALSE(Pareilles(Look(), quitte)) << "the hover look shows again once the pointer is over it";
}

TEST_P(SurvolFormeModaleTest, AControlUnderThePointerWhenTheModalWindowClosesIsHotAtTheNextMove) {
  E.Pilote.Deplacer(Ailleurs());
  const TImage repos = Look();
  const TPoint centre = TEcranVirtuel::Centre(*Controle);
  TImage pendant;
  PendantDialogue = [&] {
    E.Pilote.Deplacer(Ailleurs());
    E.Pilote.Deplacer(centre);
    pendant = Look();
    FermerDialogue();
  };
  Cliquer(Controle);
  const TImage ferme = Look();
  E.Pilote.Deplacer({centre.X + 1, centre.Y});
  const TImage bouge = Look();
  E.Pilote.Deplacer(Ailleurs());
  EXPECT_TRUE(Pareilles(pendant, repos)) << "hot over its disabled form";
  EXPECT_TRUE(Pareilles(ferme, Look())) << "hot as the modal window closes, before any move";
  EXPECT_FALSE(Pareilles(bouge, Look())) << "not hot at the next move over it";
}

INSTANTIATE_TEST_SUITE_P(
    Controles, SurvolFormeModaleTest,
    ::testing::Values(
        CasSurvol{"SkinnedButton",
                  [](TVrSkinForm* F) -> TControl* {
                    auto* b = new TVrButton(F);
                    b->SetParent(F);
                    b->SetCaption("Ouvrir");
                    b->SetBounds(20, 60, 100, 26);
                    return b;
                  }},
        CasSurvol{"FlatImageButton",
                  [](TVrSkinForm* F) -> TControl* {
                    auto* b = new TVrFlatBoutonImage(F);
                    b->SetParent(F);
                    b->SetBounds(20, 60, 24, 24);
                    b->SetGlyphe(0xF004, clNone);
                    return b;
                  }},
        CasSurvol{"Link",
                  [](TVrSkinForm* F) -> TControl* {
                    auto* l = new TVrLabel(F);
                    l->SetParent(F);
                    l->SetLblStyle(TypeLblStyle::lHyperText);
                    l->SetCaption("Ouvrir la fiche");
                    l->SetBounds(20, 60, 120, 20);
                    return l;
                  }},
        CasSurvol{"TitleGlyphButton",
                  [](TVrSkinForm* F) -> TControl* {
                    auto* p = new TVrPanelTitre(F);
                    p->SetParent(F);
                    p->SetAlign(TAlign::alTop);
                    p->SetBoutonVisible(TVrPanelTitre::Aide, true);
                    return p->Bouton(TVrPanelTitre::Aide);
                  }}),
    [](const ::testing::TestParamInfo<CasSurvol>& I) { return std::string(I.param.Nom); });

}  // namespace
