/*
 * Runs the inner-button hold and the information tip of an edit from two bits that share one timer
 * and one counter. Demarrer sets a bit and wakes the timer, Arreter clears it with its side
 * effects, and Tic ends both when the time is up. The timer stays enabled only while a bit is set.
 * The control is kept by reference, so it must outlive the monitor. The free functions at the end
 * place and paint the button.
 */
#include "forms/MoniteurSaisie.h"

#include <cstdlib>

#include "core/VrTickCount.h"
#include "forms/VrHint.h"
#include "forms/VrUtilitairesControles.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"

namespace {
constexpr int KTempsDoubleClic = 500;  // ms, the desktop's default
constexpr int KDistanceDoubleClic = 4;  // px at 96 pixels per inch
constexpr int KIntervalle = 100;
constexpr int KDuree = 5000;
}  // namespace

TMoniteurSaisie::TMoniteurSaisie(TControl& AControle, std::function<void()> ABoutonRelache, bool AFermerSiCache)
    : FControle(AControle), FBoutonRelache(std::move(ABoutonRelache)), FFermerSiCache(AFermerSiCache) {}

TMoniteurSaisie::~TMoniteurSaisie() {
  // The timer goes first, so that no Tic can run on a monitor being destroyed.
  FTimer.reset();
  delete FFenetreTip;
}

// A bit already set returns early and leaves the count alone: a new tip text does not prolong a
// tip that is showing. Starting the other bit sets the shared count back to zero, so both get the
// full five seconds again.
void TMoniteurSaisie::Demarrer(uint8_t ABit) {
  if (FBits & ABit) return;
  FBits |= ABit;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetInterval(KIntervalle);
    FTimer->OnTimer = [this] { Tic(); };
  }
  if (!FTimer->GetEnabled()) FTimer->SetEnabled(true);
  FCompteur = 0;
}

void TMoniteurSaisie::Arreter(uint8_t ABit) {
  if (ABit == KTip) {
    FBits &= static_cast<uint8_t>(~KTip);
    FTip.clear();
    delete FFenetreTip;
    FFenetreTip = nullptr;
  } else if (ABit == KTenu && (FBits & KTenu)) {
    // The bit is cleared before the callback, so a nested Arreter(KTenu) cannot report the release
    // twice. The timer test below comes after it and therefore sees a hold the callback may have
    // restarted.
    FBits &= static_cast<uint8_t>(~KTenu);
    if (FBoutonRelache) FBoutonRelache();
  }
  if (FBits == 0 && FTimer) FTimer->SetEnabled(false);
}

void TMoniteurSaisie::MontrerTip(const std::string& ATexte, bool AFocus, int AEcart) {
  const size_t d = ATexte.find_first_not_of(' ');
  // Only spaces are trimmed: for "  abc ", d is 2, the last other character is at 4, and 3
  // characters are kept.
  const std::string t = d == std::string::npos ? std::string() : ATexte.substr(d, ATexte.find_last_not_of(' ') - d + 1);
  if (t.empty()) {
    Arreter(KTip);
    return;
  }
  if (!AFocus) return;
  FTip = t;
  TForm* f = FControle.FormeParente();
  if (f && f->FenetreCreee() && f->Visible()) {
    const TPoint o = FControle.ClientToScreen({0, 0});
    const int gauche = o.X + FControle.Width() + MulDiv96(AEcart, PPIDe(FControle));
    if (!FFenetreTip) FFenetreTip = new TInfoTipWindow(&FControle);
    const TPoint origine = FFenetreTip->DisplayHint(t, ZoneTravailDuControle(FControle), {gauche, o.Y});
    // The offset between control and tip is kept rather than a position; Tic compares it with the
    // current one to notice a move.
    FDecalageTip = {o.X - origine.X, o.Y - origine.Y};
  }
  Demarrer(KTip);
}

void TMoniteurSaisie::Tic() {
  FCompteur += KIntervalle;
  // With 100 ms per tick, the fiftieth tick reaches 5000 and ends both tip and hold.
  if (FCompteur >= KDuree) {
    Arreter(KTip);
    Arreter(KTenu);
    return;
  }
  if (FFermerSiCache && !FControle.Showing()) Arreter(KTip);
  if (FFenetreTip) {
    const TPoint o = FControle.ClientToScreen({0, 0}), t = FFenetreTip->ClientOrigin();
    if (o.X - t.X != FDecalageTip.X || o.Y - t.Y != FDecalageTip.Y) Arreter(KTip);  // the control moved
  }
}

// The hold bit is not set here: the press is only posted, and whoever handles the message has to
// call Demarrer(KTenu).
void TMoniteurSaisie::AppuyerBouton(int AX, int AY) {
  PointAppui = {AX, AY};
  FControle.SetMouseCapture(true);
  Application().PostMessage(&FControle, WM_VR_BOUTON_ENFONCE);
}

void TMoniteurSaisie::DeplacerPendantAppui(int AX, int AY) {
  if (!(FBits & KTenu)) return;
  const int d = MulDiv96(KDistanceDoubleClic, PPIDe(FControle));
  // Each axis is measured alone, and the limit itself still holds: at 96 pixels per inch a move of
  // 4 pixels keeps the hold, 5 ends it.
  if (std::abs(AX - PointAppui.X) > d || std::abs(AY - PointAppui.Y) > d) Arreter(KTenu);
}

bool TMoniteurSaisie::TripleClic(TShiftState AShift) {
  const int64_t maintenant = TickCountMs();
  if (AShift & ssDouble) {
    FDernierDoubleClic = maintenant;
    return false;
  }
  // A double click noted at 1000 makes a press at 1400 a triple click (400 <= 500). Zero means
  // none noted; resetting it keeps a fourth press from counting too.
  const bool triple = FDernierDoubleClic != 0 && maintenant - FDernierDoubleClic <= KTempsDoubleClic;
  FDernierDoubleClic = 0;
  return triple;
}

TRect RectBoutonSaisie(const TControl& AEdit, bool AAvecBouton) {
  if (!AAvecBouton) return {};
  const int marge = 2;
  // The button is a square as high as the edit less both margins: an edit of 100 by 24 gives a
  // side of 20 and the rectangle 78, 2, 98, 22.
  const int cote = AEdit.Height() - 2 * marge;
  return Rect(AEdit.Width() - marge - cote, marge, AEdit.Width() - marge, AEdit.Height() - marge);
}

void DessinerBoutonSaisie(TCanvas& c, const TRect& b, const TFont& AFont, const std::string& AGlyphe, TColor ACouleur,
                          bool AInactif, bool AVisible) {
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurFondSaisie(AInactif);
  // The background is painted even for an invisible button, which wipes a glyph drawn earlier.
  c.FillRect(b);
  if (!AVisible) return;
  c.Font = AFont;
  c.Font.Color = ACouleur == clNone ? CouleurTexteParDefaut(true) : ACouleur;
  const TRect g = Rect(b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1);
  DessinerSarpFontCode(c, g, AGlyphe, taCenter, taVerticalCenter, clNone, clNone);
}
