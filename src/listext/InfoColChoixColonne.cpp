/*
 * Draws the rows of the column chooser's two lists. At each cell, DessinerCellule asks the form
 * for the name of the column on that row, then for its descriptor and the grouped names; none of
 * this is kept between calls, so a change in the form shows at the next redraw. The column named
 * "1" shows the short label, any other one the long label with its colour square, grouping mark
 * and level badge.
 */
#include "listext/InfoColChoixColonne.h"

#include <algorithm>

#include "forms/Theme.h"
#include "list/PeintreCellules.h"
#include "platform/rtl/Format.h"

TInfoColonneChoixColonne::TInfoColonneChoixColonne(IFicheCPChoixColonne* AFiche, TypeListeSelection AZone)
    : FZone(AZone), FFicheCPChoixColonne(AFiche) {}

void TInfoColonneChoixColonne::CreateChxCol(const std::string& ANom, const std::string& ATitre, int32_t ALargeur) {
  Create(ANom, ATitre, ATitre, ALargeur, "", false, nullptr);
}

// Returns the grouping level of a row, or 0 when its column is not grouped. With levels
// independent of the order, the level is the name's place in the grouped list: in {B, A}, A gets 2
// on whichever row it stands. Otherwise it is the row number itself, within the number of levels:
// with 2 levels, row 2 gives 2 and row 3 gives 0. The form must not be null; DessinerCellule tests
// it first.
int32_t TInfoColonneChoixColonne::NiveauLigne(int32_t ARow, const std::string& ANom) const {
  const auto& cumulees = FFicheCPChoixColonne->GetCumulees();
  const auto it = std::find(cumulees.begin(), cumulees.end(), ANom);
  if (it == cumulees.end()) return 0;
  if (FFicheCPChoixColonne->GetCumulsIndependantsOrdre()) return static_cast<int32_t>(it - cumulees.begin()) + 1;
  if (ARow <= FFicheCPChoixColonne->GetNombreCumuls() && ARow <= static_cast<int32_t>(cumulees.size())) return ARow;
  return 0;
}

void TInfoColonneChoixColonne::DessinerMarque(TCanvas& C, const TRect& R, bool AActive) {
  C.Brush.Style = TBrushStyle::bsClear;
  C.Font.Color = AActive ? ThemeCourant().Couleur("lien.texte") : KGris;
  // Only the font style is put back at the end; the clear brush and the font colour stay set on
  // the canvas.
  const TFontStyles style = C.Font.Style;
  C.Font.Style = fsBold;
  const std::string sigma = "\xCE\xA3";
  const TSize t = C.TextExtent(sigma);
  C.TextOut(R.Left + (R.Width() - t.cx) / 2, R.Top + (R.Height() - t.cy) / 2, sigma);
  C.Font.Style = style;
}

void TInfoColonneChoixColonne::DessinerBadge(TCanvas& C, const TRect& R, int32_t ANiveau) {
  TRect b = R;
  b.Inflate(-3, -3);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = ThemeCourant().Couleur("lien.texte");
  // No outline around the badge; the solid pen is set again right after.
  C.Pen.Style = TPenStyle::psClear;
  C.RoundRect(b, 4, 4);
  C.Pen.Style = TPenStyle::psSolid;
  C.Brush.Style = TBrushStyle::bsClear;
  C.Font.Color = 0xFFFFFF;
  // Level 10 shows the sigma sign instead of its two digits.
  const std::string texte = ANiveau == 10 ? std::string("\xCE\xA3") : Format("%d", {ANiveau});
  const TSize t = C.TextExtent(texte);
  C.TextOut(b.Left + (b.Width() - t.cx) / 2, b.Top + (b.Height() - t.cy) / 2, texte);
}

void TInfoColonneChoixColonne::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  IGrilleColonne* g = Grille();
  if (!g || !FFicheCPChoixColonne) return;
  TPeintreCellules& p = *g->Peintre();
  TCanvas& c = g->CanvasGrille();
  const TListOruDrawState etat = AState | EtatCellule(gdNotEditable);
  const std::string nom = FFicheCPChoixColonne->GetNomColonne(FZone, ARow);
  const auto& descripteurs = FFicheCPChoixColonne->GetDescripteurs();
  const auto it = descripteurs.find(nom);
  // The background is painted before the descriptor is tested, so a row with an unknown name still
  // comes out as an empty cell.
  p.FillStdCell(ARect, etat);
  if (it == descripteurs.end()) return;
  const TypeDescriptifColonne& d = it->second;
  TRect r = ARect;
  const bool avecPicto = d.Image || d.InfoSarpFont.Initialized();
  if (d.Image) {
    const TypeResultatPicto res =
        p.DrawPicCell(r, d.Image, etat, taLeftJustify, taVerticalCenter, "", taLeftJustify, 0, clNone, TBrushStyle::bsClear);
    // The maximum keeps the text from starting left of the cell, whatever rectangle the picture
    // returns.
    r.Left = std::max(r.Left, res.RectPicto.Right);
  } else if (d.InfoSarpFont.Initialized()) {
    const TypeResultatPicto res = p.DrawSarpFontCell(r, d.InfoSarpFont, etat, taLeftJustify, taVerticalCenter, "",
                                                     taLeftJustify, 0, clNone, TBrushStyle::bsClear);
    r.Left = std::max(r.Left, res.RectPicto.Right);
  }
  const auto& cumulees = FFicheCPChoixColonne->GetCumulees();
  // Plain membership, whereas the level computed further down may also depend on the row.
  const bool groupee = std::find(cumulees.begin(), cumulees.end(), nom) != cumulees.end();
  if (Nom == "1") {
    if (d.FixedRight) {
      (void)p.DrawTotalCell(r, d.LibelleCourt, etat, taLeftJustify, tsLightTotal, 0, clNone, taVerticalCenter);
    } else if (!d.AvecImgPaletteCouleur) {
      const TColor couleur = d.Cachee ? KGris : d.ToujoursVisible ? KRouge : clNone;
      (void)p.DrawStdCell(r, d.LibelleCourt, etat, taLeftJustify, groupee ? fsBold : 0, couleur, TBrushStyle::bsClear,
                          taVerticalCenter);
    }
    return;
  }
  const int32_t niveau = NiveauLigne(ARow, nom);
  const bool avecMarque = FFicheCPChoixColonne->GetNombreCumulsMax() > 0;
  const TColor couleur = d.ToujoursVisible ? KRouge : d.Cachee ? KGris : clNone;
  const int cote = ARect.Height();
  if (!avecPicto) {
    // For a row 24 high the square is 20 by 20, set in by 2, and the text moves right by 26, which
    // leaves a gap of 4.
    const TRect carre = RectTaille(r.Left + 2, r.Top + 2, cote - 4, cote - 4);
    if (d.AvecImgPaletteCouleur) {
      // The palette: four colours in the square.
      const TColor teintes[] = {0x0000FF, 0x00C000, 0xFF0000, 0x00D0FF};
      // The quarters share the middle point, so they fill the square even when its side is odd.
      const int mx = (carre.Left + carre.Right) / 2, my = (carre.Top + carre.Bottom) / 2;
      const TRect quarts[] = {{carre.Left, carre.Top, mx, my}, {mx, carre.Top, carre.Right, my},
                              {carre.Left, my, mx, carre.Bottom}, {mx, my, carre.Right, carre.Bottom}};
      c.Brush.Style = TBrushStyle::bsSolid;
      for (int i = 0; i < 4; ++i) {
        c.Brush.Color = teintes[i];
        c.FillRect(quarts[i]);
      }
      r.Left += cote + 2;
    } else if (d.Couleur != clNone) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = d.Couleur;
      c.FillRect(carre);
      r.Left += cote + 2;
    }
  }
  TRect texte = r;
  // Leaves room for the badge under the same condition that draws it at the end. A level above 10
  // gets no badge but keeps the bold label.
  if (niveau >= 1 && niveau <= 10) texte.Right = std::max(texte.Left, texte.Right - cote);
  if (d.FixedRight) {
    (void)p.DrawTotalCell(texte, d.LibelleLong, etat, taLeftJustify, tsLightTotal, 0, clNone, taVerticalCenter);
  } else {
    if (avecMarque) {
      // The label shifts by the mark's width even when no mark is drawn, so that labels line up
      // between columns that can be grouped and those that cannot.
      if (d.Cumulable) DessinerMarque(c, RectTaille(texte.Left, texte.Top, cote, cote), niveau > 0);
      texte.Left += cote;
    }
    (void)p.DrawStdCell(texte, d.LibelleLong, etat, taLeftJustify, niveau > 0 ? fsBold : 0, couleur,
                        TBrushStyle::bsClear, taVerticalCenter);
  }
  // Placed from the full cell, not from the text: in a cell ending at 300 and 24 high, the box
  // runs from 276 to 300, just where the text stops.
  if (niveau >= 1 && niveau <= 10) DessinerBadge(c, RectTaille(ARect.Right - cote, ARect.Top, cote, cote), niveau);
}
