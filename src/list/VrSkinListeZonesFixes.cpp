// The list panel's fixed bottom rows and fixed right columns as the user meets them: their cells
// follow the grid's counts, the drawn controls their cells place are hot under the pointer, pressed
// and clicked like the grid's, and a right column's title sorts the list.
#include "list/VrSkinListe.h"

#include "list/HintsHtmlListe.h"
#include "list/PeintreCellules.h"
#include "list/TypeInfoColonne.h"

// Called for changed row or column counts: bottom rows hold one cell per grid column, right
// columns one per grid row plus their footers.
void TVrCustomSkinListe::AjusterCellulesZonesFixes() {
  FZonesFixes->AjusterCellulesLignesBas();
  FZonesFixes->AjusterCellulesColonnesDroite();
  FARecalculer = true;
}

void TVrCustomSkinListe::SetNombreFixedBottomRows(int N) {
  FZonesFixes->SetNombreFixedBottomRows(N);
  // The export menu is made again for the new rows.
  if (FAscenseurV->AUnBouton(bExport)) FAscenseurV->ConstruireMenuExport();
  FARecalculer = true;
}

// Compares column numbers, not objects, and skips entries without a column.
bool TVrCustomSkinListe::EstColonneFixeDroite(int ANumero) {
  for (int i = 0; i < FZonesFixes->NombreColonnesDroite(); ++i) {
    const TAbstractInfoColonne* c = FZonesFixes->ColonneDroite(i).InfoColonne;
    if (c && c->Numero == ANumero) return true;
  }
  return false;
}

bool TVrCustomSkinListe::SurfaceControlesZonesFixes(TypeDrawCtrlKind AGenre, TSurfaceControles& ASurface) {
  // For a kind outside the fixed areas ASurface is left untouched.
  if (!TZonesFixesListe::EstGenreZoneFixe(AGenre)) return false;
  // While an area has no painted image, its controls get the panel's own canvas instead.
  ASurface.Canvas = ASurface.CanvasSurvol = FZonesFixes->CanvasControles(AGenre, &Canvas());
  ASurface.Proprietaire = this;
  return true;
}

// The hovered control is held by a weak reference: once it is destroyed this gives null, and the
// hover does not keep it alive.
TDrawControl* TVrCustomSkinListe::ControleZoneFixeSurvole() const { return FControleZoneFixeSurvole.Verrouiller().get(); }

void TVrCustomSkinListe::OublierControleZoneFixeSurvole() {
  TDrawControl* c = ControleZoneFixeSurvole();
  // Cleared before MouseLeave runs, so that code reached from there already finds no hovered
  // control.
  FControleZoneFixeSurvole = {};
  if (!c) return;
  c->MouseLeave();
  FZonesFixes->DessinerEtatControle(c, false);
  TVrSkinPanel::Invalidate();
}

// The pointer is offered to the statistics headers, then to the drawn controls, then to the cells.
// The first two return early, so OnMouseMove is raised only when neither takes the move.
void TVrCustomSkinListe::MouseMove(TShiftState AShift, int AX, int AY) {
  TVrSkinPanel::MouseMove(AShift, AX, AY);
  if (FStatistiques->SurvolEnTetes(AShift, AX, AY)) return;
  // A drawn control of a fixed area takes the move: drawn hot, it gives the cursor.
  TPoint local;
  // Disabled controls are included here, for their cursor and hot state; presses, clicks and hints
  // pass false and skip them.
  if (TDrawControl* c = FZonesFixes->DrawControlAuPoint({AX, AY}, true, local)) {
    // Moves inside the same control cause no redraw; entering another one first ends the hover of
    // the former.
    if (c != ControleZoneFixeSurvole()) {
      OublierControleZoneFixeSurvole();
      FControleZoneFixeSurvole = TReferenceFaible<TDrawControl>(IPtr<TDrawControl>(c));
      c->MouseEnter();
      FZonesFixes->DessinerEtatControle(c, true);
      TVrSkinPanel::Invalidate();
    }
    c->MouseMove(AShift, local.X, local.Y);
    Cursor = c->CurseurAuPoint(local.X, local.Y, static_cast<TCurseur>(FListe->Cursor));
    return;
  }
  OublierControleZoneFixeSurvole();
  // True only when the hovered cell changes, so that moving about inside one cell asks for no
  // repaint.
  if (FZonesFixes->Survoler({AX, AY})) {
    const TListCoord c = FZonesFixes->CelluleSurvolee();
    // The grid's normal cursor stands unless the column answers with a nonzero one.
    int curseur = FListe->NormalCursor;
    if (!(c == TListCoord::Aucune())) {
      TListCoord cell;
      if (FZonesFixes->ZoneSurvolee() == fckFixedBottomRow) {
        if (TAbstractInfoColonne* col = FZonesFixes->LigneBasAuPoint({AX, AY}, cell))
          if (const TCursor k = col->GetFixedBottomCursor(AX, AY, cell.X, cell.Y)) curseur = k;
      } else if (TAbstractInfoColonne* col = FZonesFixes->ColonneDroiteAuPoint({AX, AY}, cell)) {
        if (const TCursor k = col->GetFixedRightCursor(AX, AY, cell.X, cell.Y)) curseur = k;
      }
    }
    Cursor = curseur;
    TVrSkinPanel::Invalidate();
  }
  if (OnMouseMove) OnMouseMove(this, AShift, AX, AY);
}

// In the statistics mode the left press goes to the headers, otherwise to an enabled drawn
// control. The focus then goes to the grid rather than to this panel.
void TVrCustomSkinListe::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrSkinPanel::MouseDown(AButton, AShift, AX, AY);
  if (AButton == TBoutonSouris::mbLeft) {
    if (FStatistiques->Actif()) {
      (void)FStatistiques->AppuiEnTetes(AShift, AX, AY);
    } else {
      TPoint local;
      if (TDrawControl* c = FZonesFixes->DrawControlAuPoint({AX, AY}, false, local)) c->MouseDown(AShift, local.X, local.Y);
    }
  }
  // A double click arrives as a press carrying ssDouble, so it comes after the single press has
  // been handled.
  if (AShift & ssDouble) DoubleClicZonesFixes({AX, AY});
  if (FListe->CanFocus()) FListe->SetFocus();
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, AX, AY);
}

void TVrCustomSkinListe::DoubleClicZonesFixes(TPoint APoint) {
  TListCoord cell;
  if (TAbstractInfoColonne* col = FZonesFixes->LigneBasAuPoint(APoint, cell)) {
    col->DoubleClickFixedBottomRow(cell.X, cell.Y);
    return;
  }
  if (TAbstractInfoColonne* col = FZonesFixes->ColonneDroiteAuPoint(APoint, cell)) {
    // The edit procedure needs both variables, but their values are not read afterwards.
    TypeToucheDeValidation touche = tvAucune;
    bool continuer = false;
    col->AppliquerProcedureEdition(cell.X, cell.Y, touche, continuer);
    Invalidate();
  }
}

std::string TVrCustomSkinListe::HintSiTronque(const TypeInfosCell& AInfos, const TRect& ARect) {
  const std::string texte = !AInfos.FHint.empty() ? AInfos.FHint : AInfos.FTexte;
  // A hint of the cell's own is given whether or not the text fits; the measuring below concerns
  // plain text.
  if (texte.empty() || !AInfos.FHint.empty()) return texte;
  TCanvas& c = FListe->CanvasGrille();
  // The style is put back because this canvas belongs to the grid, not to the hint.
  const TFontStyles avant = c.Font.Style;
  c.Font.Style = AInfos.FFontStyle;
  const int largeur = c.TextWidth(texte);
  c.Font.Style = avant;
  // The margin counts on both sides: a 100 pixel cell with a margin of 3 leaves 94, so a text of
  // 94 gives no hint and one of 95 does.
  const int disponible = ARect.Width() - 2 * FListe->Peintre()->Metriques().MargeStd();
  return largeur > disponible ? texte : std::string();
}

// Looks under the pointer for a control, then a bottom row, then a right column. The areas tested
// are those of the last painting.
std::string TVrCustomSkinListe::HintZonesFixes(TPoint APoint) {
  const int taille = FListe->TaillePoliceCellules();
  TPoint local;
  if (TDrawControl* c = FZonesFixes->DrawControlAuPoint(APoint, false, local))
    return HintHtmlControle(c->HintAuPoint(local.X, local.Y), {clNone, clNone, clNone}, 0, taille);
  // Sets the font before HintSiTronque measures with the same canvas.
  FListe->PreparerPolice(FListe->CanvasGrille());
  TListCoord cell;
  if (TAbstractInfoColonne* col = FZonesFixes->LigneBasAuPoint(APoint, cell))
    return HintHtmlControle(col->HintFixedBottomRow(cell.Y), {clNone, clNone, clNone}, 0, taille);
  TAbstractInfoColonne* col = FZonesFixes->ColonneDroiteAuPoint(APoint, cell);
  if (!col || cell.X < 0) return {};
  const TypeFixedCell& fixe = FZonesFixes->ColonneDroite(cell.X).Cellules[static_cast<size_t>(cell.Y)];
  std::string texte;
  TypeInfosCell infos;
  TListOruDrawState etat = 0;
  // In a right column, Y counts the grid's rows and then the footers: with 20 rows, Y = 21 is
  // footer 1.
  if (cell.Y >= FListe->RowCount()) {
    if (col->GetFixedInfosCell(0, fckFooter, cell.Y - FListe->RowCount(), etat, infos)) texte = HintSiTronque(infos, fixe.Rect);
  } else if (cell.Y >= FListe->FixedRows()) {
    uint32_t numero = 0;
    // A row without an article number gets no hint.
    if (FListe->NumeroArticleLigne(cell.Y, numero) && numero != 0 &&
        col->GetFixedInfosCell(numero, fckFixedRightCol, cell.Y, etat, infos))
      texte = HintSiTronque(infos, fixe.Rect);
  } else {
    // The column's own title hint comes first; failing that, its special title is measured against
    // the title's area, which may span several cells.
    texte = col->HintCelluleTitre();
    if (texte.empty() && col->GetTitleInfosCellAtypique(cell.Y, etat, infos)) texte = HintSiTronque(infos, fixe.RectTitre);
  }
  return HintHtmlControle(texte, {clNone, clNone, clNone}, 0, taille);
}

// The left release completes the click of a drawn control or of a statistics header, then the
// titles of the right columns are tested.
void TVrCustomSkinListe::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TVrSkinPanel::MouseUp(AButton, AShift, AX, AY);
  if (AButton == TBoutonSouris::mbLeft) {
    if (FStatistiques->Actif()) {
      FStatistiques->RelacherEnTetes();
    } else {
      FListe->DefinirEtatGrille(egNormal);
      TPoint local;
      // The control is looked up again at the release point, so the click goes to the one under
      // the pointer now, not to the one that took the press.
      if (TDrawControl* c = FZonesFixes->DrawControlAuPoint({AX, AY}, false, local)) ClicControleZoneFixe(c, {AX, AY}, AShift, local);
      FListe->RelacherControles();
    }
  }
  // The title of a right column sorts the list as the grid's titles do.
  for (int k = 0; k < FZonesFixes->NombreColonnesDroite(); ++k) {
    TypeFixedRightCol& droite = FZonesFixes->ColonneDroite(k);
    if (!droite.InfoColonne) continue;
    // Bounded by the cells present, as the vector may not yet match the grid's row count.
    const int titres = std::min<int>(FListe->FixedRows(), static_cast<int>(droite.Cellules.size()));
    for (int r = 0; r < titres; ++r)
      if (droite.Cellules[static_cast<size_t>(r)].RectTitre.Contains({AX, AY})) {
        TrierSurClicTitre(droite.InfoColonne->Nom, AX, AY);
        // Leaves the column's title rows after one hit, so that a title covering several of them
        // sorts once for that column.
        break;
      }
  }
  TVrSkinPanel::Invalidate();
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, AX, AY);
}

void TVrCustomSkinListe::ClicControleZoneFixe(TDrawControl* AControle, TPoint APoint, TShiftState AShift, TPoint ALocal) {
  const TypeDrawCtrlKind zone = FListe->Controles().GenreDrawControl(AControle);
  TListCoord cell;
  TAbstractInfoColonne* colonne = zone == dckFixedBottomCells ? FZonesFixes->LigneBasAuPoint(APoint, cell)
                                                               : FZonesFixes->ColonneDroiteAuPoint(APoint, cell);
  // Stays 0 for bottom rows, titles and footers: only a data row of a right column has an article
  // to report.
  uint32_t numero = 0;
  if (zone == dckFixedRightCells && cell.Y >= FListe->FixedRows() && cell.Y < FListe->RowCount())
    (void)FListe->NumeroArticleLigne(cell.Y, numero);
  // The control's own click and release run before the list's event.
  AControle->Click();
  (void)AControle->MouseUp(AShift, ALocal.X, ALocal.Y);
  if (OnDrawControlClick) OnDrawControlClick(AControle, numero, colonne, zone);
}

// No further move will arrive to end the hover, so the control and the statistics headers are
// released here.
void TVrCustomSkinListe::MouseLeave() {
  TVrSkinPanel::MouseLeave();
  OublierControleZoneFixeSurvole();
  if (FStatistiques) FStatistiques->OublierSurvol();
}
