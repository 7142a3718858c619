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

INSTANTIATE_TEST_SUITE_P(
    Cas, CellulesHtmlSelectionneesTest,
    ::testing::Values(TCasHtmlSelectionne{"DocumentDuFournisseur", "<b>Voir</b> la fiche", true},
                      TCasHtmlSelectionne{"DocumentAvecLien", "Voir <a href=\"x\">la fiche</a> du client", true},
                      TCasHtmlSelectionne{"Source", "<b>Voir</b> la fiche", false}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
