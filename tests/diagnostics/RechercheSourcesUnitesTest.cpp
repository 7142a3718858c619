// The unit source locator on folders of the test's own: where the compile database is found, the
// uses read from the #include lines, the constructor's source, and nothing opened without sources.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diagnostics/RechercheSourcesUnites.h"

namespace fs = std::filesystem;

namespace {
// Owns a temporary folder and deletes it with its content on destruction. A constructor cannot use
// ASSERT, so a failed mkdtemp just leaves the path empty, which the fixture's SetUp checks.
class DossierTemporaire {
 public:
  DossierTemporaire() {
    std::string modele = (fs::temp_directory_path() / "solvard-sources-XXXXXX").string();
    if (mkdtemp(modele.data())) FChemin = modele;
  }
  ~DossierTemporaire() {
    std::error_code e;
    fs::remove_all(FChemin, e);
  }
  const fs::path& Chemin() const { return FChemin; }

 private:
  fs::path FChemin;
};

// Creates the parent folders first, since ofstream does not, and replaces a file already there.
// The stream is a temporary, so the text is on disk by the end of the statement.
void Ecrire(const fs::path& AChemin, const std::string& ATexte) {
  fs::create_directories(AChemin.parent_path());
  std::ofstream(AChemin) << ATexte;
}

// Writes a compile database with one entry per source. The paths are absolute, so the made-up
// directory has no effect on them; they go in unescaped and must hold no quote or backslash. A
// size above 1 means that an entry already follows the bracket, so a comma is due.
std::string Base(const std::vector<fs::path>& ASources) {
  std::string j = "[";
  for (const auto& s : ASources) {
    if (j.size() > 1) j += ",";
    j += R"({"directory":"/nulle/part","command":"c++ -c x","file":")" + s.string() + R"("})";
  }
  return j + "]";
}
}  // namespace

class RechercheSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(D.Chemin().empty());
    Racine = D.Chemin() / "projet";
    // Each part of this text serves the test of the uses: comments above project includes are
    // reported, while the library include and the comment over it are not.
    Ecrire(Racine / "src/ui/Fenetre.h",
           "#pragma once\n// The window.\n#include <string>\n\n// Drawing\n#include \"gfx/Peintre.h\"\n#include \"gfx/Pinceau.h\"\n"
           "// Model\n#include \"core/Modele.h\"\n\nclass TFenetre {};\n");
    Ecrire(Racine / "src/ui/Fenetre.cpp", "#include \"ui/Fenetre.h\"\n\n#include \"core/Modele.h\"\n#include <vector>\n\nint x;\n");
    // Left without a constructor so that the search for TPinceau has to go past this unit to the
    // next one.
    Ecrire(Racine / "src/gfx/Peintre.cpp", "// no constructor here\n");
    Ecrire(Racine / "src/gfx/Pinceau.cpp", "TPinceau::TPinceau(int ALargeur) : FLargeur(ALargeur) {}\n");
    Ecrire(Racine / "src/core/Modele.cpp", "TModele::TModele() = default;\n");
    Sources = {Racine / "src/ui/Fenetre.cpp", Racine / "src/gfx/Peintre.cpp", Racine / "src/gfx/Pinceau.cpp",
               Racine / "src/core/Modele.cpp"};
    Ecrire(Racine / "build" / KNomBaseCompilation, Base(Sources));
    // Three levels below build, where the database lies: bin, outils, app, then build.
    Executable = Racine / "build/app/outils/bin";
    fs::create_directories(Executable);
  }
  // Replaces the opening of a file by a record in Ouverts, so no editor starts and tests can check
  // exactly what would open. The lambda holds this, so the locator must not outlive the fixture.
  TRechercheSourcesUnites Locateur(const fs::path& ADossier) {
    TRechercheSourcesUnites r(ADossier);
    r.Ouvrir = [this](const std::string& AChemin) {
      Ouverts.push_back(AChemin);
      return true;
    };
    return r;
  }

  DossierTemporaire D;
  fs::path Racine, Executable;
  std::vector<fs::path> Sources;
  std::vector<std::string> Ouverts;
};

TEST_F(RechercheSourcesTest, ADatabaseThreeLevelsAboveIsFoundAndOneBesideFirst) {
  TSearchPathUses r;
  auto loin = Locateur(Executable);
  ASSERT_TRUE(loin.RechercherUnite("Fenetre", r, false)) << r.ErrorNotFound;
  EXPECT_EQ(r.FilePath, (Racine / "src/ui/Fenetre.cpp").string());
  EXPECT_TRUE(r.ErrorNotFound.empty());
  // A database beside the executable names another copy of the unit.
  Ecrire(Racine / "copie/ui/Fenetre.cpp", "int y;\n");
  Ecrire(Executable / KNomBaseCompilation, Base({Racine / "copie/ui/Fenetre.cpp"}));
  // A new locator, so that the answer cannot come from what the first one read before this
  // database existed.
  auto pres = Locateur(Executable);
  ASSERT_TRUE(pres.RechercherUnite("Fenetre", r, false));
  EXPECT_EQ(r.FilePath, (Racine / "copie/ui/Fenetre.cpp").string());
}

TEST_F(RechercheSourcesTest, WithoutADatabaseNothingIsFoundNorOpened) {
  // The project's database is in a sibling folder, not in a parent of this one, so climbing from
  // here does not meet it.
  auto r = Locateur(D.Chemin() / "ailleurs");
  std::string erreur;
  EXPECT_FALSE(r.OuvrirUnite("Fenetre", erreur));
  EXPECT_EQ(erreur, "Le dpr n'est pas à l'endroit attendu");
  EXPECT_TRUE(Ouverts.empty());
}

TEST_F(RechercheSourcesTest, AUnitTheDatabaseDoesNotNameIsNotReferenced) {
  auto r = Locateur(Executable);
  std::string erreur;
  // Here the database is found but lacks the unit, which gives a different message from having no
  // database.
  EXPECT_FALSE(r.OuvrirUnite("Inconnue", erreur));
  EXPECT_EQ(erreur, "Cette unité n'est pas référencée dans le dpr de cet exécutable");
  EXPECT_TRUE(Ouverts.empty());
}

TEST_F(RechercheSourcesTest, AUnitWhoseSourceIsNotThereOpensNothing) {
  // Removed after the database was written, so the unit is still named there while its file is
  // gone.
  fs::remove(Racine / "src/core/Modele.cpp");
  auto r = Locateur(Executable);
  std::string erreur;
  EXPECT_FALSE(r.OuvrirUnite("Modele", erreur));
  EXPECT_TRUE(Ouverts.empty());
  // The same locator still works after the failure, and only this source is recorded.
  EXPECT_TRUE(r.OuvrirUnite("Fenetre", erreur));
  EXPECT_EQ(Ouverts, std::vector<std::string>{(Racine / "src/ui/Fenetre.cpp").string()});
}

TEST_F(RechercheSourcesTest, UsesAreTheIncludesOfTheHeaderAndOfTheSourceWithTheirComments) {
  auto l = Locateur(Executable);
  TSearchPathUses r;
  // The last argument asks for the uses as well. Each project include is turned into the source
  // that the database names for that unit: gfx/Peintre.h gives src/gfx/Peintre.cpp.
  ASSERT_TRUE(l.RechercherUnite("Fenetre", r, true));
  EXPECT_EQ(r.UsesInterfaces, (std::vector<std::string>{"// Drawing", (Racine / "src/gfx/Peintre.cpp").string(),
                                                        (Racine / "src/gfx/Pinceau.cpp").string(), "// Model",
                                                        (Racine / "src/core/Modele.cpp").string()}));
  // The unit's own header is not one of its uses; library headers are no units.
  EXPECT_EQ(r.UsesImplementation, (std::vector<std::string>{(Racine / "src/core/Modele.cpp").string()}));
}

TEST_F(RechercheSourcesTest, TheConstructorsSourceIsOpenedAmongTheUses) {
  auto l = Locateur(Executable);
  std::string erreur;
  // The search starts from the uses of Fenetre, not from a file named after the class. Peintre.cpp
  // has no constructor, so Pinceau.cpp is the one opened.
  EXPECT_TRUE(l.OuvrirSourceClasse("Fenetre", "TPinceau", erreur));
  EXPECT_EQ(Ouverts, std::vector<std::string>{(Racine / "src/gfx/Pinceau.cpp").string()});
  EXPECT_FALSE(l.OuvrirSourceClasse("Fenetre", "TAbsente", erreur));
  // Still one: the class that was not found opened nothing more.
  EXPECT_EQ(Ouverts.size(), 1u);
}

// Lue is the expected result of the reading, Unites the number of units it must leave in the map.
struct CasBase {
  const char* Nom;
  const char* Texte;
  bool Lue;
  size_t Unites;
};
class BaseCompilationTest : public ::testing::TestWithParam<CasBase> {};

TEST_P(BaseCompilationTest, ReadsOnlyTheSourcesItNames) {
  std::map<std::string, std::string> u;
  EXPECT_EQ(LireBaseCompilation(GetParam().Texte, u), GetParam().Lue);
  EXPECT_EQ(u.size(), GetParam().Unites);
}

// Text that is not JSON, or not an array, is refused. Entries without a usable file are skipped
// and the reading still succeeds with 0 units. In the last case only src/A.cpp counts, as B.h is a
// header, hence 1.
INSTANTIATE_TEST_SUITE_P(
    Bases, BaseCompilationTest,
    ::testing::Values(CasBase{"PasDuJson", "[{", false, 0}, CasBase{"PasUnTableau", R"({"file":"a.cpp"})", false, 0},
                      CasBase{"EntreesSansFichier", R"([1,{"file":3},{"directory":"/d"}])", true, 0},
                      CasBase{"CheminRelatif", R"([{"directory":"/d","file":"src/A.cpp"},{"file":"/x/B.h"}])", true, 1}),
    [](const auto& I) { return std::string(I.param.Nom); });

// The program's own build writes its database: the locator finds this very unit from here.
TEST(RechercheSourcesBuildTest, TheBuildsDatabaseLeadsToTheProgramsOwnSources) {
  TRechercheSourcesUnites l;
  TSearchPathUses r;
  // Skipped rather than failed, since a program run away from its build folder has no database to
  // find.
  if (!l.RechercherUnite("RechercheSourcesUnites", r, true)) GTEST_SKIP() << "no compile database above " << TRechercheSourcesUnites::DossierExecutable();
  EXPECT_EQ(fs::path(r.FilePath).filename(), "RechercheSourcesUnites.cpp");
  EXPECT_TRUE(fs::exists(r.FilePath));
}

struct TCasDeclaration {
  const char* Nom;
  const char* Texte;
  bool Declare;
};

TEST(DeclareClasse, TellsADeclarationFromAForwardOneAndALongerName) {
  // What follows the name decides: a semicolon, even after spaces, or the end of the text means no
  // declaration, and TFicheAutre is another name. In the last case the first match is a forward
  // declaration, so the search must go on to the second.
  const TCasDeclaration cas[] = {
      {"with its bases", "class TFiche : public TForm {};", true},
      {"with its body on the next line", "class TFiche\n{\n};", true},
      {"a forward declaration", "class TFiche;", false},
      {"a forward declaration with spaces", "class TFiche  ;", false},
      {"a longer name", "class TFicheAutre {};", false},
      {"at the very end", "class TFiche", false},
      {"after a forward one", "class TFiche;\nclass TFiche {};", true},
  };
  // EXPECT lets the remaining cases run after a failure, and Nom tells which one failed.
  for (const TCasDeclaration& c : cas) EXPECT_EQ(DeclareClasse(c.Texte, "TFiche"), c.Declare) << c.Nom;
}
