/*
 * Checks the cell descriptions of lists in both directions. A TypeInfosCell is filled by one of
 * its Create functions, then ToString turns it into text for a given use, such as display, CSV,
 * statistics or search; InfosCellDepuisTexte goes the other way and guesses a kind, a value and a
 * suffix from typed text. Both follow the regional settings, which are global, so the fixture sets
 * fr-FR before each test. Two tests also switch the C library to a French locale to show that the
 * results do not depend on it. ToString keeps the first text it computes, search text apart, until
 * the cell is filled again, which is why several tests use a new or copied cell.
 */
#include "list/TypesListeTremalin.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "LocaleCFrancaise.h"
#include "core/ParametresRegionaux.h"
#include "graphics/VrDrawControls.h"
#include "platform/canvas/CanvasCairo.h"

namespace {

// The regional locale is shared by the whole process: it is set before each test and set again
// afterwards, so that fr-FR or a locale chosen inside a test does not reach the next one.
class TypesListeTremalinTest : public ::testing::Test {
 protected:
  void SetUp() override { DefinirLocaleRegionale("fr-FR"); }
  void TearDown() override { DefinirLocaleRegionale(""); }
};

struct CasTexte {
  const char* Nom;
  // Fills a new cell. Several cases also set public fields after the Create call, because Create
  // functions reset fields such as the hint.
  std::function<void(TypeInfosCell&)> Construire;
  TypeInfoCellExport Usage;
  const char* Attendu;
};

// Numbers are rounded half to even, so 2.5 gives "2", 3.5 gives "4" and -2.5 gives "-2"; a value
// that rounds to zero loses its sign, so -0.2 gives "0". The az option decides what a zero shows:
// nothing, a dash, or the number with its decimals.
TEST_F(TypesListeTremalinTest, TexteDesCellulesParGenre) {
  // Amounts are integers in ten-thousandths, so 12345000 is 1 234,50. Durations are fractions of a
  // day: half a millisecond counts as zero and gives an empty text under azVide, while two
  // milliseconds give "00h00". Whole days are dropped, so 1.5 days gives "12h00".
  const CasTexte cas[] = {
      {"NombreZeroVide", [](TypeInfosCell& c) { c.CreateNombre(0, 0, azVide, false); }, iceDefault, ""},
      {"NombreZeroTiret", [](TypeInfosCell& c) { c.CreateNombre(0, 0, azTiret, false); }, iceDefault, "-"},
      {"NombreZeroDefaut", [](TypeInfosCell& c) { c.CreateNombre(0, 0, azDefaut, false); }, iceDefault, "0"},
      {"NombreZeroDeuxDecimales", [](TypeInfosCell& c) { c.CreateNombre(0, 2, azDefaut, false); }, iceDefault, "0,00"},
      {"NombreArrondiPair", [](TypeInfosCell& c) { c.CreateNombre(2.5, 0, azDefaut, false); }, iceDefault, "2"},
      {"NombreArrondiPairAuDessus", [](TypeInfosCell& c) { c.CreateNombre(3.5, 0, azDefaut, false); }, iceDefault, "4"},
      {"NombreNegatifArrondiPair", [](TypeInfosCell& c) { c.CreateNombre(-2.5, 0, azDefaut, false); }, iceDefault, "-2"},
      {"NombrePresqueZeroNegatifSansSigne", [](TypeInfosCell& c) { c.CreateNombre(-0.2, 0, azDefaut, false); }, iceDefault, "0"},
      {"NombreGrandEntier", [](TypeInfosCell& c) { c.CreateNombre(9876543210.0, 0, azDefaut, false); }, iceCsv, "9876543210"},
      {"NombreMilliers", [](TypeInfosCell& c) { c.CreateNombre(1234567.891, 2, azDefaut, true); }, iceDefault,
       "1 234 567,89"},
      {"NombreGrandScientifique", [](TypeInfosCell& c) { c.CreateNombre(123456789012.0, 2, azDefaut, false); },
       iceDefault, "1,234567890E+11"},
      {"Monetaire", [](TypeInfosCell& c) { c.CreateMonetaire(12345000, 2, "EUR", true); }, iceDefault, "1 234,50 EUR"},
      {"DureeDemiMsEstZero", [](TypeInfosCell& c) { c.CreateDuree(0.5 / 86400000.0, nullptr, azVide); }, iceDefault, ""},
      {"DureeDeuxMs", [](TypeInfosCell& c) { c.CreateDuree(2.0 / 86400000.0, nullptr, azVide); }, iceDefault, "00h00"},
      {"DureeHeuresSous24", [](TypeInfosCell& c) { c.CreateDuree(1.5, nullptr, azVide); }, iceDefault, "12h00"},
      {"CocheVide", [](TypeInfosCell& c) { c.CreateCoche(csCocheVideAvecCadre, false); }, iceDefault, ""},
      {"CocheGriseInactive", [](TypeInfosCell& c) { c.CreateCoche(csCocheGriseInactiveAvecCadre, false); }, iceDefault,
       "[/]"},
      {"CocheVerte", [](TypeInfosCell& c) { c.CreateCoche(csCocheVerteAvecCadre, false); }, iceDefault, "[X]"},
      {"TelephoneAvecPrefixe", [](TypeInfosCell& c) { c.CreateTel("33", "1 23 45 67 89", ""); }, iceDefault,
       "(+ 33) 1 23 45 67 89"},
      {"TelephonePrefixeSeul", [](TypeInfosCell& c) { c.CreateTel("33", "", ""); }, iceDefault, "+ 33"},
      {"ValTexteSansOrigine", [](TypeInfosCell& c) { c.CreateValTexte(1.5, "kg", "", 2, azDefaut); }, iceDefault,
       "1,50 kg"},
      {"ValTexteOrigine", [](TypeInfosCell& c) { c.CreateValTexte(1.5, "kg", "3/2 kg", 2, azDefaut); }, iceDefault,
       "3/2 kg"},
      {"ImageStat",
       [](TypeInfosCell& c) {
         // For statistics the resource name is written after the left-aligned text, hence "A IMG".
         c.CreateImage("IMG", taCenter, "indice", taVerticalCenter);
         c.FTexte = "A";
         c.FTxtHAlign = taLeftJustify;
       },
       iceStat, "A IMG"},
      {"ImageDefaut",
       [](TypeInfosCell& c) {
         // The same cell as above, but the default use leaves the image name out and gives the
         // text alone.
         c.CreateImage("IMG", taCenter, "indice", taVerticalCenter);
         c.FTexte = "A";
         c.FTxtHAlign = taLeftJustify;
       },
       iceDefault, "A"},
      {"ImageCsvDonneLIndice",
       [](TypeInfosCell& c) { c.CreateImage("IMG", taCenter, "indice", taVerticalCenter); }, iceCsv, "indice"},
      {"CsvPersonnaliseMemeAvecXxx",
       [](TypeInfosCell& c) {
         // In CSV the custom text wins even over FXXX, and its outer blanks are trimmed.
         c.CreateStd("texte", taLeftJustify, "");
         c.FXXX = true;
         c.CustomExportCSV = "  y ";
       },
       iceCsv, "y"},
      {"Xxx",
       [](TypeInfosCell& c) {
         c.CreateStd("texte", taLeftJustify, "");
         c.FXXX = true;
       },
       iceDefault, "xxx"},
      {"HtmlSeulementEnCsv", [](TypeInfosCell& c) { c.CreateHtmlStd("<b>x</b>"); }, iceDefault, ""},
      {"HtmlCsv", [](TypeInfosCell& c) { c.CreateHtmlStd("<b>x</b>"); }, iceCsv, "<b>x</b>"},
      {"ElementsEnStat",
       [](TypeInfosCell& c) {
         // The output follows the position on the cell, not the order of the calls: left, trimmed
         // text, centre, right, although the centre element is added last.
         c.CreateStd(" milieu ", taLeftJustify, "");
         c.AddElementsToCell({TElementInfo::CreatePng("G", "g", taAlignTop)}, taLeftJustify);
         c.AddElementsToCell({TElementInfo::CreatePng("D", "d", taAlignTop)}, taRightJustify);
         c.AddElementsToCell({TElementInfo::CreatePng("C", "c", taAlignTop)}, taCenter);
       },
       iceStat, "G milieu C D"},
      {"ElementsIgnoresEnDefaut",
       [](TypeInfosCell& c) {
         // Elements placed beside the text count for statistics but add nothing to the default
         // text.
         c.CreateStd("milieu", taLeftJustify, "");
         c.AddElementsToCell({TElementInfo::CreatePng("G", "g", taAlignTop)}, taLeftJustify);
       },
       iceDefault, "milieu"},
      {"FormeTexteCsv",
       [](TypeInfosCell& c) {
         // In CSV a shape is written as its own text in brackets, and its hint is not used.
         TShapeInfos s = TShapeInfos::CreateFull(csCircle, "T", {}, "indice", pFin);
         c.CreateShapeText(s, taCenter, taVerticalCenter, "", taLeftJustify);
       },
       iceCsv, "[T]"},
      {"Scindee",
       [](TypeInfosCell& c) {
         // The texts of the parts are joined with a blank, in the order in which they are given.
         TypeInfosCell a, b;
         a.CreateStd("a", taLeftJustify, "");
         b.CreateStd("b", taLeftJustify, "");
         c.CreateSplit({a, b}, {}, sHorizontal);
       },
       iceDefault, "a b"},
  };
  for (const CasTexte& k : cas) {
    // A new cell for each case, so that neither fields nor a kept text pass from one case to the
    // next.
    TypeInfosCell c;
    k.Construire(c);
    EXPECT_EQ(c.ToString(k.Usage), k.Attendu) << k.Nom;
  }
}

// The window system sets the C library's locale to the user's (a French one writes "2,5"): the
// cells' texts and the values read from typed texts do not follow it.
TEST_F(TypesListeTremalinTest, LesNombresNeSuiventPasLaLocaleDeLaBibliothequeC) {
  // Copied into a string at once, because a later setlocale call may overwrite the buffer that the
  // returned pointer designates.
  const std::string avant = std::setlocale(LC_ALL, nullptr);
  // A null result means that the locale is not installed. Nothing has been changed then, so the
  // test can leave before the restoring object exists.
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "no fr_FR.UTF-8 locale";
  // Restores the former C locale from its destructor, so that it happens on each way out of the
  // test after this point.
  struct TFin {
    std::string Avant;
    ~TFin() { std::setlocale(LC_ALL, Avant.c_str()); }
  } fin{avant};
  TypeInfosCell c;
  c.CreateNombre(1234567.891, 2, azDefaut, true);
  EXPECT_EQ(c.ToString(iceDefault), "1 234 567,89");
  c.CreateNombre(123456789012.0, 2, azDefaut, false);
  EXPECT_EQ(c.ToString(iceDefault), "1,234567890E+11");
  c.CreateValTexte(2.5, "kg", "", 1, azDefaut);
  EXPECT_EQ(c.ToString(iceDefault), "2,5 kg");
  // Typed decimals are read with a comma as well as with a point, whichever of the two the C
  // locale expects.
  EXPECT_DOUBLE_EQ(InfosCellDepuisTexte("2,25").FValue, 2.25);
  EXPECT_DOUBLE_EQ(InfosCellDepuisTexte("3.5").FValue, 3.5);
}

// A value of any size is written whole, never cut by a buffer.
TEST_F(TypesListeTremalinTest, UneValeurImmenseEstEcriteEntiere) {
  TypeInfosCell c;
  c.CreateValTexte(1e300, "u", "", 2, azDefaut);
  const std::string t = c.ToString(iceDefault);
  // 301 digits for 1e300, then 3 characters for ",00" and 2 for " u": 306 in all.
  EXPECT_EQ(t.size(), 301u + 3u + 2u);
  // The digits are those of the double nearest to 1e300, written exactly, so they stop being zeros
  // after the seventeenth.
  EXPECT_EQ(t.substr(0, 20), "10000000000000000525");
  EXPECT_EQ(t.substr(t.size() - 5), ",00 u");  // the regional decimal separator
}

TEST_F(TypesListeTremalinTest, LePremierTexteCalculeEstGardePourTousLesUsagesSaufLaRecherche) {
  TypeInfosCell c;
  c.CreateHtmlStd("x");
  EXPECT_EQ(c.ToString(iceCsv), "x");
  // A new HTML cell has an empty default text, as the table of cases above shows. Here it gives
  // "x" because the CSV text was computed first and kept.
  EXPECT_EQ(c.ToString(iceDefault), "x");
  TypeInfosCell e;
  e.CreateStd("Élève", taLeftJustify, "");
  // The search text is lower-cased and stripped of accents. It is not kept, so the next call still
  // gives the original spelling.
  EXPECT_EQ(e.ToString(iceParseur), "eleve");
  EXPECT_EQ(e.ToString(iceDefault), "Élève");
}

// The search text of a cell is lower-cased in the user's locale, ASCII texts included: the capital
// I is a dotless i in Turkish, and the locale followed when the regional settings change.
TEST_F(TypesListeTremalinTest, LeTexteDeRechercheSuitLaLocaleDesMajusculesAscii) {
  struct Cas {
    const char* Locale;
    const char* Texte;
    const char* Attendu;
  };
  // The order matters: "IRMAK" is read in French again right after Turkish, which would fail if
  // the lower-casing rules of the previous locale were remembered.
  for (const Cas& k : {Cas{"fr-FR", "IRMAK Zoé", "irmak zoe"}, Cas{"tr-TR", "IRMAK", "\u0131rmak"},
                       Cas{"fr-FR", "IRMAK", "irmak"}, Cas{"az-AZ", "ILK", "\u0131lk"}, Cas{"en-US", "Client 12", "client 12"}}) {
    DefinirLocaleRegionale(k.Locale);
    TypeInfosCell c;
    c.CreateStd(k.Texte, taLeftJustify, "");
    EXPECT_EQ(c.ToString(iceParseur), k.Attendu) << k.Locale << " " << k.Texte;
  }
}

TEST_F(TypesListeTremalinTest, EtatInitialEtConstructeursGardentLesBordures) {
  TypeInfosCell c;
  EXPECT_EQ(c.FDrawCell, dwDefault);
  EXPECT_EQ(c.CustomIdEditionSplitted, -1);
  EXPECT_EQ(c.Borders, KToutesBordures);
  EXPECT_EQ(c.FVAlign, taVerticalCenter);
  EXPECT_FALSE(c.Initialized());
  // Borders and hint are both set before the Create call to show the difference: the borders
  // survive it, the hint is cleared.
  c.Borders = Avec<TypeCellBorders>(0, cbTop);
  c.FHint = "ancien";
  c.CreateNombre(3, 0, azDefaut, false);
  EXPECT_EQ(c.Borders, Avec<TypeCellBorders>(0, cbTop));
  EXPECT_EQ(c.FHint, "");
  EXPECT_EQ(c.FTxtHAlign, taRightJustify);
  EXPECT_TRUE(c.Initialized());

  TypeInfosCell d;
  // The alignment of a date depends on its format: left with the day's name in front, centred with
  // the four-digit year format.
  d.CreateDate(1000, dfPrefixeNomJour, 0);
  EXPECT_EQ(d.FTxtHAlign, taLeftJustify);
  d.CreateDate(1000, dfAnnee4Digits, 0);
  EXPECT_EQ(d.FTxtHAlign, taCenter);

  TypeInfosCell f;
  // Even an empty list of elements turns an untouched cell into a custom one. A cell that already
  // has a kind keeps it, as the dwTexte case below shows.
  f.AddElementsToCell({}, taLeftJustify);
  EXPECT_EQ(f.FDrawCell, dwCustom);
  f.CreateStd("t", taLeftJustify, "");
  f.AddElementsToCell({}, taLeftJustify);
  EXPECT_EQ(f.FDrawCell, dwTexte);
}

TEST_F(TypesListeTremalinTest, ReinitialiserRendUneDescriptionVideQuelQueSoitSonGenre) {
  // Each kind leaves its own fields set; emptied, the description is a fresh one (borders kept)
  // and gives the texts of a fresh one.
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xE95D, 0x123456, efsNormal, rGrand);
  // These nested strings are given values so that the checks further down can prove that they are
  // emptied too, and not only the outer fields of the element.
  glyphe.HintSarpFont = "bulle";
  glyphe.InfoSuperposition.SuperposText = "x";
  const std::vector<std::function<void(TypeInfosCell&)>> remplir = {
      [](TypeInfosCell& c) { c.CreateStd("  texte  ", taCenter, "aide"); },
      [](TypeInfosCell& c) { c.CreateImage("image.png", taRightJustify, "bulle", taAlignBottom); },
      [&](TypeInfosCell& c) { c.CreateSarpFontInfos(glyphe, taCenter, taAlignTop); },
      [](TypeInfosCell& c) { c.CreateLink("https://exemple.fr", [](uint32_t, const std::string&) {}); },
      [](TypeInfosCell& c) { c.CreateMonetaire(12345, 2, "EUR", true); },
      [](TypeInfosCell& c) { c.CreateCoche(csCocheVerteAvecCadre, true, false); },
      [&](TypeInfosCell& c) {
        // This last filler sets what the Create functions leave alone: side elements, split parts,
        // CSV text, column span, level and font colour.
        c.CreateStd("a", taLeftJustify, "");
        c.AddElementsToCell({TElementInfo::CreateSarpFont(glyphe, taAlignTop)}, taRightJustify);
        c.FSplittedCells.push_back(c);
        c.CustomExportCSV = "csv";
        c.ColSpan = 3;
        c.Level = 2;
        c.SetFontColor(0x00FF00);
      },
  };
  for (size_t k = 0; k < remplir.size(); ++k) {
    SCOPED_TRACE(k);
    TypeInfosCell c;
    // Differs from the initial borders, so that keeping them can be told apart from resetting
    // them.
    c.Borders = Avec<TypeCellBorders>(0, cbLeft);
    remplir[k](c);
    (void)c.ToString(iceDefault);
    // The text computed just above is now kept in the cell, so emptying the fields is not enough:
    // Reinitialiser must drop that text as well, or the last two checks would still see it.
    c.Reinitialiser();
    const TypeInfosCell& v = TypeInfosCell::Vide();
    EXPECT_EQ(c.Borders, Avec<TypeCellBorders>(0, cbLeft));
    EXPECT_EQ(c.FDrawCell, v.FDrawCell);
    EXPECT_EQ(c.FTexte, "");
    EXPECT_EQ(c.FHint, "");
    EXPECT_EQ(c.FSuffix, "");
    EXPECT_EQ(c.FNomRes, "");
    EXPECT_EQ(c.FValue, v.FValue);
    EXPECT_EQ(c.FCurrency, v.FCurrency);
    EXPECT_EQ(c.FDigit, v.FDigit);
    EXPECT_EQ(c.FThousandSep, v.FThousandSep);
    EXPECT_EQ(c.FTxtHAlign, v.FTxtHAlign);
    EXPECT_EQ(c.FVAlign, v.FVAlign);
    EXPECT_EQ(c.FSinglePicHAlign, v.FSinglePicHAlign);
    EXPECT_EQ(c.FFontColor, v.FFontColor);
    EXPECT_EQ(c.FTypeCoche, v.FTypeCoche);
    EXPECT_EQ(c.FCocheFille, v.FCocheFille);
    EXPECT_EQ(c.FCocheSansCadre, v.FCocheSansCadre);
    EXPECT_FALSE(c.FLinkProc);
    EXPECT_TRUE(c.FLeftElementInfos.empty() && c.FCenterElementInfos.empty() && c.FRightElementInfos.empty());
    EXPECT_TRUE(c.FSplittedCells.empty());
    EXPECT_EQ(c.CustomExportCSV, "");
    EXPECT_EQ(c.ColSpan, v.ColSpan);
    EXPECT_EQ(c.Level, v.Level);
    // The single element has its own kind, alignment, glyph and shape, which also have to return
    // to the values of an empty cell.
    const TElementInfo& e = c.FSingleElementInfo;
    EXPECT_EQ(e.FKind, v.FSingleElementInfo.FKind);
    EXPECT_EQ(e.FVAlign, v.FSingleElementInfo.FVAlign);
    EXPECT_EQ(e.FText, "");
    EXPECT_EQ(e.FHintPng, "");
    EXPECT_EQ(e.FInfoChar.FCodeChar, v.FSingleElementInfo.FInfoChar.FCodeChar);
    EXPECT_EQ(e.FInfoChar.FontColor, v.FSingleElementInfo.FInfoChar.FontColor);
    EXPECT_EQ(e.FInfoChar.HintSarpFont, "");
    EXPECT_EQ(e.FInfoChar.InfoSuperposition.SuperposText, "");
    EXPECT_EQ(e.FInfoShape.FShape, v.FSingleElementInfo.FInfoShape.FShape);
    EXPECT_EQ(c.ToString(iceCsv), v.ToString(iceCsv));
    EXPECT_EQ(c.ToString(iceDefault), "");
  }
}

TEST_F(TypesListeTremalinTest, StatistiquesEtCoches) {
  TypeInfosCell c;
  // 15000 ten-thousandths make 1.5: statistics receive the amount, not the stored integer.
  c.CreateMonetaire(15000, 2, "", false);
  EXPECT_DOUBLE_EQ(c.GetStatDouble(), 1.5);
  // A greyed box counts as 1 like a checked one would; an empty box counts as 0.
  c.CreateCoche(csCocheGriseInactiveAvecCadre, false);
  EXPECT_DOUBLE_EQ(c.GetStatDouble(), 1);
  c.CreateCoche(csCocheVideAvecCadre, false);
  EXPECT_DOUBLE_EQ(c.GetStatDouble(), 0);
  // The mark is a fraction of its scale: 0.5 on 20 gives 10.
  c.CreateNoteBareme(nullptr, 0.5, 20);
  EXPECT_DOUBLE_EQ(c.GetStatDouble(), 10);
  // An absent mark must not be scaled into an ordinary number: the statistic still has to be
  // recognised as having no value.
  c.CreateNoteBareme(nullptr, NoteAbsent, 20);
  EXPECT_FALSE(EstUneValeur(TypeNote(c.GetStatDouble())));
  c.CreateNombre(7, 0, azDefaut, false);
  EXPECT_DOUBLE_EQ(c.GetStatDouble(), 7);
}

TEST_F(TypesListeTremalinTest, LookTotalEtStyleDesLiens) {
  TypeInfosCell c;
  c.CreateStd("x", taLeftJustify, "");
  // Set before the total look to show that a custom background outlives it, while the font style
  // and the alignment are replaced.
  c.SetCustomBkgColor(0x123456);
  c.AppliquerLookTotal(tsLightTotal);
  EXPECT_EQ(c.FLookCell, lcTotal);
  EXPECT_EQ(c.FFontStyle, fsBold);
  EXPECT_EQ(c.FTxtHAlign, taRightJustify);
  EXPECT_EQ(c.FCustomBkgColor, 0x123456);
  TypeInfosCell m;
  m.CreateMail("a@b.fr");
  const TFontStyles avant = m.FFontStyle;
  // The font style of a mail link is protected: asking for bold leaves it as it was.
  m.SetFontStyle(fsBold);
  EXPECT_EQ(m.FFontStyle, avant);
  m.ConvertToStat();
  EXPECT_EQ(m.FFontColor, static_cast<TColor>(0xD25214));
  EXPECT_EQ(m.FTxtHAlign, taLeftJustify);
}

TEST_F(TypesListeTremalinTest, IndiceHtmlMarque) {
  TypeInfosCell c;
  // HTML hints carry a marker in front, which tells them apart from plain ones. An empty HTML text
  // gives an empty hint, without the marker on its own.
  c.CreateHtmlStd("<b>x</b>");
  EXPECT_EQ(c.ToHint(), "<tremalinhtml!>[0]<b>x</b>");
  c.CreateHtmlStd("");
  EXPECT_EQ(c.ToHint(), "");
  c.CreateStd("t", taLeftJustify, "indice");
  EXPECT_EQ(c.ToHint(), "indice");
}

struct CasDevine {
  const char* Nom;
  const char* Locale;
  const char* Texte;
  TypeDrawCell Genre;
  // For durations and times, this is a fraction of a day.
  double Valeur;
  // For numbers, the count of decimals as typed: "12,25" gives 2 and "12.5" gives 1.
  int Decimales;
  const char* Suffixe;
};

TEST_F(TypesListeTremalinTest, CelluleDevineeDepuisUnTexte) {
  // "2h30" is 2.5 / 24 of a day and "10:45" is 10.75 / 24; the duration also keeps "30" as its
  // suffix. In "1a2b3", a stands for the decimal separator, giving 1.2, then b ends the number and
  // "3" is left as the suffix.
  const CasDevine cas[] = {
      {"Vide", "fr-FR", "", dwDefault, 0, 0, ""},
      {"Texte", "fr-FR", "abc", dwTexte, 0, 0, ""},
      {"Entier", "fr-FR", "12", dwNombre, 12, 0, ""},
      {"DecimalVirgule", "fr-FR", "12,25", dwNombre, 12.25, 2, ""},
      {"DecimalPointEnFrancais", "fr-FR", "12.5", dwNombre, 12.5, 1, ""},
      {"Fraction", "fr-FR", "3/4", dwValTexte, 0.75, 2, ""},
      {"FractionAvecUnite", "fr-FR", "3/2 kg", dwValTexte, 1.5, 2, "kg"},
      {"Duree", "fr-FR", "2h30", dwDuree, 2.5 / 24, 0, "30"},
      {"PourCent", "fr-FR", "5%", dwValTexte, 5, 0, "%"},
      {"ValeurEtUnite", "fr-FR", "12,5 kg", dwValTexte, 12.5, 1, "kg"},
      // The French group separator, a narrow no-break space (U+202F), is removed before reading.
      {"MilliersInsecables", "fr-FR", "1\u202F234,5 kg", dwValTexte, 1234.5, 1, "kg"},
      {"MilliersAnglais", "en-US", "1,234.5 kg", dwValTexte, 1234.5, 1, "kg"},
      {"Negatif", "fr-FR", "-3", dwNombre, -3, 0, ""},
      {"Heure", "fr-FR", "10:45", dwTime, 10.75 / 24, 0, ""},
      {"PremierNonChiffreCommeSeparateur", "fr-FR", "1a2b3", dwValTexte, 1.2, 1, "3"},
      // Only the regional group separator is removed: a plain blank is the first non-digit, read
      // as the decimal separator, the rest after the second non-digit is the suffix.
      {"MilliersBlancOrdinaire", "fr-FR", "1 234,5", dwValTexte, 1.234, 3, "5"},
  };
  for (const CasDevine& k : cas) {
    // Set for each case because the same sign changes meaning: in "1,234.5" read as en-US the
    // comma separates groups, while in fr-FR it is the decimal separator.
    DefinirLocaleRegionale(k.Locale);
    TypeInfosCell c = InfosCellDepuisTexte(k.Texte);
    EXPECT_EQ(c.FDrawCell, k.Genre) << k.Nom;
    // A tolerance is needed because values such as 2.5 / 24 have no exact binary form.
    EXPECT_NEAR(c.FValue, k.Valeur, 1e-9) << k.Nom;
    EXPECT_EQ(c.FDigit, k.Decimales) << k.Nom;
    EXPECT_EQ(c.FSuffix, k.Suffixe) << k.Nom;
  }
  TypeInfosCell f = InfosCellDepuisTexte("3/4");
  // The typed fraction is kept as the origin text and shown as it was, instead of "0,75".
  EXPECT_EQ(f.ToString(iceDefault), "3/4");
}

// A date written with "/" is a date, not a fraction with the year as its unit.
TEST_F(TypesListeTremalinTest, UneDateNEstPasUneFraction) {
  TypeInfosCell c = InfosCellDepuisTexte("12/05/2024");
  EXPECT_EQ(c.FDrawCell, dwDate);
  int a, m, j;
  // The day comes first under fr-FR, so "12/05/2024" is 12 May and not 5 December.
  DecodeDate(c.FValue, a, m, j);
  EXPECT_EQ(a, 2024);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(j, 12);
}

TEST_F(TypesListeTremalinTest, CumulEtCoordonnees) {
  // The levels passed here count from 0 and are stored one higher: 0 and 1 become 1 and 2.
  TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, 0, 1, dcLigne);
  EXPECT_EQ(c.FLevel, 1);
  EXPECT_EQ(c.FLevelMax, 2);
  EXPECT_EQ(c.CustomColIndex, -1);
  EXPECT_TRUE(c.AvecCouleurs);
  EXPECT_TRUE(c.EstDeployable());
  // A title row cannot be expanded, though the same levels could be under dcLigne.
  c.DessinCumul = dcTitre;
  EXPECT_FALSE(c.EstDeployable());
  // A single row gets the same levels, 1 of 2, and its first argument sets the expanded state.
  TypeInfoCumul s = TypeInfoCumul::CreateLigneSeule(true, dcCellule);
  EXPECT_EQ(s.FLevel, 1);
  EXPECT_EQ(s.FLevelMax, 2);
  EXPECT_TRUE(s.FEstDeploye);
  EXPECT_EQ(TListCoord::Aucune(), TListCoord::Create(-1, -1));
  EXPECT_NE(TListCoord::Create(1, 2), TListCoord::Create(2, 1));
  EXPECT_EQ(LibelleBoutonNiveau(3), TexteCodeChar(0xE95D) + "3");
}

// Drawn controls in cells give their texts to statistics and exports, and their checked state.
TEST_F(TypesListeTremalinTest, TextesEtCochesDesControlesDessines) {
  TImage image(50, 20);
  TCanvasImage canvas(image);
  auto* caseACocher = TDrawControl::Creer<TDrawCheckbox>(nullptr, &canvas, &canvas, false);
  auto* radio = TDrawControl::Creer<TDrawRadioButton>(nullptr, &canvas, &canvas, false);
  auto* combo = TDrawControl::Creer<TDrawCombobox>(nullptr, &canvas, &canvas, false);
  auto* interrupteur = TDrawControl::Creer<TDrawToggleSwitch>(nullptr, &canvas, &canvas, false);
  auto* groupe = TDrawControl::Creer<TDrawGroupButtons>(nullptr, &canvas, &canvas, false);
  caseACocher->FixerCoche(true);
  combo->Items() = {"un", "deux"};
  // The index starts at 0, so 1 picks "deux".
  combo->FixerElementChoisi(1);
  interrupteur->FixerLibelles("non", "oui");
  interrupteur->FixerActif(true);
  groupe->Boutons().resize(3);
  groupe->Boutons()[0].FCaption = "A";
  groupe->Boutons()[1].FCaption = "B";
  groupe->Boutons()[2].FCaption = "C";
  // The first and third of the three buttons are checked, which gives "[A] [C]" with B left out.
  groupe->Boutons()[0].FChecked = true;
  groupe->Boutons()[2].FChecked = true;
  struct Cas {
    const char* Nom;
    TDrawControl* Controle;
    const char* Texte;
    int Coche;
  } cas[] = {
      {"CaseCochee", caseACocher, "\u25A1", 1}, {"RadioNonCoche", radio, "\u25CB", 0},
      {"Combo", combo, "deux", 0},             {"Interrupteur", interrupteur, "oui", 1},
      {"Groupe", groupe, "[A] [C]", 0},
  };
  for (const Cas& k : cas) {
    TypeInfosCell c;
    c.CreateDrawControl(k.Controle, taCenter, taVerticalCenter);
    // Each use is asked of a copy. On c itself the statistics text would be kept and returned for
    // iceDefault too, where an empty text is expected.
    EXPECT_EQ(TypeInfosCell(c).ToString(iceStat), k.Texte) << k.Nom;
    EXPECT_EQ(TypeInfosCell(c).ToString(iceDefault), "") << k.Nom;
    // The group gives 0 even though two of its buttons are checked; the check box and the switch
    // give 1.
    EXPECT_EQ(c.ValeurCoche(), k.Coche) << k.Nom;
    TypeInfosCell e;
    e.CreateStd("t", taLeftJustify, "");
    // As an element beside a text, the control does appear in CSV, after the text because it is
    // placed on the right.
    e.AddElementsToCell({TElementInfo::CreateDrawControl(k.Controle, taVerticalCenter)}, taRightJustify);
    EXPECT_EQ(e.ToString(iceCsv), std::string("t ") + k.Texte) << k.Nom;
  }
  // The casts give the list one element type, which the loop needs to deduce it. The controls were
  // created without a smart pointer and are released here, while the image and the canvas they
  // were given still exist.
  for (TDrawControl* c : {static_cast<TDrawControl*>(caseACocher), static_cast<TDrawControl*>(radio),
                          static_cast<TDrawControl*>(combo), static_cast<TDrawControl*>(interrupteur),
                          static_cast<TDrawControl*>(groupe)})
    c->Liberer();
}

// Under the French C locale that GTK sets (decimal comma), number cells keep the regional settings'
// separators and typed decimals are still read: "1 234,50", never "1 234 ,50".
TEST_F(TypesListeTremalinTest, LesNombresSuiventLesParametresRegionauxSousLaLocaleCFrancaise) {
  TLocaleCFrancaise fr;
  SAUTER_SANS_LOCALE_FRANCAISE(fr);
  TypeInfosCell c;
  c.CreateNombre(1234.5, 2, azDefaut, true);
  EXPECT_EQ(c.ToString(iceDefault), "1 234,50");
  c.CreateNombre(-0.125, 3, azDefaut, false);
  EXPECT_EQ(c.ToString(iceDefault), "-0,125");
  c.CreateNombre(123456789012.0, 2, azDefaut, false);
  EXPECT_EQ(c.ToString(iceDefault), "1,234567890E+11");
  c.CreateMonetaire(12345000, 2, "EUR", true);
  EXPECT_EQ(c.ToString(iceDefault), "1 234,50 EUR");
  c.CreateValTexte(1.5, "kg", "", 2, azDefaut);
  EXPECT_EQ(c.ToString(iceDefault), "1,50 kg");
  TypeInfosCell lu = InfosCellDepuisTexte("12,25");
  EXPECT_EQ(lu.FDrawCell, dwNombre);
  // An exact comparison is possible because 12.25 and 1234.5 are exact in binary.
  EXPECT_EQ(lu.FValue, 12.25);
  lu = InfosCellDepuisTexte("1\u202F234,5 kg");
  EXPECT_EQ(lu.FValue, 1234.5);
  // Only the regional settings change here, not the C locale: the decimal sign becomes a point,
  // while the groups are still separated by a blank and not by the English comma.
  DefinirLocaleRegionale("en-US");
  c.CreateNombre(1234.5, 2, azDefaut, true);
  EXPECT_EQ(c.ToString(iceDefault), "1 234.50");
  EXPECT_EQ(InfosCellDepuisTexte("12.25").FValue, 12.25);
}

}  // namespace
