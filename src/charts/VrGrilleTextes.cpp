/*
 * Draws a scrollable table of texts and turns clicks into a selected cell. Callers fill the public
 * Titres, Groupes, Largeurs and Lignes directly, then call Changer, which fits the scroll bar to
 * the new row count and repaints. FPremiere, the index of the first row under the titles, is
 * shared by painting, hit testing, the wheel and the bar, so these must agree on the row height
 * and on the number of title rows. Painting and hit testing walk the columns with the same widths,
 * which keeps a click on the cell the user sees.
 */
#include "charts/VrGrilleTextes.h"

#include <algorithm>

#include "forms/Theme.h"
#include "forms/VrStdCtrls.h"

TVrGrilleTextes::TVrGrilleTextes(TComponent* AOwner) : TCustomControl(AOwner) {
  FBarre = new TVrScrollBar(this);
  FBarre->SetKind(TScrollBarKind::sbVertical);
  FBarre->SetParent(this);
  FBarre->SetVisible(false);
  // The bar drives FPremiere here; SetPremiereLigne goes the other way and sets the bar without
  // its event, so the two do not call each other in a loop.
  FBarre->OnChange = [this](TControl*) {
    FPremiere = FBarre->Position();
    Invalidate();
  };
}

void TVrGrilleTextes::Vider() {
  Lignes.clear();
  ColonneChoisie = LigneChoisie = -1;
  FPremiere = 0;
  AjusterBarre();
  Invalidate();
}

void TVrGrilleTextes::Changer() {
  AjusterBarre();
  Invalidate();
}

// Whole rows below the titles: a client height of 210 with rows of 20 and one title row gives 10 -
// 1 = 9. The inner max avoids a division by zero, the outer one a negative count in a very small
// control.
int TVrGrilleTextes::LignesVisibles() {
  return std::max(0, ClientRect().Height() / std::max(1, HauteurLigne()) - NombreLignesTitre());
}

void TVrGrilleTextes::SetPremiereLigne(int ALigne) {
  // The last page stays full: with 30 rows and 9 visible, the highest first row is 21. When
  // everything fits, it is 0.
  const int n = std::clamp(ALigne, 0, std::max(0, static_cast<int>(Lignes.size()) - LignesVisibles()));
  if (n == FPremiere) return;
  FPremiere = n;
  FBarre->SetPositionSansEvenement(n);
  Invalidate();
}

void TVrGrilleTextes::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The bar is null until the constructor body has created it.
  if (FBarre) AjusterBarre();
}

void TVrGrilleTextes::AjusterBarre() {
  if (!FormeParente()) return;  // measured once it is on a form
  const int visibles = LignesVisibles(), total = static_cast<int>(Lignes.size());
  const bool deborde = total > visibles;
  // Rows may have been removed or the control enlarged since the last call, so the old first row
  // may now lie too far down.
  FPremiere = std::clamp(FPremiere, 0, std::max(0, total - visibles));
  if (deborde) {
    // The bar starts under the title rows, which do not scroll.
    const int h = HauteurLigne() * NombreLignesTitre();
    FBarre->SetBounds(ClientRect().Width() - 16, h, 16, std::max(0, ClientRect().Height() - h));
    FBarre->DefinirPlage(0, total - 1, FPremiere, std::max(1, visibles));
  }
  FBarre->SetVisible(deborde);
}

bool TVrGrilleTextes::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // A wheel event the base class has handled is not used a second time; with a hidden bar it is
  // reported as not handled.
  if (TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos)) return true;
  if (!FBarre->Visible()) return false;
  SetPremiereLigne(FPremiere + (ADelta < 0 ? 3 : -3));
  return true;
}

// Leaves the control's font selected in the canvas. The 6 extra pixels are the 3 above and 3 below
// the text that Paint counts on.
int TVrGrilleTextes::HauteurLigne() {
  Canvas().Font = Font();
  return Canvas().TextHeight("Ag") + 6;
}

namespace {
int LargeurColonne(const std::vector<int>& ALargeurs, size_t AIndice) {
  return AIndice < ALargeurs.size() ? ALargeurs[AIndice] : 100;
}
}  // namespace

bool TVrGrilleTextes::CelluleAuPoint(int AX, int AY, int& AColonne, int& ALigne) {
  const int h = HauteurLigne();
  const int titres = h * NombreLignesTitre();
  if (AY < titres || AX < 0 || (FBarre->Visible() && AX >= FBarre->Left())) return false;
  // With rows of 20, one title row and FPremiere at 5, AY = 65 gives (65 - 20) / 20 + 5 = row 7.
  const int l = (AY - titres) / h + FPremiere;
  if (l < 0 || l >= static_cast<int>(Lignes.size())) return false;
  int x = 0;
  // A row may have more cells than there are titles, or fewer; Paint uses the same larger count.
  for (size_t c = 0; c < std::max(Titres.size(), Lignes[static_cast<size_t>(l)].Cellules.size()); ++c) {
    const int w = LargeurColonne(Largeurs, c);
    if (AX < x + w) {
      AColonne = static_cast<int>(c);
      ALigne = l;
      return true;
    }
    x += w;
  }
  return false;
}

void TVrGrilleTextes::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  int c = -1, l = -1;
  if (AButton != TBoutonSouris::mbLeft || !CelluleAuPoint(AX, AY, c, l)) return;
  ColonneChoisie = c;
  LigneChoisie = l;
  Invalidate();
  if (OnSelection) OnSelection(this);
}

void TVrGrilleTextes::Paint() {
  const TTheme& t = ThemeCourant();
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Font = Font();
  c.Font.Color = t.Couleur("forme.texte");
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = t.Couleur("forme.fond");
  c.FillRect(r);
  const int h = HauteurLigne();
  const TColor trait = t.Couleur("groupe.bordure");
  auto cellule = [&](int AX, int AY, int AW, const std::string& ATexte, TColor AFond, bool AGras, int AH = 0) {
    if (AH == 0) AH = h;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AFond;
    c.FillRect(Rect(AX, AY, AX + AW, AY + AH));
    c.Brush.Color = trait;
    // The frame goes one pixel past the cell on the right and below, so neighbouring cells share
    // one border line.
    c.FrameRect(Rect(AX, AY, AX + AW + 1, AY + AH + 1));
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = AGras ? TFontStyles(fsBold) : TFontStyles(0);
    std::string texte = ATexte;
    while (texte.size() > 1 && c.TextWidth(texte) > AW - 6) {
      texte.pop_back();
      while (!texte.empty() && (static_cast<unsigned char>(texte.back()) & 0xC0) == 0x80) texte.pop_back();
    }
    c.TextOut(AX + 3, AY + 3 + (AH - h) / 2, texte);
  };
  const TColor fondTitre = t.Couleur("panneau.fond");
  const int titres = NombreLignesTitre();
  int x = 0;
  for (size_t i = 0; i < Titres.size(); ++i) {
    const int w = LargeurColonne(Largeurs, i);
    const auto groupe = std::find_if(Groupes.begin(), Groupes.end(),
                                     [i](const TGroupeColonnes& G) { return i >= G.Premiere && i <= G.Derniere; });
    if (groupe == Groupes.end()) {
      // A column outside every group has its title over both title rows.
      cellule(x, 0, w, Titres[i], fondTitre, true, h * titres);
    } else {
      // The group title is drawn once, at its first column, as wide as its columns together:
      // widths 50, 60 and 70 give one cell of 180.
      if (i == groupe->Premiere) {
        int wg = 0;
        for (size_t k = groupe->Premiere; k <= groupe->Derniere && k < Titres.size(); ++k) wg += LargeurColonne(Largeurs, k);
        cellule(x, 0, wg, groupe->Titre, fondTitre, true);
      }
      cellule(x, h, w, Titres[i], fondTitre, true);
    }
    x += w;
  }
  const int largeurTotale = std::max(x, 1);
  for (size_t l = static_cast<size_t>(FPremiere); l < Lignes.size(); ++l) {
    const int y = h * (static_cast<int>(l) - FPremiere + titres);
    // A row cut by the bottom edge is still drawn; the loop ends at the first one wholly below it.
    if (y > r.Bottom) break;
    const TLigne& ligne = Lignes[l];
    if (ligne.Entete) {
      cellule(0, y, largeurTotale, ligne.Cellules.empty() ? std::string() : ligne.Cellules[0], fondTitre, true);
      continue;
    }
    x = 0;
    for (size_t i = 0; i < std::max(Titres.size(), ligne.Cellules.size()); ++i) {
      const int w = LargeurColonne(Largeurs, i);
      const bool choisie = static_cast<int>(l) == LigneChoisie && static_cast<int>(i) == ColonneChoisie;
      cellule(x, y, w, i < ligne.Cellules.size() ? ligne.Cellules[i] : std::string(),
              choisie ? t.Couleur("onglet.actif.trait") : (i == 0 ? fondTitre : t.Couleur("forme.fond")), i == 0);
      x += w;
    }
  }
}
