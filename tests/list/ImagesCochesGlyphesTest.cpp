// Check marks and glyphs in a real list panel on the headless screen, at 96 and 192 dpi in both
// themes: a check-box column keeps the form's background and puts its marks in the top band of
// tall rows; a light glyph on a dark cell is outlined in white over a white disc, a pale one on a
// light cell in grey.

#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/ElementsCelluleTest.h"
#include "list/MoniteurTest.h"
#include "VerificationsTest.h"

#include <tuple>

namespace {

class ImagesCochesGlyphesTest : public FormesTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  // The columns: the check marks, the glyphs, the names.
  void Monter(int APpp) {
    Principale->SetColor(CouleurFondForme());
    Principale->SetBounds(100, 100, 300, 200);
    for (const char* nom : {"Bernard", "Durand", "Martin"}) (void)Table.Ajouter(Client(nom, 10, "Lyon"));
    Table.Reinitialiser();
    Table.Rafraichir();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 280, 180);
    auto ajouter = [&](const char* ANom, int ALargeur, std::function<void(uint32_t, TypeInfosCell&)> ADecrire) {
      auto c = std::make_unique<TColonneDecrite>();
      c->Create(ANom, ANom, ANom, ALargeur, "", false, nullptr);
      c->Decrire = std::move(ADecrire);
      (void)L->AjouterInfoColonne(c.release());
    };
    auto rang = [this](uint32_t ANumero) { return Table.Lire(ANumero).Nom; };
    ajouter("Coche", 40, [rang](uint32_t N, TypeInfosCell& C) {
      const std::string nom = rang(N);
      C.CreateCoche(nom == "Bernard" ? csCocheVerteAvecCadre : nom == "Durand" ? csCocheVideAvecCadre : csCocheGriseAvecCadre,
                    false);
    });
    ajouter("Glyphe", 60, [rang](uint32_t N, TypeInfosCell& C) {
      const std::string nom = rang(N);
      // Bernard: a white glyph on a dark cell; Durand: a pale glyph on a white one.
      const TColor couleur = nom == "Bernard" ? 0xFFFFFF : 0xEEEEEE;
      C.CreateSarpFontInfos(TypeInfoChar::CreateBasic(0xF013, couleur, efsNormal, rNormal), taCenter, taVerticalCenter);
      C.FCustomBkgColor = nom == "Bernard" ? 0x302820 : nom == "Durand" ? 0xFFFFFE : 0;
    });
    ajouter("Nom", 100, [rang](uint32_t N, TypeInfosCell& C) { C.CreateStd(rang(N), taLeftJustify, ""); });
    L->SetInterfaceurListe(IPtr<xi::IInterfaceurListe>(Table.Interfaceur()));
    L->SetColonneCoches(true);
    L->Liste().SetDefaultRowHeight(34);
    E.Pilote.JusquAuRepos();
    // The desktop moves the window to a monitor at that resolution: the form scales the list once.
    if (APpp != 96) DeplacerSurMoniteur(E, *Principale, APpp);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

TEST_P(ImagesCochesGlyphesTest, MatchesItsReference) {
  const auto [sombre, ppp] = GetParam();
  // The painters follow the main form to its monitor (no resolution pinned by an earlier test).
  DefinirDPIEcranCourant(0);
  testsolvard::TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  Skin()->SetThemeSombre(sombre);
  Monter(ppp);
  TTremalinListe& g = L->Liste();
  const int ligne = g.FixedRows();
  const TRect cellule = g.CellRect(0, ligne);
  ASSERT_GT(cellule.Height(), g.TaillePicto() + 4);
  // The check column keeps the form's background, below the mark too.
  const TImage& bitmap = g.BitmapPeinture();
  const TColor fondFixe = CouleurSysteme(g.Peintre()->Palette().FCouleurFondFixe) & 0xFFFFFF;
  EXPECT_EQ(bitmap.Couleur((cellule.Left + cellule.Right) / 2, cellule.Bottom - 3) & 0xFFFFFF, fondFixe);
  // The mark sits in the top band, one pictogram high.
  int haut = -1, bas = -1;
  for (int y = cellule.Top; y < cellule.Bottom; ++y)
    for (int x = cellule.Left; x < cellule.Right; ++x)
      if ((bitmap.Couleur(x, y) & 0xFFFFFF) != fondFixe) {
        if (haut < 0) haut = y;
        bas = y;
      }
  ASSERT_GE(haut, 0);
  EXPECT_LE(bas, cellule.Top + g.TaillePicto());
  const TImage image = E.Pilote.Image(Principale->Fenetre().Id());
  ComparerAvecReference(image, std::string("liste_coches_glyphes_") + (sombre ? "sombre" : "clair") + "_" +
                                   std::to_string(ppp));
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesCochesGlyphesTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)), [](const auto& I) {
                           return std::string(std::get<0>(I.param) ? "sombre_" : "clair_") +
                                  std::to_string(std::get<1>(I.param));
                         });

}  // namespace
