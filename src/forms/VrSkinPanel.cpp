/*
 * Paints a panel and a frame derived from it in the theme's colours, with optional captions, and
 * turns desktop file drags and size, font, scroll and showing messages into overridable Do methods
 * or events. WndProc is the entry point: the frame takes showing and scroll messages itself and
 * passes the rest to the panel. A file drag keeps its state (accepted files, target frame, last
 * answer) in fields between messages, and Paint reads them to draw the veil. The first parent
 * given triggers the one-time skin and creation steps.
 */
#include "forms/VrSkinPanel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "forms/Theme.h"
#include "graphics/VrDrawFunctions.h"
#include "html/VrHTMLUtils.h"
#include "forms/VrStdCtrls.h"
#include "forms/VrUtilitairesControles.h"

namespace {
std::string TexteRect(const TRect& R) {
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + ")";
}
}  // namespace

// The skin is set up only once there is a parent and no destruction under way. FChangementSkinFait
// lets ChangementSkin run from here a single time, so moving the panel to another parent does not
// repeat it.
void TVrSkinPanel::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (!AParent || Destroying()) return;
  FSkinnable.InitSiNecessaire();
  if (!FChangementSkinFait) {
    FChangementSkinFait = true;
    ChangementSkin();
  }
}

void TVrSkinPanel::EffacerFond(TCanvas& ACanvas) {
  FSkinnable.InitSiNecessaire();
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  ACanvas.Brush.Color = ThemeCourant().Couleur(ParentBackground ? "forme.fond" : FElement);
  ACanvas.FillRect(ClientRect());
}

void TVrSkinPanel::Paint() {
  if (FAfficherCaption) {
    TCanvas& c = Canvas();
    c.Font = Font();
    // The copied font brings its own colour; the theme's text colour replaces it unless the format
    // is pcfCustomized, so this must follow the font assignment.
    if (FCaptionFormat != pcfCustomized) c.Font.Color = ThemeCourant().Couleur("forme.texte");
    DessinerFondControle(c, ThemeCourant().Couleur(ParentBackground ? "forme.fond" : FElement), ClientRect(), Caption(),
                         FAlignementCaption, FAlignementVCaption, FCaptionFormat, FRectCaptionPanneau);
  } else {
    // Without a caption the rectangle is emptied, so that no earlier position stays behind.
    FRectCaptionPanneau = TRect();
  }
  // The handler draws over the background and caption, but under the drag veil.
  if (OnPeindre) OnPeindre(this);
  // Files over the panel: the frame they would go to, veiled by the answer.
  if (!FCadreGlisser.IsEmpty()) VoilerRectCouleur(Canvas(), FCadreGlisser, FGlisserAccepte ? 1 : 0);
}

TypeDicoDebug TVrSkinPanel::InfosDebug(TypeDebugGeneriques) {
  TypeDicoDebug d;
  if (!FSkinnable.GetVrSkinData())
    d.AjouterInfo(dgErreur, "VrSkinInformations.VrSkinData NIL");
  else
    d.AjouterInfo(dgInfos, "<div>JeuCouleur: " + EncoderTexteHtml(FSkinnable.GetVrSkinData()->JeuCouleur.Nom) + "</div>");
  if (FAfficherCaption) d.AjouterInfo(dgInfos, "LabelRect: " + TexteRect(FRectCaptionPanneau));
  return d;
}

TDbgCommandList TVrSkinPanel::CommandesDebug() {
  return {{"ShowCaption := True", 1, [this] { SetAfficherCaption(true); }},
          {"ShowCaption := False", 0, [this] { SetAfficherCaption(false); }}};
}

void TVrSkinPanel::SetAfficherCaption(bool AValeur) {
  FAfficherCaption = AValeur;
  Invalidate();
}

void TVrSkinPanel::SetCaptionFormat(TypePCaptionFormat AFormat) {
  FCaptionFormat = AFormat;
  Invalidate();
}

void TVrSkinPanel::SetAlignementCaption(TAlignment AH, TVerticalAlignment AV) {
  FAlignementCaption = AH;
  FAlignementVCaption = AV;
  Invalidate();
}

void TVrSkinPanel::DoPreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TVrSkinPanel::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  if (FAfficherCaption) Invalidate();
}

// ---- files dragged from the desktop ----

void TVrSkinPanel::LireFichiersGlisses(const std::vector<std::string>& AFichiers) {
  // The list is rebuilt from scratch. Folders, missing files and paths over 2048 bytes are
  // dropped; the error_code overload makes a path that cannot be examined count as not a file
  // instead of throwing.
  FFichiersGlisses.clear();
  for (const auto& f : AFichiers) {
    std::error_code erreur;
    if (f.size() <= 2048 && std::filesystem::is_regular_file(f, erreur)) FFichiersGlisses.push_back(f);
  }
}

// With no handler the files are accepted as a copy; a handler decides both the answer and the
// cursor.
bool TVrSkinPanel::DoFileDragEnter(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  if (!OnFileDragEnter) {
    ACursor = TDragCursor::dcCopy;
    return true;
  }
  return OnFileDragEnter(this, AShift, AMousePos, ACursor);
}

bool TVrSkinPanel::DoFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  if (!OnFileDrop) {
    ACursor = TDragCursor::dcCopy;
    return true;
  }
  return OnFileDrop(this, AShift, AMousePos, ACursor);
}

// The unnamed last parameter is the caller's request for a target frame. It is left untouched
// here, so the frame stays on unless an override clears it.
bool TVrSkinPanel::DoFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor, bool&) {
  if (!OnFileDragOver) {
    ACursor = TDragCursor::dcCopy;
    return true;
  }
  return OnFileDragOver(this, AShift, AMousePos, ACursor);
}

bool TVrSkinPanel::DoFileDragLeave() { return OnFileDragLeave ? OnFileDragLeave(this) : true; }

namespace {
uint8_t EffetDe(TDragCursor ACurseur) {
  switch (ACurseur) {
    case TDragCursor::dcLink: return static_cast<uint8_t>(TEffetGlisser::egLien);
    case TDragCursor::dcMove: return static_cast<uint8_t>(TEffetGlisser::egDeplacement);
    default: return static_cast<uint8_t>(TEffetGlisser::egCopie);
  }
}
}  // namespace

// Runs one drag step and writes the answer into G.Effet. Handlers for entering, moving over and
// dropping are called only when at least one usable file was kept: dragging a lone folder calls
// none of them and gives effect 0.
void TVrSkinPanel::GlisserFichiers(TGlisserFichiers& G) {
  using TEtape = TGlisserFichiers::TEtape;
  TDragCursor curseur = TDragCursor::dcCopy;
  bool accepte = false;
  switch (G.Etape) {
    case TEtape::geEntree:
    case TEtape::geDepot:
      LireFichiersGlisses(G.Fichiers);
      if (!FFichiersGlisses.empty())
        accepte = G.Etape == TEtape::geEntree ? DoFileDragEnter(G.Shift, G.Point, curseur) : DoFileDrop(G.Shift, G.Point, curseur);
      // A drop ends the veil, but the file list is kept; only leaving the panel or the next
      // reading clears it.
      if (G.Etape == TEtape::geDepot && !FCadreGlisser.IsEmpty()) {
        FCadreGlisser = TRect();
        Invalidate();
      }
      FGlisserAccepte = accepte;
      break;
    case TEtape::geSurvol: {
      if (FFichiersGlisses.empty()) break;
      bool cadre = true;
      accepte = DoFileDragOver(G.Shift, G.Point, curseur, cadre);
      if (cadre) {
        // The frame starts as the whole panel, and OnFileCustomDrag may change it.
        TRect r = Rect(0, 0, Width(), Height());
        if (OnFileCustomDrag) OnFileCustomDrag(this, G.Point, r);
        // Compared before the new values are stored, so a repaint is asked only on a change. On a
        // 200 by 100 panel without a custom handler, the first move goes from empty to (0, 0, 200,
        // 100) and repaints; the next, with the same answer, does not.
        if (r != FCadreGlisser || accepte != FGlisserAccepte) Invalidate();
        FCadreGlisser = r;
      } else if (!FCadreGlisser.IsEmpty()) {
        FCadreGlisser = TRect();
        Invalidate();
      }
      FGlisserAccepte = accepte;
      break;
    }
    case TEtape::geSortie:
      (void)DoFileDragLeave();
      if (!FCadreGlisser.IsEmpty()) {
        FCadreGlisser = TRect();
        Invalidate();
      }
      FFichiersGlisses.clear();
      FGlisserAccepte = false;
      break;
  }
  G.Effet = accepte ? EffetDe(curseur) : 0;
}

void TVrSkinPanel::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_GLISSERFICHIERS) {
    // LParam carries the address of the sender's structure, so the effect is written straight back
    // into it.
    GlisserFichiers(*reinterpret_cast<TGlisserFichiers*>(AMessage.LParam));
    AMessage.Result = 1;
    return;
  }
  // DoPreResize runs before the inherited handling of the size, while FPostResize is restarted
  // after it.
  if (AMessage.Msg == WM_SIZE) DoPreResize();
  // Once the font has been changed, Paint keeps that font's own colour instead of the theme's.
  if (AMessage.Msg == CM_FONTCHANGED) FCaptionFormat = pcfCustomized;
  TCustomControl::WndProc(AMessage);
  if (AMessage.Msg == WM_SIZE)
    FPostResize.Relancer();
  else if (AMessage.Msg == CM_VISIBLECHANGED && AMessage.WParam)
    FPostResize.SurVisible();
}

// ---- frames ----

void TVrSkinFrame::SetShowCaption(const std::string& ATexte) {
  FShowCaption = ATexte;
  Invalidate();
}

void TVrSkinFrame::SetShowCaptionHAlign(TAlignment AAlignement) {
  FShowCaptionHAlign = AAlignement;
  Invalidate();
}

void TVrSkinFrame::SetShowCaptionFormat(TypePCaptionFormat AFormat) {
  FShowCaptionFormat = AFormat;
  Invalidate();
}

void TVrSkinFrame::SetShowCaptionVAlign(TVerticalAlignment AAlignement) {
  FShowCaptionVAlign = AAlignement;
  Invalidate();
}

TypeDicoDebug TVrSkinFrame::InfosDebug(TypeDebugGeneriques AGenres) {
  TypeDicoDebug d = TVrSkinPanel::InfosDebug(AGenres);
  if (!FShowCaption.empty())
    d.AjouterInfo(dgInfos, "LabelRect: " + TexteRect(FRectCaption));
  return d;
}

void TVrSkinFrame::Paint() {
  // The caption painter fills the client area in the frame's colour first; no caption, no paint.
  TCanvas& c = Canvas();
  c.Font = Font();
  c.Font.Color = ThemeCourant().Couleur("forme.texte");
  DessinerFondControle(c, ThemeCourant().Couleur("cadre.fond"), ClientRect(), FShowCaption, FShowCaptionHAlign,
                       FShowCaptionVAlign, FShowCaptionFormat, FRectCaption);
  TVrSkinPanel::Paint();
}

// ---- frame scroll bars ----

void TVrSkinFrame::InitialiserDefilement() {
  FDefilement.FabriqueBarre = [](TWinControl* AHote) -> TScrollBar* { return new TVrScrollBar(AHote); };
}

// OnDestroy runs while the frame's own members still exist, but after any derived class's part is
// gone.
TVrSkinFrame::~TVrSkinFrame() {
  if (OnDestroy) OnDestroy();
}

void TVrSkinFrame::SetParent(TWinControl* AParent) {
  TVrSkinPanel::SetParent(AParent);
  // OnCreate fires once, at the first non-null parent, after the panel has set up its skin.
  if (AParent && !FCree) {
    FCree = true;
    if (OnCreate) OnCreate();
  }
  VerifierShowing();
}

void TVrSkinFrame::VerifierShowing() {
  if (Destroying()) return;
  const bool montre = Showing();
  if (montre == FShowingConnu) return;
  // Stored before the notification, so a handler that leads back here with the same state does not
  // fire it again.
  FShowingConnu = montre;
  DoShowingChanged();
}

void TVrSkinFrame::DoShowingChanged() {
  if (OnShowingChanged) OnShowingChanged();
}

void TVrSkinFrame::DoPostResize() {
  TVrSkinPanel::DoPostResize();
  if (!FShowCaption.empty()) Invalidate();
}

void TVrSkinFrame::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == CM_SHOWINGCHANGED) {
    VerifierShowing();
    return;
  }
  if (AMessage.Msg == WM_HSCROLL || AMessage.Msg == WM_VSCROLL) {
    // The frame's handlers see the position first.
    TraiterDefilement(AMessage);
    FDefilement.TraiterMessage(AMessage);
    return;
  }
  TVrSkinPanel::WndProc(AMessage);
}

void TVrSkinFrame::SetAutoScroll(bool AValeur) {
  FDefilement.AutoScroll = AValeur;
  Realign();
}

// The scrolling code works on both sides of the alignment: it receives the rectangle before the
// children are placed and finishes once they are.
void TVrSkinFrame::AlignControls(TRect& ARect) {
  FDefilement.AvantAlignement(ARect);
  TVrSkinPanel::AlignControls(ARect);
  FDefilement.ApresAlignement();
}

void TVrSkinFrame::ScaleBy(int AM, int AD) {
  TVrSkinPanel::ScaleBy(AM, AD);
  // Children are aligned again only when the adjustment answers true.
  if (FDefilement.AjusterAscenseurs()) Realign();
}

bool TVrSkinFrame::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  // The frame scrolls only if the inherited handling did not take the wheel.
  return TVrSkinPanel::DoMouseWheel(AShift, ADelta, AMousePos) || FDefilement.Molette(AShift, ADelta);
}

// The handler works on a copy that is put back in the message: if LParam is 40 and the handler
// sets 25, FDefilement then receives 25. Without a handler the message stays as it came.
void TVrSkinFrame::TraiterDefilement(TMessage& M) {
  const auto& e = M.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
  if (!e) return;
  int position = static_cast<int>(M.LParam);
  e(this, static_cast<uint8_t>(M.WParam), position);
  M.LParam = position;
}

void TVrSkinPanel::SetEnabled(bool AEnabled) {
  // Read before the inherited call, which would otherwise hide the change. Setting the same state
  // again neither repaints nor touches the descendants, which follow only when GestionActivation
  // is on.
  const bool change = AEnabled != Enabled();
  TCustomControl::SetEnabled(AEnabled);
  if (change) Invalidate();
  if (GestionActivation && change) MAJActivationDesDescandants(AEnabled);
}
