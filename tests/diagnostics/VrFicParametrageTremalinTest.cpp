// The options list on the headless screen, over the sample options: a Boolean flips in place, an
// integer is edited through the typed value dialog, a bad value is refused with the dialog's
// message and nothing written, defaults come back, the options file is saved, read back and deleted.

#include "diagnostics/VrFicParametrageTremalin.h"

#include <filesystem>

#include "VerificationsTest.h"
#include "diagnostics/FrameSaisieDiverse.h"
#include "core/OptionsSolvard.h"
#include "diagnostics/OptionsExemple.h"
#include "shell/FicheLanceurSolvard.h"
#include "forms/EnvironnementFormes.h"
#include "graphics/ReferencesImages.h"
#include "forms/VrComCtrls.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrNumericEdit.h"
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

class ImagesParametrageTest : public ParametrageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImagesParametrageTest, MatchesItsReference) {
  Skin()->SetThemeSombre(GetParam());
  Fiche->EditerCellule(Ligne("NotreBool"), TypeColonneListe::colVal);
  Fiche->SetBounds(20, 20, 900, 420);
  E.Pilote.JusquAuRepos();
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
