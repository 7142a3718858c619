/*
 * Draws a strip of zones and turns mouse actions on it into selections. DessinerContenu computes
 * the total, the labels and the zone rectangles before it paints, and the mouse methods, the hint
 * and the cursor then look points up in those rectangles through ZoneAuPoint, so a strip must have
 * been drawn before it can be hit. A press records the zone in FZoneAppui and, for ranges and
 * toggles, a copy of the zones in FZonesAppui; moves rebuild the selection from that copy, and the
 * release clears the tracking.
 */
#include "graphics/VrDrawZoneRects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ParametresRegionaux.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Nombres.h"

void TDrawZoneRects::InitialiserControle() {
  FZones.clear();
  FZonesAppui.clear();
  FMesurerAvantDessin = true;
  FAutoTaille = true;
  FZoneSurvol = -1;
  FZoneAppui = -1;
  FCouleurs = TCtrlColors::CreateMulti(clNone, CouleurFondForme(), CouleursNeutres[8], clNone);
  FCouleurClientFixee = true;
}

// The button is owned, so it is released here, and the pointer is cleared because the other
// methods test it before use.
void TDrawZoneRects::LibererRessources() {
  FZones.clear();
  FZonesAppui.clear();
  if (FBouton) FBouton->Liberer();
  FBouton = nullptr;
}

void TDrawZoneRects::FixerBouton(TDrawPictoClass* ABouton) {
  if (FBouton) FBouton->Liberer();
  FBouton = ABouton;
}

// Whole values are written without decimals. Others ask for as many significant digits as the
// integer part has characters, plus ADecimales: 33.333 with one decimal has "33", so 3 digits,
// giving 33.3. The point is then replaced by the regional separator.
std::string TDrawZoneRects::FormaterValeur(double V, int ADecimales) {
  char t[64];
  if (V == std::trunc(V)) {
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(V));
    return t;
  }
  std::snprintf(t, sizeof t, "%lld", static_cast<long long>(std::trunc(V)));
  const int chiffres = static_cast<int>(std::strlen(t)) + ADecimales;
  std::string s = ReelEnTexte(V, 'g', std::max(1, chiffres));
  const char sep = ParametresRegionaux().DecimalSeparator;
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

// Percentages divide by FTotal, so the total must be up to date before this runs. Without a total,
// the labels are the display numbers if these are wanted; otherwise they keep their old text.
// Zones() marks labels stale when it is called, so a reference kept and edited after a draw does
// not refresh them.
void TDrawZoneRects::CalculerLibelles() {
  for (TZoneRect& z : FZones) {
    if (FTotal > 0)
      z.FNumCaption = FormaterValeur(z.FValue * 100 / FTotal, 1) + "%";
    else if (FAfficherNumeros)
      z.FNumCaption = std::to_string(z.FNumeroAffiche);
  }
  FLibellesPerimes = false;
}

// Leaves N as the one selected zone; an index outside the list, such as -1, clears the whole
// selection.
void TDrawZoneRects::SelectionnerZone(int N) {
  for (int i = 0; i < static_cast<int>(FZones.size()); ++i) {
    if (i == N)
      FZones[i].FStates |= zsSelected;
    else
      FZones[i].FStates &= static_cast<TZoneStates>(~zsSelected);
  }
}

int TDrawZoneRects::ZoneAuPoint(int X, int Y) const {
  for (int i = 0; i < static_cast<int>(FZones.size()); ++i) {
    if (!FZones[i].FRect.Contains({X, Y})) continue;
    // The search stops at the first zone there, selectable or not.
    return (FZones[i].FStates & (zsDisabled | zsInvisible)) ? -1 : i;
  }
  return -1;
}

// A clear brush style paints nothing at all. A hatched zone is painted twice, plain and then with
// the hatch, and the brush goes back to the plain colour because DessinerContenu reads it
// afterwards to choose a contrasting text colour.
void TDrawZoneRects::DessinerZone(const TZoneRect& Z, TColor AColor) {
  if (Z.FBrushStyle == TBrushStyle::bsClear) return;
  TCanvas& c = *Canvas();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = AColor;
  c.Rectangle(Z.FRect);
  if (Z.FBrushStyle != TBrushStyle::bsSolid) {
    c.Brush.Style = Z.FBrushStyle;
    c.Brush.Color = Z.FHatchColor;
    c.Rectangle(Z.FRect);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AColor;
  }
}

// Two one-pixel frames, one inside the other, the inner one white. The brush is left clear and the
// pen white on return.
void TDrawZoneRects::DessinerCadreSelection(const TRect& R) {
  TCanvas& c = *Canvas();
  c.Pen.Width = 1;
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = 0xE47501;
  c.Rectangle(R);
  TRect r = R;
  r.Inflate(-1, -1);
  c.Pen.Color = clWhite;
  c.Rectangle(r);
}

int TDrawZoneRects::Hauteur() {
  PreparerCanvas();
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  return h + 2 * TailleSelonPoliceParDefaut(MettreAEchelle(2));
}

// FLargeurTotale is computed while drawing in the fixed-width layout, so the cap applies once the
// strip has been drawn.
int TDrawZoneRects::Largeur() {
  const int l = TDrawControl::Largeur();
  return FLargeurTotale >= 1 ? std::min(l, FLargeurTotale) : l;
}

// A known total width wins, then FLargeur, then an estimate in units of the text height. At least
// three zones are counted in the proportional and calendar layouts: with a height of 12, two
// proportional zones ask for 3 * 12 * 5 = 180.
int TDrawZoneRects::LargeurNaturelle() {
  if (FLargeurTotale >= 1) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeurTotale));
  if (FLargeur != 0) return MettreAEchelle(TailleSelonPoliceParDefaut(FLargeur));
  const int n = static_cast<int>(FZones.size());
  const int h = Canvas() ? Canvas()->TextHeight("0") : FTailleZero.cy;
  switch (FModeDisposition) {
    case TDispositionZones::Proportionnelle: return std::max(3, n) * h * 5;
    case TDispositionZones::LargeurFixe: return FLargeurZone * n;
    case TDispositionZones::Calendrier: return std::max(3, n) * h * 2;
    case TDispositionZones::LargeursEgales: break;
  }
  return n * h;
}

// Works in a fixed order: total, labels, zone rectangles, background, zones with their contents,
// then the cut arrow and the button on top. A strip less than one pixel wide stops before the
// layout.
void TDrawZoneRects::DessinerContenu() {
  FTotal = 0;
  // Absolute values, so a negative value still takes up width instead of reducing the total.
  for (const TZoneRect& z : FZones) FTotal += std::abs(z.FValue);
  if (FLibellesPerimes) CalculerLibelles();
  PreparerCanvas();
  TCanvas& c = *Canvas();
  const int n = static_cast<int>(FZones.size());
  const TSize zero = c.TextExtent("0");
  if (FModeDisposition == TDispositionZones::LargeurFixe) {
    FLargeurZone = FTexteReference.empty() ? zero.cx : c.TextWidth(FTexteReference);
    // The extra pixel per zone is the gap that the layout below leaves after each one.
    FLargeurTotale = (FLargeurZone + 1) * n;
  }
  TRect r = Bornes();
  r.Top += 1;
  r.Bottom -= 1;
  int w = r.Width();
  int fin = r.Right;
  FTronque = false;
  if (w < 1) return;
  int largeur = 0;
  if (FModeDisposition == TDispositionZones::Proportionnelle) {
    if (FTotal > 0) {
      int x = r.Left;
      for (int i = 0; i < n; ++i) {
        // With 200 pixels and values 1 and 3, the first zone gets 50 pixels and the second runs
        // from 49 to the right edge, absorbing the rounding. The minimum of 2 makes each zone
        // advance by at least one pixel despite the overlap.
        const int l = std::max(2, static_cast<int>(std::trunc(w * std::abs(FZones[i].FValue) / FTotal)));
        const int droite = i == n - 1 ? r.Right : x + l;
        FZones[i].FRect = Rect(x, r.Top, droite, r.Bottom);
        x = droite - 1;  // every zone but the last overlaps the next by one pixel
      }
    } else {
      for (TZoneRect& z : FZones) z.FRect = {};
    }
  } else if (FModeDisposition == TDispositionZones::LargeurFixe) {
    largeur = FLargeurZone;
    // Cleared first because the loop below may stop at the cut, and later zones would otherwise
    // keep rectangles from an earlier draw.
    for (TZoneRect& z : FZones) z.FRect = {};
  } else if (n > 0) {
    if (FBouton) {
      // The button is a square as high as the strip, and its room is taken off before the zones
      // share the width.
      const int cote = r.Height();
      FBouton->FixerOrigine(FOrigine);
      FBouton->FixerTailleDessin({cote, cote});
      w -= cote + 1;
      largeur = std::max(2, (w - cote) / n);
    } else {
      largeur = std::max(2, w / n);
    }
  }
  if (FModeDisposition != TDispositionZones::Proportionnelle && n > 0) {
    int x = r.Left;
    for (int i = 0; i < n; ++i) {
      TRect z = Rect(x, r.Top, x + largeur, r.Bottom);
      if (FModeDisposition == TDispositionZones::LargeurFixe && z.Right > r.Right) {
        // The last zone may be clipped if at least 4 pixels of it stay visible: at a width of 20,
        // an overflow of 16 is accepted and 17 counts as a cut. A cut ends the background one text
        // height early, and the arrow is drawn in that area.
        if (i == n - 1 && z.Right - r.Right <= largeur - 4) {
          z.Right = r.Right;
          FZones[i].FRect = z;
          fin = z.Right;
        } else {
          z.Right = r.Right;
          FZones[i].FRect = z;
          FTronque = true;
          fin = r.Right - zero.cy;
        }
        break;
      }
      FZones[i].FRect = z;
      fin = z.Right;
      x = FModeDisposition == TDispositionZones::LargeurFixe ? z.Right + 1 : z.Right;
    }
    if (FModeDisposition == TDispositionZones::LargeursEgales) {
      // The pixels left over at the right are spread from the last zone backwards, k falling from
      // d mod n to 0.
      const int d = r.Right - FZones[n - 1].FRect.Right;
      // With 100 pixels, 7 zones and no button, each zone gets 14 and 2 pixels remain: the last
      // zone becomes 85 to 100, the one before it 70 to 85, and the next 55 to 70.
      if (d > 0) {
        int k = d % n;
        for (int i = n - 1; i >= 0 && k >= 0; --i, --k) {
          FZones[i].FRect.Left += k - 1;
          FZones[i].FRect.Right += k;
        }
      }
    }
    if (FBouton && FModeDisposition != TDispositionZones::LargeurFixe) {
      FBouton->FixerVisible(true);
      FBouton->FixerLargeur(r.Height());
      FBouton->FixerHauteur(r.Height());
      // Moved straight, without the repaint of a placement, and kept there: clicks find it where
      // it is drawn, after the last zone.
      FBouton->DeplacerSansDessin({FZones[n - 1].FRect.Right + 1, r.Top});
    }
  }
  // In the fixed-width and calendar layouts the background stops where the zones end, so the rest
  // of the strip is not filled.
  const int finFond = (FModeDisposition == TDispositionZones::LargeurFixe || FModeDisposition == TDispositionZones::Calendrier) ? fin : r.Right;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.FillRect(Rect(r.Left, r.Top, finFond, r.Bottom));
  c.Pen.Color = FCouleurs.FBorderColor != clNone ? FCouleurs.FBorderColor : CouleursNeutres[8];
  c.Pen.Width = 1;
  c.Font.Style = 0;
  for (int i = 0; i < n; ++i) {
    const TZoneRect& z = FZones[i];
    // Zones not laid out (proportional zones without a total, zones past a cut) are not drawn.
    if (z.FRect.IsEmpty()) break;
    // The two-pixel minimum can push zones past the right edge when there are many; drawing stops
    // at the first of them.
    if (z.FRect.Right > r.Right) break;
    if (z.FStates & zsInvisible) continue;
    if (FModeDisposition != TDispositionZones::Calendrier) {
      DessinerZone(z, z.FColor);
    } else {
      TColor couleur;
      // Disabled and zsFerie days come first, whatever their selection. Next, if the two
      // alternating colours differ, a selected day shows its colour as it is and an unselected one
      // a modulated version. Otherwise the zone's own colour serves for selected days.
      if (z.FStates & (zsDisabled | zsFerie)) {
        couleur = FCouleurInactive;
      } else if (FCouleurPaire != FCouleurImpaire) {
        couleur = (i % 2 == 0) ? FCouleurPaire : FCouleurImpaire;
        if (!(z.FStates & zsSelected)) couleur = ModulerCouleurPourcentage(true, couleur, 41, 83);
      } else if (z.FStates & zsSelected) {
        couleur = z.FColor != 0 ? z.FColor : FCouleurPaire;
      } else {
        couleur = CouleursNeutres[7];
      }
      DessinerZone(z, couleur);
    }
    // A zone no wider than a "0" gets its colour but no content.
    if (z.FRect.Width() <= zero.cx) continue;
    const TColor fond = c.Brush.Color;
    c.Font.Color = CouleurTexteContrastee(fond);
    c.Brush.Style = TBrushStyle::bsClear;
    TParamContenuBouton p;
    p.Espacement = ScaleDPI(2);
    p.CouleurDerriere = fond;
    p.LargeurTexte = FAutoTaille;
    p.Mode = FDisposition;
    p.AlignementTexte = z.FTxtHAlign == taLeftJustify ? 0 : z.FTxtHAlign == taRightJustify ? 1 : 2;
    p.AlignementPicto = z.FPicHAlign == taLeftJustify ? 0 : z.FPicHAlign == taRightJustify ? 1 : 2;
    // One content per zone: the caption with its glyph, else the glyph alone, else the number
    // label.
    if (!z.FCaption.empty()) {
      p.Bouton = z.FRect;
      p.Libelle = z.FCaption;
      p.Glyphe = z.FSarpFont;
      p.TailleTexte = c.TextExtent(z.FCaption);
      DessinerContenuBouton(c, p);
    } else if (z.FSarpFont.Initialized()) {
      TRect g = PlacerRectDansRect(z.FRect.Width() - 2, z.FRect.Height() - 2, z.FRect, 2, 2);
      g.Left += ScaleDPI(2);
      g.Right -= ScaleDPI(2);
      p.Bouton = g;
      p.Glyphe = z.FSarpFont;
      DessinerContenuBouton(c, p);
    } else if (FAfficherNumeros && !z.FNumCaption.empty()) {
      if (FModeDisposition == TDispositionZones::Calendrier && (z.FStates & zsFerie)) {
        c.Font.Style = fsBold;
        c.Font.Color = 128;
        DessinerTexteDansRect(c, z.FRect, "F", taCenter, odtLigneUnique);
        c.Font.Style = 0;
      } else if (FModeDisposition == TDispositionZones::Proportionnelle) {
        // A percentage is left out unless four digits would fit.
        if (z.FRect.Width() >= 4 * zero.cx) {
          TRect t = z.FRect;
          t.Inflate(-ScaleDPI(2), 0);
          p.Bouton = t;
          p.Libelle = z.FNumCaption;
          p.TailleTexte = c.TextExtent(z.FNumCaption);
          DessinerContenuBouton(c, p);
        }
      } else if (FModeDisposition == TDispositionZones::Calendrier) {
        // A day too narrow for two digits shows its last one, so 17 becomes "7". The label is
        // known to be non-empty here, which the subtraction needs.
        const std::string texte =
            z.FRect.Width() < 2 * zero.cx ? z.FNumCaption.substr(z.FNumCaption.size() - 1) : z.FNumCaption;
        DessinerTexteDansRect(c, z.FRect, texte, taCenter, odtLigneUnique);
      }
    }
    c.Brush.Style = TBrushStyle::bsSolid;
  }
  if (FTronque) {
    TRect zone = Rect(fin + zero.cy / 3, r.Top, r.Right, r.Bottom);
    DessinerFlecheAlignee(c, zone, r.Height() - 2, dfDroite, 1, 2, clWhite, CouleurRouge(false));
  }
  // The button last, over the background filled above.
  if (FBouton && FBouton->Visible() && FModeDisposition != TDispositionZones::LargeurFixe &&
      FModeDisposition != TDispositionZones::Proportionnelle && n > 0)
    FBouton->DessinerEtat((FEtat & EtatSurvol) != 0, FTailleZero);
}

// Pulls the point to the nearest place inside the zones, one pixel from the edges. The inner max
// keeps the upper bound from falling below the lower one, which std::clamp requires.
bool TDrawZoneRects::HitTest(int& X, int& Y) {
  if (FZones.empty()) return false;
  X = std::clamp(X, FZones.front().FRect.Left + 1, std::max(FZones.front().FRect.Left + 1, FZones.back().FRect.Right - 1));
  Y = std::clamp(Y, FZones.front().FRect.Top + 1, std::max(FZones.front().FRect.Top + 1, FZones.front().FRect.Bottom - 1));
  return true;
}

// Also false without a button, so callers may use FBouton once this returns true.
bool TDrawZoneRects::SurBouton(int X, int Y) { return FBouton && FBouton->ContientPoint({X, Y}); }

// Unique and Plage start again from the pressed zone alone, while Bascule flips it and keeps the
// others. The copy is taken after that change, since a drag spreads the pressed zone's new state.
void TDrawZoneRects::MouseDown(TShiftState AShift, int X, int Y) {
  if (!FEnabled || FModeSelection == TSelectionZones::Aucune) {
    TDrawControl::MouseDown(AShift, X, Y);
    return;
  }
  TDrawControl::MouseDown(AShift, X, Y);
  FZoneAppui = ZoneAuPoint(X, Y);
  if (FZoneAppui >= 0) {
    const int n = FZoneAppui;
    if (FModeSelection == TSelectionZones::Unique) {
      SelectionnerZone(n);
    } else if (FModeSelection == TSelectionZones::Plage) {
      SelectionnerZone(n);
      FZonesAppui = FZones;
    } else {
      FZones[n].FStates ^= zsSelected;
      FZonesAppui = FZones;
    }
    // The flag is true for a single zone or a range; a toggle reports the state it has just
    // reached. The callback runs before the repaint, so zone changes it makes are shown.
    if (OnSelection) OnSelection(this, n, n, (FZones[n].FStates & zsSelected) != 0 || FModeSelection != TSelectionZones::Bascule);
    DessinerEtat(false, FTailleZero);
  }
  if (SurBouton(X, Y)) FBouton->MouseDown(AShift, X, Y);
}

void TDrawZoneRects::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  if (FBouton) {
    const bool dessus = SurBouton(X, Y);
    const bool chaud = (FBouton->Etat() & EtatSurvol) != 0;
    if (dessus && !chaud) FBouton->DessinerEtat(true, FTailleZero);
    if (!dessus && chaud) FBouton->DessinerEtat(false, FTailleZero);
  }
  if (!FEnabled || FModeSelection == TSelectionZones::Aucune) return;
  const int n = ZoneAuPoint(X, Y);
  // FZoneSurvol holds the last zone handled, so moves within one zone cause no repaint and no
  // callback.
  if (n < 0 || n == FZoneSurvol) return;
  TCanvas& c = *Canvas();
  if ((AShift & ssLeft) && FAppuye && FZoneAppui >= 0) {
    FZoneSurvol = n;
    const int premiere = std::min(n, FZoneAppui), derniere = std::max(n, FZoneAppui);
    if (FModeSelection == TSelectionZones::Unique) {
      SelectionnerZone(n);
      if (OnSelection) OnSelection(this, n, n, true);
    } else {
      // Restarting from the copy lets a range shrink: press zone 2, drag to 5 and back to 3, and
      // zones 4 and 5 regain their state from the press.
      FZones = FZonesAppui;
      const TZoneStates etat = FZones[FZoneAppui].FStates & zsSelected;
      for (int i = premiere; i <= derniere; ++i)
        FZones[i].FStates = static_cast<TZoneStates>((FZones[i].FStates & ~zsSelected) | etat);
      if (OnSelection) OnSelection(this, premiere, derniere, etat != 0);
    }
    DessinerEtat((FEtat & EtatSurvol) != 0, FTailleZero);
    // The frame goes on after the repaint, which would otherwise cover it.
    if (FModeSelection == TSelectionZones::Unique)
      DessinerCadreSelection(FZones[n].FRect);
    else
      DessinerCadreSelection(UnionRect(FZones[premiere].FRect, FZones[derniere].FRect));
    return;
  }
  const TColor bordure = FCouleurs.FBorderColor != clNone ? FCouleurs.FBorderColor : CouleursNeutres[8];
  // Plain hovering redraws just two frames: the old zone gets its border colour back, the new one
  // a contrasting colour. The index is checked because the list may have shrunk since the last
  // move.
  if (FZoneSurvol >= 0 && FZoneSurvol < static_cast<int>(FZones.size())) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = bordure;
    c.FrameRect(FZones[FZoneSurvol].FRect);
  }
  FZoneSurvol = n;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = CouleurTexteContrastee(bordure);
  c.FrameRect(FZones[n].FRect);
}

// The zone reported is the one pressed, not the one under the pointer at release. The repaint also
// removes the drag frame. The result tells whether the press began on a zone.
bool TDrawZoneRects::MouseUp(TShiftState AShift, int X, int Y) {
  const bool zone = FZoneAppui >= 0;
  const int appui = FZoneAppui;
  TDrawControl::MouseUp(AShift, X, Y);
  if (zone) {
    DessinerEtat(false, FTailleZero);
    if (OnFinSelection) OnFinSelection(this, appui);
  }
  if (SurBouton(X, Y)) FBouton->MouseUp(AShift, X, Y);
  FZoneAppui = -1;
  FZoneSurvol = -1;
  return zone;
}

void TDrawZoneRects::MouseEnter() {
  FZoneSurvol = -1;
  FZoneAppui = -1;
}

// Forgetting the pressed zone ends a drag here: later moves only hover, and the release reports no
// zone.
void TDrawZoneRects::MouseLeave() {
  FZoneSurvol = -1;
  FZoneAppui = -1;
}

void TDrawZoneRects::Click() {
  // The place of the press decides, so a click belongs to the button only if it began there.
  if (SurBouton(FPointAppui.X, FPointAppui.Y)) {
    FBouton->Click();
    return;
  }
  TDrawControl::Click();
}

TCurseur TDrawZoneRects::CurseurAuPoint(int X, int Y, TCurseur ADefaut) {
  return FModeSelection != TSelectionZones::Aucune && ZoneAuPoint(X, Y) >= 0 ? TCurseur(crHandPoint) : ADefaut;
}

// A zone's own hint replaces everything else. Otherwise the caption appears if it is too wide for
// the zone, followed by the share: a value of 1 in a total of 4 gives " 25 (1/4)".
std::string TDrawZoneRects::HintAuPoint(int X, int Y) {
  const int n = ZoneAuPoint(X, Y);
  if (n < 0) return SurBouton(X, Y) ? FBouton->Hint() : std::string();
  const TZoneRect& z = FZones[n];
  if (!z.FHint.empty()) return z.FHint;
  std::string h;
  if (!z.FCaption.empty() && Canvas() && Canvas()->TextWidth(z.FCaption) > z.FRect.Width()) h = z.FCaption;
  if (FTotal > 0) {
    char t[256];
    std::snprintf(t, sizeof t, " %s (%s/%s)", FormaterValeur(std::abs(z.FValue) * 100 / FTotal, 3).c_str(),
                  FormaterValeur(z.FValue, 3).c_str(), FormaterValeur(FTotal, 3).c_str());
    if (!h.empty()) h += "\r\n";
    h += t;
  }
  return h;
}
