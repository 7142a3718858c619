/*
 * Checks controls that draw on a canvas given to them: buttons, check boxes, radios, switches,
 * combos, edits, button groups and zone strips. Tests build a control, place it with
 * FixerBornesVisible, send mouse calls or request a drawing, then read its state, its pixels or
 * the calls kept by a recording canvas. A click is played as MouseDown followed by Click. Layout
 * results such as zone rectangles are read after a drawing or a placing call, and image canvases
 * are finished before their pixels are read. Family pictures go through Famille to the reference
 * comparison.
 */
#include "graphics/VrDrawControls.h"

#include <gtest/gtest.h>

#include <memory>

#include "VerificationsTest.h"
#include "graphics/ReferencesImages.h"
#include "core/ParametresRegionaux.h"
#include "graphics/VrDPI.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/CanvasEnregistreur.h"
#include "RegionFrancaise.h"

namespace {

// Releases a control through Liberer rather than delete, so that the destruction event and the
// release of resources, checked near the end, also happen for controls held by a Ptr.
template <class T>
struct Libere {
  void operator()(T* c) const { c->Liberer(); }
};
template <class T>
using Ptr = std::unique_ptr<T, Libere<T>>;
// Creates a control without an owner, so the returned pointer is what frees it. Without a second
// canvas, the first also serves for the hover look. The control refers to the canvases by address,
// so they must outlive it.
template <class T>
Ptr<T> Nouveau(TCanvas* ACanvas, TCanvas* ASurvol = nullptr) {
  return Ptr<T>(TDrawControl::Creer<T>(nullptr, ACanvas, ASurvol ? ASurvol : ACanvas, false));
}

// Two white pictures with a canvas each, the second standing for the surface of the hover look.
// Each image is declared before its canvas because the canvas is built on it.
class DrawControlsTest : public ::testing::Test {
 protected:
  TImage FImage{200, 100, clWhite};
  TCanvasImage FCanvas{FImage};
  TImage FImageSurvol{200, 100, clWhite};
  TCanvasImage FSurvol{FImageSurvol};
};

// ---- state table of buttons ----

struct CasEtat {
  const char* Nom;
  // The inputs of EtatImage: usable, pressed by the mouse, held down, and under the pointer.
  // Several may be true at once, and the table settles which one wins.
  bool Enabled, Appuye, Enfonce, Chaud;
  EnumFBITypeImage Attendu;
};

class EtatBoutonTest : public DrawControlsTest, public ::testing::WithParamInterface<CasEtat> {};

TEST_P(EtatBoutonTest, SuitLaTableDesEtats) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  const CasEtat& c = GetParam();
  // Calls the state function directly with all its inputs, so nothing needs drawing; the hover
  // flag is turned into the bit EtatSurvol or 0.
  EXPECT_EQ(b->EtatImage(c.Enabled, c.Appuye, c.Enfonce, c.Chaud ? EtatSurvol : 0), c.Attendu);
}

// The rows fix the priority: disabled beats the rest, pressed and held down gives Down even though
// pressed alone gives Click, and the pointer matters when the button is not pressed.
INSTANTIATE_TEST_SUITE_P(
    Table, EtatBoutonTest,
    ::testing::Values(CasEtat{"Inactif", false, true, true, true, FBITI_Disabled},
                      CasEtat{"AppuyeEnfonce", true, true, true, false, FBITI_Down},
                      CasEtat{"Appuye", true, true, false, true, FBITI_Click},
                      CasEtat{"EnfonceSurvole", true, false, true, true, FBITI_DownMouseOn},
                      CasEtat{"Enfonce", true, false, true, false, FBITI_Down},
                      CasEtat{"Survole", true, false, false, true, FBITI_MouseOn},
                      CasEtat{"Normal", true, false, false, false, FBITI_Normal}),
    testsolvard::NomDuCas());

TEST_F(DrawControlsTest, LAppuiPuisLeClicSurUnBoutonFontLeCycleEtUnControleInactifIgnoreLAppui) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  b->FixerCaption("OK");
  b->FixerBornesVisible(10, 10, 60, 24);
  int clics = 0;
  b->OnClick = [&](TDrawControl*) { ++clics; };
  // A release without an earlier press is not taken by the control.
  EXPECT_FALSE(b->MouseUp(0, 15, 15));
  b->MouseDown(ssLeft, 15, 15);
  EXPECT_TRUE(b->Appuye());
  EXPECT_EQ(b->EtatCourant(), FBITI_Click);
  // Click does more than call the handler: it ends the press and puts the press point back to (-1,
  // -1).
  b->Click();
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(b->Appuye());
  EXPECT_EQ(b->PointAppui(), (TPoint{-1, -1}));
  // Once disabled, the button takes no press, a direct Click does not reach the handler, and the
  // cursor passed in is handed back unchanged.
  b->FixerEnabled(false);
  b->MouseDown(ssLeft, 15, 15);
  EXPECT_FALSE(b->Appuye());
  b->Click();
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(b->CurseurAuPoint(15, 15, crArrow), crArrow);
}

TEST_F(DrawControlsTest, UnClicQuiLeveFinitQuandMemeLAppui) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  b->FixerBornesVisible(0, 0, 40, 20);
  // The exception must still reach the caller, yet the press has to end; otherwise the button
  // would stay drawn as pressed after a failed handler.
  b->OnClick = [](TDrawControl*) { throw Exception("non"); };
  b->MouseDown(ssLeft, 5, 5);
  EXPECT_THROW(b->Click(), Exception);
  EXPECT_FALSE(b->Appuye());
}

// clBlack has the value 0, so it is a real colour that must be painted, and must not be confused
// with clNone, which leaves the white picture as it is.
TEST_F(DrawControlsTest, UnFondNoirEstPeintSeulClNoneNeLEstPas) {
  auto i = Nouveau<TTransparentZoneClick>(&FCanvas);
  i->FixerCouleurs(TCtrlColors::CreateMulti(clNone, clWhite, clNone, clNone));
  i->FixerBornesVisible(10, 10, 20, 20);
  i->DessinerEtat(false, i->TailleZero());
  // Finishes the pending drawing so that the pixel read next is up to date.
  FCanvas.Terminer();
  EXPECT_EQ(FImage.Couleur(15, 15), clWhite);
  i->FixerCouleurs(TCtrlColors::CreateMulti(clNone, clWhite, clNone, clBlack));
  i->DessinerEtat(false, i->TailleZero());
  FCanvas.Terminer();
  EXPECT_EQ(FImage.Couleur(15, 15), clBlack);
}

TEST_F(DrawControlsTest, ContientPointExclutLesBordsDroitEtBasEtLesControlesInvisibles) {
  auto z = Nouveau<TTransparentZoneClick>(&FCanvas);
  // FixerBornes sets the place without showing the control, so even its own corner is not hit
  // until FixerVisible.
  z->FixerBornes(10, 10, 20, 20);
  EXPECT_FALSE(z->ContientPoint({10, 10}));
  z->FixerVisible(true);
  EXPECT_TRUE(z->ContientPoint({10, 10}));
  // The area starts at 10 and is 20 wide, so 29 is the last point inside and 30 is already
  // outside.
  EXPECT_TRUE(z->ContientPoint({29, 29}));
  EXPECT_FALSE(z->ContientPoint({30, 15}));
  EXPECT_FALSE(z->ContientPoint({15, 30}));
  int clics = 0;
  z->OnClick = [&](TDrawControl*) { ++clics; };
  z->MouseDown(ssLeft, 12, 12);
  z->Click();
  EXPECT_EQ(clics, 1);
}

// Without a base width, the width follows the natural one for four characters. Once
// FixerLargeurBase is given 10, that value, scaled by the default font, takes over.
TEST_F(DrawControlsTest, LaLargeurParDefautVientDeLaLargeurNaturelleOuDeLaLargeurDeBase) {
  auto e = Nouveau<TDrawEdit>(&FCanvas);
  e->FixerLargeurCaracteres(4);
  EXPECT_EQ(e->Largeur(), e->LargeurNaturelle());
  e->FixerLargeurBase(10);
  EXPECT_EQ(e->Largeur(), TailleSelonPoliceParDefaut(10));
}

TEST_F(DrawControlsTest, ApresCreationLeControlePrendSaLargeurParDefautSansMargeNiPleineLargeur) {
  auto e = Nouveau<TDrawEdit>(&FCanvas);
  EXPECT_FALSE(e->AvecMarge());
  EXPECT_TRUE(e->AvecLargeurParDefaut());
  EXPECT_FALSE(e->PleineLargeur());
}

TEST_F(DrawControlsTest, LeDessinParLHoteNeDemandeRienQuandLeControleSeRedessineSeulSurAccord) {
  auto e = Nouveau<TDrawEdit>(&FCanvas);
  int demandes = 0, annonces = 0;
  // Returns false to refuse the drawing. Dessiner asks and obeys; DessinerPourHote paints without
  // asking, because the host is already in the middle of its own drawing.
  e->OnAvantDessin = [&](TDrawControl*) { ++demandes; return false; };
  e->OnApresDessin = [&](TDrawControl*) { ++annonces; };
  e->FixerBornesVisible(10, 10, 40, 20);
  // Drops the requests made while placing the control, so the count covers just the two drawings
  // below.
  demandes = 0;
  // Counts the painted pixels in the control's own rectangle, 10 to 49 by 10 to 29, after
  // finishing the canvas.
  auto nonBlancs = [&] {
    FCanvas.Terminer();
    int n = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 50; ++x) n += FImage.Couleur(x, y) != clWhite;
    return n;
  };
  e->Dessiner();
  EXPECT_EQ(nonBlancs(), 0);
  e->DessinerPourHote();
  EXPECT_GT(nonBlancs(), 0);
  // The single request comes from the refused Dessiner. The host's drawing adds neither a request
  // nor an announcement.
  EXPECT_EQ(demandes, 1);
  EXPECT_EQ(annonces, 0);
  // An invisible click zone draws nothing, for its host neither.
  auto z = Nouveau<TTransparentZoneClick>(&FCanvas);
  z->FixerCouleurs(TCtrlColors::CreateMulti(clNone, clRed, clNone, clRed));
  z->FixerBornesVisible(60, 10, 20, 20);
  z->DessinerPourHote();
  FCanvas.Terminer();
  EXPECT_EQ(FImage.Couleur(65, 15), clWhite);
}

TEST_F(DrawControlsTest, FixerCaptionIdentiqueNeRemesureNiNeRedessine) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  b->FixerBornesVisible(0, 0, 40, 20);
  int dessins = 0;
  // Hooked after the placing call, so the drawing that call causes is not counted. The first
  // caption redraws once; repeating the same text does nothing.
  b->OnApresDessin = [&](TDrawControl*) { ++dessins; };
  b->FixerCaption("A");
  EXPECT_EQ(dessins, 1);
  b->FixerCaption("A");
  EXPECT_EQ(dessins, 1);
}

// The last argument of Creer binds a control to the second canvas for good. Created with false, a
// control starts on the first canvas and moves to the second when it is drawn in the hover state.
TEST_F(DrawControlsTest, UnControleSurLeSecondCanvasYDessineToujours) {
  auto b = Ptr<TDrawButton>(TDrawControl::Creer<TDrawButton>(nullptr, &FCanvas, &FSurvol, true));
  EXPECT_EQ(b->Canvas(), &FSurvol);
  auto c = Nouveau<TDrawButton>(&FCanvas, &FSurvol);
  EXPECT_EQ(c->Canvas(), &FCanvas);
  c->FixerVisible(true);
  c->DessinerEtat(true, c->TailleZero());
  EXPECT_EQ(c->Canvas(), &FSurvol);
}

TEST_F(DrawControlsTest, LesCasesBasculentLesRadiosRestentCocheesEtLInterrupteurChange) {
  auto cb = Nouveau<TDrawCheckbox>(&FCanvas);
  cb->FixerBornesVisible(0, 0, 80, 16);
  // Each toggle needs its own press, since Click completes the one begun here.
  cb->MouseDown(ssLeft, 2, 2);
  cb->Click();
  EXPECT_TRUE(cb->Coche());
  cb->MouseDown(ssLeft, 2, 2);
  cb->Click();
  EXPECT_FALSE(cb->Coche());

  auto rb = Nouveau<TDrawRadioButton>(&FCanvas);
  rb->FixerBornesVisible(0, 20, 80, 16);
  int changements = 0, clics = 0;
  rb->OnChange = [&](TDrawControl*) { ++changements; };
  rb->OnClick = [&](TDrawControl*) { ++clics; };
  // Joining a group counts as a change of the radio button and fires OnChange once, without a
  // click.
  rb->FixerGroupe(3);
  EXPECT_EQ(changements, 1);
  // The second click leaves the radio checked, unlike a check box, but still reaches OnClick: two
  // clicks, two calls.
  for (int i = 0; i < 2; ++i) {
    rb->MouseDown(ssLeft, 2, 22);
    rb->Click();
  }
  EXPECT_TRUE(rb->Coche());
  EXPECT_EQ(clics, 2);

  auto ts = Nouveau<TDrawToggleSwitch>(&FCanvas);
  ts->FixerLibelles("Non", "Oui");
  ts->FixerBornesVisible(0, 40, 150, 20);
  ts->MouseDown(ssLeft, 2, 42);
  ts->Click();
  EXPECT_TRUE(ts->Actif());
}

TEST_F(DrawControlsTest, UnInterrupteurTropEtroitNeDessineQueSonLibelle) {
  TCanvasEnregistreur r;
  auto ts = Nouveau<TDrawToggleSwitch>(&r);
  ts->FixerLibelles("Désactivé", "");
  ts->FixerBornesVisible(0, 0, 30, 20);
  // Drops the calls recorded while placing, so what follows concerns this one drawing.
  r.Vider();
  ts->DessinerEtat(false, ts->TailleZero());
  // No filled path means the switch itself was left out at 30 pixels wide. The label may come
  // through TextOut or DrawText, and one of them is enough.
  EXPECT_TRUE(r.AppelsDe("RemplirChemin").empty());
  EXPECT_FALSE(r.AppelsDe("TextOut").empty() && r.AppelsDe("DrawText").empty());
}

// Five buttons in 100 pixels start every 20. The first is 16 wide, leaving a gap of 4 before the
// next, while the last runs up to the edge at 100.
TEST_F(DrawControlsTest, CinqBoutonsDeGroupeSurCentPixelsSePlacentTousLesVingtPixels) {
  auto g = Nouveau<TDrawGroupButtons>(&FCanvas);
  // Automatic sizing is turned off so that the width given below is the one shared out.
  g->FixerAutoTaille(false);
  g->Boutons().resize(5);
  g->FixerBornesVisible(0, 0, 100, 20);
  g->PlacerBoutons();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g->Boutons()[i].FRect.Left, 20 * i);
  EXPECT_EQ(g->Boutons()[0].FRect.Width(), 16);
  EXPECT_EQ(g->Boutons()[4].FRect.Right, 100);
}

// Attendu holds one flag per button, so it must have three entries to match the group built in the
// test.
struct CasMode {
  const char* Nom;
  uint8_t Mode;
  std::vector<bool> Attendu;  // after pressing 0, 1, then 1 again
};

class ModeGroupeTest : public DrawControlsTest, public ::testing::WithParamInterface<CasMode> {};

TEST_P(ModeGroupeTest, LAppuiCocheSelonLeMode) {
  auto g = Nouveau<TDrawGroupButtons>(&FCanvas);
  g->FixerAutoTaille(false);
  g->Boutons().resize(3);
  g->FixerModeCoche(GetParam().Mode);
  g->FixerBornesVisible(0, 0, 90, 20);
  g->PlacerBoutons();
  // Presses land two pixels inside each button, using the rectangles that PlacerBoutons has just
  // set; reading them earlier would aim at stale places.
  for (int b : {0, 1, 1}) g->MouseDown(ssLeft, g->Boutons()[b].FRect.Left + 2, 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->BoutonCoche(i), GetParam().Attendu[i]) << i;
}

// Button 1 is pressed twice. Mode 0 lets the second press clear it, leaving nothing checked; mode
// 1 keeps it, as one button must stay checked; mode 2 treats buttons apart, so 0 stays on while 1
// goes on and off.
INSTANTIATE_TEST_SUITE_P(Modes, ModeGroupeTest,
                         ::testing::Values(CasMode{"Exclusif", 0, {false, false, false}},
                                           CasMode{"ExclusifToujoursUn", 1, {false, true, false}},
                                           CasMode{"Independants", 2, {true, false, false}}),
                         testsolvard::NomDuCas());

TEST_F(DrawControlsTest, UnOnClicBoutonQuiRefuseRemetLesEtats) {
  auto g = Nouveau<TDrawGroupButtons>(&FCanvas);
  g->FixerAutoTaille(false);
  g->Boutons().resize(2);
  g->FixerBornesVisible(0, 0, 90, 20);
  g->FixerBoutonCoche(0, true);
  // The handler receives its verdict by reference, and setting it to false undoes the press:
  // button 0 has to be checked again and button 1 cleared.
  g->OnClicBouton = [](TDrawControl*, int, bool& ok) { ok = false; };
  g->PlacerBoutons();
  g->Dessiner();
  FCanvas.Terminer();
  // A copy of the finished picture, taken before the press. It is compared without tolerance, so
  // even a trace of the refused state fails.
  const TImage avant = FImage;
  g->MouseDown(ssLeft, g->Boutons()[1].FRect.Left + 2, 5);
  EXPECT_TRUE(g->BoutonCoche(0));
  EXPECT_FALSE(g->BoutonCoche(1));
  FCanvas.Terminer();
  EXPECT_EQ(PixelsDifferents(avant, FImage, 0), 0) << "the refused change is not left on screen";
}

// A drop-down list that only records.
class TListeFactice : public TAbstractAutoCloseListBox {
 public:
  // The callbacks the combo installs through the setters below. Tests call Selection themselves to
  // play the user's choice.
  std::function<void()> Selection, Fermeture;
  TDrawItemEvent Dessin;
  int Choisi = -1;
  bool Deroulee = false;
  int Ouvertures = 0;
  TFont Police;
  TImage Img{10, 10};
  // Built on Img, which must therefore stay declared before it.
  TCanvasImage Cv{Img};
  std::function<void()> GetOnSelection() override { return Selection; }
  void SetOnSelection(std::function<void()> A) override { Selection = std::move(A); }
  std::function<void()> GetOnFermeture() override { return Fermeture; }
  void SetOnFermeture(std::function<void()> A) override { Fermeture = std::move(A); }
  TDrawItemEvent GetOnDrawItem() override { return Dessin; }
  void SetOnDrawItem(TDrawItemEvent A) override { Dessin = std::move(A); }
  int GetElementChoisi() override { return Choisi; }
  void SetElementChoisi(int A) override { Choisi = A; }
  TFont& GetFont() override { return Police; }
  TCanvas& GetCanvas() override { return Cv; }
  void SetDropDownCount(int) override {}
  void SetBornesListe(const TRect&) override {}
  void SetRectProprietaire(const TRect&) override {}
  bool DroppedDown() override { return Deroulee; }
  // Announces the closing as well as recording it, so that the combo is informed of it.
  void Hide() override {
    Deroulee = false;
    if (Fermeture) Fermeture();
  }
  // Opens on paper only: it keeps the proposed choice and counts the opening, ignoring place,
  // items and sizes. The count is what shows an unwanted second opening.
  void DropDown(TPoint, const std::vector<std::string>&, int, int, int AChoisi) override {
    Deroulee = true;
    Choisi = AChoisi;
    ++Ouvertures;
  }
};

TEST_F(DrawControlsTest, LaComboDerouleSaListeEtUnAppuiPendantQuElleEstOuverteLaFermeSansLaRouvrir) {
  TListeFactice liste;
  auto c = Nouveau<TDrawCombobox>(&FCanvas);
  c->Items() = {"un", "deux"};
  c->FixerListe(&liste);
  c->FixerBornesVisible(0, 0, 120, 22);
  // Starts at -1, which no item index can equal, so a missing OnChange cannot pass for a choice.
  int change = -1;
  c->OnChange = [&](TDrawControl*, int n) { change = n; };
  c->MouseDown(ssLeft, 5, 5);
  c->Click();
  EXPECT_TRUE(c->Deroulee());
  // The choice is stored before Selection is called because the callback takes no argument and the
  // combo has to ask the list for it.
  liste.Choisi = 1;
  liste.Deroulee = false;  // the list closes itself once an item is chosen
  liste.Selection();
  EXPECT_EQ(change, 1);
  EXPECT_EQ(c->TexteSelection(), "deux");
  // Opens the list a second time. The next press and Click, made while it is open, must close it
  // without opening it again, so the count stays at 2.
  c->MouseDown(ssLeft, 5, 5);
  c->Click();
  ASSERT_TRUE(liste.Deroulee);
  c->MouseDown(ssLeft, 5, 5);
  c->Click();
  EXPECT_FALSE(liste.Deroulee);
  EXPECT_EQ(liste.Ouvertures, 2);
  c->FixerEnabled(false);
  c->MouseDown(ssLeft, 5, 5);
  c->Click();
  EXPECT_EQ(liste.Ouvertures, 2);
  // An index beyond the two items is accepted and gives an empty text rather than an error.
  c->FixerElementChoisi(7);
  EXPECT_EQ(c->TexteSelection(), "");
}

// Genre selects how the edit turns Valeur into text. Attendu is written with a comma, which the
// test replaces by the current decimal separator.
struct CasTexte {
  const char* Nom;
  uint8_t Genre;
  double Valeur;
  int Decimales;
  const char* Attendu;
};

class TexteEditTest : public DrawControlsTest, public ::testing::WithParamInterface<CasTexte> {};

TEST_P(TexteEditTest, MontreLaValeurSelonSonGenre) {
  auto e = Nouveau<TDrawEdit>(&FCanvas);
  // The text plays two parts in the table: it is the unit after the number for kind 3, and the
  // whole display for the unknown kind 9.
  e->FixerTexte("km");
  e->FixerGenre(GetParam().Genre);
  e->FixerValeur(GetParam().Valeur);
  e->FixerDecimales(GetParam().Decimales);
  std::string attendu = GetParam().Attendu;
  // Rewrites each comma, so the expected texts may use one just as a decimal separator.
  for (char& ch : attendu)
    if (ch == ',') ch = ParametresRegionaux().DecimalSeparator;
  EXPECT_EQ(e->TexteAffiche(), attendu);
}

// Whole numbers are cut toward zero, so 2.7 gives 2 and -2.7 gives -2 rather than -3. A date of 0
// shows as an empty field.
INSTANTIATE_TEST_SUITE_P(Genres, TexteEditTest,
                         ::testing::Values(CasTexte{"EntierTronquePositif", 2, 2.7, 0, "2"},
                                           CasTexte{"EntierTronqueNegatif", 2, -2.7, 0, "-2"},
                                           CasTexte{"DeuxDecimales", 1, 3, 2, "3,00"},
                                           CasTexte{"AvecUnite", 3, 3, 1, "3,0 km"},
                                           CasTexte{"DateNulleVide", 6, 0, 0, ""},
                                           CasTexte{"GenreInconnuDonneLeTexte", 9, 5, 0, "km"}),
                         testsolvard::NomDuCas());

TEST_F(DrawControlsTest, UnChampInactifMontreLeCurseurParDefaut) {
  auto e = Nouveau<TDrawEdit>(&FCanvas);
  EXPECT_EQ(e->Curseur(), crIBeam);
  e->FixerEnabled(false);
  EXPECT_EQ(e->Curseur(), crDefault);
}

// ---- one picture per family ----

TImage Famille(const std::function<void(TCanvas&)>& ADessin, int L, int H) {
  // Held for the whole drawing so that numbers are written in the French manner whatever the
  // machine's settings; the reference pictures depend on it.
  const TRegionFrancaise region;
  TImage img(L, H, clWhite);
  {
    TCanvasImage c(img);
    ADessin(c);
    // The picture is returned after the canvas is finished and its scope closed.
    c.Terminer();
  }
  return img;
}

TEST(ImagesControlesDessines, Boutons) {
  const TImage img = Famille(
      [](TCanvas& c) {
        // Each look is reached by the route a user or program would take, a setter, a press or the
        // hover argument, instead of being imposed. The loop bound of 5 must follow this list.
        const EnumFBITypeImage etats[] = {FBITI_Normal, FBITI_MouseOn, FBITI_Click, FBITI_Down, FBITI_Disabled};
        int x = 4;
        for (int i = 0; i < 5; ++i) {
          auto b = Nouveau<TDrawButton>(&c);
          b->FixerCaption("Bouton");
          b->FixerBornesVisible(x, 4, 70, 24);
          if (etats[i] == FBITI_Disabled) b->FixerEnabled(false);
          if (etats[i] == FBITI_Down) b->FixerEnfonce(true);
          // The press point must fall inside the button; x + 2 and 6 are two pixels in from its
          // corner.
          if (etats[i] == FBITI_Click) b->MouseDown(ssLeft, x + 2, 6);
          b->DessinerEtat(etats[i] == FBITI_MouseOn, b->TailleZero());
          x += 76;
        }
        // Two square buttons of 24 pixels, one with a glyph given by code, the other showing a
        // check mark sized by FixerTaillePicto.
        auto g = Nouveau<TDrawButton>(&c);
        g->FixerGlyphe(0xF00C, 24, 0);
        g->FixerBornesVisible(4, 34, 24, 24);
        g->DessinerEtat(false, g->TailleZero());
        auto coche = Nouveau<TDrawButton>(&c);
        coche->FixerCoche(true);
        coche->FixerTaillePicto(24, 0);
        coche->FixerBornesVisible(34, 34, 24, 24);
        coche->DessinerEtat(false, coche->TailleZero());
      },
      390, 64);
  ComparerAvecReference(img, "controles_boutons");
}

TEST(ImagesControlesDessines, CasesRadiosInterrupteurs) {
  const TImage img = Famille(
      [](TCanvas& c) {
        // Columns: unchecked, checked, unchecked under the pointer, checked and disabled. The
        // lowest bit of i gives the check mark.
        for (int i = 0; i < 4; ++i) {
          auto cb = Nouveau<TDrawCheckbox>(&c);
          cb->FixerCaption("Case");
          cb->FixerCoche(i & 1);
          if (i == 3) cb->FixerEnabled(false);
          cb->FixerBornesVisible(4 + 80 * i, 4, 76, 16);
          cb->DessinerEtat(i == 2, cb->TailleZero());
          auto rb = Nouveau<TDrawRadioButton>(&c);
          rb->FixerCaption("Radio");
          rb->FixerCoche(i & 1);
          if (i == 3) rb->FixerEnabled(false);
          rb->FixerBornesVisible(4 + 80 * i, 26, 76, 16);
          rb->DessinerEtat(i == 2, rb->TailleZero());
        }
        for (int i = 0; i < 2; ++i) {
          auto ts = Nouveau<TDrawToggleSwitch>(&c);
          ts->FixerLibelles("Non", "Oui");
          ts->FixerActif(i == 1);
          ts->FixerBornesVisible(4 + 160 * i, 50, 150, 20);
          ts->DessinerEtat(false, ts->TailleZero());
        }
      },
      330, 76);
  ComparerAvecReference(img, "controles_cases");
}

TEST(ImagesControlesDessines, ComboEtChamps) {
  const TImage img = Famille(
      [](TCanvas& c) {
        auto cb = Nouveau<TDrawCombobox>(&c);
        cb->Items() = {"Premier", "Second"};
        cb->FixerElementChoisi(1);
        cb->FixerBornesVisible(4, 4, 140, 22);
        cb->DessinerEtat(false, cb->TailleZero());
        auto cc = Nouveau<TDrawCombobox>(&c);
        cc->Items() = {"Survolée"};
        cc->FixerElementChoisi(0);
        cc->FixerBornesVisible(150, 4, 140, 22);
        cc->DessinerEtat(true, cc->TailleZero());
        auto e = Nouveau<TDrawEdit>(&c);
        e->FixerTexte("Texte");
        e->FixerBornesVisible(4, 32, 140, 20);
        e->DessinerEtat(false, e->TailleZero());
        auto n = Nouveau<TDrawEdit>(&c);
        // Kind 1 with two decimals, right aligned and with a glyph, so that separator, alignment
        // and glyph room are seen together.
        n->FixerGenre(1);
        n->FixerDecimales(2);
        n->FixerValeur(1234.5);
        n->FixerAlignement(taRightJustify);
        n->FixerGlyphe(TypeInfoChar::CreateBasic(0xF073, clNone, efsNormal, rNormal));
        n->FixerBornesVisible(150, 32, 140, 20);
        n->DessinerEtat(true, n->TailleZero());
      },
      300, 58);
  // 0.01 %: a decimal point instead of a comma shows.
  ComparerAvecReference(img, "controles_combo_champs", 1);
}

TEST(ImagesControlesDessines, GroupeDeBoutons) {
  const TImage img = Famille(
      [](TCanvas& c) {
        auto g = Nouveau<TDrawGroupButtons>(&c);
        g->FixerAutoTaille(false);
        g->Boutons().resize(4);
        const char* libelles[] = {"Jour", "Semaine", "Mois", "Année"};
        for (int i = 0; i < 4; ++i) {
          g->Boutons()[i].FCaption = libelles[i];
          // Takes every second colour of the enumeration: 0, 2, 4 and 6.
          g->Boutons()[i].FActiveClr = static_cast<TGroupButtonColor>(i * 2);
        }
        g->Boutons()[2].FCompteurMulti = 3;
        g->Boutons()[3].FEnabled = false;
        // Mode 2 checks buttons independently, which lets 0 and 2 appear checked side by side.
        g->FixerModeCoche(2);
        g->FixerBornesVisible(4, 4, 300, 24);
        g->FixerBoutonCoche(0, true);
        g->FixerBoutonCoche(2, true);
        g->DessinerEtat(false, g->TailleZero());
      },
      310, 32);
  ComparerAvecReference(img, "controles_groupe");
}

}  // namespace

namespace {

// Lets expected texts be written with a comma while following the decimal separator in force when
// the test runs.
std::string AvecSeparateur(std::string ATexte) {
  for (char& ch : ATexte)
    if (ch == ',') ch = ParametresRegionaux().DecimalSeparator;
  return ATexte;
}

// The number of decimals depends on the value: a third of 100 keeps one, a whole 50 keeps none,
// and 0.25 keeps both digits although the second argument is 1.
TEST(DrawZoneRects, LesPourcentagesGardentDeuxChiffresSignificatifsApresLaPartieEntiere) {
  EXPECT_EQ(TDrawZoneRects::FormaterValeur(100.0 / 3, 1), AvecSeparateur("33,3"));
  EXPECT_EQ(TDrawZoneRects::FormaterValeur(50, 1), "50");
  EXPECT_EQ(TDrawZoneRects::FormaterValeur(0.25, 1), AvecSeparateur("0,25"));
}

class ZonesTest : public DrawControlsTest {
 protected:
  // The base fixture is complete before this member is built and outlives it, so FCanvas is valid
  // for the whole life of the strip.
  Ptr<TDrawZoneRects> Z = Nouveau<TDrawZoneRects>(&FCanvas);
  // Gives N zones of equal value a layout and draws once. The drawing matters, because it computes
  // the FRect of each zone that Centre and the mouse tests rely on.
  void Remplir(int N, TDispositionZones AMode) {
    Z->Zones().resize(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
      Z->Zones()[i].FValue = 1;
      // The cast wraps beyond 255, so zone 7 gets 280 - 256 = 24. The tests built on Remplir do
      // not read these colours.
      Z->Zones()[i].FColor = RGBCouleur(uint8_t(40 * i), 120, 200);
    }
    Z->FixerModeDisposition(AMode);
    Z->FixerBornesVisible(0, 0, 180, 20);
    Z->DessinerEtat(false, Z->TailleZero());
  }
  // Valid once the strip has been drawn; with six equal zones over 180 pixels, each is about 30
  // wide.
  TPoint Centre(int N) {
    const TRect& r = Z->Zones()[N].FRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

TEST_F(ZonesTest, EnModeProportionnelSansValeurRienNEstPlace) {
  Remplir(3, TDispositionZones::Proportionnelle);
  // The zones already have rectangles from Remplir, so the next drawing must empty them and not
  // merely leave them unset. With a total of 0, no share can be computed.
  for (TZoneRect& z : Z->Zones()) z.FValue = 0;
  Z->DessinerEtat(false, Z->TailleZero());
  for (const TZoneRect& z : Z->Zones()) EXPECT_TRUE(z.FRect.IsEmpty());
}

TEST_F(ZonesTest, GlisserEnModePlageSelectionneLaPlageEtRevenirLaReduit) {
  Remplir(6, TDispositionZones::LargeursEgales);
  Z->FixerModeSelection(TSelectionZones::Plage);
  Z->MouseDown(ssLeft, Centre(2).X, Centre(2).Y);
  Z->MouseMove(ssLeft, Centre(5).X, Centre(5).Y);
  // The range runs from the pressed zone to the one under the pointer, both included. Coming back
  // from zone 5 to zone 3 must clear 4 and 5 again, so the range is recomputed and not just
  // extended.
  for (int i = 0; i < 6; ++i) EXPECT_EQ((Z->Zones()[i].FStates & zsSelected) != 0, i >= 2 && i <= 5) << i;
  Z->MouseMove(ssLeft, Centre(3).X, Centre(3).Y);
  for (int i = 0; i < 6; ++i) EXPECT_EQ((Z->Zones()[i].FStates & zsSelected) != 0, i >= 2 && i <= 3) << i;
  int fin = -1;
  // Hooked just before the release, so the value can come from MouseUp alone.
  Z->OnFinSelection = [&](TDrawControl*, int n) { fin = n; };
  EXPECT_TRUE(Z->MouseUp(ssLeft, Centre(3).X, Centre(3).Y));
  EXPECT_EQ(fin, 2);
}

TEST_F(ZonesTest, EnModeBasculeUnAppuiDeselectionneEtLeGlisserEtendCetEtat) {
  Remplir(5, TDispositionZones::LargeursEgales);
  Z->FixerModeSelection(TSelectionZones::Bascule);
  Z->Zones()[0].FStates = zsSelected;
  Z->Zones()[1].FStates = zsSelected;
  Z->Zones()[2].FStates = zsSelected;
  // The pressed zone decides what the drag does: zone 2 was selected, so the press clears it and
  // the drag carries the cleared state to zone 3. Zones 0 and 1, outside the path, keep theirs.
  Z->MouseDown(ssLeft, Centre(2).X, Centre(2).Y);
  Z->MouseMove(ssLeft, Centre(3).X, Centre(3).Y);
  EXPECT_TRUE(Z->Zones()[0].FStates & zsSelected);
  EXPECT_TRUE(Z->Zones()[1].FStates & zsSelected);
  EXPECT_FALSE(Z->Zones()[2].FStates & zsSelected);
  EXPECT_FALSE(Z->Zones()[3].FStates & zsSelected);
}

// A disabled zone answers -1, as if there were none at that point, while its neighbour is still
// found.
TEST_F(ZonesTest, UneZoneInactiveNeSeSelectionnePasEtArreteLaRecherche) {
  Remplir(3, TDispositionZones::LargeursEgales);
  Z->Zones()[1].FStates = zsDisabled;
  EXPECT_EQ(Z->ZoneAuPoint(Centre(1).X, Centre(1).Y), -1);
  EXPECT_EQ(Z->ZoneAuPoint(Centre(2).X, Centre(2).Y), 2);
}

TEST_F(ZonesTest, EnLargeurFixeUnDepassementTropGrandMontreLaFlecheRouge) {
  // Set before Remplir, whose drawing needs it. Twenty zones in 180 pixels would have 9 each, too
  // little for five digits, so the strip has to cut the row and report it.
  Z->FixerTexteReference("00000");
  Remplir(20, TDispositionZones::LargeurFixe);
  EXPECT_TRUE(Z->Tronque());
}

TEST(ImagesControlesDessines, BandeDeZones) {
  const TImage img = Famille(
      [](TCanvas& c) {
        const TDispositionZones modes[] = {TDispositionZones::Proportionnelle, TDispositionZones::LargeursEgales,
                                            TDispositionZones::Calendrier};
        for (int m = 0; m < 3; ++m) {
          auto z = Nouveau<TDrawZoneRects>(&c);
          z->Zones().resize(5);
          for (int i = 0; i < 5; ++i) {
            TZoneRect& r = z->Zones()[static_cast<size_t>(i)];
            // Values 1 to 5 add up to 15, so in proportional mode the zones take from 1/15 to 5/15
            // of the width. The two other modes get the same values for comparison.
            r.FValue = i + 1;
            r.FColor = RGBCouleur(uint8_t(50 * i), 140, uint8_t(250 - 40 * i));
            r.FNumeroAffiche = i + 1;
          }
          // Three zones stand apart: one has its own caption, one a hatched ground and one the
          // selected look, so each option is seen in each mode.
          z->Zones()[1].FCaption = "Deux";
          z->Zones()[3].FBrushStyle = TBrushStyle::bsFDiagonal;
          z->Zones()[4].FStates = zsSelected;
          z->FixerAfficherNumeros(true);
          z->FixerModeDisposition(modes[m]);
          z->FixerCouleursCalendrier(0xC08040, 0x40A0C0, 0xC0C0C0);
          z->FixerBornesVisible(4, 4 + 26 * m, 300, 22);
          z->DessinerEtat(false, z->TailleZero());
        }
      },
      310, 84);
  // 310 * 84 * 1 / 10000 leaves room for 2 differing pixels, tight enough for a small change in a
  // number to show.
  ComparerAvecReference(img, "controles_zones", 1);
}

}  // namespace

namespace {

TEST_F(DrawControlsTest, UneImageAbsenteMontreLaBandeDeRemplacementSansLever) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  // A second size of 0 means square: 20 gives 20 by 20. The missing image must not alter that size
  // or throw.
  b->FixerTaillePicto(20, 0);
  EXPECT_EQ(b->TaillePicto(), (TSize{20, 20}));
  EXPECT_NO_THROW(b->FixerImage("ImageQuiNExistePas"));
  EXPECT_EQ(b->TaillePicto(), (TSize{20, 20}));
}

TEST_F(DrawControlsTest, UnDeplacementRefuseNeChangeRienEtUnControleChaudSeDeplaceSansRepeindre) {
  auto b = Nouveau<TDrawButton>(&FCanvas);
  b->FixerBornesVisible(10, 10, 40, 20);
  // Hooked after the first placing, so the final count of 0 covers the refused move, the hover
  // drawing and the accepted move.
  int dessins = 0;
  b->OnApresDessin = [&](TDrawControl*) { ++dessins; };
  b->OnAvantDeplacement = [](TDrawControl*) { return false; };
  b->FixerPosition({50, 50});
  EXPECT_EQ(b->Position(), (TPoint{10, 10}));
  // Lifts the refusal; from here on a move goes through.
  b->OnAvantDeplacement = nullptr;
  // Puts the button in the hover state, in which the move that follows changes the position
  // without redrawing.
  b->DessinerEtat(true, b->TailleZero());
  b->FixerPosition({60, 60});
  EXPECT_EQ(b->Position(), (TPoint{60, 60}));
  EXPECT_EQ(dessins, 0);
}

}  // namespace

namespace {

// The glyph of a button and an overlay without a colour of its own are both drawn in the button's
// font colour, not in the theme's text colour.
TEST(BoutonDessine, UneSuperpositionSansCouleurPrendLaCouleurDePoliceDuBouton) {
  TCanvasEnregistreur canvas({200, 100});
  auto b = Nouveau<TDrawButton>(&canvas);
  const TColor rouge = RGBCouleur(200, 0, 0);
  b->FixerCouleurs(TCtrlColors::CreateMulti(rouge, clWhite, clNone, clNone));
  TypeInfoChar info = TypeInfoChar::CreateFull(0xF023, fsAjouter, taAlignTop, fcNone, efsNormal);
  // Takes the glyph's own colour away. The overlay already has fcNone, so both have to fall back
  // on the button's red.
  info.FontColor = clNone;
  b->FixerInfoChar(info, 20, 20);
  b->FixerBornesVisible(10, 10, 40, 30);
  b->DessinerEtat(false, b->TailleZero());
  std::vector<TColor> couleurs;
  // Keeps the text calls made in the glyph font and leaves out the rest, so a caption cannot
  // affect the result.
  for (const TAppelCanvas& a : canvas.Appels())
    if ((a.Nom == "TextOut" || a.Nom == "DrawText") && a.Font.Name == "Sarp-Font") couleurs.push_back(a.Font.Color);
  // The glyph and its overlay make two calls. Without this check, an empty list would pass the
  // loop below unseen.
  ASSERT_GE(couleurs.size(), 2u) << canvas.Journal();
  for (TColor c : couleurs) EXPECT_EQ(c, rouge) << canvas.Journal();
}

}  // namespace

namespace {

// The button after equal-width zones stands where it is painted: a click there reaches it, a click
// in the strip's corner reaches zone 0; the strip frees it with itself.
TEST_F(ZonesTest, LeBoutonApresLesZonesEstCliqueLaOuIlEstPeintEtLibereAvecLaBande) {
  // A plain pointer, because the strip is the owner; a Ptr here would free the button a second
  // time.
  auto* bouton = TDrawControl::Creer<TDrawButton>(Z.get(), &FCanvas, &FCanvas, false);
  bool libere = false;
  bouton->OnDestruction = [&](TDrawControl*) { libere = true; };
  int clicsBouton = 0;
  bouton->OnClick = [&](TDrawControl*) { ++clicsBouton; };
  // Attached before Remplir, whose drawing gives the button its place after the zones.
  Z->FixerBouton(bouton);
  Z->FixerModeSelection(TSelectionZones::Unique);
  int premiere = -1;
  Z->OnSelection = [&](TDrawControl*, int APremiere, int, bool) { premiere = APremiere; };
  Remplir(4, TDispositionZones::LargeursEgales);
  const TPoint p = bouton->Position();
  // Right is exclusive, so the button may start exactly where zone 3 ends.
  EXPECT_GT(p.X, Z->Zones()[3].FRect.Right - 1);
  EXPECT_EQ(p.Y, Z->Zones()[0].FRect.Top);
  // A press and release on the painted button.
  const TPoint surBouton{p.X + bouton->Largeur() / 2, p.Y + bouton->Hauteur() / 2};
  Z->MouseDown(ssLeft, surBouton.X, surBouton.Y);
  Z->Click();
  EXPECT_EQ(clicsBouton, 1);
  // A press in zone 0's corner selects zone 0 and leaves the button alone.
  Z->MouseDown(ssLeft, 2, 3);
  Z->Click();
  EXPECT_EQ(premiere, 0);
  EXPECT_EQ(clicsBouton, 1);
  // Destroys the strip now, while the local flag captured by the event still exists. The pointer
  // to the button is dead after this line.
  Z.reset();
  EXPECT_TRUE(libere);
}

// Without a total the proportional strip paints its background only, within its bounds.
TEST(DrawZoneRects, SansTotalLaBandeProportionnelleNePeintQueSonFond) {
  TCanvasEnregistreur canvas({200, 100});
  auto z = Nouveau<TDrawZoneRects>(&canvas);
  z->Zones().resize(3);
  z->FixerModeDisposition(TDispositionZones::Proportionnelle);
  z->FixerBornesVisible(20, 30, 100, 20);
  // Forgets what the placing call drew, so the recorded calls belong to the single drawing below.
  canvas.Vider();
  z->DessinerEtat(false, z->TailleZero());
  EXPECT_TRUE(canvas.AppelsDe("Rectangle").empty()) << canvas.Journal();
  for (const TAppelCanvas& a : canvas.Appels())
    if (a.Nom == "FillRect" || a.Nom == "Rectangle" || a.Nom == "FrameRect") {
      // The first two values of these calls are the left and top edges, compared with the strip's
      // corner at (20, 30).
      EXPECT_GE(a.Valeurs[0], 20) << canvas.Journal();
      EXPECT_GE(a.Valeurs[1], 30) << canvas.Journal();
    }
}

// A control is told of its destruction while it still stands whole, then its own class releases
// what it holds.
class TControleTemoin : public TDrawButton {
 public:
  using TDrawButton::TDrawButton;
  // Must be set before the control is freed, because LibererRessources writes through it without a
  // check.
  std::vector<std::string>* Journal = nullptr;
  // Notes its passage, then calls the base method, so that what the button itself holds is still
  // released.
  void LibererRessources() override {
    Journal->push_back("liberer " + ClassName());
    TDrawButton::LibererRessources();
  }
};

TEST(DrawControl, LaDestructionPrevientPuisLibereLesRessourcesDeLaClasseDuControle) {
  TCanvasEnregistreur canvas;
  std::vector<std::string> journal;
  auto* c = TDrawControl::Creer<TControleTemoin>(nullptr, &canvas, &canvas, false);
  c->Journal = &journal;
  c->OnDestruction = [&](TDrawControl* A) { journal.push_back("evenement " + A->ClassName()); };
  // Called by hand, since the journal is to be read after the destruction; a Ptr would free the
  // control again at the end of the test.
  c->Liberer();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].rfind("evenement ", 0), 0u);
  // The event still sees the derived class name, which proves that it runs before the object
  // starts to come apart. A search is used because the name may hold more than the bare class.
  EXPECT_NE(journal[0].find("TControleTemoin"), std::string::npos) << journal[0];
  EXPECT_EQ(journal[1].rfind("liberer ", 0), 0u);
}

}  // namespace

namespace {

// Equal widths: the pixels left over are spread from the last zone backwards down to k = 0.
TEST_F(ZonesTest, EnLargeursEgalesLeResteSeRepartitDepuisLaDerniereZone) {
  Remplir(3, TDispositionZones::LargeursEgales);
  // 181 pixels for three zones leaves 1 after 60 each. Zone 2 covers 120 to 181 and zone 1 covers
  // 59 to 120, both 61 wide, while zone 0 ends at 60. The drawing that follows is needed to
  // refresh the rectangles.
  Z->FixerBornesVisible(0, 0, 181, 20);
  Z->DessinerEtat(false, Z->TailleZero());
  EXPECT_EQ(Z->Zones()[2].FRect.Left, 120);
  EXPECT_EQ(Z->Zones()[2].FRect.Right, 181);
  EXPECT_EQ(Z->Zones()[1].FRect.Left, 59);
  EXPECT_EQ(Z->Zones()[1].FRect.Right, 120);
  EXPECT_EQ(Z->Zones()[0].FRect.Right, 60);
}

// The button after the zones is painted after the strip's background, in the calendar mode as in
// the equal-width one, right of the last zone.
TEST(DrawZoneRects, LeBoutonEstPeintApresLeFondEnCalendrierCommeEnLargeursEgales) {
  for (const TDispositionZones mode : {TDispositionZones::LargeursEgales, TDispositionZones::Calendrier}) {
    TCanvasEnregistreur canvas({300, 100});
    auto z = Nouveau<TDrawZoneRects>(&canvas);
    auto* bouton = TDrawControl::Creer<TDrawButton>(z.get(), &canvas, &canvas, false);
    bouton->FixerCaption("v");
    z->FixerBouton(bouton);
    z->Zones().resize(4);
    for (auto& r : z->Zones()) r.FValue = 1;
    z->FixerModeDisposition(mode);
    z->FixerBornesVisible(0, 0, 200, 20);
    canvas.Vider();
    z->DessinerEtat(false, z->TailleZero());
    ASSERT_TRUE(bouton->Visible());
    EXPECT_GE(bouton->Position().X, z->Zones()[3].FRect.Right);
    // Positions in the recorded calls: fond is the last FillRect starting at x = 0, and
    // dernierBouton the last call starting at or right of the button. If the button painted
    // nothing, its index would stay 0 and the final check would fail.
    size_t fond = 0, dernierBouton = 0;
    const auto& appels = canvas.Appels();
    for (size_t i = 0; i < appels.size(); ++i) {
      if (appels[i].Nom == "FillRect" && appels[i].Valeurs.size() >= 1 && appels[i].Valeurs[0] == 0) fond = i;
      // Zones lie left of the button, so a first value at or beyond its X is taken as the button's
      // own drawing.
      if (!appels[i].Valeurs.empty() && appels[i].Valeurs[0] >= bouton->Position().X) dernierBouton = i;
    }
    EXPECT_GT(dernierBouton, fond) << canvas.Journal();
  }
}

}  // namespace
