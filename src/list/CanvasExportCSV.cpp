/*
 * Each cell begins with PrepareNextCellExportCSV, which sets the cell rectangle and clears the
 * joined text, the last picture and the extent. The painters' calls then end up in AjouterTexte,
 * AjouterHtml or the picture methods, where the mode decides whether content is kept, measured or
 * both. Measured rectangles are merged by UpdateRect into FRect and FMinOffset. GetTexte and
 * GetWidth must be read before the next cell is prepared.
 */
#include "list/CanvasExportCSV.h"

#include <algorithm>

#include "core/Texte.h"
#include "graphics/I_GestionCacheImages.h"
#include "html/VrHTMLUtils.h"

namespace {

bool RectVide(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace

TCanvasExportCSV::TCanvasExportCSV(TCanvas& AReference, int ACellPadding, int APicPadding, TModeExport AMode)
    : FFont(AReference.Font), FCellPadding(ACellPadding), FPicPadding(APicPadding), FModeExport(AMode) {
  // Measures with the reference canvas, in the font this canvas was given for the cell.
  FTextExtentProc = [this, &AReference](std::string_view ATexte) {
    // Every measure leaves the reference canvas in this font. That canvas is held by reference, so
    // it must outlive this object.
    AReference.Font.Height = Font.Height;
    AReference.Font.PixelsPerInch = Font.PixelsPerInch;
    AReference.Font.Name = Font.Name;
    AReference.Font.Style = Font.Style;
    return AReference.TextExtent(ATexte);
  };
  ViderInfos();
}

void TCanvasExportCSV::ViderInfos() {
  FTextes.clear();
  FGraphic = nullptr;
  FRect = TRect{};
  FMinOffset = 0;
  // A painter may have changed the font for the previous cell, so the next one starts again from
  // the copy taken at construction.
  Font = FFont;
}

void TCanvasExportCSV::PrepareNextCellExportCSV(const TRect& ARect) {
  ViderInfos();
  FCellRect = ARect;
}

TSize TCanvasExportCSV::MesurerTexte(int AX, int AY, const std::string& ATexte) {
  const TSize taille = TextExtent(ATexte);
  if (taille.cx > 0) UpdateRect({AX, AY, AX + taille.cx, AY + taille.cy});
  return taille;
}

TSize TCanvasExportCSV::AjouterTexte(int AX, int AY, std::string_view ATexte) {
  const std::string t = Trim(ATexte);
  if (t.empty()) return {0, 0};
  switch (FModeExport) {
    case meCSV:
    case meInfosCell:
      FTextes = FTextes.empty() ? t : Trim(FTextes) + " " + t;
      return {0, 0};
    case meCalcSize:
      return MesurerTexte(AX, AY, t);
    case meCalcInfoCell: {
      TSize taille{0, 0};
      std::string s;
      // Once the cell holds HTML, later texts are converted but not measured, and (0, 0) is
      // returned.
      if (FEncodeHtml) {
        s = TexteCrLfVersBr(t);
      } else {
        s = t;
        taille = MesurerTexte(AX, AY, s);
      }
      FTextes = FTextes.empty() ? s : FTextes + " " + s;
      return taille;
    }
  }
  return {0, 0};
}

void TCanvasExportCSV::AjouterHtml(const std::string& AHtml) {
  if (FModeExport != meCalcInfoCell) return;
  FInfoCell.CreateHtmlStd(AHtml);
  // Plain text gathered before the first fragment is converted once; the flag keeps later
  // fragments from converting it again.
  if (!FEncodeHtml) {
    FEncodeHtml = true;
    FTextes = TexteCrLfVersBr(FTextes);
  }
  FTextes += " " + AHtml;
}

void TCanvasExportCSV::UpdateRect(const TRect& ARect) {
  if (RectVide(FRect)) {
    FRect = ARect;
    FMinOffset = ARect.Left;
    return;
  }
  const int h = TextHeight("0");
  TRect i{std::max(ARect.Left, FRect.Left), std::max(ARect.Top, FRect.Top), std::min(ARect.Right, FRect.Right),
          std::min(ARect.Bottom, FRect.Bottom)};
  if (RectVide(i)) i = TRect{};
  const int w = i.Width(), hh = i.Height();
  // Overlapping contents are laid side by side, with one "0" height as the gap. With h = 16, {0,
  // 0, 40, 16} merged with {10, 4, 30, 20} gives Right = 40 + 20 + 16 = 76 and Bottom = 16 + 16 -
  // 12 = 20.
  if (w > 0 && hh > 0) {
    FRect.Right += ARect.Width() + h;
    FRect.Bottom += ARect.Height() - hh;
  } else if (w > 0) {
    FRect.Right += ARect.Width() + h;
  } else if (hh > 0) {
    FRect.Bottom += ARect.Height();
  } else {
    const TRect u{std::min(FRect.Left, ARect.Left), std::min(FRect.Top, ARect.Top), std::max(FRect.Right, ARect.Right),
                  std::max(FRect.Bottom, ARect.Bottom)};
    // FRect.Left never moves, even for content further left: 20..40 merged with 0..10 becomes
    // 20..60, and FMinOffset drops to 0.
    FRect.Right = FRect.Left + u.Width();
    FRect.Bottom = FRect.Top + u.Height();
  }
  FMinOffset = std::min(FMinOffset, ARect.Left);
}

// Adds the margin before the leftmost content: a text at 104..150 in a cell starting at 100 needs
// 46 + 104 - 100 = 50.
int TCanvasExportCSV::GetWidth() const { return FRect.Width() + FMinOffset - FCellRect.Left; }

std::string TCanvasExportCSV::GetTexte() const {
  if (FModeExport == meCalcInfoCell && FEncodeHtml) return MarquerContenuHtml(FTextes, FRect.Width());
  return FTextes;
}

int TCanvasExportCSV::DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) {
  // A pure measuring request records nothing, so a painter that measures and then draws adds its
  // text once.
  if (AFlags & DT_CALCRECT) {
    const TSize t = TextExtent(ATexte);
    ARect.Right = ARect.Left + t.cx;
    ARect.Bottom = ARect.Top + t.cy;
    return t.cy;
  }
  // Measured where the text stands: at the rectangle's top-left corner.
  return AjouterTexte(ARect.Left, ARect.Top, ATexte).cy;
}

void TCanvasExportCSV::Draw(int AX, int AY, const TImage& AImage, uint8_t) {
  // Noted in every mode, even those that measure nothing. Only the address is kept, so the image
  // must outlive its use through DernierGraphique.
  FGraphic = &AImage;
  if (!Mesure()) return;
  UpdateRect({AX, AY, AX + AImage.Width() + FPicPadding, AY + AImage.Height()});
  // A picture of the program's resources joins the cell's elements of a cell-information pass
  // (the only pass that reads them).
  if (FModeExport == meCalcInfoCell)
    if (const std::string nom = GestionCacheImages::NomRessourceImage(AImage); !nom.empty()) AjouterElementPng(nom);
}

void TCanvasExportCSV::AjouterImagePng(int AX, int AY, const TImage& AImage, const std::string& ANomRessource) {
  FGraphic = &AImage;
  if (!Mesure()) return;
  UpdateRect({AX, AY, AX + AImage.Width() + FPicPadding, AY + AImage.Height()});
  AjouterElementPng(ANomRessource);
}

void TCanvasExportCSV::AjouterElementPng(const std::string& ANomRessource) {
  // After a text the picture stands at its right, else at its left.
  FInfoCell.AddElementsToCell({TElementInfo::CreatePng(ANomRessource, {}, taVerticalCenter)},
                              FTextes.empty() ? taLeftJustify : taRightJustify);
}

void TCanvasExportCSV::StretchDraw(const TRect& ARect, const TImage& AImage, uint8_t) {
  FGraphic = &AImage;
  // The target rectangle is taken as given, without the picture padding, and no element is added
  // to the cell.
  if (Mesure()) UpdateRect(ARect);
}
