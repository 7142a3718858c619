// Drawing: the measuring pass paints nothing and agrees with the painting pass; reference pictures
// on an image surface; multi-page printing onto the PDF surface; repainting one node.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "OutilsTestHtml.h"
#include "VerificationsTest.h"
#include "core/OptionsLibrairies.h"
#include "graphics/DebuggerListeImage.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/canvas/CanvasCairo.h"
#include "html/VrHTMLUtils.h"
#include "platform/rtl/Base64.h"
#include "platform/rtl/Ressources.h"
#include <unistd.h>

namespace {

const char* const KDocumentComplet =
    "<h2>Heading</h2><p>Some <b>bold</b>, <i>italic</i> and <a href=\"http://x\">linked</a> text that wraps over the "
    "width of the box, with <span style=\"background-color:#FFE0A0\">a marked run</span>.</p>"
    "<ul><li>first</li><li>second<ol type=\"i\"><li>one</li><li>two</li></ol></li></ul>"
    "<table border=\"1\" cellpadding=\"3\"><tr><th>Name</th><th>Value</th></tr><tr><td>alpha</td><td style=\"text-align:right\">12</td></tr>"
    "<tr><td colspan=\"2\" style=\"background-color:#E0F0FF\">spanning both</td></tr></table>"
    "<p style=\"text-align:center\">centred <sarpfont sarpcode=\"&#xF00C;\" style=\"color:green\"/> glyph</p>"
    "<div style=\"margin:4px 8px;padding:4px;border:1px solid #808080\"><img resourceid=\"carre\"/> picture "
    "<input type=\"checkbox\" checked/> <input type=\"text\" value=\"field\"/></div>";

struct TGeometrie {
  std::vector<std::vector<TRect>> Blocs;
  TRect Resultat;
};

TGeometrie Geometrie(THtmlDocument& ADoc, const TRect& AResultat) {
  TGeometrie g;
  g.Resultat = AResultat;
  for (auto* n : ADoc.FlatChildNodes())
    if (n->EstBlock()) g.Blocs.push_back(n->FRects);
  return g;
}

TEST(PasseMesure, PaintsNothingAndAgreesWithThePaintingPass) {
  THtmlDocument doc;
  doc.SetCacheImages(CacheImagesTest());
  doc.SetHTMLString(KDocumentComplet);
  TCanvasEnregistreur canvas({320, 2000});
  TypeDrawErrors e = 0;
  const TRect mesure = doc.Draw(canvas, Rect(0, 0, 320, 2000), Options({doCalcSize}), e);
  for (const auto& appel : canvas.Appels()) {
    EXPECT_EQ("DrawText", appel.Nom) << "the measuring pass painted: " << appel.Nom;
    EXPECT_TRUE(appel.Flags & DT_CALCRECT) << appel.Texte;
  }
  const TGeometrie g1 = Geometrie(doc, mesure);
  canvas.Vider();
  const TRect peint = doc.Draw(canvas, Rect(0, 0, 320, 2000), 0, e);
  EXPECT_FALSE(canvas.AppelsDe("FillRect").empty());
  const TGeometrie g2 = Geometrie(doc, peint);
  EXPECT_EQ(g1.Resultat, g2.Resultat);
  ASSERT_EQ(g1.Blocs.size(), g2.Blocs.size());
  for (size_t i = 0; i < g1.Blocs.size(); ++i) EXPECT_EQ(g1.Blocs[i], g2.Blocs[i]) << "block " << i;
  EXPECT_FALSE(e & (1u << deNotFinished));
}

TEST(PasseMesure, ReturnsTheHeightAndReportsWhatDoesNotFit) {
  THtmlDocument doc;
  doc.SetHTMLString("<p>one</p>");
  TCanvasEnregistreur canvas;
  TypeDrawErrors e = 0;
  // 3 of margin, an empty line, the line, an empty line, 3 of margin: lines are 13 + 3.
  EXPECT_EQ(Rect(0, 0, 24, 3 + 16 * 3 + 3), doc.Draw(canvas, Rect(0, 0, 300, 500), Options({doCalcSize}), e));
  EXPECT_EQ(Rect(0, 0, 24, 3 + 16 + 3), doc.Draw(canvas, Rect(0, 0, 300, 500), Options({doCalcSize, doCompactMode}), e));
  doc.SetHTMLString("");
  EXPECT_EQ(Rect(5, 7, 300, 7), doc.Draw(canvas, Rect(5, 7, 300, 500), 0, e));
  doc.SetHTMLString("many words that will never fit in the little box");
  doc.Draw(canvas, Rect(0, 0, 60, 30), 0, e);
  EXPECT_TRUE(e & (1u << deNotFinished));
  EXPECT_FALSE(doc.FlatChildNodes()[0]->FullyVisible());
}

// Reference pictures: fonts are pinned by the program's own font set-up. A failing comparison
// writes "<name>.obtenu.png"; SOLVARD_REGENERER_IMAGES=1 writes the references again.
struct CasImage {
  const char* Nom;
  int Largeur, Hauteur;
  const char* Html;
  // Pixels that may differ, per ten thousand: less where a small mend, a space between two
  // controls, must show.
  int PourDixMille = 50;
};

class ImagesHtml : public ::testing::TestWithParam<CasImage> {};

TEST_P(ImagesHtml, MatchesItsReferenceWithinTolerance) {
  const auto& c = GetParam();
  TImage obtenu(c.Largeur, c.Hauteur, clWhite);
  {
    TCanvasImage canvas(obtenu);
    THtmlDocument doc;
    doc.SetCacheImages(CacheImagesTest());
    doc.SetHTMLString(c.Html);
    TypeDrawErrors e = 0;
    doc.Draw(canvas, Rect(0, 0, c.Largeur, c.Hauteur), 0, e);
    canvas.Terminer();
  }
  const auto reference = DossierSourceHtml() / "references" / (std::string(c.Nom) + ".png");
  const char* regenerer = std::getenv("SOLVARD_REGENERER_IMAGES");
  if (regenerer && std::string(regenerer) == "1") {
    obtenu.EnregistrerPng(reference.string());
    GTEST_SKIP() << "reference written: " << reference;
  }
  const std::string sortie = std::string(c.Nom) + ".obtenu.png";
  ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference " << reference;
  const TImage attendu = TImage::DepuisFichier(reference.string());
  ASSERT_EQ(attendu.Width(), obtenu.Width());
  ASSERT_EQ(attendu.Height(), obtenu.Height());
  // A pixel differs when a channel moves by more than 64; at most 0.5 % of the pixels may, or
  // the case's own limit.
  int differents = 0;
  for (int y = 0; y < obtenu.Height(); ++y)
    for (int x = 0; x < obtenu.Width(); ++x) {
      const TColor a = obtenu.Couleur(x, y), b = attendu.Couleur(x, y);
      differents += std::max({std::abs(RougeDe(a) - RougeDe(b)), std::abs(VertDe(a) - VertDe(b)), std::abs(BleuDe(a) - BleuDe(b))}) > 64;
    }
  const int limite = obtenu.Width() * obtenu.Height() * c.PourDixMille / 10000;
  if (differents > limite) {
    obtenu.EnregistrerPng(sortie);
    FAIL() << differents << " pixels differ (at most " << limite << "); picture written to " << std::filesystem::absolute(sortie);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ImagesHtml,
    ::testing::Values(CasImage{"document", 340, 420, KDocumentComplet, 5},
                      CasImage{"boite_message", 300, 90,
                               "<b>Connexion impossible</b><br/>Le service ne répond pas. Consultez "
                               "<a href=\"http://aide\">l'aide</a>.<table border=\"1\"><tr><td>Code</td><td>0x80072EE2</td></tr></table>"},
                      CasImage{"justifie_liste", 260, 200,
                               "<p style=\"text-align:justify\">Justified text spreads its words so that every line but the "
                               "last one ends on the right edge of the box.</p><ol type=\"A\"><li>first</li><li>second</li></ol>"
                               "<ul><li>disc</li><li>more<ul><li>square</li></ul></li></ul>"},
                      CasImage{"saisies", 400, 130,
                               "<input type=\"text\" value=\"typed\"/> <input type=\"checkbox\" checked/> <input type=\"radio\" checked/> "
                               "<input type=\"toggleswitch\" checked/> <input type=\"button\" value=\"OK\"/> <input type=\"chips\" value=\"chip\"/> <input type=\"chips\" value=\"pastille\" resourceid=\"carre\"/>"
                               " <input type=\"button\" value=\"Save\" resourceid=\"carre\"/> <input type=\"button\" sarpcode=\"&#xF00C;\"/>"
                               "<br/><select><option>One</option><option>Two</option></select> <textarea rows=\"2\" cols=\"12\">some text</textarea>"
                               "<br/><span style=\"transform:rotate(0deg)\">plain</span> <del>struck</del> <ins>inserted</ins> <code>mono</code>"}),
    [](const auto& info) { return std::string(info.param.Nom); });

// Inline rendering at 96 and 192 pixels per inch, in the light and the dark theme (on the form's
// colour): inline margins and borders, rules, a select, a text area after text and a picture at its
// own size, against references of both resolutions and both themes.
TEST(ImagesHtmlResolution, InlineRenderingMatchesItsReferencesAtBothResolutionsAndThemes) {
  testsolvard::TGardeReglage garde([] { OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false; });
  const char* const html =
      "<p>a<span style=\"margin-left:20px;border:1px solid #808080;padding:0 4px\">span</span>b "
      "<a href=\"http://x\" style=\"margin-left:10px\">link</a></p>"
      "<hr style=\"width:100px\"/><hr style=\"margin-left:20px;margin-right:40px\"/>"
      "<p>Pays <select><option>One</option><option>Three</option></select> <img resourceid=\"carre\"/></p>"
      "<p>before <textarea rows=\"2\" cols=\"8\">area</textarea>after</p>";
  for (const bool sombre : {false, true})
  for (const int dpi : {96, 192}) {
    OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = sombre;
    const int f = dpi / 96;
    TImage obtenu(300 * f, 230 * f, sombre ? CouleurSysteme(CouleurFondForme()) : clWhite);
    {
      TCanvasImage canvas(obtenu);
      canvas.Font.PixelsPerInch = dpi;
      THtmlDocument doc;
      doc.SetCacheImages(CacheImagesTest());
      doc.SetHTMLString(html);
      TypeDrawErrors e = 0;
      doc.Draw(canvas, Rect(0, 0, obtenu.Width(), obtenu.Height()), 0, e);
      canvas.Terminer();
    }
    const std::string nom = "en_ligne_" + std::to_string(dpi) + (sombre ? "_sombre" : "");
    const auto reference = DossierSourceHtml() / "references" / (nom + ".png");
    const char* regenerer = std::getenv("SOLVARD_REGENERER_IMAGES");
    if (regenerer && std::string(regenerer) == "1") {
      obtenu.EnregistrerPng(reference.string());
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(reference)) << "no reference " << reference;
    const TImage attendu = TImage::DepuisFichier(reference.string());
    ASSERT_EQ(attendu.Width(), obtenu.Width());
    int differents = 0;
    for (int y = 0; y < obtenu.Height(); ++y)
      for (int x = 0; x < obtenu.Width(); ++x) {
        const TColor a = obtenu.Couleur(x, y), b = attendu.Couleur(x, y);
        differents += std::max({std::abs(RougeDe(a) - RougeDe(b)), std::abs(VertDe(a) - VertDe(b)), std::abs(BleuDe(a) - BleuDe(b))}) > 64;
      }
    if (differents > obtenu.Width() * obtenu.Height() / 200) {
      obtenu.EnregistrerPng(nom + ".obtenu.png");
      ADD_FAILURE() << differents << " pixels differ at " << dpi << " dpi; picture written to " << std::filesystem::absolute(nom + ".obtenu.png");
    }
  }
}

std::string Executer(const std::string& ACommande) {
  std::string sortie;
  FILE* p = popen(ACommande.c_str(), "r");
  if (!p) return sortie;
  char tampon[4096];
  size_t n;
  while ((n = fread(tampon, 1, sizeof tampon, p)) > 0) sortie.append(tampon, n);
  pclose(p);
  return sortie;
}

TEST(ImpressionPdf, CutsPagesAtLinesAndThePdfShowsTheText) {
  std::string html = "<h1>Report</h1>";
  for (int i = 1; i <= 60; ++i) html += "<p>Paragraph number " + std::to_string(i) + " of the printed report.</p>";
  html += "<table border=\"1\">";
  for (int i = 1; i <= 30; ++i) html += "<tr><td>row " + std::to_string(i) + "</td><td>value</td></tr>";
  html += "</table>The end";
  THtmlDocument doc;
  doc.SetHTMLString(html);
  const auto dossier = std::filesystem::temp_directory_path() / ("solvard-html-" + std::to_string(getpid()));
  std::filesystem::create_directories(dossier);
  const auto pdf = dossier / "rapport.pdf";
  int pages = 0;
  {
    TCanvasPdf canvas(pdf.string(), {794, 1123});
    pages = ImprimerDocumentPdf(doc, canvas, {794, 1123}, 48);
  }
  // 60 paragraphs of 48 pixels and 30 rows do not fit on one A4 page.
  ASSERT_GE(pages, 3);
  EXPECT_EQ(static_cast<size_t>(pages), doc.PagesHeights().size());
  // Every cut lies on a line: each page height is a whole number of 16-pixel lines or table rows.
  for (size_t i = 0; i + 1 < doc.PagesHeights().size(); ++i) EXPECT_LE(doc.PagesHeights()[i], 1123 - 2 * 48);
  const std::string texte = Executer("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(std::string::npos, texte.find("Report"));
  EXPECT_NE(std::string::npos, texte.find("Paragraph number 1 of"));
  EXPECT_NE(std::string::npos, texte.find("Paragraph number 60 of"));
  EXPECT_NE(std::string::npos, texte.find("row 30"));
  EXPECT_NE(std::string::npos, texte.find("The end"));
  // Nothing is printed twice or cut: every line appears whole on one page only.
  auto compter = [&](const std::string& AMotif) {
    size_t n = 0;
    for (size_t p = texte.find(AMotif); p != std::string::npos; p = texte.find(AMotif, p + 1)) ++n;
    return n;
  };
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(1u, compter("Paragraph number " + std::to_string(i) + " of the printed report.")) << i;
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(1u, compter("row " + std::to_string(i) + " ")) << i;
  EXPECT_EQ(static_cast<size_t>(pages - 1), static_cast<size_t>(std::count(texte.begin(), texte.end(), '\f')) - 1);
  Executer("pdftoppm -r 48 -png '" + pdf.string() + "' '" + (dossier / "page").string() + "' 2>/dev/null");
  int images = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier))
    if (e.path().extension() == ".png") {
      ++images;
      const TImage page = TImage::DepuisFichier(e.path().string());
      int encre = 0;
      for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) encre += RougeDe(page.Couleur(x, y)) < 128;
      EXPECT_GT(encre, 50) << e.path();
    }
  EXPECT_EQ(pages, images);
  if (!std::getenv("SOLVARD_GARDER_PDF")) std::filesystem::remove_all(dossier);
}

TEST(PasseMesure, TheHostPaintsTheBackgroundWhenItAsks) {
  THtmlDocument doc;
  doc.SetHTMLString("x");
  doc.SetColorBack(RGBCouleur(255, 255, 0));
  int appels = 0;
  TCanvasEnregistreur canvas;
  // The host paints over the page once it is filled: the document's own background gives way to
  // it, the light colour is under it.
  doc.OnBackgroundReady = [&](THtmlDocument&, TCanvas&, const TRect& R) {
    ++appels;
    EXPECT_EQ(Rect(0, 0, 100, 50), R);
    const auto remplis = canvas.AppelsDe("FillRect");
    ASSERT_EQ(1u, remplis.size());
    EXPECT_EQ(TColor(0x00FFFFFF), remplis[0].Brush.Color);
  };
  TypeDrawErrors e = 0;
  doc.SetCouleursAuto(false);
  doc.SetHTMLString("x");
  doc.SetColorBack(RGBCouleur(255, 255, 0));
  doc.Draw(canvas, Rect(0, 0, 100, 50), 0, e);
  EXPECT_EQ(1, appels);
  for (const TAppelCanvas& a : canvas.AppelsDe("FillRect")) EXPECT_NE(RGBCouleur(255, 255, 0), a.Brush.Color);
  doc.Draw(canvas, Rect(0, 0, 100, 50), Options({doCalcSize}), e);
  EXPECT_EQ(1, appels);
}

TEST(ImpressionPdf, MultiPagePaintingWithoutPageHeightsIsRefused) {
  THtmlDocument doc;
  doc.SetHTMLString("x");
  TCanvasEnregistreur canvas;
  TypeDrawErrors e = 0;
  EXPECT_THROW(doc.Draw(canvas, Rect(0, 0, 100, 100), Options({doMultiPages}), e), EMultiPageException);
  EXPECT_NO_THROW(doc.Draw(canvas, Rect(0, 0, 100, 100), Options({doMultiPages, doCalcSize}), e));
}

TEST(ImpressionPdf, DrawingAPagePastThePageHeightsAnswersNotFinished) {
  std::string html;
  for (int i = 1; i <= 20; ++i) html += "<p>Paragraph " + std::to_string(i) + "</p>";
  THtmlDocument doc;
  doc.SetHTMLString(html);
  TCanvasEnregistreur canvas;
  TypeDrawErrors e = 0;
  doc.GetPagesHeights({100}, 100);
  doc.Draw(canvas, Rect(0, 0, 300, 120), Options({doMultiPages}), e);
  ASSERT_TRUE(e & (1u << deNotFinished));
  ASSERT_EQ(1, doc.DernierePasse().PageIndex);
  canvas.Vider();
  e = 0;
  EXPECT_NO_THROW(doc.Draw(canvas, Rect(0, 0, 300, 120), Options({doMultiPages}), e));
  EXPECT_TRUE(e & (1u << deNotFinished));
  EXPECT_EQ(1, doc.DernierePasse().PageIndex) << "no page is counted past the heights given";
  EXPECT_TRUE(canvas.AppelsDe("TextOut").empty());
}

TEST(RedessinNoeud, RepaintsOneInputInItsPlace) {
  THtmlDocument doc;
  doc.SetHTMLString("text <input type=\"checkbox\"/> more");
  TCanvasEnregistreur canvas;
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 100), 0, e);
  auto* input = static_cast<THtmlInLine*>(doc.FlatChildNodes()[1]);
  const auto rects = input->Rects();
  input->SetChecked(true);
  EXPECT_TRUE(input->FContentModified);
  canvas.Vider();
  doc.ReDrawNode(input);
  EXPECT_EQ(rects, input->Rects());
  EXPECT_FALSE(canvas.Appels().empty());
  EXPECT_TRUE(canvas.AppelsDe("TextOut").empty());
}

}  // namespace

namespace {
// Two pixels, red then blue, as a GIF.
const std::vector<uint8_t> KGif2x1 = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
                                      0x00, 0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                      0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};

const TImage* ImageDe(THtmlDocument& ADoc, size_t AIndex) {
  size_t n = 0;
  for (THtmlContent* c : ADoc.FlatChildNodes())
    if (ADoc.TestInLineType(c, EnsembleInLines({hiImg})) && n++ == AIndex) return static_cast<THtmlInLine*>(c)->Picture();
  return nullptr;
}
}  // namespace

// GIF data are decoded (through gdk-pixbuf); Windows metafiles stay out and leave the element
// without a picture, which shows nothing.
TEST(ImagesDonnees, GifDataShowsAndMetafilesStayOut) {
  THtmlDocument doc;
  doc.SetHTMLString("<img src=\"data:image/gif;base64," + Base64Encoder(KGif2x1) + "\"/><img src=\"data:image/x-wmf;base64,AQAJAAAD\"/>");
  ASSERT_TRUE(doc.PrepareDocument());
  const TImage* gif = ImageDe(doc, 0);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Width(), 2);
  EXPECT_EQ(gif->Couleur(1, 0), RGBCouleur(0, 0, 255));
  EXPECT_EQ(ImageDe(doc, 1), nullptr);
}

// A picture written in each format we write shows back, drawn at its place, when its element is
// read; GIF data (not written here) decoded too. A bitmap is transparent where it has the colour
// of its bottom-left pixel, as the other formats are not.
struct TCasFormatImage {
  const char* Nom;
  TypeImageFormat Format;
  int Tolerance;  // JPEG is lossy
  bool FondEnBasAGauche;
};

class FormatsImages : public ::testing::TestWithParam<TCasFormatImage> {};

TEST_P(FormatsImages, APictureWrittenInTheFormatShowsBack) {
  const TCasFormatImage& cas = GetParam();
  // Four quarters of 8 x 8: red, green / yellow, blue.
  TImage source(16, 16, clWhite);
  source.RemplirRect(Rect(0, 0, 8, 8), clRed);
  source.RemplirRect(Rect(8, 0, 16, 8), clLime);
  source.RemplirRect(Rect(0, 8, 8, 16), TColor(0x0000FFFF));
  source.RemplirRect(Rect(8, 8, 16, 16), clBlue);
  const std::string element = ImageVersBaliseImg(&source, cas.Format, {}, "", "");
  ASSERT_NE(element.find(DataUriPrefixes[cas.Format]), std::string::npos) << element.substr(0, 80);
  THtmlDocument doc;
  doc.SetDocMargin(0);
  doc.SetHTMLString(element);
  TImage image(40, 30, clWhite);
  TCanvasImage canvas(image);
  TypeDrawErrors e = 0;
  (void)doc.Draw(canvas, Rect(0, 0, 40, 30), Options({doDoNotEraseBkg}), e);
  canvas.Terminer();
  if (const char* d = std::getenv("SOLVARD_IMAGES_TEST")) image.EnregistrerPng(std::string(d) + "/format_" + cas.Nom + ".png");
  const TImage* lue = ImageDe(doc, 0);
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ(lue->Width(), 16);
  EXPECT_EQ(lue->Height(), 16);
  TRect boite;
  for (THtmlContent* n : doc.FlatChildNodes())
    if (doc.TestInLineType(n, EnsembleInLines({hiImg})) && !n->FRects.empty()) boite = n->FRects[0];
  ASSERT_EQ(boite.Width(), 16);
  ASSERT_EQ(boite.Height(), 16);
  auto proche = [&](int AX, int AY, TColor AAttendue) {
    const TColor c = image.Couleur(boite.Left + AX, boite.Top + AY);
    return std::abs(RougeDe(c) - RougeDe(AAttendue)) <= cas.Tolerance && std::abs(VertDe(c) - VertDe(AAttendue)) <= cas.Tolerance &&
           std::abs(BleuDe(c) - BleuDe(AAttendue)) <= cas.Tolerance;
  };
  EXPECT_TRUE(proche(3, 3, clRed));
  EXPECT_TRUE(proche(12, 3, clLime));
  EXPECT_TRUE(proche(3, 12, cas.FondEnBasAGauche ? clWhite : TColor(0x0000FFFF)));
  EXPECT_TRUE(proche(12, 12, clBlue));
  EXPECT_EQ(image.Couleur(boite.Right + 2, boite.Top + 8), clWhite) << "nothing drawn past the picture";
}

INSTANTIATE_TEST_SUITE_P(ImagesDonnees, FormatsImages,
                         ::testing::Values(TCasFormatImage{"png", ifPng, 0, false}, TCasFormatImage{"jpeg", ifJpg, 40, false},
                                           TCasFormatImage{"tiff", ifTiff, 0, false}, TCasFormatImage{"bmp", ifBmp, 0, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Formats we do not write give no element, as a missing picture does.
TEST(ImagesDonnees, NoElementForAFormatNotWrittenHere) {
  TImage source(4, 4, clRed);
  for (TypeImageFormat f : {ifGif, ifWmf, ifEmf}) EXPECT_EQ(ImageVersBaliseImg(&source, f, {}, "", ""), "");
  TImage vide;
  EXPECT_EQ(ImageVersBaliseImg(&vide, ifJpg, {}, "", ""), "");
}

// A resource named by "resourceid" that is no PNG: its JPEG, else (missing or unreadable) its bitmap.
TEST(ImagesDonnees, AResourceIdFallsBackToTheJpegThenTheBitmapResource) {
  // A 24-bit bitmap of 4 × 5 green pixels, bottom-up, rows padded to 4 bytes.
  std::vector<uint8_t> bmp(54 + 5 * 12, 0);
  auto mot = [&](size_t AOu, uint32_t AValeur) {
    for (int i = 0; i < 4; ++i) bmp[AOu + i] = static_cast<uint8_t>(AValeur >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  mot(2, static_cast<uint32_t>(bmp.size()));
  mot(10, 54);
  mot(14, 40);
  mot(18, 4);
  mot(22, 5);
  bmp[26] = 1;
  bmp[28] = 24;
  for (size_t i = 54; i < bmp.size(); i += 3)
    if ((i - 54) % 12 < 12) bmp[i + 1] = 90;
  RecenserRessource("TESTHTMLBMP", "BITMAP", bmp);
  const std::vector<uint8_t> illisible = {0xFF, 0xD8, 0xFF, 0x00};
  RecenserRessource("TESTHTMLBMP", "JPEG", illisible);
  THtmlDocument doc;
  doc.SetHTMLString("<img resourceid=\"TESTHTMLBMP\"/><img resourceid=\"TESTHTMLRIEN\"/>");
  ASSERT_TRUE(doc.PrepareDocument());
  const TImage* image = ImageDe(doc, 0);
  ASSERT_NE(image, nullptr) << "an unreadable JPEG gives way to the bitmap";
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 5);
  EXPECT_EQ(image->Couleur(0, 0), RGBCouleur(0, 90, 0));
  EXPECT_EQ(ImageDe(doc, 1), nullptr);
}

// The width and height attributes size a picture where its style does not; the style wins wherever
// it stands in the tag. The box is painted to its far corner; a picture that could not be read
// shows nothing and keeps only a box given on both sides.
struct TCasTailleImage {
  const char* Nom;
  const char* Attributs;  // after the src of a 2 × 1 GIF, or of a picture that cannot load
  bool Chargee;
  TSize Attendue;
};

class TailleImage : public ::testing::TestWithParam<TCasTailleImage> {};

TEST_P(TailleImage, TakesItsAttributesUnlessTheStyleSizesIt) {
  const TCasTailleImage& cas = GetParam();
  const std::string src = cas.Chargee ? "data:image/gif;base64," + Base64Encoder(KGif2x1) : "data:image/x-wmf;base64,AQAJAAAD";
  THtmlDocument doc;
  doc.SetDocMargin(0);
  doc.SetHTMLString("<img src=\"" + src + "\" " + cas.Attributs + "/>");
  TImage image(200, 120, clWhite);
  TCanvasImage canvas(image);
  TypeDrawErrors e = 0;
  (void)doc.Draw(canvas, Rect(0, 0, 200, 120), Options({doDoNotEraseBkg}), e);
  canvas.Terminer();
  TRect boite;
  for (THtmlContent* n : doc.FlatChildNodes())
    if (doc.TestInLineType(n, EnsembleInLines({hiImg})) && !n->FRects.empty()) boite = n->FRects[0];
  EXPECT_EQ(boite.Width(), cas.Attendue.cx);
  EXPECT_EQ(boite.Height(), cas.Attendue.cy);
  if (!cas.Chargee) {
    for (int y = 0; y < 120; y += 3)
      for (int x = 0; x < 200; x += 3) ASSERT_EQ(image.Couleur(x, y), clWhite) << "nothing is drawn for a picture that could not be read";
    return;
  }
  ASSERT_FALSE(boite.IsEmpty());
  EXPECT_NE(image.Couleur(boite.Right - 1, boite.Bottom - 1), clWhite);
  if (boite.Right + 1 < image.Width()) {
    EXPECT_EQ(image.Couleur(boite.Right + 1, boite.Bottom + 1), clWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attributs, TailleImage,
    ::testing::Values(TCasTailleImage{"BrokenWithBoth", "width=\"40\" height=\"30\"", false, {40, 30}},
                      TCasTailleImage{"BrokenWithWidthOnlyTakesNoRoom", "width=\"40\"", false, {0, 0}},
                      TCasTailleImage{"BrokenWithoutSizeTakesNoRoom", "", false, {0, 0}},
                      TCasTailleImage{"BrokenWithPercentWidth", "width=\"50%\" height=\"30\"", false, {100, 30}},
                      TCasTailleImage{"BrokenStyleWins", "width=\"40\" height=\"30\" style=\"width:20px;height:10px\"", false, {20, 10}},
                      TCasTailleImage{"WithPercentWidth", "width=\"50%\" height=\"30\"", true, {100, 30}},
                      TCasTailleImage{"StyleBeforeWins", "style=\"width:20px;height:10px\" width=\"40\" height=\"30\"", true, {20, 10}},
                      TCasTailleImage{"StyleAfterWins", "width=\"40\" height=\"30\" style=\"width:20px;height:10px\"", true, {20, 10}},
                      TCasTailleImage{"NegativeIgnored", "width=\"-40\" height=\"x\"", true, {2, 1}},
                      TCasTailleImage{"LoadedKeepsItsRatio", "width=\"40\"", true, {40, 20}},
                      TCasTailleImage{"LoadedWithBoth", "width=\"10\" height=\"30\"", true, {10, 30}},
                      TCasTailleImage{"WiderThanTheBoxKeepsItsRatio", "width=\"400\" height=\"100\"", true, {200, 50}},
                      TCasTailleImage{"StyledWiderThanTheBoxKeepsItsRatio", "style=\"width:400px;height:60px\"", true, {200, 30}},
                      TCasTailleImage{"HugePercentWidthFillsTheBox", "width=\"999999999%\"", true, {200, 100}},
                      TCasTailleImage{"HugePixelWidthFillsTheBox", "width=\"999999999\"", true, {200, 100}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// At its own size a picture follows the resolution of the canvas it is drawn on, as text does.
TEST(TailleImage, APictureAtItsOwnSizeFollowsTheScreensResolution) {
  for (const int dpi : {96, 192}) {
    THtmlDocument doc;
    doc.SetDocMargin(0);
    doc.SetCacheImages(CacheImagesTest());
    doc.SetHTMLString("<img resourceid=\"carre\"/>");
    TCanvasEnregistreur canvas({200, 100});
    canvas.Font.PixelsPerInch = dpi;
    TypeDrawErrors e = 0;
    doc.Draw(canvas, Rect(0, 0, 200, 100), 0, e);
    const THtmlContent* img = doc.FlatChildNodes().at(0);
    ASSERT_EQ(img->FRects.size(), 1u);
    EXPECT_EQ(img->FRects[0].Width(), 16 * dpi / 96) << dpi;
    EXPECT_EQ(img->FRects[0].Height(), 16 * dpi / 96) << dpi;
  }
}

// A table follows the screen's resolution as the rest of the document does: its spacing, paddings
// and borders included, every cell's box and content box, and every frame painted around the table
// and its cells with its pen, at 192 pixels per inch is exactly twice the one at 96 (the spacing of a table without border stayed one pixel: a calendar was 1.94 times wider).
struct CasTableResolution {
  const char* Nom;
  const char* Html;
};

class TableResolution : public ::testing::TestWithParam<CasTableResolution> {};

TEST_P(TableResolution, ItsCellsAtTwiceTheResolutionAreExactlyTwiceAsLarge) {
  const auto disposer = [](int ADpi) {
    THtmlDocument doc;
    doc.SetHTMLString(GetParam().Html);
    const int f = ADpi / 96;
    TCanvasEnregistreur canvas({400 * f, 300 * f});
    canvas.Font.PixelsPerInch = ADpi;
    TypeDrawErrors e = 0;
    std::vector<TRect> rects{doc.Draw(canvas, Rect(0, 0, 400 * f, 300 * f), 0, e)};
    for (const THtmlContent* n : doc.FlatChildNodes())
      if (n->EstBlock()) rects.insert(rects.end(), n->FRects.begin(), n->FRects.end());
    // The frames painted around the table and its cells, and their pens' widths.
    for (const TAppelCanvas& a : canvas.AppelsDe("Rectangle")) {
      rects.push_back(Rect(a.Valeurs.at(0), a.Valeurs.at(1), a.Valeurs.at(2), a.Valeurs.at(3)));
      rects.push_back(Rect(0, 0, a.Pen.Width, a.Pen.Width));
    }
    return rects;
  };
  const std::vector<TRect> a96 = disposer(96), a192 = disposer(192);
  ASSERT_EQ(a96.size(), a192.size());
  ASSERT_GT(a96.size(), 3u);
  for (size_t i = 0; i < a96.size(); ++i) {
    const TRect& r = a96[i];
    EXPECT_EQ(a192[i], Rect(2 * r.Left, 2 * r.Top, 2 * r.Right, 2 * r.Bottom))
        << "rectangle " << i << " at 96: (" << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableResolution,
    ::testing::Values(
        CasTableResolution{"WithoutBorder",
                           "<table><tr><td style=\"width:40px;height:20px\">a</td><td style=\"width:30px;height:20px\">b</td></tr>"
                           "<tr><td style=\"width:40px;height:12px\">c</td><td style=\"width:30px;height:12px\">d</td></tr></table>"},
        CasTableResolution{"FullWidthWithoutBorder",
                           "<table style=\"width:100%\"><tr><td style=\"width:40px;height:20px\">a</td><td>"
                           "<div style=\"width:25px;height:16px\"></div></td><td style=\"width:30px;height:20px\">b</td></tr></table>"},
        CasTableResolution{"BorderAndPaddings",
                           "<table border=\"2\" cellpadding=\"3\"><tr><td style=\"width:40px;height:20px;padding:2px 5px\">a</td>"
                           "<td style=\"width:30px;height:20px;border:1px solid red\">b</td></tr></table>"},
        CasTableResolution{"Spans",
                           "<table border=\"1\"><tr><td colspan=\"2\" style=\"width:127px;height:20px\">a</td>"
                           "<td rowspan=\"2\" style=\"width:20px;height:50px\">b</td></tr>"
                           "<tr><td style=\"width:30px;height:10px\">c</td><td style=\"width:30px;height:10px\">d</td></tr></table>"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A width near the int range under a zoom stays a width: the picture fills its box.
TEST(TailleImage, AHugeWidthUnderAZoomFillsTheBox) {
  const std::string src = "data:image/gif;base64," + Base64Encoder(KGif2x1);
  for (const char* largeur : {"999999999", "999999999%", "2147483647"}) {
    THtmlDocument doc;
    doc.SetDocMargin(0);
    doc.SetHTMLString("<img src=\"" + src + "\" width=\"" + largeur + "\"/>");
    doc.SetZoomFactor(2.0f);
    TCanvasEnregistreur canvas({200, 300});
    canvas.Font.PixelsPerInch = 192;
    TypeDrawErrors e = 0;
    doc.Draw(canvas, Rect(0, 0, 200, 300), 0, e);
    const THtmlContent* img = doc.FlatChildNodes().at(0);
    ASSERT_EQ(img->FRects.size(), 1u) << largeur;
    EXPECT_EQ(img->FRects[0].Width(), 200) << largeur;
    EXPECT_EQ(img->FRects[0].Height(), 100) << largeur;
  }
}

// ---- glyph elements

namespace {

// The document drawn on a white picture, and the box of its first glyph.
struct TGlypheDessine {
  TImage Image;
  TRect Boite;
};

TGlypheDessine DessinerGlyphe(const std::string& AHtml) {
  TGlypheDessine r{TImage(120, 120, clWhite), {}};
  TCanvasImage canvas(r.Image);
  THtmlDocument doc;
  doc.SetHTMLString(AHtml);
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 120, 120), 0, e);
  canvas.Terminer();
  for (THtmlContent* n : doc.FlatChildNodes())
    if (doc.TestInLineType(n, EnsembleInLines({hiSarpFont})) && !n->FRects.empty()) r.Boite = n->FRects[0];
  return r;
}

// The pixels of the glyph's box that match ACouleurs.
template <class F>
std::vector<TPoint> Pixels(const TGlypheDessine& AG, F ACouleurs) {
  std::vector<TPoint> r;
  for (int y = AG.Boite.Top; y < AG.Boite.Bottom; ++y)
    for (int x = AG.Boite.Left; x < AG.Boite.Right; ++x)
      if (const TColor c = AG.Image.Couleur(x, y); ACouleurs(RougeDe(c), VertDe(c), BleuDe(c))) r.push_back({x, y});
  return r;
}

// The overlay: a green check mark over a blue padlock.
bool Vert(int R, int G, int B) { return G > 90 && R < 80 && B < 80; }
bool Noir(int R, int G, int B) { return R < 40 && G < 40 && B < 40; }

// The middle of the rows that hold the overlay's green; -1 when none.
double MilieuDuVert(const TGlypheDessine& AG) {
  const std::vector<TPoint> p = Pixels(AG, Vert);
  if (p.empty()) return -1;
  int haut = p.front().Y, bas = p.front().Y;
  for (const TPoint& q : p) haut = std::min(haut, q.Y), bas = std::max(bas, q.Y);
  return (haut + bas) / 2.0;
}

}  // namespace

// The overlay of a glyph stands where the element's vertical alignment puts it: at the top,
// halfway down, at the bottom.
TEST(GlypheHtml, TheOverlayFollowsTheVerticalAlignment) {
  auto glyphe = [](const char* AAlignement) {
    return DessinerGlyphe(std::string("<sarpfont sarpcode=\"&#xF023;\" sarpsup=\"fsCheckAll\" "
                                      "style=\"font-size: 48pt; color: #FF0000; vertical-align: ") +
                          AAlignement + ";\"/>");
  };
  const TGlypheDessine haut = glyphe("top"), centre = glyphe("center"), bas = glyphe("bottom");
  ASSERT_GT(centre.Boite.Height(), 40);
  const double milieuBoite = (centre.Boite.Top + centre.Boite.Bottom) / 2.0;
  const double h = MilieuDuVert(haut), c = MilieuDuVert(centre), b = MilieuDuVert(bas);
  ASSERT_GE(h, 0) << "no overlay drawn";
  ASSERT_GE(c, 0);
  ASSERT_GE(b, 0);
  EXPECT_LT(h, milieuBoite - centre.Boite.Height() / 8.0);
  EXPECT_NEAR(c, milieuBoite, centre.Boite.Height() / 8.0) << "a centred overlay is drawn halfway down";
  EXPECT_GT(b, milieuBoite + centre.Boite.Height() / 8.0);
}

// A glyph given a black background shows it behind its overlay: black is a colour, and clNone
// alone means no background.
TEST(GlypheHtml, ABlackBackgroundIsDrawnAndNoneIsNone) {
  TypeInfoChar noir = TypeInfoChar::CreateFull(0xF023, fsCheckAll, taAlignTop, fcNone, efsNormal);
  noir.FontColor = 0x00FF0000;
  noir.BkgColor = clBlack;
  const std::string balise = BaliseSarpFont(noir, "", 48, "", "");
  EXPECT_NE(balise.find("background-color: Black;"), std::string::npos) << balise;
  const TGlypheDessine avec = DessinerGlyphe(balise);
  EXPECT_FALSE(Pixels(avec, Noir).empty()) << "the black behind the overlay";
  TypeInfoChar sans = noir;
  sans.BkgColor = clNone;
  EXPECT_EQ(TypeInfoChar{}.BkgColor, clNone) << "a description that sets no background has none";
  const std::string baliseSans = BaliseSarpFont(sans, "", 48, "", "");
  EXPECT_EQ(baliseSans.find("background-color"), std::string::npos) << baliseSans;
  EXPECT_TRUE(Pixels(DessinerGlyphe(baliseSans), Noir).empty());
}

// ---- select

namespace {
struct TSelectDessine {
  std::vector<std::string> Textes;  // texts drawn
  TRect Champ;
};

TSelectDessine DessinerSelect(const std::string& AHtml, const std::string& AChoix = {}) {
  THtmlDocument doc;
  doc.SetHTMLString(AHtml);
  TCanvasEnregistreur canvas({300, 100});
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 100), Options({doCalcSize}), e);
  THtmlInLine* select = nullptr;
  for (THtmlContent* n : doc.FlatChildNodes())
    if (doc.TestInLineType(n, EnsembleInLines({hiSelect}))) select = static_cast<THtmlInLine*>(n);
  if (select && !AChoix.empty()) select->SetClearText(AChoix);
  doc.Draw(canvas, Rect(0, 0, 300, 100), 0, e);
  TSelectDessine r;
  for (const TAppelCanvas& a : canvas.AppelsDe("DrawText")) r.Textes.push_back(a.Texte);
  if (select && !select->FRects.empty()) r.Champ = select->FRects[0];
  return r;
}
}  // namespace

// A closed select shows the choice made, else its first option, in a field as wide as its widest option.
TEST(SelectHtml, ShowsTheChoiceMadeInAFieldAsWideAsItsWidestOption) {
  const std::string html = "<select><option>One</option><option>Three</option></select>";
  const TSelectDessine premier = DessinerSelect(html);
  EXPECT_EQ(premier.Textes, std::vector<std::string>{"One"});
  const TSelectDessine choisi = DessinerSelect(html, "Three");
  EXPECT_EQ(choisi.Textes, std::vector<std::string>{"Three"});
  EXPECT_EQ(choisi.Champ, premier.Champ) << "the field does not move with the choice";
  const TSelectDessine inverse = DessinerSelect("<select><option>Three</option><option>One</option></select>");
  EXPECT_EQ(inverse.Champ.Width(), premier.Champ.Width());
}

// With the structure spy on, the pictures a document paints are recorded by name.
TEST(TailleImage, PaintedPicturesAreRecordedForTheSpy) {
  testsolvard::TGardeReglage garde([] {
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    TDebuggerListeImage::Reset();
  });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  THtmlDocument doc;
  doc.SetCacheImages(CacheImagesTest());
  doc.SetHTMLString("<img resourceid=\"carre\"/> <input type=\"button\" resourceid=\"bande\" value=\"OK\"/>");
  TCanvasEnregistreur canvas({300, 100});
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 100), Options({doCalcSize}), e);
  TDebuggerListeImage::Reset();
  doc.Draw(canvas, Rect(0, 0, 300, 100), 0, e);
  EXPECT_EQ(TDebuggerListeImage::Traces(TDebuggerListeImage::dtPng), (std::vector<std::string>{"bande", "carre"}));
}

// ---- inline rendering

namespace {
struct TDessinEnregistre {
  THtmlDocument Doc;
  TCanvasEnregistreur Canvas{{300, 400}};
  TypeDrawErrors Erreurs = 0;
  explicit TDessinEnregistre(const std::string& AHtml, TypeDrawOptions AOptions = 0) {
    Doc.SetHTMLString(AHtml);
    Doc.Draw(Canvas, Rect(0, 0, 300, 400), AOptions, Erreurs);
  }
  // The first node of the kind (whose text holds ATexte for text nodes).
  THtmlInLine* Noeud(TypeHtmlInLine AType, const std::string& ATexte = {}) {
    for (THtmlContent* n : Doc.FlatChildNodes())
      if (Doc.TestInLineType(n, EnsembleInLines({AType})) && static_cast<THtmlInLine*>(n)->FClearText.find(ATexte) != std::string::npos)
        return static_cast<THtmlInLine*>(n);
    ADD_FAILURE() << "no node " << ATexte;
    return nullptr;
  }
  std::vector<std::vector<int>> Lignes() const {
    std::vector<std::vector<int>> r;
    for (const TAppelCanvas& a : Canvas.AppelsDe("Polyline")) r.push_back(a.Valeurs);
    return r;
  }
};

struct TCasCadreEnLigne {
  const char* Nom;
  const char* Html;  // the text "x" or "y" placed after the element's chrome
  const char* Texte;
  int Gauche;
};
class CadreEnLigne : public ::testing::TestWithParam<TCasCadreEnLigne> {};
}  // namespace

// The margins, paddings and borders of inline elements push their content, with or without a border
// drawn (the document's own margin is 3 pixels; a character is 6 pixels wide on this canvas).
TEST_P(CadreEnLigne, PushesItsContent) {
  TDessinEnregistre d(GetParam().Html);
  const THtmlInLine* t = d.Noeud(hiText, GetParam().Texte);
  ASSERT_TRUE(t && !t->FRects.empty());
  EXPECT_EQ(t->FRects[0].Left, GetParam().Gauche);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CadreEnLigne,
    ::testing::Values(TCasCadreEnLigne{"SpanMarginLeft", "<span style=\"margin-left:20px\">x</span>", "x", 23},
                      TCasCadreEnLigne{"LinkPaddingLeft", "<a href=\"http://l\" style=\"padding-left:5px\">x</a>", "x", 8},
                      TCasCadreEnLigne{"PreMarginLeft", "<pre style=\"margin-left:20px\">x</pre>", "x", 23},
                      TCasCadreEnLigne{"SpanMarginAndBorder", "<span style=\"margin-left:20px;border:1px solid red\">x</span>", "x", 24},
                      TCasCadreEnLigne{"SpanMarginRight", "<span style=\"margin-right:10px\">x</span>y", "y", 3 + 6 + 10}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// A rule of a given width is centred; with margins it is set between them; under its line runs a
// second, light one.
TEST(RegleHtml, IsCentredAtItsWidthOrSetBetweenItsMarginsAndEtched) {
  TDessinEnregistre centree("<hr style=\"width:100px\"/>");
  ASSERT_GE(centree.Lignes().size(), 2u) << centree.Canvas.Journal();
  EXPECT_EQ(centree.Lignes()[0][0], 3 + (294 - 100) / 2);
  EXPECT_EQ(centree.Lignes()[0][2], 3 + (294 - 100) / 2 + 100);
  EXPECT_EQ(centree.Lignes().back()[1], centree.Lignes()[0][1] + 1) << "the etched line lies one pixel lower";
  TDessinEnregistre marges("<hr style=\"margin-left:20px;margin-right:10px\"/>");
  ASSERT_FALSE(marges.Lignes().empty());
  EXPECT_EQ(marges.Lignes()[0][0], 23);
  EXPECT_EQ(marges.Lignes()[0][2], 297 - 10);
  TDessinEnregistre droite("<hr style=\"margin-right:10px;width:50px\"/>");
  ASSERT_FALSE(droite.Lignes().empty());
  EXPECT_EQ(droite.Lignes()[0][2], 297 - 10);
  EXPECT_EQ(droite.Lignes()[0][0], 297 - 10 - 50);
}

// What follows a text area continues at its bottom-right corner; a disabled one is filled in light grey.
TEST(ZoneTexteHtml, WhatFollowsStandsAtItsBottomRightAndDisabledIsGrey) {
  TDessinEnregistre d("avant <textarea rows=\"2\" cols=\"4\" disabled>t</textarea>apres");
  const THtmlInLine* zone = d.Noeud(hiTextArea);
  const THtmlInLine* apres = d.Noeud(hiText, "apres");
  ASSERT_TRUE(zone && apres && !zone->FRects.empty() && !apres->FRects.empty());
  EXPECT_GE(apres->FRects[0].Left, zone->FRects[0].Right);
  EXPECT_GE(apres->FRects[0].Top, zone->FRects[0].Bottom);
  bool gris = false;
  for (const TAppelCanvas& a : d.Canvas.AppelsDe("Rectangle")) gris = gris || a.Brush.Color == RGBCouleur(0xF5, 0xF5, 0xF5);
  EXPECT_TRUE(gris) << d.Canvas.Journal();
}

// Printing draws no toggle switch and no chip, and keeps their room.
TEST(SaisiesHtml, TogglesAndChipsAreNotDrawnWhenPrinting) {
  const std::string html = "<input type=\"toggleswitch\" checked/><input type=\"chips\" value=\"chip\"/>";
  TDessinEnregistre ecran(html);
  TDessinEnregistre imprime(html, Options({doPrintMode}));
  EXPECT_FALSE(ecran.Canvas.AppelsDe("RoundRect").empty());
  EXPECT_TRUE(imprime.Canvas.AppelsDe("RoundRect").empty()) << imprime.Canvas.Journal();
  EXPECT_EQ(ecran.Noeud(hiInput)->FRects, imprime.Noeud(hiInput)->FRects);
}

// The glyph of an input button carries its overlay as a glyph element does; in the base colour
// the overlay takes the text colour it is drawn with.
TEST(GlypheHtml, AnInputButtonsGlyphCarriesItsOverlay) {
  TDessinEnregistre d("<input type=\"button\" sarpcode=\"&#xF023;\" sarpsup=\"fsAjouter\" sarpsupclr=\"fcGreen\"/>");
  const THtmlInLine* bouton = d.Noeud(hiInput);
  ASSERT_NE(bouton, nullptr);
  EXPECT_EQ(bouton->GetGlyphInfo(false).InfoSuperposition.Superposition, fsAjouter);
  EXPECT_EQ(bouton->GetGlyphInfo(false).InfoSuperposition.SuperposClr, fcGreen);
  EXPECT_EQ(bouton->GetGlyphInfo(true).InfoSuperposition.SuperposClr, fcBaseColor);
  int glyphes = 0;
  for (const TAppelCanvas& a : d.Canvas.Appels())
    if ((a.Nom == "TextOut" || a.Nom == "DrawText") && a.Font.Name == "Sarp-Font") ++glyphes;
  EXPECT_GE(glyphes, 2) << d.Canvas.Journal();
}

// A fieldset's frame has its inner highlight under the top edge: on either side of the legend, or
// along the whole top without one.
TEST(FieldsetHtml, TheFrameHasItsInnerHighlightUnderTheTopEdge) {
  TDessinEnregistre avec("<fieldset><legend>Legend</legend>inside</fieldset>");
  const auto lignes = avec.Lignes();
  size_t cadre = lignes.size();
  for (size_t i = 0; i < lignes.size(); ++i)
    if (lignes[i].size() == 12) cadre = i;
  ASSERT_LT(cadre + 2, lignes.size() + 0) << avec.Canvas.Journal();
  const int y = lignes[cadre][1];
  EXPECT_EQ(lignes[cadre + 1][1], y + 1);
  EXPECT_EQ(lignes[cadre + 2][1], y + 1);
  EXPECT_LE(lignes[cadre + 1][2], lignes[cadre][0]) << "the left part stops before the legend";
  EXPECT_GE(lignes[cadre + 2][0], lignes[cadre][10]) << "the right part starts after it";
  TDessinEnregistre sans("<fieldset>inside</fieldset>");
  const auto rectangles = sans.Canvas.AppelsDe("Rectangle");
  ASSERT_FALSE(rectangles.empty());
  ASSERT_FALSE(sans.Lignes().empty()) << sans.Canvas.Journal();
  EXPECT_EQ(sans.Lignes().back()[1], rectangles.back().Valeurs[1] + 1);
}

// Text written in the symbol font is listed for the structure spy as a glyph string.
TEST(GlypheHtml, TextInTheSymbolFontIsRecordedForTheSpy) {
  testsolvard::TGardeReglage garde([] {
    OptionsLibrairiesGlobales().EspionStructureTremalin = false;
    TDebuggerListeImage::Reset();
  });
  OptionsLibrairiesGlobales().EspionStructureTremalin = true;
  TDebuggerListeImage::Reset();
  TDessinEnregistre d("plain <span style=\"font-family:Sarp-Font\">&#xF00C;</span>");
  EXPECT_EQ(TDebuggerListeImage::Traces(TDebuggerListeImage::dtSarpChar), std::vector<std::string>{"\xEF\x80\x8C"});
}

// A fieldset whose legend does not fit stops there, frame and all; one that fits draws its frame.
TEST(FieldsetHtml, ALegendThatDoesNotFitStopsTheSet) {
  const std::string html = "<fieldset><legend>Legend</legend>inside</fieldset>";
  for (const int hauteur : {10, 200}) {
    THtmlDocument doc;
    doc.SetHTMLString(html);
    TCanvasEnregistreur canvas({300, 200});
    TypeDrawErrors e = 0;
    doc.Draw(canvas, Rect(0, 0, 300, hauteur), 0, e);
    size_t cadres = 0;
    for (const TAppelCanvas& a : canvas.AppelsDe("Polyline")) cadres += a.Valeurs.size() == 12;
    EXPECT_EQ(cadres, hauteur == 10 ? 0u : 1u) << hauteur;
    EXPECT_EQ((e & (1u << deNotFinished)) != 0, hauteur == 10) << hauteur;
  }
}

// A rounded border is the smoothed rounded box of the drawn controls on screen, whatever its radius;
// printed, the canvas's rounded rectangle with the radius written.
TEST(BorduresHtml, ARoundedBorderIsSmoothedOnScreenAndKeepsItsRadiusWhenPrinted) {
  const std::string html = "<div style=\"border:1px solid #FF0000;border-radius:3px\">x</div>";
  TDessinEnregistre ecran(html);
  EXPECT_TRUE(ecran.Canvas.AppelsDe("RoundRect").empty()) << ecran.Canvas.Journal();
  EXPECT_FALSE(ecran.Canvas.AppelsDe("TracerChemin").empty()) << ecran.Canvas.Journal();
  TDessinEnregistre imprime(html, Options({doPrintMode}));
  const auto arrondis = imprime.Canvas.AppelsDe("RoundRect");
  ASSERT_EQ(arrondis.size(), 1u) << imprime.Canvas.Journal();
  ASSERT_EQ(arrondis[0].Valeurs.size(), 6u);
  EXPECT_EQ(arrondis[0].Valeurs[4], 3);
  EXPECT_EQ(arrondis[0].Valeurs[5], 3);
}

// The page is filled before the layout: with the document's background when it has one and the
// caller's brush is solid, else with the light colour; doDoNotEraseBkg fills nothing but still tells
// OnBackgroundReady.
struct CasFondDocument {
  const char* Nom;
  TColor Fond;           // the document's background (clNone: none)
  TBrushStyle Brosse;    // the canvas brush on entry
  bool SansEffacer;      // doDoNotEraseBkg
  TColor Attendu;        // the colour of the first fill (clNone: no fill)
};
class FondDocumentTest : public ::testing::TestWithParam<CasFondDocument> {};

TEST_P(FondDocumentTest, ThePageIsFilledWithTheBackgroundOrTheLightColour) {
  const CasFondDocument& c = GetParam();
  THtmlDocument doc;
  doc.SetCouleursAuto(false);
  doc.SetHTMLString("texte");
  int prets = 0;
  doc.OnBackgroundReady = [&](THtmlDocument&, TCanvas&, const TRect&) { ++prets; };
  ASSERT_TRUE(doc.PrepareDocument());
  if (c.Fond != clNone) doc.SetColorBack(c.Fond);
  TCanvasEnregistreur canvas({300, 100});
  canvas.Brush.Style = c.Brosse;
  TypeDrawErrors e = 0;
  doc.Draw(canvas, Rect(0, 0, 300, 100), c.SansEffacer ? Options({doDoNotEraseBkg}) : 0, e);
  const auto remplis = canvas.AppelsDe("FillRect");
  if (c.Attendu == clNone) {
    EXPECT_TRUE(remplis.empty()) << canvas.Journal();
  } else {
    ASSERT_FALSE(remplis.empty());
    EXPECT_EQ(remplis[0].Valeurs, (std::vector<int>{0, 0, 300, 100}));
    EXPECT_EQ(remplis[0].Brush.Color, c.Attendu);
  }
  EXPECT_EQ(prets, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FondDocumentTest,
    ::testing::Values(CasFondDocument{"SansFond", clNone, TBrushStyle::bsSolid, false, TColor(0x00FFFFFF)},
                      CasFondDocument{"AvecFond", TColor(0x00C0FFC0), TBrushStyle::bsSolid, false, TColor(0x00C0FFC0)},
                      CasFondDocument{"FondSurBrosseClaire", TColor(0x00C0FFC0), TBrushStyle::bsClear, false, TColor(0x00FFFFFF)},
                      CasFondDocument{"SansEffacer", TColor(0x00C0FFC0), TBrushStyle::bsSolid, true, clNone}),
    [](const auto& i) { return std::string(i.param.Nom); });

// The document keeps two rectangles from its content's corner: the width it was given down to the
// bottom it answers, and the width it used down to its last line; a click in its margin is not on it.
TEST(RectanglesDocument, TheGivenAndTheUsedWidthFromTheContentsCorner) {
  TDessinEnregistre d("<b>un</b><br/>deux");
  const int m = d.Doc.DocMargin();
  ASSERT_GT(m, 0);
  const TRect resultat = d.Doc.Draw(d.Canvas, Rect(0, 0, 300, 400), 0, d.Erreurs);
  ASSERT_EQ(d.Doc.FRects.size(), 2u);
  EXPECT_EQ(d.Doc.FRects[0], Rect(m, m, 300 - m, resultat.Bottom));
  EXPECT_EQ(d.Doc.FRects[1], Rect(m, m, resultat.Right, resultat.Bottom - m));
  THtmlContent* n = nullptr;
  EXPECT_FALSE(d.Doc.HitTest(m - 1, m - 1, n));
  EXPECT_TRUE(d.Doc.HitTest(250, m + 1, n));
  EXPECT_EQ(n, &d.Doc);
}

// A bullet is drawn in the font of its item's first text, so that it matches the line it starts.
TEST(PucesHtml, ABulletTakesTheFontOfItsFirstText) {
  TDessinEnregistre d("<ul><li><b>gras</b> puis maigre</li></ul>");
  const auto puces = d.Canvas.AppelsDe("Ellipse");
  ASSERT_EQ(puces.size(), 1u) << d.Canvas.Journal();
  EXPECT_TRUE(puces[0].Font.Style & fsBold);
}
