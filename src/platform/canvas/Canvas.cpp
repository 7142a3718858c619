#include "platform/canvas/Canvas.h"

#include <cmath>
#include <unordered_map>

#include "platform/canvas/Image.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf16.h"

int TFont::Size() const {
  if (PixelsPerInch <= 0) return 0;
  return static_cast<int>(std::lround(-double(Height) * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int APoints) {
  Height = -static_cast<int>(std::lround(double(APoints) * PixelsPerInch / 72.0));
}

void TChemin::Debut(double AX, double AY) { FSegments.push_back({TypeSegment::sgDebut, {AX, AY, 0, 0}}); }
void TChemin::Ligne(double AX, double AY) { FSegments.push_back({TypeSegment::sgLigne, {AX, AY, 0, 0}}); }
void TChemin::Arc(const TRectF& ABoite, double ADebut, double ABalayage) {
  FSegments.push_back({TypeSegment::sgArc, ABoite, ADebut, ABalayage});
}
void TChemin::Fermer() { FSegments.push_back({TypeSegment::sgFermer, {}}); }

void TChemin::Rectangle(const TRectF& ARect) {
  Debut(ARect.X, ARect.Y);
  Ligne(ARect.X + ARect.Width, ARect.Y);
  Ligne(ARect.X + ARect.Width, ARect.Y + ARect.Height);
  Ligne(ARect.X, ARect.Y + ARect.Height);
  Fermer();
}

void TChemin::Ellipse(const TRectF& ARect) {
  FSegments.push_back({TypeSegment::sgArc, ARect, 0, 360});
  Fermer();
}

void TChemin::Polygone(std::span<const TPointF> APoints) {
  if (APoints.empty()) return;
  Debut(APoints[0].X, APoints[0].Y);
  for (size_t i = 1; i < APoints.size(); ++i) Ligne(APoints[i].X, APoints[i].Y);
  Fermer();
}

void TCanvas::LineTo(int AX, int AY) {
  const TPoint points[2] = {PenPos, {AX, AY}};
  Polyline(points);
  PenPos = {AX, AY};
}

void TCanvas::Traits(std::span<const TTrait> ATraits) {
  for (const TTrait& s : ATraits) {
    MoveTo(s.Debut.X, s.Debut.Y);
    LineTo(s.Fin.X, s.Fin.Y);
  }
}

int TCanvas::Save() {
  FPile.push_back({Pen, Brush, Font, FModeLisse, FDemiPixel});
  SauverPropre();
  return static_cast<int>(FPile.size());
}

void TCanvas::Restore(int ANiveau) {
  while (!FPile.empty() && static_cast<int>(FPile.size()) >= ANiveau && ANiveau > 0) {
    const TEtat& e = FPile.back();
    Pen = e.Pen;
    Brush = e.Brush;
    Font = e.Font;
    FModeLisse = e.ModeLisse;
    FDemiPixel = e.DemiPixel;
    FPile.pop_back();
    RestaurerPropre();
  }
}

namespace {
const std::string KEllipse = "...";

// "&&" gives "&"; a lone "&" marks the next character as the accelerator and is dropped.
// AAccelerateur gets the byte offset of the first accelerator in the result (npos: none).
std::string SansPrefixes(std::string_view ATexte, size_t* AAccelerateur = nullptr) {
  std::string r;
  r.reserve(ATexte.size());
  if (AAccelerateur) *AAccelerateur = std::string::npos;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == '&') {
      if (i + 1 < ATexte.size() && ATexte[i + 1] == '&') {
        r += '&';
        ++i;
      } else if (AAccelerateur && *AAccelerateur == std::string::npos && i + 1 < ATexte.size()) {
        *AAccelerateur = r.size();
      }
      continue;
    }
    r += ATexte[i];
  }
  return r;
}

// Byte offsets of the code point boundaries of a text (including its end).
std::vector<size_t> Frontieres(std::string_view ATexte) {
  std::vector<size_t> f;
  size_t p = 0;
  while (p < ATexte.size()) {
    f.push_back(p);
    LireCodePoint(ATexte, p);
  }
  f.push_back(ATexte.size());
  return f;
}

// The longest start of the text that, followed by "...", fits the width ("..." alone when nothing
// does).
std::string AvecEllipse(TCanvas& C, std::string_view ALigne, int ALargeur) {
  const auto f = Frontieres(ALigne);
  size_t bas = 0, haut = f.size() - 1;  // number of code points kept
  while (bas < haut) {
    const size_t milieu = (bas + haut + 1) / 2;
    if (C.TextWidth(std::string(ALigne.substr(0, f[milieu])) + KEllipse) <= ALargeur)
      bas = milieu;
    else
      haut = milieu - 1;
  }
  std::string debut(ALigne.substr(0, f[bas]));
  while (!debut.empty() && (debut.back() == ' ' || debut.back() == '\t')) debut.pop_back();
  return debut + KEllipse;
}

// Word wrap: breaks at blanks; a word wider than the line stays whole on its own line. Widths of
// words and blanks are added up rather than measuring the growing line again and again.
void Couper(TCanvas& C, std::string_view AParagraphe, int ALargeur, std::vector<std::string>& ALignes) {
  std::string ligne;
  int largeurLigne = 0;
  size_t i = 0;
  std::unordered_map<std::string_view, int> largeurs;  // a word met again is not measured again
  auto largeur = [&](std::string_view t) {
    auto it = largeurs.find(t);
    if (it != largeurs.end()) return it->second;
    const int w = C.TextWidth(t);
    largeurs.emplace(t, w);
    return w;
  };
  auto finir = [&] {
    while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\t')) ligne.pop_back();
    ALignes.push_back(ligne);
  };
  do {
    size_t j = i;
    while (j < AParagraphe.size() && AParagraphe[j] != ' ' && AParagraphe[j] != '\t') ++j;
    const std::string_view mot = AParagraphe.substr(i, j - i);
    size_t k = j;
    while (k < AParagraphe.size() && (AParagraphe[k] == ' ' || AParagraphe[k] == '\t')) ++k;
    const int largeurMot = mot.empty() ? 0 : largeur(mot);
    if (!ligne.empty() && largeurLigne + largeurMot > ALargeur) {
      // Trailing blanks do not count at the end of a line.
      finir();
      ligne.clear();
      largeurLigne = 0;
    }
    ligne += mot;
    largeurLigne += largeurMot;
    if (k < AParagraphe.size()) {
      const std::string_view blancs = AParagraphe.substr(j, k - j);
      ligne += blancs;
      largeurLigne += largeur(blancs);
    }
    i = k;
  } while (i < AParagraphe.size());
  finir();
}
}  // namespace

int TCanvas::DrawText(std::string_view ATexte, TRect& ARect, uint32_t AFlags) {
  size_t accelerateur = std::string::npos;
  const std::string texte = (AFlags & DT_NOPREFIX) ? std::string(ATexte) : SansPrefixes(ATexte, &accelerateur);
  const int hauteurLigne = TextExtent("0").cy;
  const int largeur = ARect.Width();
  const bool uneLigne = AFlags & DT_SINGLELINE;
  const bool ellipse = AFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);

  std::vector<std::string> lignes;
  if (uneLigne) {
    std::string l = texte;
    for (char& c : l)
      if (c == '\r' || c == '\n') c = ' ';
    lignes.push_back(l);
  } else {
    size_t debut = 0;
    while (true) {
      size_t fin = texte.find_first_of("\r\n", debut);
      const std::string_view paragraphe =
          std::string_view(texte).substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
      if (AFlags & DT_WORDBREAK)
        Couper(*this, paragraphe, largeur, lignes);
      else
        lignes.emplace_back(paragraphe);
      if (fin == std::string::npos) break;
      debut = fin + ((texte[fin] == '\r' && fin + 1 < texte.size() && texte[fin + 1] == '\n') ? 2 : 1);
    }
  }

  // Lines wider than the rectangle end with "..." when an ellipsis is asked for; when the lines
  // overflow the rectangle's height, the last line that shows ends with "..." (end ellipsis).
  if (ellipse) {
    for (auto& l : lignes)
      if (TextWidth(l) > largeur) l = AvecEllipse(*this, l, largeur);
    if (!(AFlags & DT_CALCRECT) && !uneLigne && (AFlags & DT_END_ELLIPSIS) && hauteurLigne > 0) {
      const size_t visibles = std::max<size_t>(1, size_t(std::max(0, ARect.Height()) / hauteurLigne));
      if (lignes.size() > visibles) {
        lignes.resize(visibles);
        lignes.back() = AvecEllipse(*this, lignes.back(), largeur);
      }
    }
  }

  const int hauteur = static_cast<int>(lignes.size()) * hauteurLigne;
  if (AFlags & DT_CALCRECT) {
    int large = 0;
    for (const auto& l : lignes) large = std::max(large, TextWidth(l));
    if (ellipse && (uneLigne || !(AFlags & DT_WORDBREAK))) large = std::min(large, std::max(largeur, 0));
    ARect.Right = ARect.Left + large;
    ARect.Bottom = ARect.Top + hauteur;
    return hauteur;
  }

  int y = ARect.Top;
  if (uneLigne) {
    if (AFlags & DT_VCENTER)
      y = ARect.Top + (ARect.Height() - hauteurLigne) / 2;
    else if (AFlags & DT_BOTTOM)
      y = ARect.Bottom - hauteurLigne;
  }
  const bool couper = !(AFlags & DT_NOCLIP);
  const int niveau = Save();
  if (couper) IntersectClipRect(ARect);
  for (const auto& l : lignes) {
    // Lines outside the clipped rectangle are not written at all.
    if (couper && (y >= ARect.Bottom || y + hauteurLigne <= ARect.Top)) {
      y += hauteurLigne;
      continue;
    }
    int x = ARect.Left;
    if (AFlags & (DT_CENTER | DT_RIGHT)) {
      const int lw = TextWidth(l);
      x = (AFlags & DT_CENTER) ? ARect.Left + (largeur - lw) / 2 : ARect.Right - lw;
    }
    if (!l.empty()) TextOut(x, y, l);
    // The accelerator is underlined where the line still holds the text as written.
    if (accelerateur != std::string::npos && !ellipse && lignes.size() == 1 && l == texte) {
      size_t fin = accelerateur;
      LireCodePoint(l, fin);
      const int x1 = x + TextWidth(std::string_view(l).substr(0, accelerateur));
      const int x2 = x + TextWidth(std::string_view(l).substr(0, fin));
      const int base = y + hauteurLigne - std::max(1, hauteurLigne / 8);
      const TBrush pinceau = Brush;
      Brush.Style = TBrushStyle::bsSolid;
      Brush.Color = Font.Color;
      FillRect(Rect(x1, base, x2, base + 1));
      Brush = pinceau;
    }
    y += hauteurLigne;
  }
  Restore(niveau);
  return hauteur;
}

void TCanvas::InverserRect(const TRect&) { throw EInvalidOperation("InverserRect"); }

std::vector<int> TCanvas::PositionsCaracteres(std::string_view ATexte) {
  std::vector<int> positions{0};
  size_t p = 0;
  while (p < ATexte.size()) {
    const char32_t c = LireCodePoint(ATexte, p);
    const int x = TextWidth(ATexte.substr(0, p));
    // A character outside the basic plane counts two units; the inner one is at its start.
    if (c > 0xFFFF) positions.push_back(positions.back());
    positions.push_back(x);
  }
  return positions;
}

void TCanvas::CopyRect(const TRect& ADest, const TImage& AImage, const TRect& ASource) {
  const int niveau = Save();
  IntersectClipRect(ADest);
  if (ADest.Width() == ASource.Width() && ADest.Height() == ASource.Height())
    Draw(ADest.Left - ASource.Left, ADest.Top - ASource.Top, AImage);
  else
    StretchDraw(ADest, AImage.Extraire(ASource));
  Restore(niveau);
}
