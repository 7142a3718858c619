#include "core/ImplDossierSpecial.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/ImplInformationApplication.h"
#include "core/ImplListePersistanceParametresApplicatif.h"
#include "core/ImplSurchargeRepertoiresWindows.h"
#include "core/LigneDeCommande.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "VerificationsTest.h"

namespace {

class TIdentiteLibelle : public TInformationApplication {
 public:
  using TInformationApplication::TInformationApplication;
  // The label ends up in brackets after the version number in the folder name.
  std::string GetLibelleVersion() override { return "Printemps"; }
};

// Gives DossierContexte its two inputs: the kind selects the sub-folder, and the name is used for
// a kind without a fixed folder.
class TContexte : public TObjetInterfacable, public IContexteExecution {
 public:
  TContexte(std::string ANom, int32_t AGenre) : TObjetInterfacable(true), FNom(std::move(ANom)), FGenre(AGenre) {}
  std::string GetNom() override { return FNom; }
  int32_t GetGenre() override { return FGenre; }

 private:
  std::string FNom;
  int32_t FGenre;
};

// Carries nothing but its level, which is the key under which the list files a store.
class TPersistance : public TObjetInterfacable, public IPersistanceParametresApplicatif {
 public:
  explicit TPersistance(TypeNiveauDossierSpecial ANiveau) : TObjetInterfacable(true), FNiveau(ANiveau) {}
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FNiveau; }

 private:
  TypeNiveauDossierSpecial FNiveau;
};

class DossierSpecial : public ::testing::Test {
 protected:
  void SetUp() override {
    // Variables that are not set give a null pointer and are left out, since a string cannot be
    // built from null.
    for (const char* nom : {"XDG_DATA_HOME", "HOME", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(nom)) FAnciennes.emplace_back(nom, v);
    // mkdtemp replaces the X characters in place, so the template has to be a writable array
    // rather than a literal.
    char modele[] = "/tmp/dossier-special-XXXXXX";
    FRacine = ::mkdtemp(modele);
    FDonnees = FRacine + "/donnees";
    ::setenv("XDG_DATA_HOME", FDonnees.c_str(), 1);
    ::setenv("HOME", FRacine.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // Both registry files sit under the temporary root, so the overrides written by the tests
    // disappear with it.
    TRegistre::DefinirFichiersRuches(FRacine + "/etc/registre.json", FRacine + "/config/registre.json");
    std::filesystem::create_directories(FRacine + "/etc");
    // The folder of this path, /opt/solvard/bin, is also the name of the override that applies to
    // this program alone.
    TLigneDeCommande::DefinirArguments({"/opt/solvard/bin/solvard"});
  }
  void TearDown() override {
    TLigneDeCommande::DefinirArguments({});
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(FRacine);
    ::unsetenv("XDG_DATA_HOME");
    // Runs after the removal above, so XDG_DATA_HOME comes back if it had a value and stays unset
    // otherwise.
    for (const auto& [nom, valeur] : FAnciennes) ::setenv(nom.c_str(), valeur.c_str(), 1);
  }
  // These values reappear in the expected paths as P, CLIENT, VERSION 2024-1-0-5 and IT. The
  // product is a parameter because it changes how deep the data folder goes.
  static IPtr<IInformationApplication> Identite(TypeProduitTremalin AProduit = PVR_SolvardKc) {
    return CreerInterface<IInformationApplication, TInformationApplication>(
        "P", AProduit, GAT_Client, TypeVersion{2024, 1, 0, 5}, uint8_t(2), ITALIE, SEN_Aucune);
  }
  void EcrireSurcharge(const std::string& ANom, const std::string& AValeur) {
    TRegistre r(rrMachine);
    // A failed ASSERT leaves this helper, not the calling test, which goes on without the
    // override.
    ASSERT_TRUE(r.OuvrirCle(CleSurchargesRepertoires, true));
    r.EcrireChaine(ANom, AValeur);
  }
  std::string FRacine, FDonnees;
  std::vector<std::pair<std::string, std::string>> FAnciennes;
};

TEST_F(DossierSpecial, FolderNamesAsBuiltLevelByLevel) {
  TDossierSpecial* brut = Creer<TDossierSpecial>(Identite(), nullptr, nullptr);
  IPtr<IDossierSpecial> d(brut);
  struct Cas {
    uint8_t Base;
    TypeNiveauDossierSpecial Niveau;
    uint8_t Options;
    std::string SousDossier;
    std::string Attendu;
  };
  // Each level adds its part to the one before. The country follows the deepest level, the
  // sub-folder comes after the country, and every path ends with a slash.
  const Cas cas[] = {
      {BDS_DonneesApplication, NDS_Societe, 0, "", "/Tremalin/"},
      {BDS_DonneesApplication, NDS_Produit, 0, "", "/Tremalin/P/"},
      {BDS_DonneesApplication, NDS_Application, 0, "", "/Tremalin/P/CLIENT/"},
      {BDS_DonneesApplication, NDS_ApplicationCommun, 0, "", "/Tremalin/P/CLIENT/TOUTES VERSIONS/"},
      {BDS_DonneesApplication, NDS_AppliVersionnee, ODS_AvecPays, "", "/Tremalin/P/CLIENT/VERSION 2024-1-0-5/IT/"},
      {BDS_DonneesApplication, NDS_Application, ODS_AvecPays, "Journaux", "/Tremalin/P/CLIENT/IT/Journaux/"},
  };
  for (const auto& c : cas) EXPECT_EQ(d->Dossier(c.Base, c.Niveau, c.Options, c.SousDossier), FDonnees + c.Attendu);
  // The given application name takes the place of CLIENT; the product still comes from the
  // identity.
  EXPECT_EQ(d->DossierApplication("AUTRE", BDS_Documents, NDS_Application, 0, ""), FRacine + "/Documents/Tremalin/P/AUTRE/");
  // Asking for a path creates nothing without ODS_Creer. This has to be checked before the next
  // call, which does create folders.
  EXPECT_FALSE(std::filesystem::exists(FDonnees + "/Tremalin"));
  std::string cree = d->Dossier(BDS_DonneesApplication, NDS_AppliVersionnee, ODS_Creer | ODS_AvecPays, "");
  EXPECT_TRUE(std::filesystem::is_directory(cree));

  // The version has two parts here, and the name shows just those: VERSION 2024-1, without zeros
  // for the rest.
  IPtr<IDossierSpecial> l(Creer<TDossierSpecial>(
      CreerInterface<IInformationApplication, TIdentiteLibelle>("P", PVR_SolvardKc, GAT_Client, TypeVersion{2024, 1},
                                                                 uint8_t(2), FRANCE, SEN_Aucune),
      nullptr, nullptr));
  EXPECT_EQ(l->Dossier(BDS_DonneesApplication, NDS_AppliVersionnee, 0, ""),
            FDonnees + "/Tremalin/P/CLIENT/VERSION 2024-1 (Printemps)/");
}

TEST_F(DossierSpecial, OverridesPerProgramThenForAllPrograms) {
  // The common override is written first and the program's own second. For
  // /opt/solvard/bin/solvard the second wins, while a program in another folder gets the common
  // one.
  EcrireSurcharge("CSIDL_COMMON_APPDATA", FRacine + "/commun");
  EcrireSurcharge("/opt/solvard/bin", FRacine + "/programme");
  EcrireSurcharge("CSIDL_MYDOCUMENTS", FRacine + "/docs");
  EXPECT_EQ(LireSurchargesRepertoires("/opt/solvard/bin/solvard").DonneesApplication, FRacine + "/programme");
  EXPECT_EQ(LireSurchargesRepertoires("/opt/autre/outil").DonneesApplication, FRacine + "/commun");
  EXPECT_EQ(LireSurchargesRepertoires("/opt/autre/outil").Documents, FRacine + "/docs");
  // For a program directly under the root, the folder is "/" and not an empty name.
  EXPECT_EQ(NomSurchargeProgramme("/outil"), "/");
  // The program's path becomes a single folder name: slashes turn into # and the extension goes.
  EXPECT_EQ(DossierInterneApplication("/opt/autre/outil.bin"),
            FRacine + "/commun/Tremalin/_Interne/Applications/#opt#autre#outil/");
  // The dot in v1.2 belongs to a folder and must stay; cutting at the last dot of the whole path
  // would give #opt#v1.
  EXPECT_EQ(DossierInterneApplication("/opt/v1.2/outil"), FRacine + "/commun/Tremalin/_Interne/Applications/#opt#v1.2#outil/");
}

TEST_F(DossierSpecial, GivenOverridesAreWrittenWhenTheUserMay) {
  // The raw pointer gives access to Ajouter and Consulte, while the smart pointer on the next line
  // keeps the object alive.
  TSurchargeRepertoireWindows* s = Creer<TSurchargeRepertoireWindows>();
  IPtr<ISurchargeRepertoiresWindows> surcharges(s);
  s->Ajouter("CSIDL_COMMON_APPDATA", FRacine + "/ecrit");
  IPtr<IDossierSpecial> d(Creer<TDossierSpecial>(Identite(), nullptr, surcharges));
  // The overrides are read during construction, before any folder is requested.
  EXPECT_TRUE(s->Consulte());
  EXPECT_EQ(d->Dossier(BDS_DonneesApplication, NDS_Societe, 0, ""), FRacine + "/ecrit/Tremalin/");
  // GetValeur throws for an unknown name; TryGetSurcharge reports the same case by returning
  // false.
  EXPECT_THROW(surcharges->GetValeur("CSIDL_MYDOCUMENTS"), EListError);
  std::string v;
  EXPECT_FALSE(surcharges->TryGetSurcharge("CSIDL_MYDOCUMENTS", v));
}

TEST_F(DossierSpecial, InstanceAddsALastLevelAndMustBeAPlainName) {
  IPtr<IDossierSpecial> d(Creer<TDossierSpecial>(Identite(), nullptr, nullptr));
  // Set after the object was built, yet it takes effect: the instance is read from the command
  // line at each request, which also lets the loop below reuse the same object.
  TLigneDeCommande::DefinirArguments({"/opt/solvard/bin/solvard", "-instance", "2"});
  // The instance comes last, after the country and even after the sub-folder.
  EXPECT_EQ(d->Dossier(BDS_DonneesApplication, NDS_Produit, ODS_AvecPays, "Sous"), FDonnees + "/Tremalin/P/IT/Sous/2/");
  // The instance becomes a folder name, so anything that could leave the parent folder is refused:
  // separators of both kinds, "." and "..". An empty or absent value is refused too, and so is
  // another option in its place; the 2 after /admin is not picked up instead.
  const std::vector<std::vector<std::string>> mauvais = {
      {"-instance", "../../etc"}, {"-instance", "a/b"},    {"-instance", ".."},
      {"-instance", "."},         {"-instance", "a\\b"}, {"-instance", ""},
      {"-instance"},              {"-instance", "-admin"}, {"-instance", "/admin", "2"},
  };
  for (const auto& arguments : mauvais) {
    std::vector<std::string> ligne{"/opt/solvard/bin/solvard"};
    ligne.insert(ligne.end(), arguments.begin(), arguments.end());
    TLigneDeCommande::DefinirArguments(ligne);
    EXPECT_LEVE(EInstanceInvalide, ::testing::HasSubstr("instance"),
                d->Dossier(BDS_DonneesApplication, NDS_Produit, ODS_Creer, ""));
  }
  // The loop asked for creation with ODS_Creer, so this shows that the name is checked before any
  // folder is made.
  EXPECT_FALSE(std::filesystem::exists(FDonnees + "/Tremalin"));
}

TEST_F(DossierSpecial, TemporaryBaseIsPrivateWithoutTemp) {
  // With no TEMP, the temporary base is a solvard folder inside the user's runtime folder. Once
  // TEMP is set further down, the same object follows it at the next request.
  testsolvard::TGardeEnvironnement temp("TEMP", nullptr);
  testsolvard::TGardeEnvironnement runtime("XDG_RUNTIME_DIR", FRacine.c_str());
  ::chmod(FRacine.c_str(), 0700);
  IPtr<IDossierSpecial> d(Creer<TDossierSpecial>(Identite(), nullptr, nullptr));
  EXPECT_EQ(d->Dossier(BDS_Temporaire, NDS_Societe, 0, ""), FRacine + "/solvard/Tremalin/");
  ::setenv("TEMP", (FRacine + "/t").c_str(), 1);
  EXPECT_EQ(d->Dossier(BDS_Temporaire, NDS_Societe, 0, ""), FRacine + "/t/Tremalin/");
}

TEST_F(DossierSpecial, DataFolderByIdentityAndContext) {
  // The depth depends on the identity: none stops at the company folder, an internal tool at the
  // application, and an ordinary product goes down to version and country.
  IPtr<IDossierSpecial> sans(Creer<TDossierSpecial>(nullptr, nullptr, nullptr));
  EXPECT_EQ(sans->DossierDonnees(), FDonnees + "/Tremalin/");
  IPtr<IDossierSpecial> outil(Creer<TDossierSpecial>(Identite(PRODUIT_OUTIL_INTERNE), nullptr, nullptr));
  EXPECT_EQ(outil->DossierDonnees(), FDonnees + "/Tremalin/P/CLIENT/");
  IPtr<IDossierSpecial> d(Creer<TDossierSpecial>(Identite(), nullptr, nullptr));
  std::string donnees = d->DossierDonnees();
  EXPECT_EQ(donnees, FDonnees + "/Tremalin/P/CLIENT/VERSION 2024-1-0-5/IT/");
  EXPECT_TRUE(std::filesystem::is_directory(donnees));
  d->SetDossierDonnees(FRacine + "/ailleurs/x");
  // A folder set by hand replaces the computed one and comes back exactly as given, with no slash
  // added.
  EXPECT_EQ(d->DossierDonnees(), FRacine + "/ailleurs/x");
  EXPECT_TRUE(std::filesystem::is_directory(FRacine + "/ailleurs/x"));

  const std::string versionnee = FDonnees + "/Tremalin/P/CLIENT/VERSION 2024-1-0-5/";
  struct Cas {
    int32_t Genre;
    std::string Attendu;
  };
  // Kinds 0 to 2 have fixed folder names and 3 is the version folder itself, without country. Kind
  // 7 takes the name of the context. The folder set by hand above does not affect these results.
  for (const Cas& c : {Cas{0, versionnee + "IT/Serveurs/"}, Cas{1, versionnee + "IT/Plannings/"},
                       Cas{2, versionnee + "IT/Installations/"}, Cas{3, versionnee}, Cas{7, versionnee + "IT/Nommé/"}}) {
    IPtr<IContexteExecution> contexte = CreerInterface<IContexteExecution, TContexte>("Nommé", c.Genre);
    EXPECT_EQ(d->DossierContexte(contexte), c.Attendu);
  }
  // A context given at construction also steers DossierDonnees; kind 1 has a fixed folder, so the
  // empty name does not matter.
  IPtr<IDossierSpecial> avecContexte(
      Creer<TDossierSpecial>(Identite(), CreerInterface<IContexteExecution, TContexte>("", 1), nullptr));
  EXPECT_EQ(avecContexte->DossierDonnees(), versionnee + "IT/Plannings/");
}

TEST(ListePersistanceParametresApplicatif, OneStorePerLevel) {
  IPtr<IListePersistanceParametresApplicatif> l(Creer<TListePersistanceParametresApplicatif>());
  // A level without a store gives null rather than an exception.
  EXPECT_FALSE(l->GetPersistance(NDS_Produit));
  IPtr<IPersistanceParametresApplicatif> p = CreerInterface<IPersistanceParametresApplicatif, TPersistance>(NDS_Produit);
  l->AjouterPersistance(p);
  EXPECT_TRUE(l->GetPersistance(NDS_Produit) == p);
  // A different object with the same level is still a duplicate, because the level is what must be
  // unique.
  EXPECT_LEVE(EListError, "Doublons non autorisés",
              l->AjouterPersistance(CreerInterface<IPersistanceParametresApplicatif, TPersistance>(NDS_Produit)));
}

}  // namespace
