// The layout state belongs to one pass of one document: documents printed page by page in turn
// lay out as each does alone, and the last pass's result is read from the document afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/VrDrawHTML.h"
#include "platform/canvas/CanvasEnregistreur.h"

namespace {

std::string Rapport(const std::string& ATitre, int AParagraphes) {
  std::string t = "<h1>" + ATitre + "</h1><ol>";
  for (int i = 1; i <= AParagraphes; ++i) {
    t += "<li>Ligne " + std::to_string(i) + " du rapport " + ATitre + "</li>";
    if (i % 7 == 0) t += "<table border=\"1\"><tr><td>Code</td><td>" + std::to_string(i) + "</td></tr></table>";
  }
  return t + "</ol>";
}

// One page printed: what the canvas was asked to do, and where the document says it stopped.
struct TPageImprimee {
  std::string Journal;
  int PageIndex = 0, LastPageY = 0;
  bool operator==(const TPageImprimee&) const = default;
};

class TImpression {
 public:
  explicit TImpression(const std::string& AHtml) {
    FDoc.SetHTMLString(AHtml);
    FDoc.GetPagesHeights({}, KPage);
    TypeDrawErrors e = 0;
    FDoc.Draw(FCanvas, Rect(0, 0, 300, KPage), Options({doCalcSize, doMultiPages}), e);
    Coupes = FDoc.DernierePasse().SuggestedCuts;
    std::vector<int> hauteurs;
    int precedent = 0;
    for (int c : Coupes) {
      hauteurs.push_back(c - precedent);
      precedent = c;
    }
    hauteurs.push_back(KPage);
    FDoc.GetPagesHeights(hauteurs, KPage);
    FPages = hauteurs.size();
  }
  bool Finie() const { return FFaites == FPages; }
  TPageImprimee PageSuivante() {
    FCanvas.Vider();
    TypeDrawErrors e = 0;
    FDoc.Draw(FCanvas, Rect(0, 0, 300, KPage), Options({doMultiPages}), e);
    ++FFaites;
    return {FCanvas.Journal(), FDoc.DernierePasse().PageIndex, FDoc.DernierePasse().LastPageY};
  }

  std::vector<int> Coupes;

 private:
  static constexpr int KPage = 200;
  THtmlDocument FDoc;
  TCanvasEnregistreur FCanvas{{300, KPage}};
  size_t FPages = 0, FFaites = 0;
};

std::vector<TPageImprimee> ImprimerSeul(const std::string& AHtml) {
  TImpression i(AHtml);
  std::vector<TPageImprimee> r;
  while (!i.Finie()) r.push_back(i.PageSuivante());
  return r;
}

}  // namespace

TEST(ContexteDisposition, DocumentsPrintedInTurnPrintAsEachAlone) {
  const std::string a = Rapport("A", 40), b = Rapport("B", 25);
  const auto seulA = ImprimerSeul(a), seulB = ImprimerSeul(b);
  ASSERT_GT(seulA.size(), 2u);
  ASSERT_GT(seulB.size(), 1u);

  TImpression ia(a), ib(b);
  std::vector<TPageImprimee> pagesA, pagesB;
  while (!ia.Finie() || !ib.Finie()) {
    if (!ia.Finie()) pagesA.push_back(ia.PageSuivante());
    if (!ib.Finie()) pagesB.push_back(ib.PageSuivante());
  }
  EXPECT_EQ(seulA, pagesA);
  EXPECT_EQ(seulB, pagesB);
  // Each painted page ends where the next starts: the index counts the pages cut.
  for (size_t k = 0; k + 1 < pagesA.size(); ++k) EXPECT_EQ(static_cast<int>(k) + 1, pagesA[k].PageIndex);
  EXPECT_EQ(ia.Coupes.size() + 1, pagesA.size());
}

TEST(ContexteDisposition, ALaterPassKeepsItsOwnMeasures) {
  // A measuring pass on one canvas leaves nothing the next pass on another canvas would reuse.
  THtmlDocument doc;
  doc.SetHTMLString("<p>Un paragraphe assez long pour tenir sur plusieurs lignes de texte.</p>");
  TCanvasEnregistreur etroit{{120, 400}}, large{{120, 400}};
  etroit.SetMetrique(6, 12);
  large.SetMetrique(12, 24);
  TypeDrawErrors e = 0;
  const TRect r1 = doc.Draw(etroit, Rect(0, 0, 120, 400), Options({doCalcSize}), e);
  const TRect r2 = doc.Draw(large, Rect(0, 0, 120, 400), Options({doCalcSize}), e);
  EXPECT_GT(r2.Height(), r1.Height());
  EXPECT_EQ(r1, doc.Draw(etroit, Rect(0, 0, 120, 400), Options({doCalcSize}), e));
}
