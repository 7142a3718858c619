// The spell-checking entry driven as a user would on the headless screen: underlines after the
// delay, the context menu's corrections, the limits, keys and pasting, the counter, the automatic
// height, and its pictures in both themes.
#include <fstream>

#include "VerificationsTest.h"
#include "forms/Theme.h"
#include "forms/VrHint.h"
#include "graphics/VrDrawControls.h"
#include "platform/process/Processus.h"

#include "graphics/ReferencesImages.h"
#include "inputs/EnvironnementSaisieOrthographe.h"

using namespace testsolvard;

namespace {

// ---- Live checking ----

struct CasSoulignement {
  const char* Nom;
  const char* Langue;
  const char* Texte;
  // An expected underline is written start+length for a misspelt word and start.length for a
  // dotted one, which marks a repeated word. In "Il mange le le pain" the second "le" starts at 12
  // and has 2 characters, hence "12.2".
  std::vector<std::string> Attendus;
};

class SoulignementTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<CasSoulignement> {};

// Checks both sides of the delay: one millisecond before it ends there must be no underline, and
// at the full delay the whole expected list must be there. A delay shortened or lengthened by a
// single millisecond would fail one of the two expectations.
TEST_P(SoulignementTest, MisspeltWordsAreUnderlinedHalfASecondAfterTheLastKey) {
  Installer(GetParam().Langue);
  std::string texte = GetParam().Texte;
  // Typed as a user would, line breaks with Enter.
  size_t debut = 0;
  // Cuts the text at its line breaks and presses Enter between the pieces. A text that begins with
  // a break, such as "\nUne pommme", gives an empty first piece, so nothing is typed before the
  // first Enter. When no further break is found, the remainder is typed and the loop ends without
  // an Enter.
  while (true) {
    const size_t fin = texte.find('\n', debut);
    E.Pilote.Taper(texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
    if (fin == std::string::npos) break;
    E.Pilote.Touche(VK_RETURN);
    debut = fin + 1;
  }
  E.Pilote.Avancer(DelaiVerificationOrthographeMs - 1);
  EXPECT_TRUE(Soulignes().empty()) << "typing continuously never checks";
  E.Pilote.Avancer(1);
  EXPECT_EQ(Soulignes(), GetParam().Attendus);
}

// Positions count from 0 over the whole text, and a line break takes one place: in "\nUne pommme"
// the break is 0, "Une" is 1 to 3, the blank is 4 and the word starts at 5. In "Été ici éléphent"
// each accented letter counts as one, giving 8+8; counting UTF-8 bytes would give 10+10 instead.
INSTANTIATE_TEST_SUITE_P(
    Textes, SoulignementTest,
    ::testing::Values(CasSoulignement{"French", "fr-FR", "Le jardinn est très beau", {"3+7"}},
                      CasSoulignement{"English", "en-US", "The gardden is realy nice", {"4+7", "15+5"}},
                      CasSoulignement{"RepeatedWordDotted", "fr-FR", "Il mange le le pain", {"12.2"}},
                      CasSoulignement{"BlankFirstLine", "fr-FR", "\nUne pommme", {"5+6"}},
                      CasSoulignement{"AccentsCountedInUtf16", "fr-FR", "Été ici éléphent", {"8+8"}}),
    testsolvard::NomDuCas());

// "pommme" starts at 4 and "jardinn" at 29 once the line break has been counted as one. Typing "Ah
// " in front adds three characters, so both starts must move to 7 and 32 before any time has
// passed. Undo then removes those characters, and after the delay the starts are 4 and 29 again.
TEST_F(SaisieOrthographeTest, OnlyTheEditedParagraphIsCheckedAgainAndUnderlinesFollowTheText) {
  Ed->SetTexte("Une pommme.\nDes poires et un jardinn.");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_EQ(Soulignes(), (std::vector<std::string>{"4+6", "29+7"}));
  Ed->SetSel(0, 0);
  E.Pilote.Taper("Ah ");
  EXPECT_EQ(Soulignes(), (std::vector<std::string>{"7+6", "32+7"})) << "shifted before the next check";
  E.Pilote.Touche('Z', ssCtrl);
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_EQ(Ed->Text(), "Une pommme.\nDes poires et un jardinn.") << "undo takes back the typing, not the underlines";
  EXPECT_EQ(Soulignes(), (std::vector<std::string>{"4+6", "29+7"}));
}

TEST_F(SaisieOrthographeTest, WithoutACheckerOrSwitchedOffTheEntryIsAPlainEditor) {
  // Two separate ways of having no checking are tried in turn: first the entry's own switch is off
  // while a checker exists, then the switch is on but the checker has been removed. Twice the
  // delay is let pass in both cases, so a check that was merely late would still show up.
  Ed->SetSpellCheckingTremalin(false);
  E.Pilote.Taper("Le jardinn");
  E.Pilote.Avancer(2 * DelaiVerificationOrthographeMs);
  EXPECT_TRUE(Soulignes().empty());
  TSpellTremalin::SetNil();
  Ed->SetSpellCheckingTremalin(true);
  // A further character is typed after the switch is back on, so that there is a fresh edit for a
  // check to follow. The direct call below must also report that it did nothing.
  E.Pilote.Taper("n");
  E.Pilote.Avancer(2 * DelaiVerificationOrthographeMs);
  EXPECT_TRUE(Soulignes().empty());
  EXPECT_FALSE(Ed->VerifierOrthographe());
}

// The underlines are expected in text order: the repeated "le" at 12 comes first and "jardinn" at
// 15 second. The indexes below depend on that order.
TEST_F(SaisieOrthographeTest, ARepeatedWordIsUnderlinedInTheRepeatColourAndAMisspeltOneInRed) {
  E.Pilote.Taper("Il mange le le jardinn");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  const std::vector<TSoulignement> s = Ed->Soulignements();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[0].Pointille);
  EXPECT_EQ(s[0].Couleur, ThemeCourant().Couleur("orthographe.doublon"));
  EXPECT_FALSE(s[1].Pointille);
  EXPECT_EQ(s[1].Couleur, CouleurRouge(false));
}

// ---- Links ----

struct CasLien {
  const char* Nom;
  const char* Texte;
  std::vector<std::string> Liens;  // "start@length"
};

class LienTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<CasLien> {
 protected:
  // Keeps the links and leaves out the spelling underlines, since both kinds come back in the same
  // list. The "@" sets these entries apart from the "+" and "." used for spelling.
  std::vector<std::string> Liens() const {
    std::vector<std::string> r;
    for (const TSoulignement& s : Ed->Soulignements())
      if (s.Lien) r.push_back(std::to_string(s.Debut) + "@" + std::to_string(s.Longueur));
    return r;
  }
};

// Links are read once straight after the text is set, with no time advanced, and again after the
// spelling check has run. The second reading matters because the check rewrites underlines in the
// list that also holds the links.
TEST_P(LienTest, AddressesShowAsLinksAndAClickRaisesOnLinkClick) {
  std::vector<std::string> clics;
  Ed->OnLinkClick = [&](TVrSpellRichEdit*, const std::string& AUrl) { clics.push_back(AUrl); };
  Ed->SetTexte(GetParam().Texte);
  EXPECT_EQ(Liens(), GetParam().Liens);
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_EQ(Liens(), GetParam().Liens) << "the check keeps the links";
  for (const TSoulignement& s : Ed->Soulignements()) {
    if (!s.Lien) continue;
    // Aims inside the second character of the link, one pixel to the right and halfway down the
    // line. A point on the link's very first edge could fall on the boundary with the preceding
    // character.
    const TPoint p = Ed->PointDePosition(s.Debut + 1);
    const TPoint ecran = Ed->ClientToScreen({p.X + 1, p.Y + Ed->HauteurLigne() / 2});
    E.Pilote.Deplacer(ecran);
    EXPECT_EQ(Ed->Cursor, crHandPoint);
    EXPECT_EQ(Ed->Hint, Ed->TexteEntre(s.Debut, s.Longueur)) << "the address as the hint";
    E.Pilote.Cliquer(ecran);
  }
  // The expected clicks are rebuilt from the links in list order, so the handler must have been
  // called once for each link with exactly the text shown. For the case without links both lists
  // are empty.
  std::vector<std::string> attendus;
  for (const TSoulignement& s : Ed->Soulignements())
    if (s.Lien) attendus.push_back(Ed->TexteEntre(s.Debut, s.Longueur));
  EXPECT_EQ(clics, attendus);
  Ed->SetEnableURLs(false);
  EXPECT_TRUE(Liens().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Textes, LienTest,
    ::testing::Values(CasLien{"WebAddressWithoutTheSentencesComma", "Voir https://exemple.fr/page, merci", {"5@23"}},
                      CasLien{"BareWwwWithoutTheFullStop", "Le site www.exemple.fr.", {"8@14"}},
                      CasLien{"MailAfterAnAccent", "Écrire à mailto:a@b.fr", {"9@13"}},
                      CasLien{"InParentheses", "(http://a.fr)", {"1@11"}},
                      CasLien{"SecondLine", "Voir\nHTTPS://x.fr ici", {"5@12"}},
                      CasLien{"NeitherInsideAWordNorOtherSchemes", "xhttp://a.fr javascript:alert(1) file:///etc", {}}),
    testsolvard::NomDuCas());

TEST_F(SaisieOrthographeTest, ALinkTypedAppearsAtOnceAndOpensThroughTheAddressOpener) {
  // The array must be writable, because mkdtemp replaces the six X characters in place with the
  // name it has chosen.
  char modele[] = "/tmp/solvard-lien-XXXXXX";
  const std::string dossier = ::mkdtemp(modele);
  const std::string script = dossier + "/ouvreur";
  // The script writes its first argument to the file "recu" in its own folder, which is how the
  // test learns what address was passed. The stream is a temporary, so the file is flushed and
  // closed at the end of this statement, before it is made executable and run.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/recu\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  DefinirProgrammeOuverture(script);
  E.Pilote.Taper("Voir www.exemple.fr");
  const TPoint p = Ed->PointDePosition(8);
  const TPoint ecran = Ed->ClientToScreen({p.X + 1, p.Y + Ed->HauteurLigne() / 2});
  E.Pilote.Deplacer(ecran);
  E.Pilote.Cliquer(ecran);
  DefinirProgrammeOuverture("");
  std::ifstream f(dossier + "/recu");
  std::string recu;
  std::getline(f, recu);
  EXPECT_EQ(recu, "http://www.exemple.fr");
  std::filesystem::remove_all(dossier);
}

// ---- Caption band ----

TEST_F(SaisieOrthographeTest, TheCaptionBandButtonsStandRightToLeftAndRunTheirActionOnAClick) {
  int premier = 0, second = 0;
  TDrawButton* a = Ed->AjouterBoutonBandeau(0xF013, "Un", [&] { ++premier; });
  TDrawButton* b = Ed->AjouterBoutonBandeau(0xE919, "Deux", [&] { ++second; });
  EXPECT_TRUE(Ed->RectBoutonBandeau(a).IsEmpty()) << "no band, no button";
  Ed->SetShowCaption(true);
  Ed->SetLibelle("Note");
  E.Pilote.JusquAuRepos();
  const int hb = Ed->HauteurBande();
  // A button is a square as high as the band. The first one added touches the right edge, and the
  // next stands to its left with a gap of two pixels: its right side is at the width less the band
  // height less 2. Adding buttons in another order would therefore swap their places.
  EXPECT_EQ(Ed->RectBoutonBandeau(a), Rect(Ed->Width() - hb, 0, Ed->Width(), hb));
  EXPECT_EQ(Ed->RectBoutonBandeau(b), Rect(Ed->Width() - 2 * hb - 2, 0, Ed->Width() - hb - 2, hb));
  const TRect r = Ed->RectBoutonBandeau(b);
  const TPoint centre = Ed->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  E.Pilote.Deplacer(centre);
  E.Pilote.Cliquer(centre);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(premier, 0);
  // A press on the button followed by a release elsewhere must leave the count at the 1 reached
  // above.
  E.Pilote.Appuyer(centre);
  E.Pilote.Relacher(Ed->ClientToScreen({20, 60}));
  EXPECT_EQ(second, 1) << "released outside, no click";
  EXPECT_EQ(Ed->BoutonsBandeau().size(), 2u);
}

// ---- Context menu and corrections ----

TEST_F(SaisieOrthographeTest, RightClickOnAMisspeltWordSelectsItAndAProposalReplacesIt) {
  E.Pilote.Taper("Le jardinn est beau");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  ClicDroit(5);
  ASSERT_EQ(MenusOuverts, 1);
  EXPECT_EQ(Ed->SelText(), "jardinn");
  EXPECT_TRUE(Item("Ajouter au dictionnaire")->Visible);
  EXPECT_FALSE(Item("Effacer mot dupliqué")->Visible);
  EXPECT_TRUE(Item("Afficher le correcteur avancé")->Visible);
  const std::vector<std::string> p = Propositions();
  ASSERT_FALSE(p.empty());
  // The proposals are the last entries of the menu, with a separator just before them. With n
  // proposals the separator sits at the size less n less 1.
  EXPECT_TRUE(Menu->at(Menu->size() - p.size() - 1).EstSeparateur());
  ASSERT_NE(std::find(p.begin(), p.end(), "jardin"), p.end());
  // Running the item's handler stands for choosing it. The whole selected word is replaced and the
  // caret ends after the new one: "Le jardin" has 9 characters, hence position 9.
  Item("jardin")->OnClick();
  EXPECT_EQ(Ed->Text(), "Le jardin est beau");
  EXPECT_EQ(Ed->SelStart(), 9);
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_TRUE(Soulignes().empty());
  // Opened twice: the proposals do not pile up; a correct word offers no adding.
  ClicDroit(1);
  const std::vector<std::string> une = Propositions();
  ClicDroit(1);
  EXPECT_EQ(Propositions(), une);
  EXPECT_FALSE(Item("Ajouter au dictionnaire")->Visible);
}

// Deleting the second "le", at 12 with 2 characters, leaves the blank before it and the one after
// it, so two blanks remain between "le" and "pain". The two special commands exclude each other
// here: the deletion is shown for a repeat, and adding to the dictionary is not.
TEST_F(SaisieOrthographeTest, TheRepeatedWordIsDeletedWithoutItsBlanks) {
  E.Pilote.Taper("Il mange le le pain");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  ClicDroit(12);
  EXPECT_TRUE(Item("Effacer mot dupliqué")->Visible);
  EXPECT_FALSE(Item("Ajouter au dictionnaire")->Visible);
  Item("Effacer mot dupliqué")->OnClick();
  EXPECT_EQ(Ed->Text(), "Il mange le  pain");
}

TEST_F(SaisieOrthographeTest, AddingToTheDictionaryClearsTheUnderlineAndWritesTheWordFile) {
  E.Pilote.Taper("Un mot: Solvardique");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  ASSERT_EQ(Soulignes(), (std::vector<std::string>{"8+11"}));
  ClicDroit(10);
  Item("Ajouter au dictionnaire")->OnClick();
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_TRUE(Soulignes().empty());
  bool trouve = false;
  // The word file is searched for by name through the sub-folders as well, so the test does not
  // depend on which of them holds it. Looking for the word inside the content leaves the file free
  // to contain other entries.
  for (const auto& f : std::filesystem::recursive_directory_iterator(Dossier))
    if (f.path().filename() == "default.dic")
      {
      std::ifstream fichier(f.path(), std::ios::binary);
      const std::string contenu((std::istreambuf_iterator<char>(fichier)), {});
      trouve = contenu.find("Solvardique") != std::string::npos;
    }
  EXPECT_TRUE(trouve);
}

// Walks through the cases that restrict the menu: a one-letter word, a selection that spans
// several words, an owner that counts the characters itself, and finally a read-only entry. The
// order matters, because the counting handler and the read-only state stay set once assigned.
TEST_F(SaisieOrthographeTest, OneLetterWordsAndMultiWordSelectionsProposeNothing) {
  E.Pilote.Taper("a jardinn zz");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  ClicDroit(0);
  EXPECT_TRUE(Propositions().empty());
  Ed->SetSel(2, 10);
  E.Pilote.Touche(93);  // the menu key: at the caret, the selection left alone
  EXPECT_EQ(Ed->SelText(), "jardinn zz");
  EXPECT_TRUE(Propositions().empty());
  // The handler does nothing, and its presence alone must hide the advanced corrector.
  Ed->OnCountChar = [](TControl*, const std::string&, TCountCharInfo&) {};
  ClicDroit(4);
  EXPECT_FALSE(Item("Afficher le correcteur avancé")->Visible) << "never with a counting owner";
  Ed->ReadOnly = true;
  const int avant = MenusOuverts;
  ClicDroit(4);
  EXPECT_EQ(MenusOuverts, avant) << "a read-only entry shows none of its own menu";
}

// "Sélectionner tout" is offered unless the selection already is the entry's text, which drops its
// outer blanks: a selection of the words without the trailing blanks counts as all.
TEST_F(SaisieOrthographeTest, SelectAllIsOfferedUnlessTheSelectionIsTheTrimmedText) {
  const struct {
    const char* Texte;
    int Debut, Longueur;
    // The text without its outer blanks has 18 characters and the full text 20. Selecting all 20
    // therefore still leaves the command enabled, while selecting 18 disables it. In the last case
    // the line break counts as one character, so 18 covers the whole text.
    bool Offert;
  } cas[] = {{"Le jardin est beau  ", 0, 20, true},
             {"Le jardin est beau  ", 0, 18, false},
             {"Le jardin est beau  ", 0, 9, true},
             {"Le jardin\nest beau", 0, 18, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.Texte) + " " + std::to_string(c.Longueur));
    // This setter keeps the trailing blanks, which the check on a selection length of 20 relies
    // on. SetTexte would drop them, as the trimming test further down shows.
    Ed->SetText(c.Texte);
    Ed->SetSel(c.Debut, c.Longueur);
    E.Pilote.Touche(93);  // the menu key: the selection holds blanks, nothing else is selected
    ASSERT_NE(Item("Sélectionner tout"), nullptr);
    EXPECT_EQ(Ed->SelLength(), c.Longueur);
    EXPECT_EQ(Item("Sélectionner tout")->Enabled, c.Offert);
  }
}

TEST_F(SaisieOrthographeTest, TheSpellingMenuListsTheLanguagesAndMovesIntoTheContextMenuWithoutStatusBar) {
  std::filesystem::create_directories(std::filesystem::path(Dossier) / "fr-FR");
  Ed->ReconstruireMenuOrthographe();
  // The three commands, then the languages' sub-menu, made with its first language.
  std::vector<std::string> captions;
  for (const TItemMenuSaisie& i : Ed->MenuOrthographe()) captions.push_back(i.Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Dictionnaires personnalisés", "Paramètres de Saisie",
                                                "Ajout/Suppression de Langues", "Dictionnaire actif"}));
  EXPECT_EQ(Ed->MenuOrthographe().back().Glyphe, 0) << "without glyph";
  // Hiding the character count takes the spelling button away too, so its commands have to be
  // reachable from the context menu. The sub-menu there must hold as many entries as the button's
  // own menu.
  Ed->SetShowCharCount(false);
  EXPECT_FALSE(Ed->BoutonOrthographeVisible());
  ClicDroit(0);
  TItemMenuSaisie* parametres = Item("Paramètres des dictionnaires");
  ASSERT_NE(parametres, nullptr);
  EXPECT_TRUE(parametres->Visible);
  EXPECT_EQ(parametres->Items.size(), Ed->MenuOrthographe().size());
}

// ---- Limits, keys and pasting ----

TEST_F(SaisieOrthographeTest, AtTheHardLimitATypedCharacterIsDroppedAndTheTipSaysWhy) {
  Ed->MaxLength = 10;
  E.Pilote.Taper("0123456789");
  E.Pilote.Taper("x");
  EXPECT_EQ(Ed->Text(), "0123456789");
  EXPECT_EQ(Ed->InfoBulle(), "Le nombre de caractères est limité à 10");
  ASSERT_NE(Ed->FenetreInfoBulle(), nullptr) << "a tip window of its own";
  EXPECT_TRUE(Ed->FenetreInfoBulle()->Visible());
  const TPoint curseur = Ed->ClientToScreen(Ed->PointDePosition(10));
  EXPECT_GT(Ed->FenetreInfoBulle()->Left(), curseur.X) << "right of the caret";
  EXPECT_LT(Ed->FenetreInfoBulle()->Top(), curseur.Y) << "above the line";
  E.Pilote.Touche('A', ssCtrl);
  E.Pilote.Touche('C', ssCtrl);
  EXPECT_EQ(E.Systeme.LirePressePapiers(), "0123456789") << "Ctrl+C still works";
  E.Pilote.Avancer(2000);
  // Ctrl+A left the whole text selected, and a character typed over a selection replaces it and is
  // accepted. Putting the caret at the end without a selection is what makes "y" hit the limit
  // again.
  Ed->SetSel(10, 0);
  E.Pilote.Taper("y");
  // The refused "y" came 2000 ms after the first refusal and 1000 ms more pass here, which makes
  // 3000 in all. The tip must be gone by then, so a later refusal does not start its time afresh.
  E.Pilote.Avancer(1000);
  EXPECT_TRUE(Ed->InfoBulle().empty()) << "the tip goes three seconds after it first appeared";
  EXPECT_EQ(Ed->FenetreInfoBulle(), nullptr);
  E.Pilote.Taper("z");
  ASSERT_NE(Ed->FenetreInfoBulle(), nullptr);
  Principale->SetBounds(Principale->Left() + 40, Principale->Top(), Principale->Width(), Principale->Height());
  E.Pilote.JusquAuRepos();
  E.Pilote.Avancer(100);
  EXPECT_EQ(Ed->FenetreInfoBulle(), nullptr) << "the form moved: the tip goes";
  // Overwrite mode at the limit: typing over a character inside the line is accepted.
  Ed->SetSel(2, 0);
  E.Pilote.Touche(VK_INSERT);
  E.Pilote.Taper("AB");
  EXPECT_EQ(Ed->Text(), "01AB456789");
}

// A paste into an entry limited to 10 characters: the starting text, the selection the paste
// replaces, the clipboard text, the result, and whether the tip about the limit must appear.
struct CasCollage {
  const char* Nom;
  const char* Texte;
  int SelDebut, SelLongueur;
  const char* Colle;
  const char* Attendu;
  bool Bulle;
};

class CollageTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<CasCollage> {};

TEST_P(CollageTest, PastingIsPlainTextCutToTheRoomLeft) {
  Ed->MaxLength = 10;
  Ed->SetTexte(GetParam().Texte);
  Ed->SetSel(GetParam().SelDebut, GetParam().SelLongueur);
  // Plain text and HTML are put on the clipboard together, and the expected results come from the
  // plain text alone.
  E.Systeme.EcrirePressePapiers(GetParam().Colle, "<b>gras</b>");
  E.Pilote.Touche('V', ssCtrl);
  EXPECT_EQ(Ed->Text(), GetParam().Attendu);
  EXPECT_EQ(!Ed->InfoBulle().empty(), GetParam().Bulle);
}

// The selection gives its room back before the cut is made. With 8 characters of which 2 are
// selected, 10 - 8 + 2 leaves room for 4, so "1234" replaces "cd". In the last case 7 characters
// leave room for 3: "1", the line break and "2". A pasted "\r\n" thus costs one character and
// reads back as "\n".
INSTANTIATE_TEST_SUITE_P(
    Cas, CollageTest,
    ::testing::Values(CasCollage{"CutToTheRoom", "abcdefgh", 2, 2, "123456789", "ab1234efgh", true},
                      CasCollage{"FitsWhole", "abc", 3, 0, "12", "abc12", false},
                      CasCollage{"NoRoomInsertsNothing", "0123456789", 10, 0, "x", "0123456789", true},
                      CasCollage{"LineBreakCountsOne", "abcdefg", 7, 0, "1\r\n23", "abcdefg1\n2", true}),
    testsolvard::NomDuCas());

// Text set by the program goes through the same limit as typing: 15 characters become 10. It does
// not count as a change by the user, so the modified flag stays off.
TEST_F(SaisieOrthographeTest, AProgramTextOverTheLimitIsCutAndTheCaretStaysWithin) {
  Ed->MaxLength = 10;
  Ed->SetTexte("0123456789ABCDE");
  EXPECT_EQ(Ed->Text(), "0123456789");
  EXPECT_LE(Ed->SelStart(), 10);
  EXPECT_FALSE(Ed->Modifie());
}

// This limit is advisory, so the stored text stays whole and only the truncated reading is
// shortened. "ab", the break and "cd" make 5, and the break is kept as the pair "\r\n" instead of
// being split. The full text counts 7, which is over the limit.
TEST_F(SaisieOrthographeTest, TheTruncatedTextCountsALineBreakAsOne) {
  Ed->LongueurMaxAutorisee = 5;
  Ed->SetTexte("ab\r\ncdef");
  EXPECT_EQ(Ed->Texte(), "ab\r\ncdef");
  EXPECT_EQ(Ed->GetTexteTronque(), "ab\r\ncd");
  EXPECT_TRUE(Ed->DepasseLimite());
}

TEST_F(SaisieOrthographeTest, AutoTrimAndTheEndOfEditingRaisedOnce) {
  int fins = 0;
  Ed->OnEndEdit = [&](TControl*) { ++fins; };
  Ed->SetTexte("  texte  ");
  EXPECT_EQ(Ed->Text(), "texte");
  EXPECT_FALSE(Ed->Modifie());
  E.Pilote.Taper("!");
  EXPECT_TRUE(Ed->Modifie());
  // The focus is taken away and the loss is then signalled twice more. The event belongs to the
  // pending change, not to the message, so repeated losses without new typing must not raise it
  // again.
  Principale->SetActiveControl(nullptr);
  Ed->Perform(WM_KILLFOCUS);
  Ed->Perform(WM_KILLFOCUS);
  EXPECT_EQ(fins, 1);
}

// The user types, then goes to another window: the text counts as edited at once, without
// waiting for the control to lose the focus inside its own window.
TEST_F(SaisieOrthographeTest, GoingToAnotherWindowAfterTypingEndsTheEditingOnce) {
  int fins = 0;
  Ed->OnEndEdit = [&](TControl*) { ++fins; };
  E.Pilote.Taper("texte");
  auto autre = ActiverAutreFenetre();
  EXPECT_EQ(fins, 1);
  // Coming back to the entry and closing the other window changes the focus again, but with
  // nothing typed in between the count must stay at 1.
  E.Pilote.Cliquer(TEcranVirtuel::Ecran(*Ed, 20, 20));
  E.Pilote.JusquAuRepos();
  autre.reset();
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(fins, 1) << "no change since";
}

// On a second monitor the limit's tip stays beside the caret, on that monitor.
TEST_F(SaisieOrthographeTest, OnTheSecondMonitorTheLimitsTipStaysBesideTheCaret) {
  E.Systeme.SetMoniteurs({Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 768)});
  // The second monitor begins at x = 1024, so a form placed at 1300 lies on it. A tip kept within
  // the first monitor's bounds would end up to the left of the caret and fail the exact positions
  // checked below.
  Principale->SetBounds(1300, 200, Principale->Width(), Principale->Height());
  E.Pilote.JusquAuRepos();
  Ed->MaxLength = 3;
  E.Pilote.Taper("abc");
  E.Pilote.Taper("d");
  ASSERT_NE(Ed->FenetreInfoBulle(), nullptr);
  const TPoint curseur = Ed->ClientToScreen(Ed->PointDePosition(3));
  // Half the font size to the right, twice above: it fits there, so it is not moved up a line.
  EXPECT_EQ(Ed->FenetreInfoBulle()->Left(), curseur.X + Ed->Font().Size() / 2);
  EXPECT_EQ(Ed->FenetreInfoBulle()->Top(), curseur.Y - 2 * Ed->Font().Size());
  E.Systeme.SetMoniteurs({});
}

// An entry shown again (a page of a window brought back) starts with the caret at the top and
// nothing selected, rather than with what was selected when it was put away.
TEST_F(SaisieOrthographeTest, ShownAgainTheEntryHasTheCaretAtTheStartAndNothingSelected) {
  E.Pilote.Taper("première ligne");
  E.Pilote.Touche('A', ssCtrl);
  // Makes sure that there is a selection to lose; otherwise the final checks could pass without
  // the entry having reset anything.
  ASSERT_GT(Ed->SelLength(), 0);
  Ed->SetVisible(false);
  Ed->SetVisible(true);
  E.Pilote.JusquAuRepos();
  EXPECT_EQ(Ed->SelStart(), 0);
  EXPECT_EQ(Ed->SelLength(), 0);
}

// ---- Counter and height ----

struct CasCompteur {
  const char* Nom;
  int MaxLength, LongueurMax, Longueur;
  const char* Legende;
  TypeMemoFontColor Couleur;
};

class CompteurTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<CasCompteur> {};

TEST_P(CompteurTest, TheCounterShowsTheCountTheLimitAndTurnsRedPastNinetyPercent) {
  Ed->MaxLength = GetParam().MaxLength;
  Ed->LongueurMaxAutorisee = GetParam().LongueurMax;
  Ed->SetTexte(std::string(static_cast<size_t>(GetParam().Longueur), 'a'));
  EXPECT_EQ(Ed->Compteur().FCaption, GetParam().Legende);
  EXPECT_EQ(Ed->Compteur().FCaptionClr, GetParam().Couleur);
}

// The colour changes strictly above nine tenths: with a limit of 200, 180 is exactly 90 percent
// and stays grey, while 181 turns red. When the hard limit is 0 the advisory one is shown after
// the slash, and with both at 0 the bare count stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cas, CompteurTest,
    ::testing::Values(CasCompteur{"NinetyPercentGrey", 200, 0, 180, "180/200", TypeMemoFontColor::mfcGrayed},
                      CasCompteur{"PastNinetyRed", 200, 0, 181, "181/200", TypeMemoFontColor::mfcRed},
                      CasCompteur{"AdvisoryLimit", 0, 100, 40, "40/100", TypeMemoFontColor::mfcGrayed},
                      CasCompteur{"NoLimitBareCount", 0, 0, 12, "12", TypeMemoFontColor::mfcGrayed}),
    testsolvard::NomDuCas());

TEST_F(SaisieOrthographeTest, AnOwnerRecountReplacesTheCounter) {
  // The owner overwrites both the length and the caption in the structure it is given, and both
  // must come through unchanged: "abc" has 3 characters, doubled to 6.
  Ed->OnCountChar = [](TControl*, const std::string& ATexte, TCountCharInfo& AInfos) {
    AInfos.FTxtLength = static_cast<int32_t>(ATexte.size()) * 2;
    AInfos.FCaption = "double";
  };
  Ed->SetTexte("abc");
  EXPECT_EQ(Ed->Compteur().FCaption, "double");
  EXPECT_EQ(Ed->Compteur().FTxtLength, 6);
}

struct CasHauteur {
  const char* Nom;
  int Lignes;
  int MaxVisibles;
  const char* Legende;
  int LignesAttendues;
  bool AvecLegende;
};

class HauteurTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<CasHauteur> {};

TEST_P(HauteurTest, TheAutomaticHeightFollowsTheLinesBetweenThreeAndTheMaximum) {
  Ed->SetMaxVisibleLines(GetParam().MaxVisibles);
  Ed->SetLibelle(GetParam().Legende);
  Ed->SetAutoSize(true);
  std::string t = "l";
  for (int i = 1; i < GetParam().Lignes; ++i) t += "\nl";
  Ed->SetTexte(t);
  E.Pilote.Avancer(100);
  // The expected height is the line count times the line height, plus 4 pixels, plus one band for
  // the status bar and a second one when there is a caption. That second band is counted even
  // though the caption is not switched on here.
  const int attendu = GetParam().LignesAttendues * Ed->HauteurLigne() + 4 + Ed->HauteurBande() +
                      (GetParam().AvecLegende ? Ed->HauteurBande() : 0);
  EXPECT_EQ(Ed->Height(), attendu);
  EXPECT_TRUE(Ed->BarreStatutVisible(Ed->Height())) << "a control sized by it always shows the bar";
}

// Fewer than three lines are raised to three, and a maximum of 0 sets no ceiling: five lines give
// five, while nine lines with a maximum of 4 give four.
INSTANTIATE_TEST_SUITE_P(Cas, HauteurTest,
                         ::testing::Values(CasHauteur{"OneLineGivesThree", 1, 0, "", 3, false},
                                           CasHauteur{"FiveLines", 5, 0, "", 5, false},
                                           CasHauteur{"CappedByTheMaximum", 9, 4, "", 4, false},
                                           CasHauteur{"CaptionCountsEvenHidden", 2, 0, "Note", 3, true}),
                         testsolvard::NomDuCas());

// The limit is strict: at exactly three line heights the bar is hidden, and one pixel more shows
// it. The height is passed as an argument, so the entry need not be resized.
TEST_F(SaisieOrthographeTest, AControlOfThreeLinesOrLessShowsNoStatusBar) {
  EXPECT_FALSE(Ed->BarreStatutVisible(3 * Ed->HauteurLigne()));
  EXPECT_TRUE(Ed->BarreStatutVisible(3 * Ed->HauteurLigne() + 1));
}

// ---- Pictures ----

class ImagesSaisieTest : public SaisieOrthographeTest, public ::testing::WithParamInterface<bool> {};

// The text brings together a misspelt word, a repeated word and a link, so one picture covers all
// three kinds of underline along with the caption band, its button, the status text and the
// counter. The delay has to run out before the picture is taken, or the spelling underlines would
// be absent. Each theme has its own reference.
TEST_P(ImagesSaisieTest, TheEntryWithUnderlinesInEachTheme) {
  if (GetParam()) Skin()->SetThemeSombre(true);
  InstallerCouleursSystemeTheme();
  Ed->SetBounds(10, 10, 260, 125);
  Ed->MaxLength = 100;
  Ed->SetShowCaption(true);
  Ed->SetLibelle("Commentaire");
  Ed->TexteStatut = "Brouillon";
  E.Pilote.Taper("Le jardinn est très beau.");
  E.Pilote.Touche(VK_RETURN);
  E.Pilote.Taper("Il mange le le pain.");
  E.Pilote.Touche(VK_RETURN);
  E.Pilote.Taper("Voir www.exemple.fr");
  (void)Ed->AjouterBoutonBandeau(0xE919, "Dictionnaires", {});
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  E.Pilote.JusquAuRepos();
  ComparerAvecReference(E.Pilote.Image(Principale->Fenetre().Id()),
                        GetParam() ? "saisie_orthographe_sombre" : "saisie_orthographe_clair");
}

INSTANTIATE_TEST_SUITE_P(Themes, ImagesSaisieTest, ::testing::Bool(),
                         [](const auto& AInfo) { return std::string(AInfo.param ? "Dark" : "Light"); });

}  // namespace

namespace {

TEST_F(SaisieOrthographeTest, TheSpellingButtonOpensTheLanguagesAndAChosenLanguageChecksTheTextAgain) {
  E.Pilote.Taper("The garden");
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_EQ(Soulignes(), (std::vector<std::string>{"0+3", "4+6"})) << "English words in French";
  const TRect b = Ed->RectBoutonOrthographe();
  ASSERT_FALSE(b.IsEmpty());
  const TPoint coin = Ed->ClientToScreen({b.Left + 1, b.Top + 1});
  // Reads the colour one pixel inside the button's corner, away from its middle where the mouse
  // will be placed. The picture is that of the form's window, so the screen point is first
  // converted to the form's coordinates.
  auto pixel = [&] {
    E.Pilote.JusquAuRepos();
    const TPoint f = Principale->ScreenToClient(coin);
    return E.Pilote.Image(Principale->Fenetre().Id()).Couleur(f.X, f.Y);
  };
  const TColor repos = pixel();
  E.Pilote.Deplacer(Ed->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  EXPECT_NE(pixel(), repos) << "the button lights up under the mouse";
  E.Pilote.Cliquer(Ed->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}));
  ASSERT_EQ(MenusOuverts, 1);
  ASSERT_EQ(Menu, &Ed->MenuOrthographe());
  TItemMenuSaisie& langues = Menu->back();
  EXPECT_EQ(langues.Caption, "Dictionnaire actif");
  TItemMenuSaisie* anglais = nullptr;
  for (TItemMenuSaisie& i : langues.Items)
    if (i.Caption.find("anglais") != std::string::npos) anglais = &i;
  ASSERT_NE(anglais, nullptr);
  EXPECT_TRUE(anglais->RadioItem);
  EXPECT_FALSE(anglais->Checked);
  // Choosing the language is enough to have the existing text checked again: nothing is typed
  // afterwards, and once the delay has passed both underlines must be gone.
  anglais->OnClick();
  E.Pilote.Avancer(DelaiVerificationOrthographeMs);
  EXPECT_TRUE(Soulignes().empty());
}

// A folder with a word file makes German appear in the menu although it cannot be used for
// checking. Choosing it must show one message that names the language, and the checker must still
// be working in French afterwards.
TEST_F(SaisieOrthographeTest, ALanguageWithoutItsSpellingModuleIsReportedAndTheFormerStaysChecked) {
  std::filesystem::create_directories(std::filesystem::path(Dossier) / "de-DE");
  std::ofstream(std::filesystem::path(Dossier) / "de-DE" / "default.dic") << "Wort\r\n";
  Ed->CliquerBoutonOrthographe();
  ASSERT_EQ(Menu, &Ed->MenuOrthographe());
  TItemMenuSaisie* allemand = nullptr;
  TItemMenuSaisie* francais = nullptr;
  for (TItemMenuSaisie& i : Menu->back().Items) {
    if (i.Caption.find("allemand") != std::string::npos || i.Caption.find("de-DE") != std::string::npos) allemand = &i;
    if (i.Checked) francais = &i;
  }
  ASSERT_NE(allemand, nullptr);
  ASSERT_NE(francais, nullptr);
  allemand->OnClick();
  ASSERT_EQ(Messages->Vus.size(), 1u);
  EXPECT_NE(Messages->Vus[0].find("allemand"), std::string::npos) << Messages->Vus[0];
  IPtr<ITremalinSpellChecker> correcteur;
  ASSERT_TRUE(TSpellTremalin::TryGet(correcteur));
  EXPECT_EQ(correcteur->GetLanguage(), "fr-FR");
}

// With the checker inactive, the button asks a question instead of opening its menu. The checker
// is active again after the call, yet no menu has opened: reactivating it is all that this click
// does.
TEST_F(SaisieOrthographeTest, ASwitchedOffCheckerIsOfferedAgainFromTheSpellingButton) {
  IPtr<ITremalinSpellChecker> correcteur;
  ASSERT_TRUE(TSpellTremalin::TryGet(correcteur));
  correcteur->SetActive(false);
  Ed->CliquerBoutonOrthographe();
  ASSERT_EQ(Messages->Vus.size(), 1u);
  EXPECT_EQ(Messages->Vus[0], "Le correcteur orthographique a été désactivé.<br />Souhaitez-vous le réactiver ?");
  EXPECT_TRUE(correcteur->GetActive());
  EXPECT_EQ(MenusOuverts, 0);
}

}  // namespace

namespace {

TEST_F(SaisieOrthographeTest, ThePlaceholderShowsWhileTheTextIsEmptyAndGoesAtTheFirstCharacter) {
  // Counts the pixels in the first line of text that differ from a background point further down
  // the entry. The count for the empty entry serves as a baseline, so whatever is already drawn in
  // that area does not pass for the placeholder.
  auto zone = [&] {
    const TImage& i = E.Pilote.Image(Principale->Fenetre().Id());
    int encre = 0;
    for (int y = 12; y < 12 + Ed->HauteurLigne(); ++y)
      for (int x = 14; x < 200; ++x)
        if (i.Couleur(x, y) != i.Couleur(250, 60)) ++encre;
    return encre;
  };
  E.Pilote.JusquAuRepos();
  const int vide = zone();
  Ed->SetTexteIndicatif("Votre message");
  E.Pilote.JusquAuRepos();
  const int indicatif = zone();
  EXPECT_GT(indicatif, vide + 50);
  E.Pilote.Taper("a");
  E.Pilote.JusquAuRepos();
  // A single letter has to leave less than half of the placeholder's ink, which fails if the
  // placeholder is still drawn beneath it.
  EXPECT_LT(zone(), indicatif / 2);
}

}  // namespace
