/*
 * Paints list cells on an in-memory host and checks what comes out: pixels, returned rectangles,
 * declared hints, exported texts and reference pictures. A test fills a cell, gives it a
 * rectangle, then either calls one painter directly or sends the cell through DessinerInfosCell or
 * DessinerMetaCellule, and reads the host's bitmap back. Locale and theme are global, so the
 * shared fixture sets them before each test and restores them after it. The palette, the metrics
 * and the geometry of grouping prefixes are also checked by value, without reading a pixel.
 */
#include "list/PeintreCellules.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/OptionsLibrairies.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "forms/ImplGestionCacheImages.h"
#include "core/ParametresRegionaux.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDrawSarpFont.h"
#include "graphics/VrJeuxCouleurs.h"
#include "html/VrDrawHTML.h"
#include "list/GrilleColonnesTest.h"
#include "list/HotePeintreTest.h"
#include "list/MetaInfosCellule.h"
#include "list/TypeInfoColonne.h"
#include "VerificationsTest.h"

namespace {

using testsolvard::THotePeintreTest;

// Colour a pixel of the host's bitmap still has when nothing was painted on it. Comparisons mask
// the colour read to its low 24 bits, so the high byte plays no part.
constexpr TColor KIntact = 0x00FF00FF;

// Changes an option shared by the whole process, so a test that turns the dark theme on relies on
// the fixture to turn it off again.
void DefinirTheme(bool ASombre) { OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = ASombre; }

// A named recipe rather than a ready cell: Construire fills a fresh TypeInfosCell on each use, so
// nothing that painting writes into a cell reaches the next zoom or theme.
struct CasCellule {
  const char* Nom;
  std::function<void(TypeInfosCell&)> Construire;
};

// The hint matters beyond display: with no text in the cell, it is what the export test expects to
// receive in place of the picture.
TypeInfoChar Glyphe() {
  TypeInfoChar g = TypeInfoChar::CreateBasic(0xF013, 0x00A05000, efsNormal, rNormal);
  g.HintSarpFont = "Réglages";
  return g;
}

TShapeInfos Forme() {
  return TShapeInfos::CreateFull(csRoundRect, "A1", TCtrlColors::CreateMulti(0xFFFFFF, 0x3050C0, 0x203080, 0), "Forme",
                                 pFin);
}

// One case per kind of cell a list paints.
const std::vector<CasCellule>& CasCellules() {
  // Built once and walked in this order by two tests. In the reference pictures the position of a
  // case sets both its row and its state, so inserting or moving one shifts the rows after it and
  // calls for new references.
  static const std::vector<CasCellule> cas = {
      {"Texte", [](TypeInfosCell& c) { c.CreateStd("Texte d'une cellule trop longue", taLeftJustify, "indice"); }},
      {"Nombre", [](TypeInfosCell& c) { c.CreateNombre(1234567.891, 2, azDefaut, true); }},
      {"Monetaire", [](TypeInfosCell& c) { c.CreateMonetaire(12345000, 2, "EUR", true); }},
      {"Date", [](TypeInfosCell& c) { c.CreateDate(EncodeDate(2026, 12, 17), dfAnnee4Digits, 0); }},
      {"Duree", [](TypeInfosCell& c) { c.CreateDuree(2.5 / 24, nullptr, azTiret); }},
      {"Note", [](TypeInfosCell& c) { c.CreateNote(nullptr, 15.5, false, false, true, false); }},
      {"Coche", [](TypeInfosCell& c) { c.CreateCoche(csCocheVerteAvecCadre, false); }},
      {"Image", [](TypeInfosCell& c) { c.CreateImage("CocheVerte", taLeftJustify, "image", taVerticalCenter); }},
      {"Glyphe",
       [](TypeInfosCell& c) {
         // The text is set after the creation call, which takes none, so that this case has both a
         // picture and a text to place in the cell.
         c.CreateSarpFontInfos(Glyphe(), taLeftJustify, taVerticalCenter);
         c.FTexte = "glyphe";
       }},
      {"Forme", [](TypeInfosCell& c) { c.CreateShapeText(Forme(), taLeftJustify, taVerticalCenter, "forme", taLeftJustify); }},
      {"Html", [](TypeInfosCell& c) { c.CreateHtmlStd("<b>gras</b> et <i>italique</i>"); }},
      {"Mail", [](TypeInfosCell& c) { c.CreateMail("pas une adresse"); }},
      {"Total",
       [](TypeInfosCell& c) {
         c.CreateNombre(42, 0, azDefaut, false);
         c.AppliquerLookTotal(tsDarkTotal);
       }},
      {"Elements",
       [](TypeInfosCell& c) {
         // The text comes first, then one element is added on each side, so three things compete
         // for the width of the cell.
         c.CreateStd("avec pictos", taLeftJustify, "");
         c.AddElementsToCell({TElementInfo::CreateSarpFont(Glyphe(), taVerticalCenter)}, taLeftJustify);
         c.AddElementsToCell({TElementInfo::CreateShapeText(Forme(), taVerticalCenter)}, taRightJustify);
       }},
      {"Scindee",
       [](TypeInfosCell& c) {
         // Two complete cells become the parts of a third; a single ratio, 60 per cent, is given
         // for the two.
         TypeInfosCell a, b;
         a.CreateStd("gauche", taLeftJustify, "");
         b.CreateNombre(7, 0, azDefaut, false);
         c.CreateSplit({a, b}, {TypeInfoSplit::CreateRatioPerCent(60)}, sHorizontal);
       }},
      {"Hachuree",
       [](TypeInfosCell& c) {
         c.CreateStd("hachures", taCenter, "");
         c.BrushHatch = cbhBDiagonal;
         c.HatchColor = 0x808080;
       }},
  };
  return cas;
}

class PeintreCellulesTest : public ::testing::Test {
 protected:
  // French formats are assumed by expected values further down, such as 12,5 for the number 12.5
  // in the export test.
  void SetUp() override {
    DefinirLocaleRegionale("fr-FR");
    DefinirTheme(false);
  }
  void TearDown() override {
    DefinirTheme(false);
    DefinirLocaleRegionale("");
  }
};

// Every kind, every zoom step: nothing drawn outside the cell, and the text rectangle stays inside it.
TEST_F(PeintreCellulesTest, ChaqueGenreResteDansSaCelluleATousLesZoomsEtDansLesDeuxThemes) {
  for (bool sombre : {false, true}) {
  for (double zoom : {0.75, 1.0, 1.25, 1.5, 2.0, 3.0}) {
    DefinirTheme(sombre);
    for (const CasCellule& k : CasCellules()) {
      // A new host for each cell keeps a stray pixel attached to the kind that drew it.
      THotePeintreTest hote(400, 120);
      hote.Zoom = zoom;
      TPeintreCellules p(hote);
      // The host and the painter's metrics each hold their own zoom, so both are set; with one
      // forgotten, the font and the margins could follow different scales.
      p.Metriques().Zoom = zoom;
      const TRect cellule = RectTaille(100, 40, static_cast<int>(120 * zoom), static_cast<int>(22 * zoom));
      TypeInfosCell c;
      k.Construire(c);
      // DessinerInfosCell receives no rectangle: the cell carries its own, along with its column
      // and row, and has to be given them before the call.
      c.DefaultsProps(cellule, {1, 1});
      // Calling a painter below the level of DessinerMetaCellule leaves the font to the caller;
      // the tests that go through DessinerMetaCellule do not make this call.
      hote.PreparerPoliceCellule(hote.Canvas, false);
      p.DessinerInfosCell(c, 0, false);
      int dehors = 0, dedans = 0;
      for (int y = 0; y < hote.Image.Height(); ++y)
        for (int x = 0; x < hote.Image.Width(); ++x) {
          // Each pixel is sorted by the cell's rectangle, then counted if it has changed. The
          // inner count is needed too, since a painter that drew nothing at all would leave the
          // outer one at zero.
          const bool intact = (hote.Image.Couleur(x, y) & 0xFFFFFF) == KIntact;
          if (cellule.Contains({x, y})) dedans += !intact;
          else dehors += !intact;
        }
      EXPECT_EQ(dehors, 0) << k.Nom << " zoom " << zoom << (sombre ? " sombre" : " clair");
      EXPECT_GT(dedans, 0) << k.Nom << " zoom " << zoom;
    }
    // A title (long text, picture and buttons would spill otherwise) through the pipeline.
    testsolvard::TGrilleTest grille(400, 120);
    THotePeintreTest& hote = grille.Hote;
    hote.Zoom = zoom;
    TPeintreCellules& p = grille.Peintre_;
    p.Metriques().Zoom = zoom;
    TInfoColonne colonne;
    colonne.AttacherGrille(nullptr, &grille);
    // The title is far longer than its 40 pixels and also gets a picture, which makes the cell's
    // clipping the one thing that holds it back.
    colonne.Create("t", "T", "Un titre bien plus long que sa colonne", 40, "", false, nullptr);
    colonne.ParametrerSarpFontTitre(Glyphe(), ptpLeftPicCenterTxt);
    TListOruDrawInfo info;
    info.ListWidth = 400;
    TypeMetaInfosCell titre;
    const TRect cellule = RectTaille(100, 40, static_cast<int>(40 * zoom), static_cast<int>(22 * zoom));
    // Row 0 is the title row, so the pipeline takes the title path for this cell instead of
    // painting its cell contents.
    titre.AssignPosCellRect(1, 0, cellule);
    titre.FInfoCol = &colonne;
    p.DessinerMetaCellule(info, titre);
    for (int y = 0; y < hote.Image.Height(); ++y)
      for (int x = 0; x < hote.Image.Width(); ++x)
        if (!cellule.Contains({x, y})) {
          // ASSERT leaves the test at the first stray pixel, which avoids thousands of identical
          // messages but also skips the zooms and themes that remain.
          ASSERT_EQ(hote.Image.Couleur(x, y) & 0xFFFFFF, KIntact) << "title zoom " << zoom;
        }
    // Two pixels in from the corner lies the title's background, so this proves that the title was
    // painted whatever the length of its text.
    EXPECT_NE(hote.Image.Couleur(cellule.Left + 2, cellule.Top + 2) & 0xFFFFFF, KIntact) << "the title was drawn";
  }
  }
}

// A painter returns the area its text or picture took, not the cell it was given. The same text
// thus has the same width on either side, and abc is short enough for the two areas not to meet in
// 200 pixels.
TEST_F(PeintreCellulesTest, LesPeintresRendentLeRectangleUtilise) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  hote.PreparerPoliceCellule(hote.Canvas, false);
  const TRect cellule = RectTaille(10, 10, 200, 24);
  const TRect gauche = p.DrawStdCell(cellule, "abc", 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter);
  const TRect droite = p.DrawStdCell(cellule, "abc", 0, taRightJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter);
  EXPECT_FALSE(gauche.IsEmpty());
  EXPECT_GE(gauche.Left, cellule.Left);
  EXPECT_LE(droite.Right, cellule.Right);
  EXPECT_GT(droite.Left, gauche.Right);
  EXPECT_EQ(gauche.Width(), droite.Width());
  // Blanks only: nothing drawn, the empty rectangle.
  EXPECT_EQ(p.DrawStdCell(cellule, "   ", 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter), TRect{});
  // A picture cell: picture and text side by side.
  const TypeResultatPicto r = p.DrawSarpFontCell(cellule, Glyphe(), 0, taLeftJustify, taVerticalCenter, "texte",
                                                 taLeftJustify, 0, 0, TBrushStyle::bsSolid);
  // The picture must end before the text starts, and this short text must not be reported as cut.
  EXPECT_FALSE(r.RectPicto.IsEmpty());
  EXPECT_LE(r.RectPicto.Right, r.RectTexte.Left);
  EXPECT_FALSE(r.TexteTronque);
}

// A host painting on its own bitmap, where a one-line text that fits is written straight.
class THoteSurSonBitmap : public THotePeintreTest {
 public:
  THoteSurSonBitmap(int ALargeur, int AHauteur, bool ADirect) : THotePeintreTest(ALargeur, AHauteur), Direct(ADirect) {}
  // This answer is the one difference between the two hosts compared below, so a pixel that
  // differs can be put down to the path taken for the text.
  bool PeintSurSonBitmap() override { return Direct; }
  bool Direct;
};

TEST_F(PeintreCellulesTest, UnTexteEcritDirectementDonneLesPixelsDeLaMiseEnPageGenerale) {
  struct TCas {
    const char* Nom;
    std::string Texte;
    TAlignment Alignement;
    TFontStyles Style;
    int Hauteur;
  };
  // The first six are plain one-line texts in varied alignments and styles. The low cell, 9 pixels
  // high, cuts its letters, and the last two have two lines or more text than 120 pixels can show,
  // so a host that allows direct writing must still give the general result for them.
  const std::vector<TCas> cas = {
      {"gauche", "Client 1234", taLeftJustify, 0, 24},
      {"droite", "1 234 567,89", taRightJustify, 0, 24},
      {"centre", "17/12/2026", taCenter, 0, 24},
      {"gras", "gras jjj", taLeftJustify, fsBold, 24},
      {"italique", "italique f", taRightJustify, fsItalic, 24},
      {"souligne", "pas une adresse", taCenter, fsUnderline, 24},
      {"basse", "Wypq", taLeftJustify, 0, 9},
      {"sur deux lignes", "une\nautre", taLeftJustify, 0, 24},
      {"trop longue", "Texte d'une cellule bien trop longue pour elle", taRightJustify, 0, 24},
  };
  for (const TCas& c : cas) {
    THoteSurSonBitmap general(140, 40, false), direct(140, 40, true);
    TPeintreCellules pg(general), pd(direct);
    general.PreparerPoliceCellule(general.Canvas, false);
    direct.PreparerPoliceCellule(direct.Canvas, false);
    const TRect cellule = RectTaille(5, 5, 120, c.Hauteur);
    const TRect rg = pg.DrawStdCell(cellule, c.Texte, 0, c.Alignement, c.Style, 0, TBrushStyle::bsSolid, taVerticalCenter);
    const TRect rd = pd.DrawStdCell(cellule, c.Texte, 0, c.Alignement, c.Style, 0, TBrushStyle::bsSolid, taVerticalCenter);
    // The rectangles have to agree as well as the pixels, because callers place other things from
    // the returned value.
    EXPECT_EQ(rg, rd) << c.Nom;
    // Whole colour values are compared here, without the usual mask, over the complete bitmap, so
    // a mark left outside the cell by one of the two paths counts as well.
    int differents = 0;
    for (int y = 0; y < general.Image.Height(); ++y)
      for (int x = 0; x < general.Image.Width(); ++x) differents += general.Image.Couleur(x, y) != direct.Image.Couleur(x, y);
    EXPECT_EQ(differents, 0) << c.Nom;
  }
}

TEST_F(PeintreCellulesTest, EnExportLesTextesPassentSansUnPixel) {
  THotePeintreTest hote(300, 60);
  // With this flag on, the host collects texts in Exportes and its bitmap stays untouched; the
  // three cells below show where each text comes from.
  hote.Export = true;
  TPeintreCellules p(hote);
  const TRect cellule = RectTaille(10, 10, 200, 24);
  TypeInfosCell c;
  c.CreateNombre(12.5, 1, azDefaut, false);
  c.DefaultsProps(cellule, {1, 1});
  p.DessinerInfosCell(c, 0, false);
  TypeInfosCell csv;
  csv.CreateStd("écran", taLeftJustify, "");
  // The export text set on the cell replaces the displayed one: the host receives export, not
  // écran.
  csv.CustomExportCSV = "export";
  csv.DefaultsProps(cellule, {2, 1});
  p.DessinerInfosCell(csv, 0, false);
  TypeInfosCell g;
  g.CreateSarpFontInfos(Glyphe(), taLeftJustify, taVerticalCenter);
  g.DefaultsProps(cellule, {3, 1});
  p.DessinerInfosCell(g, 0, false);
  // ASSERT, because the lines below index the three entries and would read past the end if one
  // were missing.
  ASSERT_EQ(hote.Exportes.size(), 3u);
  EXPECT_EQ(hote.Exportes[0].Texte, "12,5");
  // The position handed over is the left edge of the cell plus the standard margin, so the
  // exported text keeps its place in the row.
  EXPECT_EQ(hote.Exportes[0].X, cellule.Left + p.Metriques().MargeStd());
  EXPECT_EQ(hote.Exportes[1].Texte, "export");
  EXPECT_EQ(hote.Exportes[2].Texte, "Réglages");
  for (int y = 0; y < hote.Image.Height(); ++y)
    for (int x = 0; x < hote.Image.Width(); ++x) ASSERT_EQ(hote.Image.Couleur(x, y) & 0xFFFFFF, KIntact);
  // The glyph's hint went out as exported text and is not declared as a hint as well, unlike in a
  // normal paint.
  EXPECT_TRUE(p.Hints().empty());
}

TEST_F(PeintreCellulesTest, IndicesDeclaresSelonLaRegleDuZero) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  const TRect cellule = RectTaille(10, 10, 200, 24);
  TypeInfosCell n;
  // With azVide and a value of 0, the cell shows nothing and its hint is dropped with it. An empty
  // text is not a zero: its hint is kept, and covers the whole cell because there is no drawn text
  // to attach it to.
  n.CreateNombre(0, 0, azVide, false);
  n.FHint = "zéro";
  n.DefaultsProps(cellule, {1, 1});
  p.DessinerInfosCell(n, 0, false);
  EXPECT_TRUE(p.Hints().empty());
  TypeInfosCell t;
  t.CreateStd("", taLeftJustify, "texte");
  t.DefaultsProps(cellule, {1, 1});
  p.DessinerInfosCell(t, 0, false);
  // The same painter served both cells, so a size of one also confirms that the zero left nothing
  // behind.
  ASSERT_EQ(p.Hints().size(), 1u);
  EXPECT_EQ(p.Hints()[0].FTexte, "texte");
  EXPECT_EQ(p.Hints()[0].FRect, cellule);
}

class ColonneQuiLeve : public TInfoColonne {
 public:
  // Takes the place of the title painting alone; an ordinary cell of the same column still paints,
  // which the second half of the test relies on.
  void DessinerCelluleTitre(int32_t, int32_t, TRect&, TListOruDrawState) override {
    throw std::runtime_error("titre cassé");
  }
};

TEST_F(PeintreCellulesTest, UnTitreQuiLeveMontreLaCelluleErreurEtLaSuiteSePeint) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  ColonneQuiLeve colonne;
  TListOruDrawInfo info;
  info.ListWidth = 300;
  info.LastColVisible = 5;
  TypeMetaInfosCell titre;
  titre.AssignPosCellRect(0, 0, RectTaille(0, 0, 100, 24));
  titre.FInfoCol = &colonne;
  // The exception must be caught inside this call. If it escaped, one faulty column would stop the
  // painting of the cells after it.
  p.DessinerMetaCellule(info, titre);
  // Counts the red pixels over the whole title. A frame one pixel thick around 100 by 24 makes 2 x
  // 124 - 4 = 244 of them, so a threshold of 100 is passed by the frame alone.
  int rouges = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 100; ++x) rouges += (hote.Image.Couleur(x, y) & 0xFFFFFF) == (CouleurRouge(false) & 0xFFFFFF);
  EXPECT_GT(rouges, 100) << "red frame and word of the error cell";
  TypeMetaInfosCell suivante;
  suivante.AssignPosCellRect(1, 1, RectTaille(100, 24, 100, 24));
  suivante.FInfoCol = &colonne;
  suivante.FInfosCell.CreateStd("ok", taLeftJustify, "");
  p.DessinerMetaCellule(info, suivante);
  // The cell that failed is counted as drawn too, hence 2 and not 1.
  EXPECT_EQ(hote.CellulesDessinees, 2);
  // This point is in the right part of the second cell, which spans 100 to 200 across and 24 to 48
  // down, away from the short text on its left.
  EXPECT_EQ(hote.Image.Couleur(190, 40) & 0xFFFFFF, p.Palette().CouleurFondEtat(0) & 0xFFFFFF);
}

TEST_F(PeintreCellulesTest, EspionDesPeintres) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  // Has to be on before the cell is painted, since the painters are recorded as they run.
  p.EspionActif = true;
  TInfoColonne colonne;
  TListOruDrawInfo info;
  TypeMetaInfosCell c;
  c.AssignPosCellRect(1, 1, RectTaille(0, 0, 100, 24));
  c.FInfoCol = &colonne;
  c.FInfosCell.CreateSarpFontInfos(Glyphe(), taLeftJustify, taVerticalCenter);
  c.FInfosCell.FTexte = "t";
  p.DessinerMetaCellule(info, c);
  // One top-level painter (DrawSarpFontCell); the ones it calls are not counted.
  ASSERT_EQ(p.PeintresCellule().size(), 1u);
  EXPECT_EQ(p.PeintresCellule()[0], "DrawSarpFontCell");
  EXPECT_EQ(p.FMaxPeintres, 1);
  // With the spy on, the cell also bears a green mark near its right edge, read here 5 pixels
  // before the end at mid-height.
  EXPECT_EQ(hote.Image.Couleur(95, 12) & 0xFFFFFF, CouleurVerte(false) & 0xFFFFFF);
}

struct CasRecherche {
  const char* Nom;
  const char* Texte;
  std::vector<std::string> Mots;
  // Byte offsets into the original text, end excluded. É and é take two bytes each in UTF-8, so
  // Été covers 0 to 5; in Straße the ß takes two bytes and folds to two letters, which gives 0 to
  // 7 for STRASSE.
  std::vector<std::pair<size_t, size_t>> Plages;
};

// Both sides go through one normaliser and the matches are mapped back to the text's own
// characters, whatever their length in bytes or once folded.
TEST_F(PeintreCellulesTest, PlagesDeRechercheRameneesAuTexte) {
  const CasRecherche cas[] = {
      {"AccentsEtCasse", "Été", {"ETE"}, {{0, 5}}},
      {"MotEnMinuscules", "un Été", {"été"}, {{3, 8}}},
      {"EszettDevientDeuxLettres", "Straße 1", {"STRASSE"}, {{0, 7}}},
      {"ApresUnEszett", "ßab", {"AB"}, {{2, 4}}},
      {"PlusieursOccurrences", "abcabc", {"bc"}, {{1, 3}, {4, 6}}},
      {"Aucune", "abc", {"x"}, {}},
  };
  for (const CasRecherche& k : cas) EXPECT_EQ(TPeintreCellules::PlagesRecherche(k.Texte, k.Mots), k.Plages) << k.Nom;
}

TEST_F(PeintreCellulesTest, SurlignageDeLaRecherche) {
  THotePeintreTest hote(300, 40);
  TPeintreCellules p(hote);
  // The words have to be in the host before the paint, as the painter asks for them while it draws
  // the text.
  hote.Mots = {"ETE"};
  hote.PreparerPoliceCellule(hote.Canvas, false);
  const TRect cellule = RectTaille(0, 0, 200, 24);
  (void)p.DrawStdCell(cellule, "Été", 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter);
  // One row of pixels at mid-height of the cell is enough: the highlight fills the gaps between
  // the letters, so several of its pixels must show there.
  int surligne = 0;
  for (int x = 0; x < 200; ++x) surligne += (hote.Image.Couleur(x, 12) & 0xFFFFFF) == KCouleurSurlignageRecherche;
  EXPECT_GT(surligne, 5);
}

// ---- palette and metrics ----

struct CasEtat {
  const char* Nom;
  TListOruDrawState Etat;
  // Expected background in the light theme, the one the fixture sets; the dark theme is checked
  // apart, on a second palette.
  TColor Clair;
};

TEST_F(PeintreCellulesTest, CouleursDesEtats) {
  // States can be combined, and the order in which they are tested then decides: alternate with
  // fixed gives the alternate colour F8F8F8, not the fixed one E2E2E2.
  const CasEtat cas[] = {
      {"Ordinaire", 0, 0xFFFFFF},
      {"Alterne1", EtatCellule(gdAlternate1), 0xF8F8F8},
      {"Fixe", EtatCellule(gdFixed), 0xE2E2E2},
      {"LectureSeule", EtatCellule(gdNotEditable), 0xEDEDED},
      {"Desactive", EtatCellule(gdDeactivate), 0x949494},
      {"AlterneEtFixe", static_cast<TListOruDrawState>(EtatCellule(gdAlternate1) | EtatCellule(gdFixed)), 0xF8F8F8},
      {"Selection", EtatCellule(gdSelected), 0x776E6B},
  };
  TPaletteListe palette;
  for (const CasEtat& k : cas) EXPECT_EQ(palette.CouleurFondEtat(k.Etat), k.Clair) << k.Nom;
  // The palette is built again after the change of theme, so the test does not depend on an
  // existing palette following it.
  DefinirTheme(true);
  TPaletteListe sombre;
  EXPECT_EQ(sombre.CouleurFondEtat(0), 0x000000);
  EXPECT_EQ(sombre.CouleurTexteEtat(0, 0), CouleurTexteParDefaut(true));
  EXPECT_EQ(sombre.CouleurTexteEtat(EtatCellule(gdSelected), 0), clHighlightText);
}

TEST_F(PeintreCellulesTest, CouleursDesNiveauxEtDesTotaux) {
  TPaletteListe p;
  TJeuxCouleurs j;
  j.CouleurClaire = 0x111111;
  j.CouleurMoyen = 0x222222;
  j.CouleurFoncee = 0x333333;
  j.CouleurSombre = 0x444444;
  p.DefinirJeuCouleurs(j, 0xF8F8F8);
  // The colour depends on the level and on how many levels there are. With four, levels 1 and 2
  // take the medium and light colours of the set, level 3 a fixed grey and level 4 the
  // non-editable background; with seven, levels 0, 5 and 6 share one grey.
  p.NombreNiveaux = 4;
  EXPECT_EQ(p.CouleurFondCumul(0, 1, -1), 0x222222);
  EXPECT_EQ(p.CouleurFondCumul(0, 2, -1), 0x111111);
  EXPECT_EQ(p.CouleurFondCumul(0, 3, -1), 0xDCDBD9);
  EXPECT_EQ(p.CouleurFondCumul(0, 4, -1), p.CouleurFondEtat(EtatCellule(gdNotEditable)));
  p.NombreNiveaux = 7;
  EXPECT_EQ(p.CouleurFondCumul(0, 0, -1), 0xE2E2E2);
  EXPECT_EQ(p.CouleurFondCumul(0, 5, -1), 0xE2E2E2);
  EXPECT_EQ(p.CouleurFondCumul(0, 6, -1), 0xE2E2E2);
  // Both colours are results written by the call. The text is white after the first call, so
  // finding black after the second shows that it was really written again.
  TColor fond = 0, texte = 0;
  p.CouleursTotal(fond, texte, EtatCellule(gdAlternate2), tsDarkTotal);
  EXPECT_EQ(fond, 0x776E6B);
  EXPECT_EQ(texte, 0xFFFFFF);
  p.CouleursTotal(fond, texte, EtatCellule(gdAlternate2), tsLightTotal);
  EXPECT_EQ(fond, 0xEDEDED);
  EXPECT_EQ(texte, 0x000000);
}

TEST_F(PeintreCellulesTest, MetriquesAuZoom) {
  TMetriquesListe m;
  m.Zoom = 1.5;
  // The margins grow with the zoom from 4 and 2 pixels: 4 x 1.5 = 6 and 2 x 1.5 = 3.
  EXPECT_EQ(m.MargeStd(), 6);
  EXPECT_EQ(m.PetiteMarge(), 3);
  m.Zoom = 1.25;
  EXPECT_EQ(m.PetiteMarge(), 2);  // 2.5 rounds to even
  // Resolution scales like zoom: 144 PPI at zoom 1 gives the same 6 pixels as zoom 1.5 did before.
  m.PPI = 144;
  m.Zoom = 1.0;
  EXPECT_EQ(m.MargeStd(), 6);
}

// ---- grouping prefix ----

TEST_F(PeintreCellulesTest, GeometrieDuPrefixeDeRegroupement) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  p.Metriques().HauteurCaractere = 12;
  // First of three levels, so the indentation is a single margin; the prefix then adds the 8
  // pixels of the triangle for a character height of 12, and a closing margin.
  TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, 1, 3, dcLigne);
  const int m = p.Metriques().MargeStd();
  EXPECT_EQ(p.IndentationCumul(c, true), m);
  EXPECT_EQ(p.LargeurPrefixeCumul(c), m + 8 + m);
  EXPECT_EQ(p.TailleBoutonCumul(true), 7);
  // A title grouping has no triangle, so its prefix shrinks to the indentation.
  c.DessinCumul = dcTitre;
  EXPECT_EQ(p.LargeurPrefixeCumul(c), p.IndentationCumul(c, true));
  c.DessinCumul = dcLigne;
  c.BoutonsCumul = {bcPlus};
  TypeBoutonCumul b = bcPlus;
  // Buttons start exactly where the prefix ends. Painting and mouse hits must share this geometry:
  // one pixel inside the button gives index 0, one pixel beyond its width gives -1 for no button.
  const int x = p.PositionBoutonCumul(c, bcPlus);
  EXPECT_EQ(x, p.LargeurPrefixeCumul(c));
  EXPECT_EQ(p.BoutonCumulEnX(c, x + 1, b), 0);
  EXPECT_EQ(p.BoutonCumulEnX(c, x + p.LargeurBoutonCumul() + 1, b), -1);
  EXPECT_EQ(TPeintreCellules::TypeDessinDominant({}), dwDefault);
}

// ---- reference pictures: every kind, both themes, three zoom steps ----

class ImagesCellulesTest : public PeintreCellulesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesCellulesTest, MatchesItsReference) {
  DefinirTheme(GetParam());
  auto& extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The image cache is registered if nobody has done so yet, and the guard undoes just that
  // registration, so an extension put there by others survives the test.
  const bool cacheInscrit = !TSingletonDictionnaireExtensions::Connait(IGestionCacheImages::IID);
  if (cacheInscrit)
    extensions.AjouterExtension(IGestionCacheImages::IID, CreerInterface<IGestionCacheImages, TGestionCacheImages>());
  testsolvard::TGardeReglage garde([&] {
    if (cacheInscrit) extensions.SupprimerExtension(IGestionCacheImages::IID);
  });
  const double zooms[] = {1.0, 1.5, 2.0};
  const int hauteurLigne = 22, largeur = 130;
  // One column of cells per zoom, 4 pixels apart. With a base width of 130 they start at 0, 134
  // and 333, since 134 + 195 + 4 = 333, and the bitmap is 333 + 260 = 593 wide.
  int x0[3] = {0, largeur + 4, largeur + 4 + static_cast<int>(largeur * 1.5) + 4};
  const int largeurTotale = x0[2] + largeur * 2;
  // Three rows come before the kinds of cells: title, grouping and total. The height is reckoned
  // at zoom 2, the tallest column, so the rows of the smaller zooms fit in it too.
  const int n = static_cast<int>(CasCellules().size()) + 3;
  THotePeintreTest hote(largeurTotale, n * hauteurLigne * 2 + 4);
  // The theme's form colour replaces the untouched colour here, because the picture is compared as
  // a whole and not searched for stray pixels.
  hote.Canvas.Brush.Color = CouleurFondForme();
  hote.Canvas.FillRect({0, 0, hote.Image.Width(), hote.Image.Height()});
  for (int z = 0; z < 3; ++z) {
    hote.Zoom = zooms[z];
    TPeintreCellules p(hote);
    p.Metriques().Zoom = zooms[z];
    // The character sizes are given by hand and cut to whole pixels, 13 x 1.5 = 19.5 becoming 19,
    // so the pictures do not depend on a measure of the font.
    p.Metriques().HauteurCaractere = static_cast<int>(13 * zooms[z]);
    p.Metriques().LargeurCaractere = static_cast<int>(7 * zooms[z]);
    const int w = static_cast<int>(largeur * zooms[z]), h = static_cast<int>(hauteurLigne * zooms[z]);
    int y = 0;
    // Title with a picture, grouping row, total cell.
    hote.PreparerPoliceCellule(hote.Canvas, true);
    (void)p.DrawTitlePicto(RectTaille(x0[z], y, w, h), nullptr, Glyphe(), TShapeInfos(), ptpLeftPicCenterTxt, "Titre long",
                           "Titre", EtatCellule(gdFixed));
    y += h;
    TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(true, 1, 3, dcLigne);
    cumul.BoutonsCumul = {bcPlus};
    TypeInfosCell vide;
    hote.PreparerPoliceCellule(hote.Canvas, false);
    const TRect bande = RectTaille(x0[z], y, w, h);
    (void)p.DrawStdCumul(bande, {}, 0, 1, 3, taLeftJustify, fsBold, 0);
    // The text starts after the prefix, whose width comes from DebutTexteCumul, and is drawn once
    // the band is down; in the other order the band would cover it.
    TRect texte = bande;
    texte.Left = p.DebutTexteCumul(bande, cumul, vide, 0);
    cumul.Texte = "Groupe";
    p.DessinerCelluleCumul(texte, cumul, vide, 0);
    y += h;
    (void)p.DrawTotalCell(RectTaille(x0[z], y, w, h), "1 234", EtatCellule(gdAlternate1), taRightJustify, tsDarkTotal,
                          fsBold, clNone, taVerticalCenter);
    y += h;
    int rang = 0;
    for (const CasCellule& k : CasCellules()) {
      TypeInfosCell c;
      k.Construire(c);
      c.DefaultsProps(RectTaille(x0[z], y, w, h), {1, rang + 1});
      hote.PreparerPoliceCellule(hote.Canvas, false);
      // The states rotate by position: Texte is ordinary, Nombre alternate, Monetaire selected,
      // then the cycle starts again, so the three states are spread over the kinds without
      // tripling the picture.
      const TListOruDrawState etat = rang % 3 == 1 ? EtatCellule(gdAlternate1)
                                     : rang % 3 == 2 ? EtatCellule(gdSelected)
                                                     : 0;
      p.DessinerInfosCell(c, etat, false);
      y += h;
      ++rang;
    }
  }
  // Each theme has its own reference, chosen by the test parameter.
  ComparerAvecReference(hote.Image, GetParam() ? "liste_cellules_sombre" : "liste_cellules_clair");
}

INSTANTIATE_TEST_SUITE_P(Cellules, ImagesCellulesTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

namespace {

TEST_F(PeintreCellulesTest, MarquesDeSelectionDUnDocumentEnCache) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  THtmlDocument doc;
  // The document belongs to the test and outlives the calls, so the marks that one paint leaves on
  // its nodes can be read afterwards and must be corrected by the next paint.
  doc.SetHTMLString("<b>un</b> <i>deux</i>");
  const TRect cellule = RectTaille(0, 0, 200, 24);
  (void)p.DrawStdHTMLCache(cellule, &doc, EtatCellule(gdSelected), TBrushStyle::bsSolid);
  ASSERT_FALSE(doc.FlatChildNodes().empty());
  for (THtmlContent* n : doc.FlatChildNodes()) EXPECT_TRUE(n->FSelected);
  EXPECT_TRUE(p.DocumentCacheDessine(&doc));
  // Passing a node narrows the selection to it: the first node stays marked while the last one,
  // marked by the previous paint, is cleared.
  THtmlContent* noeud = doc.FlatChildNodes().front();
  const TColor fondAvant = noeud->ColorBack();
  (void)p.DrawStdHTMLCache(cellule, &doc, EtatCellule(gdSelected), TBrushStyle::bsSolid, noeud);
  EXPECT_TRUE(noeud->FSelected);
  EXPECT_FALSE(doc.FlatChildNodes().back()->FSelected);
  EXPECT_EQ(noeud->ColorBack(), fondAvant) << "the node's own background is back after the paint";
  (void)p.DrawStdHTMLCache(cellule, &doc, 0, TBrushStyle::bsSolid);
  for (THtmlContent* n : doc.FlatChildNodes()) EXPECT_FALSE(n->FSelected);
  // The record of drawn documents holds for one paint of the list; starting a new paint empties
  // it.
  p.DebutPeinture();
  EXPECT_FALSE(p.DocumentCacheDessine(&doc));
  // A smart search shows the matches, never the selection marks.
  hote.Mots = {"DEUX"};
  (void)p.DrawStdHTMLCache(cellule, &doc, EtatCellule(gdSelected), TBrushStyle::bsSolid);
  for (THtmlContent* n : doc.FlatChildNodes()) EXPECT_FALSE(n->FSelected);
}

}  // namespace

namespace {

// Row heights come from measuring, without painting. One short line must give the standard height
// exactly, or rows with plain text would not line up with the others; at 60 pixels wide the longer
// text has to wrap and grow.
TEST_F(PeintreCellulesTest, HauteursDeLignesSelonLeContenu) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  const int une = p.HauteurTexte(200, "une ligne", 0);
  EXPECT_EQ(une, hote.HauteurLigneStandard());
  const int plusieurs = p.HauteurTexte(60, "un texte bien plus long qui passe sur plusieurs lignes", 0);
  EXPECT_GT(plusieurs, une);
  // Receives the measured height; it starts at 0, so the comparison below fails if MesurerHtml
  // leaves it alone.
  int h = 0;
  EXPECT_TRUE(p.MesurerHtml(200, "<p>un</p><p>deux</p><p>trois</p>", h));
  EXPECT_GT(h, une);
  EXPECT_EQ(p.HauteurHtml(200, "x"), hote.HauteurLigneStandard());
}

}  // namespace

namespace {

// A multi-line cell whose text wraps while the smart search is on goes through the HTML engine; the
// same text on one line is drawn by the highlight loop.
TEST_F(PeintreCellulesTest, UnTexteQuiPasseALaLigneEstSurligneParLeMoteurHtml) {
  THotePeintreTest hote(300, 120);
  TPeintreCellules p(hote);
  hote.Mots = {"MOT"};
  hote.PreparerPoliceCellule(hote.Canvas, false);
  // 90 pixels across is too narrow for this text, which has to wrap; the returned height of more
  // than two lines proves that it did.
  const TRect haute = RectTaille(0, 0, 90, 80);
  const TRect r = p.DrawStdCell(haute, "un mot puis un autre mot encore", 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid,
                                taAlignTop);
  EXPECT_GT(r.Height(), 2 * hote.Canvas.TextHeight("0"));
  // Placed to the right of the tall cell and lower down, so the row of pixels read at 102, its
  // middle, holds nothing of the first text.
  const TRect ligne = p.DrawStdCell(RectTaille(100, 90, 190, 24), "un mot", 0, taLeftJustify, 0, 0,
                                    TBrushStyle::bsSolid, taVerticalCenter);
  EXPECT_LE(ligne.Height(), hote.Canvas.TextHeight("0") + 1);
  int surligne = 0;
  for (int x = 100; x < 290; ++x) surligne += (hote.Image.Couleur(x, 102) & 0xFFFFFF) == KCouleurSurlignageRecherche;
  EXPECT_GT(surligne, 5);
}

}  // namespace

namespace {

TEST_F(PeintreCellulesTest, TriangleDeRegroupementEtMarqueDuClavier) {
  THotePeintreTest hote(120, 60);
  TPeintreCellules p(hote);
  p.Metriques().HauteurCaractere = 15;
  TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, 1, 3, dcLigne);
  // Counts the blue pixels of the area where the prefix is drawn. The count is zero before the
  // mark is set, so the blue found later can come from nothing but the mark.
  auto bleus = [&] {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) n += (hote.Image.Couleur(x, y) & 0xFFFFFF) == (CouleurBleue(true) & 0xFFFFFF);
    return n;
  };
  const TRect prefixe = p.DessinerPrefixeCumul(hote.Canvas, 7, RectTaille(0, 0, 120, 30), c, 0, false);
  EXPECT_EQ(prefixe.Left, p.IndentationCumul(c, true));
  EXPECT_EQ(prefixe.Right, p.LargeurPrefixeCumul(c));
  EXPECT_EQ(bleus(), 0);
  // The mark belongs to the article whose number is 7, the number given to the prefix; the same
  // call now adds it to the drawing.
  hote.ArticleMarque = 7;
  (void)p.DessinerPrefixeCumul(hote.Canvas, 7, RectTaille(0, 0, 120, 30), c, 0, false);
  EXPECT_GT(bleus(), 10);
  c.DessinCumul = dcTitre;
  // A title grouping leaves no room for a triangle, so the returned rectangle has no width even on
  // the marked article.
  const TRect titre = p.DessinerPrefixeCumul(hote.Canvas, 7, RectTaille(0, 0, 120, 30), c, 0, false);
  EXPECT_EQ(titre.Width(), 0);
}

}  // namespace

namespace {

// A dcLigne grouping row is drawn once, by its last visible cell, over the whole width; the other
// cells draw nothing of their own. A repetition cell of a non-editable grouping is shaded.
TEST_F(PeintreCellulesTest, LigneDeRegroupementDessineeParSaDerniereCellule) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  TInfoColonne colonne;
  TListOruDrawInfo info;
  // Three columns of 80 pixels make 240, narrower than the bitmap of 300, which leaves a strip on
  // the right where an overflow would show.
  info.ListWidth = 240;
  info.LastColVisible = 2;
  // Makes the cell of one column of the grouping row. The grouping data is complete, its
  // Initialized flag included, so the painter works from these values.
  auto cellule = [&](int ACol, TypeDessinCumul ADessin) {
    TypeMetaInfosCell c;
    c.AssignPosCellRect(ACol, 1, RectTaille(ACol * 80, 0, 80, 24));
    c.FInfoCol = &colonne;
    c.FInfosCumul = TypeInfoCumul::CreateLevel(true, 1, 2, ADessin);
    c.FInfosCumul.Initialized = true;
    c.FInfosCumul.Texte = "Groupe";
    return c;
  };
  for (int col = 0; col < 2; ++col) {
    TypeMetaInfosCell c = cellule(col, dcLigne);
    p.DessinerMetaCellule(info, c);
  }
  // The centre of column 0 is still untouched after the calls for columns 0 and 1, so the
  // background found there later comes from column 2.
  EXPECT_EQ(hote.Image.Couleur(40, 12) & 0xFFFFFF, KIntact) << "not drawn by the first cells";
  TypeMetaInfosCell derniere = cellule(2, dcLigne);
  p.DessinerMetaCellule(info, derniere);
  const TColor fond = p.Palette().CouleurFondCumul(0, 1, 2);
  EXPECT_EQ(hote.Image.Couleur(2, 2) & 0xFFFFFF, fond & 0xFFFFFF) << "the band starts at the left of the list";
  EXPECT_EQ(hote.Image.Couleur(238, 22) & 0xFFFFFF, fond & 0xFFFFFF);
  EXPECT_EQ(hote.Image.Couleur(260, 12) & 0xFFFFFF, KIntact) << "and stops at the list's width";
  // Three cells went through the pipeline and count, although a single one put the band on the
  // bitmap.
  EXPECT_EQ(hote.CellulesDessinees, 3);
  // A repetition cell under a non-editable group: shaded, and no longer selectable.
  TypeMetaInfosCell repetition = cellule(1, dcCellule);
  repetition.FInfosCumul = TypeInfoCumul::CreateLevel(true, 2, 2, dcCellule);
  repetition.FInfosCumul.Initialized = true;
  // Selectable is the one option given, without the editable one. The painting itself removes it
  // from the cell, so DessinerMetaCellule changes the cell it is handed.
  repetition.FInfosCumul.OptionsCumul = Avec<TypeOptionsCumul>(0, ocSelectionnable);
  repetition.FInfosCumul.DeclarerTypeCellule(ccRepetition);
  // Moved to row 2 and down to y = 30, clear of the band that ends at 24, so the shading read at
  // (150, 32) belongs to this cell.
  repetition.AssignPosCellRect(1, 2, RectTaille(80, 30, 80, 24));
  p.DessinerMetaCellule(info, repetition);
  EXPECT_EQ(hote.Image.Couleur(150, 32) & 0xFFFFFF, p.Palette().FCouleurFondGrise & 0xFFFFFF);
  EXPECT_FALSE(repetition.FInfosCumul.AOption(ocSelectionnable));
}

// The glyph painter: on a dark background a glyph gets a white disc under it and a white outline, a
// white one the grey outline of light glyphs, which keeps it apart from its disc (it merged into it
// before); a selected glyph with a background of its own is framed in the highlight-text colour; the
// glyph's hint is declared over what was drawn.
TEST_F(PeintreCellulesTest, UnGlypheClairSurFondSombreEstDetoure) {
  const TRect cellule = RectTaille(10, 10, 60, 40);
  TypeInfoChar blanc = TypeInfoChar::CreateBasic(0xF013, 0x00FFFFFF, efsNormal, rNormal);
  blanc.HintSarpFont = "Réglages";
  // What the glyph drawing gives with the grey outline and the white disc.
  THotePeintreTest attendu(100, 60);
  TypeInfoChar detoure = blanc;
  // The colour goes through the palette as it would for an ordinary cell, so the two drawings
  // start from the same colour.
  detoure.FontColor = TPeintreCellules(attendu).Palette().CouleurTexteEtat(0, blanc.FontColor);
  detoure.DetourageForce = true;
  detoure.DetourageColor = 0xDCDBD9;
  detoure.AvecRondBlancDessous = true;
  // The box follows the glyph's ratio and is fitted into the cell before the drawing, the same
  // placing that the painter has to find by itself.
  const TRect pictogramme = attendu.RectPictoRatio(rNormal);
  const TRect boite = PlacerRectDansRect(pictogramme.Width(), pictogramme.Height(), cellule, 2, 2);
  (void)DessinerSarpFont(attendu.Canvas, boite, detoure, taCenter, taVerticalCenter, 0x202020);
  THotePeintreTest hote(100, 60);
  TPeintreCellules p(hote);
  const TRect r = p.DrawSarpFontType(cellule, blanc, 0, taCenter, taVerticalCenter, 0x202020);
  // No tolerance: one pixel of difference in outline, disc or position fails the test.
  EXPECT_EQ(PixelsDifferents(hote.Image, attendu.Image, 0), 0);
  ASSERT_EQ(p.Hints().size(), 1u);
  EXPECT_EQ(p.Hints()[0].FTexte, "Réglages");
  // The hint covers the rectangle returned by the painter, not the whole cell, so it answers over
  // the glyph and not over the blank around it.
  EXPECT_EQ(p.Hints()[0].FRect, r);
  // Selected, with a background of its own: framed one pixel outside.
  TypeInfoChar fond = Glyphe();
  fond.BkgColor = 0x00C0FFC0;
  THotePeintreTest h2(100, 60);
  TPeintreCellules p2(h2);
  const TRect r2 = p2.DrawSarpFontType(cellule, fond, EtatCellule(gdSelected), taCenter, taVerticalCenter, 0x00FFFFFF);
  // The highlight colour is a system colour index; it has to be resolved to a real colour before
  // it can be compared with a pixel.
  const TColor cadre = CouleurSysteme(clHighlightText) & 0xFFFFFF;
  // The frame is read just outside the returned rectangle, at the middle of its left side and then
  // of its top, so it must surround the glyph's background without covering it.
  EXPECT_EQ(h2.Image.Couleur(r2.Left - 1, (r2.Top + r2.Bottom) / 2) & 0xFFFFFF, cadre);
  EXPECT_EQ(h2.Image.Couleur((r2.Left + r2.Right) / 2, r2.Top - 1) & 0xFFFFFF, cadre);
}

TEST_F(PeintreCellulesTest, CellulesDeTotal) {
  THotePeintreTest hote(300, 60);
  TPeintreCellules p(hote);
  hote.PreparerPoliceCellule(hote.Canvas, false);
  const TRect r = RectTaille(0, 0, 120, 24);
  (void)p.DrawTotalCell(r, "12", EtatCellule(gdAlternate2), taRightJustify, tsDarkTotal, fsBold, clNone,
                        taVerticalCenter);
  EXPECT_EQ(hote.Image.Couleur(2, 2) & 0xFFFFFF, 0x776E6Bu);
  // An empty grouping text takes no width, but the rectangle keeps the height of the row.
  EXPECT_EQ(p.DrawStdCumul(r, "", 0, 1, 2, taLeftJustify, fsBold, 0), (TRect{0, 0, 0, 24}));
  // Three numbers, three dates and five empty texts. The empty cells do not count, although they
  // are the most numerous, and the tie at three goes to the numbers.
  std::vector<TypeInfosCell> cellules(11);
  for (int i = 0; i < 3; ++i) cellules[static_cast<size_t>(i)].CreateNombre(i, 0, azDefaut, false);
  for (int i = 3; i < 6; ++i) cellules[static_cast<size_t>(i)].CreateDate(1000 + i, 0, 0);
  for (int i = 6; i < 11; ++i) cellules[static_cast<size_t>(i)].CreateStd("", taLeftJustify, "");
  EXPECT_EQ(TPeintreCellules::TypeDessinDominant(cellules), dwNombre);
}

}  // namespace

// A text too long for its cell ends with an ellipsis, so the reader sees it goes on: the last ink
// of the cell is the ellipsis' dots, low on the line, where a letter cut by the cell's edge would
// rise to the middle of the line. A text that fits is drawn whole.
TEST_F(PeintreCellulesTest, UnTexteTropLongFinitParDesPointsDeSuspension) {
  struct CasCoupe {
    const char* Nom;
    const char* Texte;
    bool Coupe;
  };
  const CasCoupe cas[] = {
      {"TropLong", "Connexion refusée par le serveur distant", true},
      {"TientDansLaCellule", "Connexion", false},
  };
  for (const CasCoupe& k : cas) {
    THotePeintreTest hote(200, 40);
    TPeintreCellules p(hote);
    hote.PreparerPoliceCellule(hote.Canvas, false);
    const TRect cellule = RectTaille(10, 8, 90, 24);
    (void)p.DrawStdCell(cellule, k.Texte, 0, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter);
    // The background is read in the top right corner, above the dots and clear of the letters, so
    // the test needs no knowledge of the palette.
    const TColor fond = hote.Image.Couleur(cellule.Right - 1, cellule.Top + 1) & 0xFFFFFF;
    // The bounds start reversed, at the far edges, so the first pixel of ink sets both; a last
    // column still at -1 means that no ink was found.
    int haut = cellule.Bottom, bas = cellule.Top, derniere = -1;
    for (int x = cellule.Left; x < cellule.Right; ++x)
      for (int y = cellule.Top; y < cellule.Bottom; ++y)
        if ((hote.Image.Couleur(x, y) & 0xFFFFFF) != fond) {
          haut = std::min(haut, y);
          bas = std::max(bas, y);
          // The outer loop goes from left to right, so the value left at the end is the rightmost
          // column with ink.
          derniere = x;
        }
    ASSERT_GE(derniere, 0) << k.Nom << ": nothing drawn";
    int hautDerniere = cellule.Bottom;
    for (int y = cellule.Top; y < cellule.Bottom; ++y)
      if ((hote.Image.Couleur(derniere, y) & 0xFFFFFF) != fond) hautDerniere = std::min(hautDerniere, y);
    // Rows grow downwards, so the dots are in the lowest quarter of the ink. For ink from row 12
    // to row 24 the limit is 24 - 3 = 21: a dot starting at 22 passes, while the final n of
    // Connexion starts higher and does not.
    const bool pointsEnBas = hautDerniere >= bas - (bas - haut) / 4;
    EXPECT_EQ(pointsEnBas, k.Coupe) << k.Nom << ": ink of the last column from row " << hautDerniere << ", text rows "
                                    << haut << ".." << bas;
  }
}
