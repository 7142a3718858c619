/*
 * Checks how a hint text becomes the marked HTML string of the list: text, colours, styles and
 * point size go in, and the result is compared whole for the layout or by fragment for a single
 * property.
 */
#include "list/HintsHtmlListe.h"

#include <gtest/gtest.h>

namespace {

const TColorsArray KSansCouleur{clNone, clNone, clNone};

struct CasHint {
  const char* Nom;
  std::string Texte;
  TColorsArray Couleurs;
  TFontStyles Styles;
  std::string Attendu;
};

TEST(HintsHtmlListeTest, BlocsHtmlDesIndices) {
  // A text without the marker is escaped and gets width 0, with its CR LF pair turned into one
  // break. A text that already has the marker keeps its width 250 and its tags.
  const CasHint cas[] = {
      {"QueDesBlancs", "  \t ", {0xFFFFFF, 0, 0x0000FF}, fsBold, ""},
      {"TexteEchappeAvecSaut", "a < b\r\n& c", KSansCouleur, 0,
       "<tremalinhtml!>[0]<div style=\" font-size: 9pt;\" overrideftsize>a &lt; b<br/>&amp; c</div>"},
      {"DejaHtmlAvecLargeur", "<tremalinhtml!>[250]<b>x</b>", KSansCouleur, 0,
       "<tremalinhtml!>[250]<div style=\" font-size: 9pt;\" overrideftsize><b>x</b></div>"},
  };
  for (const CasHint& k : cas) EXPECT_EQ(HintHtmlControle(k.Texte, k.Couleurs, k.Styles, 9), k.Attendu) << k.Nom;
}

TEST(HintsHtmlListeTest, StylesCouleursEtTailleSuiventLeZoom) {
  const std::string a = HintHtmlControle("x", {0xFFFFFF, 0x000000, clNone}, fsBold, 9);
  EXPECT_NE(a.find("font-size: 9pt;"), std::string::npos);
  // The third colour is clNone, so no border may be written although the other two are set.
  EXPECT_EQ(a.find("border"), std::string::npos);
  EXPECT_NE(a.find("bold"), std::string::npos);
  EXPECT_NE(HintHtmlControle("x", KSansCouleur, 0, 13).find("font-size: 13pt;"), std::string::npos);
  EXPECT_EQ(TexteHtmlStyle("<i>y</i>", KSansCouleur, 0, 300, 9),
            "<tremalinhtml!>[300]<div style=\" font-size: 9pt;\" overrideftsize><i>y</i></div>");
  EXPECT_EQ(TexteHtmlStyle(" ", KSansCouleur, 0, 300, 9), "");
}

}  // namespace
