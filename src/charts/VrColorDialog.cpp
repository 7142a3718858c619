/*
 * Holds the state of a colour picker, draws it and turns mouse actions into changes of it. The
 * model keeps the new colour, its hue, lightness and saturation, and the red, green and blue
 * fields; each way of picking updates the three together. Positions go from the mouse through
 * Choisir to the model, and Changer then repaints and tells the listener. The dialog loads a model
 * with PreparerModele and takes the result back with AccepterModele, so edits that are not
 * accepted leave its own colour untouched.
 */
#include "charts/VrColorDialog.h"

#include <algorithm>
#include <cmath>

#include "charts/VrGraphObjects.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace {
// The honeycomb's colours, #RRGGBB, row by row.
constexpr uint32_t KCouleursPalette[] = {
    0xC34C1F, 0xD4534C, 0xA71B18, 0x802019, 0xA02E65,                                //
    0xEC6719, 0xF49737, 0xF08557, 0xE73A1F, 0xC93E69, 0x9D526A,                      //
    0xDEBE62, 0xFDCF1D, 0xFDCF67, 0xED6566, 0xED679B, 0xCE6DA6, 0xB25A9E,            //
    0xC5B074, 0xEFE51F, 0xFFED00, 0xF3D0B4, 0xF4DAD7, 0xD6A0C8, 0xAC75AE, 0x5B215F,  //
    0xA49E6C, 0xC9D410, 0xF2ED82, 0xF6F0B5, 0xFFFFFF, 0xA0D0D8, 0x9495CA, 0x654B99, 0x6974B6,
    0x677363, 0x7CB927, 0xA2C62B, 0x59BEBD, 0xAFDEF9, 0x6ACAF2, 0x4576BA, 0x212853,  //
    0x5C782A, 0x75B951, 0x6EBC81, 0x11B1D2, 0x4EC2EE, 0x21BBEF, 0x3454A0,            //
    0x195A46, 0x43B061, 0x228F87, 0x0099DA, 0x408DCC, 0x1E64AD,                      //
    0x367167, 0x2F866B, 0x41768B, 0x1F5E74, 0x144897};
// The palette table has red in the highest byte, so the components are taken apart rather than
// cast to TColor: 0x112233 gives red 0x11, green 0x22 and blue 0x33.
constexpr TColor DepuisRRGGBB(uint32_t V) {
  return RGBCouleur(static_cast<uint8_t>(V >> 16), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V));
}
// Hexadecimal digits only, at most eight; false for anything else.
bool LireHexa(const std::string& ATexte, uint32_t& AValeur) {
  // Eight digits fill the 32 bits of AValeur, so the multiplication below cannot overflow; "1F"
  // gives 1 * 16 + 15 = 31.
  if (ATexte.empty() || ATexte.size() > 8) return false;
  AValeur = 0;
  for (char c : ATexte) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    AValeur = AValeur * 16 + static_cast<uint32_t>(d);
  }
  return true;
}
int Borne(int V, int AMax) { return std::clamp(V, 0, AMax); }
}  // namespace

TModeleCouleur::TModeleCouleur() {
  FCases.fill(KCaseVide);
  size_t n = 0;
  for (int r = 0; r < 9; ++r) {
    // Rows away from the middle one start half a cell (13) further right per row and lose one
    // cell: row 4 has o = 0 and 9 cells, row 0 has o = 52 and 5. The nine rows make 61 cells, and
    // the colour table must hold as many.
    const int o = static_cast<int>(std::nearbyint(std::fabs(r - 4) * 0.5 * 26));
    const int cellules = 9 - o / 13;
    for (int k = 0; k < cellules; ++k) {
      const int x = o + 26 * k, y = 21 * r;
      TCellulePalette c;
      c.FPoints = {TPoint{x, y + 7}, {x + 12, y}, {x + 13, y}, {x + 25, y + 7}, {x + 25, y + 20}, {x + 13, y + 27},
                   {x + 12, y + 27}, {x, y + 20}};
      c.FColor = DepuisRRGGBB(KCouleursPalette[n++]);
      FCellules.push_back(c);
    }
  }
  // The cells must be in place first, as Ouvrir looks the colour up among them.
  Ouvrir(0x0000FF);
}

std::string TModeleCouleur::TexteHexa() const { return Format("%.6x", {static_cast<int64_t>(FNouvelle & 0xFFFFFF)}); }

void TModeleCouleur::Montrer(TColor AColor) { FNouvelle = AColor; }

void TModeleCouleur::RGBDepuisCouleur(TColor AColor) {
  FRouge = RougeDe(AColor);
  FVert = VertDe(AColor);
  FBleu = BleuDe(AColor);
}

void TModeleCouleur::RGBDepuisTriple() { RGBDepuisCouleur(HLSVersRGB(FHLS)); }

void TModeleCouleur::Ouvrir(TColor AColor) {
  const TColor c = CouleurSysteme(AColor);
  FAncienne = c;
  Montrer(c);
  FHLS = RGBVersHLS(c);
  // A palette colour goes into the fields unchanged so that CelluleMarquee, which compares
  // exactly, finds its cell. Any other colour passes through the rounded triple and may differ
  // slightly from FNouvelle.
  const bool dansPalette =
      std::any_of(FCellules.begin(), FCellules.end(), [c](const TCellulePalette& x) { return x.FColor == c; });
  if (dansPalette)
    RGBDepuisCouleur(c);
  else
    RGBDepuisTriple();
}

void TModeleCouleur::ChangerHLS(int AHue, int ASaturation, int ALuminance) {
  // The triple is stored as hue, lightness, saturation, unlike the order of the parameters. Hue
  // stops at 239, the last column of the square.
  FHLS = {static_cast<uint16_t>(Borne(AHue, 239)), static_cast<uint16_t>(Borne(ALuminance, KHLSMax)),
          static_cast<uint16_t>(Borne(ASaturation, KHLSMax))};
  Montrer(HLSVersRGB(FHLS));
  RGBDepuisTriple();
}

// The fields keep the bounded input instead of values converted back from the triple, so rounding
// does not change what was entered: (300, -5, 128) becomes (255, 0, 128).
void TModeleCouleur::ChangerRGB(int ARouge, int AVert, int ABleu) {
  FRouge = Borne(ARouge, 255);
  FVert = Borne(AVert, 255);
  FBleu = Borne(ABleu, 255);
  Montrer(RGBCouleur(static_cast<uint8_t>(FRouge), static_cast<uint8_t>(FVert), static_cast<uint8_t>(FBleu)));
  FHLS = RGBVersHLS(FNouvelle);
}

void TModeleCouleur::ChangerLuminance(int ALuminance) { ChangerHLS(FHLS.H, FHLS.S, ALuminance); }

bool TModeleCouleur::ChoisirDansPalette(int AX, int AY) {
  for (const TCellulePalette& c : FCellules)
    if (PointDansPolygone(AX, AY, c.FPoints)) {
      Montrer(c.FColor);
      FHLS = RGBVersHLS(c.FColor);
      RGBDepuisCouleur(c.FColor);
      return true;
    }
  return false;
}

// Hue grows to the right and saturation upwards: AY = 0 or above the square gives full saturation,
// and a position past an edge counts as that edge.
void TModeleCouleur::ChoisirDansCarre(int AX, int AY) {
  // The fields and the colour agree: the hue and saturation picked at the current lightness.
  ChangerHLS(std::min(Borne(AX, KHLSMax), 239), KHLSMax - Borne(AY, KHLSMax), FHLS.L);
}

bool TModeleCouleur::ChangerHexa(const std::string& ATexte) {
  uint32_t v = 0;
  // LireHexa accepts up to eight digits, for the stored custom colours; here seven or eight are
  // refused and the model stays as it was.
  if (!LireHexa(ATexte, v) || ATexte.size() > 6) return false;
  Montrer(static_cast<TColor>(v));
  FHLS = RGBVersHLS(FNouvelle);
  RGBDepuisCouleur(FNouvelle);
  return true;
}

bool TModeleCouleur::ChoisirCase(int AIndex) {
  // at() throws for an index outside the slots; an empty slot returns false and changes nothing.
  const TColor c = FCases.at(static_cast<size_t>(AIndex));
  if (c == KCaseVide) return false;
  Montrer(c);
  FHLS = RGBVersHLS(c);
  RGBDepuisTriple();
  return true;
}

void TModeleCouleur::AjouterAuxCases() {
  int libre = -1;
  // The search goes on past the first free slot because the colour may already be in a later one.
  // When no slot is free, the last is overwritten.
  for (int i = 0; i < KNombreCases; ++i) {
    if (FCases[static_cast<size_t>(i)] == FNouvelle) return;
    if (libre < 0 && FCases[static_cast<size_t>(i)] == KCaseVide) libre = i;
  }
  FCases[static_cast<size_t>(libre >= 0 ? libre : KNombreCases - 1)] = FNouvelle;
}

int TModeleCouleur::CelluleMarquee() const {
  const TColor c = RGBCouleur(static_cast<uint8_t>(FRouge), static_cast<uint8_t>(FVert), static_cast<uint8_t>(FBleu));
  for (size_t i = 0; i < FCellules.size(); ++i)
    if (FCellules[i].FColor == c) return static_cast<int>(i);
  return -1;
}

// Expects a model whose slots are still empty, since filling starts at slot 0. The name before '='
// is not used: a line without a name or without '=' counts as empty, and empty or repeated colours
// are passed over, so lines giving red, nothing, red and blue fill slots 0 and 1. A value that is
// not hexadecimal, an empty one included, throws.
void TModeleCouleur::LireCouleursPerso(const std::vector<std::string>& ALignes) {
  size_t prochaine = 0;
  for (size_t i = 0; i < std::min<size_t>(ALignes.size(), KNombreCases); ++i) {
    const std::string& l = ALignes[i];
    const size_t egal = l.find('=');
    TColor c = KCaseVide;
    if (egal != std::string::npos && egal > 0) {
      uint32_t v = 0;
      if (!LireHexa(l.substr(egal + 1), v)) throw EConvertError("'" + l.substr(egal + 1) + "' n'est pas une valeur hexadécimale");
      c = static_cast<TColor>(v);
    }
    if (std::find(FCases.begin(), FCases.end(), c) != FCases.end()) continue;
    if (prochaine < FCases.size()) FCases[prochaine++] = c;
  }
}

std::vector<std::string> TModeleCouleur::EcrireCouleursPerso() const {
  std::vector<std::string> lignes;
  for (int i = 0; i < KNombreCases; ++i)
    lignes.push_back(Format("Color%s=%.8x", {std::string(1, static_cast<char>('A' + i)),
                                              static_cast<int64_t>(FCases[static_cast<size_t>(i)])}));
  return lignes;
}

void TVrColorDialog::PreparerModele(TModeleCouleur& AModele) const {
  AModele.LireCouleursPerso(CustomColors);
  AModele.Ouvrir(Color);
}

void TVrColorDialog::AccepterModele(const TModeleCouleur& AModele) {
  Color = AModele.Nouvelle();
  CustomColors = AModele.EcrireCouleursPerso();
}

// ---- the picker control ----

TVrSelecteurCouleur::TVrSelecteurCouleur(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 528, 343);
  // Drawn once at lightness 120, so a change of lightness needs no new bitmap. Saturation falls
  // from 240 in the top row to 1 in the bottom one.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 240; ++x)
      FCarre.SetPixel(x, y, HLSVersRGB({static_cast<uint16_t>(x), 120, static_cast<uint16_t>(240 - y)}));
}

TPoint TVrSelecteurCouleur::PointDuCarre() const {
  const TRect r = RectCarre();
  return {r.Left + Modele.HLS().H, r.Top + KHLSMax - Modele.HLS().S};
}

int TVrSelecteurCouleur::HautFleche() const {
  const int s = ScaleDPI(11);
  // The lightest value is at the top: L = KHLSMax gives 0. L = 0 gives the full height, which the
  // clamp brings back so that the arrow stays inside its strip.
  const int y = static_cast<int>(std::nearbyint((KHLSMax - Modele.HLS().L) * double(RectDegrade().Height()) / KHLSMax));
  return std::clamp(y, 0, RectFleche().Height() - s - 2);
}

void TVrSelecteurCouleur::Paint() {
  TCanvas& c = Canvas();
  c.Brush = {Color(), TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  // Palette, and the mark of the fields' colour.
  const TRect p = RectPalette();
  for (const TCellulePalette& cell : Modele.Cellules()) {
    std::array<TPoint, 8> pts = cell.FPoints;
    for (TPoint& pt : pts) pt = {pt.X + p.Left, pt.Y + p.Top};
    c.Brush = {cell.FColor, TBrushStyle::bsSolid};
    c.Pen = {cell.FColor, TPenStyle::psSolid, 1};
    c.Polygon(pts);
  }
  // Drawn after the cells, otherwise neighbours drawn later would cover part of the outline.
  if (const int m = Modele.CelluleMarquee(); m >= 0) {
    const TCellulePalette& cell = Modele.Cellules()[static_cast<size_t>(m)];
    std::array<TPoint, 8> pts = cell.FPoints;
    for (TPoint& pt : pts) pt = {pt.X + p.Left, pt.Y + p.Top};
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen = {cell.FColor == 0xFFFFFF ? clBlack : clWhite, TPenStyle::psSolid, 2};
    c.Polygon(pts);
  }
  // Square with its cross-hair.
  c.Draw(RectCarre().Left, RectCarre().Top, FCarre);
  const TPoint centre = PointDuCarre();
  const int a = ScaleDPI(7), b = ScaleDPI(3), e = ScaleDPI(1), d = ScaleDPI(2);
  c.Pen = {clBlack, TPenStyle::psSolid, 1};
  c.Brush = {clWhite, TBrushStyle::bsSolid};
  const int X = centre.X, Y = centre.Y;
  {
    // The cross-hair stays on the square (at its edges its arms are cut).
    TSauvegardeCanvas garde(c);
    c.IntersectClipRect(RectCarre());
    // Each arm is a long and starts b from the centre, which leaves the picked colour visible;
    // unscaled, the left one covers X - 10 to X - 3.
    c.Rectangle(Rect(X - a - b, Y - e, X - b, Y + d));
    c.Rectangle(Rect(X + b, Y - e, X + a + b, Y + d));
    c.Rectangle(Rect(X - e, Y - a - b, X + d, Y - b));
    c.Rectangle(Rect(X - e, Y + b, X + d, Y + a + b));
  }
  // Lightness gradient, its frame and the arrow.
  const TRect g = RectDegrade();
  for (int y = 0; y < g.Height(); ++y) {
    const int l = KHLSMax - y * KHLSMax / g.Height();
    c.Brush = {HLSVersRGB({Modele.HLS().H, static_cast<uint16_t>(l), Modele.HLS().S}), TBrushStyle::bsSolid};
    c.FillRect(Rect(g.Left, g.Top + y, g.Right, g.Top + y + 1));
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Pen = {CouleursNeutres[5], TPenStyle::psSolid, 1};
  c.Rectangle(g);
  DessinerFleche(c, RectFleche().Left, RectFleche().Top + HautFleche(), ScaleDPI(11), 0, clBlack, clBlack);
  // Swatches: the colour at opening above, the new one below.
  const TRect t = RectTemoins();
  c.Brush = {Modele.Ancienne(), TBrushStyle::bsSolid};
  c.FillRect(Rect(t.Left, t.Top, t.Right, t.Top + 31));
  c.Brush.Color = Modele.Nouvelle();
  c.FillRect(Rect(t.Left, t.Top + 31, t.Right, t.Bottom));
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font = Font();
  c.Font.Color = CouleurTexteContrastee(Modele.Ancienne());
  TRect r1 = Rect(t.Left, t.Top, t.Right, t.Top + 31);
  c.DrawText("Ancienne", r1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Font.Color = CouleurTexteContrastee(Modele.Nouvelle());
  TRect r2 = Rect(t.Left, t.Top + 31, t.Right, t.Bottom);
  c.DrawText("Nouvelle", r2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Custom slots; the one of the new colour is framed.
  for (int i = 0; i < TModeleCouleur::KNombreCases; ++i) {
    const TRect r = RectCase(i);
    c.Brush = {Modele.Cases()[static_cast<size_t>(i)], TBrushStyle::bsSolid};
    c.Pen = {Modele.Cases()[static_cast<size_t>(i)] == Modele.Nouvelle() ? clBlack : CouleursNeutres[6],
             TPenStyle::psSolid, 1};
    c.Rectangle(r);
  }
}

void TVrSelecteurCouleur::Changer() {
  Invalidate();
  if (OnChange) OnChange(this);
}

void TVrSelecteurCouleur::Choisir(int AX, int AY) {
  // FZone was set when the button went down, so a drag that leaves its area keeps acting on it,
  // with the position brought back inside.
  if (FZone == TZone::zPalette) {
    const TRect p = RectPalette();
    const int x = std::clamp(AX - p.Left, 0, p.Width() - 1), y = std::clamp(AY - p.Top, 0, p.Height() - 1);
    if (Modele.ChoisirDansPalette(x, y)) Changer();
  } else if (FZone == TZone::zCarre) {
    Modele.ChoisirDansCarre(AX - RectCarre().Left, AY - RectCarre().Top);
    Changer();
  } else if (FZone == TZone::zFleche) {
    const int s = ScaleDPI(11);
    const int y = std::clamp(AY - RectFleche().Top, 0, RectFleche().Height() - s - 1);
    // The inverse of HautFleche: the top gives KHLSMax, lower positions less in proportion to the
    // gradient's height.
    Modele.ChangerLuminance(KHLSMax - static_cast<int>(std::nearbyint(y * double(KHLSMax) / RectDegrade().Height())));
    Changer();
  }
}

void TVrSelecteurCouleur::MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseDown(AButton, AShift, AX, AY);
  if (AButton != TBoutonSouris::mbLeft) return;
  const TPoint pt{AX, AY};
  FZone = RectPalette().Contains(pt) ? TZone::zPalette
          : RectCarre().Contains(pt) ? TZone::zCarre
          : RectFleche().Contains(pt) || RectDegrade().Contains(pt) ? TZone::zFleche
                                                                    : TZone::zAucune;
  bool surCase = false;
  for (int i = 0; i < TModeleCouleur::KNombreCases; ++i)
    if (RectCase(i).Contains(pt)) {
      surCase = true;
      if (Modele.ChoisirCase(i)) Changer();
    }
  Choisir(AX, AY);
  if ((AShift & ssDouble) && (surCase || FZone == TZone::zPalette) && OnAccepter) {
    // The drag ends before the handler runs, so a move or release arriving during or after it no
    // longer changes the accepted colour.
    FZone = TZone::zAucune;
    OnAccepter(this);
  }
}

void TVrSelecteurCouleur::MouseMove(TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseMove(AShift, AX, AY);
  if (AShift & ssLeft) Choisir(AX, AY);
}

void TVrSelecteurCouleur::MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) {
  TCustomControl::MouseUp(AButton, AShift, AX, AY);
  // The release position counts as a last pick, so the zone is cleared after it.
  if (AButton == TBoutonSouris::mbLeft) Choisir(AX, AY);
  FZone = TZone::zAucune;
}

bool TVrSelecteurCouleur::DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) {
  const TPoint p = ScreenToClient(AMousePos);
  if (!RectDegrade().Contains(p) && !RectFleche().Contains(p)) return TCustomControl::DoMouseWheel(AShift, ADelta, AMousePos);
  // One step per wheel message whatever the size of ADelta; ChangerHLS bounds the result, so it
  // stops at both ends.
  Modele.ChangerLuminance(Modele.HLS().L + (ADelta >= 0 ? 1 : -1));
  Changer();
  return true;
}
