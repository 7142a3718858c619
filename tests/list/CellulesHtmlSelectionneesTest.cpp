// An HTML cell on a selected row shows its text in the selection's text colour, like the plain
// cells beside it, whether its document is the provider's own or one the painter makes from a
// source; once the row is no longer selected the text is dark again.

#include <gtest/gtest.h>

#include "list/ElementsCelluleTest.h"
#include "platform/ui/EcranVirtuel.h"

namespace {

struct TCasHtmlSelectionne {
  const char* Nom;
  const char* Source;
  bool DocumentDuFournisseur;  // the provider's document, or a source the painter lays out
};
void PrintTo(const TCasHtmlSelectionne& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class CellulesHtmlSelectionneesTest : public ElementsCelluleTest,
                                      public ::testing::WithParamInterface<TCasHtmlSelectionne> {
 protected:
  CellulesHtmlSelectionneesTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, GetParam().Source, {"Durand", "Bernard", "Petit"}, 170);
    if (!GetParam().DocumentDuFournisseur) {
      auto decrire = Fiche->Decrire;
      Fiche->Decrire = [decrire](uint32_t ANumero, TypeInfosCell& ACell) {
        decrire(ANumero, ACell);
        if (ACell.FHtmlDoc) ACell.CreateHtmlStd(GetParam().Source);
      };
    }
    E.Pilote.JusquAuRepos();
  }
  int32_t LigneDe(const char* ANom) {
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) return y;
    ADD_FAILURE() << ANom;
    return -1;
  }
  // The dark and the light pixels of the "Fiche" cell of ARow, as painted.
  std::pair<int, int> SombresEtClairs(int32_t ARow) {
    const TRect r = L->Liste().CellRect(3, ARow);
    const TImage& image = L->Liste().BitmapPeinture();
    int sombres = 0, clairs = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) {
        const TColor p = image.Couleur(x, y);
        const int somme = RougeDe(p) + VertDe(p) + BleuDe(p);
        sombres += somme < 150;
        clairs += somme > 690;
      }
    return {sombres, clairs};
  }
  void CliquerLigne(const char* ANom) {
    const TRect r = L->Liste().CellRect(1, LigneDe(ANom));
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
  }
};

TEST_P(CellulesHtmlSelectionneesTest, TextOnASelectedRowTakesTheSelectionTextColour) {
  CliquerLigne("Bernard");
  ASSERT_EQ(L->Liste().CelluleCourante().Y, LigneDe("Bernard"));
  auto [sombres, clairs] = SombresEtClairs(LigneDe("Bernard"));
  EXPECT_EQ(sombres, 0);
  EXPECT_GT(clairs, 20);
  CliquerLigne("Petit");
  std::tie(sombres, clairs) = SombresEtClairs(LigneDe("Bernard"));
  EXPECT_GT(sombres, 10);
}

// The selection marks stay in a provider's document between paints: a second paint in the same
// state changes no mark; they are recomputed when the selection changes, and a document freed and
// replaced by another (at the same address, already prepared by its provider) gets its own.
class MarquesHtmlCacheTest : public ElementsCelluleTest {
 protected:
  MarquesHtmlCacheTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "<b>Voir</b> la fiche", {"Durand", "Bernard", "Petit"}, 170);
    E.Pilote.JusquAuRepos();
  }
  int32_t LigneDe(const char* ANom) {
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) return y;
    ADD_FAILURE() << ANom;
    return -1;
  }
  void CliquerLigne(const char* ANom) {
    const TRect r = L->Liste().CellRect(1, LigneDe(ANom));
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
  }
  void Repeindre() {
    L->Liste().Invalidate();
    E.Pilote.JusquAuRepos();
  }
  static int Marques(const THtmlDocument& ADoc) {
    int n = 0;
    for (const THtmlContent* c : ADoc.FlatChildNodes()) n += c->FSelected;
    return n;
  }
};

TEST_F(MarquesHtmlCacheTest, ASecondPaintInTheSameStateChangesNoMark) {
  CliquerLigne("Bernard");
  const int tous = static_cast<int>(Doc.FlatChildNodes().size());
  ASSERT_GT(tous, 1);
  ASSERT_EQ(Marques(Doc), tous);
  // A node unmarked behind the list's back stays so: the list reuses the marks of its last paint.
  Doc.FlatChildNodes().back()->FSelected = false;
  Repeindre();
  EXPECT_EQ(Marques(Doc), tous - 1);
  // Another selection recomputes them.
  CliquerLigne("Petit");
  EXPECT_EQ(Marques(Doc), 0);
  CliquerLigne("Bernard");
  EXPECT_EQ(Marques(Doc), tous);
}

TEST_F(MarquesHtmlCacheTest, ADocumentFreedAndReplacedGetsMarksOfItsOwn) {
  auto ancien = std::make_unique<THtmlDocument>();
  ancien->SetHTMLString("<b>Voir</b> la fiche");
  THtmlDocument* courant = ancien.get();
  Fiche->Decrire = [&](uint32_t ANumero, TypeInfosCell& ACell) {
    if (Table.Lire(ANumero).Nom == "Bernard")
      ACell.CreateHtmlCache(courant);
    else
      ACell.CreateStd("-", taLeftJustify, "");
  };
  CliquerLigne("Bernard");
  ASSERT_GT(Marques(*ancien), 0);
  // The provider frees its document and makes the next one at once, already prepared.
  ancien.reset();
  auto nouveau = std::make_unique<THtmlDocument>();
  nouveau->SetHTMLString("<b>Voir</b> la fiche");
  ASSERT_TRUE(nouveau->PrepareDocument());
  courant = nouveau.get();
  Repeindre();
  EXPECT_EQ(Marques(*nouveau), static_cast<int>(nouveau->FlatChildNodes().size()));
  EXPECT_TRUE(L->Liste().Peintre()->DocumentCacheDessine(nouveau.get()));
  Fiche->Decrire = [](uint32_t, TypeInfosCell& ACell) { ACell.CreateStd("-", taLeftJustify, ""); };
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CellulesHtmlSelectionneesTest,
    ::testing::Values(TCasHtmlSelectionne{"DocumentDuFournisseur", "<b>Voir</b> la fiche", true},
                      TCasHtmlSelectionne{"DocumentAvecLien", "Voir <a href=\"x\">la fiche</a> du client", true},
                      TCasHtmlSelectionne{"Source", "<b>Voir</b> la fiche", false}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
