// The grid model's column widths, row heights and pictogram sizes.
#include "list/TremalinListe.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ObjetInterfacable.h"
#include "core/ProcessusExterne.h"
#include "graphics/VrDPI.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawEdits.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ClavierListe.h"
#include "list/ExportListe.h"
#include "list/HintsListe.h"
#include "list/InspectionListe.h"
#include "list/EditionListe.h"
#include "list/PeintureListe.h"
#include "list/ReferencesCellule.h"
#include "list/SourisListe.h"
#include "list/TremalinListeOutils.h"
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

using namespace tremalin_liste;

// An empty FColWidths means that no column has a width of its own. An index outside the grid or
// the array gives the default width here, whereas SetColWidths throws for an index outside the
// grid.
int32_t TTremalinListe::GetColWidths(int32_t ACol) const {
  if (!FColWidths.empty() && ACol >= 0 && ACol < FColCount && ACol < NombreEntreesExtent(FColWidths))
    return EntreeExtent(FColWidths, ACol);
  return FDefaultColWidth;
}

void TTremalinListe::SetColWidths(int32_t ACol, int32_t AWidth) {
  if (FColWidths.empty()) MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
  if (ACol < 0 || ACol >= FColCount) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndiceHorsLimites));
  // The minimum is applied on writing, so readers need no check: with a minimum of 20, a request
  // for 5 stores 20.
  DefinirEntreeExtent(FColWidths, ACol, std::max(AWidth, FDefaultMinColWidth));
  // Inside an update only a flag is kept; TerminerMiseAJour then synchronises once, however many
  // widths were set.
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajLargeurs;
    return;
  }
  SynchroniserLargeursColonnes();
  Invalidate();
}

int32_t TTremalinListe::HauteurLigneDefinie(int32_t ARow) const {
  if (!FRowHeights.empty() && ARow >= 0 && ARow < FRowCount && ARow < NombreEntreesExtent(FRowHeights))
    return EntreeExtent(FRowHeights, ARow);
  return FDefaultRowHeight;
}

// Unlike HauteurLigneDefinie, this gives the height on screen: zoomed, 0 for a scrollable row
// masked by the search, and replaced by a computed height for title rows while TitresCalcules
// holds.
int32_t TTremalinListe::GetRowHeights(int32_t ARow) const {
  if (ARow >= FFixedRows && FHote->LigneMasqueeRecherche(ARow)) return 0;
  const int32_t c = AOruOption(AvecCreation) ? 1 : 0;
  // With AvecCreation, one fixed row is not a title. Three fixed rows then give t = 2: rows 0 and
  // 1 may take a computed height, and row 2 uses its stored one.
  const int32_t t = FFixedRows - c;
  if (ARow < t && TitresCalcules()) {
    if (t == 1) return EchelleZoom(HauteurTitreTri);
    if (t == 2 && FColonnes->AvecGroupesColonnes()) return EchelleZoom(ARow == 0 ? HauteurTitreDeuxNiveaux : HauteurTitreTri);
    // Only the last title row takes the sort height; the rows above it fall through to their
    // stored or default height.
    if (FHote->NombreTris() > 0 && ARow == t - 1) return EchelleZoom(HauteurTitreTri);
  }
  return EchelleZoom(HauteurLigneDefinie(ARow));
}

// Builds the list of scrollable rows with a height above 0, and keeps it until one of the six
// compared values changes. Anything new that affects a row's height must join both this comparison
// and the assignments at the end, or stale rows are returned. The returned reference is to the
// cache itself, so a later rebuild changes its contents.
const TTremalinListe::TLignesOccupees& TTremalinListe::LignesOccupees() const {
  TLignesOccupees& o = FLignesOccupees;
  const uint64_t masques = FHote->EtatMasquesRecherche();
  if (o.Masques == masques && o.Hauteurs == FGenerationHauteurs && o.Zoom == FZoom && o.Defaut == FDefaultRowHeight &&
      o.Nombre == FRowCount && o.Fixes == FFixedRows)
    return o;
  o.Lignes.clear();
  // Cumul has one entry more than Lignes: Cumul[i] is the height of the first i occupied rows.
  // Rows 2, 3 and 4 with heights 20, 0 and 30 give Lignes {2, 4} and Cumul {0, 20, 50}.
  o.Cumul.assign(1, 0);
  // The scrollable rows' heights as GetRowHeights gives them (no title row among them), without a
  // stored height the default one, worked out once.
  const int32_t hauteurDefaut = EchelleZoom(FDefaultRowHeight);
  for (int32_t r = std::max(FFixedRows, 0); r < FRowCount; ++r) {
    if (FHote->LigneMasqueeRecherche(r)) continue;
    if (const int32_t h = FRowHeights.empty() ? hauteurDefaut : EchelleZoom(HauteurLigneDefinie(r)); h > 0) {
      o.Lignes.push_back(r);
      o.Cumul.push_back(o.Cumul.back() + h);
    }
  }
  o.Masques = masques;
  o.Hauteurs = FGenerationHauteurs;
  o.Zoom = FZoom;
  o.Defaut = FDefaultRowHeight;
  o.Nombre = FRowCount;
  o.Fixes = FFixedRows;
  return o;
}

// Returns ARow itself when it is occupied. With occupied rows {2, 4}, row 3 gives 4. Past the last
// occupied row the result is at least FRowCount, which callers must treat as "none".
int32_t TTremalinListe::LigneOccupeeSuivante(int32_t ARow) const {
  if (ARow < FFixedRows) return ARow;
  const TLignesOccupees& o = LignesOccupees();
  const auto p = std::lower_bound(o.Lignes.begin(), o.Lignes.end(), ARow);
  return p == o.Lignes.end() ? std::max(ARow, FRowCount) : *p;
}

// Mirror of LigneOccupeeSuivante: upper_bound steps past ARow, so the entry before it is ARow or
// the nearest occupied row above. With none left, the result is FFixedRows - 1, the last fixed
// row.
int32_t TTremalinListe::LigneOccupeePrecedente(int32_t ARow) const {
  if (ARow < FFixedRows) return ARow;
  const TLignesOccupees& o = LignesOccupees();
  const auto p = std::upper_bound(o.Lignes.begin(), o.Lignes.end(), ARow);
  return p == o.Lignes.begin() ? FFixedRows - 1 : *(p - 1);
}

// Covers the rows from ADe up to but excluding AA, fixed rows left out. Two binary searches and a
// subtraction replace a loop over the rows: with Lignes {2, 4} and Cumul {0, 20, 50}, the range 3
// to 5 gives i = 1, j = 2, so height 30 and count 1.
void TTremalinListe::SommerLignesOccupees(int32_t ADe, int32_t AA, int64_t& AHauteurs, int32_t& ANombre) const {
  AHauteurs = 0;
  ANombre = 0;
  ADe = std::max(ADe, FFixedRows);
  if (AA <= ADe) return;
  const TLignesOccupees& o = LignesOccupees();
  const auto d = std::lower_bound(o.Lignes.begin(), o.Lignes.end(), ADe);
  const auto f = std::lower_bound(d, o.Lignes.end(), AA);
  const auto i = static_cast<size_t>(d - o.Lignes.begin()), j = static_cast<size_t>(f - o.Lignes.begin());
  AHauteurs = o.Cumul[j] - o.Cumul[i];
  ANombre = static_cast<int32_t>(j - i);
}

// Title heights are computed until a title row is stored with a height that is neither the scaled
// base nor the default. One such row switches the computation off for the whole title area.
bool TTremalinListe::TitresCalcules() const {
  if (FHote->TitresDimensionnesParPanneau()) return false;
  if (FRowHeights.empty()) return true;
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t base = MulDiv96(BaseHauteurLigne(), PPIListe());
  for (int32_t r = 0; r < t && r < NombreEntreesExtent(FRowHeights); ++r)
    if (EntreeExtent(FRowHeights, r) != base && EntreeExtent(FRowHeights, r) != FDefaultRowHeight) return false;
  return true;
}

// No minimum applies here, unlike column widths: a height of 0 is accepted and takes the row out
// of LignesOccupees.
void TTremalinListe::SetRowHeights(int32_t ARow, int32_t AHeight) {
  if (FRowHeights.empty()) MettreAJourExtent(FRowHeights, FRowCount, FDefaultRowHeight);
  if (ARow < 0 || ARow >= FRowCount) throw EInvalidListOperation(LoadResString(ExtentsListe_RS_IndiceHorsLimites));
  DefinirEntreeExtent(FRowHeights, ARow, AHeight);
  HauteursChangees();
}

// A row height changed: the owner hears of it and the grid repaints, or both wait for the end of the update.
void TTremalinListe::HauteursChangees() {
  // Raised even during an update, so that LignesOccupees sees the new heights at once; only the
  // notification and the repaint wait.
  ++FGenerationHauteurs;
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajHauteurs;
    return;
  }
  DoRowHeightsChanged();
  Invalidate();
}

// Discards the widths set column by column, so that the new default applies across the grid.
void TTremalinListe::SetDefaultColWidth(int32_t AValue) {
  FColWidths.clear();
  FDefaultColWidth = std::max(AValue, FDefaultMinColWidth);
  if (FInvalidationSuspendue) {
    FMisesAJour |= KMajLargeurs;
    return;
  }
  SynchroniserLargeursColonnes();
  Invalidate();
}

void TTremalinListe::SetDefaultRowHeight(int32_t AValue) {
  FRowHeights.clear();
  FDefaultRowHeight = AValue;
  HauteursChangees();
}

void TTremalinListe::SetDefaultMinColWidth(int32_t AValue) {
  if (AValue == FDefaultMinColWidth) return;
  // The default is raised before it can fill the array, so new entries already respect the
  // minimum. Existing widths are only ever raised: going from 10 to 30 turns 20 and 50 into 30 and
  // 50.
  if (FDefaultColWidth < AValue) FDefaultColWidth = AValue;
  if (FColWidths.empty()) MettreAJourExtent(FColWidths, FColCount, FDefaultColWidth);
  FDefaultMinColWidth = AValue;
  for (int32_t i = 0; i < NombreEntreesExtent(FColWidths); ++i)
    if (EntreeExtent(FColWidths, i) < AValue) DefinirEntreeExtent(FColWidths, i, AValue);
  SynchroniserLargeursColonnes();
  Invalidate();
}

void TTremalinListe::DebuterMiseAJour() {
  // Updates are not counted: a second call is ignored, and the first TerminerMiseAJour closes the
  // whole update.
  if (FInvalidationSuspendue) return;
  FInvalidationSuspendue = true;
  FMisesAJour = 0;
}

void TTremalinListe::TerminerMiseAJour() {
  if (!FInvalidationSuspendue) return;
  // Must come before the work below, because SynchroniserLargeursColonnes returns at once while
  // the flag is set.
  FInvalidationSuspendue = false;
  const uint8_t travail = FMisesAJour;
  FMisesAJour = 0;
  if (travail & KMajLargeurs) SynchroniserLargeursColonnes();
  if (travail & KMajHauteurs) DoRowHeightsChanged();
  if (travail & KMajColonnes) {
    MettreAJourColonnes();
    InitialiserTopLeft();
  }
  Invalidate();
}

// Copies the grid's widths into the visible columns' objects. The owner hears of each column whose
// width differs, then once of the widths as a whole, even if none changed.
void TTremalinListe::SynchroniserLargeursColonnes() {
  if (FInvalidationSuspendue) return;
  CalculerInfosDessin();
  for (int32_t k = 0; k < FColonnes->NombreVisibles() && k < FColCount; ++k) {
    TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(k);
    const int32_t w = GetColWidths(k);
    if (c->Largeur != w) {
      c->Largeur = w;
      FHote->DoTailleColonneChangee(c->Numero);
    }
  }
  FHote->DoColWidthsChanged();
}

int TTremalinListe::PPIListe() const { return PPIMiseEnPage(*this); }

int TTremalinListe::PPIGrille() { return PPIListe(); }

// Scaled to the screen's resolution, then zoomed.
int TTremalinListe::TaillePicto() {
  const int ppi = PPIGrille();
  return EchelleZoom(MulDiv96(BaseHauteurLigne() - MulDiv96(2, ppi), ppi));
}

int32_t TTremalinListe::MargePicto(TypeSarpFontRatio ARatio) const {
  // The ratio's numeric value serves as a margin in pixels at 96 ppi: a value of 2 with
  // AjusterPolice gives 3, thus 6 at 192 ppi.
  const int32_t p = static_cast<int32_t>(ARatio) + (AjusterPolice ? 1 : 0);
  return MulDiv96(p, PPIListe());
}

int TTremalinListe::TailleControlePicto(TypeSarpFontRatio ARatio) { return TaillePicto() - 2 * MargePicto(ARatio); }

TRect TTremalinListe::RectPictoRatio(TypeSarpFontRatio ARatio) {
  const int32_t t = TailleControlePicto(ARatio);
  // A square against the left edge, lowered by the margin: size 14 and margin 3 give {0, 3, 14,
  // 17}.
  return {0, MargePicto(ARatio), t, MargePicto(ARatio) + t};
}

int32_t TTremalinListe::LargeurElementsCellule(const TypeInfosCell& ACell) {
  int32_t w = 0, n = 0;
  auto ajouter = [&](const TElementInfo& E) {
    ++n;
    switch (E.FKind) {
      case pkSarp:
        w += RectPictoRatio(E.FInfoChar.FRatio).Width();
        break;
      case pkShapeEF:
        w += TaillePicto();
        break;
      case pkShapeTxt:
        w += DessinerForme(GetCanvasPeinture(), E.FInfoShape.FShape, ACell.FCellRect, E.FInfoShape.Colors,
                           E.FInfoShape.FText, E.FInfoShape.FPerimetre, true, true)
                 .RectForme.Width();
        break;
      case pkPng:
        try {
          if (const TVrPngImage* i = GestionCacheImages::Image(E.FText, PPIListe())) w += i->Width();
        } catch (const Exception&) {
          // No image cache registered or no such image: the element takes no room.
        }
        break;
      case pkDrawCtrl:
        if (E.FDrawCtrl) w += E.FDrawCtrl->LargeurParDefaut();
        break;
      case pkEmpty:
        break;
    }
  };
  ajouter(ACell.FSingleElementInfo);
  for (const auto* liste : {&ACell.FLeftElementInfos, &ACell.FCenterElementInfos, &ACell.FRightElementInfos})
    for (const TElementInfo& e : *liste) ajouter(e);
  if (w <= 0) return 0;
  // The count n includes FSingleElementInfo and elements that add no width, so each of them still
  // brings a button margin. A cell whose elements have no width at all has already returned 0.
  return w + n * FPeintre->Metriques().MargeBouton() + FPeintre->Metriques().MargeStd();
}

void TTremalinListe::MasquerColonne(TAbstractInfoColonne* AColonne) {
  if (AColonne) AfficherColonne(AColonne->Numero, false);
}
