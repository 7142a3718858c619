#include "list/SurvolListe.h"

#include <algorithm>
#include <cmath>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/TremalinListe.h"
#include "list/TypeInfoColonne.h"

namespace {

constexpr TColor KSansCouleur = 0x1FFFFFFF;
constexpr TColor KBlanc = 0x00FFFFFF;
constexpr TColor KGris5 = 0x00C5C5C5;
constexpr TColor KGris7 = 0x00776E6B;
// DessinerFleche's directions.
constexpr int KHaut = 2, KBas = 3;

}  // namespace

TDrawControl* ControleDessineAuPoint(TControlesCellules& AControles, int AX, int AY,
                                    std::initializer_list<TypeDrawCtrlKind> AGenres, bool AInclureInactifs) {
  for (TDrawControl* c : AControles.Controles()) {
    const TypeDrawCtrlKind g = AControles.GenreDrawControl(c);
    if (std::find(AGenres.begin(), AGenres.end(), g) == AGenres.end()) continue;
    if (c->Visible() && (AInclureInactifs || c->Enabled()) && c->ContientPoint({AX, AY})) return c;
  }
  return nullptr;
}

int TailleFlecheTri(TCanvas& ACanvas, const TRect& ARect, int& ATop) {
  const int s = RendreImpair(static_cast<int>(std::lround(ACanvas.TextHeight("0") * 3.0 / 4.0)), true);
  ATop = ARect.Bottom - (s * 3) / 4 + 1;
  return s;
}

void DessinerFlecheTri(TCanvas& ACanvas, const TRect& ARect, int ACle, int ASens, TColor AAccent) {
  int haut = 0;
  int s = TailleFlecheTri(ACanvas, ARect, haut);
  if (ACle == 2) s -= 2;
  if (s < 1) return;
  const int x = ARect.Left + (ARect.Width() - s) / 2;
  const int direction = ASens == 1 ? KHaut : KBas;
  if (ACle == 1)
    (void)DessinerFleche(ACanvas, x, haut, s, direction, KBlanc, AAccent);
  else
    (void)DessinerFleche(ACanvas, x, haut, s, direction, AAccent, KBlanc);
}

void DessinerLigneTitres(TCanvas& ACanvas, int ALeft, int ATop, int ARight) {
  ACanvas.Brush.Color = KGris5;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.FillRect(Rect(ALeft, ATop, ARight, ATop + std::max(1, ScaleDPI(1))));
}

TCanvas& TSurvolListe::CanvasSurvol() { return G.Canvas(); }

void TSurvolListe::RedessinerSurvol() {
  FSurvolActif = false;
  FDernierVoile = TRect{};
  FRectBulle = TRect{};
  if (!G.BitmapPeinture().Empty()) CanvasSurvol().Draw(0, 0, G.BitmapPeinture());
  if (!G.TexteRecherche().empty() && G.EtatRecherche() != 0) DessinerBulleRecherche();
}

// The bubble of the type-ahead search: a frame around the searched column, arrows when the search
// range goes on above or below, and the typed text in a tab next to the found row, green when the
// search found it, red (with a bar between the rows) when it only came near.
void TSurvolListe::DessinerBulleRecherche() {
  const std::string nom = FHote.GetNomColonneTri(1);
  int col = -1;
  for (int k = 0; k < G.Colonnes().NombreVisibles() && col < 0; ++k)
    if (TAbstractInfoColonne* c = G.InfoColonneVisible(k); c && c->Nom == nom) col = k;
  if (col < 0 || nom.empty()) return;
  const TListOruDrawInfo& info = G.DrawInfo();
  const int premiere = FPremiereRecherche >= 0 ? FPremiereRecherche : G.FixedRows();
  const int derniere = FDerniereRecherche >= 0 ? FDerniereRecherche : G.RowCount() - 1;
  TRect b = G.RectCellule(col, G.TopRow(), false);
  b.Top = (premiere < 2 && derniere == G.RowCount() - 1) ? 0 : G.RectCellule(col, std::max(premiere, G.TopRow()), false).Top;
  b.Bottom = derniere <= info.LastFullVisibleRow ? G.RectCellule(col, derniere, false).Bottom : info.ListHeight;
  TCanvas& c = CanvasSurvol();
  const TColor selection = G.CouleurSelection;
  const TColor contraste = CouleurTexteContrastee(selection);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen.Color = selection;
  c.Pen.Width = 2;
  c.Rectangle(b);
  c.Pen.Width = 1;
  c.Pen.Color = contraste;
  c.Rectangle(Rect(b.Left - 2, b.Top - 2, b.Right + 1, b.Bottom + 1));
  c.Brush.Style = TBrushStyle::bsSolid;
  G.PreparerPolice(c, true);
  const int h = c.TextHeight(G.TexteRecherche());
  const int x = b.Left + (b.Width() - h) / 2;
  if (premiere < 2 || premiere > G.TopRow())
    (void)DessinerFleche(c, x, std::max(0, b.Top - h / 2), h, KBas, contraste, selection);
  if (derniere <= info.LastFullVisibleRow && derniere != G.RowCount() - 1)
    (void)DessinerFleche(c, x, b.Bottom, h, KHaut, contraste, selection);
  // The anchor row: the found one, else the middle of the visible rows.
  int ligne = G.DernierResultatRecherche().Index;
  if (ligne < G.TopRow() || ligne > info.LastFullVisibleRow) ligne = G.TopRow() + (info.LastFullVisibleRow - G.TopRow()) / 2;
  const TRect cellule = G.RectCellule(col, ligne, false);
  const bool trouve = G.DernierResultatRecherche().Index >= 0;
  const int p = cellule.Top + cellule.Height() / 2;
  const TColor fond = trouve ? CouleurVerte(ThemeSombreActif()) : CouleurRouge(ThemeSombreActif());
  if (!trouve) {
    c.Brush.Color = fond;
    c.Pen.Color = CouleurTexteContrastee(fond);
    c.Rectangle(Rect(b.Left, p - 1, b.Right, p + 2));
  }
  const std::string texte = G.TexteRecherche() + " ";
  const int largeur = c.TextWidth(texte) + 2 * h;
  const bool aGauche = b.Right + largeur > G.Width() && b.Left > G.Width() - b.Right;
  c.Font.Color = CouleurTexteContrastee(fond);
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(c);
  FRectBulle = DessinerOngletTexte(g, c, {aGauche ? b.Left : b.Right, p}, 0, texte, aGauche ? 1 : 0, fond,
                                   CouleurTexteContrastee(fond));
  FSurvolActif = true;
}

void TSurvolListe::EffacerSurvol() {
  FSurvolCourant = 0;
  OublierSurvolCellule();
}

void TSurvolListe::VoilerSurvol(const TRect& ARect) {
  const TColor c = G.AOruOption(SansSelection) ? KGris7 : G.CouleurSelection;
  VoilerRect(CanvasSurvol(), KAlphaSurvol, ARect, KSansCouleur, c);
  FDernierVoile = ARect;
}

TRect TSurvolListe::RectCelluleFixeLigne(int ARow) const {
  const int col = G.FixedCols() > 0 ? G.FixedCols() - 1 : G.LeftCol();
  TRect r = G.RectCellule(col, ARow, false);
  r.Left = 0;
  return r;
}

void TSurvolListe::EncadrerCelluleSurvolee() {
  if (FCelluleSurvolee.X < 1 || FCelluleSurvolee.Y < G.FixedRows()) return;
  RafraichirSurvol();
  TRect r = G.RectCellule(FCelluleSurvolee.X, FCelluleSurvolee.Y, true);
  TCanvas& c = CanvasSurvol();
  c.Brush.Color = G.CouleurAccent;
  const int n = std::max(1, ScaleDPI(2));
  for (int i = 0; i < n; ++i) {
    c.FrameRect(r);
    r.Inflate(-1, -1);
  }
  FSurvolCourant = ksCadreCtrl;
  FSurvolActif = true;
}

bool TSurvolListe::EncadrerCelluleSouris(TPoint AClient) {
  if (FSurvolCourant & ksCadreCtrl) return false;
  G.CalculerInfosDessin();
  const TListCoord c = G.CoordDepuisPoint(AClient.X, AClient.Y);
  if (c.X < 0 || c.Y < 0) return false;
  FCelluleSurvolee = c;
  EncadrerCelluleSurvolee();
  return true;
}

void TSurvolListe::ToucheRelachee() {
  if (!(FSurvolCourant & ksCadreCtrl)) return;
  FSurvolCourant &= static_cast<uint8_t>(~ksCadreCtrl);
  RedessinerSurvol();
}

void TSurvolListe::SurvolerPoint(TShiftState AShift, int AX, int AY) {
  if (G.EnEditionCellule()) return;
  if ((FSurvolCourant & ksCadreCtrl) && !(AShift & ssCtrl)) {
    ToucheRelachee();
    OublierSurvolCellule();
  }
  const TEtatGrille etat = G.EtatGrille();
  const bool geste = etat >= egRedimLigne && etat <= egDeplacementColonne;
  if (AShift & (ssLeft | ssRight | ssMiddle)) {
    if (!geste) RafraichirSurvol();
    return;
  }
  G.CalculerInfosDessin();
  TListCoord c = G.CoordDepuisPoint(AX, AY);
  if (c.X < 0 || c.Y < 0) {
    if (FSurvolCourant != 0) {
      RedessinerSurvol();
      EffacerSurvol();
    }
    return;
  }
  if (c == FCelluleSurvolee) return;
  const TListCoord origine = G.OrigineFusion(c);
  FCelluleSurvolee = origine;
  const TRect r = G.RectCellule(origine.X, origine.Y, false);
  if (AShift & ssCtrl) {
    if (!geste) EncadrerCelluleSurvolee();
    return;
  }
  if (geste) {
    EffacerSurvol();
    return;
  }
  if (AY > G.HauteurTitres())
    SurvolCellules(r);
  else
    SurvolTitres(AX, AY, r);
}

void TSurvolListe::SurvolCellules(const TRect& ARect) {
  const TListCoord c = FCelluleSurvolee;
  uint8_t f = 0;
  const TypeCellSelectKind k = FHote.DoSelectKind(c.X, c.Y);
  const bool creation = G.EstLigneCreation(c);
  if (k != ctkNoSelection && (creation || G.EstCelluleSelectionnable(c, true))) f |= ksVoile;
  if (f == 0) {
    if (FSurvolCourant != 0) RedessinerSurvol();
    FSurvolCourant = 0;
    return;
  }
  RafraichirSurvol();
  const TListOruDrawInfo& info = G.DrawInfo();
  if (c.Y >= G.FixedRows() || creation) {
    TRect r = ARect;
    r.Inflate(info.EffectiveVertLineWidth, info.EffectiveHorzLineWidth);
    r.Top = std::max(0, r.Top);
    r.Bottom = std::min(r.Bottom, info.ListBoundaryY - info.EffectiveHorzLineWidth);
    const TRect ligne = Rect(0, r.Top, info.ListBoundaryX - info.EffectiveVertLineWidth, r.Bottom);
    const TRect colonne = Rect(r.Left, 0, r.Right, info.ListBoundaryY - info.EffectiveHorzLineWidth);
    TRect v = (creation || k == ctkRow) ? ligne : (k == ctkCol ? colonne : r);
    bool apresBoutons = false;
    TypeInfoCumul cumul;
    TypeInfosCell cellule;
    if (G.InfosCumulCellule(c.X, c.Y, cumul, cellule)) {
      if (!cumul.AOption(xi::ocSelectionnable)) f &= static_cast<uint8_t>(~ksVoile);
      apresBoutons = cumul.DessinCumul == xi::dcCellule || cumul.DessinCumul == xi::dcCustom;
    }
    if (f & ksVoile) {
      VoilerSurvol(v);
      if (v.Left >= 1 && k != ctkCol && !apresBoutons) {
        TRect v2 = RectCelluleFixeLigne(c.Y);
        v2.Top = v.Top;
        v2.Bottom = v.Bottom;
        if (!v2.IsEmpty()) VoilerRect(CanvasSurvol(), KAlphaSurvol, v2, KSansCouleur,
                                      G.AOruOption(SansSelection) ? KGris7 : G.CouleurSelection);
      }
    }
  }
  FSurvolCourant = f;
  if (f != 0) FSurvolActif = true;
}

void TSurvolListe::SurvolTitres(int AX, int AY, const TRect& ARect) {
  const TListCoord c = FCelluleSurvolee;
  bool tri = FHote.NombreTris() > 0 && !(c.X == 0 && G.ColonneCoches());
  const bool deplacement = FHote.DoAutoriserDeplacementColonne(c.X, c.X);
  if (tri) FSurvolCourant = ksTitre;
  if (!tri && !deplacement) return;
  RafraichirSurvol();
  int sens = 1;
  int cle = 0;
  if (tri) {
    TAbstractInfoColonne* colonne = G.InfoColonneVisible(c.X);
    const std::string nom = colonne ? colonne->Nom : std::string();
    tri = !nom.empty() && FHote.AutoriserTriSurvol(AX, AY, nom);
    if (tri) {
      cle = FHote.CleTriColonne(nom, sens);
      // Without a provider a click on key 1's column changes nothing: no feedback there.
      if (!G.InterfaceurListe() && FHote.NombreTris() == 1 && cle == 1) tri = false;
    }
  }
  const TRect titre = Rect(ARect.Left, 0, ARect.Right, G.HauteurTitres());
  if (deplacement) {
    VoilerRect(CanvasSurvol(), KAlphaSurvol, titre, G.CouleurSelection, G.CouleurSelection);
    FDernierVoile = titre;
  } else if (!tri) {
    OublierSurvolCellule();
    return;
  } else {
    VoilerSurvol(titre);
  }
  if (tri) {
    TCanvas& cv = CanvasSurvol();
    int haut = 0;
    const int s = TailleFlecheTri(cv, titre, haut);
    // The direction the click would give: the other one on a column sorted descending.
    const int direction = (cle != 0 && sens == -1) ? KBas : KHaut;
    (void)DessinerFleche(cv, titre.Left + (titre.Width() - s) / 2, haut, s, direction, KBlanc, G.CouleurSelection);
  }
  FSurvolActif = true;
}
