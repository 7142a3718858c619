// The grid model's columns: adding, showing, moving and sizing them, and the titles of column groups.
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

// Keeps two views of the columns in step: the objects in FColonnes, with their order, visibility
// and width, and the grid's own count and widths, indexed from 0 over the visible columns. Most
// changes go to FColonnes first, then MettreAJourColonnes copies count and widths to the grid.
// FInvalidationSuspendue tells a method whether an update is already open, so that only the
// outermost one closes it. The title methods grow the caller's rectangle in place and, when the
// column has a group on that row, store the result back in the group.
int32_t TTremalinListe::AjouterInfoColonne(TAbstractInfoColonne* AInfoCol) {
  VR_ASSERT(AInfoCol != nullptr);
  AInfoCol->AttacherGrille(this, this);
  // FColonnes takes ownership of the column here, so the caller must not delete it.
  const int32_t n = FColonnes->Ajouter(std::unique_ptr<TAbstractInfoColonne>(AInfoCol));
  // A width read from the saved settings is kept. The width must be settled before
  // MettreAJourColonnes, which copies it to the grid.
  if (!AInfoCol->FLargeurLuePersistance) AInfoCol->Largeur = AInfoCol->CalculerLargeur();
  MettreAJourColonnes();
  return n;
}

void TTremalinListe::ViderInfoColonnes() {
  FColonnes->Vider();
  FColCount = 0;
  InitialiserTopLeft();
}

void TTremalinListe::MettreAJourColonnes() {
  // The count comes first because the loop below runs to FColCount and expects a column object at
  // each index.
  SetColCount(FColonnes->NombreVisibles());
  // Read before DebuterMiseAJour, to tell an outermost call from one made inside an open update.
  // The nested call only adds its flag and leaves the closing to the outer one.
  const bool entree = !FInvalidationSuspendue;
  if (entree)
    DebuterMiseAJour();
  else
    FMisesAJour |= KMajColonnes;
  for (int32_t k = 0; k < FColCount; ++k) SetColWidths(k, FColonnes->InfoColonneVisible(k)->Largeur);
  if (entree) {
    // The flag must be raised before TerminerMiseAJour, so that the closing step can take it into
    // account.
    FMisesAJour |= KMajLargeurs;
    TerminerMiseAJour();
  }
}

void TTremalinListe::AfficherColonne(int32_t ANumero, bool AVisible) {
  if (FColonnes->ChangerVisibilite(FColonnes->GetInfoColonne(ANumero), AVisible)) MettreAJourColonnes();
  // Hiding a column refreshes the sort cursors even when its visibility did not change.
  if (!AVisible) FHote->RafraichirCurseursTri();
}

void TTremalinListe::SetColonneVisible(const std::string& ANom, bool AVisible) {
  if (const auto* c = FColonnes->InfoColonneParNom(ANom)) AfficherColonne(c->Numero, AVisible);
}

void TTremalinListe::DeplacerColonneNumero(int32_t ANumero, int32_t ARang) {
  auto* c = FColonnes->GetInfoColonne(ANumero);
  if (ARang < 1 || !c) return;
  // ARang counts from 1 and the target from 0: among 5 columns, rank 1 gives 0 and rank 9 is held
  // to 4, the last place.
  const int32_t cible = std::min(ARang - 1, FColonnes->NombreColonnes() - 1);
  if (FColonnes->DeplacerDansOrdre(c, cible)) MettreAJourColonnes();
}

void TTremalinListe::DeplacerColonne(const std::string& ANom, int32_t ARang) {
  const int32_t n = FColonnes->NumeroColonne(ANom);
  if (n > 0) DeplacerColonneNumero(n, ARang);
}

void TTremalinListe::DefinirOrdreColonnes(const std::vector<int32_t>& ANumeros, const std::vector<bool>& AVisibles) {
  if (FColonnes->DefinirOrdre(ANumeros, AVisibles)) SetColCount(FColonnes->NombreVisibles());
}

void TTremalinListe::DefinirLargeurColonne(const std::string& ANom, int32_t ALargeur) {
  auto* c = FColonnes->InfoColonneParNom(ANom);
  if (!c) return;
  c->Largeur = ALargeur;
  const int32_t k = FColonnes->IndiceVisible(c);
  // A hidden column has no index in the grid; it keeps the new width in its object, and
  // MettreAJourColonnes applies it once the column is shown.
  if (k >= 0 && k < FColCount) SetColWidths(k, ALargeur);
}

TAbstractInfoColonne* TTremalinListe::InfoColonneVisible(int32_t AIndice) const {
  return FColonnes->InfoColonneVisible(AIndice);
}

void TTremalinListe::RetablirLargeursParDefaut() {
  const bool entree = !FInvalidationSuspendue;
  DebuterMiseAJour();
  for (int32_t k = 0; k < FColCount; ++k)
    if (auto* c = FColonnes->InfoColonneVisible(k)) SetColWidths(k, c->CalculerLargeur());
  if (entree) {
    FMisesAJour |= KMajLargeurs;
    TerminerMiseAJour();
  }
}

int32_t TTremalinListe::LargeurColonneNumero(int32_t ANumero) const {
  if (const auto* c = FColonnes->GetInfoColonne(ANumero)) return c->Largeur;
  // Without a column object the width comes from the grid, whose indexes start at 0 while column
  // numbers start at 1.
  return GetColWidths(ANumero - 1);
}

int32_t TTremalinListe::LargeurColonne(const std::string& ANom) const {
  if (const auto* c = FColonnes->InfoColonneParNom(ANom)) return c->Largeur;
  return GetColWidths(0);
}

// Limits a width to what the column's text and title can use. With characters 7 wide, a margin of
// 4 and limits of 3 and 20 characters, the range is 29 to 148.
int32_t TTremalinListe::BornerLargeurColonne(int32_t AIndice, int32_t ALargeur) {
  MesurerCaractere();
  const int32_t cx = FTailleCaractere.cx;
  const int32_t m = FPeintre->Metriques().MargeStd(), b = FPeintre->Metriques().MargeBouton();
  int32_t min = 3 * cx, max = 100 * cx;
  if (TAbstractInfoColonne* c = FColonnes->InfoColonneVisible(AIndice)) {
    int32_t w = 0;
    if (c->LargeurChaineTypeCol(w)) {
      min = w + 2 * m;
      max = 2 * w;
    } else {
      min = c->NombreMinChar * cx + 2 * m;
      max = c->NombreMaxChar * cx + 2 * m;
    }
    int32_t e = 0;
    // Title buttons and the picture add up with a gap each and can only raise the limits: three
    // buttons of 16 with gaps of 3 make 57, and one more gap lifts a minimum of 29 to 60.
    for (TDrawButton* bouton : {c->BtnTitlePopupMenu(), c->BtnTitleParametre(), c->BtnTitleAction()})
      if (bouton) e += bouton->LargeurParDefaut() + b;
    if (c->Image())
      e += c->Image()->Width() + b;
    else if (c->SarpFontTitre().FCodeChar != 0)
      e += cx + b;
    if (e > 0) {
      min = std::max(min, e + b);
      max = std::max(max, e + b);
    }
  }
  // The minimum is tested first, so it wins if the computed maximum is smaller, as can happen when
  // the reference text is very narrow.
  if (ALargeur < min) return min;
  if (ALargeur > max) return max;
  return ALargeur;
}

int32_t TTremalinListe::PositionColonneX(const std::string& ANom) const {
  const int32_t l = ::CalculerInfosFixes(ParametresGeometrie(), *this, 0).EffectiveHorzLineWidth;
  // Each column is preceded by a line: with lines of 1 and widths of 50 and 80, the third column
  // starts at 133. An unknown name gives the position after the last column. Scrolling plays no
  // part.
  int32_t x = l;
  for (int32_t k = 0; k < FColCount; ++k) {
    const auto* c = FColonnes->InfoColonneVisible(k);
    if (c && c->Nom == ANom) break;
    x += GetColWidths(k) + l;
  }
  return x;
}

int32_t TTremalinListe::AjouterColonneAuGroupe(const std::string& ANomColonne, int32_t AID, int32_t ARow,
                                              const std::string& ATitre) {
  bool change = false;
  const int32_t r = FColonnes->AjouterColonneAuGroupe(ANomColonne, AID, ARow, ATitre, change);
  if (change) MettreAJourColonnes();
  return r;
}

std::string TTremalinListe::NomColonneAuPoint(int32_t AX) const {
  if (AX < 0 || FColonnes->NombreVisibles() == 0) return {};
  const int32_t l = ::CalculerInfosFixes(ParametresGeometrie(), *this, 0).EffectiveHorzLineWidth;
  int32_t s = 0;
  for (int32_t k = 0; k < FColCount; ++k) {
    s += GetColWidths(k) + l;
    // The line to the right of a column belongs to it: with widths of 50 and 80 and lines of 1,
    // position 51 names the first column and 52 the second. A point past the end names the last
    // column.
    if (AX <= s) return FColonnes->NomColonneAffichee(k + 1);
  }
  return FColonnes->NomColonneAffichee(FColonnes->NombreVisibles());
}

int32_t TTremalinListe::DebutZoneDonnees() const {
  return (FColonneCoches && FColCount >= 1) ? GetColWidths(0) + FListLineWidth : 0;
}

void TTremalinListe::ColonneDeplacee(int32_t AFrom, int32_t ATo) {
  (void)FColonnes->DeplacerVisible(AFrom, ATo);
  Invalidate();
  // The host is told last, so its handler already sees the columns in their new order.
  FHote->DoColumnMoved(AFrom, ATo);
}

void TTremalinListe::LigneDeplacee(int32_t AFrom, int32_t ATo) {
  Invalidate();
  FHote->DoRowMoved(AFrom, ATo);
}

// Returns true only when the column has a group on this row. A false return may still have changed
// ARect, because a title without a group can grow over neighbouring rows.
bool TTremalinListe::PreparerTitreColonneDroite(int32_t ACol, int32_t ARow, TRect& ARect, bool& AEtendu,
                                                TGroupeColonne& AGroupe) {
  AEtendu = false;
  if (!FColonnes->AvecGroupesColonnes()) return false;
  TZonesFixesListe* z = FHote->ZonesFixes();
  if (!z || ACol < 0 || ACol >= z->NombreColonnesDroite() || !z->ColonneDroite(ACol).InfoColonne) return false;
  const std::string& nom = z->ColonneDroite(ACol).InfoColonne->Nom;
  // The creation row, when present, is counted among the fixed rows but carries no titles.
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t l = FDrawInfo.EffectiveHorzLineWidth;
  TGroupeColonne g;
  if (!FColonnes->GroupeDeColonne(nom, g, ARow)) {
    int32_t derniere = -1;
    for (int32_t r = 0; r < t; ++r) {
      TGroupeColonne autre;
      if (FColonnes->GroupeDeColonne(nom, autre, r)) {
        // A group lower down means this row's title must not grow, so the rectangle is left as it
        // was.
        if (r > ARow) return false;
        derniere = r;
      }
    }
    // With three title rows and a group on row 0 only, calls for row 1 and row 2 both yield the
    // rectangle of rows 1 and 2, so the title does not depend on which row is drawn.
    for (int32_t r = ARow - 1; r >= derniere + 1; --r) ARect.Top -= GetRowHeights(r) + l;
    for (int32_t r = ARow + 1; r < t; ++r) ARect.Bottom += GetRowHeights(r) + l;
    return false;
  }
  for (int32_t k = ACol + 1; k < z->NombreColonnesDroite(); ++k) {
    const TAbstractInfoColonne* suivante = z->ColonneDroite(k).InfoColonne;
    if (!suivante || !g.NomsColonnes.Contient(suivante->Nom)) break;
    ARect.Right += z->ColonneDroite(k).GetLargeur();
    AEtendu = true;
  }
  g.Rect = ARect;
  g.PeintureOk = true;
  // The group was fetched into a local copy, so the rectangle and the flag are lost unless they
  // are written back.
  FColonnes->ModifierGroupe(g);
  AGroupe = g;
  return true;
}

int32_t TTremalinListe::RectGroupeColonne(const std::string& ANom, int32_t ARow, TRect& ARect) {
  if (!FColonnes->AvecGroupesColonnes()) return -1;
  const int32_t t = FFixedRows - (AOruOption(AvecCreation) ? 1 : 0);
  const int32_t l = FDrawInfo.EffectiveHorzLineWidth;
  auto* colonne = FColonnes->InfoColonneVisibleParNom(ANom);
  const int32_t acol = colonne ? FColonnes->IndiceVisible(colonne) : -1;
  TGroupeColonne g;
  if (!FColonnes->GroupeDeColonne(ANom, g, ARow)) {
    // A column without a group on this row: its title spans the title rows no group of it takes.
    int32_t derniere = -1;
    for (int32_t r = 0; r < t; ++r) {
      TGroupeColonne autre;
      if (FColonnes->GroupeDeColonne(ANom, autre, r)) {
        if (r >= ARow) return -1;
        derniere = r;
      }
    }
    for (int32_t r = ARow - 1; r >= derniere + 1; --r) ARect.Top -= GetRowHeights(r) + l;
    for (int32_t r = ARow + 1; r < t; ++r) ARect.Bottom += GetRowHeights(r) + l;
    return -1;
  }
  auto dansGroupe = [&](int32_t c) {
    const auto* col = FColonnes->InfoColonneVisible(c);
    return col && g.NomsColonnes.Contient(col->Nom);
  };
  // The group grows left only over adjoining columns; the first column outside it, or a list
  // breaker, ends the walk.
  for (int32_t c = acol - 1; c >= 0 && dansGroupe(c) && !FColonnes->InfoColonneVisible(c)->IsListBreaker(); --c)
    ARect.Left -= GetColWidths(c) + l;
  // The header spans the whole group, its columns past the right edge too, so that its title sits
  // over the middle of the group as long as that stays on the screen.
  const int32_t derniere = FColCount - 1;
  int32_t e = acol;  // where the scan to the right stopped
  if (acol >= FTopLeft.X || acol + 1 < FFixedCols) {
    // A fixed column other than the last one scans as far as the first scrollable column; the
    // others scan to the last column of the grid.
    const int32_t fin = acol + 1 < FFixedCols ? FFixedCols : derniere;
    for (int32_t c = acol + 1; c <= fin; ++c) {
      e = c;
      if (!dansGroupe(c)) break;
      if (FColonnes->InfoColonneVisible(c)->IsListBreaker()) {
        ARect.Right -= 2 * LargeurSeparation;
        break;
      }
      ARect.Right += GetColWidths(c) + l;
    }
  }
  // The header's own width: its title (laid out on several lines when the row is tall enough) and
  // its buttons.
  TCanvas& c = GetCanvasPeinture();
  // The title font must be in place before anything is measured, or the centring below would use
  // the wrong width.
  PreparerPolice(c, true);
  const int32_t m = FPeintre->Metriques().MargeStd(), b = FPeintre->Metriques().MargeBouton();
  int32_t w = 0;
  if (GetRowHeights(ARow) > 2 * (FTailleCaractere.cy + m)) {
    // DT_CALCRECT only measures, wrapping within the given width, which is kept at 1 or more. A
    // character height of 16 and a margin of 4 require a row taller than 40 for this branch.
    TRect mesure{0, 0, std::max(ARect.Width() - 2 * m, 1), 0};
    (void)c.DrawText(g.Titre, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    w = mesure.Width();
  } else {
    w = c.TextWidth(g.Titre);
  }
  for (TDrawButton* bouton : {g.BtnParametres, g.BtnAction, g.BtnPopup})
    if (bouton) w += bouton->Largeur() + b;
  // A header in the scrollable columns starts after the fixed ones.
  int32_t borne = ARect.Left;
  if (FFixedCols == 0) {
    borne = 0;
  } else if (e > FFixedCols) {
    borne = RectCellule(FFixedCols - 1, 0, true).Right + FListLineWidth;
    ARect.Left = std::max(ARect.Left, borne);
  }
  // Centred, the title must stay on the screen.
  const int32_t x = ARect.Left + (ARect.Width() - w) / 2;
  // In a grid 500 wide, a header from 300 to 600 with content 120 wide would start at 390, past
  // the limit of 380. If column e reaches the edge, the right side is cut to 500 and the title
  // then starts at 340.
  if (x < 0)
    ARect.Left = borne;
  else if (x > Width() - w)
    ARect.Right = std::min(Width(), RectCellule(e, 0).Right);
  g.Rect = ARect;
  FColonnes->ModifierGroupe(g);
  return g.ID;
}
