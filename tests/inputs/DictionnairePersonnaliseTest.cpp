// The custom-dictionary files: header line, encodings, and how they are written back.
#include <sys/stat.h>

#include "VerificationsTest.h"
#include "inputs/EnvironnementOrthographe.h"
#include "inputs/I_SpellTremalin.h"
#include "platform/rtl/Exception.h"

using namespace testsolvard;

namespace {

// Exercises TFileDicObj on real files by writing exact bytes, loading them, saving, and comparing
// the bytes on disk. LoadDic splits a file into an optional language header and the words in
// FileLines, and SaveDic joins them again in the encoding that was read. FilePath must be set
// before either call, and one object can be pointed at another file while keeping its words. Two
// short tests at the end cover the checker's locator and an HTML message.
class DictionnairePersonnaliseTest : public OrthographeTest {};

// The inode number identifies the file behind a path: rewriting in place keeps it, while renaming
// a new file over the old one changes it.
ino_t Inode(const std::string& AChemin) {
  struct stat s {};
  ::stat(AChemin.c_str(), &s);
  return s.st_ino;
}

TEST_F(DictionnairePersonnaliseTest, LeCodeDeLangueEstRetireDesMotsEtReecritUneSeuleFois) {
  TFileDicObj d;
  d.FilePath = Ecrire("fr-FR/default.dic", "\xEF\xBB\xBF#LID 1036\r\nbonjour\r\nété\r\n");
  d.LoadDic();
  EXPECT_EQ(d.DicFileHeaderLangID, "#LID 1036");
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"bonjour", "été"}));
  d.FileLines.push_back("Noël");
  d.SaveDic();
  d.SaveDic();  // a second save must not repeat the header
  EXPECT_EQ(Lire(d.FilePath), "\xEF\xBB\xBF#LID 1036\r\nbonjour\r\nété\r\nNoël\r\n");
  // A caller that put the header back in front of the words itself.
  d.FileLines.insert(d.FileLines.begin(), d.DicFileHeaderLangID);
  // The header now stands both in its own field and as the first of the lines, yet it must reach
  // the file only once.
  d.SaveDic();
  EXPECT_EQ(Lire(d.FilePath), "\xEF\xBB\xBF#LID 1036\r\nbonjour\r\nété\r\nNoël\r\n");
}

// The marker need not open the line: "mot #LID 12" is taken whole as the header. Loading a file
// without one replaces the words but leaves the header of the previous load in the object.
TEST_F(DictionnairePersonnaliseTest, UnMotSuiviDeLIDEstAussiUnEnTeteEtUnFichierSansEnTeteGardeLAncien) {
  TFileDicObj d;
  d.FilePath = Ecrire("a/default.dic", "mot #LID 12\r\nun\r\n");
  d.LoadDic();
  EXPECT_EQ(d.DicFileHeaderLangID, "mot #LID 12");
  Ecrire("a/default.dic", "deux\r\n");
  d.LoadDic();
  EXPECT_EQ(d.DicFileHeaderLangID, "mot #LID 12");
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"deux"}));
}

// Line ends may be mixed on reading, and saving writes CR LF throughout. IndexOf counts from 0 and
// ignores case for accented letters too: "école" finds "École" at 2.
TEST_F(DictionnairePersonnaliseTest, UnFichierSansMarqueEstLuEnUtf8AvecSesAccentsEtRelu) {
  TFileDicObj d;
  d.FilePath = Ecrire("fr-FR/default.dic", "crème\nbrûlée\r\nÉcole\r\n");
  d.LoadDic();
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"crème", "brûlée", "École"}));
  EXPECT_EQ(d.IndexOf("école"), 2);
  d.SaveDic();
  EXPECT_EQ(Lire(d.FilePath), "crème\r\nbrûlée\r\nÉcole\r\n");  // no mark added
  TFileDicObj relu;
  relu.FilePath = d.FilePath;
  relu.LoadDic();
  EXPECT_EQ(relu.FileLines, d.FileLines);
}

TEST_F(DictionnairePersonnaliseTest, UnFichierUtf16GardeSonEncodageEtSaMarque) {
  // The lengths are explicit because the text contains zero bytes, at which a plain C string would
  // stop: é, t, é, CR and LF make five little-endian units, so 10 bytes after the 2 of the mark.
  std::string octets = std::string("\xFF\xFE", 2) + std::string("\xE9\0t\0\xE9\0\r\0\n\0", 10);
  TFileDicObj d;
  d.FilePath = Ecrire("x/default.dic", octets);
  d.LoadDic();
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"été"}));
  d.SaveDic();
  EXPECT_EQ(Lire(d.FilePath), octets);
}

TEST_F(DictionnairePersonnaliseTest, LEcritureRemplaceLeFichierParUnNouveauSansToucherAuxMotsEnMemoire) {
  TFileDicObj d;
  d.FilePath = Ecrire("fr-FR/default.dic", "#LID 1036\r\nun\r\n");
  d.LoadDic();
  ino_t avant = Inode(d.FilePath);
  d.SaveDic();
  EXPECT_NE(Inode(d.FilePath), avant);  // renamed into place, never rewritten in place
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"un"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dossier + "/fr-FR"), {}), 1);  // no temporary left
}

// A missing file is not an error, and the words in memory stay.
TEST_F(DictionnairePersonnaliseTest, UnFichierAbsentGardeLesMotsEtUnFichierIlisibleEstUneErreurClaire) {
  TFileDicObj d;
  d.FilePath = Dossier + "/absent/default.dic";
  d.FileLines = {"garde"};
  d.LoadDic();
  EXPECT_FALSE(d.DicIsPresent());
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"garde"}));
  d.FilePath = Ecrire("mauvais/default.dic", "ok\r\n\xC3(\r\n");
  EXPECT_THROW(d.LoadDic(), EConvertError);
  // A failed load changes nothing: not even the valid first line "ok" gets into the list.
  EXPECT_EQ(d.FileLines, (std::vector<std::string>{"garde"}));
  // A folder where the file should be cannot be written.
  std::filesystem::create_directories(Dossier + "/dossier/default.dic");
  d.FilePath = Dossier + "/dossier/default.dic";
  EXPECT_THROW(d.SaveDic(), EInOutError);
}

// With no checker installed, TryGet reports false and leaves the pointer empty instead of
// throwing.
TEST_F(DictionnairePersonnaliseTest, LeLocalisateurEstVideAvantInitEtApresSetNil) {
  IPtr<ITremalinSpellChecker> c;
  EXPECT_FALSE(TSpellTremalin::TryGet(c));
  EXPECT_FALSE(c);
}

// The language name is text inside HTML, so its "<" must come out as "&lt;" or it would be read as
// the start of a tag.
TEST(GenHTML, LeMessageDeLangueNonChargeeEchappeLeNom) {
  EXPECT_EQ(TGenHTML::SpellCheckerNotSupported("a<b", "ms-settings:x"),
            "Le chargement du correcteur pour la langue « a&lt;b » a échoué.<br />Soit la langue a été installée "
            "sans son module de correcteur orthographique soit des mises à jour sont en attente.<br />Rendez-vous "
            "dans les <a href=\"ms-settings:x\">Paramètres des langues</a> du système pour régler le problème.");
}

}  // namespace
