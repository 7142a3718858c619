/*
 * Checks how an options wrapper ties the fields of a plain record to named, typed options and
 * carries them to and from an XML file. A test builds a record, hands a reference to a wrapper,
 * calls Reinitialiser, EcrireFichier or LireFichier, then looks at the record, the option texts
 * and what became of the file. The options folder and the question callback are static, so the
 * fixture sets the folder before a test and resets both after it. The small local wrappers stand
 * beside the program's own TOptionsWrapperSolvard, which goes through the same steps with its real
 * record.
 */
#include "core/OptionsWrapper.h"

#include <gtest/gtest.h>

#include "core/ImplSurchargeRepertoiresWindows.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/FluxTexte.h"
#include "core/LigneDeCommande.h"
#include "core/OptionsWrapperSolvard.h"
#include "core/ParametresRegionaux.h"
#include "platform/rtl/InitialisationApplication.h"
#include "VerificationsTest.h"

namespace {
// The member initialisers are also the option defaults, because DeclarerOptions binds each field
// against a default-constructed TypeEssai. The set value 0x05 has bits 0 and 2 on, hence the text
// "[Un, Trois]", and e = 1 is the second name, "Deux".
struct TypeEssai {
  bool b = false;
  int32_t i = 3;
  std::string s = "Yep";
  uint8_t e = 1;
  uint8_t set = 0x05;
};

// Keeps a reference to the record, not a copy, so the record must outlive the wrapper. The name
// given to SetNom becomes the file name, Essai.xml.
class TWrapperEssai : public TOptionsWrapper {
 public:
  explicit TWrapperEssai(TypeEssai& A) : F(A) { SetNom("Essai"); }
  void DeclarerOptions(bool V) override {
    // Static because addresses are passed to the binding calls (&d.set and &info), which must stay
    // valid after this method returns.
    static const TypeEssai d;
    static const TInfoTypeEnum info{"TypeEnumPourTest", {"Un", "Deux", "Trois"}, 0};
    LierBoolean("NotreBool", F.b, d.b, "ce que fait ce booleen", V);
    LierInteger("NotreInt", F.i, d.i, "une valeur entière", V);
    // Ensures the group before its members are bound. TesOptions.TonSet below is bound with no
    // such call, so both ways of reaching a nested name are exercised. Groups are not counted as
    // options: five bindings give NbOptions() == 5.
    AssurerGroupe("MesOptions");
    LierString("MesOptions.MaChaine", F.s, d.s, "chaine pour test", V);
    LierEnum("MesOptions.MonEnum", F.e, d.e, "enum pour test", &info, V);
    LierSet("TesOptions.TonSet", &F.set, 1, &d.set, "set of typé", &info, V);
  }
  std::string NomClasse() const override { return "TWrapperEssai"; }

 private:
  TypeEssai& F;
};

class OptionsWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs running at the same time out of each
    // other's folder.
    FDossier = std::filesystem::temp_directory_path() / ("solvard_options_" + std::to_string(getpid()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FDossier);
    std::filesystem::create_directories(FDossier);
    TOptionsWrapper::DefinirDossierOptions(FDossier.string());
    // With an argument after the program name, LireFichier reads without asking;
    // WithoutParametersTheQuestionDecides covers the case with the program name alone.
    TLigneDeCommande::DefinirArguments({"solvard", "-test"});
  }
  void TearDown() override {
    // Both settings outlive the fixture. Left in place, the next user would get a deleted folder,
    // or a callback whose captured locals are gone.
    TOptionsWrapper::DefinirDossierOptions("");
    TOptionsWrapper::DefinirQuestionLecture(nullptr);
    std::filesystem::remove_all(FDossier);
  }
  void Ecrire(const std::string& ANom, const std::string& ATexte) {
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a test reads it. Binary mode keeps the bytes as given.
    std::ofstream(FDossier / ANom, std::ios::binary) << ATexte;
  }
  std::filesystem::path FDossier;
};
}  // namespace

TEST_F(OptionsWrapper, OptionsListedWithTextsAndDefaults) {
  TypeEssai r;
  TWrapperEssai w(r);
  w.Reinitialiser();
  ASSERT_EQ(w.NbOptions(), 5);
  std::string p;
  TypeValeurProp v;
  // Indexes follow the sorted paths, not the order of binding: 0 MesOptions.MaChaine, 1
  // MesOptions.MonEnum, 2 NotreBool, 3 NotreInt, 4 TesOptions.TonSet.
  w.TrouverOption(0, p, v);
  EXPECT_EQ(p, "MesOptions.MaChaine");
  EXPECT_EQ(w.GetTexteValeurOption(1), "Deux");
  EXPECT_EQ(w.GetTexteValeurOption(4), "[Un, Trois]");
  EXPECT_EQ(w.GetNomTypeOption(0), "STRING");
  EXPECT_EQ(w.GetDescriptionOption(3), "une valeur entière");
  EXPECT_TRUE(w.EstValeurParDefaut(2));
  w.ModifierOption(2, 0);  // a Boolean toggles without an editor
  EXPECT_FALSE(w.EstValeurParDefaut(2));
  EXPECT_EQ(w.GetTexteValeurOption(2), "TRUE");
  w.RetablirDefaut(2);
  EXPECT_TRUE(w.EstValeurParDefaut(2));
  // Only ordinals 0 to 2 have a name, so 9 falls back to its number as text. The record is changed
  // directly, hence the new call to Reinitialiser before the text is asked for.
  r.e = 9;
  w.Reinitialiser();
  EXPECT_EQ(w.GetTexteValeurOption(1), "9");
}

TEST_F(OptionsWrapper, FileRoundTripAndRebinding) {
  TypeEssai r;
  TWrapperEssai w(r);
  r.i = 42;
  // The outer spaces and the accent must survive the XML; a reader that trims text would lose the
  // spaces.
  r.s = "  espacé  ";
  w.Reinitialiser();
  w.EcrireFichier();
  // A second record with its own wrapper: 42 can only have come from the file, since this one
  // starts at 3.
  TypeEssai r2;
  TWrapperEssai w2(r2);
  ASSERT_TRUE(w2.LireFichier());
  EXPECT_EQ(r2.i, 42);
  EXPECT_EQ(r2.s, "  espacé  ");
}

TEST_F(OptionsWrapper, BadFilesAreMovedAsideAndNothingApplied) {
  struct Cas {
    const char* Texte;
  } cas[] = {
      {"<Options><Integer nom=\"NotreInt\" val=\"7\"/><Boolean nom=\"NotreBool\" val=\"-1\"/"},  // not XML
      {"<Options><Integer nom=\"NotreInt\" val=\"7\"/><Float nom=\"x\"/></Options>"},           // unknown tag
      {"<Options><Integer nom=\"NotreInt\" val=\"7\"/><String nom=\"NotreBool\">vrai</String></Options>"},  // type
  };
  for (const auto& c : cas) {
    Ecrire("Essai.xml", c.Texte);
    TypeEssai r;
    TWrapperEssai w(r);
    EXPECT_FALSE(w.LireFichier()) << c.Texte;
    EXPECT_EQ(r.i, 3) << c.Texte;
    EXPECT_FALSE(r.b);
    EXPECT_FALSE(std::filesystem::exists(FDossier / "Essai.xml"));
    EXPECT_TRUE(std::filesystem::exists(FDossier / "Essai.corrompu.xml"));
    EXPECT_TRUE(std::filesystem::exists(FDossier / "Essai.corrompu.xml.txt"));
  }
}

// A date option stored as an infinity or NaN is no date: the file is refused and moved aside, the
// options keep their values. A finite one past the dates reads (the editor shows no date for it).
TEST_F(OptionsWrapper, AFileWithANonFiniteDateIsRefused) {
  struct TDates {
    TDateTime d = 45000;
  };
  class TWrapperDates : public TOptionsWrapper {
   public:
    explicit TWrapperDates(TDates& A) : F(A) { SetNom("Dates"); }
    void DeclarerOptions(bool V) override {
      static const TDates d;
      LierDateTime("Echeance", F.d, d.d, "une date", V);
    }
    std::string NomClasse() const override { return "TWrapperDates"; }

   private:
    TDates& F;
  };
  for (const char* val : {"INF", "-inf", "NAN", "nan", "1E300"}) {
    // Drops what the previous value left behind. Without this, the last case, 1E300, would find
    // the file set aside for "nan" and fail its check that nothing was moved.
    std::filesystem::remove(FDossier / "Dates.corrompu.xml");
    Ecrire("Dates.xml", std::string("<Options><TDateTime nom=\"Echeance\" val=\"") + val + "\"/></Options>");
    TDates r;
    TWrapperDates w(r);
    const bool fini = std::string(val) == "1E300";
    EXPECT_EQ(w.LireFichier(), fini) << val;
    EXPECT_EQ(r.d, fini ? 1e300 : 45000) << val;
    EXPECT_EQ(std::filesystem::exists(FDossier / "Dates.corrompu.xml"), !fini) << val;
  }
}

TEST_F(OptionsWrapper, WithoutParametersTheQuestionDecides) {
  // Replaces the arguments from SetUp: with no parameter left, the callback is asked before the
  // file is read.
  TLigneDeCommande::DefinirArguments({"solvard"});
  Ecrire("Essai.xml", "<Options><Integer nom=\"NotreInt\" val=\"7\"/></Options>");
  TypeEssai r;
  TWrapperEssai w(r);
  std::string question;
  // Captures a local by reference, so this callback must not be called once the test has returned.
  // Answering no leaves both the record and the file untouched, with no move aside, so the same
  // file can be read once the answer is yes.
  TOptionsWrapper::DefinirQuestionLecture([&](const std::string& q) {
    question = q;
    return false;
  });
  EXPECT_FALSE(w.LireFichier());
  EXPECT_EQ(r.i, 3);
  EXPECT_TRUE(std::filesystem::exists(FDossier / "Essai.xml"));
  EXPECT_EQ(question,
            "Voulez-vous lire le fichier xml (TWrapperEssai) d'options alors que le logiciel a été compilé en mode release\r\n"
            "et que le fichier xml ne contient pas forcément les options de production ?");
  TOptionsWrapper::DefinirQuestionLecture([](const std::string&) { return true; });
  EXPECT_TRUE(w.LireFichier());
  EXPECT_EQ(r.i, 7);
}

TEST_F(OptionsWrapper, SolvardRecordDefaultsFileAndOrder) {
  TypeOptionsSolvard o;
  EXPECT_TRUE(o.EffacerCertificatExpire);
  EXPECT_FALSE(o.debug);
  TOptionsWrapperSolvard w(o);
  w.Reinitialiser();
  EXPECT_EQ(w.NbOptions(), 13);
  EXPECT_EQ(w.CheminFichier(), (FDossier / "Options Solvard.xml").string());
  w.EcrireFichier();
  std::string texte;
  TFichierTexte(w.CheminFichier(), TFichierTexte::TypeOuverture::foLecture).LireContenu(TEncodage::UTF8(), texte);
  std::vector<std::string> ordre;
  // Collects the value of each nom attribute in file order. p is where nom=" starts, and the value
  // begins 5 characters on: with p = 20 and the closing quote at 30, the length is 30 - 20 - 5 =
  // 5, as for "debug". The step of 5 keeps find from returning the same match again.
  for (size_t p = 0; (p = texte.find("nom=\"", p)) != std::string::npos; p += 5)
    ordre.push_back(texte.substr(p + 5, texte.find('"', p + 5) - p - 5));
  // Fourteen names for thirteen options, because the SimulerGeneMdp group has an element of its
  // own. Names are sorted without regard to case inside each level, which puts "debug" before
  // "DoublerUtilisationToken", and the group's seven members follow it directly.
  EXPECT_EQ(ordre, (std::vector<std::string>{"debug", "DoublerUtilisationToken", "EffacerCertificatExpire",
                                              "NePasInstallerCertificat", "SimulerGeneMdp", "EmailUtilise",
                                              "ErreurCodeActivation", "ForcerPersonnalisationMdP", "IdentifiantEnvoiMail",
                                              "OptionsMdp", "Simuler", "TailleMinMdp", "UrlWSInstallationHebergement",
                                              "UrlWSUrlSolvard"}));
  Ecrire("Options Solvard.xml",
         "<Options><Boolean nom=\"debug\" val=\"0\"/><Proprietes nom=\"SimulerGeneMdp\">"
         "<Boolean nom=\"Simuler\" val=\"-1\"/><Set nom=\"OptionsMdp\">05</Set></Proprietes></Options>");
  TypeOptionsSolvard lu;
  TOptionsWrapperSolvard w2(lu);
  ASSERT_TRUE(w2.LireFichier());
  EXPECT_TRUE(lu.SimulerGeneMdp.Simuler);
  EXPECT_TRUE(lu.SimulerGeneMdp.OptionsMdp.Contient(OGMDP_AvecAuMoinsUneLettre));
  EXPECT_TRUE(lu.SimulerGeneMdp.OptionsMdp.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial));
  EXPECT_TRUE(lu.EffacerCertificatExpire);  // absent from the file: unchanged
}

TEST_F(OptionsWrapper, SolvardFileWithAStringDebugIsMovedAside) {
  // A String element cannot fill the Boolean option debug. The second element has the right type,
  // yet it is not applied either, because one mismatch refuses the whole file.
  Ecrire("Options Solvard.xml", "<Options><String nom=\"debug\">oui</String><String nom=\"UrlWSUrlSolvard\">x</String></Options>");
  TypeOptionsSolvard lu;
  TOptionsWrapperSolvard w(lu);
  EXPECT_FALSE(w.LireFichier());
  EXPECT_EQ(lu.UrlWSUrlSolvard, "");
  EXPECT_TRUE(std::filesystem::exists(FDossier / "Options Solvard.corrompu.xml"));
}

TEST_F(OptionsWrapper, DateOptionShownInTheRegionalFormat) {
  testsolvard::TGardeReglage garde([] { DefinirLocaleRegionale(""); });
  DefinirLocaleRegionale("fr-FR");
  struct TDates : TOptionsWrapper {
    // A TDateTime counts days, with the time of day as the fraction: 0.5625 x 24 = 13.5 hours, so
    // 13:30:00. A value with no fraction is shown as a date alone.
    TDateTime Jour = 37200, Moment = 37200.5625;
    void DeclarerOptions(bool V) override {
      LierDateTime("Jour", Jour, Jour, "", V);
      LierDateTime("Moment", Moment, Moment, "", V);
    }
    std::string NomClasse() const override { return "TDates"; }
  } w;
  w.Reinitialiser();
  EXPECT_EQ(w.GetTexteValeurOption(0), "05/11/2001");
  EXPECT_EQ(w.GetTexteValeurOption(1), "05/11/2001 13:30:00");
}

TEST_F(OptionsWrapper, UnreadableFileStaysInPlaceUnread) {
  // A folder where the file should be: opening works, reading fails.
  std::filesystem::create_directories(FDossier / "Essai.xml");
  TypeEssai r;
  TWrapperEssai w(r);
  EXPECT_FALSE(w.LireFichier());
  EXPECT_EQ(r.i, 3);
  // Failing to read is treated differently from reading bad content: nothing is renamed, since the
  // content was never judged.
  EXPECT_TRUE(std::filesystem::is_directory(FDossier / "Essai.xml"));
  EXPECT_FALSE(std::filesystem::exists(FDossier / "Essai.corrompu.xml"));
}

TEST_F(OptionsWrapper, RegisteredFilesAreReadOnceWhenTheApplicationInitialises) {
  // Static because the registered factory can be called after this test has returned, and its
  // wrapper refers to this record.
  static TypeEssai essai;
  TOptionsWrapper::RecenserClasse([] { return std::make_unique<TWrapperEssai>(essai); });
  Ecrire("Essai.xml", "<Options><Integer nom=\"NotreInt\" val=\"8\"/></Options>");
  Ecrire("Options Solvard.xml", "<Options><Boolean nom=\"NePasInstallerCertificat\" val=\"-1\"/></Options>");
  // In a child process: the initialisation changes process-wide state (the set orders). The
  // dictionary check, added last when this program installed the translation hooks, may refuse.
  auto initialiser = [] {
    TOptionsWrapper::InstallerLectureAuDemarrage();  // as the program's entry does
    try {
      InitialiserApplication();
    } catch (const Exception&) {
    }
  };
  // The statement runs in a child process, so only the exit code comes back. It is 0 when the
  // first initialisation read both files and the second one left essai.i at the 3 written in
  // between, and not back at 8.
  EXPECT_EXIT(
      {
        initialiser();
        bool lus = essai.i == 8 && OptionsSolvard().NePasInstallerCertificat;
        essai.i = 3;
        initialiser();  // once only
        std::exit(lus && essai.i == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(OptionsWrapper, TheOptionsFilesLiveInTheProgramsInternalFolderBelowTheDataOverride) {
  TOptionsWrapper::DefinirDossierOptions("");
  // Points the registry at files in the test folder, so the machine's real settings neither
  // influence the result nor get changed.
  TRegistre::DefinirFichiersRuches((FDossier / "etc/registre.json").string(), (FDossier / "config/registre.json").string());
  const std::string sans = TOptionsWrapper::DossierOptions();
  // rfind with position 0 can match only at the very start, which makes this a "starts with" test.
  EXPECT_EQ(sans.rfind(DossierDonneesApplicationCommunes() + "/Tremalin/_Interne/Applications/", 0), 0u) << sans;
  {
    TRegistre machine(rrMachine);
    ASSERT_TRUE(machine.OuvrirCle(CleSurchargesRepertoires, true));
    machine.EcrireChaine(NomSurchargeDonneesCommunes, (FDossier / "donnees").string());
  }
  const std::string avec = TOptionsWrapper::DossierOptions();
  TRegistre::DefinirFichiersRuches({}, {});
  // The last segment, the program's own folder name, is taken from the first path, so the test
  // does not need to know it. Only the root in front of /Tremalin changes with the override.
  EXPECT_EQ(avec, (FDossier / "donnees/Tremalin/_Interne/Applications").string() + "/" + sans.substr(sans.rfind('/') + 1));
}
