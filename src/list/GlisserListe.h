#pragma once
// Dragging rows and cells of a grid, within one list and between lists. The grid never moves data:
// it hands the drag object (TDragControlTremalin) and two cells, the origin of the drag and the cell
// under the mouse, to its owner through the panel's relays (DoDragTitle, DoDragCreate,
// DoDragInfos, DoDropInfos, DoRequeteSuppression, DoRequeteDeplacement, DoSuppression), and the
// owner decides what a drop means and performs it.
//
// The drag loop is the source grid's: it keeps the mouse from the press to the release, finds the
// grid under the pointer on any of the program's forms, and runs that grid's drag-over; the
// release drops (the target grid first reports dtiReceiveDrop, then the source dtiOuterDrop),
// Escape cancels. A cancelled drag changes nothing: only a completed drop outside the list deletes
// a delete drag. Last, the drag's end (OnEndDrag) tells the control that took the drop, none when
// nothing accepted it, and whether the mouse was released or the drag cancelled. While the drag runs, the grid under the pointer scrolls a row and a column every
// 250 ms when the pointer is just outside its scrollable cells.
//
// | From     | Event                                                        | To       |
// |----------|--------------------------------------------------------------|----------|
// | Aucun    | left move beyond the threshold from a draggable press, owner agrees | EnCours |
// | EnCours  | move: target grid, destination cell, feedback                | EnCours  |
// | EnCours  | release (drop), Escape or lost mouse (cancel)                | Aucun    |

#include <cstdint>
#include <functional>
#include <memory>

#include "list/TypesListeTremalin.h"
#include "list/VrDragControlTremalin.h"
#include "platform/canvas/Geometrie.h"
#include "platform/ws/Timer.h"

class TTremalinListe;
class TControl;
class TFenetreImageGlisser;
class TForm;

// The period of the automatic scrolling during a drag.
inline constexpr uint32_t KPeriodeDefilementGlisser = 250;

class TGlisserListe {
 public:
  enum TEtat : uint8_t { egAucun, egEnCours };

  explicit TGlisserListe(TTremalinListe& AGrille);
  ~TGlisserListe();
  TGlisserListe(const TGlisserListe&) = delete;
  TGlisserListe& operator=(const TGlisserListe&) = delete;

  // A move of the mouse over (or captured by) the grid: starts a drag, or follows the running
  // one. True when the move belongs to the drag (the grid's own move handling is then skipped).
  bool Deplacement(TShiftState AShift, int32_t AX, int32_t AY);
  // The release of the running drag: the drop. False when no drag runs.
  bool Relachement(int32_t AX, int32_t AY);
  // Escape or the loss of the mouse: the drag ends without drop.
  void Annuler();

  // The end of a drag this grid started, after its drop reports and with the grid back in its
  // normal state: ATarget is the control that took the drop (null when nothing accepted it),
  // (AX, AY) the pointer in the grid's client coordinates, ADepose False when the drag was
  // cancelled (Escape, the mouse lost).
  std::function<void(TTremalinListe* Sender, TControl* ATarget, int32_t AX, int32_t AY, bool ADepose)> OnEndDrag;

  [[nodiscard]] bool EnCours() const { return FEtat == egEnCours; }
  TDragControlTremalin* DragCtrl() const { return FDragCtrl.get(); }
  const TListCoord& OrigineDrag() const { return FOrigineDrag; }
  const TListCoord& DestinationDrag() const { return FDestinationDrag; }
  bool TimerDefilementActif() const { return FTimer && FTimer->GetEnabled(); }
  // The window that shows the drag's picture (null when none).
  TForm* FenetreImage() const;
  // The drop feedback last drawn on this grid: its rectangle (empty: none) and line.
  const TRect& RectRetour() const { return FRectRetour; }
  TDragControlTremalin::TDropLinePosition LigneRetour() const { return FLigneRetour; }

  // This grid's side while a drag (from this grid or another) is over it. AAccept: the answer.
  void DragOver(TDragControlTremalin& ASource, int32_t AX, int32_t AY, TDragStateListe AState, bool& AAccept,
                bool AAnnulation = false);
  // A drop of ASource on this grid.
  void DragDrop(TDragControlTremalin& ASource, int32_t AX, int32_t AY);

 private:
  bool Demarrer(int32_t AX, int32_t AY);
  void Suivre(int32_t AX, int32_t AY);
  void Terminer(bool ADepose, int32_t AX, int32_t AY);
  // The end of the drag this grid started: deletion or drop reports, then everything reset.
  void EndDrag(TTremalinListe* ACible, int32_t AX, int32_t AY, bool ARelache);
  void DefilerAuto();
  [[nodiscard]] TListCoord Destination(int32_t AX, int32_t AY) const;
  void DessinerRetour(TDragControlTremalin& ASource);
  void EffacerRetour();
  // The grid under a screen point, on any visible form (null: none), and the control there.
  static TTremalinListe* GrilleAuPoint(TPoint AEcran, TControl*& AControle);

  TTremalinListe& G;
  TEtat FEtat = egAucun;
  std::unique_ptr<TDragControlTremalin> FDragCtrl;
  bool FDragDemande = false;
  bool FDragSimule = false;
  TListCoord FDestinationDrag = TListCoord::Aucune();
  TListCoord FOrigineDrag = TListCoord::Aucune();
  std::unique_ptr<TTimer> FTimer;
  // The grid under the pointer during this grid's drag, and the pointer on the screen.
  TTremalinListe* FCible = nullptr;
  TPoint FSourisEcran{0, 0};
  // The picture under the mouse while this grid's drag runs (owned by the grid as a component).
  TFenetreImageGlisser* FFenetreImage = nullptr;
  TRect FRectRetour;
  TDragControlTremalin::TDropLinePosition FLigneRetour = TDragControlTremalin::dlpNone;
};
