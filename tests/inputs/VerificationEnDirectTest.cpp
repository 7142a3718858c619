// Checking while typing, on the program's clock, and the corrections of the context menu.
#include "VerificationsTest.h"
#include "inputs/EnvironnementOrthographe.h"
#include "inputs/SystemeTremalinSpellChecker.h"
#include "inputs/VerificationEnDirect.h"
#include "platform/thread/Horloge.h"

using namespace testsolvard;

namespace {

// Installs the French system checker on the test's own folder, and a virtual clock, so that the
// typing delay passes only when a test calls Avancer.
class VerificationEnDirectTest : public OrthographeTest {
 protected:
  void SetUp() override {
    OrthographeTest::SetUp();
    TOptionsCorrecteurSysteme o;
    o.DossierOrthographe = Dossier;
    o.LanguePreferee = "fr-FR";
    TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  }
  // The order of these two members matters: FInstallee refers to FHorloge, so the clock must be
  // built first, and it is then destroyed last.
  THorlogeVirtuelle FHorloge;
  THorlogeInstallee FInstallee{FHorloge};
};

TEST_F(VerificationEnDirectTest, LaVerificationAttendLeDelaiApresLaDerniereFrappe) {
  TVerificationEnDirect v;
  v.SetTexte("");
  const std::string texte = "Le jardinn";
  for (size_t i = 0; i < texte.size(); ++i) {
    v.Remplacer(0, i, 0, texte.substr(i, 1));
    FHorloge.Avancer(200);
    EXPECT_FALSE(v.TraiterEcheance()) << "typing continuously never checks";
  }
  // The loop already let 200 ms pass after the last key: 200 + 299 = 499 is too early, and one
  // more millisecond makes the 500 that are due.
  FHorloge.Avancer(299);
  EXPECT_FALSE(v.TraiterEcheance());
  FHorloge.Avancer(1);
  EXPECT_TRUE(v.TraiterEcheance());
  EXPECT_FALSE(v.EstPlanifie());
  EXPECT_EQ(v.Erreurs(), (TSpellingErrors{{3, 7, 1, "jardinn"}}));
}

TEST_F(VerificationEnDirectTest, SeulLeParagrapheModifieEstReverifieEtLesPositionsSuivent) {
  TVerificationEnDirect v;
  v.SetTexte("Une pommme.\r\n\r\nDes poires et un jardinn.\nFin.");
  FHorloge.Avancer(DelaiVerificationOrthographeMs);
  ASSERT_TRUE(v.TraiterEcheance());
  EXPECT_EQ(v.LignesVerifieesDerniereFois(), 4u);
  // A line break counts as one position, even when given as two characters: the third line starts
  // at 11 + 1 + 1 = 13 and "jardinn" is 17 further, at 30.
  EXPECT_EQ(v.Erreurs(), (TSpellingErrors{{4, 6, 1, "pommme"}, {30, 7, 1, "jardinn"}}));
  // A keystroke in the first line: the other lines keep their results, shifted.
  v.Remplacer(0, 0, 0, "x");
  FHorloge.Avancer(DelaiVerificationOrthographeMs);
  ASSERT_TRUE(v.TraiterEcheance());
  EXPECT_EQ(v.LignesVerifieesDerniereFois(), 1u);
  // The reported word is in lower case, while the text reads "xUne". "jardinn" moved from 30 to 31
  // although its line was not checked again.
  EXPECT_EQ(v.Erreurs(), (TSpellingErrors{{0, 4, 1, "xune"}, {5, 6, 1, "pommme"}, {31, 7, 1, "jardinn"}}));
  // A line break typed in the middle of a line splits it; both halves are checked.
  v.RemplacerPositions(11, 0, "\n");
  // Unlike Remplacer, RemplacerPositions counts from the start of the whole text: 11 falls between
  // "pommme" and its full stop.
  EXPECT_EQ(v.Texte(), "xUne pommme\n.\n\nDes poires et un jardinn.\nFin.");
  FHorloge.Avancer(DelaiVerificationOrthographeMs);
  ASSERT_TRUE(v.TraiterEcheance());
  EXPECT_EQ(v.LignesVerifieesDerniereFois(), 2u);
  EXPECT_EQ(v.Erreurs().back(), (TSpellingErrorRec{32, 7, 1, "jardinn"}));
  // Joining the lines again.
  v.RemplacerPositions(11, 1, "");
  EXPECT_EQ(v.Texte(), "xUne pommme.\n\nDes poires et un jardinn.\nFin.");
}

TEST_F(VerificationEnDirectTest, SansCorrecteurOuDesactiveRienNEstPlanifieEtLesPlagesRestent) {
  TVerificationEnDirect v;
  v.SetTexte("un jardinn");
  // VerifierOrthographe checks at once, without waiting for the clock.
  ASSERT_TRUE(v.VerifierOrthographe());
  ASSERT_EQ(v.Erreurs().size(), 1u);
  // With checking switched off, the edit below plans nothing. Once it is back on, it is the
  // missing checker that makes VerifierOrthographe return false.
  v.SetSpellCheckingTremalin(false);
  v.Remplacer(0, 0, 0, "a");
  EXPECT_FALSE(v.EstPlanifie());
  v.SetSpellCheckingTremalin(true);
  TSpellTremalin::SetNil();
  EXPECT_FALSE(v.VerifierOrthographe());
}

TEST_F(VerificationEnDirectTest, CorrectionsSuggestionIgnorerAjouterEtMotRepete) {
  TVerificationEnDirect v;
  v.SetTexte("Le le chat mange des pommmes.\nUn Tremalinè passe.");
  ASSERT_TRUE(v.VerifierOrthographe());
  IPtr<ITremalinSpellChecker> c;
  ASSERT_TRUE(TSpellTremalin::TryGet(c));

  TMotSousCurseur mot = MotSousLeCurseur(v.Texte(), 24);  // inside "pommmes"
  ASSERT_TRUE(mot.Trouve());
  EXPECT_EQ(mot.Mot, "pommmes");
  TPropositionsCorrection p = PropositionsPour(v.Erreurs(), mot, *c);
  EXPECT_TRUE(p.AjouterAuDictionnaire);
  EXPECT_FALSE(p.EffacerMotDuplique);
  ASSERT_THAT(p.Suggestions, ::testing::Contains("pommes"));
  // The result is the position just after the inserted word: it starts at 21 and has 6 letters,
  // hence 27.
  EXPECT_EQ(AppliquerSuggestion(v, mot, "pommes"), 27u);
  EXPECT_EQ(v.Texte(), "Le le chat mange des pommes.\nUn Tremalinè passe.");

  // Position 3 is the second "le", the repeated one; the first is not touched.
  mot = MotSousLeCurseur(v.Texte(), 3);
  p = PropositionsPour(v.Erreurs(), mot, *c);
  EXPECT_TRUE(p.EffacerMotDuplique);
  EffacerMotDuplique(v, mot);
  EXPECT_EQ(v.Texte(), "Le  chat mange des pommes.\nUn Tremalinè passe.");  // the blanks stay

  mot = MotSousLeCurseur(v.Texte(), 31);
  EXPECT_EQ(mot.Mot, "Tremalinè");
  AjouterAuDictionnaire(v, mot);
  // A word added to the dictionary may clear errors already found, so a new check is planned as
  // after a keystroke.
  EXPECT_TRUE(v.EstPlanifie());
  FHorloge.Avancer(DelaiVerificationOrthographeMs);
  ASSERT_TRUE(v.TraiterEcheance());
  EXPECT_TRUE(v.Erreurs().empty());
  // The user's dictionary starts with a UTF-8 byte order mark and ends each word with CR LF.
  EXPECT_EQ(Lire(Dossier + "/fr-FR/default.dic"), "\xEF\xBB\xBFTremalinè\r\n");

  v.SetTexte("Un mott.");
  ASSERT_TRUE(v.VerifierOrthographe());
  IgnorerPartout(v, MotSousLeCurseur(v.Texte(), 7));  // the caret just after the word
  ASSERT_TRUE(v.VerifierOrthographe());
  EXPECT_TRUE(v.Erreurs().empty());
}

TEST(MotSousLeCurseur, UneLettreSeuleOuUnBlancNeDonnentRien) {
  EXPECT_FALSE(MotSousLeCurseur("a b", 0).Trouve());
  EXPECT_FALSE(MotSousLeCurseur("ab  cd", 3).Trouve());
  TMotSousCurseur m = MotSousLeCurseur("«Été», dit-il", 2);
  // Positions count characters, not bytes: the opening quote is 0, the word covers 1 to 3, and Fin
  // is the position after it.
  EXPECT_EQ(m.Mot, "Été");
  EXPECT_EQ(m.Debut, 1);
  EXPECT_EQ(m.Fin, 4);
}

TEST(ErreurSuivante, LaRechercheRepartDuDebut) {
  TSpellingErrors e{{3, 2, 1, "a"}, {10, 2, 1, "b"}};
  TSpellingErrorRec r;
  // The search takes the first error starting at or after the position, here 10 from position 4;
  // from 11 nothing is left, so it wraps round to 3.
  ASSERT_TRUE(ErreurSuivante(e, 4, r));
  EXPECT_EQ(r.Start, 10u);
  ASSERT_TRUE(ErreurSuivante(e, 11, r));
  EXPECT_EQ(r.Start, 3u);
  ASSERT_TRUE(ErreurSuivante(e, 0, r));
  EXPECT_EQ(r.Start, 3u);
  EXPECT_FALSE(ErreurSuivante({}, 0, r));
  // The arguments are a start and a length. The 6 characters selected are "motz" and its two
  // blanks, yet the blanks survive the replacement.
  EXPECT_EQ(RemplacerSelection("un motz  ici", 3, 6, "mot"), "un mot  ici");
  EXPECT_EQ(RemplacerSelection("é motz", 2, 4, "mot"), "é mot");
}

class TexteTronqueTest : public OrthographeTest {};

TEST_F(TexteTronqueTest, UnTexteCorrigeTropLongDemandeAvantDEtreCoupe) {
  TMessagesEnregistres* m = Messages(7);
  EXPECT_EQ(TexteCorrigeDansLimite("court", 10), "court");
  EXPECT_TRUE(m->Vus.empty());
  EXPECT_EQ(TexteCorrigeDansLimite("élève trop long", 5), std::nullopt);  // "no": nothing is cut
  EXPECT_EQ(m->Vus, (std::vector<std::string>{
                        "Le texte corrigé est plus long que le maximum autorisé, il va être tronqué"}));
  m->Reponse = 6;
  // With the answer 6 the text is cut to five characters, not bytes, so the accented letters stay
  // whole. A limit of 0 below means no limit.
  EXPECT_EQ(TexteCorrigeDansLimite("élève trop long", 5), "élève");
  EXPECT_EQ(TexteCorrigeDansLimite("sans limite", 0), "sans limite");
}

}  // namespace

namespace {

TEST_F(VerificationEnDirectTest, LeMenuDesLanguesEtUnChoixImpossibleExplique) {
  Ecrire("qq-mots/default.dic", "truc\r\n");  // a folder of the user's without a dictionary
  // The checker made by SetUp is dropped and a new one created once the folder exists.
  TSpellTremalin::Init(nullptr);
  TOptionsCorrecteurSysteme o;
  o.DossierOrthographe = Dossier;
  o.LanguePreferee = "fr-FR";
  TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  TMessagesEnregistres* m = Messages(1);
  std::vector<TLangueMenu> langues = LanguesDuMenu();
  auto trouver = [&](const std::string& ATag) {
    for (const TLangueMenu& l : langues)
      if (l.Langue == ATag) return l;
    return TLangueMenu{};
  };
  EXPECT_EQ(trouver("fr-FR").Libelle, "français (fr-FR) (par défaut)");
  EXPECT_TRUE(trouver("fr-FR").Cochee);
  EXPECT_FALSE(trouver("en-US").Cochee);
  TVerificationEnDirect v;
  v.SetTexte("the gardn");
  ASSERT_TRUE(ChoisirLangue(v, trouver("en-US")));
  EXPECT_TRUE(m->Vus.empty());
  ASSERT_TRUE(v.VerifierOrthographe());
  EXPECT_EQ(v.Erreurs(), (TSpellingErrors{{4, 5, 1, "gardn"}}));
  // A choice that fails shows one message and leaves the previous choice in force, as GetLanguage
  // confirms below.
  EXPECT_FALSE(ChoisirLangue(v, trouver("qq-mots")));
  ASSERT_EQ(m->Vus.size(), 1u);
  EXPECT_THAT(m->Vus[0], ::testing::StartsWith("Le chargement du correcteur pour la langue « qq-mots » a échoué."));
  IPtr<ITremalinSpellChecker> c;
  ASSERT_TRUE(TSpellTremalin::TryGet(c));
  EXPECT_EQ(c->GetLanguage(), "en-US");
}

}  // namespace
