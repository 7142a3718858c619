/*
 * Paints the feedback that follows the mouse over a list grid, such as veils, frames, hot
 * controls, sort arrows and the search bubble, and sets the matching cursor. It is drawn straight
 * onto the grid's canvas but not into its paint bitmap, so RedessinerSurvol erases it by copying
 * that bitmap back. SurvolerPoint receives the mouse moves and offers the point to a drawn
 * control, an HTML input, a group row's buttons, then the cell or title. FSurvolCourant holds bits
 * for what is shown, FCelluleSurvolee the cell it belongs to. ActiverSurvol arms a timer that
 * removes the feedback once the pointer has left the client area.
 */
#include "list/SurvolListe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "forms/VrFlatBoutonImage.h"
#include "html/VrDrawHTML.h"
#include "platform/ws/SystemeFenetres.h"
#include "list/PeintureListe.h"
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

// The first match in the order of the control list wins when several controls overlap. A disabled
// control is passed over unless AInclureInactifs is set, and an empty AGenres matches nothing.
TDrawControl* ControleDessineAuPoint(TControlesCellules& AControles, int AX, int AY,
                                    std::initializer_list<TypeDrawCtrlKind> AGenres, bool AInclureInactifs) {
  for (TDrawControl* c : AControles.Controles()) {
    const TypeDrawCtrlKind g = AControles.GenreDrawControl(c);
    if (std::find(AGenres.begin(), AGenres.end(), g) == AGenres.end()) continue;
    if (c->Visible() && (AInclureInactifs || c->Enabled()) && c->ContientPoint({AX, AY})) return c;
  }
  return nullptr;
}

// The size is three quarters of the text height, made odd so that the arrow has a middle column
// for its tip. With a text height of 20 the size is 15, and ATop is ARect.Bottom - 11 + 1, ten
// pixels above the bottom edge.
int TailleFlecheTri(TCanvas& ACanvas, const TRect& ARect, int& ATop) {
  const int s = RendreImpair(static_cast<int>(std::lround(ACanvas.TextHeight("0") * 3.0 / 4.0)), true);
  ATop = ARect.Bottom - (s * 3) / 4 + 1;
  return s;
}

// Key 1 and the other keys swap the two colours, which tells the main sort key from the rest. Key
// 2 is also two pixels smaller, but keeps the top computed for the full size; the test on s comes
// after that reduction because it can bring a tiny arrow down to nothing.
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

void DessinerLigneTitres(TCanvas& ACanvas, int ALeft, int ATop, int ARight, int APpi) {
  ACanvas.Brush.Color = KGris5;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  // The thickness follows the screen resolution, with a floor of one pixel so that the line does
  // not vanish when scaling rounds down to 0.
  ACanvas.FillRect(Rect(ALeft, ATop, ARight, ATop + std::max(1, MulDiv96(1, APpi))));
}

TCanvas& TSurvolListe::CanvasSurvol() { return G.Canvas(); }

// Takes the screen back to the last painted picture and lets go of the hovered control and HTML
// input. FSurvolCourant and FCelluleSurvolee are left alone: a caller that wants them reset also
// calls EffacerSurvol. The flags are cleared before the search bubble is drawn, because the bubble
// sets FSurvolActif and FRectBulle again.
void TSurvolListe::RedessinerSurvol() {
  FSurvolActif = false;
  FDernierVoile = TRect{};
  FRectBulle = TRect{};
  if (!G.BitmapPeinture().Empty()) CanvasSurvol().Draw(0, 0, G.BitmapPeinture());
  if (!G.TexteRecherche().empty() && G.EtatRecherche() != 0) DessinerBulleRecherche();
  // Controls that follow the hover get no MouseLeave here; their state is recomputed from the
  // pointer's position at the end of the method.
  if (TDrawControl* survole = ControleSurvole(); survole && !G.Controles().SuitSurvol(survole)) survole->MouseLeave();
  FControleSurvole = {};
  FSaisieHtmlSurvolee = nullptr;
  // The cursor the hover gave goes back (the gestures' cursors are the mouse handling's).
  if (FCurseurChange) {
    G.Cursor = G.NormalCursor;
    FCurseurChange = false;
  }
  // This reads FSurvolCourant, so it has an effect only if EffacerSurvol has not run just before.
  if ((FSurvolCourant & ksControles) != 0)
    if (TSystemeFenetres* s = TSystemeFenetres::Courant()) MettreAJourControlesSurvoles(G.ScreenToClient(s->PositionSouris()));
}

// For use once the grid has been painted afresh: the old feedback is already gone from the canvas,
// so the state is dropped without copying the bitmap back and without a MouseLeave to the hovered
// control. The search bubble is not part of the bitmap and has to be drawn again.
void TSurvolListe::ApresPeinture() {
  EffacerSurvol();
  FSurvolActif = false;
  FDernierVoile = TRect{};
  FRectBulle = TRect{};
  FControleSurvole = {};
  FSaisieHtmlSurvolee = nullptr;
  if (!G.TexteRecherche().empty() && G.EtatRecherche() != 0) DessinerBulleRecherche();
}

// Draws the controls that follow the hover as hot when they contain AP and as normal otherwise, so
// one call both lights the new control and puts out the former one.
void TSurvolListe::MettreAJourControlesSurvoles(TPoint AP) {
  const TRect client = G.ClientRect();
  for (TDrawControl* c : G.Controles().Controles()) {
    if (!c->Visible() || !c->Enabled() || !G.Controles().SuitSurvol(c) || !client.Contains(c->Position())) continue;
    c->DessinerEtat(c->ContientPoint(AP), c->TailleZero());
  }
}

// Tells SurvolCellules whether ksControles is needed, that is, whether such controls must be
// redrawn over the feedback.
bool TSurvolListe::ControlesSuivisDansGrille() {
  const TRect client = G.ClientRect();
  for (TDrawControl* c : G.Controles().Controles())
    if (c->Visible() && G.Controles().SuitSurvol(c) && client.Contains(c->Position())) return true;
  return false;
}

THtmlContent* SaisieHtmlAuPoint(TTremalinListe& G, int AX, int AY) {
  constexpr TypeHtmlsInLine saisies = (1u << hiInput) | (1u << hiSelect) | (1u << hiTextArea);
  // The kinds are bits of a mask, one shift for each, so a single hit test looks for the three of
  // them. The first document that gives an element wins.
  for (THtmlDocument* d : G.DocumentsHtmlAuPoint(AX, AY)) {
    THtmlInLine* n = nullptr;
    if (d->HitTestInline(AX, AY, saisies, n) && n) return n;
  }
  return nullptr;
}

// Veils the left part of the rows that hold selected cells, from x = 0 to the right edge of the
// last fixed column, or of the first scrolled column when none is fixed, and closes it with a
// vertical line.
void MarquerLignesSelection(TTremalinListe& G, TCanvas& ACanvas) {
  if (G.AOruOption(SansSelection) || G.Hote().ModeStatistiques()) return;
  std::vector<int32_t> lignes;
  // Rows are gathered without duplicates: cells (2, 5) and (3, 5) give row 5 once. A second veil
  // on the same row would add to the first and make it darker.
  for (const TListCoord& c : G.CellsSelection().Cellules())
    if (std::find(lignes.begin(), lignes.end(), c.Y) == lignes.end()) lignes.push_back(c.Y);
  if (lignes.empty()) return;
  const TColor selection = G.CouleurSelection;
  ACanvas.Pen.Color = selection;
  ACanvas.Pen.Width = 2;
  ACanvas.Pen.Style = TPenStyle::psSolid;
  const TypeCellSelectKind k = G.AOption(goCellSelect) ? ctkCell : ctkRow;
  for (int32_t ligne : lignes) {
    const int col = G.FixedCols() > 0 ? G.FixedCols() - 1 : G.LeftCol();
    TRect v = G.RectCellule(col, ligne, false);
    v.Left = 0;
    // The host may change the rectangle. An empty one ends the loop, so the remaining rows are not
    // marked either.
    G.Hote().DoSelectCustomRect(0, ligne, k, srdLeftColFixedDraw, v);
    if (v.IsEmpty()) break;
    VoilerRect(ACanvas, KAlphaSurvol, v, KSansCouleur, selection);
    ACanvas.MoveTo(v.Right, v.Top);
    ACanvas.LineTo(v.Right, v.Bottom);
  }
  ACanvas.Pen.Width = 1;
}


// The bubble of the type-ahead search: a frame around the searched column, arrows when the search
// range goes on above or below, and the typed text in a tab next to the found row, green when the
// search found it, red (with a bar between the rows) when it only came near.
void TSurvolListe::DessinerBulleRecherche() {
  // The search runs on the column of sort key 1, so the bubble needs that column among the visible
  // ones; without it, or without a sort column, nothing is drawn.
  const std::string nom = FHote.GetNomColonneTri(1);
  int col = -1;
  for (int k = 0; k < G.Colonnes().NombreVisibles() && col < 0; ++k)
    if (TAbstractInfoColonne* c = G.InfoColonneVisible(k); c && c->Nom == nom) col = k;
  if (col < 0 || nom.empty()) return;
  const TListOruDrawInfo& info = G.DrawInfo();
  // A negative bound means no limit on that side: the range then starts at the first data row or
  // ends at the last row.
  const int premiere = FPremiereRecherche >= 0 ? FPremiereRecherche : G.FixedRows();
  const int derniere = FDerniereRecherche >= 0 ? FDerniereRecherche : G.RowCount() - 1;
  TRect b = G.RectCellule(col, G.TopRow(), false);
  // A range that covers the whole list is framed from y = 0, titles included. Otherwise the frame
  // starts at the first row of the range that is in view: with premiere at 40 and TopRow at 50 it
  // starts at row 50.
  b.Top = (premiere < 2 && derniere == G.RowCount() - 1) ? 0 : G.RectCellule(col, std::max(premiere, G.TopRow()), false).Top;
  // When the range ends below the last fully visible row, the frame runs down to the height of the
  // list.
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
  // An index of -1 fails the first test as well, so no result and a result out of view share the
  // same fallback. With TopRow at 10 and the last full row at 20, the anchor is row 15.
  if (ligne < G.TopRow() || ligne > info.LastFullVisibleRow) ligne = G.TopRow() + (info.LastFullVisibleRow - G.TopRow()) / 2;
  const TRect cellule = G.RectCellule(col, ligne, false);
  // Green only for an exact match; the nearest row found (or none) gives the red bar, after the
  // row when the typed text sorts after it.
  const TResultatRecherche& resultat = G.DernierResultatRecherche();
  const bool exact = resultat.Index >= 0 && !resultat.Approche;
  const bool descendant = G.InterfaceurListe() && G.InterfaceurListe()->GetSensTris()[0] == -1;
  // Avant is compared with the sort direction because a descending sort swaps before and after on
  // screen: the bar goes below the row for Avant false in ascending order and for Avant true in
  // descending order.
  const bool apres = resultat.Index >= 0 && resultat.Approche && resultat.Avant == descendant;
  // For a row at y = 100 with a height of 20, p is 120 when the text belongs after the row and 110
  // otherwise.
  const int p = cellule.Top + (apres ? cellule.Height() : cellule.Height() / 2);
  const TColor fond = exact ? CouleurVerte(ThemeSombreActif()) : CouleurRouge(ThemeSombreActif());
  if (!exact) {
    c.Brush.Color = fond;
    c.Pen.Color = CouleurTexteContrastee(fond);
    c.Rectangle(Rect(b.Left, p - 1, b.Right, p + 2));
  }
  const std::string texte = G.TexteRecherche() + " ";
  const int largeur = c.TextWidth(texte) + 2 * h;
  // The tab goes to the left only if it overflows on the right and the left side has more room.
  // With the column from 300 to 400, a grid 450 wide and a tab of 80, 480 exceeds 450 and 300
  // exceeds 50, so it goes left.
  const bool aGauche = b.Right + largeur > G.Width() && b.Left > G.Width() - b.Right;
  c.Font.Color = CouleurTexteContrastee(fond);
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(c);
  FRectBulle = DessinerOngletTexte(g, c, {aGauche ? b.Left : b.Right, p}, 0, texte, aGauche ? 1 : 0, fond,
                                   CouleurTexteContrastee(fond));
  FSurvolActif = true;
}

// Resets the state and stops the timer but paints nothing: the pixels stay until RedessinerSurvol
// or a new paint.
void TSurvolListe::EffacerSurvol() {
  FSurvolCourant = 0;
  FRectSurvolCumul = TRect{};
  OublierSurvolCellule();
  if (FTimer) FTimer->SetEnabled(false);
}

void TSurvolListe::ActiverSurvol() {
  FSurvolActif = true;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { TopSurvol(); };
  }
  // Switching the timer off and on starts the interval again, so the delay counts from the latest
  // feedback.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(KIntervalleSurvol);
  FTimer->SetEnabled(true);
}

// Checks by polling whether the pointer has left the client area, since no mouse move reaches the
// grid from outside it. While the pointer is inside, the timer keeps running; once it is outside,
// EffacerSurvol stops it.
void TSurvolListe::TopSurvol() {
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s || G.ClientRect().Contains(G.ScreenToClient(s->PositionSouris()))) return;
  EffacerSurvol();
  RedessinerSurvol();
}

void TSurvolListe::VoilerSurvol(const TRect& ARect) {
  const TColor c = G.AOruOption(SansSelection) ? KGris7 : G.CouleurSelection;
  VoilerRect(CanvasSurvol(), KAlphaSurvol, ARect, KSansCouleur, c);
  FDernierVoile = ARect;
}

// Gives the left part of a row, from x = 0 to the right edge of its last fixed cell. With two
// fixed columns that cell is column 1. A merged cell widens the rectangle, while top and bottom
// stay those of the row itself.
TRect TSurvolListe::RectCelluleFixeLigne(int ARow) const {
  const int col = G.FixedCols() > 0 ? G.FixedCols() - 1 : G.LeftCol();
  TRect r = G.RectCellule(col, ARow, false);
  TypeFusion f;
  if (G.TrouverFusion({col, ARow}, f)) {
    r.Left = f.Rect.Left;
    r.Right = f.Rect.Right;
  }
  r.Left = 0;
  return r;
}

void TSurvolListe::EncadrerCelluleSurvolee() {
  // Column 0 and the title rows get no frame.
  if (FCelluleSurvolee.X < 1 || FCelluleSurvolee.Y < G.FixedRows()) return;
  RafraichirSurvol();
  TPeintureListe(G).DessinerCadreAccent(CanvasSurvol(), G.RectCellule(FCelluleSurvolee.X, FCelluleSurvolee.Y, true));
  // An assignment and not an added bit: the Ctrl frame replaces the other kinds of feedback.
  FSurvolCourant = ksCadreCtrl;
  ActiverSurvol();
}

// Shows the Ctrl frame without waiting for a mouse move. The result is false when a frame is
// already shown or no cell lies under the point; true means that a cell was found, even one that
// EncadrerCelluleSurvolee declines to frame.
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
  // An in-place editor hosted by the grid keeps the cells as they are under it.
  if (G.EnEditionCellule() || G.AvecControlesEnfants()) return;
  // A move without Ctrl ends the frame even if the key's release was not reported. The cell is
  // forgotten too, so that the rest of this call gives it the normal feedback instead of taking it
  // for an unchanged cell.
  if ((FSurvolCourant & ksCadreCtrl) && !(AShift & ssCtrl)) {
    ToucheRelachee();
    OublierSurvolCellule();
  }
  const TEtatGrille etat = G.EtatGrille();
  // This range test depends on the order of the enumerators: the states of a gesture must stay
  // between egRedimLigne and egDeplacementColonne.
  const bool geste = etat >= egRedimLigne && etat <= egDeplacementColonne;
  if (AShift & (ssLeft | ssRight | ssMiddle)) {
    if (!geste) RafraichirSurvol();
    return;
  }
  // Over a row's or column's edge the cursor tells of the sizing; no feedback of what a click selects.
  if ((G.EtatSurvol() == egRedimLigne || G.EtatSurvol() == egRedimColonne) && etat != egRedimLigne &&
      etat != egRedimColonne) {
    RafraichirSurvol();
    OublierSurvolCellule();  // the feedback comes back once the pointer leaves the edge
    return;
  }
  G.CalculerInfosDessin();
  TListCoord c = G.CoordDepuisPoint(AX, AY);
  if (c.X < 0 || c.Y < 0) {
    if (FSurvolCourant != 0 || ControleSurvole() || FSaisieHtmlSurvolee) {
      // Redrawing comes before clearing here: RedessinerSurvol still needs the ksControles bit to
      // put out the controls that follow the hover.
      RedessinerSurvol();
      EffacerSurvol();
    }
    return;
  }
  const TRect cellule = G.RectCellule(c.X, c.Y, false);
  // From here on the order is a priority: the first target that takes the point ends the call, and
  // the cell's own feedback comes last.
  if (G.Enabled() && SurvolControle(AShift, AX, AY)) return;
  if (SurvolSaisieHtml(AX, AY)) return;
  if (c.Y >= G.FixedRows() && SurvolCumul(c, AX, cellule)) return;
  // The pointer has just left a group row's triangle or button. This move only removes the hot
  // drawing; the cell's own feedback comes with the next one.
  if (FSurvolCourant & ksCumul) {
    EffacerSurvol();
    RedessinerSurvol();
    G.Cursor = G.NormalCursor;
    return;
  }
  // Moves within one cell cost no repaint, unless a control that follows the hover has to change
  // state.
  if (c == FCelluleSurvolee && !ChangementMemeCellule(AShift, AX, AY)) return;
  // A merged cell is treated through its origin, so the feedback covers the whole merged area.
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
    SurvolCellules(AShift, AX, AY, r);
  else
    SurvolTitres(AX, AY, r);
}

// A drawn control of the data cells under the pointer takes the hover: it is drawn hot, gets the
// moves and gives the cursor.
bool TSurvolListe::SurvolControle(TShiftState AShift, int AX, int AY) {
  TDrawControl* d = ControleDessineAuPoint(G.Controles(), AX, AY, {dckInnerCells}, false);
  if (!d) {
    if (ControleSurvole()) RedessinerSurvol();  // which lets it go
    return false;
  }
  if (TDrawControl* precedent = ControleSurvole(); d != precedent) {
    // The reference is emptied before MouseLeave and the refresh, otherwise a RedessinerSurvol on
    // the way would send MouseLeave a second time. The new one is set after the refresh, because
    // RedessinerSurvol empties it.
    FControleSurvole = {};
    if (precedent) precedent->MouseLeave();
    RafraichirSurvol();
    FControleSurvole = TReferenceFaible<TDrawControl>(IPtr<TDrawControl>(d));
    d->MouseEnter();
    d->DessinerEtat(true, d->TailleZero());
    ActiverSurvol();
    // With the cell forgotten, its veil returns when the pointer leaves the control but stays in
    // the same cell.
    OublierSurvolCellule();
  }
  d->MouseMove(AShift, AX, AY);
  G.Cursor = d->CurseurAuPoint(AX, AY, static_cast<TCurseur>(G.NormalCursor));
  // Lets RedessinerSurvol know that it has to give the normal cursor back.
  FCurseurChange = true;
  return true;
}

// An input element of an HTML cell: framed and veiled in the selection colour, with the click
// cursor.
bool TSurvolListe::SurvolSaisieHtml(int AX, int AY) {
  THtmlContent* n = SaisieHtmlAuPoint(G, AX, AY);
  if (!n) {
    if (FSaisieHtmlSurvolee) {
      RedessinerSurvol();
      G.Cursor = G.NormalCursor;
    }
    return false;
  }
  if (n != FSaisieHtmlSurvolee) {
    RafraichirSurvol();
    // Set after the refresh, since RedessinerSurvol resets this pointer. It serves only for
    // comparison with the element found at the next move.
    FSaisieHtmlSurvolee = n;
    const TRect zone = n->ZoneRect();
    VoilerRect(CanvasSurvol(), KAlphaSurvol, zone, G.CouleurSelection, G.CouleurSelection);
    FDernierVoile = zone;
    ActiverSurvol();
    OublierSurvolCellule();
  }
  G.Cursor = KCurseurClic;
  FCurseurChange = true;
  return true;
}

// The triangle and the buttons of a group row are drawn hot under the pointer.
bool TSurvolListe::SurvolCumul(const TListCoord& ACell, int AX, const TRect& ARect) {
  TypeInfoCumul cumul;
  TypeInfosCell description;
  // Rows at FLevelMax or deeper are not group rows here: with FLevelMax at 3, levels below 3 are
  // handled.
  if (!G.InfosCumulCellule(ACell.X, ACell.Y, cumul, description) || cumul.FLevel >= cumul.FLevelMax) return false;
  TPeintreCellules& p = *G.Peintre();
  const TListOruDrawState etat =
      G.EstLigneSelectionnee(ACell.Y - G.FixedRows() + 1) ? EtatCellule(gdSelected) : TListOruDrawState{0};
  const TRect ligne = Rect(0, ARect.Top, ARect.Right, ARect.Bottom);
  TRect zone{};
  TypeBoutonCumul bouton{};
  bool triangle = false;
  if (p.DansPrefixeCumul(cumul, AX) && cumul.EstDeployable()) {
    // A group without children has an active triangle only when its children are still to be
    // computed.
    if (!G.LigneAvecFils(cumul.NumeroArticle) && cumul.GestionFlecheSansFils != xi::gfssACalculer) return false;
    zone = Rect(p.IndentationCumul(cumul, true), ARect.Top, p.LargeurPrefixeCumul(cumul), ARect.Bottom);
    triangle = true;
  } else if (p.BoutonCumulEnX(cumul, AX, bouton) >= 0) {
    zone = Rect(p.PositionBoutonCumul(cumul, bouton), ARect.Top, p.FinBoutonCumul(cumul, bouton), ARect.Bottom);
  } else {
    return false;
  }
  // The zone includes the row's top and bottom, so the same button on the next row counts as a new
  // zone. Moves inside one zone draw nothing; EffacerSurvol empties the stored zone, which makes
  // it be drawn again after a paint.
  if (zone != FRectSurvolCumul) {
    RedessinerSurvol();
    FRectSurvolCumul = zone;
    if (triangle)
      (void)p.DessinerPrefixeCumul(CanvasSurvol(), cumul.NumeroArticle, ligne, cumul, etat, true);
    else
      p.DessinerBoutonCumul(CanvasSurvol(), zone, cumul, etat, bouton, true);
    FSurvolCourant |= ksCumul;
    ActiverSurvol();
  }
  // The mouse handling gave the normal cursor before the hover: the zone's comes back at each move.
  G.Cursor = KCurseurClic;
  FCurseurChange = true;
  return true;
}

// Tells whether the hot state of an overlay control must change although the cell is the same: the
// control under the pointer is not hot yet, or another one still is. On true, SurvolerPoint goes
// on and rebuilds the cell's feedback.
bool TSurvolListe::ChangementMemeCellule(TShiftState AShift, int AX, int AY) {
  bool changement = false;
  TDrawControl* d = ControleDessineAuPoint(G.Controles(), AX, AY, {dckInnerCellsOverlay}, false);
  if (d) {
    d->MouseMove(AShift, AX, AY);
    G.Cursor = d->CurseurAuPoint(AX, AY, static_cast<TCurseur>(G.NormalCursor));
    FCurseurChange = true;
    if (!(d->Etat() & EtatSurvol)) changement = true;
  }
  for (TDrawControl* c : G.Controles().Controles()) {
    if (c == d || !G.Controles().SuitSurvol(c) || !(c->Etat() & EtatSurvol)) continue;
    changement = true;
    G.Cursor = G.NormalCursor;
  }
  return changement;
}

// Works in two passes: it first collects in f the kinds of feedback wanted, then refreshes the
// picture and draws them from bottom to top: column overlay, veil, controls.
void TSurvolListe::SurvolCellules(TShiftState, int AX, int AY, const TRect& ARect) {
  const TListCoord c = FCelluleSurvolee;
  uint8_t f = 0;
  for (TDrawControl* d : G.Controles().Controles())
    if (G.Controles().SuitSurvol(d) && (d->Etat() & EtatSurvol)) d->DessinerEtat(false, d->TailleZero());
  const TypeCellSelectKind k = FHote.DoSelectKind(c.X, c.Y);
  const bool creation = G.EstLigneCreation(c);
  if (k != ctkNoSelection && (creation || G.EstCelluleSelectionnable(c, true))) f |= ksVoile;
  // The column's own overlay, offered on data rows and on the creation row.
  TAbstractInfoColonne* colonne = (c.Y >= G.FixedRows() || creation) ? G.InfoColonneVisible(c.X) : nullptr;
  if (colonne) {
    // This first call serves to learn whether the column wants a refresh; if it sets rafraichir to
    // false, ksColonne stays off. Otherwise the overlay is drawn again after RafraichirSurvol, on
    // top of the restored picture.
    bool rafraichir = true;
    colonne->DessinerCelluleOverlay(c.X, c.Y, ARect, &CanvasSurvol(), creation, rafraichir);
    if (rafraichir) f |= ksColonne;
  }
  if (ControlesSuivisDansGrille()) f |= ksControles;
  if (f == 0) {
    if (FSurvolCourant != 0) RedessinerSurvol();
    FSurvolCourant = 0;
    return;
  }
  RafraichirSurvol();
  if (f & ksColonne) {
    bool rafraichir = true;
    colonne->DessinerCelluleOverlay(c.X, c.Y, ARect, &CanvasSurvol(), creation, rafraichir);
  }
  const TListOruDrawInfo& info = G.DrawInfo();
  if ((f & ksVoile) && (c.Y >= G.FixedRows() || creation)) {
    TRect r = ARect;
    // The rectangle grows by the width of the grid lines so that the veil covers them too, then is
    // cut at the top of the grid and at the end of the list.
    r.Inflate(info.EffectiveVertLineWidth, info.EffectiveHorzLineWidth);
    r.Top = std::max(0, r.Top);
    r.Bottom = std::min(r.Bottom, info.ListBoundaryY - info.EffectiveHorzLineWidth);
    const TRect ligne = Rect(0, r.Top, info.ListBoundaryX - info.EffectiveVertLineWidth, r.Bottom);
    const TRect colonneRect = Rect(r.Left, 0, r.Right, info.ListBoundaryY - info.EffectiveHorzLineWidth);
    TRect v = (creation || k == ctkRow) ? ligne : (k == ctkCol ? colonneRect : r);
    // The host has the last word on the area; an empty rectangle cancels the veil.
    G.Hote().DoSelectCustomRect(c.X, c.Y, k, srdCellOverlay, v);
    if (v.IsEmpty()) f &= static_cast<uint8_t>(~ksVoile);
    bool apresBoutons = false;
    TypeInfoCumul cumul;
    TypeInfosCell cellule;
    if (G.InfosCumulCellule(c.X, c.Y, cumul, cellule)) {
      if (cumul.FLevel < cumul.FLevelMax && !cumul.AOption(xi::ocSelectionnable)) f &= static_cast<uint8_t>(~ksVoile);
      apresBoutons = cumul.DessinCumul == xi::dcCellule || cumul.DessinCumul == xi::dcCustom;
      // The veil starts after the group row's buttons, which keep their normal look.
      if (apresBoutons) v.Left = std::max(v.Left, G.Peintre()->FinBoutonsCumul(cumul));
    }
    if (f & ksVoile) {
      VoilerSurvol(v);
      // The row's fixed part gets a second veil when the first does not reach it. A whole-row veil
      // starts at x = 0 and already covers it, so another would darken it twice.
      if (v.Left >= 1 && k != ctkCol && !apresBoutons) {
        TRect v2 = RectCelluleFixeLigne(c.Y);
        v2.Top = v.Top;
        v2.Bottom = v.Bottom;
        G.Hote().DoSelectCustomRect(c.X, c.Y, k, srdLeftColOverlay, v2);
        if (!v2.IsEmpty()) VoilerRect(CanvasSurvol(), KAlphaSurvol, v2, KSansCouleur,
                                      G.AOruOption(SansSelection) ? KGris7 : G.CouleurSelection);
      }
    }
    if (G.AOruOption(AvecModification) && creation) {
      CanvasSurvol().Brush.Color = G.Peintre()->Palette().FJeuCouleurs.CouleurFoncee;
      CanvasSurvol().FrameRect(ligne);
      // Set even if the veil was refused above: the frame is on screen, so f must not be 0 or the
      // timer that removes it would not be armed.
      f |= ksVoile;
    }
  }
  if (f & ksControles) MettreAJourControlesSurvoles({AX, AY});
  FSurvolCourant = f;
  if (f != 0) ActiverSurvol();
}

void TSurvolListe::SurvolTitres(int AX, int AY, const TRect& ARect) {
  const TListCoord c = FCelluleSurvolee;
  // Column 0 offers no sort when it holds the check boxes.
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
    // The permission depends on the exact point as well as on the column, so it can differ from
    // one part of a title to another.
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
    // Nothing is shown at this point of the title. The cell is forgotten so that the next move in
    // the same title asks again.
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
  ActiverSurvol();
}
