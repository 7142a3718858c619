#include "charts/VrGrilleTextes.h"

#include <algorithm>

#include "forms/Theme.h"

TVrGrilleTextes::TVrGrilleTextes(TComponent* AOwner) : TCustomControl(AOwner) {}

void TVrGrilleTextes::Vider() {
  Lignes.clear();
  ColonneChoisie = LigneChoisie = -1;
  Invalidate();
}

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
  if (AY < h || AX < 0) return false;
  const int l = AY / h - 1;
  if (l < 0 || l >= static_cast<int>(Lignes.size())) return false;
  int x = 0;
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
  auto cellule = [&](int AX, int AY, int AW, const std::string& ATexte, TColor AFond, bool AGras) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = AFond;
    c.FillRect(Rect(AX, AY, AX + AW, AY + h));
    c.Brush.Color = trait;
    c.FrameRect(Rect(AX, AY, AX + AW + 1, AY + h + 1));
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Style = AGras ? TFontStyles(fsBold) : TFontStyles(0);
    std::string texte = ATexte;
    while (texte.size() > 1 && c.TextWidth(texte) > AW - 6) {
      texte.pop_back();
      while (!texte.empty() && (static_cast<unsigned char>(texte.back()) & 0xC0) == 0x80) texte.pop_back();
    }
    c.TextOut(AX + 3, AY + 3, texte);
  };
  const TColor fondTitre = t.Couleur("panneau.fond");
  int x = 0;
  for (size_t i = 0; i < Titres.size(); ++i) {
    cellule(x, 0, LargeurColonne(Largeurs, i), Titres[i], fondTitre, true);
    x += LargeurColonne(Largeurs, i);
  }
  const int largeurTotale = std::max(x, 1);
  for (size_t l = 0; l < Lignes.size(); ++l) {
    const int y = h * static_cast<int>(l + 1);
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
