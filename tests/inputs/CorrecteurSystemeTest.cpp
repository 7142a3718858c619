// The system's checker on the installed hunspell dictionaries, and the inert one.
#include "VerificationsTest.h"
#include "inputs/EnvironnementOrthographe.h"
#include "inputs/InerteTremalinSpellChecker.h"
#include "inputs/SystemeTremalinSpellChecker.h"
#include "platform/rtl/Exception.h"
#include "platform/spell/CorrecteurSysteme.h"

using namespace testsolvard;

namespace {

// Drives a spell checker through ITremalinSpellChecker and compares error ranges, dictionary lists
// and the bytes of word files. Correcteur() builds a fresh checker on the folder Dossier, so a
// test that needs a particular word file writes it there first and then creates the checker. Added
// words travel through default.dic in the language's folder, which is how a second checker finds
// them. Other tests cover the fallback when a folder has no dictionary, the splitting of text into
// words, and the language tag taken from environment variables.
class CorrecteurSystemeTest : public OrthographeTest {
 protected:
  IPtr<ITremalinSpellChecker> Correcteur(const std::string& APrefere = "fr-FR") {
    TOptionsCorrecteurSysteme o;
    o.DossierOrthographe = Dossier;
    o.LanguePreferee = APrefere;
    FObjet = Creer<TSystemeTremalinSpellChecker>(o);
    return IPtr<ITremalinSpellChecker>(FObjet);
  }
  TSystemeTremalinSpellChecker* FObjet = nullptr;
};

// Attendues lists the errors in text order, each as start, length, kind and word. In these cases
// kind 1 is an unknown word and kind 3 a repeated one.
struct CasTexte {
  const char* Nom;
  const char* Langue;
  const char* Texte;
  TSpellingErrors Attendues;
};

class TextesConnus : public CorrecteurSystemeTest, public ::testing::WithParamInterface<CasTexte> {};

TEST_P(TextesConnus, LesFautesConnuesDonnentLeursPlages) {
  IPtr<ITremalinSpellChecker> c = Correcteur();
  ASSERT_TRUE(c->SetLanguage(GetParam().Langue));
  // The list starts with a stale entry, so the equality below also proves that CheckText replaces
  // the content instead of appending to it.
  TSpellingErrors erreurs{{1, 1, 1, "périmé"}};
  ASSERT_TRUE(c->CheckText(GetParam().Texte, erreurs));
  EXPECT_EQ(erreurs, GetParam().Attendues);
}

// Starts and lengths count UTF-16 units, not bytes: in the first case "pommmes" starts at 21,
// though the é of "mangé" takes two bytes and would make it 22. The curly apostrophe of "It’s" is
// three bytes but one unit, which puts "wrng" at 14. The word comes back in lower case ("Écolle"
// gives "écolle"), and a repetition is found whatever the case: in "Le le", the second word is
// reported, at 3.
INSTANTIATE_TEST_SUITE_P(
    Orthographe, TextesConnus,
    ::testing::Values(
        CasTexte{"Francais", "fr-FR",
                 "Nous avons mangé des pommmes dans le jardinn.\r\nL'élève écrit à sa grand-mère, aujourd'hui.",
                 {{21, 7, 1, "pommmes"}, {37, 7, 1, "jardinn"}}},
        CasTexte{"FrancaisAccentsEtMajuscules", "fr-FR", "Une Élève, ÉLÈVE Écolle été",
                 {{17, 6, 1, "écolle"}}},
        CasTexte{"FrancaisMotRepete", "fr-FR", "Le le chat dort.", {{3, 2, 3, "le"}}},
        CasTexte{"Anglais", "en-US", "The childrn played in the gardn.\nThey they left.",
                 {{4, 7, 1, "childrn"}, {26, 5, 1, "gardn"}, {38, 4, 3, "they"}}},
        CasTexte{"AnglaisApostrophesEtNombres", "en-US", "It\xE2\x80\x99s 42 isn't wrng",
                 {{14, 4, 1, "wrng"}}}),
    testsolvard::NomDuCas());

TEST_F(CorrecteurSystemeTest, LesLanguesViennentDesDictionnairesInstallesAvecDesNomsUniques) {
  IPtr<ITremalinSpellChecker> c = Correcteur();
  TFileDicObjs* dics = nullptr;
  ASSERT_TRUE(c->GetCustomDics(dics));
  std::vector<std::string> tags;
  for (const auto& d : *dics) tags.push_back(d->DictLangName);
  EXPECT_EQ(tags.front(), "fr-FR");  // the preferred language first
  EXPECT_THAT(tags, ::testing::IsSupersetOf({"en-US", "fr-CA", "fr-FR"}));
  for (const auto& d : *dics) {
    if (d->DictLangName == "fr-CA") {
      // The tag in parentheses tells apart variants that share a language name, here fr-CA and
      // fr-FR.
      EXPECT_EQ(d->UIName, "français (fr-CA)");
    }
    if (d->DictLangName == "fr-FR") {
      EXPECT_TRUE(d->Default);
    }
  }
  EXPECT_EQ(c->GetLanguage(), "fr-FR");
  EXPECT_EQ(c->GetLanguageName(), "français (fr-FR)");
  EXPECT_TRUE(c->IsLoaded());
  EXPECT_FALSE(c->SetLanguage("FR-fr"));  // tags compare exactly
  // A refused tag leaves the current language in place.
  EXPECT_EQ(c->GetLanguage(), "fr-FR");
}

// Two folders without a hunspell dictionary are compared: zz-inconnu is empty and must not be
// listed, while qq-mots holds a default.dic and must be, with its words but an empty UIName. Being
// listed does not make a language selectable.
TEST_F(CorrecteurSystemeTest, UnDossierInconnuNApparaitQuAvecSonFichierDeMots) {
  std::filesystem::create_directories(Dossier + "/zz-inconnu");
  Ecrire("qq-mots/default.dic", "truc\r\n");
  IPtr<ITremalinSpellChecker> c = Correcteur();
  TFileDicObjs* dics = nullptr;
  ASSERT_TRUE(c->GetCustomDics(dics));
  bool inconnu = false, mots = false;
  for (const auto& d : *dics) {
    inconnu |= d->DictLangName == "zz-inconnu";
    if (d->DictLangName == "qq-mots") {
      mots = true;
      EXPECT_EQ(d->UIName, "");
      EXPECT_EQ(d->FileLines, (std::vector<std::string>{"truc"}));
    }
  }
  EXPECT_FALSE(inconnu);
  EXPECT_TRUE(mots);
  EXPECT_FALSE(c->SetLanguage("qq-mots"));  // no dictionary for it: the language stays
  EXPECT_EQ(c->GetLanguage(), "fr-FR");
  EXPECT_TRUE(c->IsLoaded());
}

TEST_F(CorrecteurSystemeTest, SuggestionsMotsIgnoresEtMotsAjoutesAvecAccents) {
  IPtr<ITremalinSpellChecker> c = Correcteur();
  std::vector<std::string> s;
  ASSERT_TRUE(c->GetSuggestions("pommmes", s));
  EXPECT_THAT(s, ::testing::Contains("pommes"));
  TSpellingErrors e;
  // Ignoring applies at once and hides only that word: "Tremalinè" is still reported, at 18 for 9
  // units. The two "le" are not adjacent, so they give no repetition error.
  c->IgnoreAll({"Solvardé"});
  ASSERT_TRUE(c->CheckText("Le Solvardé et le Tremalinè", e));
  EXPECT_EQ(e, (TSpellingErrors{{18, 9, 1, "tremalinè"}}));
  c->AddWord("Tremalinè");
  ASSERT_TRUE(c->CheckText("Le Solvardé et le Tremalinè", e));
  EXPECT_TRUE(e.empty());
  // The word is in the language's file, written and read back.
  EXPECT_EQ(Lire(Dossier + "/fr-FR/default.dic"), "\xEF\xBB\xBFTremalinè\r\n");
  // Ignored words stay ignored in another language, until reset.
  ASSERT_TRUE(c->SetLanguage("en-US"));
  ASSERT_TRUE(c->CheckText("Solvardé", e));
  EXPECT_TRUE(e.empty());
  // Resetting brings the error back for "Solvardé", which shows that it was silenced only by the
  // ignored list and not by a dictionary.
  c->Refresh(srkResetIgnored);
  ASSERT_TRUE(c->CheckText("Solvardé", e));
  EXPECT_EQ(e.size(), 1u);
  // A new checker reads the user's word back.
  IPtr<ITremalinSpellChecker> autre = Correcteur();
  // The first checker is now on en-US, but the new one starts on fr-FR, the language whose file
  // received the word.
  ASSERT_TRUE(autre->CheckText("Tremalinè", e));
  EXPECT_TRUE(e.empty());
}

// Without a store the checker is active. Once a store is attached, its saved state wins: Etat is
// false, so GetActive turns false, and SetActive(true) is then written through to the store.
TEST_F(CorrecteurSystemeTest, LEtatActifSuitLeStockage) {
  struct TStockage : TObjetInterfacable, IPersistanceEtatActivationCorrecteur {
    TStockage() : TObjetInterfacable(true) {}
    void EnregistrerEtat(bool A) override { Etat = A; }
    bool LireEtat() override { return Etat; }
    bool Etat = false;
  };
  IPtr<ITremalinSpellChecker> c = Correcteur();
  EXPECT_TRUE(c->GetActive());
  // The raw pointer is kept to read Etat back at the end, since the interface handed to the
  // checker does not expose that field.
  TStockage* s = Creer<TStockage>();
  c->SetActivationStore(IPtr<IPersistanceEtatActivationCorrecteur>(s));
  EXPECT_FALSE(c->GetActive());
  c->SetActive(true);
  EXPECT_TRUE(s->Etat);
}

TEST_F(CorrecteurSystemeTest, SansDictionnaireLeCorrecteurInerteEstInstalleEtLeDit) {
  TMessagesEnregistres* m = Messages(1);
  IPtr<ITremalinSpellChecker> c = CreerCorrecteurOrthographique(Dossier + "/vide");
  EXPECT_FALSE(c->GetActive());
  c->SetActive(true);
  EXPECT_FALSE(c->GetActive());
  // Exactly one message after two calls to GetActive and one to SetActive(true): reading the state
  // stays silent, and only the attempt to activate speaks.
  EXPECT_EQ(m->Vus, (std::vector<std::string>{"Le correcteur orthographique n'est pas activable sur votre système."}));
  EXPECT_FALSE(c->SetLanguage("fr-FR"));
  EXPECT_EQ(c->GetLanguage(), "fr-FR");
  // A non-null dummy pointer, never dereferenced: only a checker that really writes its output
  // parameter can make it nullptr.
  TFileDicObjs* dics = reinterpret_cast<TFileDicObjs*>(1);
  EXPECT_FALSE(c->GetCustomDics(dics));
  EXPECT_EQ(dics, nullptr);
  TSpellingErrors e{{1, 2, 1, "x"}};
  EXPECT_FALSE(c->CheckText("fautte", e));
  EXPECT_EQ(e.size(), 1u);  // left untouched
  // Called without a folder, the result depends on what the machine has installed, so both a
  // loaded checker and one with no language are accepted.
  IPtr<ITremalinSpellChecker> systeme = CreerCorrecteurOrthographique();
  EXPECT_TRUE(systeme->IsLoaded() || systeme->GetLanguage().empty());
}

// The emoji yields no word but still moves the positions: é is at 0, the emoji fills 2 and 3, and
// "aujourd'hui" starts at 5. Apostrophes and hyphens inside a word belong to it (11 and 9 units),
// while those at its edges do not: "-x-" starts at 17 and its word is the single x at 18.
TEST(DecouperMots, LesPositionsSontEnUnitesUtf16) {
  auto mots = DecouperMots("é 😀 aujourd'hui -x- peut-être");
  ASSERT_EQ(mots.size(), 4u);
  EXPECT_EQ(mots[0].Debut, 0u);
  EXPECT_EQ(mots[1].Debut, 5u);  // the emoji counts two units
  EXPECT_EQ(mots[1].Longueur, 11u);
  EXPECT_EQ(mots[2].Debut, 18u);
  EXPECT_EQ(mots[2].Longueur, 1u);
  EXPECT_EQ(mots[3].Longueur, 9u);
}

}  // namespace

namespace {

TEST_F(CorrecteurSystemeTest, UnFichierDeMotsIllisibleNEmpechePasLeCorrecteurEtNEstJamaisEcrase) {
  // The byte C3 opens a two-byte UTF-8 sequence that "(" cannot complete, so the file does not
  // decode even though its first line is valid.
  const std::string abime = "mot\r\n\xC3(\r\n";
  std::string chemin = Ecrire("fr-FR/default.dic", abime);
  IPtr<ITremalinSpellChecker> c = Correcteur();
  EXPECT_TRUE(c->IsLoaded());
  c->AddWord("Tremalinè");
  TSpellingErrors e;
  ASSERT_TRUE(c->CheckText("Tremalinè", e));
  EXPECT_TRUE(e.empty());  // known for this run
  // The added word lives in memory only: writing it out would replace content that could not be
  // read, including the user's earlier words.
  EXPECT_EQ(Lire(chemin), abime);
  TFileDicObjs* dics = nullptr;
  ASSERT_TRUE(c->GetCustomDics(dics));
  for (const auto& d : *dics)
    if (d->DictLangName == "fr-FR") {
      EXPECT_TRUE(d->LectureEchouee);
      // The failed read is remembered on the dictionary object, and a direct save is refused with
      // an exception instead of overwriting the file.
      EXPECT_THROW(d->SaveDic(), EInOutError);
    }
  c->Refresh(srkReload);
  EXPECT_EQ(Lire(chemin), abime);
}

}  // namespace

namespace {

struct CasLangue {
  const char* Nom;
  const char* Valeur;
  const char* Attendue;
};

// The environment belongs to the whole process, so the four locale variables are saved and cleared
// before each case and put back afterwards. Clearing them all matters because the others could
// take precedence over LANG, the only one a case sets.
class LanguesPreferees : public ::testing::TestWithParam<CasLangue> {
 protected:
  void SetUp() override {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      // The value is copied into a std::string before unsetenv, after which the pointer from
      // getenv may no longer be valid.
      if (const char* ancienne = std::getenv(v)) FAnciennes.emplace_back(v, ancienne);
      unsetenv(v);
    }
  }
  void TearDown() override {
    // LANG is removed first because, if it was not set before the test, FAnciennes has no entry
    // that would overwrite the case's value.
    unsetenv("LANG");
    for (const auto& [nom, valeur] : FAnciennes) setenv(nom.c_str(), valeur.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> FAnciennes;
};

TEST_P(LanguesPreferees, LaLangueDeLEnvironnementDonneUneEtiquette) {
  setenv("LANG", GetParam().Valeur, 1);
  EXPECT_EQ(LanguePrefereeEnvironnement(), GetParam().Attendue);
}

// The encoding after "." and the variant after "@" are dropped and "_" becomes "-": "fr_FR.UTF-8"
// gives "fr-FR". C and POSIX name no language and give an empty string.
INSTANTIATE_TEST_SUITE_P(Orthographe, LanguesPreferees,
                         ::testing::Values(CasLangue{"AvecEncodage", "fr_FR.UTF-8", "fr-FR"},
                                           CasLangue{"AvecVariante", "de_DE@euro", "de-DE"},
                                           CasLangue{"LangueSeule", "en", "en"},
                                           CasLangue{"LocaleC", "C.UTF-8", ""},
                                           CasLangue{"Posix", "POSIX", ""}),
                         testsolvard::NomDuCas());

}  // namespace
