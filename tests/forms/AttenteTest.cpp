// Wait windows, the window disabler, the busy gauge's thread and the wait-window factory.

#include <chrono>
#include <thread>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "forms/VrFichePatience.h"
#include "forms/VrUtilitairesAffichage.h"
#include "ipc/FabriqueProgression.h"

namespace {
// The identifiers differ only in their last group, so a window found under the wrong one would
// betray a comparison that stops early.
const TGUID KId1 = TGUID::Litteral("{11111111-2222-3333-4444-555555555555}");
const TGUID KId2 = TGUID::Litteral("{11111111-2222-3333-4444-666666666666}");

// Walks the application's list of forms and tells wait windows by dynamic_cast. Hidden windows
// count as well as shown ones, so a result of 0 means that none is left, not merely that none is
// on screen.
int FenetresAttente() {
  int n = 0;
  for (TForm* f : Application().Formes()) n += dynamic_cast<TVrMerePatience*>(f) ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(FormesTest, DeferredWaitReleasedBeforeShowingNeverOpensAWindow) {
  // With true the factory works in deferred mode: Instancier disables the other windows but builds
  // no form until Afficher is called. With false the form exists as soon as Instancier returns.
  TFabriqueMerePatience f(true);
  f.Instancier(KId1, VrPOInfinie, "Attente");
  EXPECT_FALSE(Principale->Enabled()) << "the windows are disabled at once";
  EXPECT_EQ(FenetresAttente(), 0);
  // Not interrupted: the window was only asked for.
  EXPECT_FALSE(f.Interruption(KId1));
  // Released without Afficher ever having been called, the wait must still undo the disabling that
  // Instancier did.
  f.Liberer(KId1);
  EXPECT_TRUE(Principale->Enabled());
  EXPECT_EQ(FenetresAttente(), 0);
  EXPECT_TRUE(f.Interruption(KId1)) << "nothing left: a caller polling for an interruption stops";
  // An identifier the factory no longer knows gives a zeroed rectangle, not an exception.
  EXPECT_EQ(f.GetScreenRect(KId1), TRectanglePatience{});
}

TEST_F(FormesTest, DeferredValuesReachTheWindowWhenItOpens) {
  TFabriqueMerePatience f(true);
  f.Instancier(KId1, VrPOChiffreProgression, "Copie");
  // No window exists yet, so the factory has to keep these values under the identifier and hand
  // them over when Afficher builds the form.
  f.SetValeurMax(KId1, 10);
  f.SetValeur(KId1, 4);
  f.SetTexteInfo(KId1, "fichier 4");
  f.Afficher(KId1);
  // The factory keeps ownership of the form. Liberer frees it, so this pointer must not be used
  // after that call.
  TVrMerePatience* w = f.Fenetre(KId1);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->Valeur(), 4);
  EXPECT_EQ(w->ValeurMax(), 10);
  // The gauge is a separate control with its own position, so the window must pass the stored 4 on
  // to it as well as keep it.
  EXPECT_EQ(w->Jauge()->Position(), 4);
  // Liberer is called here without Masquer: releasing a window that is still shown both removes it
  // and enables the main window again.
  f.Liberer(KId1);
  EXPECT_EQ(FenetresAttente(), 0);
  EXPECT_TRUE(Principale->Enabled());
}

TEST_F(FormesTest, AWaitWindowStaysAboveTheWindowItBelongsToWhenThatOneIsRaised) {
  TFabriqueMerePatience f(false);
  f.Instancier(KId1, VrPOInfinie, "Attente");
  f.Afficher(KId1);
  TVrMerePatience* w = f.Fenetre(KId1);
  ASSERT_TRUE(w);
  E.Pilote.JusquAuRepos();
  // This native owner link is what makes the desktop keep the wait window above the main one.
  EXPECT_EQ(w->Fenetre().Proprietaire(), Principale->Fenetre().Id());
  // A click on the window behind raises it, disabled or not, as a desktop does.
  Principale->Fenetre().Activer();
  // The stacking order runs from the bottom to the top, so the last entry is the uppermost window.
  EXPECT_EQ(TSystemeFenetres::Courant()->OrdreEmpilement().back(), w->Fenetre().Id());
  f.Masquer(KId1);
  f.Liberer(KId1);
}

TEST_F(FormesTest, ADuplicateIdentifierIsRefusedBeforeAnythingIsBuilt) {
  for (bool differe : {false, true}) {
    TFabriqueMerePatience f(differe);
    f.Instancier(KId1, 0, "Premier");
    // Taken after the first Instancier so that one check serves both modes: the count is 1 in
    // immediate mode and 0 in deferred mode, and the refused call must leave it as it is.
    const int avant = FenetresAttente();
    EXPECT_THROW(f.Instancier(KId1, 0, "Second"), EListError);
    EXPECT_EQ(FenetresAttente(), avant);
    // In deferred mode no form has been built yet, so there is no title to read.
    if (!differe) {
      EXPECT_EQ(f.Fenetre(KId1)->LabelTitre()->Caption(), "Premier");
    }
    f.Liberer(KId1);
  }
  // A refused call must not leave a disabling of its own behind, since each pass makes a single
  // Liberer for its two calls to Instancier.
  EXPECT_TRUE(Principale->Enabled());
}

TEST_F(FormesTest, InterruptButtonOrCloseBoxEndsTheWaitAndTheWindowStaysUntilTheWorkStops) {
  TFabriqueMerePatience f(false);
  f.Instancier(KId1, VrPOInfinie | VrPOAvecInterruption, "");
  f.Afficher(KId1);
  TVrMerePatience* w = f.Fenetre(KId1);
  E.Pilote.JusquAuRepos();
  // An empty title is replaced by a default text.
  EXPECT_EQ(w->LabelTitre()->Caption(), "Traitement en cours...");
  EXPECT_FALSE(Principale->Enabled());
  // The wait window has to be exempt from the disabling it causes, or its button could not be
  // clicked.
  EXPECT_TRUE(w->Enabled());
  EXPECT_TRUE(w->Jauge()->EnCours());
  // The close box asks what "Interrompre" asks; the window stays until the work stops.
  E.Pilote.Fermer(w->Fenetre().Id());
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(f.Interruption(KId1));
  // The request stays set until it is cleared. Without this the check after the click would pass
  // on what the close box left behind.
  f.NettoyerInterruption(KId1);
  EXPECT_FALSE(f.Interruption(KId1));
  Cliquer(w->BoutonInterrompre());
  EXPECT_TRUE(f.Interruption(KId1));
  f.NettoyerInterruption(KId1);
  EXPECT_FALSE(f.Interruption(KId1));
  // Masquer alone stops the animation and enables the main window. The form itself lives on until
  // Liberer, which is why w can still be read on the next line.
  f.Masquer(KId1);
  EXPECT_FALSE(w->Jauge()->EnCours());
  EXPECT_TRUE(Principale->Enabled());
  f.Liberer(KId1);
}

// The button's row stands at the bottom inside the window's padding, 60 pixels in from each side,
// as high as its button; the light window is framed in its texts' grey.
TEST_F(FormesTest, TheInterruptButtonsRowIsAtTheBottomAndTheLightWindowIsFramedInGrey) {
  TFabriqueMerePatience f(false);
  f.Instancier(KId1, VrPOInfinie | VrPOAvecInterruption, "");
  f.Afficher(KId1);
  TVrMerePatience* w = f.Fenetre(KId1);
  E.Pilote.JusquAuRepos();
  const TRect rangee = w->PanelPlaceBoutonStatique->BoundsRect();
  // The left edge is the 60 pixels plus a padding of 2. The row is 218 - 62 = 156 wide and 278 -
  // 256 = 22 high, the size expected of the button below.
  EXPECT_EQ(rangee, Rect(62, 256, 218, 278));
  EXPECT_EQ(w->BoutonInterrompre()->Parent(), w->PanelPlaceBoutonStatique);
  // Coordinates are relative to the parent, so a button that fills its row starts at 0, 0.
  EXPECT_EQ(w->BoutonInterrompre()->BoundsRect(), Rect(0, 0, 156, 22));
  // Where the button and the window stand on the screen, as the factory tells the window's.
  const TPoint coin = w->PanelPlaceBoutonStatique->ClientToScreen({0, 0});
  EXPECT_EQ(PositionEcranControle(*w->BoutonInterrompre()), Rect(coin.X, coin.Y, coin.X + 156, coin.Y + 22));
  const TRectanglePatience r = f.GetScreenRect(KId1);
  EXPECT_EQ(Rect(r.Left, r.Top, r.Right, r.Bottom), PositionEcranControle(*w));
  const TImage image = E.Pilote.Image(w->Fenetre().Id());
  // The corner and the middle of the right edge must be grey while the pixel at y = 1 is already
  // white, which holds the frame to one pixel at the top.
  EXPECT_EQ(image.Couleur(0, 0), CouleursNeutres[8]);
  EXPECT_EQ(image.Couleur(w->ClientRect().Width() - 1, w->ClientRect().Height() / 2), CouleursNeutres[8]);
  EXPECT_EQ(image.Couleur(w->ClientRect().Width() / 2, 1), TColor(0xFFFFFF));
  // Options can change while the window is shown: without VrPOAvecInterruption the row disappears
  // at once.
  w->SetOptions(VrPOInfinie);
  EXPECT_FALSE(w->PanelPlaceBoutonStatique->Visible());
  f.Masquer(KId1);
  f.Liberer(KId1);
}

// Without VrPOAvecInterruption a close request neither hides the window nor sets the interruption
// flag, so the working code never sees a request it did not offer.
TEST_F(FormesTest, TheCloseBoxOfAWaitThatCannotBeInterruptedDoesNothing) {
  TFabriqueMerePatience f(false);
  f.Instancier(KId1, VrPOInfinie, "");
  f.Afficher(KId1);
  TVrMerePatience* w = f.Fenetre(KId1);
  E.Pilote.JusquAuRepos();
  E.Pilote.Fermer(w->Fenetre().Id());
  EXPECT_TRUE(w->Visible());
  EXPECT_FALSE(f.Interruption(KId1));
  f.Masquer(KId1);
  f.Liberer(KId1);
}

TEST_F(FormesTest, AFormThatAsksToStayEnabledIsLeftAlone) {
  struct TActive : TForm, IRequeteFenetreDesactivable {
    using TForm::TForm;
    // Answering true exempts this form, while the main window, checked beside it, is disabled as
    // usual.
    bool ResterActive() override { return true; }
  };
  auto* active = Application().CreateForm<TActive>();
  active->Show();
  IPtr<IDesactivateurFenetres> d = CreerDesactivateurFenetres();
  d->Desactiver();
  EXPECT_FALSE(Principale->Enabled());
  EXPECT_TRUE(active->Enabled());
  // There is no explicit call to enable the windows again; it is tied to the object's lifetime, so
  // code that leaves a scope early enables them too.
  d.reset();
  EXPECT_TRUE(Principale->Enabled()) << "the last reference re-enables";
}

TEST_F(FormesTest, CountingDownAndClamping) {
  TVrMerePatience w(nullptr, nullptr, nullptr, KId1, "x", VrPODecroissant);
  // A window that counts down starts full, so setting the maximum also moves the value to 50.
  // Avancer(60) would then give -10, which is held at 0.
  w.SetValeurMax(50);
  EXPECT_EQ(w.Valeur(), 50);
  w.Avancer(60);
  EXPECT_EQ(w.Valeur(), 0);
  TVrMerePatience m(nullptr, nullptr, nullptr, KId2, "x", 0);
  // Counting up with no maximum set, the range ends at 100, so 150 is held there.
  m.Avancer(150);
  EXPECT_EQ(m.Valeur(), 100);
}

TEST_F(FormesTest, TheGaugeThreadDrawsAndStopsCleanlyEvenWhenTheGaugeGoesFirst) {
  auto* g = new TVrGaugeInfinie(Principale);
  g->SetParent(Principale);
  g->Demarrer();
  // The images come from another thread, so the test polls their count. The limit of 500 rounds of
  // 2 ms, about a second at least, turns a stuck thread into a failed check instead of an endless
  // wait.
  for (int i = 0; i < 500 && g->ImagesDessinees() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(g->ImagesDessinees(), 3);
  E.Pilote.JusquAuRepos();
  // Hiding the gauge stops its animation, and the test calls Demarrer again once the gauge is
  // visible.
  g->SetVisible(false);
  EXPECT_FALSE(g->EnCours());
  g->SetVisible(true);
  g->Demarrer();
  EXPECT_TRUE(g->EnCours());
  // Freed while animating: the thread ends before the control's memory goes, and a repaint it
  // queued finds nothing to touch.
  delete g;
  // Runs whatever the thread queued before it ended; a repaint still holding the freed gauge would
  // show up here.
  E.Pilote.JusquAuRepos();
}

TEST_F(FormesTest, AProgressOfTheFactoryFreesItsHiddenWindow) {
  {
    // The window is built at once but stays hidden. The progress object is its only handle, so
    // dropping the last reference at the end of the block must free it.
    IPtr<IProgression> p = InstancierMerePatience(VrPOInfinie, "Envoi");
    EXPECT_EQ(FenetresAttente(), 1);
    EXPECT_FALSE(p->EstAffichee());
  }
  EXPECT_EQ(FenetresAttente(), 0);
}

TEST_F(FormesTest, TheRegisteredFactoryMakesRealWindows) {
  IPtr<IFabriqueProgression> f;
  GetFabriqueMerePatience(f, false);
  IPtr<IProgression> p = f->CreerProgression(VrPOInfinie | VrPOAvecInterruption, "Certificat");
  p->Afficher();
  EXPECT_EQ(FenetresAttente(), 1);
  EXPECT_FALSE(p->InterruptionDemandee());
  // The cast only proves which concrete factory stands behind the interface; the pointer is not
  // used beyond the null check.
  auto* w = dynamic_cast<TFabriqueMerePatience*>(f->GetFabriqueAsync().get());
  ASSERT_TRUE(w);
  TVrMerePatience* fenetre = nullptr;
  // The progress interface is not asked for its window here, so the test looks for it among the
  // application's forms, where the count above found exactly one.
  for (TForm* x : Application().Formes())
    if (auto* m = dynamic_cast<TVrMerePatience*>(x)) fenetre = m;
  ASSERT_TRUE(fenetre);
  Cliquer(fenetre->BoutonInterrompre());
  EXPECT_TRUE(p->InterruptionDemandee());
  p->Masquer();
}

TEST(Jauge, ProgressTextsAndRange) {
  TImageJauge d;
  d.Textes = pcPerCent;
  d.Position = 0;
  EXPECT_EQ(TexteProgression(d), "") << "no text before any progress";
  d.Position = 7;
  // A single digit is padded to two places.
  EXPECT_EQ(TexteProgression(d), "07%");
  d.Textes = pcMinMax;
  d.Max = 10;
  d.Position = 4;
  EXPECT_EQ(TexteProgression(d), "4 / 10");
  TVrGaugeInfinie g(nullptr);
  // The arguments are the maximum, the minimum and the position, in that order; 150 is brought
  // back to 100.
  g.SetProgression(100, 0, 150);
  EXPECT_EQ(g.Min(), 0);
  EXPECT_EQ(g.Max(), 100);
  EXPECT_EQ(g.Position(), 100) << "clamped into the range";
}

TEST_F(FormesTest, TheWaitWindowAsASimpleProgress) {
  TVrMerePatience w(nullptr, nullptr, nullptr, KId1, "Copie", VrPOAvecInterruption);
  IProgressable& p = w;
  // Starting a simple progress shows the window, sets the maximum to 10 and drops the interrupt
  // option given to the constructor.
  p.InitialiserProgression(10);
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Options(), 0) << "options emptied";
  p.Progresser(4, 0);
  // The first argument advances the value and the second enlarges the maximum: 4 + 3 = 7, and 10 +
  // 0 + 10 = 20.
  p.Progresser(3, 10);
  EXPECT_EQ(p.GetValeurProgression(), 7);
  EXPECT_EQ(w.ValeurMax(), 20);
  p.SetSablier(true);
  EXPECT_EQ(E.Systeme.CurseurGlobal(), crHourGlass);
  p.SetSablier(false);
  EXPECT_EQ(E.Systeme.CurseurGlobal(), crDefault);
  w.Masquer();
}

TEST(Jauge, TheElapsedAndEstimatedTimeComeBeforeThePercentage) {
  TImageJauge d;
  d.Textes = pcElapsed | pcPerCent;
  d.Position = 25;
  EXPECT_EQ(TexteProgression(d), "25%") << "no time while no animation runs";
  d.EcouleMs = 3500;
  // The time spent comes first, then the estimated total. 3500 ms shows as 4, and 3500 * 100 / 25
  // = 14000 ms shows as 15, so both figures lie above the exact seconds.
  EXPECT_EQ(TexteProgression(d), "4/15 s\r\n25%");
  d.Textes = pcElapsed;
  // EcouleMs is still 3500, so the empty text comes from the position of 0 and not from a missing
  // time.
  d.Position = 0;
  EXPECT_EQ(TexteProgression(d), "") << "no estimate before any progress";
}

struct CasSequence {
  const char* Nom;
  TProgressionAnimation Type;
  int Nombre;
  TSize Taille;  // for a 100 x 70 gauge
};

class SequenceJaugeTest : public FormesTest, public ::testing::WithParamInterface<CasSequence> {};

TEST_P(SequenceJaugeTest, HasItsPicturesAtTheirSize) {
  const CasSequence c = GetParam();
  EXPECT_EQ(NombreImagesSequence(c.Type), c.Nombre);
  // White is passed as the background, which lets the pixel search below treat any other colour as
  // drawn.
  const auto images = ChargerSequence(c.Type, 100, 70, clWhite);
  ASSERT_EQ(static_cast<int>(images.size()), c.Nombre);
  for (const TImage& i : images) {
    EXPECT_EQ(i.Width(), c.Taille.cx);
    EXPECT_EQ(i.Height(), c.Taille.cy);
    // A blank picture would pass the size checks, so each one is searched for a drawn pixel,
    // stopping at the first.
    bool encre = false;
    for (int y = 0; y < i.Height() && !encre; ++y)
      for (int x = 0; x < i.Width() && !encre; ++x) encre = i.Couleur(x, y) != clWhite;
    EXPECT_TRUE(encre) << "the loader glyph stands for a missing picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SequenceJaugeTest,
                         ::testing::Values(CasSequence{"papillon", atComboPapillon, 10, {35, 35}},
                                           CasSequence{"abeille", atComboAbeille, 10, {35, 35}},
                                           CasSequence{"cube", atCarreTremalin, 26, {80, 40}}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, TheAnimationThreadMovesThroughTheSequence) {
  auto* g = new TVrGaugeInfinie(Principale);
  g->SetParent(Principale);
  g->SetBounds(10, 10, 100, 70);
  g->SetAnimationType(atCarreTremalin);
  g->Demarrer();
  // Demarrer has loaded the whole sequence by the time it returns, so its size can be read without
  // waiting for the thread.
  EXPECT_EQ(g->Sequence().size(), 26u);
  while (g->ImagesDessinees() < 4) std::this_thread::yield();
  g->Arreter();
  E.Pilote.JusquAuRepos();
  EXPECT_FALSE(g->EnCours());
}

// The rotating ring: the light ring of the toolkit, two dark segments at the draw position, or with
// the percentage every segment that starts below the progress; the squares in the theme's red.
struct CasAnneau {
  const char* Nom;
  TProgressCaptions Textes;
  // PositionDessin is an angle in degrees, clockwise from the top, and places the dark segments
  // when no percentage is shown. Position is a percentage and decides instead when pcPerCent is
  // set.
  int PositionDessin, Position;
  bool HautSombre, DroiteSombre, BasSombre, GaucheSombre;
};

class AnneauJaugeTest : public FormesTest, public ::testing::WithParamInterface<CasAnneau> {};

TEST_P(AnneauJaugeTest, TheDarkSegmentsFollowTheAngle) {
  const CasAnneau& c = GetParam();
  TImageJauge d;
  d.Type = atRotate;
  d.Textes = c.Textes;
  d.PositionDessin = c.PositionDessin;
  d.Position = c.Position;
  d.Jeu = {0xDEE3C1, 0xAEBF68, 0x738600, 0x677224, ""};
  TImage image(62, 62);
  DessinerImageJauge(image, ThemeCourant(), d);
  // The light segments are compared with a predefined colour set and the dark ones with the set
  // given in d.Jeu.
  const TColor clair = JeuxCouleursPredefinis().at(1).CouleurClaire;
  // Points in the ring, a little clockwise from each axis (the segments start on the axes).
  const struct {
    const char* Ou;
    int X, Y;
    bool Sombre;
  } points[] = {{"top", 34, 3, c.HautSombre}, {"right", 58, 34, c.DroiteSombre}, {"bottom", 28, 58, c.BasSombre},
                {"left", 3, 28, c.GaucheSombre}};
  // At 50 percent the progress reaches 180 degrees: the segments starting at 0 and 90 are dark,
  // and the one starting at 180 is not below it and stays light. At 75 percent, or 270 degrees,
  // the bottom turns dark and the left stays light.
  for (const auto& p : points) EXPECT_EQ(image.Couleur(p.X, p.Y), p.Sombre ? d.Jeu.CouleurSombre : clair) << p.Ou;
  EXPECT_EQ(image.Couleur(31, 31), ThemeCourant().Couleur("jauge.fond")) << "hollow";
}

INSTANTIATE_TEST_SUITE_P(Angles, AnneauJaugeTest,
                         ::testing::Values(CasAnneau{"TurningAtTheTop", 0, 0, 0, true, false, false, false},
                                           CasAnneau{"TurningAtTheBottom", 0, 180, 0, false, false, true, false},
                                           CasAnneau{"HalfDone", pcPerCent, 0, 50, true, true, false, false},
                                           CasAnneau{"ThreeQuartersDone", pcPerCent, 0, 75, true, true, true, false}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, TheGaugesSquaresAreRedWithADarkRedOutlineAndALighterBand) {
  auto* g = new TVrGaugeInfinie(Principale);
  g->SetParent(Principale);
  g->SetBounds(10, 10, 120, 24);
  E.Pilote.JusquAuRepos();
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  // The picture is that of the whole form, so each point is offset by the gauge's place in it.
  const TPoint o = g->PositionDansForme();
  EXPECT_EQ(image.Couleur(o.X, o.Y), CouleursNeutres[5]) << "the grey frame";
  // TColor keeps red in its lowest byte, so 0x000080 is a dark red, not a blue.
  EXPECT_EQ(image.Couleur(o.X + 6, o.Y + 2), TColor(0x000080)) << "the outline";
  EXPECT_EQ(image.Couleur(o.X + 6, o.Y + 4), CouleurRouge(true)) << "the band along the top";
  EXPECT_EQ(image.Couleur(o.X + 8, o.Y + 12), CouleurRouge(false)) << "the fill";
  // A type changed while the animation runs reaches it.
  g->Demarrer();
  g->SetAnimationType(atCarreTremalin);
  EXPECT_EQ(g->Sequence().size(), 26u);
  // Counted after the change of type, so that the images waited for are drawn with the new
  // sequence in place.
  const int n = g->ImagesDessinees();
  while (g->ImagesDessinees() < n + 3) std::this_thread::yield();
  EXPECT_EQ(g->ImageCourante().Type, atCarreTremalin);
  g->Arreter();
}
