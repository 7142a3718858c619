// The options list on the headless screen, over the sample options: a Boolean flips in place, an
// integer is edited through the typed value dialog, a bad value is refused with the dialog's
// message and nothing written, defaults come back, the options file is saved, read back and deleted.

#include "diagnostics/VrFicParametrageTremalin.h"

#include <filesystem>

#include "VerificationsTest.h"
#include "diagnostics/FrameSaisieDiverse.h"
#include "core/Comparaisons_TypesCommuns.h"
#include "core/OptionsSolvard.h"
#include "core/OptionsWrapperSolvard.h"
#include "diagnostics/OptionsExemple.h"
#include "shell/FicheLanceurSolvard.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "forms/VrComCtrls.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrNumericEdit.h"
#include "list/PaletteListe.h"
#include "list/PeintreCellules.h"
#include "list/TremalinListe.h"

namespace fs = std::filesystem;

namespace {

class ParametrageTest : public FormesCouleursTest {
 protected:
  void SetUp() override {
    FormesCouleursTest::SetUp();
    std::string modele = (fs::temp_directory_path() / "options-liste-XXXXXX").string();
    Dossier = mkdtemp(modele.data());
    TOptionsWrapper::DefinirDossierOptions(Dossier.string());
    Wrapper = std::make_unique<TOptionsWrapperTest>(Record);
    Wrapper->DeclarerOptions(false);
    Fiche = new TVrFicheParametrageTremalin(Principale, {Wrapper.get()}, false);
    Fiche->SetBounds(20, 20, 900, 400);
    Fiche->Show();
    E.Pilote.JusquAuRepos();
  }
  void TearDown() override {
    delete Fiche;
    Wrapper.reset();
    TOptionsWrapper::DefinirDossierOptions("");
    fs::remove_all(Dossier);
    FormesCouleursTest::TearDown();
  }
  // The option whose path ends with ANom.
  int Option(const std::string& ANom) {
    for (int n = 0; n < Wrapper->NbOptions(); ++n) {
      std::string p;
      TypeValeurProp v;
      if (Wrapper->TrouverOption(n, p, v) && p.size() >= ANom.size() && p.compare(p.size() - ANom.size(), ANom.size(), ANom) == 0)
        return n;
    }
    ADD_FAILURE() << ANom;
    return -1;
  }
  uint32_t Ligne(const std::string& ANom) { return Fiche->LigneOption(0, Option(ANom)); }
  // The grid line showing article ANumero (-1: not shown).
  int32_t LigneGrille(uint32_t ANumero) {
    TTremalinListe& g = Fiche->ListeParam->Liste();
    for (int32_t y = g.FixedRows(); y < g.RowCount(); ++y) {
      uint32_t k = 0;
      if (g.NumeroArticleLigne(y, k, true) && k == ANumero) return y;
    }
    return -1;
  }
  // The articles in display order.
  std::vector<uint32_t> Affiches() {
    std::vector<uint32_t> r;
    TTremalinListe& g = Fiche->ListeParam->Liste();
    for (int32_t y = g.FixedRows(); y < g.RowCount(); ++y) {
      uint32_t k = 0;
      if (g.NumeroArticleLigne(y, k, true)) r.push_back(k);
    }
    return r;
  }
  // A double click on the cell of column AColonne (by name) of article ANumero, as a user does.
  void DoubleCliquer(uint32_t ANumero, const std::string& AColonne) {
    TTremalinListe& g = Fiche->ListeParam->Liste();
    int32_t k = 0;
    while (g.InfoColonneVisible(k) && g.InfoColonneVisible(k)->Nom != AColonne) ++k;
    ASSERT_NE(g.InfoColonneVisible(k), nullptr) << AColonne;
    const int32_t y = LigneGrille(ANumero);
    ASSERT_GE(y, 0);
    const TRect r = g.CellRect(k, y);
    ASSERT_LE(r.Right, g.Width()) << AColonne << " hors de la liste";
    E.Pilote.DoubleCliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    E.Pilote.JusquAuRepos();
  }
  void CliquerNiveau() {
    TVrSkinListeBoutonImage* b = Fiche->ListeParam->AscenseurV().BoutonNiveau(0);
    ASSERT_NE(b, nullptr);
    b->OnClick(b);
    E.Pilote.JusquAuRepos();
  }

  fs::path Dossier;
  TypeTestOptionsParametrables Record;
  std::unique_ptr<TOptionsWrapperTest> Wrapper;
  TVrFicheParametrageTremalin* Fiche = nullptr;
};

TEST_F(ParametrageTest, UneLigneParOptionSousLeGroupeDuWrapper) {
  int options = 0, groupes = 0;
  for (uint32_t n : Fiche->Table().NumerosArticles()) (Fiche->Ligne(n).FEstGroupe ? groupes : options)++;
  EXPECT_EQ(groupes, 1);
  EXPECT_EQ(options, Wrapper->NbOptions());
  const TypeOption l = Fiche->Ligne(Ligne("NotreInt"));
  EXPECT_EQ(l.FVal, "3");
  EXPECT_EQ(l.FDesc, "une valeur entière");
  EXPECT_TRUE(l.FDefault);
  EXPECT_GT(Fiche->Table().Liste()->Nombre(), options);
}

// The options' names are texts the list knows as such: typing a name reads the rows only up to
// the one it finds, and finds it.
TEST_F(ParametrageTest, LaFrappeDUnNomNeLitQueLesLignesJusquALaSienne) {
  const uint32_t n = Ligne("NotreInt");
  const int32_t y = LigneGrille(n);
  ASSERT_GE(y, 0);
  TTremalinListe& g = Fiche->ListeParam->Liste();
  // From the first option row, among its siblings.
  const std::vector<uint32_t> affiches = Affiches();
  int32_t premiere = -1;
  for (uint32_t k : affiches)
    if (!Fiche->Ligne(k).FEstGroupe) {
      premiere = LigneGrille(k);
      break;
    }
  ASSERT_GE(premiere, 0);
  g.SelectionnerLigne({0, premiere});
  g.SetFocus();
  E.Pilote.JusquAuRepos();
  const int64_t avant = g.CellulesRecherchees();
  E.Pilote.Taper(Fiche->Ligne(n).FProp);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(g.EtatRecherche(), 1);
  ASSERT_EQ(g.LignesSelectionnees().Nombre(), 1);
  EXPECT_EQ(static_cast<uint32_t>(LigneGrille(n) - g.FixedRows() + 1), g.LignesSelectionnees().Lire(0));
  EXPECT_LE(g.CellulesRecherchees() - avant, y - premiere + 1);
}

TEST_F(ParametrageTest, UnBooleenBasculeSurPlaceEtLeDefautRevient) {
  const uint32_t n = Ligne("NotreBool");
  Fiche->EditerCellule(n, TypeColonneListe::colVal);
  EXPECT_FALSE(Fiche->Ligne(n).FDefault);
  EXPECT_TRUE(Wrapper->GetValeurOption(Option("NotreBool")).AsBoolean());
  // Modal use: the record changes only when the caller applies.
  EXPECT_FALSE(Record.NotreBool);
  // The "Défaut" cell puts it back.
  Fiche->EditerCellule(n, TypeColonneListe::colDefault);
  EXPECT_TRUE(Fiche->Ligne(n).FDefault);
  EXPECT_FALSE(Wrapper->GetValeurOption(Option("NotreBool")).AsBoolean());
}

TEST_F(ParametrageTest, UnEntierPasseParLeDialogueType) {
  const uint32_t n = Ligne("NotreInt");
  Ensuite([this] {
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(Dessus());
    auto* c = dynamic_cast<TFrameDeSaisieDiverse*>(Dessus()->Contenu());
    ASSERT_TRUE(c);
    c->EditNumerique->SetValue(7);
    Cliquer(Dessus()->Bouton(VrBOK));
  });
  Fiche->EditerCellule(n, TypeColonneListe::colVal);
  EXPECT_EQ(Fiche->Ligne(n).FVal, "7");
  EXPECT_FALSE(Fiche->Ligne(n).FDefault);
}

TEST_F(ParametrageTest, UneValeurIllisibleEstRefuseeEtRienNEstEcrit) {
  const uint32_t n = Ligne("UnInt64");
  const std::string avant = Fiche->Ligne(n).FVal;
  std::string message;
  bool resteOuvert = false;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(Dessus());
    auto* c = dynamic_cast<TFrameDeSaisieDiverse*>(Dessus()->Contenu());
    ASSERT_TRUE(c);
    c->EditChaine->SetText("douze");
    TVrCustomBoiteDeDialogue* dialogue = Dessus();
    Ensuite([&] {
      auto* m = dynamic_cast<TVrInformationNCheckBox*>(Dessus());
      ASSERT_TRUE(m);
      message = m->NCheck().GetTextePrincipal();
      Cliquer(m->Bouton(VrBFermer));
    });
    TVrButton* ok = dialogue->Bouton(VrBOK);
    ok->OnClick(ok);
    E.Pilote.JusquAuRepos();
    resteOuvert = dialogue->Visible();
    Cliquer(dialogue->Bouton(VrBCancel));
  });
  Fiche->EditerCellule(n, TypeColonneListe::colVal);
  EXPECT_EQ(message, "La valeur saisie n'est pas valide : corrigez-la ou annulez.");
  EXPECT_TRUE(resteOuvert);
  EXPECT_EQ(Fiche->Ligne(n).FVal, avant);
  EXPECT_TRUE(Fiche->Ligne(n).FDefault);
}

TEST_F(ParametrageTest, LesDefautsLeFichierSauveReluPuisSupprime) {
  const uint32_t b = Ligne("NotreBool");
  Fiche->EditerCellule(b, TypeColonneListe::colVal);
  Fiche->BtnSave->OnClick(Fiche->BtnSave);
  const fs::path fichier = Wrapper->CheminFichier();
  ASSERT_TRUE(fs::exists(fichier)) << fichier;
  // Defaults for every option, then the file read back.
  Fiche->BtnValeursParDefaut->OnClick(Fiche->BtnValeursParDefaut);
  EXPECT_TRUE(Fiche->Ligne(b).FDefault);
  TypeTestOptionsParametrables relu;
  TOptionsWrapperTest lecteur(relu);
  lecteur.DeclarerOptions(false);
  TOptionsWrapper::DefinirQuestionLecture([](const std::string&) { return true; });
  testsolvard::TGardeReglage garde([] { TOptionsWrapper::DefinirQuestionLecture(nullptr); });
  EXPECT_TRUE(lecteur.LireFichier());
  EXPECT_TRUE(relu.NotreBool);
  Fiche->BtnDelete->OnClick(Fiche->BtnDelete);
  EXPECT_FALSE(fs::exists(fichier));
  // Again: nothing to delete, nothing happens.
  Fiche->BtnDelete->OnClick(Fiche->BtnDelete);
}

}  // namespace

namespace {

// The grid column named ANom (-1: not shown).
int32_t ColonneGrille(TTremalinListe& g, const std::string& ANom) {
  for (int32_t k = 0; g.InfoColonneVisible(k); ++k)
    if (g.InfoColonneVisible(k)->Nom == ANom) return k;
  return -1;
}

struct CasAlternance {
  const char* Nom;
  bool Plat;
  bool Sombre;
};

class AlternanceParametrageTest : public ParametrageTest, public ::testing::WithParamInterface<CasAlternance> {
 protected:
  // A pixel of the grid as the window shows it.
  TColor Pixel(int AX, int AY) {
    const TPoint p = Fiche->ListeParam->Liste().PositionDansForme();
    return E.Pilote.Image(Fiche->Fenetre().Id()).Couleur(p.X + AX, p.Y + AY);
  }
};

// Each option row is filled with the alternation of its place under its parent row (the group row,
// or the top of the list in flat mode), whatever its place on screen; group rows take the theme's
// group colour, dark in the dark theme.
TEST_P(AlternanceParametrageTest, LesLignesAlternentDepuisLeurParent) {
  const CasAlternance& cas = GetParam();
  Skin()->SetThemeSombre(cas.Sombre);
  if (cas.Plat) CliquerNiveau();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = Fiche->ListeParam->Liste();
  const TPaletteListe& palette = g.Peintre()->Palette();
  const int32_t col = ColonneGrille(g, "colDesc");
  ASSERT_GE(col, 0);
  int32_t parent = g.FixedRows() - 1, options = 0;
  for (int32_t y = g.FixedRows(); y < g.RowCount(); ++y) {
    uint32_t n = 0;
    ASSERT_TRUE(g.NumeroArticleLigne(y, n, true));
    const TRect r = g.CellRect(col, y);
    const TColor fond = Pixel(r.Right - 3, r.Top + 3);
    if (Fiche->Ligne(n).FEstGroupe) {
      parent = y;
      EXPECT_EQ(fond, palette.FCouleurFondGroupe) << y;
      EXPECT_EQ(cas.Sombre, RougeDe(fond) + VertDe(fond) + BleuDe(fond) < 3 * 0x80) << y;
      continue;
    }
    ++options;
    TOruDrawState attendue = gdAlternate1;
    ASSERT_TRUE(g.InfoColonneVisible(col)->AlternanceLigne(n, y, attendue));
    EXPECT_EQ(attendue, (y - parent) % 2 == 0 ? gdAlternate1 : gdAlternate2) << y;
    EXPECT_EQ(fond, palette.CouleurFondEtat(EtatCellule(attendue))) << y;
  }
  EXPECT_EQ(options, Wrapper->NbOptions());
  EXPECT_NE(palette.CouleurFondEtat(EtatCellule(gdAlternate1)), palette.CouleurFondEtat(EtatCellule(gdAlternate2)));
}

INSTANTIATE_TEST_SUITE_P(Modes, AlternanceParametrageTest,
                         ::testing::Values(CasAlternance{"groupe_clair", false, false}, CasAlternance{"plat_clair", true, false},
                                           CasAlternance{"groupe_sombre", false, true}, CasAlternance{"plat_sombre", true, true}),
                         [](const auto& I) { return std::string(I.param.Nom); });

// A value edited wider than every value measured before still shows whole once the widths are
// spread again (the window resized).
TEST_F(ParametrageTest, UneValeurElargieResteEntiereApresLaRepartition) {
  const uint32_t n = Ligne("MaChaine");
  const std::string longue = "une valeur nettement plus longue que toutes les autres";
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    ASSERT_TRUE(Dessus());
    auto* c = dynamic_cast<TFrameDeSaisieDiverse*>(Dessus()->Contenu());
    ASSERT_TRUE(c);
    c->EditChaine->SetText(longue);
    Cliquer(Dessus()->Bouton(VrBOK));
  });
  Fiche->EditerCellule(n, TypeColonneListe::colVal);
  ASSERT_EQ(Fiche->Ligne(n).FVal, longue);
  Fiche->SetBounds(20, 20, 1500, 400);
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = Fiche->ListeParam->Liste();
  const int32_t col = ColonneGrille(g, "colVal");
  ASSERT_GE(col, 0);
  EXPECT_GE(g.GetColWidths(col), g.CalculerLargeurColonne(col, false));
}

class ImagesParametrageTest : public ParametrageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesParametrageTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Fiche->EditerCellule(Ligne("NotreBool"), TypeColonneListe::colVal);
  Fiche->SetBounds(20, 20, 900, 420);
  E.Pilote.JusquAuRepos();
  // The row clicked: selected, the information line names its wrapper and counts the selection.
  TTremalinListe& g = Fiche->ListeParam->Liste();
  const TRect r = g.CellRect(2, LigneGrille(Ligne("NotreBool")));
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Fiche->ListeParam->LibelleSelection().Caption(), "1 / " + std::to_string(Wrapper->NbOptions()));
  ComparerAvecReference(E.Pilote.Image(Fiche->Fenetre().Id()), GetParam() ? "options_liste_sombre" : "options_liste_clair");
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesParametrageTest, ::testing::Bool(),
                         [](const auto& I) { return std::string(I.param ? "sombre" : "clair"); });

}  // namespace

namespace {

// "Options debug": the launcher's options, modeless, every change applied to the record at once.
TEST_F(FormesCouleursTest, OptionsDebugOuvreLesOptionsDuLanceur) {
  const TypeOptionsSolvard avant = OptionsSolvard();
  testsolvard::TGardeReglage garde([avant] { OptionsSolvard() = avant; });
  OptionsSolvard().debug = false;
  RecenserAfficheurOptionsDebug();
  testsolvard::TGardeReglage retrait([] { RetirerAfficheurOptionsDebug(); });
  ASSERT_TRUE(TFicheLanceurSolvard::AfficheurOptionsDebug());
  TFicheLanceurSolvard::AfficheurOptionsDebug()(Principale, "Options dynamiques");
  E.Pilote.JusquAuRepos();
  TVrFicheParametrageTremalin* f = nullptr;
  for (TForm* x : Application().Formes())
    if (auto* p = dynamic_cast<TVrFicheParametrageTremalin*>(x); p && p->Visible()) f = p;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Options dynamiques");
  EXPECT_TRUE(f->AppliquerImmediatement());
  uint32_t debug = 0;
  for (uint32_t n : f->Table().NumerosArticles())
    if (f->Ligne(n).FProp == "debug") debug = n;
  ASSERT_NE(debug, 0u);
  f->EditerCellule(debug, TypeColonneListe::colVal);
  EXPECT_TRUE(OptionsSolvard().debug);
  EXPECT_FALSE(f->Ligne(debug).FDefault);
  f->Close();
  E.Pilote.JusquAuRepos();
  for (TForm* x : Application().Formes()) EXPECT_EQ(dynamic_cast<TVrFicheParametrageTremalin*>(x), nullptr);
}

}  // namespace


namespace {

// The list's own double click edits the cell through its column: each column as a user meets it.
TEST_F(ParametrageTest, LeDoubleClicDeLaListeEditeLaCellule) {
  struct TCas {
    const char* Nom;
    const char* Colonne;
    bool DefautAvant, DefautApres;
  };
  const TCas cas[] = {
      {"ValeurBasculeLeBooleen", "colVal", true, false},
      {"DefautRemetLaValeur", "colDefault", false, true},
      {"DefautDejaAuDefautNeChangeRien", "colDefault", true, true},
      {"IdentifiantBasculeAussi", "colProp", true, false},
  };
  const uint32_t n = Ligne("NotreBool");
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ASSERT_EQ(Fiche->Ligne(n).FDefault, c.DefautAvant);
    DoubleCliquer(n, c.Colonne);
    EXPECT_EQ(Fiche->Ligne(n).FDefault, c.DefautApres);
    EXPECT_EQ(Wrapper->GetValeurOption(Option("NotreBool")).AsBoolean(), !c.DefautApres);
  }
}

TEST_F(ParametrageTest, LesLargeursSeRepartissentSurLaListe) {
  auto total = [this] {
    TTremalinListe& g = Fiche->ListeParam->Liste();
    int32_t t = 0;
    for (int32_t k = 0; k < g.ColCount(); ++k) t += g.GetColWidths(k);
    return t;
  };
  for (int largeur : {900, 640, 1100}) {
    SCOPED_TRACE(largeur);
    Fiche->SetBounds(20, 20, largeur, 400);
    E.Pilote.JusquAuRepos();
    const int32_t libre = Fiche->ListeParam->Width() - Fiche->ListeParam->Tailles().LargeurHorsCellules();
    EXPECT_LE(total(), libre);
    EXPECT_GE(total(), libre - 40);
  }
}

TEST_F(ParametrageTest, LeBoutonDeNiveauBasculeEntreGroupesEtListePlate) {
  std::vector<uint32_t> options;
  for (uint32_t n : Fiche->Table().NumerosArticles())
    if (!Fiche->Ligne(n).FEstGroupe) options.push_back(n);
  ASSERT_TRUE(Fiche->EstGroupe());
  EXPECT_EQ(Affiches().size(), options.size() + 1);
  CliquerNiveau();
  // Flat: no group row, no number column, every option in the order of its identifier.
  EXPECT_FALSE(Fiche->EstGroupe());
  const std::vector<uint32_t> plats = Affiches();
  EXPECT_EQ(plats.size(), options.size());
  for (size_t i = 1; i < plats.size(); ++i) EXPECT_LE(Fiche->Ligne(plats[i - 1]).FProp, Fiche->Ligne(plats[i]).FProp);
  EXPECT_FALSE(Fiche->ListeParam->EstColonneVisibleParNom("colId"));
  EXPECT_FALSE(Fiche->ListeParam->LibelleExtraction().Visible());
  // An option is still edited in flat mode.
  DoubleCliquer(Ligne("NotreBool"), "colVal");
  EXPECT_FALSE(Fiche->Ligne(Ligne("NotreBool")).FDefault);
  CliquerNiveau();
  EXPECT_TRUE(Fiche->EstGroupe());
  EXPECT_EQ(Affiches().size(), options.size() + 1);
  EXPECT_TRUE(Fiche->ListeParam->EstColonneVisibleParNom("colId"));
  EXPECT_TRUE(Fiche->ListeParam->LibelleExtraction().Visible());
}

TEST_F(ParametrageTest, LaLigneDInformationEtLaValeurParDefautDeLaSelection) {
  const uint32_t b = Ligne("NotreBool"), i = Ligne("NotreInt");
  Fiche->EditerCellule(b, TypeColonneListe::colVal);
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    auto* c = dynamic_cast<TFrameDeSaisieDiverse*>(Dessus()->Contenu());
    ASSERT_TRUE(c);
    c->EditNumerique->SetValue(9);
    Cliquer(Dessus()->Bouton(VrBOK));
  });
  Fiche->EditerCellule(i, TypeColonneListe::colVal);
  ASSERT_FALSE(Fiche->Ligne(b).FDefault);
  ASSERT_FALSE(Fiche->Ligne(i).FDefault);
  // Two rows selected: the selection caption counts them over the options, the extraction caption
  // names their wrapper.
  TTremalinListe& g = Fiche->ListeParam->Liste();
  g.SetCelluleCourante(1, LigneGrille(b));
  Fiche->ListeParam->AjouterLigneSelection(static_cast<uint32_t>(LigneGrille(b) - g.FixedRows() + 1));
  Fiche->ListeParam->AjouterLigneSelection(static_cast<uint32_t>(LigneGrille(i) - g.FixedRows() + 1));
  Fiche->AfficherInfos();
  EXPECT_EQ(Fiche->ListeParam->LibelleSelection().Caption(), "2 / " + std::to_string(Wrapper->NbOptions()));
  EXPECT_EQ(Fiche->ListeParam->LibelleExtraction().Caption(), Wrapper->Nom());
  // "Valeur par défaut" puts both back.
  Fiche->CmdValeurParDefaut->OnClick(Fiche->CmdValeurParDefaut);
  EXPECT_TRUE(Fiche->Ligne(b).FDefault);
  EXPECT_TRUE(Fiche->Ligne(i).FDefault);
}

TEST_F(ParametrageTest, UnGroupeNEstPasSelectionnable) {
  uint32_t groupe = 0;
  for (uint32_t n : Fiche->Table().NumerosArticles())
    if (Fiche->Ligne(n).FEstGroupe) groupe = n;
  ASSERT_TRUE(Fiche->ListeParam->SurRequeteSelection);
  EXPECT_FALSE(Fiche->ListeParam->SurRequeteSelection(Fiche->ListeParam, {1, LigneGrille(groupe)}));
  EXPECT_TRUE(Fiche->ListeParam->SurRequeteSelection(Fiche->ListeParam, {1, LigneGrille(Ligne("NotreInt"))}));
}

// "Exemple" opens the sample options, modal; a change followed by "Annuler" leaves the sample record
// as it was, by "Ok" it reaches it.
TEST_F(FormesCouleursTest, LeBoutonExempleOuvreLesOptionsExemple) {
  std::string modele = (fs::temp_directory_path() / "options-exemple-XXXXXX").string();
  const fs::path dossier = mkdtemp(modele.data());
  TOptionsWrapper::DefinirDossierOptions(dossier.string());
  const TypeTestOptionsParametrables avant = OptionsExemple();
  testsolvard::TGardeReglage garde([&] {
    OptionsExemple() = avant;
    TOptionsWrapper::DefinirDossierOptions("");
    fs::remove_all(dossier);
  });
  OptionsExemple().NotreBool = false;
  TypeTestOptionsParametrables record;
  auto* w = new TOptionsWrapperTest(record);
  w->DeclarerOptions(false);
  TVrFicheParametrageTremalin* f = AfficherFicheParametrage({w}, "Options dynamiques", true);
  E.Pilote.JusquAuRepos();
  EXPECT_TRUE(f->BtnDemo->Visible());
  EXPECT_FALSE(f->BtnAnnuler->Visible());
  EXPECT_EQ(f->BtnFermer->Caption(), "Fermer");
  for (const bool valider : {false, true}) {
    SCOPED_TRACE(valider ? "Ok" : "Annuler");
    std::string titre;
    bool exempleVisible = true;
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      TVrFicheParametrageTremalin* e = nullptr;
      for (TForm* x : Application().Formes())
        if (auto* p = dynamic_cast<TVrFicheParametrageTremalin*>(x); p && p != f && p->Visible()) e = p;
      ASSERT_NE(e, nullptr);
      titre = e->Caption();
      exempleVisible = e->BtnDemo->Visible();
      uint32_t n = 0;
      for (uint32_t k : e->Table().NumerosArticles())
        if (e->Ligne(k).FProp == "NotreBool") n = k;
      e->EditerCellule(n, TypeColonneListe::colVal);
      Cliquer(valider ? e->BtnFermer : e->BtnAnnuler);
    });
    f->BtnDemo->OnClick(f->BtnDemo);
    EXPECT_EQ(titre, "Jeux de tests");
    EXPECT_FALSE(exempleVisible);
    EXPECT_EQ(OptionsExemple().NotreBool, valider);
  }
  f->Close();
  E.Pilote.JusquAuRepos();
}

}  // namespace

namespace {

// The list's order of two texts (the user's locale, without regard to case).
int32_t Ordre(const std::string& A, const std::string& B) {
  int32_t r = 0;
  (void)ComparerTexte(A, B, r);
  return r;
}

// Two wrappers: sorting by "Identifiant" in descending order reverses the options within each
// wrapper while the wrappers' rows stay in ascending order of name; in flat mode every option of
// both is sorted together.
TEST_F(FormesCouleursTest, DeuxWrappersTriesParIdentifiant) {
  const TypeOptionsSolvard avant = OptionsSolvard();
  testsolvard::TGardeReglage garde([avant] { OptionsSolvard() = avant; });
  TypeTestOptionsParametrables record;
  TOptionsWrapperTest exemple(record);
  exemple.DeclarerOptions(false);
  TOptionsWrapperSolvard solvard;
  solvard.DeclarerOptions(false);
  auto* f = new TVrFicheParametrageTremalin(Principale, {&solvard, &exemple}, false);
  testsolvard::TGardeReglage liberer([f] { delete f; });
  f->SetBounds(20, 20, 780, 500);
  f->Show();
  E.Pilote.JusquAuRepos();
  auto affiches = [f] {
    std::vector<TypeOption> r;
    TTremalinListe& g = f->ListeParam->Liste();
    for (int32_t y = g.FixedRows(); y < g.RowCount(); ++y) {
      uint32_t k = 0;
      if (g.NumeroArticleLigne(y, k, true)) r.push_back(f->Ligne(k));
    }
    return r;
  };
  f->ListeParam->TrierSurClicTitre("colProp", 0, 0);  // already on it: descending
  E.Pilote.JusquAuRepos();
  std::vector<std::string> groupes;
  std::string precedent;
  int32_t wrapper = -1;
  for (const TypeOption& l : affiches()) {
    if (l.FEstGroupe) {
      groupes.push_back(l.FDesc);
      precedent.clear();
      wrapper = l.FIndexWrapper;
      continue;
    }
    EXPECT_EQ(l.FIndexWrapper, wrapper) << l.FProp;
    if (!precedent.empty()) {
      EXPECT_GE(Ordre(precedent, l.FProp), 0) << precedent << " / " << l.FProp;
    }
    precedent = l.FProp;
  }
  EXPECT_EQ(groupes, (std::vector<std::string>{"Options Exemple", "Options Solvard"}));
  // Flat and ascending again: both wrappers' options mixed in one order.
  f->ListeParam->TrierSurClicTitre("colProp", 0, 0);
  TVrSkinListeBoutonImage* b = f->ListeParam->AscenseurV().BoutonNiveau(0);
  ASSERT_NE(b, nullptr);
  b->OnClick(b);
  E.Pilote.JusquAuRepos();
  const std::vector<TypeOption> plats = affiches();
  EXPECT_EQ(plats.size(), static_cast<size_t>(exemple.NbOptions() + solvard.NbOptions()));
  bool melanges = false;
  for (size_t i = 1; i < plats.size(); ++i) {
    EXPECT_LE(Ordre(plats[i - 1].FProp, plats[i].FProp), 0) << plats[i].FProp;
    melanges = melanges || plats[i - 1].FIndexWrapper != plats[i].FIndexWrapper;
  }
  EXPECT_TRUE(melanges);
}

}  // namespace

// The launcher's own options in a window narrower than their texts: the widths shrink, but a
// Boolean's value still shows whole.
TEST_F(FormesCouleursTest, UnBooleenDuLanceurResteEntierDansUneListeEtroite) {
  TOptionsWrapperSolvard solvard;
  solvard.DeclarerOptions(false);
  auto* f = new TVrFicheParametrageTremalin(Principale, {&solvard}, false);
  testsolvard::TGardeReglage liberer([f] { delete f; });
  f->SetBounds(20, 20, 780, 420);
  f->Show();
  E.Pilote.JusquAuRepos();
  TTremalinListe& g = f->ListeParam->Liste();
  const int32_t val = ColonneGrille(g, "colVal");
  ASSERT_GE(val, 0);
  TCanvas& c = g.GetCanvasPeinture();
  g.PreparerPolice(c);
  c.Font.Style = fsBold;
  EXPECT_GE(g.GetColWidths(val), c.TextWidth("FALSE") + 2 * g.Peintre()->Metriques().MargeStd());
  int32_t contenu = 0;
  for (int32_t k = 0; g.InfoColonneVisible(k); ++k) contenu += g.CalculerLargeurColonne(k, false);
  ASSERT_GT(contenu, g.Width()) << "the list must be narrower than its texts";
}
