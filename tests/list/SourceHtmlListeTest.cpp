// With the libraries' debug option on, each HTML document a paint draws gets a bug button in its
// cell's bottom-right corner; its click opens the document's source, and an applied source is the
// one the cell then shows. A document its provider no longer gives opens nothing.

#include <gmock/gmock.h>

#include "forms/VrHTMLMemoDebug.h"
#include "platform/ui/Application.h"
#include "list/ElementsCelluleTest.h"
#include "VerificationsTest.h"

namespace {

class SourceHtmlListeTest : public ElementsCelluleTest {
 protected:
  SourceHtmlListeTest() : ElementsCelluleTest(false) {}
  void SetUp() override {
    FormesTest::SetUp();
    OptionsLibrairiesGlobales().debug = true;
    Monter({100, 100, 560, 240}, {10, 10, 530, 180}, "<b>Voir</b> la fiche", {"Durand", "Bernard", "Martin", "Petit"},
           170);
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    OptionsLibrairiesGlobales().debug = false;
    ElementsCelluleTest::TearDown();
  }
  TDrawControl* BoutonSource() { return L->Liste().Controles().ChercherDrawControl("DebugHtml"); }
  int32_t LigneDe(const char* ANom) {
    for (int32_t y = L->Liste().FixedRows(); y < L->RowCount(); ++y)
      if (Table.Lire(L->Liste().NumeroArticle(y)).Nom == ANom) return y;
    ADD_FAILURE() << ANom;
    return -1;
  }
  // Clicks the source button; AScript runs once a source window is up (AOuverte tells whether one was).
  void CliquerSource(std::function<void(TShowSourceForm&)> AScript, bool& AOuverte) {
    AOuverte = false;
    TDrawControl* b = BoutonSource();
    ASSERT_NE(b, nullptr);
    const TRect r = b->Bornes();
    const TPoint p = TEcranVirtuel::Ecran(L->Liste(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // The script runs in the window's modal wait, once it is up.
    auto ancienne = Application().AttenteModale;
    testsolvard::TGardeReglage garde([ancienne] { Application().AttenteModale = ancienne; });
    bool fait = false;
    Application().AttenteModale = [&](const IPtr<IConditionFinDAttente>& AFin) {
      E.Pilote.JusquAuRepos();
      auto* f = dynamic_cast<TShowSourceForm*>(Application().ActiveForm());
      if (f && !fait) {
        fait = AOuverte = true;
        AScript(*f);
      }
      if (!AFin->EstTerminee(Application().Terminated(), false)) {
        ADD_FAILURE() << "the source window stays open";
        if (f) f->SetModalResult(mrCancel);
      }
    };
    E.Pilote.Cliquer(p);
    E.Pilote.JusquAuRepos();
  }
};

TEST_F(SourceHtmlListeTest, TheBugButtonSitsInTheDocumentsCornerAndAppliesTheEditedSource) {
  TDrawControl* b = BoutonSource();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Hint(), "Voir le source HTML de la cellule");
  EXPECT_TRUE(b->Visible());
  // One document is drawn (Bernard's): one button, at the bottom-right of his cell.
  int boutons = 0;
  for (TDrawControl* c : L->Liste().Controles().Controles()) boutons += c->Nom() == "DebugHtml";
  EXPECT_EQ(boutons, 1);
  const TRect cellule = L->Liste().CellRect(3, LigneDe("Bernard"));
  const TRect r = b->Bornes();
  EXPECT_EQ(r.Width(), L->Liste().TaillePicto());
  EXPECT_GE(r.Left, cellule.Left);
  EXPECT_GE(r.Top, cellule.Top);
  EXPECT_LE(std::abs(r.Right - cellule.Right), 1);
  EXPECT_LE(std::abs(r.Bottom - cellule.Bottom), 1);
  // The bug is red.
  const TImage& image = L->Liste().BitmapPeinture();
  int rouges = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor p = image.Couleur(x, y);
      rouges += RougeDe(p) > 200 && VertDe(p) < 80 && BleuDe(p) < 80;
    }
  EXPECT_GT(rouges, 0);
  std::string montree;
  bool ouverte = false;
  CliquerSource(
      [&](TShowSourceForm& F) {
        montree = F.Editeur->Text();
        F.Editeur->SetText("<i>Nouvelle</i> fiche");
        Cliquer(F.BtnApply);
      },
      ouverte);
  EXPECT_TRUE(ouverte);
  EXPECT_THAT(montree, ::testing::HasSubstr("Voir"));
  EXPECT_EQ(Doc.HTMLString(), "<i>Nouvelle</i> fiche");
  EXPECT_EQ(L->Liste().MetaInfosCelluleAffichee({3, LigneDe("Bernard")}).FInfosCell.FHtmlDoc, &Doc);
  EXPECT_NE(BoutonSource(), nullptr);
  // Without the option the paints put no button.
  OptionsLibrairiesGlobales().debug = false;
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(BoutonSource(), nullptr);
}

// The provider frees the document it gave and shows another in its place: the button opens the
// source of the one shown now, and the freed one is never read again.
TEST_F(SourceHtmlListeTest, TheButtonOpensOnlyTheDocumentTheProviderGivesNow) {
  ASSERT_NE(BoutonSource(), nullptr);
  auto ancien = std::make_unique<THtmlDocument>();
  ancien->SetHTMLString("Ancien");
  THtmlDocument* donne = ancien.get();
  auto decrire = Fiche->Decrire;
  Fiche->Decrire = [&, decrire](uint32_t ANumero, TypeInfosCell& ACell) {
    decrire(ANumero, ACell);
    if (ACell.FHtmlDoc) ACell.CreateHtmlCache(donne);
  };
  L->Liste().Invalidate();
  E.Pilote.JusquAuRepos();
  THtmlDocument autre;
  autre.SetHTMLString("Autre");
  donne = &autre;
  ancien.reset();
  std::string montree;
  bool ouverte = false;
  CliquerSource([&](TShowSourceForm& F) { montree = F.Editeur->Text(); F.SetModalResult(mrCancel); }, ouverte);
  if (ouverte) {
    EXPECT_EQ(montree, "Autre");
  }
  EXPECT_EQ(Doc.HTMLString(), "<b>Voir</b> la fiche");
}

}  // namespace
