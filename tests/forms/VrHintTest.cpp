// Skinned hints and the info tip window: sizes of plain and HTML hints, cutting to the work area,
// theme colours, rendering once, the class given to every non-empty hint, the info tip's place,
// and one picture of a hint in each theme.

#include <string>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/Theme.h"
#include "forms/VrComCtrls.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrHint.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

class HintTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Hint = new TVrHintCommun(Principale);
  }
  static std::string Paragraphe(int AFois) {
    std::string t;
    for (int i = 0; i < AFois; ++i) t += "Le certificat personnel protège l'accès à la console d'hébergement. ";
    return t;
  }
  TVrHintCommun* Hint = nullptr;
};

TEST_F(HintTest, APlainWordTakesItsWidthAndHeightPlusTheMargins) {
  TImage i(1, 1);
  TCanvasImage c(i);
  c.Font.Name = "Tahoma";
  c.Font.SetSize(8);
  TRect mot = Rect(0, 0, 300, 0);
  c.DrawText("Supprimer", mot, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const TRect r = Hint->CalcHintRect(300, "Supprimer");
  EXPECT_EQ(r.Width(), mot.Width() + 6);
  EXPECT_EQ(r.Height(), mot.Height() + 2);
}

struct CasLargeurHtml {
  const char* Nom;
  const char* Marque;
  int Ppi;
  int Largeur;
};

class LargeurHtmlTest : public HintTest, public ::testing::WithParamInterface<CasLargeurHtml> {};

TEST_P(LargeurHtmlTest, TheNumberAfterTheMarkerIsTheLayoutWidth) {
  DefinirDPIEcranCourant(GetParam().Ppi);
  const std::string texte = std::string(KMarqueurContenuHtml) + GetParam().Marque + Paragraphe(12);
  const TRect r = Hint->CalcHintRect(300, texte);
  DefinirDPIEcranCourant(96);
  EXPECT_LE(r.Width(), GetParam().Largeur);
  EXPECT_GT(r.Width(), GetParam().Largeur * 8 / 10);
  EXPECT_FALSE(Hint->CoupeEnLargeur());
}

INSTANTIATE_TEST_SUITE_P(Hints, LargeurHtmlTest,
                         ::testing::Values(CasLargeurHtml{"GivenWidth", "[300]", 96, 300},
                                           CasLargeurHtml{"DefaultWidth", "", 96, 450},
                                           CasLargeurHtml{"DefaultWidthScaled", "", 144, 675}),
                         testsolvard::NomDuCas());

TEST_F(HintTest, AHintTallerThanTheWorkAreaIsCutAndMarked) {
  std::string texte(KMarqueurContenuHtml);
  for (int i = 0; i < 200; ++i) texte += "ligne " + std::to_string(i) + " de l'aide, assez longue pour la barre<br/>";
  const TRect r = Hint->CalcHintRect(300, texte);
  const TRect travail = TSystemeFenetres::Courant()->ZoneTravail();
  EXPECT_EQ(r.Height(), travail.Height());
  EXPECT_TRUE(Hint->CoupeEnHauteur());
  const TImage& im = Hint->Image();
  EXPECT_EQ(im.Couleur(55, im.Height() - 4), ThemeCourant().Couleur("bulle.coupure"));
}

// An HTML hint ends under its last line: the layout's spacing after that line is taken off, so
// the band under the text is no deeper than the plain hints' margin.
TEST_F(HintTest, AnHtmlHintEndsUnderItsLastLine) {
  Hint->CalcHintRect(300, std::string(KMarqueurContenuHtml) + "[200]Valable pour le serveur");
  const TImage& im = Hint->Image();
  const TColor fond = ThemeCourant().Couleur("bulle.fond");
  int derniere = -1;
  for (int y = 0; y < im.Height(); ++y)
    for (int x = 0; x < im.Width(); ++x)
      if (im.Couleur(x, y) != fond) derniere = y;
  ASSERT_GE(derniere, 0);
  EXPECT_LE(im.Height() - 1 - derniere, 2) << im.Height();
}

struct CasFond {
  const char* Nom;
  bool Sombre;
  TColor Fond;
};

class FondHintTest : public HintTest, public ::testing::WithParamInterface<CasFond> {};

TEST_P(FondHintTest, TheBackgroundFollowsTheTheme) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  for (const std::string& texte : {std::string("Texte simple"), std::string(KMarqueurContenuHtml) + "<b>HTML</b>"}) {
    Hint->CalcHintRect(300, texte);
    EXPECT_EQ(Hint->Image().Couleur(1, 0), GetParam().Fond) << texte;
  }
}

INSTANTIATE_TEST_SUITE_P(Hints, FondHintTest,
                         ::testing::Values(CasFond{"LightIsWhite", false, 0x00FFFFFF}, CasFond{"DarkIsBlack", true, 0}),
                         testsolvard::NomDuCas());

TEST_F(HintTest, TheSameHtmlHintIsRenderedOnce) {
  const std::string texte = std::string(KMarqueurContenuHtml) + "[200]<i>Une fois</i>";
  Hint->CalcHintRect(300, texte);
  Hint->CalcHintRect(300, texte);
  EXPECT_EQ(Hint->NombreRendus(), 1);
  Hint->CalcHintRect(300, std::string(KMarqueurContenuHtml) + "[200]<i>Deux fois</i>");
  EXPECT_EQ(Hint->NombreRendus(), 2);
}

TEST_F(HintTest, EveryNonEmptyHintUsesTheSkinnedWindow) {
  ASSERT_TRUE(Application().OnShowHint);
  for (const std::string& texte : {std::string(), std::string("Aide")}) {
    std::string t = texte;
    bool montrer = true;
    THintInfo info;
    Application().OnShowHint(t, montrer, info);
    EXPECT_EQ(info.HintWindowClass != nullptr, !texte.empty()) << texte;
  }
  // Hovering a control shows it.
  auto* bouton = new TVrEdit(Principale);
  bouton->SetParent(Principale);
  bouton->SetBounds(10, 10, 100, 20);
  bouton->Hint = "Adresse du serveur";
  bouton->ShowHint = true;
  E.Pilote.Deplacer(TEcranVirtuel::Centre(*bouton));
  E.Pilote.Avancer(600);
  EXPECT_TRUE(Application().HintVisible());
  EXPECT_EQ(Application().HintCourant(), "Adresse du serveur");
}

TEST_F(HintTest, TheInfoTipGoesAboveThePointWhenItDoesNotFitOnTheRight) {
  auto* tip = new TInfoTipWindow(Principale);
  E.Pilote.Deplacer({100, 400});
  const TRect zone = TSystemeFenetres::Courant()->ZoneTravail();
  const TPoint loin = tip->DisplayHint("Ce champ ne peut pas être modifié", zone, {100, 400});
  EXPECT_EQ(loin, (TPoint{100, 400}));
  const int h = tip->Height();
  const TPoint bord = tip->DisplayHint("Ce champ ne peut pas être modifié", zone, {zone.Right - 20, 400});
  EXPECT_EQ(bord.Y, 400 - h);
}

// With the pointer resting in the bottom-right corner of the screen, an edit near that corner
// shows its tip beside itself (above the point, as it does not fit on the right), not at the
// pointer.
TEST_F(HintTest, AnEditNearTheScreensCornerShowsItsTipBesideItNotAtThePointer) {
  const TRect zone = TSystemeFenetres::Courant()->ZoneTravail();
  Principale->SetBounds(zone.Right - 260, zone.Bottom - 90, 250, 80);
  auto* edit = new TVrEdit(Principale);
  edit->SetParent(Principale);
  edit->SetBounds(20, 30, 150, 20);
  edit->SetReadOnly(true);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*edit));
  E.Pilote.Deplacer({zone.Right - 3, zone.Bottom - 3});
  E.Pilote.Taper("a");
  TInfoTipWindow* tip = edit->FenetreInfoTip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->Visible());
  const TPoint origine = edit->ClientToScreen({0, 0});
  const TRect r = tip->BoundsRect();
  EXPECT_GE(r.Left, origine.X + edit->Width()) << "on the edit's right";
  EXPECT_LE(r.Bottom, origine.Y + 2) << "above the edit's top";
  EXPECT_GE(r.Bottom, origine.Y - 6);
}

TEST_F(HintTest, AReadOnlyEditShowsItsTipOnItsRightAndClosesIt) {
  auto* edit = new TVrEdit(Principale);
  edit->SetParent(Principale);
  edit->SetBounds(20, 20, 150, 20);
  edit->SetReadOnly(true);
  E.Pilote.Cliquer(TEcranVirtuel::Centre(*edit));
  E.Pilote.Taper("a");
  ASSERT_NE(edit->FenetreInfoTip(), nullptr);
  EXPECT_TRUE(edit->FenetreInfoTip()->Visible());
  EXPECT_GT(edit->FenetreInfoTip()->Left(), edit->ClientToScreen({edit->Width(), 0}).X);
  E.Pilote.Avancer(6000);
  EXPECT_EQ(edit->FenetreInfoTip(), nullptr);
}

// The visible hint window of the application, if any.
TVrHintCommun* HintAffiche() {
  for (TForm* f : Application().Formes())
    if (auto* h = dynamic_cast<TVrHintCommun*>(f); h && h->Visible()) return h;
  return nullptr;
}

// The HTML viewer asking the hint of the element under the pointer (its drawing zone's hint
// handler) gives the hint window the hint colour, white; the window shows it where the hint's text
// reads on it (the light theme) and the theme's hint background elsewhere (the dark theme's white
// text), never light text on white.
struct CasCouleurHint {
  const char* Nom;
  bool Sombre;
  TColor Interieur;
};

class CouleurHintTest : public HintTest, public ::testing::WithParamInterface<CasCouleurHint> {};

TEST_P(CouleurHintTest, AViewersHintIsWhiteWhereItsTextReadsOnIt) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  EXPECT_EQ(Application().HintColor, clWhite);
  auto* v = new TVrHTMLViewer(Principale);
  v->SetParent(Principale);
  v->SetBounds(10, 10, 300, 100);
  v->ShowHint = true;
  v->SetHTML("<p><span title=\"Case du calendrier\">survolez-moi</span></p>");
  E.Pilote.JusquAuRepos();
  const THtmlContent* texte = nullptr;
  for (THtmlContent* n : v->Document().FlatChildNodes())
    if (!texte && v->Document().TestInLineType(n, EnsembleInLines({hiText})) && !n->Rects().empty()) texte = n;
  ASSERT_NE(texte, nullptr);
  const TRect r = texte->Rects().front();
  E.Pilote.Deplacer(TEcranVirtuel::Ecran(*v, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.Avancer(600);
  E.Pilote.JusquAuRepos();
  ASSERT_EQ(Application().HintCourant(), "Case du calendrier");
  TVrHintCommun* h = HintAffiche();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Color(), clWhite);
  const TImage i = E.Pilote.Image(h->Fenetre().Id());
  EXPECT_EQ(i.Couleur(1, 1), GetParam().Interieur);
  EXPECT_EQ(i.Couleur(i.Width() - 2, i.Height() - 2), GetParam().Interieur);
}

INSTANTIATE_TEST_SUITE_P(Hints, CouleurHintTest,
                         ::testing::Values(CasCouleurHint{"LightIsWhite", false, 0x00FFFFFF},
                                           CasCouleurHint{"DarkIsBlack", true, 0}),
                         testsolvard::NomDuCas());

// On a second, taller monitor a hint has room at the pointer: it is placed there, and not moved
// up and to the left as if it passed the primary monitor's edges.
TEST_F(HintTest, OnASecondMonitorAHintStaysBelowThePointer) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 1200)});
  Principale->SetBounds(1100, 800, 400, 300);
  auto* edit = new TVrEdit(Principale);
  edit->SetParent(Principale);
  edit->SetBounds(10, 10, 100, 20);
  edit->Hint = "Adresse du serveur";
  edit->ShowHint = true;
  E.Pilote.JusquAuRepos();
  const TPoint p = TEcranVirtuel::Centre(*edit);
  E.Pilote.Deplacer(p);
  E.Pilote.Avancer(600);
  E.Pilote.JusquAuRepos();
  TVrHintCommun* h = HintAffiche();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Left(), p.X);
  EXPECT_GT(h->Top(), p.Y);
  E.Systeme.SetMoniteurs({});
}

struct CasImageHint {
  const char* Nom;
  bool Sombre;
};

class ImagesHintTest : public HintTest, public ::testing::WithParamInterface<CasImageHint> {};

TEST_P(ImagesHintTest, AnHtmlHintMatchesItsReference) {
  Skin()->SetThemeSombre(GetParam().Sombre);
  const std::string texte = std::string(KMarqueurContenuHtml) +
                            "[220]<b>Certificat personnel</b><br/>Valable jusqu'au <i>12 mars 2027</i>, émis pour "
                            "l'administrateur du serveur.";
  TRect r = Hint->CalcHintRect(300, texte);
  r.SetLocation(200, 200);
  E.Pilote.Deplacer({200, 200});
  Hint->ActivateHint(r, texte);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Hint->Fenetre().Id()), std::string("hint_") + GetParam().Nom);
}

INSTANTIATE_TEST_SUITE_P(Hints, ImagesHintTest,
                         ::testing::Values(CasImageHint{"clair", false}, CasImageHint{"sombre", true}),
                         testsolvard::NomDuCas());

}  // namespace
