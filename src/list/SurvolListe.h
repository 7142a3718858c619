#pragma once
// The hover feedback of a list's grid: what follows the pointer or the keyboard without changing
// the cells is drawn straight on the grid's window, over the copy of its painted bitmap — the veil
// over the row, cell or column a click would select (and over the row's fixed cells), drawn
// controls in their hot state, the frame of an HTML input element, hot grouping triangles and
// buttons, a column's own overlay, the title feedback of sorting (the arrow the click would give)
// and of moving, the Ctrl frame of a cell, and the type-ahead bubble. Copying the bitmap back
// (RedessinerSurvol) erases them and draws again those that must stay. Also the sort arrows of the
// titles, the line under the titles and the marks of the selected cells' rows, which the paint
// pass draws.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/ObjetInterfacable.h"
#include "list/ControlesCellules.h"
#include "list/TypesListeTremalin.h"
#include "platform/canvas/Canvas.h"
#include "platform/ws/Timer.h"

class TTremalinListe;
class THtmlContent;

// What the feedback needs of the list panel.
class IHoteSurvol {
 public:
  virtual ~IHoteSurvol() = default;
  [[nodiscard]] virtual int NombreTris() = 0;
  // The key (1 or 2) whose cursor is on the named column and its direction; 0 when none.
  [[nodiscard]] virtual int CleTriColonne(const std::string& ANomColonne, int& ASens) = 0;
  [[nodiscard]] virtual bool AutoriserTriSurvol(int AX, int AY, const std::string& ANomColonne) = 0;
  [[nodiscard]] virtual bool DoAutoriserDeplacementColonne(int32_t AFrom, int32_t ATo) = 0;
  [[nodiscard]] virtual TypeCellSelectKind DoSelectKind(int32_t ACol, int32_t ARow) = 0;
  // The name of key 1's column (the type-ahead searches it); empty when none.
  [[nodiscard]] virtual std::string GetNomColonneTri(int32_t ACle) = 0;
};

// The first drawn control of the grid (creation order) of one of AGenres, visible, enabled unless
// AInclureInactifs, that holds (AX, AY); null when none.
[[nodiscard]] TDrawControl* ControleDessineAuPoint(TControlesCellules& AControles, int AX, int AY,
                                                   std::initializer_list<TypeDrawCtrlKind> AGenres,
                                                   bool AInclureInactifs);

// What the last hover drew.
inline constexpr uint8_t ksControles = 1, ksColonne = 2, ksVoile = 4, ksCadreCtrl = 8, ksTitre = 16, ksCumul = 32;
// The alpha of every hover veil.
inline constexpr uint8_t KAlphaSurvol = 30;
// How often the hover checks that the pointer is still over the grid (ms).
inline constexpr uint32_t KIntervalleSurvol = 150;

// The side of a title's sort arrow for a title rectangle, and its top.
[[nodiscard]] int TailleFlecheTri(TCanvas& ACanvas, const TRect& ARect, int& ATop);
// The sort arrow of key ACle (1 or 2) at the bottom of a title cell, pointing up for an ascending
// key: key 1 accent-filled with a white outline, key 2 smaller, white with an accent outline.
void DessinerFlecheTri(TCanvas& ACanvas, const TRect& ARect, int ACle, int ASens, TColor AAccent);
// The line under the titles: one pixel of G5 scaled to APpi, the list's own resolution.
void DessinerLigneTitres(TCanvas& ACanvas, int ALeft, int ATop, int ARight, int APpi);
// The marks of the rows that hold selected cells, on the painting canvas: the row's fixed cells
// veiled in the selection colour with a 2-pixel line at their right. Nothing without selection
// or in statistics mode.
void MarquerLignesSelection(TTremalinListe& AGrille, TCanvas& ACanvas);
// The input element (input, select, text area) of an HTML cell painted by the last paint under
// (AX, AY); null when none.
[[nodiscard]] THtmlContent* SaisieHtmlAuPoint(TTremalinListe& AGrille, int AX, int AY);

class TSurvolListe {
 public:
  TSurvolListe(TTremalinListe& AGrille, IHoteSurvol& AHote) : G(AGrille), FHote(AHote) {}

  // The hover handling at the end of every mouse move over the grid.
  void SurvolerPoint(TShiftState AShift, int AX, int AY);
  // Erases every overlay (the painted bitmap copied back), then draws the type-ahead bubble while a
  // search is under way.
  void RedessinerSurvol();
  // The rows the type-ahead searched (grid rows); the whole list by default.
  void DefinirPlageRecherche(int APremiere, int ADerniere) {
    FPremiereRecherche = APremiere;
    FDerniereRecherche = ADerniere;
  }
  // Where the last bubble was drawn (empty when none).
  [[nodiscard]] const TRect& RectBulle() const { return FRectBulle; }
  // A paint copied the bitmap to the window: the hover starts over, the type-ahead bubble is drawn
  // again while a search is under way.
  void ApresPeinture();
  // Erases when overlays are shown.
  void RafraichirSurvol() {
    if (FSurvolActif) RedessinerSurvol();
  }
  void EffacerSurvol();
  void OublierSurvolCellule() { FCelluleSurvolee = TListCoord::Aucune(); }
  // The accent frame of the hovered cell (Ctrl held); False when already shown or no cell.
  bool EncadrerCelluleSouris(TPoint AClient);
  void EncadrerCelluleSurvolee();
  // The key went up: a Ctrl frame is erased.
  void ToucheRelachee();
  // A veil without frame, grey with SansSelection, else in the selection colour.
  void VoilerSurvol(const TRect& ARect);
  // The rectangle of the row's last fixed cell, from x 0.
  [[nodiscard]] TRect RectCelluleFixeLigne(int ARow) const;

  // Every visible, enabled, tracked drawn control with its origin in the grid redraws its hot
  // state by whether it holds AP.
  void MettreAJourControlesSurvoles(TPoint AP);
  // The drawn control under the pointer; null once it is freed (a column rebuilt at run time takes
  // its title buttons with it while the pointer rests on one).
  [[nodiscard]] TDrawControl* ControleSurvole() const { return FControleSurvole.Verrouiller().get(); }
  [[nodiscard]] THtmlContent* SaisieHtmlSurvolee() const { return FSaisieHtmlSurvolee; }
  [[nodiscard]] const TRect& RectSurvolCumul() const { return FRectSurvolCumul; }

  [[nodiscard]] uint8_t SurvolCourant() const { return FSurvolCourant; }
  [[nodiscard]] const TListCoord& CelluleSurvolee() const { return FCelluleSurvolee; }
  [[nodiscard]] bool SurvolActif() const { return FSurvolActif; }
  [[nodiscard]] bool TimerSurvolActif() const { return FTimer && FTimer->GetEnabled(); }
  // The rectangle last veiled (empty when none), for tests and the inspection tools.
  [[nodiscard]] const TRect& DernierVoile() const { return FDernierVoile; }

 private:
  void SurvolTitres(int AX, int AY, const TRect& ARect);
  void DessinerBulleRecherche();
  void SurvolCellules(TShiftState AShift, int AX, int AY, const TRect& ARect);
  // Steps of the hover that end it when they answer True.
  bool SurvolControle(TShiftState AShift, int AX, int AY);
  bool SurvolSaisieHtml(int AX, int AY);
  bool SurvolCumul(const TListCoord& ACell, int AX, const TRect& ARect);
  // The pointer stays in the hovered cell: True when a drawn control of the overlay changed.
  bool ChangementMemeCellule(TShiftState AShift, int AX, int AY);
  bool ControlesSuivisDansGrille();
  // Overlays are shown: the hover timer checks every 150 ms that the pointer is still over the grid
  // and erases them once it has left (a window may take the pointer without the grid being told).
  void ActiverSurvol();
  void TopSurvol();
  TCanvas& CanvasSurvol();

  TTremalinListe& G;
  IHoteSurvol& FHote;
  bool FSurvolActif = false;
  TListCoord FCelluleSurvolee = TListCoord::Aucune();
  uint8_t FSurvolCourant = 0;
  std::unique_ptr<TTimer> FTimer;
  TReferenceFaible<TDrawControl> FControleSurvole;
  THtmlContent* FSaisieHtmlSurvolee = nullptr;
  TRect FRectSurvolCumul{};
  bool FCurseurChange = false;
  TRect FDernierVoile{};
  TRect FRectBulle{};
  int FPremiereRecherche = -1;
  int FDerniereRecherche = -1;
};
