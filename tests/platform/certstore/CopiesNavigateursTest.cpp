// The copies of the user's certificate in every browser's NSS database: the shared one and each
// Firefox profile's, renewals replacing the old copy, failures reported per browser.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "VerificationsTest.h"
#include "Commande.h"

#include "platform/certstore/Magasin.h"
#include "platform/certstore/MiroirNss.h"
#include "testpki/TestPki.h"

namespace {

using namespace certstore;

// Creates the parent folders as needed and replaces any earlier content. The temporary stream
// closes at the end of its statement, so the text is in the file before the next call reads it.
void Ecrire(const std::string& AChemin, const std::string& ATexte) {
  std::filesystem::create_directories(std::filesystem::path(AChemin).parent_path());
  std::ofstream(AChemin) << ATexte;
}

// Gives each test its own temporary folder and points the process-wide store locations into it, so
// that no real store or browser profile is touched. SetUp lays out a home with a Firefox list and
// two profile folders; no database exists yet, and the first addition has to create them.
class CopiesNavigateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a string literal.
    char modele[] = "/tmp/navigateurs-XXXXXX";
    FDossier = mkdtemp(modele);
    // Must be read before the locations are redirected, since TearDown puts this value back for
    // the tests that follow.
    FAncien = EmplacementsMagasins();
    FPersonnel = FDossier + "/home";
    DefinirEmplacementsMagasins({FDossier + "/u", FDossier + "/m", FPersonnel + "/.pki/nssdb", FPersonnel});
    // Two Firefox profiles, one listed with an absolute path, and one listed whose folder is gone.
    Ecrire(FPersonnel + "/.mozilla/firefox/profiles.ini",
           "[Install4F96D1932A9F858E]\nDefault=abcd.default-esr\nLocked=1\n\n"
           "[Profile0]\nName=default-esr\nIsRelative=1\nPath=abcd.default-esr\nDefault=1\n\n"
           "[Profile1]\nName=travail\nIsRelative=0\nPath=" + FDossier + "/ailleurs/travail\n\n"
           "[Profile2]\nName=parti\nIsRelative=1\nPath=efgh.parti\n\n[General]\nStartWithLastProfile=1\nVersion=2\n");
    std::filesystem::create_directories(FPersonnel + "/.mozilla/firefox/abcd.default-esr");
    std::filesystem::create_directories(FDossier + "/ailleurs/travail");
    FClient = FAutorite.EmettreClient("Hébergement 4242", "4242@exemple.test");
  }
  void TearDown() override {
    DefinirEmplacementsMagasins(FAncien);
    // This reaches the top folder alone, not what lies below. A test that locks a subfolder has to
    // unlock it itself, or an ordinary user can't empty it here.
    std::filesystem::permissions(FDossier, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(FDossier);
  }
  // Passes the identity through a PKCS#12 file, which brings the private key and the friendly name
  // along with the certificate. The at(0) throws if the import yields nothing. Tests that give no
  // name share the default one, and some rely on that.
  PContexte Importer(const testpki::TIdentiteTest& AIdentite, const std::string& ANom = "Solvard 4242") {
    auto pfx = ImporterPfx(AIdentite.ExporterPkcs12("s3cret", ANom), "s3cret", TypeGenreCles::Utilisateur, false);
    return pfx->Enumerer().at(0);
  }
  // The same order as BasesNssCourantes gives for this home: the shared database, default-esr,
  // travail. Tests index into it, so a new folder belongs at the end.
  std::vector<std::string> Dossiers() const {
    return {FPersonnel + "/.pki/nssdb", FPersonnel + "/.mozilla/firefox/abcd.default-esr", FDossier + "/ailleurs/travail"};
  }

  std::string FDossier, FPersonnel;
  TEmplacementsMagasins FAncien;
  // One authority issues every certificate of a test, so a renewal has the same issuer as the
  // certificate it replaces.
  testpki::TAutoriteTest FAutorite;
  testpki::TIdentiteTest FClient;
};

TEST_F(CopiesNavigateurs, EveryBrowserDatabaseIsListedOnceAndMissingProfilesArePassedOver) {
  auto bases = BasesNssCourantes();
  ASSERT_EQ(bases.size(), 3u);
  EXPECT_EQ(bases[0].Navigateur, "Chromium");
  EXPECT_EQ(bases[1].Navigateur, "Firefox (profil default-esr)");
  EXPECT_EQ(bases[1].Dossier, FPersonnel + "/.mozilla/firefox/abcd.default-esr");
  EXPECT_EQ(bases[2].Navigateur, "Firefox (profil travail)");
  EXPECT_EQ(bases[2].Dossier, FDossier + "/ailleurs/travail");
  // The snap's and the flatpak's lists are read too.
  Ecrire(FPersonnel + "/snap/firefox/common/.mozilla/firefox/profiles.ini", "[Profile0]\nName=snap\nPath=s.snap\n");
  // The folder has to exist, or the profile would be passed over like efgh.parti. The three
  // databases from SetUp plus this one make four.
  std::filesystem::create_directories(FPersonnel + "/snap/firefox/common/.mozilla/firefox/s.snap");
  EXPECT_EQ(BasesNssCourantes().size(), 4u);
}

TEST_F(CopiesNavigateurs, AProfileThatFirefoxEsrCreatesInAFreshHomeGetsTheCertificate) {
  // A new user: no ~/.mozilla, so Firefox ESR keeps its profiles in the configuration folder.
  const std::string frais = FDossier + "/frais";
  std::filesystem::create_directories(frais);
  // Starts at a value other than 0, so a command that never reports a status can't pass for a
  // success.
  int code = -1;
  // The emptied environment leaves HOME to decide where Firefox writes; an inherited
  // XDG_CONFIG_HOME could send the profile elsewhere.
  const std::string sortie =
      ExecuterCommande("env -i PATH=/usr/bin:/bin HOME=" + frais + " firefox-esr --headless -CreateProfile essai", &code);
  ASSERT_EQ(code, 0) << sortie;
  ASSERT_TRUE(std::filesystem::exists(frais + "/.config/mozilla/firefox/profiles.ini")) << sortie;
  // The same home may hold profiles in the older place as well.
  Ecrire(frais + "/.mozilla/firefox/profiles.ini", "[Profile0]\nName=ancien\nIsRelative=1\nPath=x.ancien\n");
  std::filesystem::create_directories(frais + "/.mozilla/firefox/x.ancien");
  // The second redirection leaves FAncien alone, so TearDown still returns to the locations from
  // before the test.
  DefinirEmplacementsMagasins({FDossier + "/u", FDossier + "/m", frais + "/.pki/nssdb", frais});

  auto bases = BasesNssCourantes();
  ASSERT_EQ(bases.size(), 3u);
  // The older place is listed before the configuration folder, whichever profile was made first.
  EXPECT_EQ(bases[1].Navigateur, "Firefox (profil ancien)");
  EXPECT_EQ(bases[2].Navigateur, "Firefox (profil essai)");
  // Firefox puts a random part in the folder name, so only the start of the path is compared:
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(bases[2].Dossier.rfind(frais + "/.config/mozilla/firefox/", 0), 0u) << bases[2].Dossier;
  auto my = OuvrirMagasinSysteme("MY", false);
  my->Ajouter(*Importer(FClient));
  EXPECT_TRUE(DerniersEchecsCopiesNavigateurs().empty()) << DerniereErreurMiroirNss();
  for (const auto& b : bases) EXPECT_TRUE(EstDansNss(b.Dossier, FClient.Certificat.get())) << b.Dossier;
  // certutil -K lists private keys with their nicknames, so this shows that the key came along and
  // not just the certificate.
  EXPECT_NE(ExecuterCommande("certutil -K -d sql:" + bases[2].Dossier).find("Solvard 4242"), std::string::npos);
}

TEST_F(CopiesNavigateurs, AdditionAndDeletionReachEveryDatabase) {
  auto my = OuvrirMagasinSysteme("MY", false);
  // The context returned by Ajouter is the one in the store; the deletion below takes it, not the
  // imported one.
  auto stocke = my->Ajouter(*Importer(FClient));
  EXPECT_TRUE(DerniersEchecsCopiesNavigateurs().empty());
  for (const auto& d : Dossiers()) {
    EXPECT_TRUE(EstDansNss(d, FClient.Certificat.get())) << d;
    // The format browsers read, with the key beside the certificate.
    EXPECT_TRUE(std::filesystem::exists(d + "/cert9.db") && std::filesystem::exists(d + "/key4.db")) << d;
    EXPECT_NE(ExecuterCommande("certutil -K -d sql:" + d).find("Solvard 4242"), std::string::npos) << d;
  }
  my->Supprimer(*stocke);
  EXPECT_TRUE(DerniersEchecsCopiesNavigateurs().empty());
  for (const auto& d : Dossiers()) {
    EXPECT_FALSE(EstDansNss(d, FClient.Certificat.get())) << d;
    // The key must go too: a database that kept it would still list the nickname here.
    EXPECT_EQ(ExecuterCommande("certutil -K -d sql:" + d).find("Solvard 4242"), std::string::npos) << d;
  }
}

TEST_F(CopiesNavigateurs, ARenewalReplacesTheOldCopyInEveryDatabase) {
  auto my = OuvrirMagasinSysteme("MY", false);
  my->Ajouter(*Importer(FClient));
  // The same subject and address from the same authority, issued anew: this is what makes it a
  // renewal of FClient and not another certificate.
  const testpki::TIdentiteTest renouvele = FAutorite.EmettreClient("Hébergement 4242", "4242@exemple.test");
  // Another hosting's certificate stays where it is.
  const testpki::TIdentiteTest autre = FAutorite.EmettreClient("Hébergement 77", "77@exemple.test");
  my->Ajouter(*Importer(autre, "Solvard 77"));
  my->Ajouter(*Importer(renouvele));
  EXPECT_TRUE(DerniersEchecsCopiesNavigateurs().empty());
  for (const auto& d : Dossiers()) {
    EXPECT_TRUE(EstDansNss(d, renouvele.Certificat.get())) << d;
    EXPECT_FALSE(EstDansNss(d, FClient.Certificat.get())) << d;
    EXPECT_TRUE(EstDansNss(d, autre.Certificat.get())) << d;
    // One key per certificate left: the old key went with the old copy.
    const std::string cles = ExecuterCommande("certutil -K -d sql:" + d);
    size_t n = 0;
    // certutil prints each key's index in angle brackets, so counting the opening ones counts the
    // keys. The step past each match keeps it from being found again. Two are expected, for
    // renouvele and autre; a third would be the old key left behind.
    for (size_t p = 0; (p = cles.find("<", p)) != std::string::npos; ++p) ++n;
    EXPECT_EQ(n, 2u) << cles;
  }
}

TEST_F(CopiesNavigateurs, TwoSubjectsUnderOneFriendlyNameBothReachTheBrowsers) {
  // The responsible's and the administrator's certificates of one hosting may carry the same
  // friendly name.
  auto my = OuvrirMagasinSysteme("MY", false);
  const testpki::TIdentiteTest autre = FAutorite.EmettreClient("Administrateur 4242", "4242@exemple.test");
  my->Ajouter(*Importer(FClient));
  // Both imports take the default name, Solvard 4242, but the subjects differ. So the second is no
  // renewal: it must neither push out the first nor be refused because of the name.
  my->Ajouter(*Importer(autre));
  EXPECT_TRUE(DerniersEchecsCopiesNavigateurs().empty()) << DerniereErreurMiroirNss();
  for (const auto& d : Dossiers()) {
    EXPECT_TRUE(EstDansNss(d, FClient.Certificat.get())) << d;
    EXPECT_TRUE(EstDansNss(d, autre.Certificat.get())) << d;
  }
}

TEST_F(CopiesNavigateurs, ADatabaseThatCannotBeWrittenIsReportedAndTheOthersStayConsistent) {
  // A profile whose database can't be opened for writing: its cert9.db is no database, and (for a
  // user other than root, who ignores rights) its folder is read-only.
  const std::string bloque = FPersonnel + "/.mozilla/firefox/abcd.default-esr";
  // The file has to be written before the rights are taken away, as the folder then accepts no new
  // entry. For root the rights change nothing, and the unreadable content alone makes the opening
  // fail.
  Ecrire(bloque + "/cert9.db", "pas une base");
  chmod((bloque + "/cert9.db").c_str(), 0400);
  chmod(bloque.c_str(), 0500);

  auto my = OuvrirMagasinSysteme("MY", false);
  auto stocke = my->Ajouter(*Importer(FClient));
  auto echecs = DerniersEchecsCopiesNavigateurs();
  // One entry, not three: a failure in one database must not stop the copies to the others or
  // spread to their reports.
  ASSERT_EQ(echecs.size(), 1u);
  EXPECT_EQ(echecs[0].Navigateur, "Firefox (profil default-esr)");
  EXPECT_EQ(echecs[0].Dossier, bloque);
  EXPECT_FALSE(echecs[0].Raison.empty());
  EXPECT_EQ(DerniereErreurMiroirNss(), echecs[0].Raison);
  // The store has it, the other browsers have it, the broken database is as it was.
  EXPECT_EQ(my->Enumerer().size(), 1u);
  EXPECT_TRUE(EstDansNss(Dossiers()[0], FClient.Certificat.get()));
  EXPECT_TRUE(EstDansNss(Dossiers()[2], FClient.Certificat.get()));
  // The folder needs its rights back before cert9.db can be removed below and before TearDown can
  // clear it. The file stays at 0400, which is enough to read it.
  chmod(bloque.c_str(), 0700);
  std::ifstream in(bloque + "/cert9.db");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "pas une base");
  // The failed attempt must not leave half a database behind, with a key file beside a certificate
  // file that can't be used.
  EXPECT_FALSE(std::filesystem::exists(bloque + "/key4.db"));

  // Once the profile is mended, the copy is made again where it lacks, and only there.
  std::filesystem::remove(bloque + "/cert9.db");
  // An empty result means that no copy failed. The stored context is enough to make the missing
  // copy, without importing the certificate again.
  EXPECT_TRUE(AssurerCopiesNavigateurs(*stocke).empty());
  EXPECT_TRUE(EstDansNss(bloque, FClient.Certificat.get()));
}

// One profiles.ini and the list expected from it. Nom labels the case, and Attendus is in the
// order of the sections.
struct CasProfils {
  const char* Nom;
  const char* Ini;
  std::vector<std::pair<std::string, std::string>> Attendus;  // (name, path relative to the ini's folder or absolute)
};

class LectureProfilsIni : public ::testing::TestWithParam<CasProfils> {};

TEST_P(LectureProfilsIni, ListsEachProfileFolderOnce) {
  char modele[] = "/tmp/profils-XXXXXX";
  const std::string dossier = mkdtemp(modele);
  Ecrire(dossier + "/profiles.ini", GetParam().Ini);
  // None of the listed folders is created here, so the reader must report them without looking
  // whether they exist. Passing over missing folders shows only in BasesNssCourantes.
  auto profils = LireProfilsFirefox(dossier + "/profiles.ini");
  std::vector<std::pair<std::string, std::string>> attendus;
  // A path starting with a slash is kept, and any other is put under the temporary folder: x.a
  // becomes dossier/x.a, while /opt/p stays as it is.
  for (auto [nom, chemin] : GetParam().Attendus) attendus.emplace_back(nom, chemin[0] == '/' ? chemin : dossier + "/" + chemin);
  // Whole lists are compared, so a wrong order, a duplicate or an extra entry fails as well.
  EXPECT_EQ(profils, attendus);
  std::filesystem::remove_all(dossier);
}

// The cases fix the reading rules. Without IsRelative a path is taken as relative, and without
// Name the path serves as the name. When two sections give the same folder, the first one's name
// stays. A relative path under IsRelative=0 is dropped, since it would depend on the current
// folder, and a Path outside the profile sections doesn't count.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureProfilsIni,
    ::testing::Values(
        CasProfils{"Relative", "[Profile0]\nName=a\nIsRelative=1\nPath=x.a\n", {{"a", "x.a"}}},
        CasProfils{"Absolute", "[Profile0]\nName=b\nIsRelative=0\nPath=/opt/p\n", {{"b", "/opt/p"}}},
        CasProfils{"AbsoluteWithARelativePathIsPassedOver",
                   "[Profile0]\nName=b\nIsRelative=0\nPath=dans/le/dossier/courant\n[Profile1]\nName=a\nPath=x.a\n", {{"a", "x.a"}}},
        CasProfils{"WithoutNameTakesThePath", "[Profile0]\nPath=x.c\n", {{"x.c", "x.c"}}},
        CasProfils{"InstallAndGeneralSectionsAreNotProfiles",
                   "[General]\nPath=no\n[Install1]\nDefault=x.a\n[Profile0]\nName=a\nPath=x.a\n", {{"a", "x.a"}}},
        CasProfils{"SameFolderTwice", "[Profile0]\nName=a\nPath=x.a\n[Profile1]\nName=b\nPath=x.a\n", {{"a", "x.a"}}},
        CasProfils{"CommentsBlanksAndCarriageReturns", "; c\r\n# d\r\n[Profile0]\r\n Name = a \r\nPath=x.a\r\n", {{"a", "x.a"}}},
        CasProfils{"WithoutPathIsPassedOver", "[Profile0]\nName=a\n", {}},
        CasProfils{"NotAnIniFile", "\x01\x02garbage=\n[", {}}),
    testsolvard::NomDuCas());

}  // namespace
