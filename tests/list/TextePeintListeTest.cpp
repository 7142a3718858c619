// What a cell's hint takes from the cell as painted, when its column paints it itself: an HTML
// document keeps its markup (it lost it to its plain text before), a text stays a text.

#include <gmock/gmock.h>

#include "html/VrHTMLUtils.h"
#include "list/ElementsCelluleTest.h"
#include "list/HintsListe.h"
#include "list/PeintreCellules.h"

namespace {

// A column without descriptions that paints its cells through the list's painters.
class TColonnePeinte : public TInfoColonne {
 public:
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell&) override { return false; }
  void DessinerCellule(int32_t, int32_t, TRect& ARect, TListOruDrawState AState) override {
    TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr;
    if (!p) return;
    if (Html) (void)p->DrawStdHTML(ARect, Source, AState, TBrushStyle::bsSolid);
    else (void)p->DrawStdCell(ARect, Source, AState, taLeftJustify, 0, 0, TBrushStyle::bsSolid, taVerticalCenter, -1);
  }
  bool Html = true;
  std::string Source;
};

class TextePeintListeTest : public ElementsCelluleTest {
 protected:
  TextePeintListeTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "Fiche", {"Durand", "Bernard", "Martin", "Petit"}, 170);
    auto c = std::make_unique<TColonnePeinte>();
    c->Create("Peinte", "Peinte", "Peinte", 40, "", false, nullptr);
    Peinte = c.get();
    (void)L->AjouterInfoColonne(c.release());
    E.Pilote.JusquAuRepos();
  }
  std::string Hint(int ACol, int ARow) { return HintCelluleGrille(L->Liste(), ACol, ARow); }
  TColonnePeinte* Peinte = nullptr;
};

TEST_F(TextePeintListeTest, AnHtmlDocumentPaintedByItsColumnGivesItsMarkupToTheHint) {
  struct TCas {
    const char* Nom;
    bool Html;
    const char* Source;
    const char* Attendu;
    const char* Absent;
  };
  const TCas cas[] = {
      {"html", true, "<b>gras</b> puis un texte bien trop long pour la colonne", "<b>gras</b>", "&lt;b&gt;"},
      {"texte", false, "un texte bien trop long pour la colonne", "un texte bien trop long", "<b>"},
  };
  const int ligne = L->Liste().FixedRows() + 1;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Peinte->Html = c.Html;
    Peinte->Source = c.Source;
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
    const std::string hint = Hint(4, ligne);
    EXPECT_THAT(hint, ::testing::HasSubstr(c.Attendu));
    EXPECT_THAT(hint, ::testing::Not(::testing::HasSubstr(c.Absent)));
  }
}

}  // namespace
