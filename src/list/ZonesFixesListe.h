#pragma once
// The fixed bottom rows and fixed right columns of a list panel: rows under the last row that stay
// in place while the rows scroll (totals, footers), and columns right of the last column. The panel
// draws them outside the grid model, on two off-screen images, cell by cell through the column
// descriptors (GetFixedInfosCell and the standard cell painter, or the column's own drawing). The
// cells keep their rectangles in the panel's coordinates once painted: the hit tests, the hover and
// the hints read them. The export adds their texts to the list's text, quoted like every field.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "list/TypesListeTremalin.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/canvas/Image.h"

class TTremalinListe;
class TAbstractInfoColonne;
class TDrawControl;
class TZonesFixesListe;

// One fixed cell: its rectangle and the title area it carries (empty when none), in panel coordinates.
struct TypeFixedCell {
  TRect Rect;
  TRect RectTitre;
};

class TypeFixedBottomRow {
 public:
  explicit TypeFixedBottomRow(TZonesFixesListe& AZones) : FZones(AZones) {}
  // DefaultRowHeight zoomed while it follows the default; else its own height (96 DPI) zoomed and
  // scaled to the screen.
  [[nodiscard]] int32_t GetHauteur() const;
  void SetHauteur(int32_t AValeur);
  int32_t Hauteur = 0;
  bool HauteurParDefaut = true;
  std::vector<TypeFixedCell> Cellules;

 private:
  TZonesFixesListe& FZones;
};

class TypeFixedRightCol {
 public:
  explicit TypeFixedRightCol(TZonesFixesListe& AZones) : FZones(AZones) {}
  [[nodiscard]] int32_t GetLargeur() const;
  void SetLargeur(int32_t AValeur);
  int32_t Largeur = 0;
  TAbstractInfoColonne* InfoColonne = nullptr;  // not owned: the screen's column descriptor
  int32_t NombreCellulesBas = 0;                // footer cells beyond the rows
  bool LargeurParDefaut = true;
  std::vector<TypeFixedCell> Cellules;

 private:
  TZonesFixesListe& FZones;
};

class TZonesFixesListe {
 public:
  // ADisposer: the panel's arrangement, run after every change of size.
  TZonesFixesListe(TTremalinListe& AGrille, std::function<void()> ADisposer);
  ~TZonesFixesListe();
  TZonesFixesListe(const TZonesFixesListe&) = delete;
  TZonesFixesListe& operator=(const TZonesFixesListe&) = delete;

  TTremalinListe& Grille() const { return G; }
  void Disposer() const {
    if (FDisposer) FDisposer();
  }

  // ---- Bottom rows ----
  [[nodiscard]] int32_t NombreLignesBas() const { return static_cast<int32_t>(FLignesBas.size()); }
  TypeFixedBottomRow& LigneBas(int32_t AIndex) { return *FLignesBas.at(static_cast<size_t>(AIndex)); }
  const TypeFixedBottomRow& LigneBas(int32_t AIndex) const { return *FLignesBas.at(static_cast<size_t>(AIndex)); }
  void SetNombreFixedBottomRows(int32_t ANombre);
  // Every bottom row gets exactly ColCount cells.
  void AjusterCellulesLignesBas();
  void AppliquerHauteurParDefautLignesBas();
  [[nodiscard]] int32_t ColonnesTitreBas() const { return FColonnesTitreBas; }
  void SetColonnesTitreBas(int32_t ANombre);
  [[nodiscard]] int32_t HauteurLignesFixesBas() const;

  // ---- Right columns ----
  [[nodiscard]] int32_t NombreColonnesDroite() const { return static_cast<int32_t>(FColonnesDroite.size()); }
  TypeFixedRightCol& ColonneDroite(int32_t AIndex) { return *FColonnesDroite.at(static_cast<size_t>(AIndex)); }
  // Adds a right column showing AInfoColonne (not owned), with ACellulesBas footer cells.
  TypeFixedRightCol& AjouterColonneDroite(TAbstractInfoColonne* AInfoColonne, int32_t ACellulesBas = 0);
  void ViderColonnesDroite();
  // Every right column gets exactly RowCount + NombreCellulesBas cells.
  void AjusterCellulesColonnesDroite();
  void AppliquerLargeurParDefautColonnesDroite();
  [[nodiscard]] int32_t LargeurColonnesFixesDroite() const;
  [[nodiscard]] bool EstColonneFixeDroite(const TAbstractInfoColonne* AInfoCol) const;

  // A change of resolution: the sizes that do not follow the default follow AM / AD.
  void Echelonner(int32_t AM, int32_t AD);

  // ---- Geometry (panel coordinates) ----
  // The grid's place in the panel, given by the panel before painting.
  TRect RectGrille;
  [[nodiscard]] TPoint OrigineLignesBas() const;
  [[nodiscard]] TPoint OrigineColonnesDroite() const;
  // The column descriptor of the bottom cell under the point, ACell (column, row); none: (-1,-1).
  TAbstractInfoColonne* LigneBasAuPoint(const TPoint& APoint, TListCoord& ACell) const;
  TAbstractInfoColonne* ColonneDroiteAuPoint(const TPoint& APoint, TListCoord& ACell) const;

  // ---- Painting ----
  // Paints both images (the cells' rectangles are then in panel coordinates); APanelHauteur: the
  // panel's height (the right columns' image is one less).
  void DessinerZonesFixes(int32_t APanelHauteur);
  void DessinerLignesBas();
  void DessinerColonnesDroite(int32_t APanelHauteur);
  const TImage& ImageLignesBas() const { return FImageLignesBas; }
  const TImage& ImageColonnesDroite() const { return FImageColonnesDroite; }
  // The hovered fixed cell: the zone (fckFixedBottomRow or fckFixedRightCol) and the cell; True
  // when it changed (the panel repaints its veil).
  bool Survoler(const TPoint& APoint);
  [[nodiscard]] const TListCoord& CelluleSurvolee() const { return FCelluleSurvolee; }
  [[nodiscard]] TypeFixedCellKind ZoneSurvolee() const { return FZoneSurvolee; }

  // ---- Drawn controls of the fixed cells (dckFixedBottomCells, dckFixedRightCells) ----
  // The cells' descriptions place them while their area paints; they draw on the area's image and
  // answer in its coordinates, the area's origin in the panel giving their place on screen.
  [[nodiscard]] static bool EstGenreZoneFixe(TypeDrawCtrlKind AGenre) {
    return AGenre == dckFixedBottomCells || AGenre == dckFixedRightCells;
  }
  // The canvas an area's controls draw on: the area's image once painted, else AParDefaut.
  [[nodiscard]] TCanvas* CanvasControles(TypeDrawCtrlKind AGenre, TCanvas* AParDefaut);
  [[nodiscard]] TPoint OrigineZone(TypeDrawCtrlKind AGenre) const {
    return AGenre == dckFixedBottomCells ? OrigineLignesBas() : OrigineColonnesDroite();
  }
  // The control of a fixed area at APoint (panel coordinates): visible, enabled unless
  // AInclureInactifs; ALocal receives the point in its area's coordinates. Null when none.
  [[nodiscard]] TDrawControl* DrawControlAuPoint(const TPoint& APoint, bool AInclureInactifs, TPoint& ALocal) const;
  // The controls take their area's canvas again (the grid's paint hands its own to every control).
  void PreparerControles();
  // Draws a control hot or not on its area's image (the panel then copies the image).
  void DessinerEtatControle(TDrawControl* AControle, bool AHot);

  // The height of two lines of text at zoom step 1 (bottom rows taller than it follow the width zoom).
  [[nodiscard]] int32_t HauteurDeuxLignes() const;

 private:
  void PeindreCellule(TCanvasImage& ACanvas, TAbstractInfoColonne* AColonne, TypeFixedCellKind AGenre, uint32_t ANumero,
                      int32_t AIndex, const TRect& ARect, TListOruDrawState AEtat, bool ADessinBas, int32_t ACol);

  TTremalinListe& G;
  std::function<void()> FDisposer;
  std::vector<std::unique_ptr<TypeFixedBottomRow>> FLignesBas;
  std::vector<std::unique_ptr<TypeFixedRightCol>> FColonnesDroite;
  int32_t FColonnesTitreBas = 0;
  // Hides the controls of one area and gives them ACanvas, before its cells place them again.
  void PreparerControlesZone(TypeDrawCtrlKind AGenre, TCanvas* ACanvas);

  TImage FImageLignesBas;
  TImage FImageColonnesDroite;
  // The images' canvases, kept while the images keep their size (the controls draw their states on them).
  std::unique_ptr<TCanvasImage> FCanvasLignesBas;
  std::unique_ptr<TCanvasImage> FCanvasColonnesDroite;
  TListCoord FCelluleSurvolee = TListCoord::Aucune();
  TypeFixedCellKind FZoneSurvolee = fckFixedBottomRow;
};
