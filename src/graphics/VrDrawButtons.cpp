/*
 * Stores the picture of a drawn control, either a glyph or a resource image, and paints it alone
 * or inside a button. A button first reduces its enabled, pressed, pushed-in and hot flags to one
 * state, paints the face for that state, then hands caption, glyph and state image to a layout
 * routine that returns the rectangles used. Widths and heights are derived from the same picture
 * size and caption, so the measuring methods prepare the canvas font before they measure text.
 */
#include "graphics/VrDrawButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"

// ---- TDrawPictoClass ----

void TDrawPictoClass::FixerTaillePicto(int AHauteur, int ALargeur) {
  // A width of 0 means a square picture: (16, 0) gives 16 by 16. The size is stored before the
  // redraw, which already uses it.
  FHauteur = AHauteur;
  FLargeur = ALargeur != 0 ? ALargeur : AHauteur;
  FTaillePicto = {FLargeur, FHauteur};
  Dessiner();
}

void TDrawPictoClass::FixerGlyphe(TypeCodeChar ACode, int AHauteur, int ALargeur) {
  FInfoChar = TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal);
  FixerTaillePicto(AHauteur, ALargeur);
}

void TDrawPictoClass::FixerInfoChar(const TypeInfoChar& AInfo, int AHauteur, int ALargeur) {
  FInfoChar = AInfo;
  FixerTaillePicto(AHauteur, ALargeur);
}

void TDrawPictoClass::FixerInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoAlt, int AHauteur,
                                     int ALargeur) {
  FInfoChar = AInfo;
  FInfoCharAlt = AInfoAlt;
  FixerTaillePicto(AHauteur, ALargeur);
}

// The image replaces both glyphs, which are cleared so that they no longer take part in the height
// or the drawing. Unlike the glyph setters, this does not redraw.
void TDrawPictoClass::FixerImage(const std::string& AResourceName) {
  FImage = std::make_unique<TVrPngImage>();
  FInfoChar.Reset();
  FInfoCharAlt.Reset();
  try {
    FImage->LoadFromResourceNameNoDPI(AResourceName);
  } catch (const Exception&) {
    // A missing picture shows the placeholder strip instead; the size stays.
    TGestionPngImage::GenericPngLoadFromRessError(FImage.get(), 16);
    return;
  }
  // A six-state image is a horizontal strip with one picture per state, so a strip 96 wide counts
  // as 16 before the font scaling.
  const int l = FSixEtats ? FImage->Width() / KNombreEtats : FImage->Width();
  FTaillePicto = {TailleSelonPoliceParDefaut(l), TailleSelonPoliceParDefaut(FImage->Height())};
}

void TDrawPictoClass::LibererRessources() { FImage.reset(); }

// ---- TDrawImage ----

void TDrawImage::DessinerContenu() {
  TCanvas* c = Canvas();
  // An image wins over a glyph; a missing or empty image falls through to the glyph.
  if (FImage && !FImage->Empty()) {
    FImage->Draw(*c, RectTaille(FPosition.X, FPosition.Y, FImage->Width(), FImage->Height()));
  } else if (FInfoChar.Initialized()) {
    c->Font.Color = CouleurTexte(FEnabled);
    // A clear brush gives no colour behind the glyph, which is passed on as clNone.
    const TColor fond = c->Brush.Style == TBrushStyle::bsClear ? clNone : c->Brush.Color;
    DessinerSarpFont(*c, Bornes(), FInfoChar, taCenter, taVerticalCenter, fond);
  }
}

int TDrawImage::Hauteur() {
  if (FImage && !FImage->Empty()) return TailleSelonPoliceParDefaut(MettreAEchelle(FImage->Height()));
  if (FInfoChar.Initialized()) return MettreAEchelle(FHauteur);
  return 0;
}

int TDrawImage::LargeurNaturelle() { return MettreAEchelle(TailleSelonPoliceParDefaut(FTaillePicto.cx)); }

// ---- TDrawButton ----

EnumFBITypeImage TDrawButton::EtatImage(bool AEnabled, bool AAppuye, bool AEnfonce, uint8_t AEtat) const {
  // The order of the tests is the priority: disabled beats pressed, and pressed beats hot. A
  // pushed-in button under the mouse gives FBITI_DownMouseOn, and FBITI_Down once it is pressed.
  if (!AEnabled) return FBITI_Disabled;
  if (AAppuye) return AEnfonce ? FBITI_Down : FBITI_Click;
  const bool hot = (AEtat & EtatSurvol) != 0;
  if (AEnfonce) return hot ? FBITI_DownMouseOn : FBITI_Down;
  return hot ? FBITI_MouseOn : FBITI_Normal;
}

// Called at each paint with the current state only, so a state that is never shown is never
// requested.
void TDrawButton::MettreAJourImageEtat(EnumFBITypeImage AEtat) {
  if (FImage) TGestionPngImage::AddOrUpdateState(FImagesEtats, FImage.get(), AEtat, KNombreEtats);
}

int TDrawButton::Marge() const { return std::max(2, ScaleDPI(FMarge)); }

void TDrawButton::FixerCoche(bool B) {
  FCoche = B;
  if (B) FInfoChar = TypeInfoChar::CreateBasic(0xF141, clNone, efsNormal, rNormal);
}

void TDrawButton::MettreAJourMetriques() {
  TCanvas* c = Canvas();
  if (!c) return;
  FTailleTexte = FCaption.empty() ? FTailleZero : c->TextExtent(FCaption);
}

// The canvas must be prepared before the text is measured, because the extent depends on the font
// that PreparerCanvas selects.
void TDrawButton::DessinerContenu() {
  const EnumFBITypeImage s = EtatCourant();
  if (FImage) MettreAJourImageEtat(s);
  PreparerCanvas();
  if (FMesurerAvantDessin) MettreAJourMetriques();
  TCanvas& c = *Canvas();
  // A picture without a size takes the height of a "0", and a missing width then takes the height.
  // The height must be settled first for the width to copy it.
  if (FTaillePicto.cy == 0) FTaillePicto.cy = FTailleZero.cy;
  if (FTaillePicto.cx == 0) FTaillePicto.cx = FTaillePicto.cy;
  TRect r = Bornes();
  TypeInfoChar g = TypeInfoChar::Empty();
  // Read before Dessiner6Etats, which changes the brush; a checked button or one without glyph
  // passes this earlier colour to the layout.
  TColor couleur = c.Brush.Color;
  Dessiner6Etats(c, r, s, FBordure, false);
  if (FInfoChar.Initialized() || FCoche) {
    if (!FCoche) {
      g = FInfoChar;
      // The pushed states show the alternate glyph when there is one, and take as the colour
      // behind it the brush that Dessiner6Etats has just left on the canvas.
      if (s == FBITI_Click || s == FBITI_Down || s == FBITI_DownMouseOn) {
        if (FInfoCharAlt.Initialized()) g = FInfoCharAlt;
        couleur = c.Brush.Color;
      } else {
        couleur = FCouleurs.FClientColor;
      }
      if (g.FontColor == clNone && FCouleurs.FFontColor != clNone) c.Font.Color = FCouleurs.FFontColor;
      // An overlay without a colour of its own is drawn in the button's text colour, as the glyph.
      if (!g.SuperpositionColoree()) g.InfoSuperposition.SuperposClr = fcBaseColor;
    }
  }
  r.Left += 1;
  r.Right -= 1;
  TParamContenuBouton p;
  p.Bouton = r;
  p.Libelle = FCaption;
  p.Glyphe = FCoche ? FInfoChar : g;
  p.Image = (FImage && FImagesEtats[s]) ? &FImagesEtats[s]->Image() : nullptr;
  if (p.Image) FImage->TracerDessin();
  p.Espacement = Marge();
  p.TailleTexte = FTailleTexte;
  p.LargeurTexte = FAutoTaille;
  p.Mode = FDisposition;
  p.AlignementTexte = FAlignementTexte;
  p.AlignementPicto = FAlignementPicto;
  p.PictoDabord = FOptionPlacement != 0;
  p.CouleurDerriere = couleur;
  p.OptionsTexte = odtLigneUnique;
  const TRectsContenuBouton res = DessinerContenuBouton(c, p);
  FRectTexte = res.Texte;
  FRectPicto = res.Picto;
}

// A caption adds its width plus its line height as spacing: at scale 1, a picture 16 wide with a
// caption of 40 by 13 gives 16 + 40 + 13 = 69.
int TDrawButton::LargeurNaturelle() {
  if (Canvas()) PreparerCanvas();
  int l = MettreAEchelle(FTaillePicto.cx);
  if (!FCaption.empty() && Canvas()) {
    const TSize t = Canvas()->TextExtent(FCaption);
    l += t.cx + t.cy;
  }
  return l;
}

// A set width acts as a minimum: 50 with a natural width of 69 gives 69. Automatic sizing ignores
// the set width.
int TDrawButton::Largeur() {
  if (FLargeur != 0 && !FAutoTaille) return std::max(FLargeur, LargeurNaturelle());
  if (FAutoTaille) return LargeurNaturelle();
  return std::max(LargeurParDefaut(), LargeurNaturelle());
}

// A glyph decides the height first, then the height set by the caller, and last one line of text
// with scaled padding above and below.
int TDrawButton::Hauteur() {
  if (FInfoChar.Initialized() || FInfoCharAlt.Initialized()) return MettreAEchelle(FTaillePicto.cy ? FTaillePicto.cy : FHauteur);
  if (FHauteur != 0) return FHauteur;
  return FTailleZero.cy + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

// A caption turns the outline on, and an empty one leaves it as it was. The flag is set first
// because the base method redraws at once.
void TDrawButton::FixerCaption(const std::string& S) {
  if (!S.empty()) FBordure = true;
  TDrawPictoClass::FixerCaption(S);
}

void TDrawButton::InitialiserControle() {
  FBordure = true;
  FSixEtats = true;
  FMarge = 2;
  FAlignementTexte = 2;
  FAlignementPicto = 2;
  FInfoChar.Reset();
  FInfoCharAlt.Reset();
}

// The state images go first, then the base method frees the image they were made from. The glyphs
// are kept.
void TDrawButton::LibererRessources() {
  for (auto& i : FImagesEtats) i.reset();
  TDrawPictoClass::LibererRessources();
}

// The menu opens after OnClick and before the release, so the button stays pressed until
// AfficherMenu returns.
void TDrawButton::Click() {
  if (!FEnabled || !FAppuye) return;
  ClicPuisRelacher(false, [this] {
    if (!FMenu) return;
    const TPoint p = PointMenu();
    AfficherMenu(p.X, p.Y);
  });
}
