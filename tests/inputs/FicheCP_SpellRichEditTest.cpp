// The correction dialog walked as a user would, from the entry's context menu and from a silent
// check, and the custom-dictionary window.
#include <fstream>

#include "VerificationsTest.h"
#include "graphics/ReferencesImages.h"
#include "graphics/VrDPI.h"
#include "inputs/EnvironnementSaisieOrthographe.h"
#include "inputs/FicheCP_SpellRichEdit.h"
#include "inputs/FicheEditCustomDicts.h"
#include "inputs/InerteTremalinSpellChecker.h"

using namespace testsolvard;

namespace {

// Drives the correction dialog and the custom-dictionary window through their real event loops.
// Because opening either one blocks until it closes, a test first queues a script with Ensuite,
// then makes the opening call; the script runs inside the window's loop, acts on its controls and
// makes it close. Results are checked after the call returns, from its return value, the corrected
// text or the file on disk. Local variables captured by reference carry what the script saw back
// to the test.
class CorrecteurTest : public SaisieOrthographeTest {
 protected:
  void SetUp() override {
    SaisieOrthographeTest::SetUp();
    // The base SetUp comes first, since it creates the entry and the checker that the dialog works
    // with.
    InstallerDialogueCorrection();
  }
  void TearDown() override {
    // Withdraws the dialog's provider while the base environment still stands, in the reverse
    // order of SetUp.
    DefinirFournisseurInstanciateurCorrection(nullptr);
    SaisieOrthographeTest::TearDown();
  }
  // Gives null when no form is active or when the active one is of another type.
  static TFormSpellRichEdit* Dialogue() { return dynamic_cast<TFormSpellRichEdit*>(Application().ActiveForm()); }
  // Shows the dialog on a text; AScript runs once it is up.
  bool Afficher(const std::string& ATexte, uint8_t AMode, std::function<void(TFormSpellRichEdit&)> AScript,
                std::string& ANouveau, int ALimite = 0) {
    // Without a script nothing is queued, which suits a check expected to finish without showing
    // the dialog.
    if (AScript)
      Ensuite([this, AScript] {
        // The dialog has to settle before its controls are read or clicked.
        E.Pilote.JusquAuRepos();
        E.Pilote.Avancer(5);
        TFormSpellRichEdit* d = Dialogue();
        // A fatal assertion leaves the lambda alone: the script is skipped, but the blocking call
        // that opened the loop goes on.
        ASSERT_NE(d, nullptr);
        AScript(*d);
      });
    // Blocks while the dialog is up. The result tells whether the correction was accepted, and
    // ANouveau receives the text.
    return InstanciateurCorrection()->AfficherCorrecteur(Ed, ALimite, {}, 0, 2, ATexte, ANouveau, {}, {}, {}, AMode);
  }
  void Pas(int AMs = 5) { E.Pilote.Avancer(AMs); }
};

TEST_F(CorrecteurTest, EachErrorIsSelectedInTurnAndTheDialogClosesItselfWhenNoneIsLeft) {
  std::string nouveau;
  std::vector<std::string> selections;
  const bool ok = Afficher(
      "Le jardinn et la pommme.", ModeCorrecteurModal,
      [&](TFormSpellRichEdit& D) {
        // Three pixels of margin inside the window on the left and on the right, 6 above the
        // buttons, 10 between the editor and the proposals.
        auto ecran = [](TControl* C) { return C->ClientToScreen({0, 0}); };
        // The row that holds the buttons is two levels above BtnFermer, so its edges are measured
        // there and not on the button's direct parent.
        TControl* boutons = D.BtnFermer->Parent()->Parent();
        EXPECT_EQ(ecran(boutons).X, D.ClientToScreen({D.ClientRect().Left, 0}).X + 3);
        EXPECT_EQ(ecran(D.BtnAdd->Parent()).X + D.BtnAdd->Parent()->Width(), D.ClientToScreen({D.ClientRect().Right, 0}).X - 3);
        EXPECT_EQ(ecran(D.RichEditCorrecteurSaisie).X + D.RichEditCorrecteurSaisie->Width(), ecran(D.BtnAdd->Parent()).X - 10);
        EXPECT_EQ(ecran(D.RichEditCorrecteurSaisie).Y + D.RichEditCorrecteurSaisie->Height(), ecran(boutons).Y - 6);
        // Read before any correction: the first error is already selected when the dialog appears.
        selections.push_back(D.RichEditCorrecteurSaisie->SelText());
        auto& items = D.ListboxSuggestions->Items();
        // Looked up by its text, so the test does not depend on the order in which the checker
        // ranks its proposals.
        const auto it = std::find(items.begin(), items.end(), "jardin");
        ASSERT_NE(it, items.end());
        D.ListboxSuggestions->SetItemIndex(static_cast<int>(it - items.begin()));
        // The first correction goes through a real click, the second calls AppliquerCorrection
        // directly, so both ways in are covered.
        E.Pilote.Cliquer(TEcranVirtuel::Centre(*D.BtnAppliquerCorrection));
        Pas();
        selections.push_back(D.RichEditCorrecteurSaisie->SelText());
        // State 1 goes with a misspelled word; the repeated word in a later test gives 3.
        EXPECT_EQ(D.Etat(), 1);
        auto& suite = D.ListboxSuggestions->Items();
        D.ListboxSuggestions->SetItemIndex(static_cast<int>(std::find(suite.begin(), suite.end(), "pomme") - suite.begin()));
        // This corrects the last error. The script never calls Close, so Afficher returns because
        // the dialog closes by itself.
        D.AppliquerCorrection();
        Pas();
      },
      nouveau);
  EXPECT_TRUE(ok);
  EXPECT_EQ(selections, (std::vector<std::string>{"jardinn", "pommme"}));
  EXPECT_EQ(nouveau, "Le jardin et la pomme.");
}

TEST_F(CorrecteurTest, IgnoreAllAndAddToTheDictionaryMoveOnAndTheWordIsNotProposedAgain) {
  std::string nouveau;
  std::vector<std::string> selections;
  const bool ok = Afficher(
      "Zorglub voit Zorglub et un jardinn.", ModeCorrecteurModal,
      [&](TFormSpellRichEdit& D) {
        selections.push_back(D.RichEditCorrecteurSaisie->SelText());
        EXPECT_TRUE(D.BtnIgnoreAll->Enabled());
        // Both occurrences of Zorglub are passed over at once, which is why the next selection is
        // "jardinn" and not the second Zorglub.
        D.IgnorerTout();
        Pas();
        selections.push_back(D.RichEditCorrecteurSaisie->SelText());
        // The last error is accepted as a word, which leaves nothing to correct and ends the
        // dialog.
        D.AjouterAuDictionnaire();
        Pas(301);
      },
      nouveau);
  EXPECT_TRUE(ok);
  EXPECT_EQ(selections, (std::vector<std::string>{"Zorglub", "jardinn"}));
  // Ignoring a word and adding it to the dictionary both leave the text as it was.
  EXPECT_EQ(nouveau, "Zorglub voit Zorglub et un jardinn.");
}

TEST_F(CorrecteurTest, ARepeatedWordOffersItsDeletionFirstAndApplyingItRemovesTheWord) {
  std::string nouveau;
  const bool ok = Afficher(
      "Il mange le le pain.", ModeCorrecteurModal,
      [&](TFormSpellRichEdit& D) {
        EXPECT_EQ(D.Etat(), 3);
        // Fatal, because the next line reads the first item.
        ASSERT_FALSE(D.ListboxSuggestions->Items().empty());
        EXPECT_EQ(D.ListboxSuggestions->Items()[0], "Supprimer le mot en doublon");
        // Underlined in the link colour on the last row of the entry, narrowed by 2 pixels.
        E.Pilote.JusquAuRepos();
        // Taken once the window is at rest, so that the list has been painted.
        const TImage image = E.Pilote.Image(D.Fenetre().Id());
        // The list's corner is converted to window coordinates, because the picture covers the
        // whole window.
        const TPoint o = D.ScreenToClient(D.ListboxSuggestions->ClientToScreen({0, 0}));
        const int w = D.ListboxSuggestions->ClientRect().Width();
        // Two points on row 17, one near the left and one at mid-width, show that the line runs on
        // under the text and is not a stroke of a letter.
        EXPECT_EQ(image.Couleur(o.X + 10, o.Y + 17), ThemeCourant().Couleur("lien.texte"));
        EXPECT_EQ(image.Couleur(o.X + w / 2, o.Y + 17), ThemeCourant().Couleur("lien.texte"));
        // The row just above is not in the link colour, so the underline starts at row 17.
        EXPECT_NE(image.Couleur(o.X + 10, o.Y + 16), ThemeCourant().Couleur("lien.texte"));
        // Checked before the test picks an entry. Ignoring all makes no sense for a repetition, so
        // that button is disabled too.
        EXPECT_FALSE(D.BtnAppliquerCorrection->Enabled());
        EXPECT_FALSE(D.BtnIgnoreAll->Enabled());
        D.ListboxSuggestions->SetItemIndex(0);
        D.AppliquerCorrection();
        Pas();
      },
      nouveau);
  EXPECT_TRUE(ok);
  // Only the word goes: the space before it and the space after it both stay, hence two spaces
  // before "pain".
  EXPECT_EQ(nouveau, "Il mange le  pain.");
}

TEST_F(CorrecteurTest, ASilentCheckOfACleanTextShowsNothingAndClosingByTheTitleBarCancels) {
  std::string nouveau;
  // The limit is left at 0, and the text is not treated as too long: no message is recorded.
  EXPECT_TRUE(Afficher("Le jardin est beau.", ModeCorrecteurSilencieux, {}, nouveau));
  EXPECT_EQ(nouveau, "Le jardin est beau.");
  EXPECT_TRUE(Messages->Vus.empty());
  const bool ok = Afficher(
      "Le jardinn.", ModeCorrecteurSilencieux, [&](TFormSpellRichEdit& D) { D.Close(); }, nouveau);
  // The same silent mode does show the dialog when there is an error; closing it without
  // correcting gives false.
  EXPECT_FALSE(ok);
  std::string ancien;
  // With the dialog gone there is nothing to exchange text with, so the call reports false.
  EXPECT_FALSE(InstanciateurCorrection()->EchangerTexte("x", ancien)) << "no dialog shown";
}

// The dictionary and language buttons at the bottom left: a glyph, then the whole caption on one
// line, the hand over them; the dictionary one opens the custom-dictionary window.
TEST_F(CorrecteurTest, TheDictionaryAndLanguageButtonsShowTheirGlyphAndWholeCaptionAndOpenTheirWindow) {
  std::string nouveau;
  bool editeur = false;
  (void)Afficher(
      "Le jardinn.", ModeCorrecteurModal,
      [&](TFormSpellRichEdit& D) {
        const struct {
          TVrFlatBoutonImage* Bouton;
          const char* Caption;
          TypeCodeChar Glyphe;
        } boutons[] = {{D.BtnDicos, "Dictionnaires personnalisés", 0xE919}, {D.BtnLangues, "Ajout/Suppression de Langues", 0xF0AC}};
        for (const auto& b : boutons) {
          SCOPED_TRACE(b.Caption);
          EXPECT_EQ(b.Bouton->Caption(), b.Caption);
          EXPECT_EQ(b.Bouton->GenreImage(), TVrFlatBoutonImage::tiGlyphes);
          EXPECT_EQ(b.Bouton->GlypheNormal().FCodeChar, b.Glyphe);
          EXPECT_EQ(b.Bouton->CaptionLayout, ftlRight);
          // A one-pixel image is enough: it serves to obtain a canvas that measures text in the
          // button's font.
          TImage img(1, 1);
          TCanvasImage c(img);
          c.Font = b.Bouton->Font();
          EXPECT_GT(b.Bouton->Width(), c.TextExtent(b.Caption).cx + 19) << "the glyph and the whole caption";
          EXPECT_TRUE(b.Bouton->Visible());
          // The cursor is worked out from the pointer's position, so the pointer must really move
          // over the button first.
          E.Pilote.Deplacer(TEcranVirtuel::Centre(*b.Bouton));
          EXPECT_EQ(D.Fenetre().CurseurAffiche(), crHandPoint);
        }
        EXPECT_EQ(D.BtnLangues->Left(), D.BtnDicos->Left() + D.BtnDicos->Width() + 9) << "9 pixels between them";
        // The editor opens within the click: it is cancelled once its loop is at rest.
        Application().OnIdle = [&](bool&) {
          auto* f = dynamic_cast<TFormEditCustomDicts*>(Application().ActiveForm());
          // Idle comes round repeatedly, also while the correction dialog is still the active
          // form. The flag makes sure Escape is sent once, and to the right window.
          if (!f || editeur) return;
          editeur = true;
          E.Pilote.Touche(VK_ESCAPE);
        };
        // Returns after the dictionary window has closed, so the idle handler had to be in place
        // before this click.
        E.Pilote.Cliquer(TEcranVirtuel::Centre(*D.BtnDicos));
        // The handler refers to local variables and must not outlive this script.
        Application().OnIdle = nullptr;
        E.Pilote.JusquAuRepos();
        // Ends the correction dialog's own loop, without which Afficher would not return.
        D.Close();
      },
      nouveau);
  EXPECT_TRUE(editeur) << "the custom-dictionary window opened";
}

// The dialog on a repeated word, in both themes, at 96 pixels per inch and on a screen at 192: the
// captions centred above their columns, the proposals parted by the list's background, the marked
// entry underlined, the buttons 3 pixels below the list, the flat buttons 19 pixels high.
class ImagesCorrecteurTest : public CorrecteurTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ImagesCorrecteurTest, MatchesItsReference) {
  const bool sombre = std::get<0>(GetParam());
  const int ppp = std::get<1>(GetParam());
  E.Systeme.SetMoniteurs({Rect(0, 0, 2560, 1600)});
  E.Systeme.SetPPIEcran(ppp);
  DefinirDPIEcranCourant(ppp);  // the main form of the test stays at 96
  // Resets the override however the test ends, including through a failed fatal assertion.
  TGardeReglage garde([] { DefinirDPIEcranCourant(0); });
  // Chosen before the dialog is created, so that it is built and painted in the theme under test.
  Skin()->SetThemeSombre(sombre);
  std::string nouveau;
  (void)Afficher("Il mange le le pain dans le jardinn.", ModeCorrecteurModal,
                 [&](TFormSpellRichEdit& D) {
                   EXPECT_EQ(D.PixelsPerInch, ppp);
                   EXPECT_TRUE(D.Resizeable());
                   EXPECT_FALSE(D.Maximiser());
                   // Sizes follow the resolution: 19 pixels at 96 become 38 at 192, and the
                   // 3-pixel gap below becomes 6.
                   for (TVrFlatBoutonImage* b : {D.BtnDicos, D.BtnLangues}) EXPECT_EQ(b->Height(), MulDiv96(19, ppp));
                   EXPECT_EQ(D.BtnAppliquerCorrection->Top(),
                             D.ListboxSuggestions->Top() + D.ListboxSuggestions->Height() + MulDiv96(3, ppp));
                   E.Pilote.JusquAuRepos();
                   const TImage image = E.Pilote.Image(D.Fenetre().Id());
                   // The override is lifted as soon as the picture is taken; the guard above
                   // covers a script that ended sooner.
                   DefinirDPIEcranCourant(0);
                   // The name is built from the case: the dark theme at 192 compares with
                   // correcteur_orthographique_sombre_192, while 96 adds no suffix.
                   ComparerAvecReference(image, std::string("correcteur_orthographique_") + (sombre ? "sombre" : "clair") +
                                                    (ppp == 96 ? "" : "_192"), 5);
                   D.Close();
                 },
                 nouveau);
}

// Two themes times two resolutions give four cases.
INSTANTIATE_TEST_SUITE_P(Themes, ImagesCorrecteurTest, ::testing::Combine(::testing::Bool(), ::testing::Values(96, 192)),
                         [](const auto& AInfo) {
                           // Gives Clair, Clair192, Sombre and Sombre192. Test names must be
                           // unique and made of letters and digits, so the underscore of the image
                           // names is not used here.
                           return std::string(std::get<0>(AInfo.param) ? "Sombre" : "Clair") +
                                  (std::get<1>(AInfo.param) == 96 ? "" : "192");
                         });

// The proposals and the dictionary buttons go only where no checker can run: a checker the user
// switched off keeps them, the inert checker of a system without dictionaries does not.
TEST_F(CorrecteurTest, OnlyWhereNoCheckerCanRunDoTheProposalsAndDictionaryButtonsGo) {
  // Opens the dialog, notes whether the two groups are visible and closes it at once. Each call
  // creates a new dialog, so it reflects the checker installed at that moment.
  auto visibles = [&] {
    bool proposals = false, boutons = false;
    std::string nouveau;
    (void)Afficher("Le jardin.", ModeCorrecteurModal,
                   [&](TFormSpellRichEdit& D) {
                     proposals = D.PanelAlRight->Visible();
                     boutons = D.BtnDicos->Parent()->Visible();
                     D.Close();
                   },
                   nouveau);
    return std::make_pair(proposals, boutons);
  };
  IPtr<ITremalinSpellChecker> correcteur;
  ASSERT_TRUE(TSpellTremalin::TryGet(correcteur));
  // The checker stays in the locator and is merely inactive, which is a different situation from
  // the inert one installed below.
  correcteur->SetActive(false);
  EXPECT_EQ(visibles(), std::make_pair(true, true)) << "switched off";
  // Takes the place of the French checker for the second opening.
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TInerteTremalinSpellChecker>());
  EXPECT_EQ(visibles(), std::make_pair(false, false)) << "inert";
}

// A silent check used to cut a text over the limit without a word: the user is asked first.
struct CasLimite {
  const char* Nom;
  // The answer given to the message; the two fields after it are the expected result of the call
  // and the expected text.
  int32_t Reponse;
  bool Accepte;
  const char* Attendu;
};

class LimiteCorrecteurTest : public CorrecteurTest, public ::testing::WithParamInterface<CasLimite> {};

TEST_P(LimiteCorrecteurTest, ASilentCheckOverTheLimitAsksBeforeCutting) {
  // SetUp already registered the handler with the answer 6, so changing the field is enough.
  Messages->Reponse = GetParam().Reponse;
  std::string nouveau;
  bool montre = false;
  const bool ok = Afficher(
      "Le jardin est beau.", ModeCorrecteurSilencieux,
      [&](TFormSpellRichEdit& D) {
        // Stays false when the text is cut straight away, since the dialog does not appear and the
        // script has nothing to act on.
        montre = D.Visible();
        // "Le jardin" is exactly 9 characters, the limit passed below, so the selection starts at
        // the space that follows it.
        EXPECT_EQ(D.RichEditCorrecteurSaisie->SelText(), " est beau.") << "the excess is selected";
        // Closing without shortening the text refuses the correction: the result is false and the
        // new text stays empty.
        D.Close();
      },
      nouveau, 9);
  // Exactly one question is expected, and the assertion is fatal because the next line reads the
  // first message.
  ASSERT_EQ(Messages->Vus.size(), 1u);
  EXPECT_EQ(Messages->Vus[0], "Le texte corrigé est plus long que le maximum autorisé, il va être tronqué");
  EXPECT_EQ(ok, GetParam().Accepte);
  EXPECT_EQ(montre, !GetParam().Accepte) << "refused, the dialog shows to let the text be shortened";
  EXPECT_EQ(nouveau, GetParam().Attendu);
}

INSTANTIATE_TEST_SUITE_P(Reponses, LimiteCorrecteurTest,
                         ::testing::Values(CasLimite{"YesCuts", 6, true, "Le jardin"},
                                           CasLimite{"NoKeepsTheTextAndShows", 7, false, ""}),
                         testsolvard::NomDuCas());

TEST_F(CorrecteurTest, TheContextMenuOpensTheDialogBesideTheEntryAndItsTextComesBack) {
  E.Pilote.Taper("Une pommme");
  // The check runs after a delay once typing stops, so time has to pass before the menu is opened.
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  // Position 1 lies in "Une", which is spelled correctly: the advanced corrector is offered away
  // from the error too.
  ClicDroit(1);
  TItemMenuSaisie* avance = Item("Afficher le correcteur avancé");
  ASSERT_TRUE(avance && avance->Visible);
  TRect place;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    E.Pilote.Avancer(5);
    TFormSpellRichEdit* d = Dialogue();
    ASSERT_NE(d, nullptr);
    // Noted before the correction is applied, because correcting the only error closes the dialog.
    place = d->BoundsRect();
    auto& items = d->ListboxSuggestions->Items();
    d->ListboxSuggestions->SetItemIndex(static_cast<int>(std::find(items.begin(), items.end(), "pomme") - items.begin()));
    d->AppliquerCorrection();
    E.Pilote.Avancer(5);
  });
  // Blocks until the dialog closes, so the script above must already be queued.
  avance->OnClick();
  EXPECT_EQ(Ed->Text(), "Une pomme");
  EXPECT_TRUE(Ed->CanUndo()) << "an ordinary change";
  // The dialog's left edge sits exactly on the entry's right edge.
  EXPECT_EQ(place.Left, Ed->ClientOrigin().X + Ed->Width());
}

// ---- The custom-dictionary window ----

class EditeurDictionnairesTest : public SaisieOrthographeTest {
 protected:
  void SetUp() override {
    // Written to a folder separate from the base fixture's, whose own folder does not exist until
    // the base SetUp has run. The tests then install a checker pointed at this one.
    Fichier = Ecrire("fr-FR/default.dic", "\xEF\xBB\xBF#LID 1036\r\nabricotier\r\nzébu\r\n");
    SaisieOrthographeTest::SetUp();
  }
  std::string Ecrire(const std::string& ARelatif, const std::string& AOctets) {
    char modele[] = "/tmp/solvard-dicos-XXXXXX";
    // Created by the first call and reused afterwards, so writing the same relative path again
    // replaces the earlier file.
    if (DossierDicos.empty()) DossierDicos = ::mkdtemp(modele);
    const std::filesystem::path p = std::filesystem::path(DossierDicos) / ARelatif;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << AOctets;
    return p.string();
  }
  void TearDown() override {
    // Lets go of the checker before the dictionaries it reads are deleted.
    SaisieOrthographeTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(DossierDicos, ec);
  }
  static std::string Lire(const std::string& AChemin) {
    std::ifstream f(AChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string DossierDicos, Fichier;
};

TEST_F(EditeurDictionnairesTest, WordsAddedModifiedAndDeletedAreWrittenBackWithTheirAccents) {
  TOptionsCorrecteurSysteme o;
  o.DossierOrthographe = DossierDicos;
  o.LanguePreferee = "fr-FR";
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  auto* f = new TFormEditCustomDicts(Principale);
  // The window is driven without being shown modally, so the test keeps it and destroys it before
  // the fixture's TearDown.
  std::unique_ptr<TFormEditCustomDicts> garde(f);
  ASSERT_EQ(f->CBDictNames->Items().size(), 1u);
  EXPECT_EQ(f->LBWords->Items(), (std::vector<std::string>{"abricotier", "zébu"}));
  // Resizable down to 500 x 260, no smaller.
  f->SetBounds(f->Left(), f->Top(), 300, 150);
  // 300 by 150 was asked for, and each dimension is raised to its own minimum.
  EXPECT_EQ(f->Width(), 500);
  EXPECT_EQ(f->Height(), 260);
  // Five pixels of margin inside the window on every side.
  const TRect cr = f->ClientRect();
  const TPoint debut = f->ClientToScreen({cr.Left, cr.Top}), fin = f->ClientToScreen({cr.Right, cr.Bottom});
  auto ecran = [](TControl* C) { return C->ClientToScreen({0, 0}); };
  EXPECT_EQ(ecran(f->CBDictNames->Parent()).X, debut.X + 5);
  EXPECT_EQ(ecran(f->CBDictNames->Parent()).Y, debut.Y + 5);
  EXPECT_EQ(ecran(f->BtnOK->Parent()).Y + f->BtnOK->Parent()->Height(), fin.Y - 5);
  EXPECT_EQ(ecran(f->BtnAdd->Parent()).X + f->BtnAdd->Parent()->Width(), fin.X - 5);
  EXPECT_EQ(ecran(f->LBWords).X, debut.X + 5);
  std::string titre;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    // Read while the input box is up, since it is gone by the time Ajouter returns.
    titre = Application().ActiveForm()->Caption();
    E.Pilote.Taper("éléphanteau");
    E.Pilote.Touche(VK_RETURN);
  });
  f->Ajouter();
  EXPECT_EQ(titre, "Ajouter un mot dans le dictionnaire personnalisé");
  // New words go to the end; the list is not sorted.
  EXPECT_EQ(f->LBWords->Items().back(), "éléphanteau");
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    E.Pilote.Taper("ZÉBU");
    E.Pilote.Touche(VK_RETURN);
  });
  f->Ajouter();
  // "ZÉBU" matches "zébu", so the comparison ignores case for accented letters as well.
  EXPECT_EQ(f->LBWords->Items().size(), 3u) << "a word already there in another case is ignored";
  f->LBWords->SetSelection({0});
  // The list box and the model each hold a selection; both are set so that they agree before the
  // deletion.
  f->Modele().MotsSelectionnes = {0};
  f->Supprimer();
  EXPECT_EQ(f->LBWords->Items(), (std::vector<std::string>{"zébu", "éléphanteau"}));
  f->Valider();
  EXPECT_EQ(f->ModalResult(), mrOk);
  // The header is kept and the words follow in list order, each on its own line.
  EXPECT_EQ(Lire(Fichier), "\xEF\xBB\xBF#LID 1036\r\nzébu\r\néléphanteau\r\n");
  EXPECT_TRUE(f->LBWords->Enabled());
  // Two words are left and both are selected, so the deletion empties the list.
  f->Modele().SelectionnerTout();
  f->Supprimer();
  EXPECT_TRUE(f->LBWords->Items().empty());
  EXPECT_FALSE(f->LBWords->Enabled()) << "an empty word list is disabled";
}

// A dictionary file that could not be read is never replaced: OK says why in the interface
// language, through the application's error handling, and the window stays open.
TEST_F(EditeurDictionnairesTest, AnUnreadableFileIsNotReplacedAndTheUserIsToldInTheLanguageModulesWords) {
  // In UTF-8, the byte C3 must be followed by a byte from 80 to BF; "(" is 28, so the file cannot
  // be decoded.
  const std::string abime = "mot\r\n\xC3(\r\n";
  // Replaces the readable file that SetUp wrote at the same path.
  Fichier = Ecrire("fr-FR/default.dic", abime);
  TOptionsCorrecteurSysteme o;
  o.DossierOrthographe = DossierDicos;
  o.LanguePreferee = "fr-FR";
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  const TChargeurChaineRessource avant = ChargeurChaineRessource();
  DefinirChargeurChaineRessource([](const TResourceString& R) {
    // A single key is changed, so finding this wording in the error proves that the message came
    // through the resource loader.
    return std::string(R.Cle) == "I_SpellTremalin_RS_NonRemplace_S" ? std::string("Unreadable %s: kept as it is")
                                                                     : std::string(R.Texte);
  });
  std::vector<std::string> erreurs;
  // Collects the errors that reach the application, so that the test can read them.
  Application().OnException = [&](const Exception& AErreur) { erreurs.push_back(AErreur.Message()); };
  // The previous loader is captured by value and put back even if an assertion ends the test
  // early.
  TGardeReglage garde([avant] {
    DefinirChargeurChaineRessource(avant);
    Application().OnException = nullptr;
  });
  bool resteOuverte = false;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    auto* f = dynamic_cast<TFormEditCustomDicts*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    // Queued from inside the first script: this one is meant for the input box, which does not
    // exist until the button below is pressed.
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      E.Pilote.Taper("éléphanteau");
      E.Pilote.Touche(VK_RETURN);
    });
    f->BtnAdd->OnClick(f->BtnAdd);  // "Ajouter...": the input box runs its own loop
    Cliquer(f->BtnOK);
    E.Pilote.JusquAuRepos();
    // A refused save must leave the same window active with no modal result, otherwise the user's
    // edits would be lost.
    resteOuverte = Application().ActiveForm() == f && f->ModalResult() == mrNone;
    // Since OK did not close the window, Cancel is needed to end its loop.
    Cliquer(f->BtnCancel);
  });
  OuvrirEditeurDictionnaires();
  EXPECT_TRUE(resteOuverte);
  ASSERT_EQ(erreurs.size(), 1u);
  // The file's full path takes the place of %s.
  EXPECT_EQ(erreurs[0], "Unreadable " + Fichier + ": kept as it is");
  // The bytes are the ones written at the start, the invalid one included.
  EXPECT_EQ(Lire(Fichier), abime);
}

// Words deleted and typed in the editor, then cancelled, stay as the file has them when the
// entry's "Ajouter au dictionnaire" writes the file afterwards.
TEST_F(EditeurDictionnairesTest, ACancelledEditDoesNotReachTheFileWithTheNextWordAddedFromTheEntry) {
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>([&] {
    TOptionsCorrecteurSysteme o;
    o.DossierOrthographe = DossierDicos;
    o.LanguePreferee = "fr-FR";
    return o;
  }()));
  bool vu = false;
  Ensuite([&] {
    E.Pilote.JusquAuRepos();
    auto* f = dynamic_cast<TFormEditCustomDicts*>(Application().ActiveForm());
    ASSERT_NE(f, nullptr);
    vu = true;
    E.Pilote.Cliquer(TEcranVirtuel::Ecran(*f->LBWords, 20, 5));  // "abricotier"
    // The word leaves the displayed list at once, while the file is not touched.
    E.Pilote.Touche(VK_DELETE);
    EXPECT_EQ(f->LBWords->Items(), (std::vector<std::string>{"zébu"}));
    Ensuite([&] {
      E.Pilote.JusquAuRepos();
      E.Pilote.Taper("éléphanteau");
      E.Pilote.Touche(VK_RETURN);
    });
    f->BtnAdd->OnClick(f->BtnAdd);  // "Ajouter...": the input box runs its own loop
    EXPECT_EQ(f->LBWords->Items(), (std::vector<std::string>{"zébu", "éléphanteau"}));
    Cliquer(f->BtnCancel);
  });
  OuvrirEditeurDictionnaires();
  // Proves that the script ran; without it, an unchanged file would say nothing about cancelling.
  ASSERT_TRUE(vu);
  EXPECT_EQ(Lire(Fichier), "\xEF\xBB\xBF#LID 1036\r\nabricotier\r\nzébu\r\n") << "cancelled, nothing written";
  // Puts the focus back in the entry after the dictionary window has closed.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Ed, 20, 20));
  E.Pilote.Taper("Un mot: Solvardique");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  // "Solvardique" starts at position 8, so position 10 falls inside the unknown word.
  ClicDroit(10);
  ASSERT_NE(Item("Ajouter au dictionnaire"), nullptr);
  Item("Ajouter au dictionnaire")->OnClick();
  // "abricotier" is still there and "éléphanteau" is absent: the cancelled edits never reached the
  // word list that the checker saves, and the new word is added at the end.
  EXPECT_EQ(Lire(Fichier), "\xEF\xBB\xBF#LID 1036\r\nabricotier\r\nzébu\r\nSolvardique\r\n");
}

}  // namespace
