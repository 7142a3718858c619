/*
 * Groups counts by thousands and passes a bar caption's settings on to the label it wraps. Changes
 * to the text, autosize or visibility also notify the bar so that its layout follows, whereas the
 * custom colours are only stored here and reach the screen through the panel's refresh callback,
 * called on a real change.
 */
#include "list/InfosLibelle.h"

#include "core/ParametresRegionaux.h"
#include "list/AscenseursListe.h"

std::string EntierEnChaineAvecSeparateurs(int64_t AValeur) {
  // The absolute value as unsigned, so that the smallest 64-bit value has one too.
  uint64_t a = AValeur < 0 ? 0 - static_cast<uint64_t>(AValeur) : static_cast<uint64_t>(AValeur);
  std::string chiffres = std::to_string(a);
  const std::string& sep = ParametresRegionaux().ThousandSeparator;
  std::string r;
  r.reserve(chiffres.size() + sep.size() * (chiffres.size() / 3) + 1);
  for (size_t i = 0; i < chiffres.size(); ++i) {
    // A separator goes in when the digits left, this one included, are a multiple of three:
    // 1234567 gets one at i = 1 and i = 4. Testing i > 0 keeps 123456 from starting with one.
    if (i > 0 && (chiffres.size() - i) % 3 == 0) r += sep;
    r += chiffres[i];
  }
  return AValeur < 0 ? "-" + r : r;
}

TInfosLibelle::TInfosLibelle(TVrAscenseurHListe& ABarre, TVrLabel& ALabel, std::function<void()> AMettreAJourLibelles)
    : FBarre(ABarre), FLabel(ALabel), FMettreAJourLibelles(std::move(AMettreAJourLibelles)) {}

void TInfosLibelle::SetAlignment(uint32_t AAlignement) {
  // Only the horizontal alignment: the caption stays on one line, centred in the bar's height.
  constexpr uint32_t KHorizontal = DT_CENTER | DT_RIGHT;
  // Both bits are cleared first, so DT_LEFT, which is 0, takes effect; the label's other flags are
  // kept.
  FLabel.Alignement = (FLabel.Alignement & ~KHorizontal) | (AAlignement & KHorizontal);
  FLabel.Invalidate();
}

void TInfosLibelle::SetCaption(const std::string& ACaption) {
  FLabel.SetCaption(ACaption);
  FBarre.Disposer();
}

void TInfosLibelle::SetVisible(bool AVisible) {
  FLabel.SetVisible(AVisible);
  FBarre.MettreAJourVisibilite();
}

void TInfosLibelle::SetAutosize(bool A) {
  FAutosize = A;
  FBarre.Disposer();
}

void TInfosLibelle::SetHint(const std::string& AHint) {
  FLabel.SetHint(AHint);
  FLabel.ShowHint = true;
}

void TInfosLibelle::SetCustomColor(TColor A) {
  if (A == FCustomColor) return;
  FCustomColor = A;
  if (FMettreAJourLibelles) FMettreAJourLibelles();
}

void TInfosLibelle::SetCustomFontColor(TColor A) {
  if (A == FCustomFontColor) return;
  FCustomFontColor = A;
  if (FMettreAJourLibelles) FMettreAJourLibelles();
}
