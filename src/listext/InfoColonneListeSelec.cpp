/*
 * Supplies, paints and edits the cells of one content column of a selection list, or of its check
 * box column, from what the list's content provider answers. GetInfosCell describes the cells that
 * a text, a box or an HTML document sums up, and returns false for those left to the column's own
 * painting. That painting follows one order: display options, merge, content, buttons, drawing,
 * then the provider's closing call. Grouping lines, bottom rows and titles follow variants of this
 * path. Content rows count from 0 below the grid's fixed rows, so row numbers are converted at the
 * entry of the methods.
 */
#include "listext/InfoColonneListeSelec.h"

#include <algorithm>

#include "graphics/VrDPI.h"
#include "forms/Theme.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"
#include "listext/VrListeSelec.h"

namespace {
// The gd... states are bit positions while AState is a mask: a state at position 3 is tested with
// 1 << 3 = 8. Using the position itself as a mask would test other states.
constexpr TListOruDrawState Bit(TOruDrawState A) { return static_cast<TListOruDrawState>(1u << A); }
}  // namespace

void TInfoColonneListeSelec::Creer(const std::string& ANom, int32_t ALargeur, const std::string& AHint,
                                   bool AEditable) {
  CreateNom(ANom, ALargeur, AHint);
  FEditable = AEditable;
}

// True only when a text with its alignment, font styles and colour is enough to show the cell,
// since that is all GetInfosCell passes on for a standard text. An option that the description
// cannot carry has to be tested here, or it would be lost without notice. Two equal values in
// RowsViewAFusionner mean that no rows are merged.
bool TInfoColonneListeSelec::EstCelluleSimple(const TypeOptionsAffichageCellule& o) {
  return o.FTypeCellule == caa_Standard && !o.FFixedCell && o.FBoutonsCellule.empty() && !o.FusionLigneEntiere &&
         o.ColsContenuAFusionner.empty() && o.RowsViewAFusionner[0] == o.RowsViewAFusionner[1] && o.Indentation <= 0 &&
         o.MargeGauche <= 0 && o.MargeDroite <= 0 && !o.FontColorMemeSurSelection &&
         o.BrushStyle == TBrushStyle::bsSolid;
}

// The box keeps its frame when there is no provider or no content row, as for the general box of
// the title, which has rank -1. Otherwise one reason is enough to drop it: the pseudo-mixed state,
// a passive box or a box declared frameless.
bool TInfoColonneListeSelec::CocheAvecCadre(int32_t ARang) {
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!contenu || ARang < 0) return true;
  return FListeSelec->GetEtatCoche(ARang) != cEtatPseudoMixte && !contenu->EstCochePassive(FListeSelec, ARang) &&
         !contenu->EstCocheSansCadre(ARang);
}

// The background is filled before the box is looked up, so a row without a box is still repainted.
// AvantDessinCoche returning false ends the work; otherwise the standard box goes into r, the
// rectangle that was handed to the provider.
void TInfoColonneListeSelec::PeindreCoche(TPeintreCellules& APeintre, int32_t ARang, const TRect& ACellule,
                                          TListOruDrawState AState) {
  APeintre.FillStdCell(ACellule, AState);
  const TypeCocheSelec coche = FListeSelec->CocheAffichee(ARang, false);
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (coche == csPasDeCoche || !contenu) return;
  TRect r = ACellule;
  if (!contenu->AvantDessinCoche(FListeSelec, ARang, r, FListeSelec->GetEtatCoche(ARang),
                                 &APeintre.Hote().CanvasPeinture()))
    return;  // the provider painted it
  (void)APeintre.DrawStdCoche(r, coche, false, CocheAvecCadre(ARang));
}

// Returning false means that no description is given, either because the column paints the cell
// itself or because there is nothing to show. AState belongs to the caller: the selected bit may
// be cleared in it even when the answer is false.
bool TInfoColonneListeSelec::GetInfosCell(uint32_t ANumero, TListOruDrawState& AState, TypeInfosCell& AInfosCell) {
  // Line numbers start at 1 and content rows at 0: number 1 is row 0, and number 0 gives -1, which
  // the tests on rang below keep away from the provider's row calls.
  const int32_t rang = static_cast<int32_t>(ANumero) - 1;
  if (EstColonneCoches()) {
    // On screen the column paints the box itself, so that the provider may paint it first
    // (AvantDessinCoche); searches, hints, copies and exports read the description.
    if (OruStringList && OruStringList->PeintureEnCours() && !OruStringList->EstPeintureSansHandle()) return false;
    TypeCocheSelec coche = FListeSelec->CocheAffichee(rang, false);
    if (coche == csPasDeCoche) return false;
    AInfosCell.CreateCoche(coche, false, CocheAvecCadre(rang));
    return true;
  }
  bool afficher = true;
  const bool selectionnee = (AState & Bit(gdSelected)) != 0;
  TypeOptionsAffichageCellule o = FListeSelec->OptionsAffichageCellule(FColContenu, rang, selectionnee, afficher);
  // The bit is only taken away here, never added: a provider can refuse the selection colours for
  // a cell, but a cell that is not selected does not become so through this path.
  if (!o.FEstSelectionne) AState &= static_cast<TListOruDrawState>(~Bit(gdSelected));
  // A cell with more than a text is painted by the column itself.
  TContenuSelec* contenu = FListeSelec->Contenu();
  // This test comes before the one on afficher because a hidden cell that has a picture is still
  // painted by DessinerCellule. EstCelluleSimple is tried first, which spares the provider the
  // picture and glyph calls when the options already decide.
  if (contenu && rang >= 0) {
    TypeOptionsAffichageImageCellule io = TypeOptionsAffichageImageCellule::Create();
    if (!EstCelluleSimple(o) || contenu->GetImageCellule(FListeSelec, FColContenu, rang, io) ||
        contenu->GetInfoCharCellule(FListeSelec, FColContenu, rang, io).Initialized())
      return false;
  }
  if (!afficher) return false;
  // A cell the provider shows as HTML, when the list allows documents in its cells.
  // The provider's own document is the one shown, so that its links and parts answer the mouse.
  if (o.FAfficherEnHtml && FListeSelec->Option(cSelecAvecDocumentHtml)) {
    // Without a provider, a content row or a document, the cell's text is itself taken as the HTML
    // source.
    if (THtmlDocument* d = contenu && rang >= 0 ? contenu->GetDocumentHtml(FListeSelec, FColContenu, rang) : nullptr)
      AInfosCell.CreateHtmlCache(d);
    else
      AInfosCell.CreateHtmlStd(FListeSelec->TexteCellule(FColContenu, rang));
    return true;
  }
  AInfosCell.CreateStd(FListeSelec->TexteCellule(FColContenu, rang), o.HAlign, "");
  AInfosCell.SetFontStyle(o.FontStyles);
  // clNone stands for no colour chosen, so the description keeps the one it has.
  if (o.FontColor != clNone) AInfosCell.FFontColor = o.FontColor;
  return true;
}

// Turns a content column into its place in the grid: its position among the visible columns, plus
// one when the check column takes grid column 0. With visible columns {4, 2, 7}, content column 2
// is grid column 1, or 2 in check mode. The result is -1 for a column that is hidden or beyond the
// grid's current column count, and callers must test it before using it as an index.
int32_t TInfoColonneListeSelec::ColonneGrille(int32_t AColContenu) const {
  const std::vector<int32_t>& visibles = FListeSelec->ColonnesVisibles();
  const auto it = std::find(visibles.begin(), visibles.end(), AColContenu);
  if (it == visibles.end()) return -1;
  const int32_t g = static_cast<int32_t>(it - visibles.begin()) + (FListeSelec->ModeCoche() ? 1 : 0);
  return OruStringList && g >= OruStringList->ColCount() ? -1 : g;
}

// Enlarges ARect to the merged area that holds the cell, and sets AColAffichee to the content
// column shown there. Callers must therefore read the content after this call, with the column it
// returns. Merging the whole row takes precedence over a list of columns; merging rows is added to
// either. ADecaler moves a column run one pixel to the right, as the bottom rows ask.
void TInfoColonneListeSelec::Fusionner(int32_t ARang, TRect& ARect, int32_t& AColAffichee,
                                       const TypeOptionsAffichageCellule& o, bool ADecaler) {
  if (!OruStringList) return;
  TTremalinListe& g = *OruStringList;
  const int32_t ligne = ARang + g.FixedRows();
  const std::vector<int32_t>& visibles = FListeSelec->ColonnesVisibles();
  // In check mode the merge starts at grid column 1, so that the boxes stay visible.
  if (o.FusionLigneEntiere) {
    // The whole row, from the first data column to the last, within the visible area.
    const int32_t premiere = FListeSelec->ModeCoche() ? 1 : 0, derniere = g.ColCount() - 1;
    if (premiere <= derniere && !visibles.empty()) {
      const TRect ligneEntiere = g.RectCellules(premiere, ligne, derniere, ligne, false, true);
      // When no part of the row is visible the cell keeps its own bounds, though the first visible
      // column still becomes the one shown.
      if (!ligneEntiere.IsEmpty()) {
        ARect.Left = ligneEntiere.Left;
        ARect.Right = ligneEntiere.Right;
      }
      AColAffichee = visibles.front();
    }
  } else if (!o.ColsContenuAFusionner.empty()) {
    std::vector<int32_t> colonnes;
    // Hidden columns are left out, so the columns on either side of a hidden one can form a single
    // run.
    for (int32_t c : o.ColsContenuAFusionner)
      if (const int32_t gc = ColonneGrille(c); gc >= 0) colonnes.push_back(gc);
    // The provider may list the columns in any order and more than once. The search for runs
    // compares neighbours, so it needs them sorted, and a duplicate would cut a run: in {2, 2, 3}
    // the second 2 is not 2 + 1.
    std::sort(colonnes.begin(), colonnes.end());
    colonnes.erase(std::unique(colonnes.begin(), colonnes.end()), colonnes.end());
    const int32_t decalage = FListeSelec->ModeCoche() ? 1 : 0;
    // Each pass takes one run of adjacent grid columns: {1, 2, 4} gives 1 to 2, then 4. The cell
    // joins the run that contains its horizontal middle. The right edge is excluded, so a middle
    // lying on a border belongs to one run only.
    for (size_t i = 0; i < colonnes.size();) {
      size_t j = i;
      while (j + 1 < colonnes.size() && colonnes[j + 1] == colonnes[j] + 1) ++j;
      TRect gauche = g.RectCellule(colonnes[i], ligne, true), droite = g.RectCellule(colonnes[j], ligne, true);
      TRect run{gauche.Left, gauche.Top, droite.Right, droite.Bottom};
      if (ADecaler) ++run.Left, ++run.Right;
      const int32_t milieu = (ARect.Left + ARect.Right) / 2;
      if (milieu >= run.Left && milieu < run.Right) {
        ARect.Left = run.Left;
        ARect.Right = run.Right;
        // The run shows the content of its leftmost column. Removing decalage undoes the shift
        // added by ColonneGrille, which makes the grid column an index into visibles again.
        AColAffichee = visibles[static_cast<size_t>(colonnes[i] - decalage)];
        break;
      }
      i = j + 1;
    }
  }
  // The two rows may come in either order: {5, 3} with one fixed row covers grid rows 4 to 6. Only
  // the top and bottom change here, so the width found by the column merge is kept.
  if (o.RowsViewAFusionner[0] != o.RowsViewAFusionner[1]) {
    const int32_t gc = ColonneGrille(AColAffichee);
    if (gc >= 0) {
      const int32_t haut = std::min(o.RowsViewAFusionner[0], o.RowsViewAFusionner[1]) + g.FixedRows();
      const int32_t bas = std::max(o.RowsViewAFusionner[0], o.RowsViewAFusionner[1]) + g.FixedRows();
      const TRect a = g.RectCellule(gc, haut, true), b = g.RectCellule(gc, bas, true);
      ARect.Top = a.Top;
      ARect.Bottom = b.Bottom;
    }
  }
}

// Places the buttons of a cell and takes their room out of ARect, so that the caller draws its
// text in what remains. The action, parameter and popup kinds are declared as title buttons and
// take no room here. The others are controls looked up by name and created when first needed. The
// caller fills the cell's background beforehand, because later drawing covers only the reduced
// rectangle.
void TInfoColonneListeSelec::DisposerBoutons(const std::vector<TypeBoutonCellule>& ABoutons, TRect& ARect,
                                             TypeDrawCtrlKind AGenre) {
  if (!OruStringList) return;
  TTremalinListe& g = *OruStringList;
  const bool export_ = g.Peintre() && g.Peintre()->EstPeintureSansHandle();
  for (const TypeBoutonCellule& b : ABoutons) {
    // The handler is copied into the closure because ABoutons belongs to the options of the
    // current paint, while the click comes later. The column is passed as the sender; the cell
    // controls below pass themselves instead.
    TNotifyEvent clic = [f = b.OnClick, this] {
      if (f) f(this);
    };
    switch (b.GenreBouton) {
      case GB_Action:
        DeclarerBtnTitreAction(b.InfoChar, b.Hint, clic, {});
        continue;
      case GB_Parametre:
        DeclarerBtnTitreParametre(b.Hint, clic);
        continue;
      case GB_Popup:
        DeclarerBtnTitrePopup(b.PopupMenu, b.Hint, clic);
        continue;
      case GB_Autre:
        break;
    }
    TControlesCellules& controles = g.Controles();
    // The name is the key that finds the control again on the next paint. A control found this way
    // has only its hint and its place updated: its image, glyph and click handler remain those of
    // its creation.
    TDrawButton* c = controles.ChercherDrawButton(b.Nom);
    // An export creates no control. A button that has none is then skipped and leaves the text its
    // full width.
    if (!c && !export_) {
      TSurClicControle surClic = [f = b.OnClick](TDrawControl* ASender) {
        if (f) f(ASender);
      };
      if (b.SarpFont != 0) {
        c = controles.CreerBoutonGlyphe(b.Nom, b.SarpFont, b.Hint, std::move(surClic), 0, 0, AGenre);
      } else if (b.Btn3Pts) {
        c = controles.CreerBoutonGlyphe(b.Nom, 0, b.Hint, std::move(surClic), 0, 0, AGenre);
        if (c) c->FixerCaption("…");
      } else {
        c = controles.CreerBoutonPng(b.Nom, b.Image5Etats, b.Hint, std::move(surClic), AGenre);
      }
    }
    if (!c) continue;
    if (c->Hint() != b.Hint) c->FixerHint(b.Hint);
    const int32_t l = c->Largeur(), h = c->Hauteur();
    // The width is compared with what the previous buttons left, so the order of the list decides
    // which ones are shown in a narrow cell.
    if (l >= ARect.Width()) continue;  // no room: neither placed nor shown
    const int32_t marge = ScaleDPI(2);
    const int32_t y = ARect.Top + (ARect.Height() - h) / 2;
    int32_t x = ARect.Left;
    // A side button takes its edge, and the next one on that side is placed further in. With ARect
    // from 0 to 100, a button 16 wide and a margin of 2, the left case puts it at 2 and the text
    // starts at 18; the right case puts it at 82, where the text ends. The centred cases put it at
    // 42 and leave the text either 0 to 42 or 58 to 100.
    switch (b.Pos) {
      case ptpLeftPicCenterTxt:
        x = ARect.Left + marge;
        ARect.Left = x + l;
        break;
      case ptpRightPicCenterTxt:
        x = ARect.Right - l - marge;
        ARect.Right = x;
        break;
      case ptpCenterPicLeftTxt:
        x = ARect.Left + (ARect.Width() - l) / 2;
        ARect.Right = x;
        break;
      case ptpCenterPicRightTxt:
        x = ARect.Left + (ARect.Width() - l) / 2;
        ARect.Left = x + l;
        break;
    }
    c->FixerBornesVisible(x, y, l, h);
    // The button's own redraw waits while the list paints: it is drawn in its cell as a step of the paint.
    if (!export_) c->DessinerPourHote();
  }
}

// Draws a cell whose rectangle and content are already settled. The background and text come
// first, in the style given by the cell type, and the HTML goes over them. The local state and
// brush may be changed for the text, whereas the HTML is drawn with AState as received.
void TInfoColonneListeSelec::PeindreCellule(TPeintreCellules& p, const TRect& ARect, TListOruDrawState AState,
                                            const TypeOptionsAffichageCellule& o, const TContenuCellule& C) {
  TCanvas& canvas = p.Hote().CanvasPeinture();
  const bool glyphe = C.Glyphe.Initialized();
  // An export writes only the text of a cell with a picture or a glyph.
  if (p.EstPeintureSansHandle() && (C.Image || glyphe)) {
    (void)p.DrawStdCell(ARect, C.Texte, AState, o.HAlign, o.FontStyles, o.FontColor, TBrushStyle::bsClear, o.VAlign);
    return;
  }
  TRect r = ARect;
  bool texteVisible = true;
  if (!o.FAfficherEnHtml || o.FConserverFondCelluleHtml) {
    // When an HTML cell keeps its cell background, a blank is drawn in place of the text: the cell
    // type's background is painted without the HTML source appearing under the document.
    const std::string texte = o.FAfficherEnHtml ? std::string(" ") : C.Texte;
    TListOruDrawState etat = AState;
    TBrushStyle fond = o.BrushStyle;
    if ((etat & Bit(gdSelected)) != 0 && o.FontColorMemeSurSelection) {
      // The selection background, then the cell as not selected so that its text keeps its colour.
      p.FillStdCell(r, etat);
      etat &= static_cast<TListOruDrawState>(~Bit(gdSelected));
      fond = TBrushStyle::bsClear;
    }
    // The glyph is drawn on a filled background and the text after it uses a clear brush,
    // otherwise the text's background would cover the glyph. The text takes the room beside a
    // glyph aligned left or right; a centred glyph leaves none, so neither text nor HTML is drawn.
    if (glyphe) {
      p.FillStdCell(r, etat);
      fond = TBrushStyle::bsClear;
      TRect g = r;
      g.Left += 1, g.Top += 1, g.Right -= 1, g.Bottom -= 1;
      const TRect place = p.DrawSarpFontType(g, C.Glyphe, etat, C.OptionsImage.HAlign, C.OptionsImage.VAlign);
      p.DeclarerHint(C.OptionsImage.Hint, place, true);
      if (C.OptionsImage.HAlign == taLeftJustify) r.Left = place.Right;
      else if (C.OptionsImage.HAlign == taRightJustify) r.Right = place.Left;
      else texteVisible = false;
    }
    if (texteVisible || !glyphe) {
      if (o.FFixedCell) {
        (void)p.DrawFixedCell(r, texte, etat, o.HAlign, o.FontStyles, o.FontColor, fond, o.VAlign);
      } else {
        switch (o.FTypeCellule) {
          case caa_Standard:
            if (!C.Image) {
              (void)p.DrawStdCell(r, texte, etat, o.HAlign, o.FontStyles, o.FontColor, fond, o.VAlign,
                                  o.DecalageDroiteTexte);
            } else {
              const TypeResultatPicto res = p.DrawPicCell(r, C.Image, etat, C.OptionsImage.HAlign, C.OptionsImage.VAlign,
                                                          texte, o.HAlign, o.FontStyles, o.FontColor, fond);
              // The hint answers over the picture's own rectangle, as returned by the drawing, and
              // not over the whole cell.
              p.DeclarerHint(C.OptionsImage.Hint, res.RectPicto, true);
            }
            break;
          case caa_Shade:
            if (!C.Image) (void)p.DrawShadeCell(r, texte, etat, o.HAlign, o.FontStyles);
            else (void)p.DrawPicShadeCell(r, C.Image, C.OptionsImage.HAlign, C.OptionsImage.VAlign, etat, texte, o.HAlign, o.FontStyles);
            break;
          case caa_Total:
            if (C.Image) break;
            if (o.EstEditable)
              (void)p.DrawEditableTotalCell(r, texte, etat, o.HAlign, o.FTotalStyle, o.FontStyles, o.FontColor);
            else
              (void)p.DrawTotalCell(r, texte, etat, o.HAlign, o.FTotalStyle, o.FontStyles, o.FontColor, o.VAlign);
            break;
          case caa_Deactivated:
            p.DrawDeactivatedCell(r);
            break;
          case caa_Couleur: {
            p.FillStdCell(r, etat);
            const int32_t m = ScaleDPI(2);
            TSauvegardeCanvas garde(canvas);
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.Brush.Color = o.FCouleur;
            canvas.Pen.Color = 0;
            canvas.Rectangle(TRect{r.Left + m, r.Top + m, r.Right - m, r.Bottom - m});
            break;
          }
          case caa_Cumul:
          default:
            {
              // Keeps the level at 1 or more and the maximum no lower than the level: level 0 of 0
              // becomes 1 of 1, and level 3 of 2 becomes 3 of 3. As this case is also the default,
              // a cell type without a case of its own is drawn as a grouping cell.
              const int32_t niveau = std::max(1, o.InfosCumul.FLevel), max = std::max(niveau, o.InfosCumul.FLevelMax);
              if (!C.Image) {
                if (o.EstEditable) (void)p.DrawEditableCumul(r, texte, etat, o.HAlign, niveau, max, o.FontStyles);
                else (void)p.DrawStdCumul(r, texte, etat, niveau, max, o.HAlign, o.FontStyles, o.FontColor);
              } else if (o.EstEditable) {
                (void)p.DrawPicEditableCumul(r, C.Image, C.OptionsImage.HAlign, C.OptionsImage.VAlign, etat, texte,
                                             niveau, max, o.HAlign, o.FontStyles);
              } else {
                (void)p.DrawPicCumul(r, C.Image, C.OptionsImage.HAlign, C.OptionsImage.VAlign, etat, texte, niveau, max,
                                     o.HAlign);
              }
            }
            break;
        }
      }
    }
  }
  // HTML over the whole cell (a glyph at one side does not narrow it).
  if (o.FAfficherEnHtml && texteVisible) {
    if (C.Document) (void)p.DrawStdHTMLCache(ARect, C.Document, AState, o.BrushStyle);
    else (void)p.DrawStdHTML(ARect, C.Texte, AState, o.BrushStyle);
  }
}

// What a cell shows: its picture, and unless the provider hides the cell, its text (not for a merged
// column's export), its HTML document and its glyph.
TInfoColonneListeSelec::TContenuCellule TInfoColonneListeSelec::LireContenuCellule(TContenuSelec& AContenu, TPeintreCellules& APeintre,
                                                                               int32_t AColonne, int32_t ARang, bool AAfficher,
                                                                               const TypeOptionsAffichageCellule& AOptions) {
  TContenuCellule c;
  c.OptionsImage = TypeOptionsAffichageImageCellule::Create();
  // The picture is asked for first because the call goes with OptionsImage, which then decides
  // whether the text may be read. A picture also makes the content of a hidden cell worth reading.
  c.Image = AContenu.GetImageCellule(FListeSelec, AColonne, ARang, c.OptionsImage);
  const bool exporte = APeintre.EstPeintureSansHandle();
  if (AAfficher || c.Image) {
    // A text reserved for exports is left out on screen. In an export, only the column that owns
    // the text writes it: if columns 2 and 3 are merged and show column 2, column 2 writes the
    // text and column 3 writes an empty one, so it is not repeated.
    if ((!c.OptionsImage.TextePourExportCSVUniquement || exporte) && (!exporte || AColonne == FColContenu))
      c.Texte = FListeSelec->TexteCellule(AColonne, ARang);
    if (AOptions.FAfficherEnHtml && FListeSelec->Option(cSelecAvecDocumentHtml))
      c.Document = AContenu.GetDocumentHtml(FListeSelec, AColonne, ARang);
    // The glyph's options are read apart, so that a cell without a glyph keeps the alignment and
    // hint of its picture.
    TypeOptionsAffichageImageCellule og = TypeOptionsAffichageImageCellule::Create();
    c.Glyphe = AContenu.GetInfoCharCellule(FListeSelec, AColonne, ARang, og);
    if (c.Glyphe.Initialized()) c.OptionsImage.HAlign = og.HAlign, c.OptionsImage.VAlign = og.VAlign, c.OptionsImage.Hint = og.Hint;
  }
  return c;
}

// Paints one cell of the data rows. The steps depend on each other: the options give the merge,
// the merge gives the column whose content is read, and the buttons, indentation and margins then
// narrow r before the drawing. ApresDessinCellule runs even for a hidden cell and receives the
// narrowed rectangle. ARect itself is left unchanged.
void TInfoColonneListeSelec::DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!p || !OruStringList || !contenu) return;
  const int32_t rang = ARow - OruStringList->FixedRows();
  if (EstColonneCoches()) {
    PeindreCoche(*p, rang, ARect, AState);
    return;
  }
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(rang, (AState & Bit(gdFixed)) != 0);
  if (FListeSelec->Option(cSelecCentrer)) o.HAlign = taCenter;
  // Set before the provider is asked, so that it can change the choice; the state used for drawing
  // is worked out from o afterwards.
  o.FEstSelectionne = (AState & Bit(gdSelected)) != 0 && !FListeSelec->Option(cSelecSansColorierSelection);
  bool afficher = true;
  int32_t colonne = FColContenu;
  TRect r = ARect;
  // Row -1 is the creation row: it has no content row, so it takes neither the provider's options
  // nor a merge.
  if (rang != -1) {
    o.EstEditable = (AState & Bit(gdNotEditable)) == 0 && FListeSelec->EstCelluleEditable(FColContenu, rang);
    afficher = contenu->GetOptionsAffichageCellule(FListeSelec, FColContenu, rang, o);
    Fusionner(rang, r, colonne, o, false);
  }
  TListOruDrawState etat = o.FEstSelectionne ? Avec(AState, gdSelected) : (AState & ~Bit(gdSelected));
  const TContenuCellule c = LireContenuCellule(*contenu, *p, colonne, rang, afficher, o);
  // The background is filled over the whole cell before the buttons reduce r, since the later
  // drawing no longer reaches the part they occupy.
  if (!o.FBoutonsCellule.empty()) {
    p->FillStdCell(r, etat);
    DisposerBoutons(o.FBoutonsCellule, r, dckInnerCells);
  }
  if (afficher || c.Image) {
    // The strip freed by the indentation and margins needs its background now, for the same
    // reason. Indentation counts characters and the margins count pixels: an indentation of 2 with
    // characters 7 wide moves the text by 14.
    if (o.Indentation > 0 || o.MargeGauche > 0 || o.MargeDroite > 0) {
      p->FillStdCell(r, etat);
      if (o.Indentation > 0) r.Left += o.Indentation * p->Metriques().LargeurCaractere;
      r.Left += o.MargeGauche;
      r.Right -= o.MargeDroite;
    }
    if (c.Image && c.OptionsImage.HAlign == taLeftJustify) {
      const int32_t bande = ScaleDPI(2);
      p->FillStdCell(TRect{r.Left, r.Top, r.Left + bande, r.Bottom}, etat);
      r.Left += bande;
    }
    // Holds the width of the last picture painted plus 8 scaled pixels; a cell without a picture
    // does not reset it.
    if (c.Image) FMargeLargeurMaxCol = c.Image->Width() + ScaleDPI(8);
    PeindreCellule(*p, r, etat, o, c);
  }
  (void)ACol;
  contenu->ApresDessinCellule(FListeSelec, colonne, rang, o, &p->Hote().CanvasPeinture(), r);
}

// Completes the list's description of a grouping line with what the provider says of this column.
// The answer is true on every path; the result lies in AInfosCumul and ASpecialiserCell. A line in
// one of the custom modes leaves without text or cell description, because
// DessinerCumulPersonnalise reads its own content when it paints.
bool TInfoColonneListeSelec::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul,
                                                 TypeInfosCell& ASpecialiserCell) {
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!contenu) return true;
  int32_t rang = 0;
  // A line without a content row stays as the list describes it.
  if (!contenu->GetRangDeNumero(ANumero, rang)) return true;
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(rang, false);
  // The grouping style is set before the provider receives o, so that its own choices come last.
  if (AInfosCumul.FLevel > 0) o.InitCumul(AInfosCumul.FLevel, false);
  if (FListeSelec->Option(cSelecCentrer)) o.HAlign = taCenter;
  if (FListeSelec->ModeCoche()) {
    // The check column keeps its boxes on grouping lines: the line is drawn by its columns.
    if (AInfosCumul.DessinCumul == xi::dcLigne) AInfosCumul.DessinCumul = xi::dcLigneCustom;
    else if (AInfosCumul.DessinCumul == xi::dcCellule) AInfosCumul.DessinCumul = xi::dcCustom;
    // Grid column 0 holds the boxes, so the first data column carries the line's drawing.
    AInfosCumul.CustomColIndex = 1;
  }
  const auto editable = static_cast<xi::TypeOptionsCumul>(1u << xi::ocEditable);
  if (EstColonneCoches()) {
    AInfosCumul.OptionsCumul |= editable;
    return true;
  }
  o.EstEditable = FListeSelec->EstCelluleEditable(FColContenu, rang);
  (void)contenu->GetOptionsAffichageCellule(FListeSelec, FColContenu, rang, o);
  // Zero means that no number was given; one already set by the list is kept.
  if (AInfosCumul.NumeroArticle == 0) AInfosCumul.NumeroArticle = ANumero;
  if (o.EstEditable) AInfosCumul.OptionsCumul |= editable;
  // A line drawn in one piece is possible only if the provider merges the whole row. In check mode
  // the line has already become custom above, whatever the provider answers.
  if (AInfosCumul.DessinCumul == xi::dcLigne && !o.FusionLigneEntiere) AInfosCumul.DessinCumul = xi::dcLigneCustom;
  const std::string texte = FListeSelec->TexteCellule(FColContenu, rang);
  THtmlDocument* document = o.FAfficherEnHtml && FListeSelec->Option(cSelecAvecDocumentHtml)
                                ? contenu->GetDocumentHtml(FListeSelec, FColContenu, rang)
                                : nullptr;
  TypeOptionsAffichageImageCellule og = TypeOptionsAffichageImageCellule::Create();
  const TypeInfoChar glyphe = contenu->GetInfoCharCellule(FListeSelec, FColContenu, rang, og);
  if (AInfosCumul.DessinCumul == xi::dcLigneCustom || AInfosCumul.DessinCumul == xi::dcCustom) return true;
  AInfosCumul.Texte = texte;
  // A glyph comes before the text, and the text before the HTML unless the HTML replaces the
  // background. A left-aligned text, or one with a right margin, gets no cell description of its
  // own: AInfosCumul.Texte already carries it.
  if (glyphe.Initialized()) {
    ASpecialiserCell.CreateSarpFontInfos(glyphe, og.HAlign, og.VAlign);
  } else if (!o.FAfficherEnHtml || o.FConserverFondCelluleHtml) {
    if (o.HAlign != taLeftJustify && o.MargeDroite == 0) ASpecialiserCell.CreateStd(texte, o.HAlign, "");
  } else if (FListeSelec->Option(cSelecAvecDocumentHtml)) {
    ASpecialiserCell.CreateHtmlCache(document);
  } else {
    ASpecialiserCell.CreateHtmlStd(texte);
  }
  ASpecialiserCell.SetFontStyle(o.FontStyles);
  return true;
}

// Paints this column's part of a grouping line in a custom mode. It follows the steps of
// DessinerCellule, with the list's grouping description added to the options and the left edge
// taken from the line where the line's own drawing lies in this cell. Indentation and left margin
// are not applied here.
void TInfoColonneListeSelec::DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                                       TListOruDrawState AState, const TypeInfoCumul& AInfosCumul) {
  TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!p || !contenu) return;
  int32_t rang = 0;
  if (!contenu->GetRangDeNumero(ANumero, rang)) return;  // no content row to paint
  if (EstColonneCoches()) {
    PeindreCoche(*p, rang, ACellRect, AState);
    return;
  }
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(rang, (AState & Bit(gdFixed)) != 0);
  if (AInfosCumul.AvecCouleurs) o.InitCumul(std::max(1, AInfosCumul.FLevel), false);
  if (FListeSelec->Option(cSelecCentrer)) o.HAlign = taCenter;
  o.FEstSelectionne = (AState & Bit(gdSelected)) != 0 && !FListeSelec->Option(cSelecSansColorierSelection);
  // Assigned after InitCumul, so PeindreCellule sees the levels given by the list unless the
  // provider then changes them.
  o.InfosCumul = AInfosCumul;
  // Set before the provider is asked: merging the whole row is the starting choice, which its
  // options can still undo.
  if (AInfosCumul.DessinCumul == xi::dcLigneCustom) o.FusionLigneEntiere = true;
  o.EstEditable = (AState & Bit(gdNotEditable)) == 0 && FListeSelec->EstCelluleEditable(FColContenu, rang);
  const bool afficher = contenu->GetOptionsAffichageCellule(FListeSelec, FColContenu, rang, o);
  int32_t colonne = FColContenu;
  TRect r = ACellRect;
  Fusionner(rang, r, colonne, o, false);
  // Where the line's own drawing ends, the column's text begins.
  const std::vector<int32_t>& visibles = FListeSelec->ColonnesVisibles();
  const int32_t premiere = visibles.empty() ? -1 : visibles.front();
  const bool fusionPremiere = std::find(o.ColsContenuAFusionner.begin(), o.ColsContenuAFusionner.end(), FColContenu) !=
                                  o.ColsContenuAFusionner.end() &&
                              std::find(o.ColsContenuAFusionner.begin(), o.ColsContenuAFusionner.end(), premiere) !=
                                  o.ColsContenuAFusionner.end();
  // CustomColIndex is a grid column, hence the conversion; -1 designates the first visible content
  // column.
  const bool colonnePerso = AInfosCumul.CustomColIndex == ColonneGrille(FColContenu) ||
                            (AInfosCumul.CustomColIndex == -1 && FColContenu == premiere);
  // This must follow Fusionner, which moves r.Left back to the start of the merged area. If that
  // area starts at 0 and the line's drawing ends at 36, the text starts at 36 instead of covering
  // it.
  if (o.FusionLigneEntiere || fusionPremiere || colonnePerso) r.Left = ALineRect.Left;
  r.Right -= o.MargeDroite;
  TListOruDrawState etat = o.FEstSelectionne ? Avec(AState, gdSelected) : (AState & ~Bit(gdSelected));
  const TContenuCellule c = LireContenuCellule(*contenu, *p, colonne, rang, afficher, o);
  if (!o.FBoutonsCellule.empty()) {
    p->FillStdCell(r, etat);
    DisposerBoutons(o.FBoutonsCellule, r, dckInnerCells);
  }
  if (afficher || c.Image) PeindreCellule(*p, r, etat, o, c);
  contenu->ApresDessinCellule(FListeSelec, colonne, rang, o, &p->Hote().CanvasPeinture(), r);
}

// Paints a cell of the rows fixed at the bottom, whose texts and pictures come from the provider's
// own calls for those rows. ARow is passed to them as received, without removing the fixed rows.
// There is no hidden state here: the cell is drawn each time.
void TInfoColonneListeSelec::DessinerFixedBottomRow(int32_t, int32_t ARow, const TRect& ACellRect,
                                                    TListOruDrawState AState) {
  TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!p || !contenu) return;
  if (EstColonneCoches()) {
    // The check column's cell of the bottom rows separates them from the data.
    TCanvas& canvas = p->Hote().CanvasPeinture();
    const TBrushStyle style = canvas.Brush.Style;
    const TColor plume = canvas.Pen.Color;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = CouleurFondForme();
    // The fill goes one pixel beyond the cell on the left, above and below, and the line at the
    // right edge has the same height, so that stacked bottom rows show one unbroken separation.
    canvas.FillRect(TRect{ACellRect.Left - 1, ACellRect.Top - 1, ACellRect.Right, ACellRect.Bottom + 1});
    canvas.Pen.Color = ThemeCourant().Couleur("lien.texte");
    canvas.MoveTo(ACellRect.Right - 1, ACellRect.Top - 1);
    canvas.LineTo(ACellRect.Right - 1, ACellRect.Bottom + 1);
    canvas.Brush.Style = style;
    canvas.Pen.Color = plume;
    return;
  }
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(ARow, false);
  // The total style is the starting point. The options then go to the provider with the text
  // request, so merges and buttons are read from o only after that call.
  o.InitTotal(tsDarkTotal);
  o.RowsViewAFusionner[0] = o.RowsViewAFusionner[1] = 0;  // bottom rows do not merge rows
  TContenuCellule c;
  c.OptionsImage = TypeOptionsAffichageImageCellule::Create();
  c.Image = contenu->GetImageLigneBas(FListeSelec, FColContenu, ARow, c.OptionsImage);
  c.Texte = contenu->GetTexteLigneBas(FListeSelec, FColContenu, ARow, o);
  TRect r = ACellRect;
  int32_t colonne = FColContenu;
  if (o.FusionLigneEntiere || !o.ColsContenuAFusionner.empty()) {
    // The runs are found on the first data row and moved to this cell's band.
    TypeOptionsAffichageCellule fusion = o;
    fusion.RowsViewAFusionner[0] = fusion.RowsViewAFusionner[1] = 0;
    const int32_t haut = r.Top, bas = r.Bottom;
    TRect a = OruStringList ? OruStringList->RectCellule(ColonneGrille(FColContenu), OruStringList->FixedRows(), true) : r;
    // The grid knows the bounds of data cells, so the run is measured on the first data row. This
    // horizontal distance then carries it over to the bottom cell, whose own top and bottom are
    // kept.
    const int32_t decalage = r.Left - a.Left;
    TRect m = a;
    Fusionner(0, m, colonne, fusion, true);
    r = TRect{m.Left + decalage, haut, m.Right + decalage, bas};
  }
  if (!o.FBoutonsCellule.empty()) {
    p->FillStdCell(r, AState);
    DisposerBoutons(o.FBoutonsCellule, r, dckFixedBottomCells);
  }
  if (c.Image) FMargeLargeurMaxCol = c.Image->Width() + ScaleDPI(8);
  PeindreCellule(*p, r, AState, o, c);
  contenu->ApresDessinLigneBas(FListeSelec, colonne, ARow, o, &p->Hote().CanvasPeinture(), r);
}

void TInfoColonneListeSelec::DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ATitleRect,
                                                         TListOruDrawState AState) {
  DessinerFixedBottomRow(ACol, ARow, ATitleRect, AState);
}

// The rectangle handed to the provider is the one of this column's cell on the first data row, and
// it keeps its default value when the column has no place in the grid.
void TInfoColonneListeSelec::DoubleClickFixedBottomRow(int32_t, int32_t ARow) {
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!contenu || EstColonneCoches()) return;
  TRect r;
  const int32_t g = ColonneGrille(FColContenu);
  if (OruStringList && g >= 0) r = OruStringList->CellRect(g, OruStringList->FixedRows());
  contenu->SurDoubleClicLigneBas(FListeSelec, FColContenu, ARow, r);
}

std::string TInfoColonneListeSelec::HintFixedBottomRow(int32_t ARow) {
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!contenu || EstColonneCoches()) return {};
  return contenu->GetHintLigneBas(FListeSelec, FColContenu, ARow);
}

// Paints a title cell. A plain title goes to the base class; a picture, glyph, box, button or
// merge is handled here, in the order merge, buttons, content. A merge changes ARect itself, so
// ApresDessinTitre receives the merged area, while the room taken by buttons affects only the copy
// r.
void TInfoColonneListeSelec::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListOruDrawState AState) {
  TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
  if (EstColonneCoches()) {
    // The general check box, once, on the last title row.
    TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    if (!p || !OruStringList) return;
    // The creation row counts among the fixed rows, below the titles. With 3 fixed rows including
    // it, the titles are rows 0 and 1 and the box goes on row 3 - 1 - 1 = 1.
    const int32_t nouveau = FListeSelec->Option(cSelecAvecLigneNouveau) ? 1 : 0;
    if (ARow != OruStringList->FixedRows() - 1 - nouveau) return;
    TypeCocheSelec coche = FListeSelec->CocheAffichee(-1, true);
    if (coche != csPasDeCoche) (void)p->DrawStdCocheTitle(ARect, coche);
    return;
  }
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!p || !contenu || !OruStringList) {
    TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    return;
  }
  TTremalinListe& g = *OruStringList;
  // Title rows are counted upwards from the data: the last one is -1 and the one above it -2, with
  // or without a creation row. With 3 fixed rows including that row, grid row 1 gives 1 - 3 + 1 =
  // -1.
  const TypeLigneTitre ligne = ARow - g.FixedRows() + (FListeSelec->Option(cSelecAvecLigneNouveau) ? 1 : 0);
  TypeOptionsAffichageTitre o = TypeOptionsAffichageTitre::Create();
  TypeOptionsAffichageImageTitre oi;
  TImage* image = contenu->GetImageTitre(FListeSelec, FColContenu, ligne, oi);
  const bool afficher = contenu->GetOptionsAffichageTitre(FListeSelec, ligne, FColContenu, o);
  TCanvas& canvas = p->Hote().CanvasPeinture();
  if (afficher || image) {
    const TypeInfoChar glyphe = contenu->GetInfoCharTitre(FListeSelec, FColContenu, ligne);
    if (!image && !glyphe.Initialized() && !o.FAfficherCoche && o.FBoutonsCellule.empty() && !o.FCelluleFusionnee) {
      // A plain title: the column's own.
      TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AState);
    } else {
      const std::string principal = contenu->GetLibelleTitre(FListeSelec, FColContenu, ligne);
      const std::string second = contenu->GetLibelleTitreSecondaire(FListeSelec, FColContenu, ligne);
      if (o.FCelluleFusionnee && !o.FColsContenuFusion.empty()) {
        // The merged columns over the merged title rows: the cell takes the run that holds it.
        const int32_t decalageLigne = g.FixedRows() - (FListeSelec->Option(cSelecAvecLigneNouveau) ? 1 : 0);
        const int32_t haut = std::min(o.FTopRowFusion, o.FBottomRowFusion) + decalageLigne;
        const int32_t bas = std::max(o.FTopRowFusion, o.FBottomRowFusion) + decalageLigne;
        std::vector<int32_t> colonnes;
        for (int32_t c : o.FColsContenuFusion)
          if (const int32_t gc = ColonneGrille(c); gc >= 0) colonnes.push_back(gc);
        std::sort(colonnes.begin(), colonnes.end());
        const int32_t milieu = (ARect.Left + ARect.Right) / 2;
        for (size_t i = 0; i < colonnes.size();) {
          size_t j = i;
          while (j + 1 < colonnes.size() && colonnes[j + 1] == colonnes[j] + 1) ++j;
          const TRect a = g.RectCellule(colonnes[i], haut, true), b = g.RectCellule(colonnes[j], bas, true);
          // As in Fusionner, the run that contains the cell's middle is taken, here with the
          // height of all the merged title rows.
          if (milieu >= a.Left && milieu < b.Right) {
            ARect = TRect{a.Left, a.Top, b.Right, b.Bottom};
            break;
          }
          i = j + 1;
        }
        // An export writes a merged title once, from its top row.
        if (p->EstPeintureSansHandle() && ligne != o.FTopRowFusion) return;
      }
      TRect r = ARect;
      if (!o.FBoutonsCellule.empty()) {
        p->DrawTitleBackground(r, Avec(AState, gdFixed), false);
        DisposerBoutons(o.FBoutonsCellule, r, dckInnerCells);
      }
      const int32_t marges = 3 * p->Metriques().MargeStd();
      // With a width of 100, margins totalling 12 and a picture 16 wide, the main title stands
      // beside the picture up to a width of 72. At 80 it fits only alone: the picture is dropped
      // if SansImageSiTexteTient is set, otherwise it stays with the secondary title.
      const bool tient = image && canvas.TextWidth(principal) + image->Width() + marges <= r.Width();
      if (image && oi.SansImageSiTexteTient && canvas.TextWidth(principal) + marges <= r.Width()) image = nullptr;
      const TListOruDrawState etat = Avec(AState, gdFixed);
      // Only one content is drawn: the glyph first, then the picture, then the box, then the text
      // alone.
      if (glyphe.Initialized()) {
        (void)p->DrawTitlePicto(r, nullptr, glyphe, TShapeInfos{}, oi.Position, principal, second, etat);
      } else if (image) {
        const std::string& texte = tient ? principal : second;
        (void)p->DrawTitlePicto(r, image, TypeInfoChar::Empty(), TShapeInfos{}, oi.Position, texte, texte, etat);
      } else if (o.FAfficherCoche) {
        p->DrawTitleBackground(r, etat, false);
        (void)p->DrawStdCocheTitle(r, o.FEtatCocheSelec);
      } else {
        // Without a secondary title the main one serves for both.
        DessinerCelluleTitreStd(r, principal, second.empty() ? principal : second);
      }
    }
  }
  contenu->ApresDessinTitre(FListeSelec, ligne, FColContenu, &canvas, ARect);
}

// Paints this column's cell of the creation row. The state passed is 0, so the row does not show
// as selected or fixed, whatever the caller's state.
void TInfoColonneListeSelec::DessinerCelluleCreation(int32_t, int32_t, TRect& ARect, TListOruDrawState) {
  TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!p || !contenu) return;
  if (EstColonneCoches()) {
    p->FillStdCell(ARect, 0);
    return;
  }
  // Rank -1 asks the provider for the text of the creation row.
  const std::string texte = contenu->GetTexteCellule(FListeSelec, FColContenu, -1);
  (void)p->DrawStdCell(ARect, texte, 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter);
}

void TInfoColonneListeSelec::DessinerCelluleOverlay(int32_t, int32_t ARow, const TRect& ARect, TCanvas* ACanvasOverlay,
                                                    bool ASurLigneCreation, bool& ARefresh) {
  // Cleared first, so that leaving early asks for no refresh.
  ARefresh = false;
  TContenuSelec* contenu = FListeSelec->Contenu();
  if (!contenu || !OruStringList || EstColonneCoches()) return;
  contenu->DessinerSurcouche(FListeSelec, FColContenu, ARow - OruStringList->FixedRows(), ARect, ACanvasOverlay,
                             ASurLigneCreation, ARefresh);
}

// Carries out the edit of a cell and tells the caller how to go on: AContinuerEdition says whether
// another cell follows, and AToucheFinale gives the key that leads to it. Both are set to stop at
// the start, so every early return ends the edit.
void TInfoColonneListeSelec::AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                                       bool& AContinuerEdition) {
  AToucheFinale = tvAucune;
  AContinuerEdition = false;
  if (EstColonneCoches() || !OruStringList) return;  // the check column's presses are the list's own
  const int32_t rang = ARow - OruStringList->FixedRows();
  if (rang == -1 && FListeSelec->Option(cSelecAvecLigneNouveau)) {
    // The edit ends with this step unless another creation column (or another row) follows.
    const std::vector<int32_t>& creation = FListeSelec->ColonnesCreationDeclarees();
    // With creation columns {1, 3, 5}, column 3 is followed by another and column 5 is the last,
    // which makes CreerCellule receive true for its second argument. The iterating option always
    // announces a continuation; an empty list announces none without it.
    const bool suite = FListeSelec->Option(cSelecItererCreation) || (!creation.empty() && creation.back() != FColContenu);
    (void)FListeSelec->CreerCellule(FColContenu, !suite, AContinuerEdition);
    // The next creation column comes with the key that moves forward.
    if (AContinuerEdition) AToucheFinale = tvTabulationAvant;
    return;
  }
  if (rang < 0 || !FListeSelec->EstCelluleEditable(FColContenu, rang)) return;
  // A copy, because the edit may change the row's position; rang keeps the starting one for the
  // comparisons that follow.
  int32_t r = rang;
  const bool change = FListeSelec->ModifierCelluleClic(r, FColContenu, false);
  // The edit goes on down the column when the provider moved the row to the one just below.
  AContinuerEdition = change && r == rang + 1;
  // From row 4, ending at 5 continues downwards, ending at 4 stops, and ending at 9 comes here.
  // The choice is set and the list reloaded before the second edit, so that r designates the row
  // at its new place.
  if (change && r >= 0 && r != rang && r != rang + 1) {
    // The row went elsewhere: it alone is chosen, and its cell is edited again at its new place.
    FListeSelec->SetChoix({r}, {});
    (void)FListeSelec->Recharger(true);
    (void)FListeSelec->ModifierCelluleClic(r, FColContenu, false);
  }
  // The bounds are checked again because the edit or the reload may have changed the number of
  // rows.
  if (r >= 0 && r < FListeSelec->NombreLignes()) FListeSelec->SelectionnerRangs({r});
  if (!AContinuerEdition) FListeSelec->TerminerEdition();
  // The down arrow leads to the row just below, which is the only case in which the edit
  // continues.
  AToucheFinale = AContinuerEdition ? tvFlecheBas : tvAucune;
}
