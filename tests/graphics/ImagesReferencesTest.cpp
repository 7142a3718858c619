// One picture per family of primitives, compared with the reference images under
// tests/graphics/references/ with a tolerance. A failing comparison writes the picture it got next
// to the test program ("<name>.obtenu.png"). With SOLVARD_REGENERER_IMAGES=1 the references are
// written again instead (fonts are pinned by the program's own font set-up).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "VerificationsTest.h"
#include "graphics/VrDraw6Etats.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGestionPngImage.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "graphics/ReferencesImages.h"

namespace {

// One row of the picture table. Nom is the base name of the reference PNG handed to
// ComparerAvecReference, and Largeur by Hauteur must equal that PNG's size exactly, because a size
// mismatch fails before a single pixel is counted.
struct CasImage {
  const char* Nom;
  int Largeur;
  int Hauteur;
  std::function<void(TCanvas&)> Dessiner;
};

// Draws the sharp-edged primitives in one pass. Pen and brush settings stay on the canvas from one
// call to the next, so the order of the lines is part of the picture and moving a shape can change
// its look.
void FormesNettes(TCanvas& C) {
  C.Pen.Color = clBlack;
  C.Brush.Color = RGBCouleur(255, 200, 120);
  C.Rectangle(Rect(10, 10, 60, 40));
  C.RoundRect(Rect(70, 10, 130, 40), 12, 12);
  C.Ellipse(Rect(140, 10, 200, 40));
  C.Pie(Rect(210, 10, 260, 60), 0, 270);
  C.Arc(Rect(270, 10, 320, 60), 180, 180);
  // The points are listed in star order, so the edges cross one another and the picture also shows
  // how the canvas fills the centre of a self-crossing polygon.
  const TPoint etoile[] = {{30, 60}, {40, 90}, {10, 70}, {50, 70}, {20, 90}};
  C.Polygon(etoile);
  C.Pen.Width = 3;
  C.Pen.Color = clBlue;
  const TPoint ligne[] = {{70, 60}, {100, 90}, {130, 60}};
  C.Polyline(ligne);
  C.Pen.Width = 1;
  C.Pen.Style = TPenStyle::psDash;
  C.MoveTo(140, 95);
  C.LineTo(320, 95);
  C.Pen.Style = TPenStyle::psSolid;
  for (int i = 0; i < 6; ++i) {
    // Walks through six brush styles by ordinal, from bsHorizontal to bsHorizontal + 5, so these
    // enumerators must stay consecutive. The last cell spans x = 270 to 315, inside the 330-pixel
    // picture.
    C.Brush.Style = static_cast<TBrushStyle>(int(TBrushStyle::bsHorizontal) + i);
    C.Brush.Color = clRed;
    C.Rectangle(RectTaille(10 + i * 52, 105, 45, 30));
  }
  // Without the return to a solid brush, the last style of the loop would carry over into the
  // shapes below.
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = RGBCouleur(0, 128, 0);
  C.FrameRect(Rect(10, 145, 100, 170));
  // Overlaps the right part of the frame (x from 60 to 100), so the blend is seen both over
  // earlier drawing and over the white ground.
  C.MelangerRect(Rect(60, 140, 200, 175), clBlue, 96);
}

// Draws the smooth shapes. Helpers that take g and helpers that take just C are mixed on purpose
// of coverage: both reach the same canvas, so pen, brush and font settings on C matter throughout.
void FormesLisses(TCanvas& C) {
  TGraphicsGDIPlus g(C);
  C.Pen.Color = RGBCouleur(40, 40, 40);
  C.Brush.Color = RGBCouleur(120, 180, 255);
  CapsuleGDIPlus(C, Rect(10, 10, 110, 34), 0);
  C.Pen.Width = 2;
  RectArrondiGDIPlus(C, Rect(120, 10, 200, 50), 0, 10);
  C.Pen.Width = 1;
  TypeEtatCaseACocher e;
  int x = 10;
  // Four columns: plain, checked, partial, then inactive and unchecked. Each flag is recomputed on
  // every pass, so no state leaks from one column to the next.
  for (int i = 0; i < 4; ++i) {
    e.Coche = i == 1;
    e.Partiel = i == 2;
    e.Actif = i != 3;
    DessinerCaseACocherGDIPlus(g, C, RectTaille(x, 60, 16, 16), e);
    DessinerBoutonRadioGDIPlus(g, C, RectTaille(x, 84, 16, 16), e);
    // Brings the pen back to one pixel for the next column, whatever width the two helpers leave
    // behind.
    C.Pen.Width = 1;
    x += 24;
  }
  // The loop leaves Actif false; a fresh state keeps the two switches from being drawn as
  // inactive.
  e = {};
  DessinerInterrupteurGDIPlus(g, C, Rect(110, 60, 150, 80), e, 1);
  e.Coche = true;
  DessinerInterrupteurGDIPlus(g, C, Rect(160, 60, 200, 80), e, 1);
  C.Font.Color = clBlack;
  DessinerOngletTexte(g, C, {210, 20}, 0, "Onglet", 0, RGBCouleur(255, 230, 150), clBlack);
  DessinerTroisPoints(C, Rect(210, 60, 260, 80), 6, clNone);
  DessinerRondPlus(g, C, RGBCouleur(0, 120, 0), Rect(270, 55, 296, 81));
  const TypeCharShape formes[] = {csRect, csRoundRect, csLosange, csCircle, csTriangle, csFicheT, csPentagon, csHexagon, csOctogon};
  x = 10;
  // Nine shapes, 38 pixels apart: the last starts at 10 + 8 * 38 = 314 and ends at 348, just
  // inside the 350-pixel picture. A tenth would need a wider picture and a new reference.
  for (auto f : formes) {
    DessinerForme(C, f, RectTaille(x, 110, 34, 34), TCtrlColors::CreateMulti(clWhite, RGBCouleur(200, 60, 60), clBlack, clNone),
                  "A", f == csRect ? pEpais : pFin, false, true);
    x += 38;
  }
}

void Texte(TCanvas& C) {
  C.Brush.Style = TBrushStyle::bsClear;
  const char* faces[] = {"Arial", "Courier New", "Tahoma", "Calibri"};
  int y = 4;
  for (const char* f : faces) {
    C.Font.Name = f;
    C.Font.SetSize(10);
    C.Font.Color = clBlack;
    // Accented letters are included so that a fault in text encoding shows as well as a wrong
    // font. The four lines start at y = 4, 24, 44 and 64, clear of the box at 90.
    C.TextOut(6, y, std::string(f) + " : Écrire à l'élève, 0123");
    y += 20;
  }
  C.Font.Name = "Arial";
  C.Font.SetSize(8);
  C.Font.Style = fsBold;
  TRect r = Rect(6, 90, 156, 140);
  C.Pen.Color = RGBCouleur(200, 200, 200);
  C.Rectangle(r);
  C.Brush.Style = TBrushStyle::bsClear;
  C.DrawText("Un texte assez long pour passer à la ligne et finir par des points de suspension", r,
             DT_WORDBREAK | DT_END_ELLIPSIS | DT_CENTER);
  // Ends the bold used in the box; the font belongs to the canvas and would otherwise keep it for
  // the texts below.
  C.Font.Style = 0;
  C.Font.Color = clWhite;
  DessinerTexteAligne(C, 170, 90, 150, 0, "Texte avec halo", atDroite, fsItalic, odtLigneUnique | odtHalo);
  C.Font.Color = RGBCouleur(0, 0, 160);
  TextOutAvecContour(C, 170, 115, "Contour", RGBCouleur(0, 0, 160), RGBCouleur(255, 220, 0));
  // Orientation counts tenths of a degree, so 900 is a quarter turn.
  C.Font.Orientation = 900;
  C.Font.Color = clBlack;
  C.TextOut(320, 140, "Vertical");
  C.Font.Orientation = 0;
}

// Draws each glyph of the name table in a grid, then special variants in a row at y = 300. The
// grid has 40 cells of 20 pixels per line, filling the 800-pixel width: entry 45 lands at x = 100,
// y = 20. Fifteen lines, 600 entries, fit above the variants.
void Glyphes(TCanvas& C) {
  C.Font.Color = CouleurTexteBouton(true);
  const auto table = CreerTableNomsGlyphes();
  int i = 0;
  for (const auto& l : table) {
    const int x = (i % 40) * 20, y = (i / 40) * 20;
    DessinerSarpFont(C, RectTaille(x + 2, y + 2, 16, 16), TypeInfoChar::CreateBasic(l.Code, clNone, efsNormal, rNormal),
                     taCenter, taVerticalCenter);
    ++i;
  }
  const int y = 300;
  DessinerSarpFont(C, RectTaille(4, y, 40, 40), TypeInfoChar::CreateFull(0xF0C0, fsCheckAll, taAlignBottom, fcNone, efsNormal),
                   taLeftJustify, taAlignTop);
  DessinerSarpFont(C, RectTaille(54, y, 40, 40), TypeInfoChar::CreateFull(0xF0C7, fsLock, taAlignBottom, fcNone, efsNormal),
                   taLeftJustify, taAlignTop, clWhite);
  DessinerSarpFont(C, RectTaille(104, y, 40, 40), TypeInfoChar::CreateFullSupText(0xF003, "12", taAlignTop, fcRed, efsNormal),
                   taLeftJustify, taAlignTop, clWhite);
  TypeInfoChar d = TypeInfoChar::CreateBasic(0xF005, RGBCouleur(230, 160, 0), efsNormal, rNormal);
  d.BkgColor = clBlack;
  DessinerSarpFont(C, RectTaille(154, y, 40, 40), d, taCenter, taVerticalCenter);
  DessinerFormeSarpFont(C, RectTaille(204, y, 40, 40), TypeInfoChar::CreateBasic(0xF00C, clNone, efsNormal, rNormal), csCircle,
                        TCtrlColors::CreateMulti(clWhite, RGBCouleur(0, 140, 0), clBlack, clNone), pFin, false, true);
  DessinerSarpFont(C, RectTaille(254, y, 40, 40), TypeInfoChar::CreateBasic(0xF023, clNone, efsDisabled, rNormal), taCenter,
                   taVerticalCenter);
}

void FlechesEtCases(TCanvas& C) {
  int x = 10;
  for (int d = 0; d <= 4; ++d) {
    DessinerFleche(C, x, 10, 9, d, clBlack, RGBCouleur(80, 80, 220));
    DessinerFlecheAvecTige(C, x, 40, 13, d, clBlack, RGBCouleur(220, 80, 80));
    x += 30;
  }
  TypeEtatCaseACocher e;
  x = 10;
  // Four columns: unchecked, checked, checked under the pointer, checked but inactive.
  for (int i = 0; i < 4; ++i) {
    e.Coche = i != 0;
    e.Actif = i != 3;
    e.Survol = i == 2;
    DessinerCocheGDI(C, x, 70, 13, e);
    DessinerRadioGDI(C, x, 90, 13, e);
    x += 24;
  }
  x = 10;
  // Casts each index below KNombreEtats to a state, so the states must be numbered from 0 without
  // gaps. With a step of 52, the sixth cell ends at x = 318; a seventh would run past the
  // 330-pixel picture.
  for (int s = 0; s < KNombreEtats; ++s) {
    C.Font.Name = "Arial";
    C.Font.SetSize(8);
    Dessiner6Etats(C, RectTaille(x, 115, 48, 22), static_cast<EnumFBITypeImage>(s), true, false);
    C.Brush.Style = TBrushStyle::bsClear;
    DessinerTexteDansRect(C, RectTaille(x, 115, 48, 22), "OK", taCenter, odtLigneUnique);
    x += 52;
  }
  // Lays a pale ground first, because the two veils below are judged by how they change what is
  // already there. They overlap each other between x = 250 and 260.
  C.Brush.Color = RGBCouleur(250, 250, 200);
  C.Brush.Style = TBrushStyle::bsSolid;
  C.FillRect(Rect(200, 10, 320, 60));
  VoilerRectCouleur(C, Rect(210, 20, 260, 50), 0);
  VoilerRect(C, 128, Rect(250, 30, 310, 55), clBlack, clBlue);
}

void Images(TCanvas& C) {
  TVrPngImage bande;
  TGestionPngImage::GenericPngLoadFromRessError(&bande, 16);
  C.Draw(4, 4, bande.Image());
  C.StretchDraw(Rect(4, 30, 196, 62), bande.Image());
  // Red grows with x and green with y, so a swapped axis or channel changes the picture. The
  // largest value is 7 * 32 = 224, which fits in uint8_t.
  TImage degrade(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) degrade.SetPixel(x, y, RGBCouleur(uint8_t(x * 32), uint8_t(y * 32), 128));
  C.Draw(4, 70, degrade.Echelle(40, 40));
  C.Draw(50, 70, degrade, 128);
  // Kept in a named variable because the next call takes its address.
  TImage d2 = degrade.Echelle(40, 40);
  DessinerGraphicDansRect(C, Rect(100, 70, 180, 100), &d2, 2, 2);
}

class ImagesReferencesTest : public ::testing::TestWithParam<CasImage> {};

// Paints one row's picture on white, then hands it to the comparison, which fails, passes or
// rewrites the reference. The canvas is finished and gone before the pixels are read.
TEST_P(ImagesReferencesTest, MatchesItsReferenceWithinTolerance) {
  const auto& c = GetParam();
  TImage obtenu(c.Largeur, c.Hauteur, clWhite);
  {
    TCanvasImage canvas(obtenu);
    c.Dessiner(canvas);
    canvas.Terminer();
  }
  ComparerAvecReference(obtenu, c.Nom);
}

// Changing a size or a drawing here calls for a new reference. At the default tolerance,
// formes_nettes (330 x 180 = 59400 pixels) may differ in 297 pixels.
INSTANTIATE_TEST_SUITE_P(Familles, ImagesReferencesTest,
                         ::testing::Values(CasImage{"formes_nettes", 330, 180, FormesNettes},
                                           CasImage{"formes_lisses", 350, 150, FormesLisses},
                                           CasImage{"texte", 340, 150, Texte}, CasImage{"glyphes", 800, 350, Glyphes},
                                           CasImage{"fleches_cases", 330, 145, FlechesEtCases},
                                           CasImage{"images", 200, 115, Images}),
                         testsolvard::NomDuCas());

}  // namespace
