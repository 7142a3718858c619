/*
 * Makes the picture shown during a drag: a caption box holding Title and, under it, a feedback box
 * telling what a drop would do. When the target changes, GetDragCursor saves or restores the look
 * and has RecreateImgDrag draw again. That method reduces the drag to a state number, takes a text
 * and an icon from it, measures both boxes, then paints them. Measuring and painting must receive
 * the same text, margin, width and resolution, or the text no longer fits its box.
 */
#include "list/VrDragControlTremalin.h"

#include <algorithm>

#include "graphics/VrCouleurs.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/ui/Controles.h"

namespace {
constexpr TColor KSansCouleur = static_cast<TColor>(0x1FFFFFFF);
// The picture is first filled with this colour, which is made transparent at the end, so nothing
// meant to be seen may be painted in it.
constexpr TColor KTransparent = static_cast<TColor>(0xFF00FF);
// Half the width of the system's cursor (32 pixels), not scaled.
constexpr int KDemiCurseur = 32 / 2;

TypeInfoChar Glyphe(TypeCodeChar ACode, TColor ACouleur) { return TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rGrand); }

// Loads an HTML text of the box into ADoc, in Arial of ATaille points (bold when AGras); ALargeur
// gets the width its marker asks for (else ALargeurMax).
void ChargerHtml(THtmlDocument& ADoc, const std::string& ATexte, int ALargeurMax, int ATaille, bool AGras, int& ALargeur) {
  int largeur = 0;
  const std::string contenu = ExtraireContenuHtml(ATexte, largeur, 0);
  ALargeur = largeur > 0 ? largeur : ALargeurMax;
  ADoc.SetHTMLString(contenu);
  ADoc.SetDefaultFont("Arial", ATaille, AGras ? fsBold : 0);
}

// The boxes' font, in points at APPI pixels per inch: the picture's canvases know nothing of the
// screen it is shown on (an HTML text takes its document's resolution from this font too).
void PreparerPolice(TCanvas& C, int APPI, int APoints, bool AGras) {
  C.Font.Name = "Arial";
  C.Font.PixelsPerInch = APPI;
  C.Font.SetSize(APoints);
  C.Font.Style = AGras ? fsBold : 0;
}
}  // namespace

TDragControlTremalin::TDragControlTremalin(TControl* AControl, TDragAction ADefaultAction)
    : FControl(AControl), FTarget(AControl), FDefaultAction(ADefaultAction),
      FDicoExtensions(std::make_unique<TDictionnaireExtensions>()) {
  SetLookDragAction(dlaAucun);
  FIcone = TypeInfoChar::Empty();
}

TDragControlTremalin::~TDragControlTremalin() { FDicoExtensions->Vider(); }

// Title and DefaultWidth are left alone here; Backup and Restore look after those two.
void TDragControlTremalin::ResetLook() {
  FDragAction = FDefaultAction;
  Hint.clear();
  FCustomImg = false;
  FAcceptDrag = false;
  FIcone = TypeInfoChar::Empty();
}

// Only the first call saves the title and width, because FBkp stays set afterwards. If the
// source's title is "A" and a target changes it to "B", a later Backup does not replace the saved
// "A".
void TDragControlTremalin::Backup() {
  if (!FBkp) {
    FBkpTitle = Title;
    FBkp = true;
    FBkpDefaultWidth = DefaultWidth;
  }
  ResetLook();
}

void TDragControlTremalin::Restore() {
  if (FBkp) {
    Title = FBkpTitle;
    DefaultWidth = FBkpDefaultWidth;
  }
  ResetLook();
}

// Gives 0 for no feedback and 1 for a deletion; from 2 to 11 an even number is an accepted drop
// and the odd one after it the same drop refused. A change of position away from the origin gives
// 4 or 5, on the origin 6 or 7.
int TDragControlTremalin::EtatRetour() const {
  const bool a = FAcceptDrag;
  // These two actions are settled before the NoWhere test, so a deletion keeps its feedback even
  // when the drag is over no target.
  switch (FDragAction) {
    case dlaSuppression: return 1;
    case dlaAucun: return 0;
    default: break;
  }
  if (NoWhere()) return 0;
  switch (FDragAction) {
    case dlaChangerPosition: return OnOrigin() ? (a ? 6 : 7) : (a ? 4 : 5);
    case dlaDeplacement: return a ? 2 : 3;
    case dlaInsererDedans: return a ? 8 : 9;
    case dlaExtraire: return a ? 10 : 11;
    default: return 0;
  }
}

std::string TDragControlTremalin::TexteEtat(int AEtat, TDropLinePosition ALigne) {
  switch (AEtat) {
    case 1: return LoadResString(VrDragControlTremalin_RS_Suppression);
    case 2: return LoadResString(VrDragControlTremalin_RS_Deplacement);
    case 3: return LoadResString(VrDragControlTremalin_RS_DeplacementImpossible);
    case 4: return LoadResString(VrDragControlTremalin_RS_InsererAuRang);
    case 5: return LoadResString(VrDragControlTremalin_RS_InsererAuRangImpossible);
    case 6:
      switch (ALigne) {
        case dlpNone: return LoadResString(VrDragControlTremalin_RS_IntervertirRang);
        case dlpBottom: return LoadResString(VrDragControlTremalin_RS_RangDessous);
        case dlpTop: return LoadResString(VrDragControlTremalin_RS_RangDessus);
        // An empty text also removes the feedback box and its icon from the picture.
        case dlpInside: return {};
      }
      return {};
    case 7: return LoadResString(VrDragControlTremalin_RS_IntervertirRangImpossible);
    case 8: return LoadResString(VrDragControlTremalin_RS_InsererDedans);
    case 9: return LoadResString(VrDragControlTremalin_RS_InsererDedansImpossible);
    case 10: return LoadResString(VrDragControlTremalin_RS_Extraire);
    case 11: return LoadResString(VrDragControlTremalin_RS_ExtraireImpossible);
    default: return {};
  }
}

TypeInfoChar TDragControlTremalin::IconeEtat(int AEtat) {
  switch (AEtat) {
    case 1: return Glyphe(0xF00D, CouleurRouge(false));
    case 2: return Glyphe(0xF0EC, KSansCouleur);
    case 3:
    case 5:
    case 7:
    case 11: return Glyphe(0xE945, CouleurRouge(false));
    case 4: return Glyphe(0xE9EA, KSansCouleur);
    case 6: return Glyphe(0xF074, KSansCouleur);
    case 8: return Glyphe(0xF090, CouleurVerte(false));
    case 10: return Glyphe(0xF08B, CouleurOrange(false));
    default: return TypeInfoChar::Empty();
  }
}

std::string TDragControlTremalin::TexteRetour() const {
  // A Hint replaces the text only; the icon still follows the state unless FCustomImg is set.
  return Hint.empty() ? TexteEtat(EtatRetour(), OverlayLine) : Hint;
}

int TDragControlTremalin::GetDragCursor(bool, int, int) {
  if (FDragTarget != FTarget) {
    // Leaving the source saves its look, while leaving another target restores it, so going
    // straight from one target to the next starts again from the source's title and width.
    if (FTarget == FControl)
      Backup();
    else
      Restore();
    // Set here as well because RecreateImgDrag returns before setting it when Title is empty;
    // otherwise each call would see a change of target again.
    FTarget = FDragTarget;
    RecreateImgDrag(FDragTarget);
    // The picture is already drawn at this point, so a handler that changes the title or hint
    // needs RecreateImgDrag to run again for it to show.
    if (OnNotifyTargetChange) OnNotifyTargetChange(this);
  }
  // No custom cursors here: the picture carries the feedback.
  return 0;
}

// Returns the outer size of a box, or {0, 0} for an empty text, which makes the caller skip the
// box. The width limit applies to the text alone. With a text of 80 x 14, a line height of 14, an
// icon and a margin of 5, the width is 80 + 14 + 5 + 10 = 109 and the height 24.
TSize TDragControlTremalin::MesurerBoite(const std::string& ATexte, bool AIcone, bool AGras, int AMarge, int ALargeurMax,
                                         int APPI) {
  if (ATexte.empty()) return {0, 0};
  TImage support(1, 1);
  TCanvasImage c(support);
  PreparerPolice(c, APPI, PointsPolice(), AGras);
  int w = 0, h = 0;
  if (EstContenuHtml(ATexte)) {
    int largeur = 0;
    THtmlDocument doc;
    ChargerHtml(doc, ATexte, ALargeurMax, PointsPolice(), AGras, largeur);
    TypeDrawErrors erreurs = 0;
    const TRect r = doc.Draw(c, Rect(0, 0, largeur, 65535), 7, erreurs);
    w = r.Width();
    h = r.Height();
  } else {
    TRect r = Rect(0, 0, ALargeurMax, 0);
    // DT_CALCRECT only computes the rectangle. The other flags match those of PeindreBoite, so
    // that lines break at the same places.
    c.DrawText(ATexte, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    w = r.Width();
    h = r.Height();
  }
  if (AIcone) w += c.TextHeight("0") + AMarge;
  return {w + 2 * AMarge, h + 2 * AMarge};
}

// Takes back the margins and icon space added by MesurerBoite: in a box 109 wide starting at 0,
// with the same 5 and 14, the text starts at 24 and keeps its 80 pixels. FIcone must be set
// beforehand when AIcone is true.
void TDragControlTremalin::PeindreBoite(TCanvas& C, const TRect& ARect, const std::string& ATexte, bool AIcone, bool AGras,
                                        int AMarge, int ALargeurMax, int APPI) {
  PreparerPolice(C, APPI, PointsPolice(), AGras);
  TRect r = Rect(ARect.Left + AMarge, ARect.Top + AMarge, ARect.Right - AMarge, ARect.Bottom - AMarge);
  if (AIcone) {
    const int t = C.TextHeight("0");
    // The icon is centred in a box at most two line heights tall, and otherwise stays beside the
    // first line.
    const int haut = ARect.Height() <= 2 * t ? r.Top + (r.Height() - t) / 2 : r.Top;
    DessinerSarpFont(C, Rect(r.Left, haut, r.Left + t, haut + t), FIcone, taCenter, taVerticalCenter);
    r.Left += t + AMarge;
  }
  C.Brush.Style = TBrushStyle::bsClear;
  if (EstContenuHtml(ATexte)) {
    int largeur = 0;
    THtmlDocument doc;
    ChargerHtml(doc, ATexte, ALargeurMax, PointsPolice(), AGras, largeur);
    TypeDrawErrors erreurs = 0;
    (void)doc.Draw(C, r, 6, erreurs);
  } else {
    C.Font.Color = clBlack;
    C.DrawText(ATexte, r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
}

void TDragControlTremalin::RecreateImgDrag(TControl* ASender) {
  // Without a title the previous picture is kept.
  if (Title.empty()) return;
  FTarget = ASender;
  const int etat = EtatRetour();
  const std::string texte = TexteRetour();
  // At the resolution of the control the picture is made over (the source when over none), margins,
  // width, texts and icon alike: a list on a form moved alone to another screen takes that screen's.
  const TControl* sur = ASender ? ASender : FControl;
  const int ppi = sur ? PPIMiseEnPage(*sur) : ScaleDPI(96);
  const int M = MulDiv96(5, ppi);
  const int W = MulDiv96(DefaultWidth, ppi);
  const int H = KDemiCurseur;
  // The feedback box climbs over the caption's bottom edge by one margin: two boxes 24 high with a
  // margin of 5 give a picture 43 high, the second box starting at 19.
  const int decalageIcone = texte.empty() ? 0 : -M;
  // An icon chosen by the caller, marked by FCustomImg, is kept.
  if (!texte.empty() && !FCustomImg) FIcone = IconeEtat(etat);
  const bool avecIcone = !texte.empty() && FIcone.Initialized();

  TSize legende = MesurerBoite(Title, false, false, M, W, ppi);
  const TSize retour = MesurerBoite(texte, avecIcone, true, M, W, ppi);
  // The caption box gets an empty strip of H on its left, added after measuring so that the text
  // keeps its full width.
  legende.cx += H;
  // The feedback box starts at H, hence the addition: a caption of 106 and a feedback box of 109
  // give 125.
  const int largeur = std::max(legende.cx, retour.cx + H);
  const int hauteur = legende.cy + decalageIcone + retour.cy;
  FImage = TImage(std::max(largeur, 1), std::max(hauteur, 1), KTransparent);
  FImage.Remplir(KTransparent);
  TCanvasImage c(FImage);
  // The caption box, framed, with its shadow.
  if (legende.cx > 0 && legende.cy > 0) {
    const TRect b = RectTaille(0, 0, legende.cx, legende.cy);
    const TColor cadre = static_cast<TColor>(0xC0C0C0);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(b);
    c.Pen.Color = cadre;
    c.Pen.Width = 1;
    c.Brush.Style = TBrushStyle::bsClear;
    // The frame stops one pixel short on the right and at the bottom, leaving the last column and
    // row to the darker shadow lines.
    c.Rectangle(Rect(b.Left, b.Top, b.Right - 1, b.Bottom - 1));
    c.Pen.Color = AssombrirCouleur(cadre, 50);
    c.MoveTo(b.Left + 1, b.Bottom - 1);
    c.LineTo(b.Right, b.Bottom - 1);
    c.MoveTo(b.Right - 1, b.Top + 1);
    c.LineTo(b.Right - 1, b.Bottom);
    PeindreBoite(c, Rect(b.Left + H, b.Top, b.Right, b.Bottom), Title, false, false, M, W, ppi);
  }
  // The feedback box, under it.
  if (retour.cx > 0 && retour.cy > 0) {
    // Painted after the caption, so it covers the part where the two overlap.
    const TRect b = RectTaille(H, legende.cy + decalageIcone, retour.cx, retour.cy);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(b);
    c.Pen.Color = static_cast<TColor>(0x767679);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(b);
    PeindreBoite(c, b, texte, avecIcone, true, M, W, ppi);
  }
  FImage.RendreTransparente(KTransparent);
  FDecalage = {M, M};
}

// A single white pixel with white made transparent: a valid image that shows nothing.
TImage ImageDragVide() {
  TImage i(1, 1, clWhite);
  i.Remplir(clWhite);
  i.RendreTransparente(clWhite);
  return i;
}
