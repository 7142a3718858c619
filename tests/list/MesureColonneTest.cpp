// Fitting a column to its content measures its cells on an area of its own; the grid's drawing
// information is its own again at once, so that a click before the next paint lands on the cell
// under the pointer.

#include <gtest/gtest.h>

#include <memory>

#include "core/OptionsLibrairies.h"
#include "forms/EnvironnementFormes.h"
#include "list/AscenseursListe.h"
#include "list/EcranClientsTest.h"
#include "platform/ui/Menus.h"
#include "platform/ws/SystemeFenetres.h"
#include "VerificationsTest.h"

namespace {

class MesureColonneTest : public FormesTest {
 protected:
  void SetUp() override {
    FormesTest::SetUp();
    Principale->SetBounds(100, 100, 460, 300);
    for (int i = 1; i <= 30; ++i) (void)Table.Ajouter(Client("Client " + std::to_string(i), 10 * i, "Lyon"));
    Table.Reinitialiser();
    Table.Rafraichir();
    L = new TVrSkinListe(Principale);
    L->SetParent(Principale);
    L->SetBounds(10, 10, 430, 260);
    MonterEcranClients(*L, Table);
    TTremalinListe& g = L->Liste();
    g.SetOptions(Avec(g.Options(), goColSizing));
    E.Pilote.JusquAuRepos();
  }
  // Adds the column (already created under ANom), measures its fitted width, then hides it again.
  template <typename TColonne>
  int32_t LargeurColonneAjoutee(std::unique_ptr<TColonne> AColonne, const std::string& ANom) {
    (void)L->AjouterInfoColonne(AColonne.release());
    E.Pilote.JusquAuRepos();
    TTremalinListe& g = L->Liste();
    const int32_t col = g.Colonnes().IndiceVisible(g.Colonnes().InfoColonneVisibleParNom(ANom));
    const int32_t w = g.CalculerLargeurColonne(col, false);
    L->SetColonneVisible(ANom, false);
    E.Pilote.JusquAuRepos();
    return w;
  }
  // Holds the screen's paint back until the flag it returns is cleared, as a slow display would.
  // The flag is shared with the paint hook, which outlives the caller's scope.
  std::shared_ptr<bool> RetenirPeinture() {
    auto retenue = std::make_shared<bool>(true);
    E.Systeme.DefinirPeinture([this, retenue] {
      if (!*retenue) Principale->PeindreZoneSale();
    });
    return retenue;
  }
  // The drawing information is the screen's, and a click before any paint lands on the cell under
  // the pointer.
  void VerifierInfosEcranEtClic(const TListOruDrawInfo& ALue, const TListOruDrawInfo& AEcran, int32_t ACol, int32_t ALigne) {
    EXPECT_EQ(ALue.ListWidth, AEcran.ListWidth);
    EXPECT_EQ(ALue.ListHeight, AEcran.ListHeight);
    EXPECT_EQ(ALue.CoinFixeDroitX, AEcran.CoinFixeDroitX);
    EXPECT_EQ(ALue.LastRowVisible, AEcran.LastRowVisible);
    TTremalinListe& g = L->Liste();
    const TRect cible = g.CellRect(ACol, ALigne);
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (cible.Left + cible.Right) / 2, (cible.Top + cible.Bottom) / 2));
    EXPECT_EQ(g.CelluleCourante().X, ACol);
    EXPECT_EQ(g.CelluleCourante().Y, ALigne);
  }
  TTableClients Table;
  TVrSkinListe* L = nullptr;
};

// The second fit finds the width the first one gave: nothing is applied, only a paint is asked. The
// screen's paint is held back meanwhile, as a slow display would: the click comes first.
TEST_F(MesureColonneTest, AClickBeforeThePaintThatFollowsAFitLandsOnTheCellUnderThePointer) {
  TTremalinListe& g = L->Liste();
  auto bord = [&] {
    const TRect r = g.CellRect(0, 0);
    return TEcranVirtuel::Ecran(g, r.Right, (r.Top + r.Bottom) / 2);
  };
  E.Pilote.DoubleCliquer(bord());
  const int32_t largeur = g.GetColWidths(0);
  const TListOruDrawInfo ecran = g.DrawInfo();
  const auto retenue = RetenirPeinture();
  E.Pilote.DoubleCliquer(bord());
  EXPECT_EQ(g.GetColWidths(0), largeur);
  VerifierInfosEcranEtClic(g.DrawInfo(), ecran, 2, g.FixedRows() + 3);
  *retenue = false;
  E.Pilote.JusquAuRepos();
}

// The export menu's copy and the menu's opening lay the cells out on areas of their own too; the
// drawing information read at once, before any paint, is the screen's again and a click lands on
// its cell.
TEST_F(MesureColonneTest, AfterACopyOrTheExportMenuTheDrawingInformationIsTheScreensBeforeAnyPaint) {
  testsolvard::TGardeReglage option([s = OptionsLibrairiesGlobales().EspionStructureTremalin] {
    OptionsLibrairiesGlobales().EspionStructureTremalin = s;
  });
  L->SetAvecBouton(bExport, true);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  struct TCas {
    const char* Nom;
    bool Espion;  // the export menu describes the rows' levels as it opens
    std::function<void()> Action;  // reads the information in lue
  };
  TListOruDrawInfo lue{};
  TVrPopupMenu* menu = L->AscenseurV().MenuExport();
  const TCas cas[] = {
      {"TheExportMenuDescribesTheRowsAsItOpens", true,
       [&] {
         menu->OnPopup = [&](TComponent*) {
           lue = g.DrawInfo();
           E.Systeme.Poster([&] { E.Pilote.Touche(VK_ESCAPE, {}); });
         };
         Cliquer(&L->AscenseurV().BoutonInterne(bExport));
       }},
      {"TheExportMenusItemCopiesTheList", false,
       [&] {
         menu->OnPopup = [&](TComponent*) {
           E.Systeme.Poster([&] {
             const TRect r = RectItemMenuOuvert(L->AscenseurV().ItemExportCSV());
             ASSERT_FALSE(r.IsEmpty());
             const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
             E.Pilote.Deplacer(centre);
             E.Pilote.Cliquer(centre);
           });
         };
         Cliquer(&L->AscenseurV().BoutonInterne(bExport));
         E.Pilote.JusquAuRepos();
         lue = g.DrawInfo();
         EXPECT_EQ(TSystemeFenetres::Courant()->LirePressePapiers().substr(0, 17), "Nom\tMontant\tVille");
       }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    E.Pilote.JusquAuRepos();
    const TListOruDrawInfo ecran = g.DrawInfo();
    const auto retenue = RetenirPeinture();
    OptionsLibrairiesGlobales().EspionStructureTremalin = c.Espion;
    lue = {};
    c.Action();
    menu->OnPopup = nullptr;
    VerifierInfosEcranEtClic(lue, ecran, 1, g.FixedRows() + 4);
    *retenue = false;
    E.Pilote.JusquAuRepos();
  }
}

}  // namespace

namespace {
// A column of HTML cells: each client's source, given by the test.
class TColonneHtml : public TInfoColonne {
 public:
  explicit TColonneHtml(std::string ASource) : FSource(std::move(ASource)) {}
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    ACell.CreateHtmlStd(FSource);
    return true;
  }

 private:
  std::string FSource;
};

// Cells that show a glyph beside their text; the glyph's hint is what the pointer shows over it.
class TColonneGlyphe : public TInfoColonne {
 public:
  TColonneGlyphe(TAlignment APosition, std::string AHint, bool AForme = false)
      : FPosition(APosition), FHint(std::move(AHint)), FForme(AForme) {}
  bool GetInfosCell(uint32_t, TListOruDrawState&, TypeInfosCell& ACell) override {
    if (FForme) {
      ACell.CreateShapeText(TShapeInfos::CreateFull(csCircle, "", {}, FHint, pFin), FPosition, taVerticalCenter,
                            "Villefranche-sur-Saône", taLeftJustify);
      return true;
    }
    TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal);
    glyphe.HintSarpFont = FHint;
    if (FPosition == taCenter) {
      ACell.CreateStd("Villefranche-sur-Saône", taLeftJustify, "");
      return true;
    }
    ACell.CreateSarpFontInfos(glyphe, FPosition, taVerticalCenter);
    ACell.FTexte = "Villefranche-sur-Saône";
    ACell.FTxtHAlign = taLeftJustify;
    return true;
  }

 private:
  TAlignment FPosition;  // taCenter: the text alone
  std::string FHint;
  bool FForme;  // a circle instead of the glyph
};

// Fitting a column whose cells show a glyph beside their text makes room for the glyph, at its left
// or at its right, and not for the glyph's hint, which the cell does not show.
TEST_F(MesureColonneTest, AColumnOfGlyphsBesideTextsIsMeasuredWithTheGlyphsAndWithoutTheirHints) {
  int n = 0;
  auto largeur = [this, &n](TAlignment APosition, const std::string& AHint, bool AForme = false) {
    const std::string nom = "Glyphe" + std::to_string(++n);
    auto c = std::make_unique<TColonneGlyphe>(APosition, AHint, AForme);
    c->Create(nom, "", "", 60, "", false, nullptr);
    return LargeurColonneAjoutee(std::move(c), nom);
  };
  const int32_t texte = largeur(taCenter, "");
  const int32_t gauche = largeur(taLeftJustify, "");
  EXPECT_GT(gauche, texte);
  EXPECT_EQ(largeur(taLeftJustify, "Une ville du Rh\u00f4ne, bien plus longue que son nom"), gauche);
  EXPECT_EQ(largeur(taRightJustify, "Une ville du Rh\u00f4ne, bien plus longue que son nom"), largeur(taRightJustify, ""));
  EXPECT_GT(largeur(taRightJustify, ""), texte);
  // A shape likewise, measured as the screen draws it.
  const int32_t forme = largeur(taLeftJustify, "", true);
  EXPECT_GT(forme, texte);
  EXPECT_EQ(largeur(taLeftJustify, "Une ville du Rh\u00f4ne, bien plus longue que son nom", true), forme);
}

// Fitting a column of HTML cells measures the documents as laid out: two paragraphs take the width
// of the longer one, not that of their texts on one line.
TEST_F(MesureColonneTest, AColumnOfHtmlCellsIsMeasuredAsItsDocumentsAreLaidOut) {
  int n = 0;
  auto largeur = [this, &n](const std::string& ASource) {
    const std::string nom = "Html" + std::to_string(++n);
    auto c = std::make_unique<TColonneHtml>(ASource);
    c->Create(nom, nom, nom, 60, "", false, nullptr);
    return LargeurColonneAjoutee(std::move(c), nom);
  };
  const int32_t deux = largeur("<p>court</p><p>un texte bien plus long</p>");
  const int32_t long_ = largeur("<p>un texte bien plus long</p>");
  const int32_t ligne = largeur("court un texte bien plus long");
  EXPECT_GT(deux, 0);
  EXPECT_EQ(deux, long_);
  EXPECT_LT(deux, ligne);
}
}  // namespace

namespace {
// A title with a long and a short text: the measure of the column's width takes the long one in a
// list whose columns the user cannot size (the column is made wide enough for it), the short one
// otherwise, as the screen shows it in a narrow column.
TEST_F(MesureColonneTest, TheLongTitleIsMeasuredOnlyInAListWhoseColumnsTheUserCannotSize) {
  auto c = std::make_unique<TColonneClient>(Table, 2);
  c->Create("Total", "Total", "Total", 40, "", false, nullptr);
  c->DefinirTitres("Mt", "Montant total facturé aux clients");
  (void)L->AjouterInfoColonne(c.release());
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = L->Liste();
  const int32_t col = g.Colonnes().IndiceVisible(g.Colonnes().InfoColonneVisibleParNom("Total"));
  ASSERT_TRUE(Dans(g.Options(), goColSizing));
  const int32_t court = g.CalculerLargeurColonne(col, false);
  g.SetOptions(Sans(g.Options(), goColSizing));
  const int32_t long_ = g.CalculerLargeurColonne(col, false);
  EXPECT_GT(long_, court);
}
}  // namespace
