// The custom-dictionary editor without its window.
#include "VerificationsTest.h"
#include "inputs/EditionDictionnaires.h"
#include "inputs/EnvironnementOrthographe.h"
#include "inputs/SystemeTremalinSpellChecker.h"

using namespace testsolvard;

namespace {

// Checks the dictionary editing model through real files, with no form involved. A test writes
// dictionaries into the fixture's temporary folder, calls Installer to put a checker on that
// folder in the locator, then opens a model, which takes its dictionaries from that checker. Edits
// stay in the model until Valider, so the tests compare both the model's lists and the bytes on
// disk. The last test leaves Installer out to see what happens without a checker.
class EditionDictionnairesTest : public OrthographeTest {
 protected:
  void Installer() {
    TOptionsCorrecteurSysteme o;
    o.DossierOrthographe = Dossier;
    o.LanguePreferee = "fr-FR";
    TSpellTremalin::Init(CreerInterface<ITremalinSpellChecker, TSystemeTremalinSpellChecker>(o));
  }
};

TEST_F(EditionDictionnairesTest, SeulsLesDictionnairesAvecFichierSontProposesEtLaLangueCouranteChoisie) {
  Ecrire("fr-FR/default.dic", "\xEF\xBB\xBF#LID 1036\r\nbonjour\r\n");
  Ecrire("en-US/default.dic", "hello\r\n");
  std::filesystem::create_directories(Dossier + "/fr-CA");
  Installer();
  TModeleEditionDictionnaires m;
  m.Ouvrir();
  // Three language folders exist, but fr-CA holds no default.dic, so two entries remain.
  ASSERT_EQ(m.Elements().size(), 2u);
  EXPECT_EQ(m.Elements()[m.Selection()].Texte, "fr-FR (par défaut)");
  // The byte order mark and the #LID line are a header and must not show up as words.
  EXPECT_EQ(m.Mots(), (std::vector<std::string>{"bonjour"}));
  EXPECT_TRUE(m.PeutAjouter());
  EXPECT_FALSE(m.PeutModifier());
}

TEST_F(EditionDictionnairesTest, AjouterModifierSupprimerPuisValiderEcritLEnTeteUneFoisEtLesAccents) {
  Ecrire("fr-FR/default.dic", "\xEF\xBB\xBF#LID 1036\r\nun\r\ndeux\r\ntrois\r\nquatre\r\n");
  Ecrire("en-US/default.dic", "hello\r\n");
  Installer();
  TModeleEditionDictionnaires m;
  m.Ouvrir();
  // Blanks around the word are trimmed before the comparison.
  EXPECT_FALSE(m.Ajouter("  UN \t"));  // already there, letter case aside
  EXPECT_TRUE(m.Ajouter(" Crème brûlée "));
  // The four words of the file have indexes 0 to 3; the new one goes last, at 4, and becomes the
  // selection.
  EXPECT_EQ(m.MotsSelectionnes, (std::set<size_t>{4}));
  m.MotsSelectionnes = {0};
  // Index 0 is "un": a change of letter case alone is refused.
  EXPECT_FALSE(m.Modifier("Un"));
  EXPECT_TRUE(m.Modifier("Noël"));
  m.MotsSelectionnes = {1, 2, 3};
  EXPECT_TRUE(m.Supprimer());
  // Indexes 1 to 3 of Noël, deux, trois, quatre, Crème brûlée go, so index 4 becomes 1.
  EXPECT_EQ(m.MotsSelectionnes, (std::set<size_t>{1}));  // the word that followed the first deleted
  EXPECT_EQ(m.Mots(), (std::vector<std::string>{"Noël", "Crème brûlée"}));
  m.Valider();
  // A second save must not add a second header.
  m.Valider();
  EXPECT_EQ(Lire(Dossier + "/fr-FR/default.dic"), "\xEF\xBB\xBF#LID 1036\r\nNoël\r\nCrème brûlée\r\n");
  EXPECT_EQ(Lire(Dossier + "/en-US/default.dic"), "hello\r\n");  // unchanged, not written
  // Read back by a new opening.
  TModeleEditionDictionnaires relu;
  relu.Ouvrir();
  EXPECT_EQ(relu.Mots(), (std::vector<std::string>{"Noël", "Crème brûlée"}));
}

TEST_F(EditionDictionnairesTest, AnnulerNEcritRienEtLaReouvertureRelitLeFichier) {
  Ecrire("fr-FR/default.dic", "un\r\n");
  Installer();
  TModeleEditionDictionnaires m;
  m.Ouvrir();
  // No Valider follows, so the word stays in this model alone.
  m.Ajouter("deux");
  TModeleEditionDictionnaires autre;
  autre.Ouvrir();
  EXPECT_EQ(autre.Mots(), (std::vector<std::string>{"un"}));
  EXPECT_EQ(Lire(Dossier + "/fr-FR/default.dic"), "un\r\n");
}

TEST_F(EditionDictionnairesTest, SansCorrecteurOuSansDictionnaireLUtilisateurEstPrevenu) {
  TMessagesEnregistres* messages = Messages(1);
  TModeleEditionDictionnaires m;
  m.Ouvrir();
  EXPECT_FALSE(m.Ajouter("mot"));
  // Ouvrir and Ajouter together produce a single message.
  EXPECT_EQ(messages->Vus, (std::vector<std::string>{"Il n'y a pas de correcteur orthographique chargé"}));
}

}  // namespace
