// Dialogs, message boxes, the simple-message service and the pending-message queue, on the
// headless screen.

#include <thread>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/I_MessageSimple.h"
#include "forms/VrMessagesNCheckBox.h"

namespace {
TVrCorpsHtml* Corps(TVrCustomBoiteDeDialogue* D) { return static_cast<TFrameNCheckBox*>(D->Contenu())->HTMLViewer; }
}  // namespace

TEST_F(FormesTest, ButtonsReadInKindOrderFlushRightSixPixelsApart) {
  TVrBoiteDeDialogueGenerale d(nullptr, BoutonsBD({VrBNo, VrBYes}), "Essai", nullptr);
  TVrButton* oui = d.Bouton(VrBYes);
  TVrButton* non = d.Bouton(VrBNo);
  ASSERT_TRUE(oui && non);
  EXPECT_EQ(oui->Caption(), "&Oui");
  EXPECT_EQ(non->Caption(), "&Non");
  EXPECT_EQ(oui->Left() + oui->Width() + 6, non->Left());
  EXPECT_EQ(non->Left() + non->Width(), d.PanelBoutons()->Width() - 6);
  EXPECT_EQ(d.Bouton(VrBOK), nullptr);
}

struct CasEchap {
  const char* Nom;
  TVrBDBoutons Boutons;
  TModalResult Attendu;
};

class EchapTest : public FormesTest, public ::testing::WithParamInterface<CasEchap> {};

TEST_P(EchapTest, EscapePicksTheCancelLikeButton) {
  TVrBoiteDeDialogueGenerale d(Principale, GetParam().Boutons, "Essai", nullptr);
  Ensuite([this] { E.Pilote.Touche(VK_ESCAPE); });
  EXPECT_EQ(d.Afficher(), GetParam().Attendu);
  EXPECT_FALSE(d.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, EchapTest,
    ::testing::Values(CasEchap{"OuiNon", BoutonsBD({VrBYes, VrBNo}), mrNo}, CasEchap{"AnnulerValider", BoutonsBD({VrBOK, VrBCancel}), mrCancel},
                      CasEchap{"NonPourTous", BoutonsBD({VrBYes, VrBNoToAll}), 13}, CasEchap{"Fermer", BoutonsBD({VrBFermer}), mrOk},
                      // Without a cancel-like or close button, Escape is not an OK.
                      CasEchap{"ValiderSeulSansFermer", BoutonsBD({VrBOK}), mrNone},
                      CasEchap{"CreerSeul", BoutonsBD({VrBCreer}), mrNone}),
    testsolvard::NomDuCas());

TEST_F(FormesTest, InfoButtonRunsItsHandlerAndLeavesTheDialogOpen) {
  TVrBoiteDeDialogueGenerale d(Principale, BoutonsBD({VrBInfo, VrBCreer}), "Essai", nullptr);
  int infos = 0;
  d.SetBoutonPerso(VrBInfo, [&](TControl*) { ++infos; });
  Ensuite([&] {
    Cliquer(d.Bouton(VrBInfo));
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.BoutonClique(), VrBAucun);
    Cliquer(d.Bouton(VrBCreer));
  });
  EXPECT_EQ(d.Afficher(), mrNone);
  EXPECT_EQ(d.BoutonClique(), VrBCreer);
  EXPECT_EQ(infos, 1);
}

struct CasBoutons {
  const char* Nom;
  uint16_t Bits;
  TVrBDBouton Presse;
  int32_t Attendu;
};

class BoutonsSimplesTest : public FormesTest, public ::testing::WithParamInterface<CasBoutons> {};

TEST_P(BoutonsSimplesTest, TheAnswerIsTheResultOfTheButtonPressed) {
  const CasBoutons c = GetParam();
  Ensuite([&] {
    ASSERT_TRUE(Dessus());
    ASSERT_TRUE(Dessus()->Bouton(c.Presse)) << "missing button";
    Cliquer(Dessus()->Bouton(c.Presse));
  });
  EXPECT_EQ(AfficherMessageSimple(true, "Texte", "Titre", 1, c.Bits, nullptr, false, true, false, false), c.Attendu);
}

INSTANTIATE_TEST_SUITE_P(SimpleMessage, BoutonsSimplesTest,
                         ::testing::Values(CasBoutons{"Oui", 3, VrBYes, mrYes}, CasBoutons{"Non", 3, VrBNo, mrNo},
                                           CasBoutons{"OkDeOkAnnuler", 12, VrBOK, mrOk},
                                           CasBoutons{"FermerPourOkSeul", 8, VrBFermer, mrOk},
                                           CasBoutons{"Annuler", 12, VrBCancel, mrCancel},
                                           CasBoutons{"Reessayer", 16 | 4, VrBRetry, mrRetry}),
                         testsolvard::NomDuCas());

TEST_F(FormesTest, AConfirmationOpensWithTheFocusOnYesAndEnterAnswersYes) {
  std::string focus;
  Ensuite([&] {
    focus = Dessus()->ActiveControl() ? Dessus()->ActiveControl()->Caption() : "";
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_EQ(DemanderConfirmationSimple("Continuer ?", "Question"), mrYes);
  EXPECT_EQ(focus, "&Oui");
}

TEST_F(FormesTest, AFailureComesInARedErrorBoxWithItsHeadingAndAFermerButton) {
  std::string titre, focus, corps;
  TColor couleur = clNone;
  bool erreur = false;
  Ensuite([&] {
    auto* m = dynamic_cast<TVrCustomMessage*>(Dessus());
    erreur = dynamic_cast<TVrErreur*>(Dessus()) != nullptr;
    titre = Dessus()->Caption();
    if (m) couleur = m->Titre()->CouleurPanneau;
    focus = Dessus()->ActiveControl() ? Dessus()->ActiveControl()->Caption() : "";
    corps = Corps(Dessus())->HTML();
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_EQ(AfficherErreurSimple("<b>Connexion impossible</b>", "Échec", true), mrOk);
  EXPECT_TRUE(erreur);
  EXPECT_EQ(titre.rfind("Erreur - ", 0), 0u) << titre;
  EXPECT_EQ(RougeDe(couleur), 0xC0);
  EXPECT_EQ(focus, "&Fermer");
  EXPECT_NE(corps.find("Échec"), std::string::npos) << corps;
  EXPECT_NE(corps.find("<b>Connexion impossible</b>"), std::string::npos) << corps;
  // Shown or not, an error answers OK.
  EXPECT_EQ(AfficherMessageSimple(false, "x", "", GenreMessageErreur, 8, nullptr, false, true, false, false), mrOk);
}

TEST_F(FormesTest, CtrlCCopiesTheSelectionTheContentShowsWhileTheFocusIsOnAButton) {
  TCustomControl contenu(nullptr);
  contenu.SetBounds(0, 0, 300, 60);
  auto* adresse = new TEdit(&contenu);
  adresse->SetParent(&contenu);
  adresse->SetBounds(0, 30, 300, 24);
  adresse->SetText("https://console.solvard.test/connexion?jeton=abc");
  adresse->ReadOnly = true;
  adresse->SelectAll();
  E.Systeme.EcrirePressePapiers("autre chose");
  std::string focus;
  Ensuite([&] {
    focus = Dessus()->ActiveControl() ? Dessus()->ActiveControl()->Caption() : "";
    E.Pilote.Touche('C', ssCtrl);
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_EQ(AfficherMessageSimple(true, "Impossible", "", GenreMessageErreur, 8, &contenu, false, true, false, false), mrOk);
  EXPECT_EQ(focus, "&Fermer");  // Enter still closes the box
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "https://console.solvard.test/connexion?jeton=abc");
}

TEST_F(FormesTest, UserTextIsEscapedUnlessMarkedAsHtml) {
  std::string corps, corpsHtml;
  Ensuite([&] {
    corps = Corps(Dessus())->HTML();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, "<b>gras</b>\nligne & fin", "Titre <i>", 2, 8, nullptr, false, true, false, false);
  EXPECT_NE(corps.find("&lt;b&gt;gras&lt;/b&gt;<br/>ligne &amp; fin"), std::string::npos) << corps;
  Ensuite([&] {
    corpsHtml = Corps(Dessus())->HTML();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, "<b>gras</b>", "", 2, 8, nullptr, false, true, false, true);
  EXPECT_NE(corpsHtml.find("<div><b>gras</b></div>"), std::string::npos) << corpsHtml;
}

TEST_F(FormesTest, FromAnotherThreadNothingIsShownAndTheAnswerIsNegative) {
  const size_t formes = Application().Formes().size();
  int32_t r = 0;
  std::thread t([&] { r = DemanderConfirmationSimple("Continuer ?", "Question"); });
  t.join();
  EXPECT_EQ(r, ResultatMessageSimpleNegatif);
  EXPECT_EQ(Application().Formes().size(), formes);
}

TEST_F(FormesTest, ShowFalseAnswersTheKindsDefaultWithoutAWindow) {
  const size_t formes = Application().Formes().size();
  EXPECT_EQ(AfficherMessageSimple(false, "x", "y", 3, 8, nullptr, false, true, false, false), mrOk);
  EXPECT_EQ(AfficherMessageSimple(false, "x", "y", 1, 3, nullptr, false, true, false, false), mrYes);
  EXPECT_EQ(Application().Formes().size(), formes);
}

TEST_F(FormesTest, AnInformationWaitsForTheConfirmationOnScreen) {
  std::vector<std::string> vus;
  Ensuite([&] {
    vus.push_back(Dessus()->Caption());
    // While the confirmation is up, an information comes and must wait.
    Ensuite([&] {
      Cliquer(Dessus()->Bouton(VrBYes));
      Ensuite([&] {
        vus.push_back(Dessus()->Caption());
        E.Pilote.Touche(VK_RETURN);
      });
    });
    AfficherInformationSimple("Fini", "Info");
  });
  EXPECT_EQ(DemanderConfirmationSimple("Continuer ?", "Question"), mrYes);
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].rfind("Confirmation", 0), 0u) << vus[0];
  EXPECT_EQ(vus[1].rfind("Information", 0), 0u) << vus[1];
}

TEST_F(FormesTest, ANonWaitingInformationIsShownAtTheNextIdleMomentAndFreesItself) {
  const size_t formes = Application().Formes().size();
  EXPECT_EQ(AfficherMessageSimple(true, "Plus tard", "Info", 0, 8, nullptr, false, false, true, false), mrNone);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Dessus(), nullptr);
  std::string vu;
  Ensuite([&] {
    vu = Dessus()->Caption();
    E.Pilote.Touche(VK_ESCAPE);
  });
  // The application's idle pass runs the queue's step.
  (void)TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(vu.rfind("Information", 0), 0u) << vu;
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Application().Formes().size(), formes);
}

TEST_F(FormesTest, AMessageWithADelayClosesByItselfAndAnswersZero) {
  Ensuite([&] { E.Pilote.Avancer(4999); });
  Ensuite([&] {
    EXPECT_TRUE(Dessus());
    E.Pilote.Avancer(2);
  });
  EXPECT_EQ(GetGestionMessageSimple()->AfficherMessageAvecDelai("Bientôt fermé", "Titre", 5000, 1, 3, true, false, false), mrNone);
}

TEST_F(FormesTest, CheckBoxesAddedAtPositionZeroComeInReverseOrder) {
  TVrConfirmationNCheckBox d(Principale, BoutonsBD({VrBYes, VrBNo}));
  d.NCheck().SetTextePrincipal("Choisir");
  d.NCheck().AjouterUneCheckBox("Un", 0, "un", 0, false, nullptr);
  d.NCheck().AjouterUneCheckBox("Deux", 0, "deux", 0, true, nullptr);
  d.NCheck().AjouterUneCheckBox("Trois", 1, "", 5, false, nullptr);
  EXPECT_EQ(d.NCheck().GetNomIemeCheckBoxVisible(0), "deux");
  EXPECT_EQ(d.NCheck().GetNomIemeCheckBoxVisible(2), "Trois");
  EXPECT_TRUE(d.NCheck().GetCheckBoxChecked("DEUX"));
  d.NCheck().SetLibelleCheckBoxBas("   ");
  EXPECT_FALSE(d.Cadre()->FCheckBoxBas->Visible());
  d.NCheck().SetLibelleCheckBoxBas("Ne plus demander");
  EXPECT_TRUE(d.Cadre()->FCheckBoxBas->Visible());
}

TEST_F(FormesTest, AContentControlComesBackToItsParent) {
  auto* contenu = new TVrSkinPanel(Principale);
  contenu->SetBounds(0, 0, 200, 60);
  contenu->SetParent(Principale);
  contenu->SetAlign(TAlign::alClient);
  Ensuite([&] {
    EXPECT_EQ(contenu->Parent(), Dessus());
    E.Pilote.Touche(VK_ESCAPE);
  });
  // A non-waiting request with content still shows before returning: the control can't be lent
  // to a window that would open later.
  EXPECT_EQ(AfficherMessageSimple(true, "", "Fiche", 4, 8, contenu, false, false, false, false), mrOk);
  EXPECT_EQ(contenu->Parent(), Principale);
  EXPECT_EQ(contenu->Align(), TAlign::alClient);
}

TEST_F(FormesTest, RadioButtonsAreIndentedByLevelAndExcludeEachOther) {
  TVrSkinBoiteDeDialogueNCheckBox d(Principale, BoutonsBD({VrBOK}), "Choix");
  d.NCheck().AjouterUnRadioButton("Un", 0, "un", -1, true, nullptr);
  d.NCheck().AjouterUnRadioButton("Deux", 2, "deux", -1, false, nullptr);
  auto* deux = d.Cadre()->Element("deux");
  ASSERT_TRUE(deux);
  EXPECT_EQ(deux->Left(), 2 * 15) << "two default margins";
  d.NCheck().SetCheckBoxChecked("deux", true);
  EXPECT_TRUE(d.NCheck().GetCheckBoxChecked("deux"));
  EXPECT_FALSE(d.NCheck().GetCheckBoxChecked("un"));
}
