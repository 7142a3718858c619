// The grid model's cell queries: the article of a row, grouping information, cell descriptions, merged cells and the cell as painted.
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
#include "list/TypeInfoColonne.h"
#include "list/ZonesFixesListe.h"
#include "platform/rtl/Assertion.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Formes.h"
#include "platform/ws/SystemeFenetres.h"
#include "xi/XiObj.h"

// Answers what a grid cell holds and how far it extends. A row below the fixed ones becomes a rank
// in the sort index, and the rank gives the article number that keys the queries to the row
// provider and the visible columns. Grouping information and ordinary cell descriptions are
// separate queries; the span lookup tries grouping first, and the spans lead to the first column
// of a merged cell. The cell as displayed comes from the recorded table FMetaInfosCells instead,
// without asking the provider again.
bool TTremalinListe::NumeroArticleLigne(int32_t ALigne, uint32_t& ANumero, bool AAvecArborescence) const {
  ANumero = 0;
  if (ALigne < FFixedRows || !FInterfaceurListe) return false;
  xi::TIndexXi* index = FInterfaceurListe->GetIndexTri();
  if (!index || (AAvecArborescence && !FInterfaceurListe->GetArborescence())) return false;
  // Ranks start at 1: with two fixed rows, row 2 has rank 1 and row 5 has rank 4.
  const int32_t rang = ALigne - FFixedRows + 1;
  if (rang > index->Nombre()) return false;
  ANumero = index->NumeroParRang(rang);
  return ANumero > 0;
}

// Without a provider or a tree the answer is true, so true alone does not prove that the article
// has children.
bool TTremalinListe::LigneAvecFils(uint32_t ANumero) {
  if (!FInterfaceurListe || !FInterfaceurListe->GetArborescence()) return true;
  return FInterfaceurListe->AFils(ANumero);
}

// Gives 0 for a fixed row, a row past the end of the index or a list without an index; 0 therefore
// stands for no article.
uint32_t TTremalinListe::NumeroArticle(int32_t ALigne) const {
  uint32_t n = 0;
  (void)NumeroArticleLigne(ALigne, n);
  return n;
}

bool TTremalinListe::InfosCumulLigne(int32_t ALigne, TypeInfoCumul& AInfos) {
  AInfos = TypeInfoCumul();
  uint32_t n = 0;
  if (!NumeroArticleLigne(ALigne, n)) return false;
  AInfos.NumeroArticle = n;
  if (!FInterfaceurListe->InfoCumul(n, AInfos)) return false;
  // The visible columns are asked from the left until one completes the information. The result
  // stays true when none does, since the provider has already answered.
  for (int32_t k = 0; k < FColonnes->NombreVisibles(); ++k) {
    TypeInfosCell cellule;
    if (FColonnes->InfoColonneVisible(k)->CompleterInfosCumul(n, AInfos, cellule)) break;
  }
  return true;
}

bool TTremalinListe::InfosCumulCellule(int32_t ACol, int32_t ALigne, TypeInfoCumul& AInfos, TypeInfosCell& ACellule,
                                       uint32_t ANumero) {
  AInfos = TypeInfoCumul();
  ACellule = TypeInfosCell();
  uint32_t n = ANumero;
  // A nonzero ANumero is used as it is, and ALigne is then not looked up.
  if (n == 0 && !NumeroArticleLigne(ALigne, n)) return false;
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(ACol);
  if (!col) return false;
  AInfos.NumeroArticle = n;
  if (!FInterfaceurListe->InfoCumul(n, AInfos)) return false;
  if (!TPeintureListe(*this).CompleterInfosCumulCellule(*col, ACol, AInfos, ACellule)) return false;
  // Set only once both the provider and the column have answered; MarqueClavierCumul tests this
  // flag before it trusts a recorded description.
  AInfos.Initialized = true;
  AInfos.NumeroArticle = n;
  return true;
}

bool TTremalinListe::GetInfosCellule(int32_t ACol, int32_t ALigne, TypeInfosCell& AInfos, TRect& ARect,
                                     uint32_t ANumero) {
  // As a fresh description, without making one: the cells of a column are read by the million.
  AInfos.RemettreANeuf();
  AInfos.DefaultsProps(ARect, TPoint{ACol, ALigne});
  uint32_t n = ANumero;
  TAbstractInfoColonne* col = FColonnes->InfoColonneVisible(ACol);
  if (!col || (n == 0 && !NumeroArticleLigne(ALigne, n))) return false;
  TListOruDrawState etat = 0;
  // While this flag is up, the hooks set in ControleInscrit keep the cells' controls from drawing
  // or moving themselves. It must come down on an exception too, or they would stay blocked.
  FLectureCellule = true;
  bool r = false;
  try {
    r = col->GetInfosCell(n, etat, AInfos);
  } catch (...) {
    FLectureCellule = false;
    throw;
  }
  FLectureCellule = false;
  if (r) {
    AInfos.DefaultsProps(ARect, TPoint{ACol, ALigne});
    if (Dans(etat, gdNotEditable)) AInfos.NonEditable = true;
  }
  return r;
}

int32_t TTremalinListe::ColSpanCellule(const TListCoord& ACell) {
  TypeInfoCumul cumul;
  TypeInfosCell cellule;
  // A grouping cell above the deepest level, or a repetition, takes its span from the grouping
  // description; other cells fall through to the ordinary one, and a cell without either has span
  // 0.
  if (InfosCumulCellule(ACell.X, ACell.Y, cumul, cellule) &&
      (cumul.FLevel < cumul.FLevelMax || cumul.FCelluleCumul == xi::ccRepetition))
    return BornerColSpan(cellule.ColSpan, ACell.X);
  TRect r = RectCellule(ACell.X, ACell.Y);
  if (!GetInfosCellule(ACell.X, ACell.Y, cellule, r)) return 0;
  return BornerColSpan(cellule.ColSpan, ACell.X);
}

int32_t TTremalinListe::BornerColSpan(int32_t ASpan, int32_t ACol) const {
  // A provider's span is outside input: it covers at most the columns right of its own.
  return std::clamp(ASpan, 0, std::max(FColCount - std::max(ACol, 0), 1));
}

bool TTremalinListe::TrouverFusion(const TListCoord& ACell, TypeFusion& AFusion) {
  // On a false return AFusion still describes the cell alone, with a span of 1.
  AFusion = TypeFusion{ACell.X, ACell.X, {}, 1, false};
  if (!FInterfaceurListe || ACell.X < 0) return false;
  int32_t span = 0;
  // The lambda keeps the span of the last column asked, and the code below uses it as the span of
  // column c, so the search must end on the column it returns.
  const int32_t c = DebutFusion(ACell.X, ACell.X + 1, [&](int32_t ACol) { return span = ColSpanCellule({ACol, ACell.Y}); });
  if (c < 0) return false;
  int32_t derniere = c + span - 1;
  if (derniere > FColCount - 1) {
    derniere = FColCount - 1;
    AFusion.Coupee = true;
  }
  // A merged cell of the fixed columns stops at their edge.
  if (c < FFixedCols && derniere > FFixedCols - 1) {
    // With 4 fixed columns, a span of 3 from column 2 would end at column 4; it is cut to column
    // 3, leaving a ColSpan of 2.
    derniere = FFixedCols - 1;
    AFusion.Coupee = true;
  }
  AFusion.Premiere = c;
  AFusion.Derniere = derniere;
  AFusion.ColSpan = derniere - c + 1;
  AFusion.Rect = RectCellule(c, ACell.Y);
  AFusion.Rect.Right = RectCellule(derniere, ACell.Y).Right;
  return true;
}

TListCoord TTremalinListe::OrigineFusion(const TListCoord& ACell) {
  TypeFusion f;
  return TrouverFusion(ACell, f) ? TListCoord{f.Premiere, ACell.Y} : ACell;
}

TypeMetaInfosCell TTremalinListe::MetaInfosCelluleAffichee(const TListCoord& ACell) const {
  TypeMetaInfosCell r;
  TListCoord p = DecalerColonneLigne(ACell);
  auto chercher = [&](TypeMetaInfosCell& AResultat) {
    if (p.Y < 0 || p.Y >= static_cast<int32_t>(FMetaInfosCells->size())) return false;
    const auto& ligne = (*FMetaInfosCells)[static_cast<size_t>(p.Y)];
    if (p.X < 0 || p.X >= static_cast<int32_t>(ligne.size())) return false;
    AResultat = ligne[static_cast<size_t>(p.X)];
    return true;
  };
  if (!chercher(r)) return r;
  // An X of -1 marks an entry without a position of its own; the walk goes left to the entry that
  // has one, or stops at the edge of the table.
  while (r.FPositionCell.X == -1) {
    --p.X;
    if (!chercher(r)) break;
  }
  return r;
}

bool TTremalinListe::MarqueClavierCumul(uint32_t ANumero) {
  if (!FFocusClavier || ANumero == 0 || !Focused() || FMetaInfosCells->empty()) return false;
  const int32_t row = FCelluleCourante.Y;
  if (row < FFixedRows || row >= FRowCount || FLignesSelectionnees.Contient(RangDeLigne(row))) return false;
  const TypeMetaInfosCell m = MetaInfosCelluleAffichee(FCelluleCourante);
  return m.FNumeroArticle == ANumero && m.FInfosCumul.Initialized && !m.FInfosCumul.AOption(xi::ocSelectionnable);
}

TOruDrawState TTremalinListe::AlternanceLigne(int32_t ARow) const {
  return ((ARow - FFixedRows) % 2 == 0) ? gdAlternate1 : gdAlternate2;
}

TListOruDrawState TTremalinListe::FlagsAlternance(int32_t ARow, TListOruDrawState AEtat) const {
  return Avec(AEtat, AlternanceLigne(ARow));
}

// The leading :: selects the free function; the bare name would find this one-argument member
// first.
std::string TTremalinListe::ReferenceCellule(const TListCoord& ACell) const { return ::ReferenceCellule(ACell, FFixedRows); }

std::string TTremalinListe::NumeroLigneReference(int32_t ARow) const { return ::NumeroLigneReference(ARow, FFixedRows); }

bool TTremalinListe::EstCelluleEditee(int32_t ACol, int32_t ARow) {
  if (!FEnEditionCellule || ARow != FCelluleEdition.Y) return false;
  // Each column covered by a merged cell counts as edited, because its origin is compared;
  // FCelluleEdition.X must therefore hold the origin column.
  return OrigineFusion({ACol, ARow}).X == FCelluleEdition.X;
}
