/*
 * Wraps a hint's text in one styled div marked as HTML content; a blank text is turned away first,
 * because the div alone would make the hint non-empty.
 */
#include "list/HintsHtmlListe.h"

#include "platform/rtl/Format.h"

namespace {

// Bytes are read unsigned so that those from 0x80 up, as in accented letters, count as text; an
// empty string counts as blank.
bool QueDesBlancs(const std::string& S) {
  for (unsigned char c : S)
    if (c > 0x20) return false;
  return true;
}

std::string AttributStyle(const TColorsArray& ACouleurs, TFontStyles AStyles, int ATaillePolicePoints) {
  std::string s = AStyles != 0 ? StylesPoliceVersCss(AStyles) : std::string();
  s += CouleursVersCss(ACouleurs);
  return Format("style=\"%s font-size: %dpt;\" overrideftsize", {s, ATaillePolicePoints});
}

}  // namespace

std::string HintHtmlControle(const std::string& ATexte, const TColorsArray& ACouleurs, TFontStyles AStyles,
                             int ATaillePolicePoints) {
  if (QueDesBlancs(ATexte)) return {};
  const std::string a = AttributStyle(ACouleurs, AStyles, ATaillePolicePoints);
  if (EstContenuHtml(ATexte)) {
    int largeur = 0;
    // The old marking comes off before the div goes round the content, and the width read here
    // goes into the new marking.
    const std::string contenu = ExtraireContenuHtml(ATexte, largeur, 0);
    return MarquerContenuHtml(Format("<div %s>%s</div>", {a, contenu}), largeur);
  }
  return MarquerContenuHtml(Format("<div %s>%s</div>", {a, TexteCrLfVersBr(ATexte)}), 0);
}

std::string TexteHtmlStyle(const std::string& ATexte, const TColorsArray& ACouleurs, TFontStyles AStyles, int ALargeur,
                           int ATaillePolicePoints) {
  if (QueDesBlancs(ATexte)) return {};
  return MarquerContenuHtml(
      Format("<div %s>%s</div>", {AttributStyle(ACouleurs, AStyles, ATaillePolicePoints), ATexte}), ALargeur);
}
