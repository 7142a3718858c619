#include "list/PeintreCellules.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>

#include "core/Chaine.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "core/OutilsAdresseMail.h"
#include "core/ParametresRegionaux.h"
#include "graphics/I_GestionCacheImages.h"
#include "graphics/VrCouleurs.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrGdiPlus.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrPNGImage.h"
#include "html/VrDrawHTML.h"
#include "html/VrHTMLUtils.h"
#include "list/MetaInfosCellule.h"
#include "list/TypeInfoColonne.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Utf16.h"

namespace {

TypeAlignementTexte VersAlignement(TAlignment A) {
  switch (A) {
    case taRightJustify: return atDroite;
    case taCenter: return atCentre;
    default: return atGauche;
  }
}


// Alignment codes of the placement helpers: 0 start, 1 end, 2 centre.
int CodeH(TAlignment A) { return A == taRightJustify ? 1 : A == taCenter ? 2 : 0; }
int CodeV(TVerticalAlignment A) { return A == taAlignBottom ? 1 : A == taVerticalCenter ? 2 : 0; }

bool TexteVide(const std::string& S) {
  for (unsigned char c : S)
    if (c > 0x20) return false;
  return true;
}

std::string NomPolice(TypeFontName A) {
  switch (A) {
    case fontSmall: return "Small Fonts";
    case fontChasseFixe: return "Courier New";
    default: return "Arial";
  }
}

// The image of the image cache, or none (no cache registered, unknown name).
TVrPngImage* ImageCache(const std::string& ANom) {
  IPtr<IGestionCacheImages> cache;
  if (ANom.empty() || !TSingletonDictionnaireExtensions::TryGet<IGestionCacheImages>(cache) || !cache) return nullptr;
  return cache->Image(ANom);
}

TListOruDrawState EtatSansSelection(TListOruDrawState S) { return Sans(S, gdSelected); }

// Restores the canvas brush style on every way out.
class TGardeStyleBrosse {
 public:
  explicit TGardeStyleBrosse(TCanvas& C) : FC(C), FStyle(C.Brush.Style) {}
  ~TGardeStyleBrosse() { FC.Brush.Style = FStyle; }
  TGardeStyleBrosse(const TGardeStyleBrosse&) = delete;
  TGardeStyleBrosse& operator=(const TGardeStyleBrosse&) = delete;

 private:
  TCanvas& FC;
  TBrushStyle FStyle;
};

}  // namespace

// ---- HTML documents ----

// The selection marks a document carries since its last paint.
struct TMarquesHtml {
  bool Valides = false;
  bool ToutSelectionne = false;
  THtmlContent* Noeud = nullptr;  // the node shown selected
  bool FondSauve = false;
  TColor FondNoeud = clNone;  // its own background, put back at the next paint
};

struct TPeintreCellules::TCacheHtml {
  std::unique_ptr<THtmlDocument> Partage;
  std::map<THtmlDocument*, TMarquesHtml> Marques;
  std::set<THtmlDocument*> Dessines;  // cached documents drawn during the current paint (not owned)
};

TPeintreCellules::TPeintreCellules(IHoteCellules& AHote) : FHote(AHote), FCacheHtml(std::make_unique<TCacheHtml>()) {}

TPeintreCellules::~TPeintreCellules() = default;

size_t TPeintreCellules::TailleCacheHtml() const { return FCacheHtml->Dessines.size(); }

void TPeintreCellules::ViderCacheHtml() {
  FCacheHtml->Dessines.clear();
  // Marks of documents the provider may have freed since are forgotten with them.
  for (auto it = FCacheHtml->Marques.begin(); it != FCacheHtml->Marques.end();)
    it = it->first == FCacheHtml->Partage.get() ? std::next(it) : FCacheHtml->Marques.erase(it);
}

// ---- spy and hints ----

void TPeintreCellules::EntrerPeintre(const char* ANom) {
  if (!EspionActif) return;
  if (FProfondeurPeintres == 0) FPeintresCellule.emplace_back(ANom);
  ++FProfondeurPeintres;
}

void TPeintreCellules::SortirPeintre() {
  if (EspionActif && FProfondeurPeintres >= 1) --FProfondeurPeintres;
}

void TPeintreCellules::DeclarerHint(const std::string& ATexte, const TRect& ARect, bool APicto) {
  if (ATexte.empty() || EstPeintureSansHandle()) return;
  FHints.push_back({APicto, ATexte, ARect});
}

void TPeintreCellules::DeclarerHintGlyphe(const TypeInfoChar& AInfoChar, const TRect& ARect) {
  if (AInfoChar.Initialized()) DeclarerHint(AInfoChar.HintSarpFont, ARect, true);
}

void TPeintreCellules::DeclarerHintForme(const TShapeInfos& AForme, const TRect& ARect) {
  if (AForme.Initialized()) DeclarerHint(AForme.FHint, ARect, true);
}

// ---- export ----

bool TPeintreCellules::AjouterTexteExport(const TRect& ARect, TRect& AResultat, int AMarge, const std::string& ATexte,
                                          TFontStyles AStyle, TColor ACouleurTexte, TColor ACouleurFond) {
  AResultat = ARect;
  if (!EstPeintureSansHandle()) return false;
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Style = AStyle;
  c.Font.Color = ACouleurTexte;
  c.Brush.Color = ACouleurFond;
  const TSize t =
      FHote.AjouterTexteExportCanvas(ARect.Left + AMarge, ARect.Top, ATexte, AStyle, ACouleurTexte, ACouleurFond);
  if (t.cx >= 1) AResultat = {ARect.Left + AMarge, ARect.Top, ARect.Left + AMarge + t.cx, ARect.Top + t.cy};
  return true;
}

bool TPeintreCellules::AjouterTexteExportXY(int AX, int AY, const std::string& ATexte, TFontStyles AStyle,
                                            TColor ACouleurTexte, TColor ACouleurFond) {
  TRect r;
  return AjouterTexteExport({AX, AY, AX, AY}, r, 0, ATexte, AStyle, ACouleurTexte, ACouleurFond);
}

// ---- pipeline ----

void TPeintreCellules::DessinerMetaCellule(const TListOruDrawInfo& ADrawInfo, TypeMetaInfosCell& ACell) {
  if (EspionActif) {
    FPeintresCellule.clear();
    FProfondeurPeintres = 0;
  }
  TCanvas& c = FHote.CanvasPeinture();
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  const TListOruDrawState etat = ACell.FState;
  TAbstractInfoColonne* colonne = ACell.FInfoCol;
  if (colonne) {
    const int32_t fixes = FHote.FixedRows();
    if (Dans(FHote.OruOptions(), AvecCreation) && row == fixes - 1) {
      FHote.PreparerPoliceCellule(c, false);
      TRect r = ACell.FCellRect;
      colonne->DessinerCelluleCreation(col, row, r, etat);
    } else if (row < fixes) {
      FHote.PreparerPoliceCellule(c, true);
      TRect r = ACell.FCellRect;
      try {
        TSauvegardeCanvas decoupe(c);
        if (!FHote.AvecGroupesColonnes()) c.IntersectClipRect(r);  // a group header spans several cells
        colonne->DessinerCelluleTitre(col, row, r, etat);
      } catch (const std::exception& e) {
        DessinerCelluleErreur(ACell.FCellRect, e.what());
      }
      if (col == ADrawInfo.LastColVisible && Dans(FHote.Options(), goColSizing) && col >= FHote.FixedCols() &&
          FHote.DoAutoriserChangerTailleColonne(col)) {
        const int x = std::min(ADrawInfo.ListWidth, ACell.FCellRect.Right) - 1;
        c.Pen.Color = FPalette.FCouleurLigne;
        c.Pen.Style = TPenStyle::psSolid;
        c.Pen.Width = 1;
        c.MoveTo(x, ACell.FCellRect.Top);
        c.LineTo(x, ACell.FCellRect.Bottom);
      }
    } else {
      FHote.PreparerPoliceCellule(c, false);
      if (!ACell.FInfosCumul.Initialized) DessinerContenuCellule(ACell, ACell.FCellRect);
      else DessinerCumul(ACell, ADrawInfo);
    }
  }
  FHote.DoDrawCell(col, row, ACell.FCellRect, etat);
  if (EspionActif) {
    const int n = static_cast<int>(FPeintresCellule.size());
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = n < 2 ? CouleurVerte(false) : n < 4 ? CouleurOrange(false) : CouleurRouge(false);
    c.Font.Color = 0xFFFFFF;
    (void)DessinerTexteDansRect(c, ACell.FCellRect, Format(" %d ", {n}), taRightJustify, odtLigneUnique);
    if (n > FMaxPeintres) {
      FMaxPeintres = n;
      FCelluleMaxPeintres = ACell.FPositionCell;
    }
  }
}

void TPeintreCellules::DessinerContenuCellule(TypeMetaInfosCell& ACell, const TRect& ARect) {
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  try {
    const bool defini = ACell.FInfosCell.FDrawCell != dwDefault;
    if (!defini && ACell.FNumeroArticle != 0 && ACell.FResultatGetInfosCell) {
      FillStdCell(ARect, ACell.FState);
    } else if (!defini) {
      TRect r = ARect;
      TSauvegardeCanvas decoupe(FHote.CanvasPeinture());
      FHote.CanvasPeinture().IntersectClipRect(ARect);
      if (ACell.FInfoCol) ACell.FInfoCol->DessinerCellule(col, row, r, ACell.FState);
    } else {
      ACell.FInfosCell.DefaultsProps(ARect, {col, row});
      DessinerInfosCell(ACell.FInfosCell, ACell.FState, false);
    }
  } catch (const std::exception& e) {
    DessinerCelluleErreur(ARect, e.what());
  }
}

void TPeintreCellules::DessinerCelluleErreur(const TRect& ARect, const std::string&) {
  TCanvas& c = FHote.CanvasPeinture();
  const TColor rouge = CouleurRouge(false);
  {
    TSauvegardeCanvas garde(c);
    c.Pen.Color = rouge;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = FPalette.FCouleurFondFixe;
    c.FillRect(ARect);
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(c);
    c.Brush.Color = rouge;
    RectangleGDIPlus(g, c, ARect, 150, 5);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(ARect);
  }
  c.Font.Color = rouge;
  std::string mot = LoadResString(PeintreCellules_RS_Erreur);
  if (c.TextWidth(mot) > ARect.Width()) mot = LoadResString(PeintreCellules_RS_X);
  c.Brush.Style = TBrushStyle::bsClear;
  (void)DessinerTexteDansRect(c, ARect, " " + mot + " ", taCenter, odtLigneUnique);
}

std::vector<TRect> TPeintreCellules::RectsCellulesScindees(const TypeInfosCell& AInfos, const TRect& ARect) {
  std::vector<TRect> r;
  const size_t n = AInfos.FSplittedCells.size();
  if (n == 0) return r;
  const bool horizontal = AInfos.FSens == sHorizontal;
  const int debut = horizontal ? ARect.Left : ARect.Top;
  const int fin = horizontal ? ARect.Right : ARect.Bottom;
  const int etendue = fin - debut;
  // Each part's extent: with one split description per part, the parts with a reference text take
  // that text's size (in the part's font style) plus the margins, the others their ratio of what the
  // reference sizes leave, the last part reaching the cell's end when the ratios make 100 % or more;
  // without, the extent is shared equally.
  std::vector<int> tailles(n, 0);
  bool dernierAuBout = true;
  if (AInfos.FInfosSplit.size() == n) {
    TCanvas& c = FHote.CanvasPeinture();
    const TFontStyles style = c.Font.Style;
    std::vector<int> references(n, 0);
    int reste = etendue, ratios = 0;
    for (size_t i = 0; i < n; ++i) {
      const TypeInfoSplit& s = AInfos.FInfosSplit[i];
      if (s.FChaineRef.empty()) {
        ratios += s.FRatioPerCent;
        continue;
      }
      c.Font.Style = AInfos.FSplittedCells[i].FFontStyle;
      references[i] = (horizontal ? c.TextWidth(s.FChaineRef) : c.TextHeight(s.FChaineRef)) + 2 * FMetriques.MargeStd();
      reste -= references[i];
    }
    c.Font.Style = style;
    for (size_t i = 0; i < n; ++i) {
      const int ratio = AInfos.FInfosSplit[i].FRatioPerCent;
      tailles[i] = ratio > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(reste) * ratio / 100.0)) : references[i];
    }
    dernierAuBout = ratios >= 100;
  } else {
    for (size_t i = 0; i < n; ++i) tailles[i] = etendue / static_cast<int>(n);
  }
  int pos = debut;
  for (size_t i = 0; i < n; ++i) {
    int t = std::max(tailles[i], 0);
    if (i + 1 == n && dernierAuBout) t = fin - pos;
    TRect s = ARect;
    if (horizontal) {
      s.Left = std::min(pos, fin);
      s.Right = std::min(pos + t, fin);
    } else {
      s.Top = std::min(pos, fin);
      s.Bottom = std::min(pos + t, fin);
    }
    pos += t;
    r.push_back(s);
  }
  return r;
}

void TPeintreCellules::AppliquerPoliceCellule(TypeFontName AFontName) {
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Name = NomPolice(AFontName);
  const int base = c.Font.Size();
  (void)base;
  if (AFontName != fontDefault) {
    const int taille = DecalageTaillePolice(PasTaillePoliceCourant(), AFontName) + FHote.TaillePolice() - 1;
    if (taille > 0) c.Font.SetSize(taille);
  }
}

void TPeintreCellules::DessinerInfosCell(TypeInfosCell& AInfos, TListOruDrawState AState, bool AAvecCouleursCumul) {
  TCanvas& c = FHote.CanvasPeinture();
  TRect r = AInfos.FCellRect;
  // Nothing a painter draws leaves its cell.
  TSauvegardeCanvas decoupe(c);
  c.IntersectClipRect(r);
  // 1. Split cells.
  if (AInfos.FDrawCell == dwSplittedCell) {
    if (AInfos.FSplittedCells.empty()) return;
    const std::vector<TRect> rects = RectsCellulesScindees(AInfos, r);
    for (size_t i = 0; i < AInfos.FSplittedCells.size(); ++i) {
      TypeInfosCell& s = AInfos.FSplittedCells[i];
      s.FCellRect = rects[i];
      s.FCellPos = AInfos.FCellPos;
      if (!s.FHint.empty()) DeclarerHint(s.FHint, rects[i], false);
      DessinerInfosCell(s, AState, AAvecCouleursCumul);
    }
    return;
  }
  // 2. Export override.
  if (EstPeintureSansHandle() && FHote.EstExportCSV() && !AInfos.CustomExportCSV.empty()) {
    (void)AjouterTexteExportXY(r.Left, r.Top, AInfos.CustomExportCSV, AInfos.FFontStyle, AInfos.FFontColor, 0xFFFFFF);
    return;
  }
  // 3. Deactivated.
  if (Dans(AState, gdDeactivate)) {
    DrawDeactivatedCell(r);
    return;
  }
  // 4. Background and style.
  TFontStyles style = AInfos.FFontStyle;
  if (!AAvecCouleursCumul) {
    const TColor fond = AInfos.FCustomBkgColor != 0 ? AInfos.FCustomBkgColor : FPalette.CouleurFondEtat(AState);
    if (!EstPeintureSansHandle()) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(r);
      if (Dans(AState, gdFixed) && !Dans(AState, gdNotEditable))
        (void)DessinerFondFixe(r, {}, AState, fond, taLeftJustify, clNone, 0);
    }
  } else {
    style = static_cast<TFontStyles>(style | fsBold);
    if (AInfos.FFontColor == 0) AInfos.FFontColor = CouleurTexteContrastee(c.Brush.Color);
  }
  // 5. Total look.
  if (AInfos.FLookCell == lcTotal) {
    TColor fond = 0, texte = 0;
    FPalette.CouleursTotal(fond, texte, AState, AInfos.FTotalStyle);
    if (AInfos.FFontColor == 0) AInfos.FFontColor = texte;
    if (!EstPeintureSansHandle()) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(r);
    }
  }
  // 6. Hatching.
  if (AInfos.BrushHatch != cbhNot && !EstPeintureSansHandle()) {
    TSauvegardeCanvas garde(c);
    c.Brush.Style = AInfos.BrushHatch == cbhBDiagonal ? TBrushStyle::bsBDiagonal : TBrushStyle::bsDiagCross;
    c.Brush.Color = AInfos.HatchColor;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(r);
  }
  // 7. Painters below draw over the laid background.
  c.Brush.Style = TBrushStyle::bsClear;
  // 8. Elements.
  size_t n = AInfos.FLeftElementInfos.size() + AInfos.FRightElementInfos.size() + AInfos.FCenterElementInfos.size();
  const bool controleSeul = AInfos.FDrawCell == dwDrawCtrl && n == 0;
  if (controleSeul) n = 1;
  bool centre = false;
  if (n > 0) {
    const int gap = FMetriques.PetiteMarge();
    const int largeurControle = std::max(0, (r.Width() - static_cast<int>(n + 1) * gap) / static_cast<int>(n));
    if (!AInfos.FLeftElementInfos.empty()) {
      r.Left += gap;
      DessinerElements(AInfos.FLeftElementInfos, true, r, AState, largeurControle);
    }
    if (!AInfos.FRightElementInfos.empty()) {
      r.Right -= gap;
      DessinerElements(AInfos.FRightElementInfos, false, r, AState, largeurControle);
    }
    if (!AInfos.FCenterElementInfos.empty()) {
      const int k = static_cast<int>(AInfos.FCenterElementInfos.size());
      const int largeur = FHote.TaillePicto();
      r.Left += ((r.Width() - k * largeur) - (k - 1) * gap) / 2;
      DessinerElements(AInfos.FCenterElementInfos, true, r, AState, largeurControle);
      centre = true;
    }
    if (controleSeul)
      DessinerElements({AInfos.FSingleElementInfo}, AInfos.FSinglePicHAlign != taRightJustify, r, AState,
                       largeurControle);
  }
  if (!centre && !controleSeul) {
    // 9. Font.
    AppliquerPoliceCellule(AInfos.FontName);
    // 10. Painter by kind.
    switch (AInfos.FDrawCell) {
      case dwDefault:
      case dwPeriode:
      case dwCustom:
      case dwSplittedCell:
      case dwDrawCtrl: break;
      case dwMail:
        if (!TOutilsAdresseMail::SontCorrectementFormees(AInfos.FTexte)) AInfos.FFontColor = CouleurRouge(Dans(AState, gdSelected));
        [[fallthrough]];
      case dwTexte:
      case dwNombre:
      case dwCurrency:
      case dwDate:
      case dwTime:
      case dwDuree:
      case dwValTexte:
      case dwTel:
      case dwLink:
      case dwNote:
      case dwNoteBareme:
      case dwCoeff:
      case dwBareme:
      case dwBonus:
        (void)DrawStdCell(r, AInfos.ToString(iceDefault), AState, AInfos.FTxtHAlign, style, AInfos.FFontColor,
                          TBrushStyle::bsClear, AInfos.FVAlign, -1);
        break;
      case dwImage: {
        TVrPngImage* png = ImageCache(AInfos.FNomRes);
        const TypeResultatPicto res =
            DrawPicCell(r, png ? &png->Image() : nullptr, AState, AInfos.FSinglePicHAlign,
                        AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style, AInfos.FFontColor,
                        TBrushStyle::bsClear);
        DeclarerHint(AInfos.FSingleElementInfo.FHintPng, res.RectPicto, true);
        break;
      }
      case dwShapeTxt:
        (void)DrawShapeCell(r, AInfos.FSingleElementInfo.FInfoShape, AState, AInfos.FSinglePicHAlign,
                            AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style,
                            AInfos.FFontColor, TBrushStyle::bsClear);
        break;
      case dwSarpFont:
        (void)DrawSarpFontCell(r, AInfos.FSingleElementInfo.FInfoChar, AState, AInfos.FSinglePicHAlign,
                               AInfos.FSingleElementInfo.FVAlign, AInfos.FTexte, AInfos.FTxtHAlign, style,
                               AInfos.FFontColor, TBrushStyle::bsClear);
        break;
      case dwHtml:
        if (!AInfos.FHtmlDoc) (void)DrawStdHTML(r, AInfos.FTexte, AState, TBrushStyle::bsClear);
        else (void)DrawStdHTMLCache(r, AInfos.FHtmlDoc, AState, TBrushStyle::bsClear);
        break;
      case dwCoche: (void)DrawStdCoche(r, AInfos.FTypeCoche, AInfos.FCocheFille, !AInfos.FCocheSansCadre); break;
    }
    c.Font.Name = "Arial";
  }
  // 11. Hint.
  const bool valeur = AInfos.FDrawCell == dwNombre || AInfos.FDrawCell == dwDuree || AInfos.FDrawCell == dwValTexte;
  if (!valeur || AInfos.FAffZero != azVide || AInfos.FValue != 0) DeclarerHint(AInfos.FHint, AInfos.FCellRect, false);
}

void TPeintreCellules::DessinerElements(const std::vector<TElementInfo>& AElements, bool AVersLaGauche, TRect& R,
                                        TListOruDrawState AState, int ALargeurControle) {
  const int gap = FMetriques.PetiteMarge();
  const int largeur = FHote.TaillePicto();
  const TAlignment h = AVersLaGauche ? taLeftJustify : taRightJustify;
  for (const TElementInfo& e : AElements) {
    TRect E{};
    switch (e.FKind) {
      case pkSarp: E = DrawSarpFontType(R, e.FInfoChar, AState, h, e.FVAlign); break;
      case pkShapeEF: E = DrawShapeSarpFont(R, e.FInfoChar, e.FInfoShape, h, e.FVAlign); break;
      case pkShapeTxt:
        E = DrawShapeText(R, e.FInfoShape.FText, AState, e.FInfoShape.FShape, e.FInfoShape.Colors,
                          e.FInfoShape.FPerimetre, h, e.FVAlign);
        DeclarerHintForme(e.FInfoShape, E);
        break;
      case pkPng: {
        TVrPngImage* png = ImageCache(e.FText);
        const TRect boite = PlacerRectDansRect(std::min(largeur, R.Width()), R.Height(), R, CodeH(h), CodeV(e.FVAlign));
        if (png && !EstPeintureSansHandle())
          E = DessinerGraphicDansRect(FHote.CanvasPeinture(), boite, &png->Image(), CodeH(h), CodeV(e.FVAlign));
        else E = boite;
        DeclarerHint(e.FHintPng, E, true);
        break;
      }
      case pkDrawCtrl:
        if (e.FDrawCtrl) {
          const int w = std::min(ALargeurControle, std::max(0, e.FDrawCtrl->LargeurNaturelle()));
          const int hh = std::min(R.Height(), e.FDrawCtrl->Hauteur());
          E = PlacerRectDansRect(w, hh, R, CodeH(h), CodeV(e.FVAlign));
          e.FDrawCtrl->FixerRect(E);
          e.FDrawCtrl->FixerVisible(true);
          if (!EstPeintureSansHandle()) e.FDrawCtrl->Dessiner();
        }
        break;
      case pkEmpty: E = PlacerRectDansRect(largeur, R.Height(), R, CodeH(h), 2); break;
    }
    if (AVersLaGauche) R.Left = E.Left + E.Width() + gap;
    else R.Right = E.Right - E.Width() - gap;
  }
}

// ---- text cells ----

TRect TPeintreCellules::DrawStdCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                    TAlignment AAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond,
                                    TVerticalAlignment AVAlign, int AMarge) {
  if (Dans(AState, gdFixed)) return DrawFixedCell(ARect, ATexte, AState, AAlign, AStyle, ACouleur, AStyleFond, AVAlign);
  TGardePeintre garde(*this, "DrawStdCell");
  const int m = AMarge != -1 ? FMetriques.Echelle(AMarge) : FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur, FPalette.CouleurFondEtat(EtatSansSelection(AState))))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  if (AStyleFond != TBrushStyle::bsClear) {
    c.Brush.Style = AStyleFond;
    c.Brush.Color = FPalette.CouleurFondEtat(AState);
    c.FillRect(ARect);
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, 2);
}

TRect TPeintreCellules::DrawFixedCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle AStyleFond,
                                      TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawFixedCell");
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur,
                         FPalette.CouleurFondEtat(Avec(EtatSansSelection(AState), gdNotEditable))))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  if (AStyleFond != TBrushStyle::bsClear) {
    c.Brush.Style = AStyleFond;
    c.Brush.Color = FPalette.CouleurFondEtat(Avec(AState, gdNotEditable));
    c.FillRect(ARect);
  } else {
    c.Brush.Style = TBrushStyle::bsClear;
  }
  if (!Dans(AState, gdNotEditable) && AStyleFond != TBrushStyle::bsClear)
    return DessinerFondFixe(ARect, ATexte, AState, c.Brush.Color, AAlign, ACouleur, AStyle);
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, 2);
}

void TPeintreCellules::FillStdCell(const TRect& ARect, TListOruDrawState AState) {
  TGardePeintre garde(*this, "FillStdCell");
  if (EstPeintureSansHandle()) return;
  TCanvas& c = FHote.CanvasPeinture();
  TGardeStyleBrosse style(c);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FPalette.CouleurFondEtat(AState);
  c.FillRect(ARect);
}

TRect TPeintreCellules::DessinerFondFixe(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                         TColor ACouleurFond, TAlignment AAlign, TColor ACouleur, TFontStyles AStyle) {
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, ACouleur, ACouleurFond)) return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  if (Dans(AState, gdSelected)) {
    c.Brush.Color = FPalette.FCouleurSelection;
    c.FillRect(ARect);
  } else {
    c.Brush.Color = CouleurFondSaisie(false);
    c.FillRect(ARect);
    c.Brush.Color = ACouleurFond;
    c.FillRect({ARect.Left, ARect.Top, ARect.Right, ARect.Top + m});
    c.FillRect({ARect.Left, ARect.Bottom - m, ARect.Right, ARect.Bottom});
  }
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Font.Color = FPalette.CouleurTexteEtat(AState, ACouleur);
  c.Brush.Style = TBrushStyle::bsClear;
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, taVerticalCenter, AStyle, 2);
}

TRect TPeintreCellules::DrawShadeCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TFontStyles AStyle, int AMarge) {
  TGardePeintre garde(*this, "DrawShadeCell");
  const int m = AMarge != -1 ? FMetriques.Echelle(AMarge) : FMetriques.MargeStd();
  TCanvas& c = FHote.CanvasPeinture();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, c.Font.Color, c.Brush.Color)) return R;
  if (Dans(FHote.Options(), goCellSelect) && Dans(AState, gdSelected)) {
    FillStdCell(ARect, AState);
  } else {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = FPalette.FCouleurFondGrise;
    c.Font.Color = FPalette.FCouleurTexteGrise;
    c.FillRect(ARect);
  }
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, taVerticalCenter, AStyle, 2);
}

TypeResultatPicto TPeintreCellules::DrawPicShadeCell(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                                     TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                                     const std::string& ATexte, TAlignment AAlign, TFontStyles AStyle,
                                                     int AMarge) {
  TGardePeintre garde(*this, "DrawPicShadeCell");
  TypeResultatPicto r;
  if (AImage) {
    (void)DrawShadeCell(ARect, {}, AState, AAlign, AStyle, AMarge);
    return DrawPicCell(ARect, AImage, 0, APicHAlign, APicVAlign, ATexte, AAlign, AStyle,
                       FHote.CanvasPeinture().Font.Color, TBrushStyle::bsClear);
  }
  r.RectTexte = DrawShadeCell(ARect, ATexte, AState, AAlign, AStyle, AMarge);
  return r;
}

void TPeintreCellules::DrawDeactivatedCell(const TRect& ARect) {
  TGardePeintre garde(*this, "DrawDeactivatedCell");
  if (EstPeintureSansHandle()) return;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = FPalette.FCouleursEtats[8];
  c.FillRect(ARect);
  c.Pen.Color = FPalette.FCouleurLigne;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  const int w = ARect.Width(), h = ARect.Height();
  const int cx = ARect.Left + w / 2, cy = ARect.Top + h / 2;
  c.MoveTo(cx - 4, cy);
  c.LineTo(EstPair(w) ? cx + 4 : cx + 5, cy);
}

namespace {
// The locale of the regional settings, built again only when they change.
const icu::Locale& LocaleRegionale() {
  thread_local std::string nom;
  thread_local icu::Locale locale = icu::Locale::getRoot();
  const std::string& courant = ParametresRegionaux().Locale;
  if (courant != nom) {
    UErrorCode statut = U_ZERO_ERROR;
    locale = icu::Locale::forLanguageTag(courant, statut);
    if (U_FAILURE(statut)) locale = icu::Locale::getRoot();
    nom = courant;
  }
  return locale;
}
}  // namespace

std::string TPeintreCellules::NormaliserRecherche(const std::string& ATexte) {
  // ASCII letters and digits fold alone; everything else through the locale's rules.
  bool ascii = true;
  for (unsigned char ch : ATexte)
    if (ch >= 0x80) ascii = false;
  if (ascii) {
    std::string r = ATexte;
    for (char& ch : r)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return r;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(ATexte);
  u.toUpper(LocaleRegionale());
  std::string majuscules;
  u.toUTF8String(majuscules);
  return SupprimerDiacritiques(majuscules);
}

std::vector<std::pair<size_t, size_t>> TPeintreCellules::PlagesRecherche(const std::string& ATexte,
                                                                         const std::vector<std::string>& AMots) {
  // The text is folded character by character with the same normaliser as the words; each byte of
  // the folded text remembers the character of the text it came from.
  std::vector<std::pair<size_t, size_t>> caracteres;  // byte range of each character of ATexte
  std::string plie;
  std::vector<size_t> origine;  // for each byte of plie, the index of its character
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    (void)LireCodePoint(ATexte, p);
    const std::string piece = NormaliserRecherche(ATexte.substr(debut, p - debut));
    plie += piece;
    origine.insert(origine.end(), piece.size(), caracteres.size());
    caracteres.emplace_back(debut, p);
  }
  std::vector<std::pair<size_t, size_t>> plages;
  for (const std::string& motBrut : AMots) {
    const std::string mot = NormaliserRecherche(motBrut);
    if (mot.empty()) continue;
    size_t q = plie.find(mot);
    while (q != std::string::npos) {
      const size_t premier = origine[q], dernier = origine[q + mot.size() - 1];
      plages.emplace_back(caracteres[premier].first, caracteres[dernier].second);
      q = plie.find(mot, q + mot.size());
    }
  }
  std::sort(plages.begin(), plages.end());
  return plages;
}

TRect TPeintreCellules::DessinerTexteCellule(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                             int AMarge, TAlignment AAlign, TVerticalAlignment AVAlign,
                                             TFontStyles AStyle, uint8_t AMode) {
  TCanvas& c = FHote.CanvasPeinture();
  c.Font.Style = AStyle;
  if (TexteVide(ATexte)) return {};
  const std::vector<std::string>& mots = FHote.MotsRecherche();
  const bool surlignage = !mots.empty() && !FHote.CanvasExpliciteInstalle();
  const int L = c.TextHeight("0");
  const int m = FMetriques.MargeStd();
  const int demi = m / 2;
  TRect r = ARect;
  if (TMetriquesListe::HauteurSuffisante(r, demi, L)) {
    r.Top += demi;
    r.Bottom -= demi;
  } else {
    AVAlign = taVerticalCenter;
  }
  if (AAlign == taLeftJustify) {
    r.Left += AMarge;
    r.Right -= m;
  } else if (AMarge != -1) {
    r.Left += m;
    r.Right -= m;
  }
  const bool multiLigne = r.Height() >= 2 * L;
  int T = L;
  if (multiLigne) {
    TRect mesure{0, 0, std::max(r.Width(), 1), 0};
    (void)c.DrawText(ATexte, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    T = mesure.Height();
    if (T > r.Height()) T = r.Height() - r.Height() % std::max(L, 1);
  }
  const int top = AVAlign == taAlignBottom ? r.Bottom - T
                  : AVAlign == taVerticalCenter ? r.Top + (r.Height() - T) / 2
                                                : r.Top;
  r = {r.Left, top, r.Right, r.Bottom};
  if (!multiLigne) AMode |= 1;
  if (multiLigne && surlignage) {
    const TRect plie = CalculerRectTexte(c, 0, 0, r.Width(), ATexte, VersAlignement(AAlign), AStyle, 0);
    if (plie.Height() != L) {
      const std::string alignement = AAlign == taRightJustify ? "text-align: right;"
                                     : AAlign == taCenter     ? "text-align: center;"
                                                              : "";
      const std::string source =
          Format("<div style=\"%s\">%s</div>", {alignement, TexteCrLfVersBr(ATexte)});
      THtmlDocument& doc = DocumentHtmlPartage(source);
      doc.SetDefaultFont(c.Font.Name, c.Font.Size(), AStyle);
      doc.SetLineSpacing(lsMemo);
      return DessinerHtml(r, doc, AState, 2, TBrushStyle::bsClear);
    }
    AMode = 3;
  }
  std::vector<std::pair<size_t, size_t>> plages;
  if (surlignage) plages = PlagesRecherche(ATexte, mots);
  if (plages.empty())
    return DessinerTexteAligne(c, r.Left, top, r.Width(), r.Bottom - top, ATexte, VersAlignement(AAlign), AStyle, AMode,
                               clNone);
  // Search highlight, one line.
  const int largeurTexte = c.TextWidth(ATexte);
  const int x0 = AAlign == taRightJustify ? r.Right - largeurTexte
                 : AAlign == taCenter     ? r.Left + (r.Width() - largeurTexte) / 2
                                          : r.Left;
  const TColor B = c.Brush.Style == TBrushStyle::bsClear ? FPalette.CouleurFondEtat(AState) : c.Brush.Color;
  c.Brush.Style = TBrushStyle::bsSolid;
  int x = x0;
  size_t p = 0;
  while (p < ATexte.size()) {
    const size_t debut = p;
    (void)LireCodePoint(ATexte, p);
    bool dedans = false;
    for (const auto& pl : plages)
      if (debut >= pl.first && debut < pl.second) dedans = true;
    c.Brush.Color = dedans ? KCouleurSurlignageRecherche : B;
    const int w = c.TextWidth(std::string_view(ATexte).substr(debut, p - debut));
    if (x + w >= r.Right) {
      c.FillRect({x, top, r.Right, top + L});
      break;
    }
    if (x > r.Left) c.FillRect({x, top, x + w, top + L});
    else if (x + w > r.Left) c.FillRect({r.Left, top, x + w, top + L});
    x += w;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  {
    TSauvegardeCanvas garde(c);
    c.IntersectClipRect(r);
    c.TextOut(x0, top, ATexte);
  }
  c.Brush.Color = B;
  return {std::max(x0, r.Left), top, std::min(x0 + largeurTexte, r.Right), top + L};
}

// ---- pictures, glyphs, shapes, check marks ----

TypeResultatPicto TPeintreCellules::DessinerPictoEtTexte(const TRect& ARect, const TImage* AImage,
                                                         const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                                         TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                         TListOruDrawState AState, const std::string& ATexte,
                                                         TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                         TBrushStyle AStyleFond, bool AAvecMarge) {
  TypeResultatPicto res;
  const bool image = AImage && AImage->Width() > 0;
  const bool glyphe = !image && AGlyphe.Initialized();
  const bool forme = !image && !glyphe && AForme.Initialized();
  const int m = AAvecMarge ? FMetriques.MargeStd() : 0;
  const int g = FMetriques.PetiteMarge();
  TCanvas& c = FHote.CanvasPeinture();
  if (!image && !glyphe && !forme) {
    res.RectTexte = DrawStdCell(ARect, ATexte, AState, ATexteAlign, AStyle, ACouleur, AStyleFond, taVerticalCenter, -1);
    return res;
  }
  const bool texte = !ATexte.empty();
  const bool pictoDAbord = APicHAlign == taLeftJustify || (APicHAlign == taCenter && ATexteAlign == taRightJustify);
  const int s = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
  if (EstPeintureSansHandle()) {
    TRect r;
    if (texte && !pictoDAbord) (void)AjouterTexteExport(ARect, r, m, ATexte, AStyle, ACouleur, 0xFFFFFF);
    if (glyphe) (void)AjouterTexteExportXY(ARect.Left, ARect.Top, AGlyphe.HintSarpFont, 0, 0, 0xFFFFFF);
    else if (forme)
      (void)AjouterTexteExportXY(ARect.Left, ARect.Top, AForme.FText.empty() ? AForme.FHint : AForme.FText, 0, 0,
                                 0xFFFFFF);
    if (texte && pictoDAbord) (void)AjouterTexteExport(ARect, r, m, ATexte, AStyle, ACouleur, 0xFFFFFF);
    res.RectTexte = r;
    return res;
  }
  if (AStyleFond != TBrushStyle::bsClear) FillStdCell(ARect, AState);
  c.Font.Style = AStyle;
  c.Font.Color = ACouleur;
  c.Brush.Style = AStyleFond;
  const TSize E = texte ? c.TextExtent(ATexte) : TSize{};
  res.RectPicto = {ARect.Left, ARect.Top + 1, ARect.Right, ARect.Bottom - 1};
  int p = 0;
  if (image) {
    p = AImage->Width();
    if (AImage->Height() > ARect.Height() && ARect.Height() > 0)
      p = static_cast<int>(AImage->Width() / (static_cast<double>(AImage->Height()) / ARect.Height()));
  } else if (glyphe) {
    p = std::min(FMetriques.HauteurCaractere + 2 * g, res.RectPicto.Height());
  } else {
    const TypeResultatForme mf = DessinerForme(c, AForme.FShape, {0, 0, 4 * s + 1000, s}, AForme.Colors, AForme.FText,
                                               AForme.FPerimetre, true, true);
    p = mf.RectForme.Width();
    if (AForme.FShape != csRect && AForme.FShape != csRoundRect) p = std::min(p, s);
  }
  auto dessinerPicto = [&](const TRect& ABoite, TAlignment AH) -> TRect {
    if (image) return DessinerGraphicDansRect(c, ABoite, AImage, CodeH(AH), CodeV(APicVAlign));
    if (glyphe) return DrawSarpFontType(ABoite, AGlyphe, AState, AH, APicVAlign, clNone);
    const TRect place = PlacerRectDansRect(std::min(p, ABoite.Width()), std::min(s, ABoite.Height()), ABoite, CodeH(AH),
                                           CodeV(APicVAlign));
    return DessinerForme(c, AForme.FShape, place, AForme.Colors, AForme.FText, AForme.FPerimetre, false, true).RectForme;
  };
  if (texte) {
    res.TexteTronque = ARect.Width() < E.cx + p + 2 * m + g;
    p = std::min(p, (2 * ARect.Width()) / 3);
    res.RectTexte = ARect;
    TAlignment alignTexte = ATexteAlign;
    if (APicHAlign == taLeftJustify) {
      res.RectPicto.Left = ARect.Left + m;
      res.RectPicto.Right = res.RectPicto.Left + p;
      res.RectTexte.Left = res.RectPicto.Right + g;
      res.RectTexte.Right = ARect.Right - m;
    } else if (APicHAlign == taRightJustify) {
      res.RectPicto.Right = ARect.Right - m;
      res.RectPicto.Left = res.RectPicto.Right - p;
      res.RectTexte.Right = res.RectPicto.Left - g;
      res.RectTexte.Left = ARect.Left + m;
    } else {
      const int w = std::min(static_cast<int>(E.cx), ARect.Width() - p - 2 * m - g);
      const int x = ARect.Left + (ARect.Width() - w - p - g) / 2;
      if (ATexteAlign == taRightJustify) {
        res.RectPicto.Left = x;
        res.RectPicto.Right = x + p;
        res.RectTexte.Left = x + p + g;
        res.RectTexte.Right = ARect.Right - m;
        alignTexte = taLeftJustify;
      } else {
        res.RectTexte.Left = ARect.Left + m;
        res.RectTexte.Right = x + w;
        res.RectPicto.Left = x + w + g;
        res.RectPicto.Right = x + w + g + p;
        alignTexte = taRightJustify;
      }
    }
    if (Dans(AState, gdFixed) && !Dans(AState, gdNotEditable))
      (void)DrawFixedCell(ARect, {}, AState, taLeftJustify, 0, clNone, TBrushStyle::bsSolid, taVerticalCenter);
    res.RectTexte = DrawStdCell(res.RectTexte, ATexte, AState, alignTexte, AStyle, ACouleur, AStyleFond, APicVAlign, 0);
    res.RectPicto = dessinerPicto(res.RectPicto, taLeftJustify);
    if (glyphe) DeclarerHintGlyphe(AGlyphe, res.RectPicto);
    if (forme) DeclarerHintForme(AForme, ARect);
  } else {
    p = std::min(p, ARect.Width());
    const int inset = std::max(std::min(m, (ARect.Width() - p) / 2), 0);
    const TRect boite{ARect.Left + inset, ARect.Top + 1, ARect.Right - inset, ARect.Bottom - 1};
    res.RectPicto = dessinerPicto(boite, APicHAlign);
    if (glyphe) DeclarerHintGlyphe(AGlyphe, res.RectPicto);
    if (forme) DeclarerHintForme(AForme, boite);
  }
  return res;
}

TypeResultatPicto TPeintreCellules::DrawPicCell(const TRect& ARect, const TImage* AImage, TListOruDrawState AState,
                                                TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                const std::string& ATexte, TAlignment ATexteAlign, TFontStyles AStyle,
                                                TColor ACouleur, TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawPicCell");
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TypeResultatPicto TPeintreCellules::DrawSarpFontCell(const TRect& ARect, const TypeInfoChar& AGlyphe,
                                                     TListOruDrawState AState, TAlignment APicHAlign,
                                                     TVerticalAlignment APicVAlign, const std::string& ATexte,
                                                     TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                     TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawSarpFontCell");
  return DessinerPictoEtTexte(ARect, nullptr, AGlyphe, TShapeInfos(), APicHAlign, APicVAlign, AState, ATexte,
                              ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TypeResultatPicto TPeintreCellules::DrawShapeCell(const TRect& ARect, const TShapeInfos& AForme,
                                                  TListOruDrawState AState, TAlignment APicHAlign,
                                                  TVerticalAlignment APicVAlign, const std::string& ATexte,
                                                  TAlignment ATexteAlign, TFontStyles AStyle, TColor ACouleur,
                                                  TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawShapeCell");
  return DessinerPictoEtTexte(ARect, nullptr, TypeInfoChar::Empty(), AForme, APicHAlign, APicVAlign, AState, ATexte,
                              ATexteAlign, AStyle, ACouleur, AStyleFond, true);
}

TRect TPeintreCellules::DrawSarpFontType(const TRect& ARect, const TypeInfoChar& AGlyphe, TListOruDrawState AState,
                                         TAlignment AHAlign, TVerticalAlignment AVAlign, TColor ACouleurFond) {
  TGardePeintre garde(*this, "DrawSarpFontType");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  TypeInfoChar c = AGlyphe;
  c.FontColor = FPalette.CouleurTexteEtat(EtatSansSelection(AState), c.FontColor);
  const TColor B = ACouleurFond == clNone ? FPalette.CouleurFondEtat(AState) : ACouleurFond;
  const TRect pictogramme = FHote.RectPictoRatio(c.FRatio);
  const TRect boite = PlacerRectDansRect(std::min(pictogramme.Width(), ARect.Width()),
                                         std::min(pictogramme.Height(), ARect.Height()), ARect, CodeH(AHAlign),
                                         CodeV(AVAlign));
  if (!c.Initialized()) return boite;
  // On a dark background every glyph gets a white outline and a white disc under it, a light one
  // included; elsewhere a very light, pale glyph gets a grey outline.
  if (CouleurTexteContrastee(B) == 0xFFFFFF) {
    c.DetourageForce = true;
    c.DetourageColor = 0xFFFFFF;
    c.AvecRondBlancDessous = true;
  } else if (c.FontColor != clNone) {
    const TypeHLS hls = RGBVersHLS(c.FontColor);
    if (hls.L > 220 && hls.S < 40 && CouleurTexteContrastee(c.FontColor) == 0) {
      c.DetourageForce = true;
      c.DetourageColor = 0xDCDBD9;
    }
  }
  TCanvas& canvas = FHote.CanvasPeinture();
  const TRect r = DessinerSarpFont(canvas, boite, c, taCenter, taVerticalCenter, B);
  // A selected glyph with a background of its own is framed in the highlight-text colour.
  if (c.BkgColor != clNone && Dans(AState, gdSelected)) {
    TSauvegardeCanvas garde(canvas);
    canvas.Pen.Color = CouleurSysteme(clHighlightText);
    canvas.Pen.Width = 1;
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  }
  DeclarerHintGlyphe(c, r);
  return r;
}

TRect TPeintreCellules::DrawShapeSarpFont(const TRect& ARect, const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                          TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawShapeSarpFont");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  const int s = FHote.TaillePicto();
  const TRect boite = PlacerRectDansRect(std::min(s, ARect.Width()), std::min(s, ARect.Height()), ARect, CodeH(AHAlign),
                                         CodeV(AVAlign));
  return DessinerFormeSarpFont(FHote.CanvasPeinture(), boite, AGlyphe, AForme.FShape, AForme.Colors, AForme.FPerimetre,
                               false, true)
      .RectForme;
}

TRect TPeintreCellules::DrawShapeText(const TRect& ARect, const std::string& ATexte, TListOruDrawState,
                                      TypeCharShape AShape, const TCtrlColors& AColors, TypePerimetre APerimetre,
                                      TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawShapeText");
  if (EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  TCanvas& c = FHote.CanvasPeinture();
  const int s = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
  const TypeResultatForme mf = DessinerForme(c, AShape, {0, 0, 4 * s + 1000, s}, AColors, ATexte, APerimetre, true, true);
  int w = mf.RectForme.Width();
  if (AShape != csRect && AShape != csRoundRect) w = std::min(w, s);
  const TRect place =
      PlacerRectDansRect(std::min(w, ARect.Width()), std::min(s, ARect.Height()), ARect, CodeH(AHAlign), CodeV(AVAlign));
  return DessinerForme(c, AShape, place, AColors, ATexte, APerimetre, false, true).RectForme;
}

std::string TPeintreCellules::NomImageCoche(TypeCocheSelec ACoche, bool APetite) {
  const char* noms[][2] = {{"", ""},
                           {"CocheVerteAvecCadre", "CocheVerteAvecCadrePetit"},
                           {"CocheGriseAvecCadre", "CocheGriseAvecCadrePetit"},
                           {"CocheVideAvecCadre", "CocheVideAvecCadrePetit"},
                           {"CocheCocheeInactiveAvecCadre", "CocheCocheeInactiveAvecCadrePetit"},
                           {"CocheCocheeGriseInactiveAvecCadre", "CocheCocheeGriseInactiveAvecCadrePetit"},
                           {"cocheInactiveAvecCadre", "CocheInactiveAvecCadrePetit"}};
  return noms[ACoche][APetite ? 1 : 0];
}

namespace {
// A check box drawn by the drawing kit when the image cache has no picture for the mark.
TRect DessinerCocheDessinee(TCanvas& C, const TRect& ABoite, TypeCocheSelec ACoche, bool AAvecCadre) {
  TypeEtatCaseACocher etat;
  etat.SansCadre = !AAvecCadre;
  etat.Coche = ACoche == csCocheVerteAvecCadre || ACoche == csCocheVerteInactiveAvecCadre;
  etat.Partiel = ACoche == csCocheGriseAvecCadre || ACoche == csCocheGriseInactiveAvecCadre;
  etat.Actif = ACoche == csCocheVerteAvecCadre || ACoche == csCocheGriseAvecCadre || ACoche == csCocheVideAvecCadre;
  TSauvegardeCanvas garde(C);
  C.Brush.Style = TBrushStyle::bsSolid;  // the box has its own background, whatever the cell's
  C.Pen.Style = TPenStyle::psSolid;
  C.Pen.Width = 1;
  TGraphicsGDIPlus g = CreerGraphicsGDIPlus(C);
  DessinerCaseACocherGDIPlus(g, C, ABoite, etat);
  return ABoite;
}
}  // namespace

TRect TPeintreCellules::DrawStdCoche(const TRect& ARect, TypeCocheSelec ACoche, bool APetite, bool AAvecCadre) {
  TGardePeintre garde(*this, "DrawStdCoche");
  if (ACoche == csPasDeCoche || EstPeintureSansHandle()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // The program ships no pictures under the check-mark names (NomImageCoche): the drawing kit's check
  // box stands for them.
  TCanvas& c = FHote.CanvasPeinture();
  const int cote = std::min({FMetriques.Echelle(APetite ? 11 : 15), ARect.Width(), ARect.Height()});
  return DessinerCocheDessinee(c, PlacerRectDansRect(cote, cote, ARect, 2, 2), ACoche, AAvecCadre);
}

TRect TPeintreCellules::DrawStdCocheTitle(const TRect& ARect, TypeCocheSelec ACoche) {
  TGardePeintre garde(*this, "DrawStdCocheTitle");
  DrawTitleBackground(ARect, EtatCellule(gdFixed), false);
  return DrawStdCoche(ARect, ACoche, true);
}

// ---- HTML cells ----

THtmlDocument& TPeintreCellules::DocumentHtmlPartage(const std::string& ASource) {
  if (!FCacheHtml->Partage) FCacheHtml->Partage = std::make_unique<THtmlDocument>();
  THtmlDocument& d = *FCacheHtml->Partage;
  d.SetHTMLString(ASource);
  PreparerDocumentHtml(d);
  return d;
}

void TPeintreCellules::PreparerDocumentHtml(THtmlDocument& ADoc) {
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, false);
  ADoc.SetDefaultFont(c.Font.Name, c.Font.Size(), c.Font.Style);
  ADoc.SetLineSpacing(lsTiny);
  ADoc.SetDocMargin(0);  // the cell has its own margins
}

namespace {
void MarquerNoeuds(THtmlContent* ANoeud, bool ASelectionne) {
  ANoeud->FSelected = ASelectionne;
  for (const auto& f : ANoeud->ChildNodes()) MarquerNoeuds(f.get(), ASelectionne);
}
}  // namespace

TRect TPeintreCellules::DessinerHtml(const TRect& ARect, THtmlDocument& ADoc, TListOruDrawState AState, int AMode,
                                     TBrushStyle AStyleFond, THtmlContent* ANoeud) {
  TCanvas& c = FHote.CanvasPeinture();
  if (ADoc.HTMLString().empty()) {
    FillStdCell(ARect, AState);
    return {};
  }
  if (&ADoc != FCacheHtml->Partage.get()) PreparerDocumentHtml(ADoc);
  bool selectionne = Dans(AState, gdSelected);
  TMarquesHtml& marques = FCacheHtml->Marques[&ADoc];
  ADoc.SetOverrideFontColor(FPalette.CouleurTexteEtat(EtatSansSelection(AState), 0));
  const std::vector<std::string>& mots = FHote.MotsRecherche();
  if (mots.empty()) {
    if (!ADoc.DocumentReady()) (void)ADoc.PrepareDocument();
    const bool inchange = AMode == 1 && marques.Valides && marques.ToutSelectionne == selectionne &&
                          marques.Noeud == (selectionne ? ANoeud : nullptr);
    if (!inchange) {
      for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = false;
      marques.Noeud = nullptr;
      marques.ToutSelectionne = false;
      if (selectionne && !ANoeud) {
        for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = true;
        marques.ToutSelectionne = true;
      } else if (selectionne) {
        MarquerNoeuds(ANoeud, true);
        marques.Noeud = ANoeud;
      }
      marques.Valides = true;
    }
  } else {
    if (!ADoc.DocumentReady()) (void)ADoc.PrepareDocument();
    (void)ADoc.SearchWords(mots, 0);
    for (THtmlContent* n : ADoc.FlatChildNodes()) n->FSelected = false;
    marques = TMarquesHtml();
    selectionne = false;
    AState = EtatSansSelection(AState);
  }
  // 7. Background.
  const bool peindre = !EstPeintureSansHandle();
  if (AMode == 2) {
    if (AStyleFond != TBrushStyle::bsClear) ADoc.SetColorBack(c.Brush.Color);
  } else if (!marques.Noeud || !selectionne) {
    const TColor fond = FPalette.CouleurFondEtat(AState);
    ADoc.SetColorBack(AStyleFond != TBrushStyle::bsClear ? fond : clNone);
    if (AStyleFond != TBrushStyle::bsClear && peindre) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(ARect);
    }
  } else {
    const TColor fond = FPalette.CouleurFondEtat(EtatSansSelection(AState));
    ADoc.SetColorBack(fond);
    if (peindre) {
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = fond;
      c.FillRect(ARect);
    }
    marques.FondNoeud = marques.Noeud->ColorBack();
    marques.FondSauve = true;
    marques.Noeud->SetColorBack(FPalette.CouleurFondEtat(AState));
  }
  TRect r = ARect;
  if (AMode != 2) {
    const int m = FMetriques.MargeStd();
    const int h0 = FMetriques.HauteurCaractere;
    r.Left += m;
    r.Top += TMetriquesListe::HauteurSuffisante(r, m, h0) ? m : std::max(0, (r.Height() - h0) / 2);
  }
  TypeDrawErrors erreurs = 0;
  if (!peindre) {
    if (marques.FondSauve) {
      marques.Noeud->SetColorBack(marques.FondNoeud);
      marques.FondSauve = false;
    }
    (void)AjouterTexteExport(ARect, r, 0, ADoc.ToPlainText(true, true), 0, 0, 0xFFFFFF);
    return {};
  }
  TSauvegardeCanvas garde(c);
  c.IntersectClipRect(ARect);
  const TypeDrawOptions options = AStyleFond == TBrushStyle::bsClear
                                      ? Options({doForceFontSize, doCompactMode, doDoNotEraseBkg})
                                      : Options({doForceFontSize, doCompactMode});
  const TRect dessine = ADoc.Draw(c, r, options, erreurs);
  // The node's own background goes back at once: between paints the document stays as its
  // provider made it (the provider may free it).
  if (marques.FondSauve) {
    marques.Noeud->SetColorBack(marques.FondNoeud);
    marques.FondSauve = false;
  }
  return dessine;
}

TRect TPeintreCellules::DrawStdHTML(const TRect& ARect, const std::string& AHtml, TListOruDrawState AState,
                                    TBrushStyle AStyleFond) {
  TGardePeintre garde(*this, "DrawStdHTML");
  if (AHtml.empty()) {
    FillStdCell(ARect, AState);
    return ARect;
  }
  return DessinerHtml(ARect, DocumentHtmlPartage(AHtml), AState, 0, AStyleFond);
}

TRect TPeintreCellules::DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADoc, TListOruDrawState AState,
                                         TBrushStyle AStyleFond, THtmlContent* ANoeud) {
  TGardePeintre garde(*this, "DrawStdHTMLCache");
  if (!ADoc || ADoc->HTMLString().empty()) {
    FillStdCell(ARect, AState);
    return ARect;
  }
  const TRect r = DessinerHtml(ARect, *ADoc, AState, 1, AStyleFond, ANoeud);
  FCacheHtml->Dessines.insert(ADoc);
  return r;
}

bool TPeintreCellules::MesurerHtml(int ALargeur, const std::string& ASource, int& AHauteur) {
  THtmlDocument& doc = DocumentHtmlPartage(ASource);
  TypeDrawErrors erreurs = 0;
  const int m = FMetriques.MargeStd();
  const TRect r = doc.Draw(FHote.CanvasPeinture(), {0, 0, std::max(1, ALargeur - 2 * m), 65535},
                           Options({doCalcSize, doForceFontSize, doCompactMode}), erreurs);
  AHauteur = std::max(FMetriques.HauteurAvecMarges(r.Height()), FHote.HauteurLigneStandard());
  return erreurs == 0;
}

int TPeintreCellules::HauteurHtml(int ALargeur, const std::string& ASource) {
  FHote.PreparerPoliceCellule(FHote.CanvasPeinture(), false);
  int h = 0;
  (void)MesurerHtml(ALargeur, ASource, h);
  return h;
}

int TPeintreCellules::HauteurTexte(int ALargeur, const std::string& ATexte, TFontStyles AStyle) {
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, false);
  const TRect r = CalculerRectTexte(c, 0, 0, std::max(1, ALargeur - 2 * FMetriques.MargeStd()), ATexte, atGauche,
                                    AStyle, 0);
  return std::max(FMetriques.HauteurAvecMarges(r.Height()), FHote.HauteurLigneStandard());
}

bool TPeintreCellules::DocumentCacheDessine(THtmlDocument* ADoc) const { return FCacheHtml->Dessines.count(ADoc) != 0; }

// ---- titles ----

void TPeintreCellules::DrawTitleBackground(const TRect& ARect, TListOruDrawState, bool) {
  (void)DrawTitleExt(ARect, {}, {}, EtatCellule(gdFixed), false, nullptr, 0);
}

TRect TPeintreCellules::DrawTitleExtAligne(const TRect& ARect, const std::string& ATexte, TColor ABordure,
                                           TAlignment AAlign, TVerticalAlignment AVAlign, bool AAvecCouleurs,
                                           TColor ACouleurTexte, TColor ACouleurFond, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawTitleExt");
  TCanvas& c = FHote.CanvasPeinture();
  FHote.PreparerPoliceCellule(c, true);
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, fsBold, FPalette.CouleurTexteTitre(), FPalette.FCouleurFondTitre)) return R;
  TRect r = ARect;
  c.Brush.Style = TBrushStyle::bsSolid;
  if (AAvecCouleurs) {
    c.Brush.Color = ACouleurFond == clNone ? FPalette.FCouleurFondTitre : ACouleurFond;
    c.FillRect(r);
    if (ABordure != clNone) {
      r.Inflate(-2, -2);
      c.Pen.Color = ABordure;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Width = 1;
      c.Rectangle(r);
      r.Inflate(-2, -2);
    }
  } else {
    if (ABordure != clNone) {
      c.Pen.Color = ABordure;
      c.Pen.Style = TPenStyle::psSolid;
      c.Pen.Width = 1;
      c.Brush.Color = ABordure;
      c.Rectangle(r);
      r.Inflate(-1, -1);
      c.Brush.Color = FPalette.FCouleurCadreTitre;
      c.FillRect(r);
      r.Inflate(-1, -1);
    }
    c.Brush.Color = FPalette.FCouleurFondTitre;
    c.FillRect(r);
  }
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Font.Color = (AAvecCouleurs && ACouleurTexte != clNone) ? ACouleurTexte : FPalette.CouleurTexteTitre();
  c.Brush.Style = TBrushStyle::bsClear;
  return DessinerTexteCellule(r, ATexte, EtatCellule(gdFixed), -1, AAlign, AVAlign,
                              AAvecCouleurs ? AStyle : fsBold, 0);
}

TRect TPeintreCellules::DrawTitleExt(const TRect& ARect, const std::string& ATitreLong, const std::string& ATitreCourt,
                                     TListOruDrawState, bool, const TCtrlColors* ACouleurs, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawTitle");
  TCanvas& c = FHote.CanvasPeinture();
  std::string texte = ATitreLong;
  if (!ATitreCourt.empty() && !EstPeintureSansHandle()) {
    FHote.PreparerPoliceCellule(c, true);
    TRect mesure{0, 0, 0, 0};
    (void)c.DrawText(ATitreLong, mesure, DT_CALCRECT);
    if (mesure.Width() > ARect.Width() || mesure.Height() > ARect.Height()) texte = ATitreCourt;
  }
  if (texte.empty()) texte = ATitreCourt;
  const bool couleurs = ACouleurs != nullptr;
  return DrawTitleExtAligne(ARect, texte, couleurs ? ACouleurs->FBorderColor : clNone, taCenter, taVerticalCenter,
                            couleurs, couleurs ? ACouleurs->FFontColor : clNone,
                            couleurs ? ACouleurs->FClientColor : clNone, AStyle);
}

TypeResultatPicto TPeintreCellules::DrawTitlePicto(const TRect& ARect, const TImage* AImage,
                                                   const TypeInfoChar& AGlyphe, const TShapeInfos& AForme,
                                                   TPicTextPosition APosition, const std::string& ATitreLong,
                                                   const std::string& ATitreCourt, TListOruDrawState) {
  TGardePeintre garde(*this, AImage ? "DrawPicTitle" : AGlyphe.Initialized() ? "DrawSarpFontTitle" : "DrawShapeTitle");
  TypeResultatPicto res;
  TCanvas& c = FHote.CanvasPeinture();
  const int g = FMetriques.MargeBouton();
  TRect r = ARect;
  (void)DrawTitleExtAligne(r, {}, clNone, taLeftJustify, taVerticalCenter, false, clNone, clNone, 0);
  std::string T = ATitreLong.empty() ? ATitreCourt : ATitreLong;
  if (EstPeintureSansHandle()) {
    res.RectTexte = DrawTitleExtAligne(r, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
    return res;
  }
  TypeInfoChar glyphe = AGlyphe;
  if (glyphe.Initialized()) {
    if (!glyphe.SuperpositionColoree()) glyphe.InfoSuperposition.SuperposClr = fcBaseColor;
    if (glyphe.FontColor == clNone) glyphe.FontColor = FPalette.CouleurTexteTitre();
  }
  TShapeInfos forme = AForme;
  if (forme.Colors.FFontColor == clNone) forme.Colors.FFontColor = FPalette.CouleurTexteTitre();
  FHote.PreparerPoliceCellule(c, true);
  TSize E = T.empty() ? TSize{} : c.TextExtent(T);
  int p = AImage ? std::min(AImage->Width(), r.Width()) : E.cy;
  if (!AImage && T.empty()) p = std::min(r.Height(), FHote.TaillePicto());
  const int hPicto = AImage ? std::min(AImage->Height(), r.Height()) : p;
  auto dessiner = [&](const TRect& ABoite, TAlignment AH) -> TRect {
    if (AImage) return DessinerGraphicDansRect(c, ABoite, AImage, CodeH(AH), 2);
    if (glyphe.Initialized()) return DrawSarpFontType(ABoite, glyphe, 0, AH, taVerticalCenter, clNone);
    if (!forme.Initialized()) return {};
    const int h = FHote.TaillePicto() - 2 * FMetriques.Echelle(1);
    const TypeResultatForme mf =
        DessinerForme(c, forme.FShape, {0, 0, ABoite.Width(), h}, forme.Colors, forme.FText, forme.FPerimetre, true, true);
    int w = mf.RectForme.Width();
    if (forme.FShape != csRect && forme.FShape != csRoundRect) w = std::min(w, h);
    const TRect place = PlacerRectDansRect(std::min(w, ABoite.Width()), std::min(h, ABoite.Height()), ABoite, CodeH(AH), 2);
    return DessinerForme(c, forme.FShape, place, forme.Colors, forme.FText, forme.FPerimetre, false, true).RectForme;
  };
  if (!T.empty()) {
    res.TexteTronque = r.Width() < E.cx + g + p;
    if (res.TexteTronque && !ATitreLong.empty() && !ATitreCourt.empty()) {
      T = ATitreCourt;
      E = c.TextExtent(T);
    }
    res.TexteDebordant = r.Width() < E.cx + g + p;
    if (res.TexteDebordant && r.Height() > 2 * E.cy && E.cy < r.Width() - g - p) {
      // Room for several lines: the text wraps beside the picture.
      TRect mesure{0, 0, r.Width() - g - p, 0};
      (void)c.DrawText(T, mesure, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_WORD_ELLIPSIS);
      E = {mesure.Width(), std::min(mesure.Height(), r.Height())};
    }
    if (r.Width() - g - p < 2 * FMetriques.HauteurCaractere) T.clear();
  }
  if (T.empty()) {
    TRect b = r;
    b.Left += g;
    b.Right -= g;
    const TAlignment h = APosition == ptpLeftPicCenterTxt ? taLeftJustify
                         : APosition == ptpRightPicCenterTxt ? taRightJustify
                                                             : taCenter;
    res.RectPicto = dessiner(PlacerRectDansRect(std::min(p, b.Width()), std::min(hPicto, b.Height()), b, CodeH(h), 2), h);
    return res;
  }
  switch (APosition) {
    case ptpLeftPicCenterTxt: {
      const TRect b{r.Left + g, r.Top, r.Left + g + p, r.Bottom};
      res.RectPicto = dessiner(b, taLeftJustify);
      TRect t = r;
      t.Left = res.RectPicto.Right;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpRightPicCenterTxt: {
      const TRect b{r.Right - g - p, r.Top, r.Right - g, r.Bottom};
      res.RectPicto = dessiner(b, taRightJustify);
      TRect t = r;
      t.Right = res.RectPicto.Left;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taCenter, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpCenterPicLeftTxt: {
      const int left = std::min(r.Right - g - p, r.Left + (r.Width() - (E.cx + g + p)) / 2 + E.cx + g);
      if (left < r.Left) return DrawTitlePicto(ARect, AImage, AGlyphe, TShapeInfos(), ptpRightPicCenterTxt, ATitreLong,
                                               ATitreCourt, 0);
      res.RectPicto = dessiner({left, r.Top, left + p, r.Bottom}, taLeftJustify);
      TRect t = r;
      t.Right = res.RectPicto.Left - g;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taRightJustify, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
    case ptpCenterPicRightTxt: {
      const int left = r.Left + (r.Width() - (E.cx + g + p)) / 2;
      if (left < ARect.Left) return DrawTitlePicto(ARect, AImage, AGlyphe, TShapeInfos(), ptpLeftPicCenterTxt,
                                                   ATitreLong, ATitreCourt, 0);
      res.RectPicto = dessiner({left, r.Top, left + p, r.Bottom}, taLeftJustify);
      TRect t = r;
      t.Left = res.RectPicto.Right + g;
      res.RectTexte = DrawTitleExtAligne(t, T, clNone, taLeftJustify, taVerticalCenter, false, clNone, clNone, 0);
      break;
    }
  }
  return res;
}

// ---- grouping rows and totals ----

namespace {
constexpr TypeCodeChar KGlyphePlus = 0xF067;
}

TRect TPeintreCellules::DrawStdCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                     int32_t ANiveau, int32_t ANbNiveaux, TAlignment AAlign, TFontStyles AStyle,
                                     TColor ACouleur) {
  TGardePeintre garde(*this, "DrawStdCumul");
  TRect R;
  const TListOruDrawState sans = EtatSansSelection(AState);
  if (AjouterTexteExport(ARect, R, 0, ATexte, AStyle, FPalette.CouleurTexteCumul(sans, ANiveau, ANbNiveaux),
                         FPalette.CouleurFondCumul(sans, ANiveau, ANbNiveaux)))
    return R;
  TCanvas& c = FHote.CanvasPeinture();
  const TColor B = FPalette.CouleurFondCumul(AState, ANiveau, ANbNiveaux);
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = B;
  c.FillRect(ARect);
  c.Font.Color = ACouleur != 0 ? ACouleur : FPalette.CouleurTexteCumul(AState, ANiveau, ANbNiveaux);
  c.Font.Style = AStyle;
  if (ATexte.empty()) return {ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  c.Brush.Style = TBrushStyle::bsClear;
  R = DessinerTexteCellule(ARect, ATexte, 0, FMetriques.MargeStd(), AAlign, taVerticalCenter, AStyle, 3);
  c.Brush.Color = B;
  return R;
}

TRect TPeintreCellules::DrawEditableCumul(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                          TAlignment AAlign, int32_t ANiveau, int32_t ANbNiveaux, TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawEditableCumul");
  return DessinerFondFixe(ARect, ATexte, AState, FPalette.CouleurFondCumul(AState, ANiveau, ANbNiveaux), AAlign,
                          FPalette.CouleurTexteEtat(AState, 0), AStyle);
}

TypeResultatPicto TPeintreCellules::DrawPicCumul(const TRect& ARect, const TImage* AImage, TAlignment APicHAlign,
                                                 TVerticalAlignment APicVAlign, TListOruDrawState AState,
                                                 const std::string& ATexte, int32_t ANiveau, int32_t ANbNiveaux,
                                                 TAlignment ATexteAlign) {
  TGardePeintre garde(*this, "DrawPicCumul");
  (void)DrawStdCumul(ARect, {}, AState, ANiveau, ANbNiveaux, taLeftJustify, fsBold, 0);
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, ATexteAlign, fsBold, 0, TBrushStyle::bsClear, true);
}

TypeResultatPicto TPeintreCellules::DrawPicEditableCumul(const TRect& ARect, const TImage* AImage,
                                                         TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                                         TListOruDrawState AState, const std::string& ATexte,
                                                         int32_t ANiveau, int32_t ANbNiveaux, TAlignment AAlign,
                                                         TFontStyles AStyle) {
  TGardePeintre garde(*this, "DrawPicEditableCumul");
  (void)DrawEditableCumul(ARect, {}, AState, AAlign, ANiveau, ANbNiveaux, AStyle);
  return DessinerPictoEtTexte(ARect, AImage, TypeInfoChar::Empty(), TShapeInfos(), APicHAlign, APicVAlign, AState,
                              ATexte, AAlign, fsBold, 0, TBrushStyle::bsClear, true);
}

TRect TPeintreCellules::DrawTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                      TAlignment AAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                      TColor ACouleur, TVerticalAlignment AVAlign) {
  TGardePeintre garde(*this, "DrawTotalCell");
  TColor B = 0, T = 0;
  FPalette.CouleursTotal(B, T, AState, ATotalStyle);
  if (ACouleur != clNone) T = ACouleur;
  const int m = FMetriques.MargeStd();
  TRect R;
  if (AjouterTexteExport(ARect, R, m, ATexte, AStyle, T, B)) return R;
  TCanvas& c = FHote.CanvasPeinture();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = B;
  c.FillRect(ARect);
  c.Font.Color = T;
  c.Brush.Style = TBrushStyle::bsClear;
  return DessinerTexteCellule(ARect, ATexte, AState, m, AAlign, AVAlign, AStyle, 2);
}

TRect TPeintreCellules::DrawEditableTotalCell(const TRect& ARect, const std::string& ATexte, TListOruDrawState AState,
                                              TAlignment AAlign, TypeTotalStyle ATotalStyle, TFontStyles AStyle,
                                              TColor ACouleur) {
  TGardePeintre garde(*this, "DrawEditableTotalCell");
  TColor B = 0, T = 0;
  FPalette.CouleursTotal(B, T, AState, ATotalStyle);
  const TColor couleur = ACouleur != clNone ? ACouleur : FPalette.CouleurTexteEtat(AState, clNone);
  return DessinerFondFixe(ARect, ATexte, AState, B, AAlign, couleur, AStyle);
}

TypeDrawCell TPeintreCellules::TypeDessinDominant(const std::vector<TypeInfosCell>& ACellules) {
  std::array<int, KNombreTypeDrawCell> compte{};
  bool compte1 = false;
  for (const TypeInfosCell& c : ACellules) {
    if (c.FDrawCell == dwDefault || (c.FDrawCell == dwTexte && c.FTexte.empty())) continue;
    ++compte[c.FDrawCell];
    compte1 = true;
  }
  if (!compte1) return dwDefault;
  int meilleur = 0;
  for (int k = 1; k < KNombreTypeDrawCell; ++k)
    if (compte[static_cast<size_t>(k)] > compte[static_cast<size_t>(meilleur)]) meilleur = k;
  return static_cast<TypeDrawCell>(meilleur);
}

int TPeintreCellules::IndentationCumul(const TypeInfoCumul& C, bool AAvecMarge) {
  const int m = AAvecMarge ? FMetriques.MargeStd() : 0;
  const int pas = FMetriques.LargeurCaractere;
  const int ligne = FHote.EpaisseurLigneVerticale();
  auto colonnes = [&](int32_t ADerniere) {
    int x = 0;
    for (int32_t k = 0; k <= ADerniere; ++k) {
      const int w = FHote.LargeurColonne(k);
      if (w > 0) x += w + ligne;
    }
    return x;
  };
  if (C.CustomColIndex < 0) {
    if (C.DessinCumul == dcLigne || C.DessinCumul == dcLigneCustom || C.DessinCumul == dcTitre)
      return AAvecMarge ? m + 2 * pas * std::max(C.FLevel - 1, 0) : 0;
    return m + colonnes(C.FLevel - 2);
  }
  const int base = AAvecMarge ? m + 2 * pas * std::max(C.FLevel - C.CustomIndentNegatif - 1, 0) : 0;
  return base + colonnes(C.CustomColIndex - 1);
}

int TPeintreCellules::TailleBoutonCumul(bool AMoinsUn) const {
  return (2 * FMetriques.HauteurCaractere) / 3 - (AMoinsUn ? 1 : 0);
}

int TPeintreCellules::LargeurPrefixeCumul(const TypeInfoCumul& C) {
  if (C.DessinCumul == dcTitre) return IndentationCumul(C, true);
  return IndentationCumul(C, true) + TailleBoutonCumul(false) + FMetriques.MargeStd();
}

bool TPeintreCellules::DansPrefixeCumul(const TypeInfoCumul& C, int X) {
  return X >= IndentationCumul(C, true) && X <= LargeurPrefixeCumul(C);
}

int TPeintreCellules::LargeurBoutonCumul() { return FHote.RectPictoRatio(rMoyen).Width(); }

int TPeintreCellules::PositionBoutonCumul(const TypeInfoCumul& C, TypeBoutonCumul ABouton) {
  int x = LargeurPrefixeCumul(C);
  for (TypeBoutonCumul b : C.BoutonsCumul) {
    if (b == ABouton) break;
    x += LargeurBoutonCumul() + FMetriques.MargeBouton();
  }
  return x;
}

int TPeintreCellules::FinBoutonsCumul(const TypeInfoCumul& C) {
  if (C.BoutonsCumul.empty()) return LargeurPrefixeCumul(C);
  return LargeurPrefixeCumul(C) + static_cast<int>(C.BoutonsCumul.size()) * LargeurBoutonCumul() +
         static_cast<int>(C.BoutonsCumul.size() - 1) * FMetriques.MargeBouton();
}

int TPeintreCellules::BoutonCumulEnX(const TypeInfoCumul& C, int X, TypeBoutonCumul& ABouton) {
  int x = LargeurPrefixeCumul(C);
  const int w = LargeurBoutonCumul();
  for (size_t i = 0; i < C.BoutonsCumul.size(); ++i) {
    if (X >= x && X <= x + w) {
      ABouton = C.BoutonsCumul[i];
      return static_cast<int>(i);
    }
    x += w + FMetriques.MargeBouton();
  }
  return -1;
}

TRect TPeintreCellules::DessinerPrefixeCumul(TCanvas& ACanvas, uint32_t ANumeroArticle, const TRect& ARectCellule,
                                             const TypeInfoCumul& C, TListOruDrawState AState, bool ASurvol) {
  TRect r = ARectCellule;
  if (C.DessinCumul == dcTitre) {
    r.Left = r.Right = ARectCellule.Left + IndentationCumul(C, true);
    return r;
  }
  bool montre = false, actif = false, deploye = false;
  if (FHote.LigneAvecFils(ANumeroArticle)) {
    montre = true;
    actif = C.EstDeployable();
    deploye = C.FEstDeploye;
  } else if (C.GestionFlecheSansFils == gfssGrisee) {
    montre = C.FLevel < C.FLevelMax;
  } else if (C.GestionFlecheSansFils == gfssACalculer) {
    montre = C.FLevel < C.FLevelMax;
    actif = true;
  }
  r.Left = ARectCellule.Left + IndentationCumul(C, true);
  if (montre && !EstPeintureSansHandle()) {
    const auto& k = FPalette.FCouleursBoutonsCumul;
    size_t stylo = 2, brosse = 1;
    if (ASurvol) {
      stylo = 8;
      brosse = 7;
    } else if (!deploye) {
      if (!actif) {
        stylo = 10;
        brosse = 9;
      } else if (Dans(AState, gdSelected)) {
        stylo = 6;
        brosse = 5;
      }
    } else {
      const bool blanc = (FPalette.CouleurFondCumul(AState, C.FLevel, -1) & 0xFFFFFF) == 0xFFFFFF;
      stylo = (Dans(AState, gdSelected) || blanc) ? 6 : 4;
      brosse = 3;
    }
    int s = TailleBoutonCumul(deploye);
    const int hauteur = ARectCellule.Height();
    const int top = TMetriquesListe::HauteurSuffisante(ARectCellule, FMetriques.MargeStd(), FMetriques.HauteurCaractere)
                        ? (FHote.HauteurLigneStandard() - s) / 2
                        : (hauteur - s) / 2;
    r.Top += std::max(0, top);
    ACanvas.Pen.Width = 1;
    ACanvas.Pen.Style = TPenStyle::psSolid;
    ACanvas.Pen.Color = k[stylo];
    ACanvas.Brush.Style = TBrushStyle::bsSolid;
    ACanvas.Brush.Color = k[brosse];
    if (FHote.MarqueClavierCumul(ANumeroArticle)) {
      ACanvas.Pen.Color = CouleurBleue(false);
      ACanvas.Brush.Color = CouleurBleue(true);
      r.Left -= 2;
      s += 4;
    }
    std::vector<TPoint> pts;
    if (deploye) pts = {{r.Left + s, r.Top}, {r.Left + s, r.Top + s}, {r.Left, r.Top + s}};
    else pts = {{r.Left, r.Top}, {r.Left + s / 2 + 1, r.Top + s / 2}, {r.Left, r.Top + s}};
    TGraphicsGDIPlus g = CreerGraphicsGDIPlus(ACanvas);
    PolygoneGDIPlus(g, ACanvas, pts, 255, TRemplissageLisse::KSolide);
  }
  r.Right = ARectCellule.Left + LargeurPrefixeCumul(C);
  return r;
}

void TPeintreCellules::DessinerBoutonCumul(TCanvas& ACanvas, const TRect& ARect, const TypeInfoCumul&,
                                           TListOruDrawState AState, TypeBoutonCumul, bool ASurvol) {
  if (EstPeintureSansHandle()) return;
  TSauvegardeCanvas garde(ACanvas);
  const auto& k = FPalette.FCouleursBoutonsCumul;
  ACanvas.Font.Name = "Sarp-Font";
  ACanvas.Font.Height = -std::max(1, ARect.Width());
  ACanvas.Font.Style = 0;
  ACanvas.Font.Color = ASurvol ? k[7] : k[3];
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  const bool halo = ASurvol || Dans(AState, gdSelected);
  (void)DessinerTexteDansRect(ACanvas, ARect, TexteCodeChar(KGlyphePlus), taCenter,
                              static_cast<TypeOptionsDessinTexte>(odtLigneUnique | (halo ? odtHalo : 0)),
                              halo ? CouleurTexteContrastee(FPalette.CouleurFondEtat(AState)) : clNone);
}

TRect TPeintreCellules::DessinerBoutonsCumul(const TRect& ARectCellule, const TypeInfoCumul& C,
                                             TListOruDrawState AState) {
  TRect res = ARectCellule;
  res.Right = res.Left;
  if (!C.BoutonsCumul.empty()) {
    TRect r = ARectCellule;
    r.Left = ARectCellule.Left + PositionBoutonCumul(C, C.BoutonsCumul.front());
    r.Right = r.Left + LargeurBoutonCumul();
    for (TypeBoutonCumul b : C.BoutonsCumul) {
      DessinerBoutonCumul(FHote.CanvasPeinture(), r, C, AState, b, false);
      const int w = r.Width() + FMetriques.MargeBouton();
      r.Offset(w, 0);
      res.Right = r.Left;
    }
  }
  res.Right += FMetriques.PetiteMarge();
  return res;
}

int TPeintreCellules::DebutTexteCumul(const TRect& ARect, const TypeInfoCumul& C, const TypeInfosCell& AInfos,
                                      TListOruDrawState AState) {
  int x = DessinerPrefixeCumul(FHote.CanvasPeinture(), C.NumeroArticle, ARect, C, AState, false).Right;
  if (!C.BoutonsCumul.empty()) x = DessinerBoutonsCumul(ARect, C, AState).Right;
  if (AInfos.Initialized() && !C.AOption(ocEditable)) x -= FMetriques.MargeStd();
  return x;
}

void TPeintreCellules::DessinerCelluleCumul(TRect& ARect, const TypeInfoCumul& C, TypeInfosCell& I,
                                            TListOruDrawState AState) {
  const int32_t L = C.FLevel, M = C.FLevelMax;
  if (C.AOption(ocEditable) && C.AvecCouleurs && C.FCelluleCumul != ccRepetition) {
    if (!I.Initialized()) {
      (void)DrawEditableCumul(ARect, C.Texte, AState, I.FTxtHAlign, L, M, fsBold);
    } else {
      (void)DrawEditableCumul(ARect, {}, AState, I.FTxtHAlign, L, M, fsBold);
      I.FCellRect = ARect;
      DessinerInfosCell(I, AState, true);
    }
    return;
  }
  if (I.Initialized()) {
    I.FCellRect = ARect;
    DessinerInfosCell(I, AState, C.AvecCouleurs);
    return;
  }
  TCanvas& c = FHote.CanvasPeinture();
  if (EstPeintureSansHandle()) {
    (void)AjouterTexteExportXY(ARect.Left, ARect.Top, C.Texte, c.Font.Style, 0, 0xFFFFFF);
    return;
  }
  c.Brush.Style = TBrushStyle::bsClear;
  (void)DessinerTexteCellule(ARect, C.Texte, AState, 0, I.FTxtHAlign, taVerticalCenter, c.Font.Style, 1);
}

void TPeintreCellules::DessinerCumul(TypeMetaInfosCell& ACell, const TListOruDrawInfo& ADrawInfo) {
  TRect R = ACell.FCellRect;
  const int32_t col = ACell.FPositionCell.X, row = ACell.FPositionCell.Y;
  TypeInfoCumul& C = ACell.FInfosCumul;
  TypeInfosCell& I = ACell.FInfosCell;
  TListOruDrawState etat = ACell.FState;
  const int32_t L = C.FLevel, M = C.FLevelMax;
  I.DefaultsProps(R, {col, row});
  if (EstPeintureSansHandle()) {
    if (L < M) etat = C.AOption(ocEditable) ? Sans(etat, gdNotEditable) : Avec(etat, gdNotEditable);
    else etat = I.NonEditable ? Avec(etat, gdNotEditable) : Sans(etat, gdNotEditable);
    etat = Sans(etat, gdFixed);
  }
  const bool coches = FHote.ColonneCoches();
  if (coches && col == 0 && I.FDrawCell == dwCoche) {
    DessinerCelluleCumul(R, C, I, etat);
    return;
  }
  auto remplir = [&](const TRect& ARect) {
    if (C.AvecCouleurs) (void)DrawStdCumul(ARect, {}, etat, L, M, taLeftJustify, fsBold, 0);
    else FillStdCell(ARect, etat);
  };
  if (C.DessinCumul == dcLigne || C.DessinCumul == dcLigneCustom || C.DessinCumul == dcTitre) {
    if (L >= M) {
      if (C.DessinCumul == dcLigneCustom && C.CustomColIndex == -1) R.Left = std::max(R.Left, LargeurPrefixeCumul(C));
      DessinerContenuCellule(ACell, R);
      return;
    }
    const int x0 = (coches && FHote.LargeurColonne(0) > 0) ? FHote.LargeurColonne(0) + FHote.EpaisseurLigneVerticale() : 0;
    TRect B{x0, R.Top, ADrawInfo.ListWidth, R.Bottom};
    if (C.DessinCumul != dcLigneCustom) {
      if (EstPeintureSansHandle()) {
        if (col == 0) {
          B.Left = 0;
          DessinerCelluleCumul(B, C, I, etat);
        }
        return;
      }
      if (col != ADrawInfo.LastColVisible) return;
      if (FHote.CelluleSelectionneeSurLigne(row)) etat = Avec(etat, gdSelected);
      remplir(B);
      B.Left = DebutTexteCumul(B, C, I, etat);
      if (C.DessinCumul == dcTitre) I.FTxtHAlign = taCenter;
      DessinerCelluleCumul(B, C, I, etat);
      return;
    }
    if (!(coches && col == 0)) remplir(R);
    const int32_t colPrefixe = C.CustomColIndex >= 0 ? C.CustomColIndex : 0;
    const int x = col == colPrefixe ? DebutTexteCumul(B, C, I, etat) : LargeurPrefixeCumul(C);
    if (x < R.Right) R.Left = std::max(R.Left, x);
    DessinerCelluleCumul(R, C, I, etat);
    if (ACell.FInfoCol) ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, R, B, etat, C);
    return;
  }
  // dcCellule, dcCustom.
  auto preparerRepetition = [&](TRect& ARect) {
    if (C.FCelluleCumul != ccRepetition) return false;
    if (!C.AOption(ocEditable)) {
      C.OptionsCumul = Sans(C.OptionsCumul, ocSelectionnable);
      (void)DrawShadeCell(ARect, {}, etat, taLeftJustify, fsBold, -1);
    }
    if (I.Initialized()) {
      if (I.FFontColor == 0) I.FFontColor = FPalette.FCouleurTexteGrise;
      if (I.FDrawCell == dwSarpFont && I.FSingleElementInfo.FInfoChar.Initialized() &&
          I.FSingleElementInfo.FInfoChar.FontColor == clNone)
        I.FSingleElementInfo.FInfoChar.FontColor = FPalette.FCouleurTexteGrise;
    }
    const int indent = C.CustomLastLevelOrRepetitionIndent;
    if (indent == 0) {
      const TypeInfoCumul niveau = TypeInfoCumul::CreateLevel(C.FEstDeploye, col - FHote.FixedCols() + 1, M, dcCellule);
      ARect.Left = std::max(ARect.Left, ACell.FCellRect.Left + 0) ;
      ARect.Left = std::max(ARect.Left, LargeurPrefixeCumul(niveau) - IndentationCumul(niveau, false));
    } else {
      ARect.Left += indent * TailleBoutonCumul(false) + FMetriques.MargeStd();
    }
    if (I.Initialized() && !C.AOption(ocEditable)) ARect.Left -= FMetriques.MargeStd();
    return true;
  };
  const int xPerso = LargeurPrefixeCumul(C);
  if (L < M) {
    if (!preparerRepetition(R)) remplir(R);
    const int32_t colPrefixe = C.CustomColIndex >= 0 ? C.CustomColIndex : FHote.FixedCols() + L - 1;
    if (col == colPrefixe) R.Left = DebutTexteCumul(R, C, I, etat);
    DessinerCelluleCumul(R, C, I, etat);
    if (C.DessinCumul == dcCustom && ACell.FInfoCol)
      ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, I.FCellRect, {xPerso, R.Top, ADrawInfo.ListWidth, R.Bottom},
                                                etat, C);
    return;
  }
  if (preparerRepetition(R)) {
    if (I.Initialized()) {
      if (Dans(FHote.Options(), goCellSelect) && Dans(etat, gdSelected)) FillStdCell(R, etat);
      DessinerCelluleCumul(R, C, I, EtatSansSelection(etat));
    } else if (!C.AOption(ocEditable)) {
      (void)DrawShadeCell(R, C.Texte, etat, taLeftJustify, fsBold, 0);
    } else {
      (void)DrawStdCell(R, C.Texte, etat, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter, 0);
    }
    if (C.DessinCumul == dcCustom && ACell.FInfoCol)
      ACell.FInfoCol->DessinerCumulPersonnalise(C.NumeroArticle, I.FCellRect, {xPerso, R.Top, ADrawInfo.ListWidth, R.Bottom},
                                                etat, C);
    return;
  }
  if (C.CustomLastLevelOrRepetitionIndent > 0) {
    FillStdCell(R, etat);
    R.Left += C.CustomLastLevelOrRepetitionIndent * TailleBoutonCumul(false) + FMetriques.MargeStd();
  }
  DessinerContenuCellule(ACell, R);
}
