/*
 * Exercises list columns: titles and flags, computed width, grouping tests, the title's settings
 * button, the tables that hold columns and the sortable descriptors they are built from. Where a
 * column needs its grid, the test attaches it to a TGrilleTest first, then reads the effect back
 * from the grid's fields, such as Masquees or Controles. Buttons declared on a column live in that
 * grid's control list, so the tests that declare them call LibererRessources while the grid still
 * exists. The last test draws titles into the grid's image, once per theme, and compares the
 * result with a reference picture.
 */
#include "list/TypeInfoColonne.h"

#include <gtest/gtest.h>

#include "core/OptionsLibrairies.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDrawControls.h"
#include "graphics/VrJeuxCouleurs.h"
#include "list/GrilleColonnesTest.h"
#include "list/Type_DescriptifColonne.h"

namespace {

using testsolvard::TGrilleTest;

TEST(TypeInfoColonneTest, TitresEtDrapeaux) {
  TInfoColonne c;
  // An empty short title takes the text of the long one. CreerNom's neighbour Creer is checked
  // below for the opposite case, where an empty long title takes the short one.
  c.DefinirTitres("", "Long");
  EXPECT_EQ(c.TitreCourt, "Long");
  EXPECT_EQ(c.TitreLong, "Long");
  c.DefinirTitres("", "");
  EXPECT_EQ(c.TitreCourt, "");
  c.SetIsListBreaker(false);
  EXPECT_TRUE(c.DrawTitleLine);
  c.SetIsListBreaker(true);
  EXPECT_FALSE(c.DrawTitleLine);
  TGrilleTest g;
  c.AttacherGrille(nullptr, &g);
  c.ToujoursVisible = true;
  // SetFixed acts on the attached grid as well as on the column: it clears ToujoursVisible, set
  // just before so that the reset can be seen, and Masquees goes to 1.
  c.SetFixed(true);
  EXPECT_FALSE(c.ToujoursVisible);
  EXPECT_FALSE(c.Autorisee);
  EXPECT_EQ(g.Masquees, 1);
}

TEST(TypeInfoColonneTest, CreationsHonorentLaClasseCreee) {
  struct TColonneSpeciale : TInfoColonne {
    // Doubling the width makes the override visible: 10 becomes 20 only if the template creates
    // the derived class and calls CreateNom virtually on it.
    void CreateNom(const std::string& ANom, int32_t ALargeur, const std::string& AHint) override {
      TInfoColonne::CreateNom(ANom, ALargeur * 2, AHint);
    }
  };
  auto c = TInfoColonne::CreerNom<TColonneSpeciale>("n", 10, "h");
  EXPECT_EQ(c->Largeur, 20);
  EXPECT_TRUE(c->Autorisee);
  EXPECT_TRUE(c->GetEditable());
  auto d = TInfoColonne::Creer("nom", "C", "", 40, "indice", true);
  EXPECT_EQ(d->TitreLong, "C");
  EXPECT_EQ(d->LargeurDefautDPI96(), 40);
  EXPECT_EQ(d->HintCelluleTitre(), "indice");
  EXPECT_TRUE(d->ToujoursVisible);
}

TEST(TypeInfoColonneTest, LargeurCalculee) {
  TGrilleTest g;
  TInfoColonne c;
  c.AttacherGrille(nullptr, &g);
  c.CreateNom("n", 100, "");
  // The width given to CreateNom is for 96 DPI and is scaled when it is calculated, so a PPI set
  // afterwards still counts: 100 * 144 / 96 = 150.
  g.PPI = 144;
  EXPECT_EQ(c.CalculerLargeur(), 150);
  c.CreateNbCar("n", "t", "", "", 5, false, nullptr);
  // The expected width is measured with the same font as the column's: five zeros for five
  // characters, plus 6 pixels on each side.
  g.PreparerPoliceMesure(g.Hote.Canvas);
  const int attendu = g.Hote.Canvas.TextWidth("00000") + 2 * 6;
  EXPECT_EQ(c.CalculerLargeur(), attendu);
  c.SetNombreDefaultChar(5);
  EXPECT_EQ(c.Largeur, attendu);
  // Once the width is marked as read from saved settings, a new default character count no longer
  // replaces it, so 33 stays.
  c.SetLargeurLuePersistance();
  c.Largeur = 33;
  c.SetNombreDefaultChar(6);
  EXPECT_EQ(c.Largeur, 33);
}

TEST(TypeInfoColonneTest, TestsDeRegroupement) {
  TGrilleTest g;
  TInfoColonne c;
  c.AttacherGrille(nullptr, &g);
  TypeInfoCumul i = TypeInfoCumul::CreateLevel(false, 2, 4, dcCellule);
  EXPECT_TRUE(c.EstColonneBoutonCumul(1, 1, i));
  EXPECT_FALSE(c.EstColonneBoutonCumul(1, 2, i));
  EXPECT_TRUE(c.EstColonneRetraitCumul(1, 0, i));
  EXPECT_FALSE(c.EstColonneRetraitCumul(1, 1, i));
  // Check boxes shift the button: column 2, refused just above, becomes the button's column.
  g.Coches = true;
  EXPECT_FALSE(c.EstColonneBoutonCumul(1, 0, i));
  EXPECT_TRUE(c.EstColonneBoutonCumul(1, 2, i));
  // With dcLigne no column is a button or an indent, whatever its index.
  i.DessinCumul = dcLigne;
  for (int col = 0; col < 5; ++col) {
    EXPECT_FALSE(c.EstColonneBoutonCumul(1, col, i));
    EXPECT_FALSE(c.EstColonneRetraitCumul(1, col, i));
  }
}

TEST(TypeInfoColonneTest, BoutonDeParametresUnique) {
  TGrilleTest g;
  TInfoColonne c;
  c.AttacherGrille(nullptr, &g);
  c.DeclarerBtnTitreParametre("", nullptr);
  TDrawButton* b = c.BtnTitleParametre();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Hint(), "Ouvrir les paramètres");
  // A second declaration reuses the first button and changes its hint, so the pointer stays the
  // same and the grid still holds one control.
  c.DeclarerBtnTitreParametre("Réglages", nullptr);
  EXPECT_EQ(c.BtnTitleParametre(), b);
  EXPECT_EQ(b->Hint(), "Réglages");
  EXPECT_EQ(g.Controles.size(), 1u);
  TRect r = RectTaille(0, 0, 150, 24);
  c.TitreLong = "Titre";
  // Drawing the title is what places and shows the button, inside the 150 pixels of the cell.
  c.DessinerCelluleTitre(0, 0, r, 0);
  EXPECT_TRUE(b->Visible());
  EXPECT_LE(b->Bornes().Right, 150);
  c.LibererRessources();
  EXPECT_TRUE(g.Controles.empty());
  EXPECT_EQ(c.BtnTitleParametre(), nullptr);
}

TEST(TypeInfoColonneTest, TablesDeColonnes) {
  TTableInfoColonneOrdreCreation t;
  auto* a = TInfoColonne::CreerNom("a", 1, "").release();
  auto* b = TInfoColonne::CreerNom("b", 1, "").release();
  a->Numero = 7;
  t.Ajouter(a);
  t.Ajouter(b);
  // Ranks start at 1: with two columns, 0 and 3 are out of range and give null, and 2 is the
  // second one added.
  EXPECT_EQ(t.ColonneParRang(0), nullptr);
  EXPECT_EQ(t.ColonneParRang(3), nullptr);
  EXPECT_EQ(t.ColonneParRang(2), b);
  EXPECT_EQ(t.ChercherParNom("a"), a);
  EXPECT_EQ(t.ChercherParNom("A"), nullptr);
  EXPECT_EQ(t.ChercherParNumero(7), a);
  TTableInfoColonneOrdonnee o;
  // b is now in both tables. If both owned their columns, b would be deleted twice.
  o.Ajouter(b);
  EXPECT_FALSE(o.Proprietaire());
}

TEST(TypeInfoColonneTest, DescriptifsTriesEtSurcolonnes) {
  std::vector<TypeDescriptifColonne> d = {
      TypeDescriptifColonne::Create("deux", "", "", "", true, false, false, 2, 0),
      TypeDescriptifColonne::Create("un", "", "", "", true, false, false, 1, 0),
      TypeDescriptifColonne::Create("droite", "", "", "", true, false, false, 0, 0),
  };
  // FixedRight outweighs the order number: "droite" has 0, the lowest, and still sorts last.
  d[2].FixedRight = true;
  TUtilitaireDescriptifColonne::Trier(d);
  EXPECT_EQ(d[0].Nom, "un");
  EXPECT_EQ(d[1].Nom, "deux");
  EXPECT_EQ(d[2].Nom, "droite");
  EXPECT_EQ(TUtilitaireDescriptifColonne::IndexOfNomColonne(d, "deux"), 1);
  TypeDescriptifColonne s = TypeDescriptifColonne::CreateSurcol("Parent", d[0]);
  EXPECT_EQ(s.Nom, "Surcol_0");
  s.EstAutogen = true;
  d[1].Hint = "h2";
  // With EstAutogen set, the added column's name is appended to the parent's. The count reaches 2
  // because CreateSurcol already took d[0] as the first sub-column.
  s.AjouterSouscolonne(d[1]);
  EXPECT_EQ(s.Nom, "Surcol_0 / deux");
  EXPECT_EQ(s.Souscolonnes.size(), 2u);
}

// Titles: plain, short text when the long one does not fit, framed with custom colours, with the
// three buttons, and with a picture at each of the four positions; both themes.
class ImagesTitresTest : public ::testing::TestWithParam<bool> {
 protected:
  // The theme is a global option, so it is put back for the tests that follow.
  void TearDown() override { OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = false; }
};

TEST_P(ImagesTitresTest, MatchesItsReference) {
  OptionsLibrairiesGlobales().GestionThemesVCL.ModeSombre = GetParam();
  const int h = 26;
  const int w = 170;
  // Two titles per row with a 6 pixel gap, and five rows of 28 pixels: 346 by 140.
  TGrilleTest g(2 * w + 6, 5 * (h + 2));
  g.Peintre_.Palette().DefinirJeuCouleurs(JeuxCouleursPredefinis().front(), CouleurFondForme());
  testsolvard::THotePeintreTest& hote = g.Hote;
  hote.Canvas.Brush.Color = CouleurFondForme();
  hote.Canvas.FillRect({0, 0, hote.Image.Width(), hote.Image.Height()});
  // Holding the columns by unique_ptr keeps the raw pointers returned by the lambda valid when the
  // vector grows.
  std::vector<std::unique_ptr<TInfoColonne>> colonnes;
  auto colonne = [&](const std::string& ALong, const std::string& ACourt) {
    colonnes.push_back(TInfoColonne::Creer("c", ACourt, ALong, w, "", false));
    colonnes.back()->AttacherGrille(nullptr, &g);
    return colonnes.back().get();
  };
  auto dessiner = [&](TInfoColonne* c, int x, int y, int largeur) {
    TRect r = RectTaille(x, y, largeur, h);
    hote.PreparerPoliceCellule(hote.Canvas, true);
    c->DessinerCelluleTitre(0, 0, r, EtatCellule(gdFixed));
    for (TDrawControl* b : g.Controles)
      if (b->Visible()) b->Dessiner();
    // The controls of the columns drawn so far stay in the grid's list, so they are hidden after
    // each title; otherwise the next call would draw them again.
    for (TDrawControl* b : g.Controles) b->FixerVisible(false);
  };
  dessiner(colonne("Titre ordinaire", ""), 0, 0, w);
  dessiner(colonne("Un titre bien trop long", "Court"), w + 6, 0, 90);
  TInfoColonne* cadre = colonne("Couleurs", "");
  cadre->TitrePersonnalise = true;
  cadre->ParametresCouleursTitre = TCtrlColors::CreateMulti(0xFFFFFF, 0x8A4B1E, 0x2A8AE0, 0);
  cadre->StylePolice = fsItalic;
  dessiner(cadre, 0, h + 2, w);
  TInfoColonne* boutons = colonne("Boutons", "");
  boutons->DeclarerBtnTitreParametre("", nullptr);
  boutons->DeclarerBtnTitrePopup(nullptr, "", nullptr);
  boutons->DeclarerBtnTitreAction(TypeInfoChar::CreateBasic(0xF067, 0x00A05000, efsNormal, rMoyen), "", nullptr, "");
  dessiner(boutons, w + 6, h + 2, w);
  const TPicTextPosition positions[] = {ptpLeftPicCenterTxt, ptpRightPicCenterTxt, ptpCenterPicLeftTxt,
                                        ptpCenterPicRightTxt};
  // i % 2 gives the side and 2 + i / 2 the row: i = 3 draws at x = 176, y = 84.
  for (int i = 0; i < 4; ++i) {
    TInfoColonne* p = colonne("Image", "");
    p->ParametrerSarpFontTitre(TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal), positions[i]);
    dessiner(p, (i % 2) * (w + 6), (2 + i / 2) * (h + 2), w);
  }
  TInfoColonne* forme = colonne("Forme", "");
  forme->ParametrerShapeTitre(TShapeInfos::CreateFull(csCircle, "3", TCtrlColors::CreateMulti(0xFFFFFF, 0x3050C0, 0x203080, 0),
                                                      "", pFin),
                              ptpLeftPicCenterTxt);
  dessiner(forme, 0, 4 * (h + 2), w);
  for (auto& c : colonnes) c->LibererRessources();
  ComparerAvecReference(hote.Image, GetParam() ? "liste_titres_sombre" : "liste_titres_clair");
}

INSTANTIATE_TEST_SUITE_P(Titres, ImagesTitresTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace
