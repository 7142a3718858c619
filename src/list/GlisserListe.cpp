/*
 * Carries a drag from the press in one grid to the drop, with two roles played by the same class.
 * The grid where the press happened holds the drag object, the timer, the picture window and
 * FCible, the grid now under the pointer. Each move goes through Suivre, which sends leave, enter
 * or move to the DragOver of the grid concerned; that grid keeps its own FDestinationDrag and
 * feedback rectangle. A release or a cancel goes through Terminer, which lets the target act
 * first, then EndDrag, which makes the source's reports and resets the state. Source and target
 * may be the same object.
 */
#include "list/GlisserListe.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "list/SourisListe.h"
#include "list/TremalinListe.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"

// The picture of the drag under the mouse: a window of its own that never takes the focus.
class TFenetreImageGlisser : public TForm {
 public:
  explicit TFenetreImageGlisser(TComponent* AOwner) : TForm(AOwner, TGenreFenetre::gfBulle) { SetColor(clWhite); }
  // Called at each move of the drag. The repaint is requested even when the window is already
  // shown, since the picture may have changed while its size stayed the same.
  void Montrer(const TImage& AImage, TPoint AEcran) {
    FImage = AImage;
    SetBounds(AEcran.X, AEcran.Y, AImage.Width(), AImage.Height());
    if (!Visible()) Show();
    Invalidate();
  }

 protected:
  void Paint() override {
    if (!FImage.Empty()) Canvas().Draw(0, 0, FImage);
  }

 private:
  TImage FImage;
};

namespace {
// The system's scroll-bar thickness at the grid's resolution: the margin around a grid where the
// drag still scrolls it.
int MargeDefilement(const TTremalinListe& AGrille) { return MulDiv96(17, AGrille.PPIListe()); }
// Rounds up to an odd size so that an arrow has a middle row: 7 stays 7 and, with 7 / 2 = 3, spans
// y - 3 to y + 3; 8 becomes 9.
int Impair(int A) { return A % 2 == 0 ? A + 1 : A; }
}  // namespace

TGlisserListe::TGlisserListe(TTremalinListe& AGrille) : G(AGrille) {}

TGlisserListe::~TGlisserListe() = default;

// Defined here because the conversion to TForm* needs the complete window class, which the header
// only declares.
TForm* TGlisserListe::FenetreImage() const { return FFenetreImage; }

// ---- The drag this grid starts ----

bool TGlisserListe::Deplacement(TShiftState AShift, int32_t AX, int32_t AY) {
  if (FEtat == egEnCours) {
    if ((AShift & ssLeft) == 0) {
      // The button went up where no release reached us: the drag is lost, not dropped.
      Annuler();
      // Still True after the cancel: this move belonged to the drag, so the grid must not handle
      // it as an ordinary one.
      return true;
    }
    Suivre(AX, AY);
    return true;
  }
  // A new drag needs the left button down, a press still remembered by the grid, the grid in its
  // normal state, no pressed control and no cell being edited.
  if ((AShift & ssLeft) == 0 || G.FEtatGrille != egNormal || !G.AppuiEnCours() || G.FControleAppuye ||
      G.FEnEditionCellule)
    return false;
  return Demarrer(AX, AY);
}

bool TGlisserListe::Demarrer(int32_t AX, int32_t AY) {
  TSourisListe souris(G);
  // Passing the threshold on one axis is enough.
  if (!souris.AuDelaSeuilX(AX) && !souris.AuDelaSeuilY(AY)) return false;
  if (G.AOption(goRangeSelect)) return false;
  G.CalculerInfosDessin();
  // The origin is the cell of the press, not the one under the pointer, which has already moved
  // past the threshold and may be over a neighbour.
  const TListCoord origine = G.CoordDepuisPoint(G.FPointAppui.X, G.FPointAppui.Y);
  if (origine.X < 0 || origine.Y < 0) return false;
  TypeInfoCumul cumul;
  const bool avecCumul = G.InfosCumulLigne(origine.Y, cumul);
  const bool ligneGroupe = avecCumul && cumul.FLevel != cumul.FLevelMax;
  // Deletion is asked first, and not at all for a group row, because && stops before the request.
  // The owner is asked about a move only when no deletion was granted.
  bool suppression = !ligneGroupe && G.AOruOption(AvecSuppression) && G.DemandeSuppression(origine);
  if (!suppression) {
    if (G.FEtatSouris != 64 || !G.DemandeDeplacement(origine)) return false;
  }
  FDragDemande = true;
  FDestinationDrag = TListCoord::Aucune();
  FOrigineDrag = origine;
  FDragCtrl = std::make_unique<TDragControlTremalin>(&G, suppression ? dlaSuppression : dlaAucun);
  // The caption: the owner's, else the cell's hint text (a draggable group row's own text).
  std::string titre;
  G.FHote->DoDragTitle(titre, origine.X, origine.Y);
  if (titre.empty()) {
    TypeInfoCumul infos;
    TypeInfosCell cellule;
    if (ligneGroupe && (cumul.OptionsCumul & (1u << xi::ocDraggable)) != 0 &&
        G.InfosCumulCellule(origine.X, origine.Y, infos, cellule)) {
      titre = cellule.Initialized() ? cellule.ToHint() : infos.Texte;
    } else {
      TRect r;
      if (G.GetInfosCellule(origine.X, origine.Y, cellule, r)) titre = cellule.ToHint();
    }
  }
  FDragCtrl->Title = titre;
  // The title is tested after the owner has received the drag object, so an empty title refuses
  // the drag just as a False answer does.
  if (!G.FHote->DoDragCreate(&G, FOrigineDrag, FDragCtrl.get()) || FDragCtrl->Title.empty()) {
    FDragCtrl.reset();
    FDragDemande = false;
    FOrigineDrag = TListCoord::Aucune();
    // Refused once for this press: the following moves do not ask again.
    G.OublierAppui();
    return false;
  }
  // The drag begins at once: the automatic scrolling runs, the picture is built even when the
  // mouse already left the grid.
  FEtat = egEnCours;
  FDragDemande = false;
  // With the mouse captured, moves and the release keep reaching this grid when the pointer is
  // outside it.
  G.SetMouseCapture(true);
  // Created at the first drag and kept for the next ones; EndDrag just disables it.
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this] { DefilerAuto(); };
  }
  FTimer->SetInterval(KPeriodeDefilementGlisser);
  FTimer->SetEnabled(true);
  // The source counts as the current target from the start, so the first Suivre sends it a move if
  // the pointer is still over it, or a leave if not.
  FCible = &G;
  FDragCtrl->SetDragTarget(&G);
  if (!G.ClientRect().Contains({AX, AY})) {
    FDragSimule = true;
    bool accepte = false;
    // A leave has no destination cell and draws no feedback, but it still runs DoDragInfos and
    // RecreateImgDrag, which gives the drag its picture.
    DragOver(*FDragCtrl, 0, 0, dsDragLeave, accepte);
    FDragSimule = false;
  }
  Suivre(AX, AY);
  return true;
}

TTremalinListe* TGlisserListe::GrilleAuPoint(TPoint AEcran, TControl*& AControle) {
  AControle = nullptr;
  const auto& formes = Application().Formes();
  for (auto it = formes.rbegin(); it != formes.rend(); ++it) {
    TForm* f = *it;
    // The picture window follows the pointer, so it must be skipped or it could be found in place
    // of the grid beneath it.
    if (!f->Visible() || dynamic_cast<TFenetreImageGlisser*>(f)) continue;
    const TPoint p = f->ScreenToClient(AEcran);
    if (!f->ClientRect().Contains(p)) continue;
    AControle = f->ControleAuPoint(p, true);
    // The grid itself, or the grid of the list panel under the pointer (its bars, its fixed areas):
    // the panel hands the drags over its children to its grid.
    for (TControl* c = AControle; c; c = c->Parent()) {
      // Climbs from the control towards the form; at each level the control itself is tried, then
      // its direct children.
      if (auto* g = dynamic_cast<TTremalinListe*>(c)) return g;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        for (int i = 0; i < w->ControlCount(); ++i)
          if (auto* g = dynamic_cast<TTremalinListe*>(w->Controls(i))) return g;
    }
    // The first form containing the point ends the search, even without a grid, so a grid on a
    // form further along the walk is not reached. AControle still names the control found.
    return nullptr;
  }
  return nullptr;
}

void TGlisserListe::Suivre(int32_t AX, int32_t AY) {
  FSourisEcran = G.ClientToScreen({AX, AY});
  TControl* controle = nullptr;
  TTremalinListe* cible = GrilleAuPoint(FSourisEcran, controle);
  bool accepte = false;
  if (cible != FCible) {
    // The old target is told to leave before the new one is entered, so its feedback is gone
    // before the other grid draws its own.
    if (FCible) {
      const TPoint p = FCible->ScreenToClient(FSourisEcran);
      FCible->Glisser().DragOver(*FDragCtrl, p.X, p.Y, dsDragLeave, accepte);
    }
    FCible = cible;
    // Must precede the enter: DragOver computes a destination cell only when the drag target is
    // its own grid.
    FDragCtrl->SetDragTarget(cible ? static_cast<TControl*>(cible) : controle);
    if (cible) {
      const TPoint p = cible->ScreenToClient(FSourisEcran);
      cible->Glisser().DragOver(*FDragCtrl, p.X, p.Y, dsDragEnter, accepte);
    }
  } else if (cible) {
    const TPoint p = cible->ScreenToClient(FSourisEcran);
    cible->Glisser().DragOver(*FDragCtrl, p.X, p.Y, dsDragMove, accepte);
  } else {
    FDragCtrl->SetDragTarget(controle);
  }
  // Outside any grid nobody answers, so the last grid's acceptance must not survive; Terminer
  // would otherwise combine an old answer with a new place.
  if (!cible) FDragCtrl->SetAcceptDrag(false);
  (void)FDragCtrl->GetDragCursor(FDragCtrl->AcceptDrag(), FSourisEcran.X, FSourisEcran.Y);
  const TImage& image = FDragCtrl->ImageDrag();
  // A picture one pixel wide or less counts as none. The window is created when the first real
  // picture appears.
  if (image.Width() > 1) {
    if (!FFenetreImage) FFenetreImage = new TFenetreImageGlisser(&G);
    const TPoint d = FDragCtrl->DecalageImage();
    FFenetreImage->Montrer(image, {FSourisEcran.X + d.X, FSourisEcran.Y + d.Y});
  }
}

bool TGlisserListe::Relachement(int32_t AX, int32_t AY) {
  if (FEtat != egEnCours) return false;
  // The target and its answer are refreshed at the release point, which may differ from the last
  // move.
  Suivre(AX, AY);
  Terminer(true, AX, AY);
  return true;
}

// Without a running drag this does nothing. The end position comes from the last pointer position
// that Suivre stored, as the caller gives none.
void TGlisserListe::Annuler() {
  if (FEtat != egEnCours) return;
  const TPoint p = G.ScreenToClient(FSourisEcran);
  Terminer(false, p.X, p.Y);
}

void TGlisserListe::Terminer(bool ADepose, int32_t AX, int32_t AY) {
  TTremalinListe* cible = FCible;
  // Set before DragDrop, which reads it. A drop needs a release, a grid under the pointer and that
  // grid's acceptance.
  FDragCtrl->SetDropped(ADepose && cible && FDragCtrl->AcceptDrag());
  if (cible) {
    const TPoint p = cible->ScreenToClient(FSourisEcran);
    if (ADepose) {
      // Called for a refused drop too: DragDrop then reports nothing but still erases the
      // feedback.
      cible->Glisser().DragDrop(*FDragCtrl, p.X, p.Y);
    } else {
      bool accepte = false;
      // The last argument marks a cancel: the target erases its feedback without asking its owner
      // again.
      cible->Glisser().DragOver(*FDragCtrl, p.X, p.Y, dsDragLeave, accepte, true);
    }
  }
  // Leaves the running state before the capture is released, so that an Annuler caused by losing
  // the mouse returns at once instead of ending the drag a second time.
  FEtat = egAucun;
  if (G.MouseCapture()) G.SetMouseCapture(false);
  EndDrag(cible, AX, AY, ADepose);
}

void TGlisserListe::EndDrag(TTremalinListe* ACible, int32_t AX, int32_t AY, bool ARelache) {
  if (ACible && ACible != &G) {
    ACible->Glisser().EffacerRetour();
    ACible->Glisser().FDestinationDrag = TListCoord::Aucune();
    ACible->Invalidate();
  }
  // Kept until the reports are made: the owner reads the drag object in them.
  std::unique_ptr<TDragControlTremalin> ctrl = std::move(FDragCtrl);
  delete FFenetreImage;
  FFenetreImage = nullptr;
  // The cells are copied before the fields are reset, because the reports below still need them.
  const TListCoord origine = FOrigineDrag;
  const TListCoord destination = ACible ? ACible->Glisser().FDestinationDrag : FDestinationDrag;
  FTimer->SetEnabled(false);
  FDestinationDrag = TListCoord::Aucune();
  FOrigineDrag = TListCoord::Aucune();
  FCible = nullptr;
  EffacerRetour();
  // The control that took the drop, told with the drag's end below.
  TControl* preneur = ctrl && ctrl->Dropped() ? ctrl->DragTarget() : nullptr;
  if (ctrl) {
    const TDragAction action = ctrl->DragAction();
    if (action == dlaSuppression) {
      // Only a release deletes, and only outside the list: Escape changes nothing.
      if (ARelache && !G.ClientRect().Contains({AX, AY})) G.Supprimer();
    } else if (ctrl->Dropped()) {
      // In another grid, the source reports dtiOuterDrop after the target's dtiReceiveDrop. Inside
      // its own list it reports dtiExchangePos, and just for the two actions that place a row or
      // cell relative to another.
      if (ACible != &G)
        G.FHote->DoDropInfos(&G, ctrl.get(), dtiOuterDrop, origine, destination);
      else if (action == dlaChangerPosition || action == dlaInsererDedans)
        G.FHote->DoDropInfos(&G, ctrl.get(), dtiExchangePos, origine, destination);
    }
  }
  G.RelacherControles();
  G.FControleAppuye = nullptr;
  G.FEtatSouris = 0;
  // With the press forgotten, a later move cannot start a new drag until the button is pressed
  // again.
  G.OublierAppui();
  G.Invalidate();
  // The end of the drag, the grid back in its normal state: the owner sees a release that nothing
  // took apart from a cancelled drag.
  if (ctrl && OnEndDrag) OnEndDrag(&G, preneur, AX, AY, ARelache);
}

// ---- A drag over this grid ----

TListCoord TGlisserListe::Destination(int32_t AX, int32_t AY) const {
  const TListOruDrawInfo& info = G.DrawInfo();
  TListCoord c = G.CoordDepuisPoint(AX, AY);
  // The cells may end before the grid's edge or run past it; the nearer limit counts. With a
  // boundary at 500 and a width of 300, a pointer at 320 is already beyond the right side.
  const int32_t droite = std::min(info.ListBoundaryX, G.Width());
  const int32_t bas = std::min(info.ListBoundaryY, G.Height());
  // Brings the pointer back to a scrollable cell: past the right side, the last visible column;
  // over the fixed columns or on no cell, the first scrollable one. With one fixed column, a
  // pointer over column 0 gives column 1. Rows work alike, but the lower limit is the last fully
  // visible row.
  if (AX >= droite)
    c.X = info.LastColVisible;
  else if (AX < info.FixedBoundaryX || c.X < 0)
    c.X = G.FixedCols();
  if (AY >= bas)
    c.Y = info.LastFullVisibleRow;
  else if (AY < info.FixedBoundaryY || c.Y < 0)
    c.Y = G.FixedRows();
  return c;
}

void TGlisserListe::DragOver(TDragControlTremalin& ASource, int32_t AX, int32_t AY, TDragStateListe AState,
                             bool& AAccept, bool AAnnulation) {
  AAccept = false;
  auto* source = dynamic_cast<TTremalinListe*>(ASource.Control());
  // A drag from elsewhere needs AvecDragDrop on this grid and, if the source is a grid, on that
  // one too. Leaving here means refusal, as AAccept is already False.
  if (ASource.Control() != &G) {
    if (!G.AOruOption(AvecDragDrop)) return;
    if (source && !source->AOruOption(AvecDragDrop)) return;
  }
  if (AState == dsDragLeave && AAnnulation) {
    AAccept = ASource.AcceptDrag();
    EffacerRetour();
    return;
  }
  G.CalculerInfosDessin();
  const TListCoord destination =
      AState != dsDragLeave && ASource.DragTarget() == &G ? Destination(AX, AY) : TListCoord::Aucune();
  // A move within the same cell keeps the last answer, without asking the owner or redrawing.
  if (destination == FDestinationDrag && AState == dsDragMove && !FDragSimule) {
    AAccept = ASource.AcceptDrag();
    return;
  }
  FDestinationDrag = destination;
  // The owner starts from a clean proposal for each new cell: no action within the list, the
  // default action from elsewhere, no overlay and no acceptance. Anything it does not set again is
  // therefore not inherited from the previous cell.
  ASource.SetLookDragAction(ASource.Control() == &G ? dlaAucun : ASource.DefaultAction());
  ASource.OverlayRect = TRect{};
  ASource.OverlayLine = TDragControlTremalin::dlpNone;
  ASource.SetAcceptDrag(false);
  G.FHote->DoDragInfos(&G, &ASource, AState, FOrigineDrag, FDestinationDrag);
  AAccept = ASource.AcceptDrag();
  // The old feedback goes before the new is drawn, and the picture is rebuilt last, once the
  // owner's answer is known.
  EffacerRetour();
  if (AState != dsDragLeave) DessinerRetour(ASource);
  ASource.RecreateImgDrag(&G);
}

void TGlisserListe::DragDrop(TDragControlTremalin& ASource, int32_t, int32_t) {
  // A drop coming from this same grid is left to EndDrag, which reports it as dtiExchangePos;
  // delete drags are not reported as received.
  if (ASource.Dropped() && ASource.AcceptDrag() && ASource.Control() != &G && ASource.DragAction() != dlaSuppression) {
    auto* source = dynamic_cast<TTremalinListe*>(ASource.Control());
    // FOrigineDrag is filled only in the grid that started the drag, so the origin is read from
    // the source.
    const TListCoord origine = source ? source->Glisser().OrigineDrag() : FOrigineDrag;
    G.FHote->DoDropInfos(&G, &ASource, dtiReceiveDrop, origine, FDestinationDrag);
  }
  EffacerRetour();
}

void TGlisserListe::EffacerRetour() {
  // Copies the grid's painted bitmap back over the canvas, which also removes arrows and line
  // halves drawn outside the rectangle.
  if (!FRectRetour.IsEmpty() && !G.BitmapPeinture().Empty()) G.Canvas().Draw(0, 0, G.BitmapPeinture());
  FRectRetour = TRect{};
  FLigneRetour = TDragControlTremalin::dlpNone;
}

void TGlisserListe::DessinerRetour(TDragControlTremalin& ASource) {
  const TDragAction action = ASource.DragAction();
  const bool accepte = ASource.AcceptDrag();
  // A change of position shows its feedback even when refused, in the refusal colour; the other
  // two actions show it only when accepted.
  if (!(action == dlaChangerPosition || (accepte && (action == dlaDeplacement || action == dlaInsererDedans)))) return;
  TRect r = ASource.OverlayRect;
  // A rectangle given by the owner wins. Otherwise a move covers the whole client area, and the
  // other actions cover the destination cell, widened to the full grid when cells are not selected
  // singly.
  if (r.IsEmpty()) {
    if (action == dlaDeplacement) {
      r = G.ClientRect();
    } else {
      if (FDestinationDrag.X < 0 || FDestinationDrag.Y < 0) return;
      r = G.RectCellule(FDestinationDrag.X, FDestinationDrag.Y, true);
      if (!G.AOption(goCellSelect)) {
        r.Left = 0;
        r.Right = G.Width();
      }
    }
  }
  if (r.IsEmpty()) return;
  TCanvas& c = G.Canvas();
  VoilerRectCouleur(c, r, accepte ? 1 : 0);
  // TColor holds red in its low byte: the first value is green, the second red.
  const TColor couleur = accepte ? TColor(0x008000) : TColor(0x0000FF);
  switch (ASource.OverlayLine) {
    case TDragControlTremalin::dlpTop:
    case TDragControlTremalin::dlpBottom: {
      const int y = ASource.OverlayLine == TDragControlTremalin::dlpTop ? r.Top : r.Bottom;
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = couleur;
      // Two pixels high, one on each side of the row's edge.
      c.FillRect(Rect(r.Left, y - 1, r.Right, y + 1));
      const int t = Impair(G.Peintre()->Metriques().Echelle(7));
      (void)DessinerFleche(c, r.Left, y - t / 2, t, dfDroite, couleur, couleur);
      (void)DessinerFleche(c, r.Right - (t / 2 + 1), y - t / 2, t, dfGauche, couleur, couleur);
      break;
    }
    case TDragControlTremalin::dlpInside: {
      const int m = G.Peintre()->Metriques().Echelle(3);
      // The arrow fills the row between two margins: a height of 20 with margins of 3 gives 14,
      // made odd as 15. A very low row still gets an arrow of 1.
      const int t = Impair(std::max(1, r.Height() - 2 * m));
      (void)DessinerFleche(c, r.Left, r.Top + m, t, dfDroite, couleur, couleur);
      break;
    }
    case TDragControlTremalin::dlpNone:
      break;
  }
  // Recorded once something has been drawn; EffacerRetour restores nothing while this rectangle is
  // empty.
  FRectRetour = r;
  FLigneRetour = ASource.OverlayLine;
}

// ---- Automatic scrolling ----

void TGlisserListe::DefilerAuto() {
  if (FEtat != egEnCours || !FDragCtrl) return;
  const TDragAction action = FDragCtrl->DragAction();
  if (action == dlaSuppression || action == dlaAucun) return;
  // With no grid under the pointer the source is scrolled, which covers a pointer just outside its
  // edge.
  TTremalinListe& g = FCible ? *FCible : G;
  g.CalculerInfosDessin();
  const TPoint p = g.ScreenToClient(FSourisEcran);
  const int marge = MargeDefilement(g);
  const TRect autour = Rect(-marge, -marge, g.Width() + marge, g.Height() + marge);
  if (!autour.Contains(p)) return;
  const TListOruDrawInfo& info = g.DrawInfo();
  const int32_t droite = std::min(info.ListBoundaryX, g.Width());
  const int32_t bas = std::min(info.ListBoundaryY, g.Height());
  // Over the fixed cells or before them scrolls back, at or past the last cells scrolls forward; a
  // corner scrolls both ways at once.
  const int dx = p.X < info.FixedBoundaryX ? -1 : p.X >= droite ? 1 : 0;
  const int dy = p.Y < info.FixedBoundaryY ? -1 : p.Y >= bas ? 1 : 0;
  if (dx == 0 && dy == 0) return;
  const TListCoord max = g.TopLeftMax({std::max(g.ColCount() - 1, 0), std::max(g.RowCount() - 1, 0)});
  // The upper limit is raised to the fixed count because std::clamp needs low <= high: with 1
  // fixed column and a maximum of 0, the range becomes 1 to 1.
  const int32_t col = std::clamp(g.LeftCol() + dx, g.FixedCols(), std::max(max.X, g.FixedCols()));
  const int32_t lig = std::clamp(g.TopRow() + dy, g.FixedRows(), std::max(max.Y, g.FixedRows()));
  if (col == g.LeftCol() && lig == g.TopRow()) return;
  g.DeplacerTopLeft(col, lig);
  // The feedback follows the new cells.
  g.Repaint();
  bool accepte = false;
  // Forgetting the destination gets DragOver past its same-cell shortcut, so the owner is asked
  // again about the cell that has scrolled under the pointer.
  g.Glisser().FDestinationDrag = TListCoord::Aucune();
  g.Glisser().DragOver(*FDragCtrl, p.X, p.Y, dsDragMove, accepte);
}
