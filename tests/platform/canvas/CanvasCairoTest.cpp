#include "platform/canvas/CanvasCairo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/canvas/Polices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Commande.h"
#include "DossierTest.h"
#include "platform/fs/DossiersSysteme.h"

#include <pango/pangocairo.h>

namespace {

// Channel distance between two colours.
int Ecart(TColor A, TColor B) {
  return std::max({std::abs(RougeDe(A) - RougeDe(B)), std::abs(VertDe(A) - VertDe(B)), std::abs(BleuDe(A) - BleuDe(B))});
}

TEST(CanvasCairo, CrispRectangleCoversExactlyItsPixels) {
  TImage img(20, 20, clWhite);
  {
    TCanvasImage c(img);
    c.Pen.Color = clBlue;
    c.Brush.Color = clRed;
    c.Rectangle(Rect(2, 3, 12, 10));
  }
  EXPECT_EQ(img.Couleur(2, 3), clBlue);    // outline, top-left pixel
  EXPECT_EQ(img.Couleur(11, 9), clBlue);   // outline, bottom-right pixel (exclusive edges)
  EXPECT_EQ(img.Couleur(12, 9), clWhite);
  EXPECT_EQ(img.Couleur(11, 10), clWhite);
  EXPECT_EQ(img.Couleur(5, 5), clRed);     // fill
  EXPECT_EQ(img.Couleur(1, 3), clWhite);
}

TEST(CanvasCairo, ClearBrushAndClearPenDrawNothing) {
  TImage img(10, 10, clWhite);
  {
    TCanvasImage c(img);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(Rect(0, 0, 10, 10));
    c.FillRect(Rect(0, 0, 10, 10));
  }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(img.Couleur(x, y), clWhite);
}

TEST(CanvasCairo, AntiAliasedModeFollowsTheHalfPixelConvention) {
  TImage img(20, 20, clWhite);
  {
    TCanvasImage c(img);
    c.SetModeLisse(true);
    TChemin ch;
    ch.Rectangle({2, 2, 10, 10});
    c.RemplirChemin(ch, {clBlack});
  }
  // Edges on pixel boundaries: full pixels inside, none outside, no partial coverage.
  EXPECT_EQ(img.Couleur(2, 2), clBlack);
  EXPECT_EQ(img.Couleur(11, 11), clBlack);
  EXPECT_EQ(img.Couleur(12, 12), clWhite);
  EXPECT_EQ(img.Couleur(1, 5), clWhite);
}

TEST(CanvasCairo, ConstantAlphaBlendMixesColours) {
  TImage img(4, 4, clWhite);
  {
    TCanvasImage c(img);
    c.MelangerRect(Rect(0, 0, 4, 4), clBlack, 128);
  }
  EXPECT_LE(Ecart(img.Couleur(1, 1), RGBCouleur(127, 127, 127)), 2);
}

TEST(CanvasCairo, ClipAndRestore) {
  TImage img(10, 10, clWhite);
  {
    TCanvasImage c(img);
    c.Brush.Color = clRed;
    const int n = c.Save();
    c.IntersectClipRect(Rect(0, 0, 5, 5));
    c.FillRect(Rect(0, 0, 10, 10));
    c.Restore(n);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 10));
    c.Brush.Color = clBlue;
    c.FillRect(Rect(8, 8, 10, 10));
  }
  EXPECT_EQ(img.Couleur(4, 4), clRed);
  EXPECT_EQ(img.Couleur(6, 6), clWhite);
  EXPECT_EQ(img.Couleur(9, 9), clBlue);
}

TEST(CanvasCairo, ANarrowedClipComesBackAloneAndLeavesTheBrushAsTheDrawingSetIt) {
  TImage img(10, 10, clWhite);
  {
    TCanvasImage c(img);
    c.Brush.Color = clRed;
    c.RestreindreClip(Rect(0, 0, 5, 5));
    c.FillRect(Rect(0, 0, 10, 10));
    c.Brush.Color = clBlue;
    c.RendreClip();
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(c.Brush.Color, clBlue);
    c.FillRect(Rect(8, 8, 10, 10));
  }
  EXPECT_EQ(img.Couleur(4, 4), clRed);
  EXPECT_EQ(img.Couleur(6, 6), clWhite);
  EXPECT_EQ(img.Couleur(9, 9), clBlue);
}

// A rectangle less another: the parts left, which cover it exactly with the common part.
TEST(Geometrie, ARectangleLessAnotherLeavesDisjointPartsThatCoverTheRest) {
  struct TCas {
    const char* Nom;
    TRect B;
    size_t Parts;
  } cas[] = {{"inside", Rect(2, 3, 6, 7), 4},       {"holding", Rect(-1, -1, 20, 20), 0},
             {"apart", Rect(30, 30, 40, 40), 1},    {"left band", Rect(0, 0, 3, 10), 1},
             {"corner", Rect(5, 5, 20, 20), 2},     {"across", Rect(-5, 4, 20, 6), 2},
             {"empty", Rect(3, 3, 3, 3), 1}};
  const TRect a = Rect(0, 0, 10, 10);
  for (const TCas& k : cas) {
    SCOPED_TRACE(k.Nom);
    std::vector<TRect> reste{Rect(50, 50, 51, 51)};  // added to, never emptied
    EXPECT_EQ(SoustraireRect(a, k.B, reste), static_cast<int>(k.Parts));
    ASSERT_EQ(reste.size(), k.Parts + 1);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const TRect p = Rect(x, y, x + 1, y + 1);
        int fois = 0;
        for (size_t i = 1; i < reste.size(); ++i) fois += !IntersectionRect(reste[i], p).IsEmpty();
        EXPECT_EQ(fois, IntersectionRect(k.B, p).IsEmpty() ? 1 : 0) << x << "," << y;
      }
  }
  std::vector<TRect> rien;
  EXPECT_EQ(SoustraireRect(Rect(4, 4, 4, 9), a, rien), 0);
  EXPECT_TRUE(rien.empty());
}

// Texts drawn together give the very pixels of a TextOut of each: plain, bold and italic words,
// underlined ones, a glyph the font lacks, a word outside the clip, a solid brush, and two lines.
struct TCasTextes {
  const char* Nom;
  TFontStyles Style;
  TBrushStyle Pinceau;
  std::vector<std::pair<TPoint, std::string>> Morceaux;
};

class TextesEnUneFois : public ::testing::TestWithParam<TCasTextes> {};

TEST_P(TextesEnUneFois, DrawTheSamePixelsAsATextOutOfEach) {
  const TCasTextes& cas = GetParam();
  auto dessiner = [&](bool AEnsemble) {
    TImage img(220, 60, clWhite);
    TCanvasImage c(img);
    c.Font.Name = "Arial";
    c.Font.Height = -11;
    c.Font.Color = RGBCouleur(20, 60, 160);
    c.Font.Style = cas.Style;
    c.Brush.Style = cas.Pinceau;
    c.Brush.Color = RGBCouleur(250, 240, 200);
    c.IntersectClipRect(Rect(0, 0, 200, 60));
    std::vector<TCanvas::TMorceauTexte> m;
    for (const auto& [p, t] : cas.Morceaux) m.push_back({p.X, p.Y, t});
    if (AEnsemble) c.TextesOut(m);
    else
      for (const auto& x : m) c.TextOut(x.X, x.Y, x.Texte);
    c.Terminer();
    return img;
  };
  const TImage un = dessiner(false), ensemble = dessiner(true);
  int encre = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 220; ++x) {
      ASSERT_EQ(ensemble.Couleur(x, y), un.Couleur(x, y)) << x << "," << y;
      encre += un.Couleur(x, y) != clWhite;
    }
  EXPECT_GT(encre, 30);
}

const std::vector<std::pair<TPoint, std::string>> KLigne = {{{2, 3}, "Le "}, {{16, 3}, "service "}, {{60, 3}, "répond."}};

INSTANTIATE_TEST_SUITE_P(
    CanvasCairo, TextesEnUneFois,
    ::testing::Values(TCasTextes{"Plain", 0, TBrushStyle::bsClear, KLigne}, TCasTextes{"Bold", fsBold, TBrushStyle::bsClear, KLigne},
                      TCasTextes{"Italic", fsItalic, TBrushStyle::bsClear, KLigne},
                      TCasTextes{"Underlined", fsUnderline, TBrushStyle::bsClear, KLigne},
                      TCasTextes{"SolidBrush", 0, TBrushStyle::bsSolid, KLigne},
                      TCasTextes{"MissingGlyphAndOutsideTheClip", 0, TBrushStyle::bsClear,
                                 {{{2, 3}, "a\uE000b "}, {{300, 3}, "dehors"}, {{40, 3}, "après"}, {{2, 30}, "deuxième ligne"}}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST(CanvasCairo, TextIsMeasuredAndDrawnWithThePinnedFonts) {
  TImage img(200, 40, clWhite);
  TCanvasImage c(img);
  c.Font.Name = "Arial";
  c.Font.Height = -11;
  c.Font.Color = clBlack;
  const TSize e = c.TextExtent("Bonjour");
  EXPECT_GT(e.cx, 30);
  EXPECT_LT(e.cx, 50);
  EXPECT_EQ(e.cy, 13);
  c.Brush.Style = TBrushStyle::bsClear;
  c.TextOut(0, 0, "Bonjour");
  c.Terminer();
  int encre = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < e.cx; ++x) encre += img.Couleur(x, y) != clWhite;
  EXPECT_GT(encre, 20);
  const auto limites = c.LimitesEncre("Bonjour");
  ASSERT_TRUE(limites.has_value());
  EXPECT_GE(limites->Top, 0);
  EXPECT_LE(limites->Bottom, 13);
  EXPECT_FALSE(c.LimitesEncre("   ").has_value());
}

TEST(CanvasPdf, WritesADocumentOfPages) {
  const std::string chemin = ::testing::TempDir() + "canvas_test.pdf";
  {
    TCanvasPdf c(chemin, {794, 1123});
    c.Font.Color = clBlack;
    c.TextOut(40, 40, "Page 1");
    c.Rectangle(Rect(40, 80, 200, 120));
    c.NouvellePage();
    c.TextOut(40, 40, "Page 2");
  }
  std::FILE* f = std::fopen(chemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char entete[5] = {0};
  ASSERT_EQ(std::fread(entete, 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_STREQ(entete, "%PDF");
  std::remove(chemin.c_str());
}

TEST(Polices, NamedFacesMapOntoMetricCompatibleFonts) {
  EXPECT_NE(FichierPolicePour("Arial").find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Arial", true).find("LiberationSans-Bold"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Courier New").find("LiberationMono"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Calibri").find("Carlito"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Tahoma").find("DejaVuSans"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Une police inconnue").find("LiberationSans"), std::string::npos);
}

// Glyphs of the pinned face's text that no font of the program's set can draw (shown as boxes).
int GlyphesInconnus(const std::string& ATexte) {
  PangoContext* contexte = pango_font_map_create_context(CartePolices());
  PangoLayout* mise = pango_layout_new(contexte);
  PangoFontDescription* police = pango_font_description_from_string("Liberation Sans 12");
  pango_layout_set_font_description(mise, police);
  pango_layout_set_text(mise, ATexte.c_str(), -1);
  const int inconnus = pango_layout_get_unknown_glyphs_count(mise);
  pango_font_description_free(police);
  g_object_unref(mise);
  g_object_unref(contexte);
  return inconnus;
}

TEST(Polices, TextOutsideTheInterfaceFaceFallsBackOnTheOtherDebianFonts) {
  // Japanese: drawn by a Japanese font of the machine when there is one (fonts-vlgothic in CI).
  if (std::filesystem::exists("/usr/share/fonts/truetype/vlgothic")) {
    EXPECT_EQ(GlyphesInconnus("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), 0);
  }
  EXPECT_EQ(GlyphesInconnus("Acc\xC3\xA8s"), 0);
  // The icon font of the folders is not part of the set.
  EXPECT_EQ(FichierPolicePour("FontAwesome").find("font-awesome"), std::string::npos);
  // The named faces keep their fonts.
  EXPECT_NE(FichierPolicePour("Arial").find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(FichierPolicePour("Une police inconnue").find("LiberationSans"), std::string::npos);
}

// Two runs of this test program started together prepare their fonts in a new private temporary
// folder and end with _exit (as a killed or crashed process ends: no exit handler runs); a third
// one comes after them. All three use the one font folder of the user, where nothing of any
// process remains, and the later one finds the font file and the cache the first ones wrote.
TEST(Polices, ProcessesShareTheUsersFontFolderAndLeaveNothingOfTheirOwn) {
  if (std::getenv("SOLVARD_TEST_POLICES_ENFANT")) {
    const std::string ligne = "police=" + FichierPolicePour(KNomPoliceSymboles) + "\n";
    (void)!::write(1, ligne.data(), ligne.size());
    ::_exit(PoliceSymbolesDisponible() ? 0 : 1);
  }
  testsolvard::TDossierTemporaireTest tmp("essai-polices");
  const std::string polices = tmp.Chemin() + "/solvard-" + std::to_string(::getuid()) + "/polices";
  const std::string lancer = "env -u XDG_RUNTIME_DIR TMPDIR='" + tmp.Chemin() + "' SOLVARD_TEST_POLICES_ENFANT=1 '" +
                             CheminExecutable() + "' --gtest_filter=Polices.ProcessesShareTheUsersFontFolderAndLeaveNothingOfTheirOwn";
  auto fichiers = [](const std::string& ASortie) {
    std::vector<std::string> r;
    std::istringstream lignes(ASortie);
    for (std::string l; std::getline(lignes, l);)
      if (l.rfind("police=", 0) == 0) r.push_back(l.substr(7));
    return r;
  };
  auto contenu = [&] {
    std::set<std::string> r;
    for (const auto& f : std::filesystem::directory_iterator(polices)) r.insert(f.path().filename().string());
    return r;
  };

  const std::string ensemble =
      ExecuterCommande(lancer + " & p1=$!; " + lancer + " & p2=$!; wait $p1; c1=$?; wait $p2; echo \"codes=$c1,$?\"");
  EXPECT_NE(ensemble.find("codes=0,0"), std::string::npos) << ensemble;
  const auto deux = fichiers(ensemble);
  ASSERT_EQ(deux.size(), 2u) << ensemble;
  EXPECT_EQ(deux[0], deux[1]);
  EXPECT_EQ(std::filesystem::path(deux[0]).parent_path(), polices);
  EXPECT_EQ(std::filesystem::path(deux[0]).filename().string().rfind("sarpfont-", 0), 0u) << deux[0];
  // The private folder holds the font folder alone; the font folder the font and fontconfig's cache.
  std::set<std::string> prive;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(polices).parent_path()))
    prive.insert(f.path().filename().string());
  EXPECT_EQ(prive, std::set<std::string>{"polices"});
  const auto apres = contenu();
  for (const auto& f : apres)
    EXPECT_TRUE(f == std::filesystem::path(deux[0]).filename() || f.find(".cache-") != std::string::npos) << f;
  EXPECT_GT(apres.size(), 1u) << "fontconfig keeps its cache there";
  struct stat avant {};
  ASSERT_EQ(::stat(deux[0].c_str(), &avant), 0);

  const std::string plusTard = ExecuterCommande(lancer + "; echo \"codes=$?\"");
  EXPECT_NE(plusTard.find("codes=0"), std::string::npos) << plusTard;
  EXPECT_EQ(fichiers(plusTard), std::vector<std::string>{deux[0]});
  struct stat ensuite {};
  ASSERT_EQ(::stat(deux[0].c_str(), &ensuite), 0);
  EXPECT_EQ(ensuite.st_ino, avant.st_ino) << "the font file is written once";
  EXPECT_EQ(contenu(), apres);
}

}  // namespace

namespace {
int PixelsEncres(const TImage& AImage, const TRect& AZone) {
  int n = 0;
  for (int y = AZone.Top; y < AZone.Bottom; ++y)
    for (int x = AZone.Left; x < AZone.Right; ++x) n += AImage.Couleur(x, y) != clWhite;
  return n;
}
}  // namespace

// A word is drawn as its glyph run, an underlined one with its line; a text wholly outside the clip
// is skipped while one across the clip's edge keeps its visible part.
TEST(CanvasCairo, TextAcrossTheClipIsDrawnAndTextOutsideItIsSkipped) {
  InitialiserPolices();
  TImage simple(120, 30, clWhite), souligne(120, 30, clWhite);
  {
    TCanvasImage c(simple);
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(2, 2, "Bonjour");
    TCanvasImage s(souligne);
    s.Brush.Style = TBrushStyle::bsClear;
    s.Font.Style = fsUnderline;
    s.TextOut(2, 2, "Bonjour");
  }
  EXPECT_GT(PixelsEncres(simple, Rect(0, 0, 120, 30)), 20);
  EXPECT_GT(PixelsEncres(souligne, Rect(0, 0, 120, 30)), PixelsEncres(simple, Rect(0, 0, 120, 30)) + 20);
  TImage coupe(120, 60, clWhite);
  {
    TCanvasImage c(coupe);
    c.Brush.Style = TBrushStyle::bsClear;
    c.IntersectClipRect(Rect(0, 0, 120, 30));
    c.TextOut(2, 24, "Bonjour");   // its top rows inside the clip
    c.TextOut(2, 500, "Bonjour");  // far below
    c.TextOut(-400, 2, "Bonjour"); // far left
  }
  EXPECT_GT(PixelsEncres(coupe, Rect(0, 24, 120, 30)), 0);
  EXPECT_EQ(PixelsEncres(coupe, Rect(0, 30, 120, 60)), 0);
  EXPECT_EQ(PixelsEncres(coupe, Rect(0, 0, 120, 24)), 0);
}
