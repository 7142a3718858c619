#pragma once
// The object that travels with every drag that starts in a list. The grid creates it when a row or
// a cell leaves its press point; the drop targets (the grid itself, other lists, tree lists,
// transfer panels) tell it what a drop would do: the proposed action, whether it is accepted, the
// drop line, their own words. It keeps the picture shown under the mouse: a framed caption with
// the dragged item's title and, under it, a box with an icon and the sentence of the drop
// ("Déplacement", "Impossible de retirer"...), rebuilt at each change of target or action. Leaving
// the source saves the source's caption once; every later change of target starts again from it.
//
// The drag loop that carries it is the grid's (GlisserListe); the object only describes the drag.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/DictionnaireExtensions.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "platform/canvas/Geometrie.h"
#include "platform/canvas/Image.h"
#include "platform/rtl/ResourceString.h"

class TControl;

RESOURCESTRING(VrDragControlTremalin_RS_Suppression, "Supprimer la sélection");
RESOURCESTRING(VrDragControlTremalin_RS_Deplacement, "Déplacement");
RESOURCESTRING(VrDragControlTremalin_RS_DeplacementImpossible, "Ce déplacement ne peut pas être effectué");
RESOURCESTRING(VrDragControlTremalin_RS_InsererAuRang, "Insérer au rang");
RESOURCESTRING(VrDragControlTremalin_RS_InsererAuRangImpossible, "L'insertion à ce rang n'est pas possible");
RESOURCESTRING(VrDragControlTremalin_RS_IntervertirRang, "Changer de rang");
RESOURCESTRING(VrDragControlTremalin_RS_RangDessous, "Déplacer en-dessous");
RESOURCESTRING(VrDragControlTremalin_RS_RangDessus, "Déplacer au-dessus");
RESOURCESTRING(VrDragControlTremalin_RS_IntervertirRangImpossible, "Ce rang est réservé");
RESOURCESTRING(VrDragControlTremalin_RS_InsererDedans, "Déposer dedans");
RESOURCESTRING(VrDragControlTremalin_RS_InsererDedansImpossible, "Impossible d'ajouter ici");
RESOURCESTRING(VrDragControlTremalin_RS_Extraire, "Retirer");
RESOURCESTRING(VrDragControlTremalin_RS_ExtraireImpossible, "Impossible de retirer");

// What a drop would do (the order is the stored value).
enum TDragAction : uint8_t { dlaSuppression, dlaChangerPosition, dlaDeplacement, dlaInsererDedans, dlaExtraire, dlaAucun };

class TDragControlTremalin {
 public:
  // Where the drop line goes relative to the target row.
  enum TDropLinePosition : uint8_t { dlpNone, dlpBottom, dlpTop, dlpInside };

  // A drag from AControl (the source) whose every reset proposes ADefaultAction.
  TDragControlTremalin(TControl* AControl, TDragAction ADefaultAction);
  ~TDragControlTremalin();
  TDragControlTremalin(const TDragControlTremalin&) = delete;
  TDragControlTremalin& operator=(const TDragControlTremalin&) = delete;

  TControl* Control() const { return FControl; }
  // The control under the mouse (null: none), set by the drag loop before it asks for the cursor.
  TControl* DragTarget() const { return FDragTarget; }
  void SetDragTarget(TControl* ATarget) { FDragTarget = ATarget; }
  // The drag ended by a release (not cancelled).
  bool Dropped() const { return FDropped; }
  void SetDropped(bool A) { FDropped = A; }

  void SetLookDragAction(TDragAction AAction) { FDragAction = AAction; }
  void SetAcceptDrag(bool AAccept) { FAcceptDrag = AAccept; }
  TDragAction DragAction() const { return FDragAction; }
  TDragAction DefaultAction() const { return FDefaultAction; }
  bool AcceptDrag() const { return FAcceptDrag; }
  bool OnOrigin() const { return FDragTarget == FControl; }
  bool NoWhere() const { return FDragTarget == nullptr; }
  bool SomeWhereElse() const { return !OnOrigin() && !NoWhere(); }
  void HintParDefaut() { Hint.clear(); }
  // The icon of the feedback sentence chosen by the owner: the state's icon is then not imposed.
  void SetIcone(const TypeInfoChar& AIcone) {
    FIcone = AIcone;
    FCustomImg = true;
  }
  const TypeInfoChar& Icone() const { return FIcone; }

  // Saves the caption the first time (leaving the source), then resets the look.
  void Backup();
  // Puts the saved caption back (when one was saved), then resets the look.
  void Restore();
  // Rebuilds the picture for ASender (the control under the mouse, or null); nothing without a title.
  void RecreateImgDrag(TControl* ASender);
  // Called by the drag loop at every move: a change of target saves or restores the caption,
  // rebuilds the picture and tells OnNotifyTargetChange. The answer is the cursor: 0, the
  // default one, the picture carrying the feedback.
  int GetDragCursor(bool AAccepted, int AX, int AY);

  // The feedback state, 0 to 11, from the action, the acceptance and where the mouse is.
  [[nodiscard]] int EtatRetour() const;
  // The sentence shown for the current state (Hint when set).
  [[nodiscard]] std::string TexteRetour() const;
  // The picture under the mouse (empty before the first build) and where it goes from the mouse.
  const TImage& ImageDrag() const { return FImage; }
  TPoint DecalageImage() const { return FDecalage; }
  // Parties of the drag register their services or data here by interface GUID.
  TDictionnaireExtensions& DicoExtensions() { return *FDicoExtensions; }

  std::string Hint;
  std::string Title;
  TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  int DefaultWidth = 240;
  int FontSize = 0;
  std::function<void(TDragControlTremalin*)> OnNotifyTargetChange;

  // The sentence and icon of each state (state 6 by the drop line).
  [[nodiscard]] static std::string TexteEtat(int AEtat, TDropLinePosition ALigne);
  [[nodiscard]] static TypeInfoChar IconeEtat(int AEtat);

 private:
  void ResetLook();
  // Width and height of one box (caption or feedback) of the picture, its text at APPI pixels per inch.
  [[nodiscard]] TSize MesurerBoite(const std::string& ATexte, bool AIcone, bool AGras, int AMarge, int ALargeurMax,
                                   int APPI);
  void PeindreBoite(class TCanvas& C, const TRect& ARect, const std::string& ATexte, bool AIcone, bool AGras, int AMarge,
                    int ALargeurMax, int APPI);
  // The boxes' font in points: FontSize, else the canvases' own 8 points.
  [[nodiscard]] int PointsPolice() const { return FontSize > 0 ? FontSize : 8; }

  TControl* FControl;
  TControl* FDragTarget = nullptr;
  bool FDropped = false;
  TypeInfoChar FIcone = TypeInfoChar::Empty();
  bool FCustomImg = false;
  TControl* FTarget;
  TDragAction FDefaultAction;
  TDragAction FDragAction = dlaAucun;
  bool FAcceptDrag = false;
  bool FBkp = false;
  int FBkpDefaultWidth = 0;
  std::string FBkpTitle;
  std::unique_ptr<TDictionnaireExtensions> FDicoExtensions;
  TImage FImage;
  TPoint FDecalage{0, 0};
};

// The drag image of a grid when none of the above applies: one white pixel, masked by white.
[[nodiscard]] TImage ImageDragVide();
