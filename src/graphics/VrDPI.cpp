/*
 * Scales lengths between resolutions and gives new controls and forms their default size and look.
 * A scale record keeps the size as it was set, with its resolution, and converts it at each read,
 * so rounding does not build up when the resolution changes repeatedly. Apart from the pinned
 * resolution nothing is remembered: DPIEcranCourant looks it up again on each call.
 */
#include "graphics/VrDPI.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrDrawText.h"
#include "graphics/VrJeuxCouleurs.h"
#include "core/OptionsLibrairies.h"
#include "core/RestrictionsApiWindows.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"

namespace {
// Pinned by DefinirDPIEcranCourant; 0: the main form's or the screen's.
int GDPIImpose = 0;

int Echelle(int AValeur, int ADe, int AVers) {
  // A source resolution of 0 means "do not scale"; records set in design mode rely on it.
  if (ADe <= 0) return AValeur;
  // The product is made in double, so it cannot overflow an int. 15 taken from 96 to 120 is 18.75,
  // giving 18, and -15 gives -18.
  return static_cast<int>(std::trunc(double(AValeur) * AVers / ADe));
}
int PPI(const TypeEchelleDPI& E) { return E.Controle ? E.Controle->PPICourant() : DPIEcranCourant(); }
bool Conception(const TypeEchelleDPI& E) { return E.Controle && E.Controle->EnConception(); }
}  // namespace

void InitialiserEchelleDPI(TypeEchelleDPI& AEchelle, const IControleEchelle* AControle) {
  // Must come before the next line, where PPI reads the control just stored.
  AEchelle.Controle = AControle;
  AEchelle.PPILargeur = AEchelle.PPIHauteur = PPI(AEchelle);
  AEchelle.Largeur = AEchelle.Hauteur = 0;
}
// The control and both resolutions stay, so the record can be filled again without being
// initialised.
void ViderEchelleDPI(TypeEchelleDPI& AEchelle) { AEchelle.Largeur = AEchelle.Hauteur = 0; }
void FixerLargeurEchelle(TypeEchelleDPI& AEchelle, int ALargeur) {
  AEchelle.Largeur = ALargeur;
  // The 0 stored in design mode makes Echelle return the width unchanged if it is read later
  // outside design mode.
  AEchelle.PPILargeur = Conception(AEchelle) ? 0 : PPI(AEchelle);
}
void FixerHauteurEchelle(TypeEchelleDPI& AEchelle, int AHauteur) {
  AEchelle.Hauteur = AHauteur;
  AEchelle.PPIHauteur = Conception(AEchelle) ? 0 : PPI(AEchelle);
}
int LargeurMiseAEchelle(const TypeEchelleDPI& AEchelle) {
  if (Conception(AEchelle)) return AEchelle.Largeur;
  // A width of 100 set at 96 reads as 150 at 144; the stored 100 does not change.
  return Echelle(AEchelle.Largeur, AEchelle.PPILargeur, PPI(AEchelle));
}
int HauteurMiseAEchelle(const TypeEchelleDPI& AEchelle) {
  if (Conception(AEchelle)) return AEchelle.Hauteur;
  return Echelle(AEchelle.Hauteur, AEchelle.PPIHauteur, PPI(AEchelle));
}

int DPIEcranCourant() {
  if (GDPIImpose > 0) return GDPIImpose;
  // A main form that does not know its resolution yet is passed over in favour of the screen's.
  if (const TApplication* a = ApplicationSiCreee())
    if (const TForm* f = a->MainForm(); f && f->ResolutionConnue() && f->PixelsPerInch > 0) return f->PixelsPerInch;
  if (const TSystemeFenetres* s = TSystemeFenetres::Courant()) return std::max(1, s->PPIEcran());
  return KDPIReference;
}
// A negative value counts as 0 and so removes the pin.
void DefinirDPIEcranCourant(int APixelsParPouce) { GDPIImpose = std::max(0, APixelsParPouce); }
int PPIMiseEnPage(const TControl& AControle) {
  const TForm* f = AControle.FormeParente();
  if (!f) return KDPIReference;
  // Each form is at the resolution of its own monitor: one moved alone keeps its lists with it.
  if (f->PixelsPerInch > 0) return f->PixelsPerInch;
  return DPIEcranCourant();
}
bool EstHautDPI() { return DPIEcranCourant() > KDPIReference; }
int MulDiv96(int AValeur, int APixelsParPouce) { return Echelle(AValeur, KDPIReference, APixelsParPouce); }
int ScaleDPI(int AValeur) { return MulDiv96(AValeur, DPIEcranCourant()); }
int MargeStandardDPI() { return ScaleDPI(20); }
int TailleIconeSysteme() { return ScaleDPI(15); }

int TailleSelonPoliceParDefaut(int AValeur) {
  if (!EstHautDPI()) return AValeur;
  TFont f;
  InitialiserPoliceParDefaut(&f);
  // The height of "0" is compared with 14 pixels: if it measures 21, the ratio is 1.5 and a size
  // of 20 becomes 30.
  const double ratio = MesurerTexteAvecPolice(&f, "0", DPIEcranCourant()).cy / 14.0;
  return static_cast<int>(std::trunc(AValeur * ratio));
}

void PreparerControleSkinne(TControl* AControle, TStyleElements AElements) {
  // The cast crosses from TControl to an unrelated interface of the same object. It yields null
  // for a null control as well, so one test covers both cases.
  auto* skinne = dynamic_cast<IControleSkinne*>(AControle);
  if (!skinne) return;
  skinne->SetParentBackground(false);
  skinne->SetParentDoubleBuffered(false);
  skinne->SetDoubleBuffered(false);
  skinne->SetStyleElements(AElements);
}

namespace {
void TailleParDefaut(TControl& AControle, int ALargeur, int AHauteur) {
  // The control's own resolution is used, not the current one: at 144, 60 x 20 becomes 90 x 30.
  const int ppi = PPIDe(AControle);
  AControle.SetBounds(AControle.Left(), AControle.Top(), MulDiv96(ALargeur, ppi), MulDiv96(AHauteur, ppi));
}
}  // namespace

void PreparerControleSaisie(TControl* AControle, TStyleElements AElements) {
  // PreparerControleSkinne accepts null, but TailleParDefaut takes a reference, so null must stop
  // here.
  if (!AControle) return;
  PreparerControleSkinne(AControle, AElements);
  TailleParDefaut(*AControle, 60, 20);
}

void PreparerBouton(TControl* AControle) {
  if (!AControle) return;
  PreparerControleSkinne(AControle, seClient | seBorder);
  TailleParDefaut(*AControle, 69, 22);
}

void InitialiserFormeParDefaut(TForm& AForme) {
  AForme.SetColor(CouleurFondForme());
  if (auto* skinnee = dynamic_cast<IControleSkinne*>(&AForme)) {
    // Visual styles are the program's own skin, switched by the theme option.
    const bool stylesVisuels = OptionsLibrairiesGlobales().GestionThemesVCL.themeactif;
    if (!RestrictionsApiWindows().SansThemeZoneNCFenetres && stylesVisuels) {
      PreparerControleSkinne(&AForme, seBorder);
    } else {
      // Read before the next call clears the elements; the window is made again only if it had
      // some to lose.
      const bool avaitDesElements = skinnee->StyleElements() != 0;
      PreparerControleSkinne(&AForme, 0);
      if (avaitDesElements) skinnee->RecreerFenetre();
    }
  }
  // Must precede the font setup, which copies the form's resolution into the font.
  if (!AForme.ResolutionConnue()) AForme.ChangerResolution(KDPIReference);
  TFont police = AForme.Font();
  InitialiserPoliceParDefaut(&police);
  // A negative height measures the characters without their internal leading: 8 points at 96 is 8
  // * 96 / 72 = 10.67, rounded to 11.
  police.Height = -11;
  police.PixelsPerInch = AForme.PixelsPerInch;
  AForme.SetFont(police);
}
