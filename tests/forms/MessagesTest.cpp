// Dialogs, message boxes, the simple-message service and the pending-message queue, on the
// headless screen.

#include <thread>

#include "VerificationsTest.h"
#include "EnvironnementFormes.h"
#include "core/I_MessageSimple.h"
#include "core/ProcessusExterne.h"
#include "forms/VrMerePatience.h"
#include "forms/VrMessagesAvecDelai.h"
#include "forms/VrMessagesNCheckBox.h"
#include "forms/VrUtilitairesAffichage.h"
#include "graphics/VrJeuxCouleurs.h"
#include "platform/rtl/ResourceString.h"

namespace {
// Drives modal boxes from within their own loop: a test queues a step with Ensuite, then makes the
// call that blocks, and the step looks at Dessus(), the box on top, before sending the key or
// click that ends it. Values needed later are copied to locals in the step, since the box may be
// gone once the call returns. This helper gives a step the body of such a box; the cast is
// unchecked, so it must be used on dialogs whose content is a TFrameNCheckBox.
TFrameNCheckBox* Corps(TVrCustomBoiteDeDialogue* D) { return static_cast<TFrameNCheckBox*>(D->Contenu()); }
}  // namespace

TEST_F(FormesTest, ButtonsReadInKindOrderFlushRightSixPixelsApart) {
  // No is named before Yes, yet Yes is expected on the left: the order of the names passed here
  // must not show on the screen.
  TVrBoiteDeDialogueGenerale d(nullptr, BoutonsBD({VrBNo, VrBYes}), "Essai", nullptr);
  TVrButton* oui = d.Bouton(VrBYes);
  TVrButton* non = d.Bouton(VrBNo);
  ASSERT_TRUE(oui && non);
  EXPECT_EQ(oui->Caption(), "&Oui");
  EXPECT_EQ(non->Caption(), "&Non");
  EXPECT_EQ(oui->Left() + oui->Width() + 6, non->Left());
  EXPECT_EQ(non->Left() + non->Width(), d.PanelBoutons()->Width() - 6);
  // A kind that was not asked for gives null, which is why the tests check a button before they
  // click it.
  EXPECT_EQ(d.Bouton(VrBOK), nullptr);
}

// The buttons' captions are resource strings: a language module translates them.
TEST_F(FormesTest, ButtonCaptionsComeFromTheLanguageModule) {
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  // The loader changes a single key and hands back the built-in text for the others, so the OK
  // button must still read "&Valider".
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    return std::string(R.Cle) == "VrBoiteDeDialogue_RS_Fermer" ? std::string("&Close") : std::string(R.Texte);
  });
  TVrBoiteDeDialogueGenerale d(nullptr, BoutonsBD({VrBFermer, VrBOK}), "Essai", nullptr);
  // The captions are read while the dialog is built, so the loader can go back at once. Doing it
  // before the assertions matters: ASSERT_TRUE leaves the test on failure, and the translation
  // would then stay in place for the tests that follow.
  DefinirChargeurChaineRessource(avant);
  ASSERT_TRUE(d.Bouton(VrBFermer) && d.Bouton(VrBOK));
  EXPECT_EQ(d.Bouton(VrBFermer)->Caption(), "&Close");
  EXPECT_EQ(d.Bouton(VrBOK)->Caption(), "&Valider");
}

struct CasEchap {
  const char* Nom;
  TVrBDBoutons Boutons;
  TModalResult Attendu;
};

class EchapTest : public FormesTest, public ::testing::WithParamInterface<CasEchap> {};

TEST_P(EchapTest, EscapePicksTheCancelLikeButton) {
  TVrBoiteDeDialogueGenerale d(Principale, GetParam().Boutons, "Essai", nullptr);
  // Queued first because Afficher blocks until the dialog closes. The dialog is a local of the
  // test, so it still exists after the call and its Visible() can be read.
  Ensuite([this] { E.Pilote.Touche(VK_ESCAPE); });
  EXPECT_EQ(d.Afficher(), GetParam().Attendu);
  EXPECT_FALSE(d.Visible());
}

// The result follows the buttons present: with Yes and No, Escape answers mrNo; with OK and
// Cancel, mrCancel, although OK is named first. Fermer alone answers mrOk, but OK alone gives
// mrNone, so a caller must be ready for mrNone from a dialog that has a single button.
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
    // Running the info handler does not count as an answer: BoutonClique stays at VrBAucun until a
    // closing button is pressed. VrBCreer then closes with mrNone, so a caller has to read
    // BoutonClique, not the modal result, to learn that it was chosen.
    EXPECT_EQ(d.BoutonClique(), VrBAucun);
    Cliquer(d.Bouton(VrBCreer));
  });
  EXPECT_EQ(d.Afficher(), mrNone);
  EXPECT_EQ(d.BoutonClique(), VrBCreer);
  EXPECT_EQ(infos, 1);
}

// Bits is a mask that chooses the buttons, and the cases below show how it combines: 3 gives Yes
// and No, 12 gives OK and Cancel, 16 | 4 includes Retry. With 8 alone the OK button gives way to
// Fermer, which still answers mrOk.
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
  // The flags are positional and easy to swap. The first one shows the box; of the four at the
  // end, the first widens the box to its text, the second makes the call wait for the answer, and
  // the last marks the text as HTML. The tests below vary them one or two at a time.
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
    // A box without an active control gives an empty string, so a lost focus shows up as a failed
    // comparison below instead of a null dereference inside the modal loop.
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
    // Both casts are checked, since the kind of box is itself under test. If it were not a
    // TVrCustomMessage, the color would stay at clNone and the expectations after the call would
    // report it.
    auto* m = dynamic_cast<TVrCustomMessage*>(Dessus());
    erreur = dynamic_cast<TVrErreur*>(Dessus()) != nullptr;
    titre = Dessus()->Caption();
    if (m) couleur = m->Titre()->CouleurPanneau;
    focus = Dessus()->ActiveControl() ? Dessus()->ActiveControl()->Caption() : "";
    corps = Corps(Dessus())->HtmlAffiche();
    E.Pilote.Touche(VK_RETURN);
  });
  EXPECT_EQ(AfficherErreurSimple("<b>Connexion impossible</b>", "Échec", true), mrOk);
  EXPECT_TRUE(erreur);
  // Searching backwards from position 0 can match at position 0 alone, so this tests a prefix.
  EXPECT_EQ(titre.rfind("Erreur - ", 0), 0u) << titre;
  EXPECT_EQ(RougeDe(couleur), 0xC0);
  EXPECT_EQ(focus, "&Fermer");
  // The title passed by the caller is shown as a heading in the body, while the window's caption
  // opens with the kind. The last argument, true, lets the bold tags through unescaped.
  EXPECT_NE(corps.find("Échec"), std::string::npos) << corps;
  EXPECT_NE(corps.find("<b>Connexion impossible</b>"), std::string::npos) << corps;
  // Shown or not, an error answers OK.
  EXPECT_EQ(AfficherMessageSimple(false, "x", "", GenreMessageErreur, 8, nullptr, false, true, false, false), mrOk);
}

// The kind that opens a box's title is read in the interface language.
TEST_F(FormesTest, TheKindInABoxsTitleComesFromTheLanguageModule) {
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    const std::string cle = R.Cle;
    if (cle == "VrMessages_RS_Information") return std::string("Notice");
    if (cle == "VrMessages_RS_Confirmation") return std::string("Question");
    return std::string(R.Texte);
  });
  std::vector<std::string> titres;
  // Used for two boxes in a row, and queued again before each because a queued step runs once. A
  // missing box adds an empty title, so the count still reaches two and the failure names the
  // wrong text.
  const auto lire = [&] {
    titres.push_back(Dessus() ? Dessus()->Caption() : "");
    E.Pilote.Touche(VK_RETURN);
  };
  Ensuite(lire);
  (void)AfficherInformationSimple("Fait", "");
  Ensuite(lire);
  (void)DemanderConfirmationSimple("Continuer ?", "");
  // The loader has to stay in place for both calls, since a title is composed when its box is
  // made. It goes back before ASSERT_EQ, which could leave the test early.
  DefinirChargeurChaineRessource(avant);
  ASSERT_EQ(titres.size(), 2u);
  EXPECT_EQ(titres[0].rfind("Notice - ", 0), 0u) << titres[0];
  EXPECT_EQ(titres[1].rfind("Question - ", 0), 0u) << titres[1];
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
  // A different text goes in first, so that finding the address at the end proves that Ctrl+C
  // wrote it.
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

// A box as wide as its longest line lays its text out at that width: the line stays whole.
TEST_F(FormesTest, ABoxWidenedToItsTextLaysTheTextOutAtThatWidth) {
  const std::string ligne = "Le certificat de ce poste a été renouvelé et installé dans le magasin de l'utilisateur courant.";
  int largeurCadre = 0, largeurCorps = 0, hauteurCorps = 0, hauteurUneLigne = 0;
  Ensuite([&] {
    TFrameNCheckBox* f = Corps(Dessus());
    largeurCadre = f->Width();
    largeurCorps = f->HTMLViewer->Width();
    hauteurCorps = f->HTMLViewer->Height();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, ligne, "", 2, 8, nullptr, true, true, false, false);
  // A second box with a one-word text gives the height of one line in the current fonts. Comparing
  // with it, rather than with a fixed number, shows that the long text did not wrap; the check on
  // KLargeurConception shows that the box really had to grow.
  Ensuite([&] {
    hauteurUneLigne = Corps(Dessus())->HTMLViewer->Height();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, "Court", "", 2, 8, nullptr, true, true, false, false);
  EXPECT_GT(largeurCadre, TFrameNCheckBox::KLargeurConception);
  EXPECT_EQ(largeurCorps, largeurCadre - 15);
  EXPECT_EQ(hauteurCorps, hauteurUneLigne);
}

TEST_F(FormesTest, UserTextIsEscapedUnlessMarkedAsHtml) {
  std::string corps, corpsHtml;
  Ensuite([&] {
    corps = Corps(Dessus())->HtmlAffiche();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, "<b>gras</b>\nligne & fin", "Titre <i>", 2, 8, nullptr, false, true, false, false);
  // The user's tags and the ampersand become entities and stay visible as text, while the line
  // feed becomes a real tag: "</b>\nligne &" turns into "&lt;/b&gt;<br/>ligne &amp;".
  EXPECT_NE(corps.find("&lt;b&gt;gras&lt;/b&gt;<br/>ligne &amp; fin"), std::string::npos) << corps;
  Ensuite([&] {
    corpsHtml = Corps(Dessus())->HtmlAffiche();
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, "<b>gras</b>", "", 2, 8, nullptr, false, true, false, true);
  // With the last flag set, the same bold tags reach the viewer untouched, so a caller that sets
  // it must escape any outside text itself.
  EXPECT_NE(corpsHtml.find("<div><b>gras</b></div>"), std::string::npos) << corpsHtml;
}

// A text taller than the box's room scrolls in the body with its bar and the wheel; a link of an
// HTML text opens; dragging over the text selects it and Ctrl+C copies it.
TEST_F(FormesTest, ALongMessageScrollsItsLinksOpenAndItsTextCopies) {
  std::vector<std::string> ouverts;
  // The hook is shared by all viewers. Replacing it records the addresses and keeps the click
  // below from opening a browser.
  TVrCustomHTMLViewer::OuvreurLiens() = [&](const std::string& AUrl) { ouverts.push_back(AUrl); };
  std::string texte = "<a href=\"https://aide.solvard.test/certificat\">Voir l'aide</a>";
  for (int i = 1; i <= 60; ++i) texte += "<br/>ligne " + std::to_string(i);
  int hauteur = 0, range = 0, avant = -1, apres = -1;
  bool barre = false;
  std::string copie;
  Ensuite([&] {
    E.Pilote.Avancer(1000);
    TVrHTMLViewer* v = Corps(Dessus())->HTMLViewer;
    hauteur = v->Height();
    barre = v->BarreVisible();
    range = v->Range();
    // Selecting, then copying.
    auto surTexte = [&](const std::string& ATexte, double AFraction) {
      for (THtmlContent* n : v->Document().FlatChildNodes())
        if (v->Document().TestInLineType(n, EnsembleInLines({hiText})))
          if (auto* hi = static_cast<THtmlInLine*>(n); hi->ClearText().find(ATexte) != std::string::npos && !hi->Rects().empty()) {
            const TRect r = hi->Rects().front();
            return TEcranVirtuel::Ecran(*v, r.Left + static_cast<int>(r.Width() * AFraction), (r.Top + r.Bottom) / 2);
          }
      // ASSERT cannot be used in a lambda that returns a value. This records the failure and goes
      // on with a dummy point, so the step still reaches the Escape that closes the box.
      ADD_FAILURE() << "no text " << ATexte;
      return TPoint{};
    };
    const TPoint debut = surTexte("ligne 2", 0.1), fin = surTexte("ligne 4", 0.9);
    E.Pilote.Appuyer(debut);
    // The drag needs a move with the left button held between the press and the release; passing
    // through the midpoint gives the viewer an intermediate position.
    E.Pilote.Deplacer({(debut.X + fin.X) / 2, (debut.Y + fin.Y) / 2}, ssLeft);
    E.Pilote.Deplacer(fin, ssLeft);
    E.Pilote.Relacher(fin);
    E.Pilote.Avancer(1000);
    E.Pilote.Touche('C', ssCtrl);
    copie = E.Systeme.LirePressePapiers();
    avant = v->Position();
    E.Pilote.Molette(TEcranVirtuel::Centre(*v), -120);
    apres = v->Position();
    // The link stands on the first line, so the body must be back at the top before the client
    // point {20, 8} can fall on it.
    v->SetPosition(0);
    E.Pilote.JusquAuRepos();
    const TPoint lien = v->ClientToScreen({20, 8});
    E.Pilote.Deplacer(lien);
    E.Pilote.Cliquer(lien);
    E.Pilote.Avancer(1000);
    E.Pilote.Touche(VK_ESCAPE);
  });
  AfficherMessageSimple(true, texte, "Aide", 2, 8, nullptr, false, true, false, true);
  // The recording hook captures the local list by reference, so it must be replaced before the
  // test returns. This one opens the address for real.
  TVrCustomHTMLViewer::OuvreurLiens() = [](const std::string& AUrl) { OuvrirUrl(AUrl); };
  EXPECT_LE(hauteur, TFrameNCheckBox::KHauteurMax - 2 * TFrameNCheckBox::KMargeViewer);
  EXPECT_GT(hauteur, 300);
  EXPECT_TRUE(barre);
  EXPECT_GT(range, hauteur) << "the sixty lines are all there to scroll to";
  EXPECT_EQ(avant, 0);
  EXPECT_GT(apres, 0) << "the wheel scrolls the body";
  EXPECT_NE(copie.find("ligne"), std::string::npos) << copie;
  // One address exactly: the click opened the link once, and the drag and the wheel before it
  // opened nothing.
  EXPECT_EQ(ouverts, (std::vector<std::string>{"https://aide.solvard.test/certificat"}));
}

// A long caption of a check box, a radio button or the bottom check box wraps inside the box
// instead of being cut at its right.
TEST_F(FormesTest, LongCheckBoxAndRadioCaptionsWrapInsideTheBox) {
  TVrConfirmationNCheckBox d(Principale, BoutonsBD({VrBYes, VrBNo}));
  const std::string long_ = "Conserver le certificat actuel et remplacer seulement la clef privée qui lui est associée dans le magasin";
  d.NCheck().SetTextePrincipal("Choisir");
  d.NCheck().AjouterUneCheckBox(long_, 0, "case", -1, false, nullptr);
  d.NCheck().AjouterUnRadioButton(long_, 1, "radio", -1, false, nullptr);
  d.NCheck().AjouterUneCheckBox("Court", 0, "court", -1, false, nullptr);
  d.NCheck().SetLibelleCheckBoxBas(long_);
  TFrameNCheckBox* f = d.Cadre();
  // The short caption gives the height of one line; a long one must be at least 10 pixels taller,
  // which shows that it wrapped. The dialog is not shown here, so the layout has to be up to date
  // as soon as the elements are added.
  auto* court = static_cast<TVrCheckBox*>(f->Element("court"));
  for (const char* nom : {"case", "radio"}) {
    auto* c = static_cast<TVrCheckBox*>(f->Element(nom));
    EXPECT_LE(c->Left() + c->Width(), f->FPanelCheckBox->Width()) << nom;
    EXPECT_GE(c->Height(), court->Height() + 10) << nom << ": on two lines at least";
  }
  EXPECT_LE(f->FCheckBoxBas->Left() + f->FCheckBoxBas->Width(), f->Width());
  EXPECT_GE(f->FCheckBoxBas->Height(), court->Height() + 10);
  EXPECT_GE(f->FPanelCheckBox->Top(), f->HTMLViewer->Top() + f->HTMLViewer->Height());
  EXPECT_GE(f->FCheckBoxBas->Top(), f->FPanelCheckBox->Top() + f->FPanelCheckBox->Height());
}

TEST_F(FormesTest, FromAnotherThreadNothingIsShownAndTheAnswerIsNegative) {
  const size_t formes = Application().Formes().size();
  int32_t r = 0;
  std::thread t([&] { r = DemanderConfirmationSimple("Continuer ?", "Question"); });
  // Joining blocks the main thread, so the call must answer by itself without handing the question
  // over to it. It also makes r readable here without a race.
  t.join();
  EXPECT_EQ(r, ResultatMessageSimpleNegatif);
  EXPECT_EQ(Application().Formes().size(), formes);
}

TEST_F(FormesTest, ShowFalseAnswersTheKindsDefaultWithoutAWindow) {
  const size_t formes = Application().Formes().size();
  // With the first argument false, the answer still depends on the request: kind 3 with buttons 8
  // gives mrOk, kind 1 with buttons 3 gives mrYes. The form count shows that no window was
  // created.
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
      // This step is queued before the information is asked for, because that call blocks in turn.
      // It runs while both requests are pending, and finding the Yes button on the top box proves
      // that the confirmation is still there. The innermost step is queued after the click, so it
      // meets the information that follows.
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
  // The call returns mrNone at once. Running the loop to rest does not bring the box up either: it
  // appears when the idle service is invoked below, with a step already queued to close it.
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
  // Lets the loop finish its pending work before the forms are counted, as nobody else holds the
  // box and it has to free itself.
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Application().Formes().size(), formes);
}

TEST_F(FormesTest, AMessageWithADelayClosesByItselfAndAnswersZero) {
  // The two steps run in order on the simulated clock: 4999 ms pass and the box must still be
  // there, then 2 more make 5001 and go past the delay of 5000. No key is sent, so the delay alone
  // ends the call.
  Ensuite([&] { E.Pilote.Avancer(4999); });
  Ensuite([&] {
    EXPECT_TRUE(Dessus());
    E.Pilote.Avancer(2);
  });
  EXPECT_EQ(GetGestionMessageSimple()->AfficherMessageAvecDelai("Bientôt fermé", "Titre", 5000, 1, 3, true, false, false), mrNone);
}

// The delay belongs to the boxes asked for with one: each kind of box then carries its delay,
// started before the box shows; a box asked for without one has none.
TEST_F(FormesTest, OnlyTheBoxesAskedForWithADelayCarryOneStartedBeforeTheyShow) {
  for (const uint8_t genre : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{GenreMessageErreur}}) {
    uint32_t delai = 0;
    bool vu = false;
    Ensuite([&] {
      auto* d = dynamic_cast<IDelai*>(Dessus());
      vu = d != nullptr;
      if (d) delai = d->GetDelai();
      E.Pilote.Touche(VK_ESCAPE);
    });
    (void)GetGestionMessageSimple()->AfficherMessageAvecDelai("Bientôt fermé", "Titre", 7000, genre, 3, true, false, false);
    EXPECT_TRUE(vu) << int(genre);
    EXPECT_EQ(delai, 7000u) << int(genre);
  }
  // Starts at true, the wrong answer, so the test also fails if the step does not run.
  bool avecDelai = true;
  Ensuite([&] {
    avecDelai = dynamic_cast<IDelai*>(Dessus()) != nullptr;
    E.Pilote.Touche(VK_ESCAPE);
  });
  (void)DemanderConfirmationSimple("Continuer ?", "Question");
  EXPECT_FALSE(avecDelai);
}

TEST_F(FormesTest, CheckBoxesAddedAtPositionZeroComeInReverseOrder) {
  TVrConfirmationNCheckBox d(Principale, BoutonsBD({VrBYes, VrBNo}));
  d.NCheck().SetTextePrincipal("Choisir");
  d.NCheck().AjouterUneCheckBox("Un", 0, "un", 0, false, nullptr);
  // Position 0 inserts in front, so after "Un" and "Deux" the list is deux, un; position 5 is
  // beyond the end and "Trois" goes last. Given an empty name, "Trois" takes its caption as its
  // name. Names are looked up without regard to case.
  d.NCheck().AjouterUneCheckBox("Deux", 0, "deux", 0, true, nullptr);
  d.NCheck().AjouterUneCheckBox("Trois", 1, "", 5, false, nullptr);
  EXPECT_EQ(d.NCheck().GetNomIemeCheckBoxVisible(0), "deux");
  EXPECT_EQ(d.NCheck().GetNomIemeCheckBoxVisible(2), "Trois");
  EXPECT_TRUE(d.NCheck().GetCheckBoxChecked("DEUX"));
  // A label made of spaces counts as empty and hides the bottom check box; a real one brings it
  // back.
  d.NCheck().SetLibelleCheckBoxBas("   ");
  EXPECT_FALSE(d.Cadre()->FCheckBoxBas->Visible());
  d.NCheck().SetLibelleCheckBoxBas("Ne plus demander");
  EXPECT_TRUE(d.Cadre()->FCheckBoxBas->Visible());
}

// The elements stand one below the other in list order, the default margin between them, a level
// indented by one default margin, and Tab goes through them in that order, whatever order they
// were added in.
TEST_F(FormesTest, CheckBoxesAreStackedAndTabbedInListOrder) {
  TVrConfirmationNCheckBox d(Principale, BoutonsBD({VrBYes, VrBNo}));
  d.NCheck().SetTextePrincipal("Choisir");
  d.NCheck().AjouterUneCheckBox("Un", 0, "un", 0, false, nullptr);
  d.NCheck().AjouterUneCheckBox("Deux", 0, "deux", 0, true, nullptr);
  d.NCheck().AjouterUneCheckBox("Trois", 1, "trois", 5, false, nullptr);
  TControl* un = d.Cadre()->Element("un");
  TControl* deux = d.Cadre()->Element("deux");
  TControl* trois = d.Cadre()->Element("trois");
  ASSERT_TRUE(un && deux && trois);
  EXPECT_EQ(deux->Top(), 0);
  EXPECT_EQ(un->Top(), deux->Top() + deux->Height() + TMargins{}.Bottom);
  EXPECT_EQ(trois->Top(), un->Top() + un->Height() + TMargins{}.Bottom);
  EXPECT_EQ(trois->Left(), un->Left() + TMargins{}.Left);
  TWinControl* apresDeux = nullptr;
  TWinControl* apresUn = nullptr;
  Ensuite([&] {
    // The list order is deux, un, trois, although "un" was added first. Starting from "deux", the
    // first Tab must reach "un" and the second "trois".
    static_cast<TWinControl*>(deux)->SetFocus();
    E.Pilote.Touche(VK_TAB);
    apresDeux = d.ActiveControl();
    E.Pilote.Touche(VK_TAB);
    apresUn = d.ActiveControl();
    E.Pilote.Touche(VK_ESCAPE);
  });
  (void)d.ShowModal();
  EXPECT_EQ(apresDeux, un);
  EXPECT_EQ(apresUn, trois);
}

// The body's texts and elements read back as they were filled, and an element can be disabled or
// given another click handler by its name.
TEST_F(FormesTest, ABodysTextsAndElementsReadBackAndChangeByName) {
  TVrInformationNCheckBox d(Principale, 0);
  INCheckBoxable& n = d.NCheck();
  n.SetTitrePrincipal("  Titre ");
  n.SetTexteSecondaire("Suite");
  n.SetTitreSecondaire("Second");
  n.SetLibelleCheckBoxBas("Ne plus demander");
  n.SetTextePrincipalHtml(true);
  EXPECT_EQ(n.GetTitrePrincipal(), "Titre");
  EXPECT_EQ(n.GetTexteSecondaire(), "Suite");
  EXPECT_EQ(n.GetTitreSecondaire(), "Second");
  EXPECT_EQ(n.GetLibelleCheckBoxBas(), "Ne plus demander");
  EXPECT_TRUE(n.GetTextePrincipalHtml());
  n.SetCheckBoxBasActive(false);
  EXPECT_FALSE(n.GetCheckBoxBasActive());
  int premier = 0, second = 0;
  n.AjouterUneCheckBox("Un", 0, "un", -1, false, [&](TControl*) { ++premier; });
  EXPECT_TRUE(n.GetCheckBoxEnabled("UN"));
  n.SetCheckBoxEnabled("un", false);
  EXPECT_FALSE(n.GetCheckBoxEnabled("un"));
  // An unknown name answers false instead of failing, so false does not prove that the element
  // exists.
  EXPECT_FALSE(n.GetCheckBoxEnabled("aucun"));
  ASSERT_TRUE(n.GetCheckBoxOnClick("un"));
  // Calling the stored handler directly works even though the element is disabled, and brings
  // premier to 1. The later change of state made from code runs the click handler too, so second
  // becomes 1 while premier stays at 1.
  n.GetCheckBoxOnClick("un")(nullptr);
  n.SetCheckBoxOnClick("un", [&](TControl*) { ++second; });
  n.SetCheckBoxEnabled("un", true);
  n.SetCheckBoxChecked("un", true);
  EXPECT_EQ(premier, 1);
  EXPECT_EQ(second, 1) << "the new handler runs on the next change";
}

TEST_F(FormesTest, AContentControlComesBackToItsParent) {
  auto* contenu = new TVrSkinPanel(Principale);
  contenu->SetBounds(0, 0, 200, 60);
  contenu->SetParent(Principale);
  // The alignment is set so that its return can be checked: the box borrows the control by
  // changing its parent, and must give back both the parent and the alignment when it closes.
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
  EXPECT_EQ(deux->Left(), 2 * TMargins{}.Left) << "two default margins";
  EXPECT_EQ(d.Cadre()->Element("un")->Left(), 0) << "level 0 at the panel's edge";
  // The two buttons stand at levels 0 and 2, yet checking one clears the other: the indentation
  // does not split them into separate groups.
  d.NCheck().SetCheckBoxChecked("deux", true);
  EXPECT_TRUE(d.NCheck().GetCheckBoxChecked("deux"));
  EXPECT_FALSE(d.NCheck().GetCheckBoxChecked("un"));
}

// An extra button starts at the panel's edge with its whole caption, however long, and grows to
// the right when its caption lengthens.
TEST_F(FormesTest, AnExtraButtonKeepsItsLeftEdgeAndItsWholeCaption) {
  TVrConfirmationNCheckBox d(Principale, BoutonsBD({VrBYes, VrBNo}));
  d.NCheck().SetTextePrincipal("Choisir");
  int clics = 0;
  d.NCheck().AjouterUnBouton("Lancer l'assistant d'importation des certificats", "assistant", -1, [&](TControl*) { ++clics; });
  auto* b = dynamic_cast<TButtonChoix*>(d.Cadre()->Element("assistant"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GroupeAlignement(), taLeftJustify);
  EXPECT_EQ(b->Left(), 0);
  EXPECT_GE(b->Width(), b->LargeurNaturelle());
  EXPECT_LE(b->Left() + b->Width(), d.Cadre()->FPanelCheckBox->Width());
  Ensuite([&] {
    // Its left end, on the screen, is the button's.
    const TPoint p = b->ClientToScreen(TPoint{3, b->Height() / 2});
    E.Pilote.Cliquer(p);
    // The handler has already run when Cliquer returns, and the dialog is still open, so the No
    // button is what ends it with mrNo.
    EXPECT_EQ(clics, 1);
    Cliquer(d.Bouton(VrBNo));
  });
  EXPECT_EQ(d.Afficher(), mrNo);
  const int largeur = b->Width();
  b->SetCaption("Lancer l'assistant d'importation des certificats du magasin");
  EXPECT_EQ(b->Left(), 0);
  EXPECT_GT(b->Width(), largeur);
}

// Widened to its text: 300 pixels at least, else the widest line in the title font plus 30, or the
// caption in bold plus 30; line breaks of any kind cut the lines.
struct CasLargeur {
  const char* Nom;
  std::string Texte, Titre;
  std::string LigneLaPlusLarge;  // measured in the title font; empty: 300
  bool TitreLePlusLarge = false;
};

class LargeurSelonTexteTest : public FormesTest, public ::testing::WithParamInterface<CasLargeur> {};

TEST_P(LargeurSelonTexteTest, TheBodyTakesTheWidthOfItsWidestLine) {
  const CasLargeur c = GetParam();
  TFont police;
  InitialiserPoliceTitre(&police);
  int attendu = 300;
  if (!c.LigneLaPlusLarge.empty()) attendu = TVrRetaillageObjet::LargeurTexteSelonPolice(police, c.LigneLaPlusLarge) + 30;
  // Bold is set after the text line is measured, because the line counts in the plain title font
  // and the caption in bold. Swapping the two steps would make the expected width of the long
  // lines too large.
  police.Style = fsBold;
  if (c.TitreLePlusLarge) attendu = TVrRetaillageObjet::LargeurTexteSelonPolice(police, c.Titre) + 30;
  int largeur = 0;
  Ensuite([&] {
    ASSERT_TRUE(Dessus());
    largeur = Dessus()->Contenu()->Width();
    E.Pilote.Touche(VK_ESCAPE);
  });
  (void)AfficherMessageSimple(true, c.Texte, c.Titre, 0, 8, nullptr, true, true, false, false);
  EXPECT_EQ(largeur, attendu);
}

// Seventy wide letters have to measure at least 270 pixels in the title font: the expected width
// is then the text plus 30, with no check against the minimum of 300.
const std::string KLongue(70, 'M');
// If a lone carriage return did not cut the line, the third case would measure 140 letters instead
// of 70. In the last case the text is short, and the 60 bold letters of the title decide the
// width.
INSTANTIATE_TEST_SUITE_P(
    Regle, LargeurSelonTexteTest,
    ::testing::Values(CasLargeur{"CourtReste300", "Court", "Titre", ""},
                      CasLargeur{"LigneLongue", "Court\n" + KLongue + "\nfin", "Titre", KLongue},
                      CasLargeur{"RetourChariotSeulCoupeLaLigne", KLongue + "\r" + KLongue, "Titre", KLongue},
                      CasLargeur{"RetourChariotEtSautDeLigne", KLongue + "\r\n" + KLongue, "Titre", KLongue},
                      CasLargeur{"TitreEnGras", "Court", std::string(60, 'W'), "", true}),
    testsolvard::NomDuCas());
