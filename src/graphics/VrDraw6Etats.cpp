/*
 * Paints a button face for a given visual state. The face, outline and caption colours come from
 * the neutral palette and the theme, then the face is filled as a plain rectangle or as an
 * outlined polygon with cut corners. The two dark faces are file-level variables, so a change
 * reaches the buttons painted afterwards and repaints nothing by itself. The chosen font and brush
 * colours stay on the canvas, and the button code goes on drawing its content with them.
 */
#include "graphics/VrDraw6Etats.h"

#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"

// Right and Bottom are exclusive, hence the - 1. Each corner is cut by two pixels and the first
// point is repeated to close the outline: 0,0,10,10 gives (2,0), (7,0), (9,2), (9,7), (7,9),
// (2,9), (0,7), (0,2), (2,0).
std::array<TPoint, 9> PolygoneCoinsCoupes(const TRect& R) {
  const int L = R.Left, T = R.Top, Ri = R.Right, B = R.Bottom;
  return {TPoint{L + 2, T}, {Ri - 3, T}, {Ri - 1, T + 2}, {Ri - 1, B - 3}, {Ri - 3, B - 1},
          {L + 2, B - 1},   {L, B - 3},  {L, T + 2},      {L + 2, T}};
}

namespace {
TColor GFaceSombreNormale = 0x003C3C3C;
TColor GFaceSombreDesactivee = 0x00333333;
}  // namespace

void DefinirFacesBoutonSombres(TColor ANormal, TColor ADesactive) {
  GFaceSombreNormale = ANormal;
  GFaceSombreDesactivee = ADesactive;
}

void Dessiner6Etats(TCanvas& ACanvas, const TRect& ARect, EnumFBITypeImage AEtat, bool AAvecContour,
                    bool ASansLibelle, TColor ACouleurFond, TColor ACouleurTexte, TColor ACouleurTexteEnfonce) {
  const TColor texteEnfonce = ACouleurTexteEnfonce == clNone ? clWhite : ACouleurTexteEnfonce;
  const TColor texte = ACouleurTexte == clNone ? CouleurTexteBouton(true) : ACouleurTexte;
  // The caller's background replaces only the normal and disabled faces; the pressed and hot faces
  // ignore it.
  auto fondOu = [&](TColor ADefaut) { return ACouleurFond == clNone ? ADefaut : ACouleurFond; };
  const bool sombre = ThemeSombreActif();
  const auto& P = CouleursNeutres;
  ACanvas.Brush.Style = TBrushStyle::bsSolid;
  switch (AEtat) {
    case FBITI_Normal: ACanvas.Font.Color = texte; ACanvas.Brush.Color = fondOu(sombre ? GFaceSombreNormale : P[0]); break;
    case FBITI_Disabled:
      ACanvas.Font.Color = CouleurTexteBouton(false);
      ACanvas.Brush.Color = fondOu(sombre ? GFaceSombreDesactivee : P[2]);
      break;
    case FBITI_Click:
    case FBITI_Down: ACanvas.Font.Color = texteEnfonce; ACanvas.Brush.Color = P[7]; break;
    case FBITI_MouseOn: ACanvas.Font.Color = texte; ACanvas.Brush.Color = sombre ? P[7] : P[3]; break;
    case FBITI_DownMouseOn: ACanvas.Font.Color = texteEnfonce; ACanvas.Brush.Color = P[8]; break;
  }
  if (!AAvecContour) {
    ACanvas.FillRect(ARect);
    return;
  }
  if (sombre) {
    switch (AEtat) {
      case FBITI_Click:
      case FBITI_Down: ACanvas.Pen.Color = P[0]; break;
      case FBITI_MouseOn:
      case FBITI_DownMouseOn: ACanvas.Pen.Color = P[3]; break;
      default: ACanvas.Pen.Color = CouleurBordure(); break;
    }
  } else {
    // With an outline, the light theme overrides the brush chosen above: a normal face becomes
    // P[2] where the face without outline is P[0].
    switch (AEtat) {
      case FBITI_Disabled: ACanvas.Pen.Color = P[4]; ACanvas.Brush.Color = fondOu(P[1]); break;
      case FBITI_Click:
      case FBITI_Down:
        // Without a caption the pressed face keeps P[7] from the first switch.
        if (!ASansLibelle) {
          ACanvas.Pen.Color = CouleurBlancOuNoir();
          ACanvas.Brush.Color = P[5];
        }
        break;
      case FBITI_MouseOn:
      case FBITI_DownMouseOn: ACanvas.Pen.Color = P[8]; ACanvas.Brush.Color = P[3]; break;
      case FBITI_Normal: ACanvas.Pen.Color = P[7]; ACanvas.Brush.Color = fondOu(P[2]); break;
    }
  }
  const auto points = PolygoneCoinsCoupes(ARect);
  ACanvas.Polygon(points);
}

void DessinerCroixCadre(TImage& AImage, const TRect& ARect) {
  TCanvasImage c(AImage);
  c.Pen.Color = clBlack;
  c.MoveTo(ARect.Left, ARect.Top);
  c.LineTo(ARect.Right - 1, ARect.Bottom - 1);
  c.MoveTo(ARect.Left, ARect.Bottom - 1);
  c.LineTo(ARect.Right - 1, ARect.Top);
  c.Terminer();
}
