// Layout dumps: every tests/html/cas/<name>.html is laid out and painted on the recording canvas
// (fixed text metric) and its dump compared with <name>.dump. Adding a case is adding the two files.
// The first line may be a comment with settings: <!-- largeur=300 zoom=1.5 dpi=120 compact -->.
// With SOLVARD_REGENERER_DUMPS=1 the dumps are written again (read them before committing).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "OutilsTestHtml.h"

namespace {

// Base folder for both the case list and the paths each test builds, so a page and its dump are
// looked for side by side.
std::filesystem::path DossierCas() { return DossierSourceHtml() / "cas"; }

// directory_iterator gives entries in no set order; the sort keeps the order of the tests the same
// from one machine to another. A missing folder throws.
std::vector<std::string> ListeCas() {
  std::vector<std::string> cas;
  for (const auto& e : std::filesystem::directory_iterator(DossierCas()))
    if (e.path().extension() == ".html") cas.push_back(e.path().stem().string());
  std::sort(cas.begin(), cas.end());
  return cas;
}

// Binary mode keeps line ends as they are on disk, so dumps compare byte for byte. A file that
// can't be opened reads as empty text.
std::string Lire(const std::filesystem::path& P) {
  std::ifstream f(P, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Takes the number after "name=" only when the text begins with a comment and the name stands
// before the first "-->". stod stops at the first character that is no part of the number, so
// "largeur=300 zoom=1.5" gives 300; it throws when no number follows the sign.
double Reglage(const std::string& AHtml, const std::string& ANom, double ADefaut) {
  const size_t fin = AHtml.find("-->");
  const size_t p = AHtml.find(ANom + "=");
  if (AHtml.rfind("<!--", 0) != 0 || p == std::string::npos || p > fin) return ADefaut;
  return std::stod(AHtml.substr(p + ANom.size() + 1));
}

std::string Disposer(const std::string& AHtml) {
  const int largeur = static_cast<int>(Reglage(AHtml, "largeur", 300));
  const int hauteur = static_cast<int>(Reglage(AHtml, "hauteur", 2000));
  TCanvasEnregistreur canvas({largeur, hauteur});
  canvas.Font.PixelsPerInch = static_cast<int>(Reglage(AHtml, "dpi", 96));
  THtmlDocument doc;
  doc.SetCacheImages(CacheImagesTest());
  doc.SetHTMLString(AHtml);
  doc.SetZoomFactor(static_cast<float>(Reglage(AHtml, "zoom", 1.0)));
  TypeDrawOptions options = Options({doViewerMode});
  // Compact mode needs the word inside the leading comment; in the body of the page it changes
  // nothing.
  if (AHtml.find("compact") != std::string::npos && AHtml.rfind("<!--", 0) == 0 && AHtml.find("compact") < AHtml.find("-->"))
    options |= 1u << doCompactMode;
  TypeDrawErrors erreurs = 0;
  const TRect r = doc.Draw(canvas, Rect(0, 0, largeur, hauteur), options, erreurs);
  std::ostringstream s;
  s << "draw (" << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ")"
    << ((erreurs & (1u << deNotFinished)) ? " not finished" : "") << '\n'
    << DumpDisposition(doc);
  return s.str();
}

class DumpsDisposition : public ::testing::TestWithParam<std::string> {};

TEST_P(DumpsDisposition, MatchesItsExpectedDump) {
  const auto html = DossierCas() / (GetParam() + ".html");
  const auto attendu = DossierCas() / (GetParam() + ".dump");
  const std::string obtenu = Disposer(Lire(html));
  const char* regenerer = std::getenv("SOLVARD_REGENERER_DUMPS");
  if (regenerer && std::string(regenerer) == "1") {
    // The temporary stream closes at the end of the statement, so the dump is on disk before the
    // skip leaves the test without comparing.
    std::ofstream(attendu, std::ios::binary) << obtenu;
    GTEST_SKIP() << "dump written: " << attendu;
  }
  // Stops here because a missing file would read as empty text and show only as a difference; the
  // message carries the dump obtained.
  ASSERT_TRUE(std::filesystem::exists(attendu)) << "no expected dump " << attendu << "; got:\n" << obtenu;
  EXPECT_EQ(Lire(attendu), obtenu);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique:
// a-b.html and a_b.html would both become a_b and clash.
INSTANTIATE_TEST_SUITE_P(Cas, DumpsDisposition, ::testing::ValuesIn(ListeCas()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
