// A data cell that shows only a picture, copied by Ctrl+Shift+C over the clients screen and read
// back with Python's csv module: the owner's SurAccederHint gives its text first, then the program's
// replacement text of the picture; with neither the field is empty and the column is named once in
// the export's list of columns without text. The cells of such a column, gathered for the
// statistics, carry the pictures the painters handed the export canvas. A title showing only a
// picture is copied as the picture's replacement text.

#include "forms/EnvironnementFormes.h"
#include "graphics/I_FournisseurTexteRemplacementImage.h"
#include "list/CanvasExportCSV.h"
#include "list/CopieClavierListeTest.h"
#include "list/EcranClientsTest.h"
#include "list/PeintreCellules.h"

namespace {

// A column that gives no description and paints a picture alone in every cell.
class TColonneImage : public TInfoColonne {
 public:
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell&) override { return false; }
  void DessinerCellule(int32_t, int32_t, TRect& ARect, TListOruDrawState AState) override {
    if (TPeintreCellules* p = Grille() ? Grille()->Peintre() : nullptr)
      (void)p->DrawPicCell(ARect, Image, AState, taCenter, taVerticalCenter, "", taLeftJustify, 0, 0,
                           TBrushStyle::bsSolid);
  }
  const TImage* Image = nullptr;
};

class ExportImagesListeTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    L = PoserEcranClients(Principale, 420, Table,
                          {Client("Durand", 1200, "Lyon"), Client("Bernard", 300, "Nantes"), Client("Martin", 4500, "Paris")});
    auto c = std::make_unique<TColonneImage>();
    c->Create("Alerte", "Alerte", "Alerte", 60, "", false, nullptr);
    Colonne = c.get();
    (void)L->AjouterInfoColonne(c.release());
    L->SetAvecBouton(bExport, true);
    E.Pilote.JusquAuRepos();
  }
  // The list as Ctrl+Shift+C copies it, field by field.
  std::vector<std::vector<std::string>> Copie() { return CopieCtrlMajC(E, *L, "export-images-"); }
  // The program's check mark, whose replacement text is "X".
  static const TImage* Coche() { return &GestionCacheImages::Image("CocheVerte")->Image(); }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
  TColonneImage* Colonne = nullptr;
  TImage Autre{12, 12};
};

TEST_F(ExportImagesListeTest, APictureAloneIsCopiedAsTheTextItsSourcesGive) {
  struct TCas {
    const char* Nom;
    bool Coche;          // the program's check mark, else a picture without replacement text
    bool AvecEvenement;  // SurAccederHint gives "alerte <rank>"
    std::vector<std::string> Alertes;
  };
  const TCas cas[] = {{"the owner's text comes first", true, true, {"alerte 1", "alerte 2", "alerte 3"}},
                      {"then the picture's replacement text", true, false, {"X", "X", "X"}},
                      {"with neither the field is empty", false, false, {"", "", ""}}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    Colonne->Image = c.Coche ? Coche() : &Autre;
    std::vector<std::string> demandes;
    L->SurAccederHint = nullptr;
    if (c.AvecEvenement)
      L->SurAccederHint = [&](TVrCustomSkinListe* S, int ACol, int ARang, const std::string& ANom, int&) {
        EXPECT_EQ(S, L);
        demandes.push_back(std::to_string(ACol) + " " + ANom);
        return "alerte " + std::to_string(ARang);
      };
    const auto lignes = Copie();
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], (std::vector<std::string>{"Nom", "Montant", "Ville", "Alerte"}));
    // Sorted by name: Bernard, Durand, Martin.
    EXPECT_EQ(lignes[1], (std::vector<std::string>{"Bernard", "300", "Nantes", c.Alertes[0]}));
    EXPECT_EQ(lignes[2], (std::vector<std::string>{"Durand", "1 200", "Lyon", c.Alertes[1]}));
    EXPECT_EQ(lignes[3], (std::vector<std::string>{"Martin", "4 500", "Paris", c.Alertes[2]}));
    if (c.AvecEvenement) {
      EXPECT_EQ(demandes, (std::vector<std::string>(3, "4 Alerte"))) << "asked with the column from 1 and its name";
    }
  }
}

// A title that shows only a picture: its replacement text, else its column's title hint.
TEST_F(ExportImagesListeTest, ATitleShowingOnlyAPictureTakesItsReplacementText) {
  Colonne->Image = Coche();
  Colonne->CreateNom("Alerte", 60, "Alerte de paiement");
  Colonne->DefinirTitres("", "");
  Colonne->ParametrerImageTitre(&GestionCacheImages::Image("CocheVerte")->Image(), ptpLeftPicCenterTxt);
  E.Pilote.JusquAuRepos();
  auto lignes = Copie();
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0].back(), "X");
  Colonne->ParametrerImageTitre(&Autre, ptpLeftPicCenterTxt);
  E.Pilote.JusquAuRepos();
  lignes = Copie();
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(lignes[0].back(), "Alerte de paiement");
}

TEST_F(ExportImagesListeTest, AColumnWhosePicturesGotNoTextIsListedOnce) {
  Colonne->Image = &Autre;
  std::vector<std::string> sansTexte;
  auto fournisseur = FournisseurTexteRemplacementImage();
  ASSERT_TRUE(fournisseur);
  const auto lignes =
      L->Liste().ExporterLignes('\t', L, fournisseur.get(), {}, &sansTexte, -1, false, false);
  ASSERT_EQ(lignes.size(), 4u);
  EXPECT_EQ(sansTexte, (std::vector<std::string>{"Alerte"}));
  // A picture with its replacement text leaves the list as it was.
  sansTexte.clear();
  Colonne->Image = Coche();
  (void)L->Liste().ExporterLignes('\t', L, fournisseur.get(), {}, &sansTexte, -1, false, false);
  EXPECT_TRUE(sansTexte.empty());
}

}  // namespace
