#include "core/Traduction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/ChangementDeLangue.h"
#include "core/Chaine.h"
#include "core/HooksTraduction.h"
#include "core/Hexa.h"
#include "platform/crypto/Crypto.h"
#include "platform/fs/DossiersSysteme.h"
#include "platform/registry/Registre.h"
#include "platform/rtl/InitialisationApplication.h"
#include "DossierTest.h"
#include "VerificationsTest.h"

namespace {
std::vector<uint8_t> Octets(const std::string& s) { return {s.begin(), s.end()}; }

// The program's folder of written modules, removed at its end.
std::string Temporaire(const std::string& ANom) {
  static testsolvard::TDossierTemporaireTest d("trad");
  return d.Fichier(ANom);
}

HMODULE Module(const std::string& ANom, const std::vector<TRessourceLangue>& ARessources, const std::string& AVersion = "1.0.0.0") {
  std::string f = Temporaire(ANom);
  auto o = ComposerModuleLangue(AVersion, ARessources);
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(o.data()), static_cast<std::streamsize>(o.size()));
  return ChargerModuleDonnees(f);
}

const char* CDrc =
    "/* essai */\r\n"
    "#define Essai_RS_Un 64048\r\n"
    "#define Essai_RS_Deux 64049\r\n"
    "#define Essai_RS_SP_Trois 64050\r\n"
    "STRINGTABLE\r\nBEGIN\r\n"
    "\tEssai_RS_Un,\tL\"Cha\\x00eene de caract\\x00e8res tronqu\\x00e9e\"\r\n"
    "\tEssai_RS_Deux,\tL\"dit \\\"oui\\\"\\nfin\"\r\n"
    "\tEssai_RS_SP_Trois,\tL\"trois\"\r\n"
    "END\r\n/* fin */\r\n";

class Traduction : public ::testing::Test {
 protected:
  void SetUp() override { DefinirLanguesPrefereesThread({1033}); }
  void TearDown() override {
    DefinirLanguesPreferees({});
    DefinirLanguesPrefereesThread({});
  }
  TSourcesTraductions Sources(HMODULE AModuleChaines, bool APrefixe = false) {
    TSourcesTraductions s;
    s.ModuleRessources = AModuleChaines;
    s.Modules = {Module("drc.mod", {{"RCDATA", "DRC", 0, Octets(CDrc)}})};
    s.AjouterPrefixe = APrefixe;
    return s;
  }
};
}  // namespace

TEST_F(Traduction, EnglishAndGermanModuleGetsFrenchAppended) {
  HMODULE m = Module("en_de.mod", {{"RCDATA", "CHAINES", 9, Octets("<chaine numero=\"57\" cle=\"Essai_RS_Un\">Truncated string</chaine>")},
                                   {"RCDATA", "CHAINES", 7, Octets("<chaine cle=\"Essai_RS_Un\">Abgeschnitten</chaine>")}});
  TDictionnaireTraductions d(Sources(m));
  EXPECT_TRUE(d.LangueDevAjoutee());
  EXPECT_EQ(d.Langues(), (std::vector<uint16_t>{9, 7, 12}));
  EXPECT_TRUE(d.EstCharge());
  DefinirLanguesPrefereesThread({1033, 9});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "Truncated string");
  EXPECT_EQ(d.Traduction("Essai_RS_Deux"), "dit \"oui\"\r\nfin");  // undefined in English: French
  DefinirLanguesPrefereesThread({1031, 7});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "Abgeschnitten");
  EXPECT_EQ(d.LanguesEvaluees(), std::vector<uint16_t>{7});
  DefinirLanguesPrefereesThread({1036});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "Chaîne de caractères tronquée");  // 1036 is not 12
}

TEST_F(Traduction, KeyNumbersAsPrefix) {
  HMODULE m = Module("prefixe.mod", {{"RCDATA", "CHAINES", 9,
                                      Octets("<chaine numero=\"57\" cle=\"Essai_RS_Un\">x</chaine>"
                                             "<chaine numero=\"58\" cle=\"Essai_RS_SP_Trois\">three</chaine>")}});
  TDictionnaireTraductions d(Sources(m, true));
  DefinirLanguesPrefereesThread({12});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "57 Chaîne de caractères tronquée");
  EXPECT_EQ(d.Traduction("Essai_RS_SP_Trois"), "trois");
}

TEST_F(Traduction, FrenchOnlyModuleNeverPrefixes) {
  HMODULE m = Module("fr.mod", {{"RCDATA", "CHAINES", 12, Octets("<chaine numero=\"57\" cle=\"Essai_RS_Un\">Un</chaine>")}});
  TDictionnaireTraductions d(Sources(m, true));
  DefinirLanguesPrefereesThread({1033, 9});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "Un");
  EXPECT_EQ(d.TraductionChaine({"Essai_RS_Deux", "ignoré"}), "dit \"oui\"\r\nfin");
  EXPECT_EQ(d.TraductionChaine({"Inconnue_RS_X", "texte déclaré"}), "texte déclaré");
}

TEST_F(Traduction, ChainesElementsDecoded) {
  HMODULE m = Module("entites.mod",
                     {{"RCDATA", "CHAINES", 9,
                       Octets("<chaine cle=\"Essai_RS_Un\"/>\n"
                              "<chaine cle=\"Essai_RS_Deux\">  &lt;a&gt; &amp;amp; &apos;&#233;&#xE9;\nligne  \n</chaine>")}});
  TDictionnaireTraductions d(Sources(m));
  DefinirLanguesPrefereesThread({9});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "");  // defined as empty: French is not tried
  EXPECT_EQ(d.Traduction("Essai_RS_Deux"), "<a> &amp; 'éé\r\nligne");
}

TEST_F(Traduction, FailuresOfCreation) {
  EXPECT_THROW(TDictionnaireTraductions(Sources(HInstanceProgramme)), Exception);
  HMODULE vide = Module("vide.mod", {{"RCDATA", "AUTRE", 9, Octets("x")}});
  EXPECT_LEVE(Exception, ::testing::StartsWith("Erreur interne (EnumResourceLanguages, 0x00000002) : "),
              TDictionnaireTraductions d(Sources(vide)));
  HMODULE m = Module("doublon.mod", {{"RCDATA", "CHAINES", 9, Octets("")}});
  TSourcesTraductions s = Sources(m);
  s.Modules.push_back(Module("drc2.mod", {{"RCDATA", "DRC", 0, Octets(CDrc)}}));
  EXPECT_LEVE(Exception, "La clé de traduction Essai_RS_Un est en doublon.", TDictionnaireTraductions d(s));
  TSourcesTraductions s2 = Sources(m);
  s2.Modules = {Module("drc3.mod", {{"RCDATA", "DRC", 0, Octets("#define Essai_RS_Un 6404x\r\nSTRINGTABLE\r\nBEGIN\r\nEND\r\n")}})};
  EXPECT_LEVE(EConvertError, "'6404x' n'est pas une valeur entière correcte", TDictionnaireTraductions d(s2));
}

TEST_F(Traduction, MalformedModulesAreReadErrors) {
  // A byte count of -1 must not wrap the position.
  const std::string entete = "SOLVARD-MODULE-LANGUE 1\nVERSION 1.0.0.0\n";
  EXPECT_EQ(ChargerModuleDonneesOctets(entete + "RESSOURCE RCDATA DRC 0 -1\nx\n"), HMODULE(0));
  EXPECT_EQ(ChargerModuleDonneesOctets(entete + "RESSOURCE RCDATA DRC -1 1\nx\n"), HMODULE(0));
  EXPECT_EQ(ChargerModuleDonneesOctets(entete + "RESSOURCE RCDATA DRC 0 18446744073709551615\nx\n"), HMODULE(0));
  HMODULE bon = ChargerModuleDonneesOctets(entete + "RESSOURCE RCDATA DRC 0 1\nx\n");
  EXPECT_NE(bon, HMODULE(0));
  LibererModule(bon);

  // A "\x" escape of the string table takes exactly four hexadecimal digits.
  HMODULE m = Module("court.mod", {{"RCDATA", "CHAINES", 9, Octets("")}});
  for (const char* valeur : {"L\"a\\xZZ\"", "L\"a\\x1\"", "L\"a\\x12\"\r\n", "L\"\\x"}) {
    TSourcesTraductions s = Sources(m);
    s.Modules = {Module("court_drc.mod", {{"RCDATA", "DRC", 0,
                                           Octets(std::string("#define Essai_RS_Un 64048\r\nSTRINGTABLE\r\nBEGIN\r\n"
                                                              "\tEssai_RS_Un,\t") + valeur)}})};
    EXPECT_THROW(TDictionnaireTraductions d(s), EConvertError) << valeur;
  }
}

TEST_F(Traduction, PersonalisationStartsFromTheOriginal) {
  HMODULE m = Module("perso.mod", {{"RCDATA", "CHAINES", 9, Octets("<chaine cle=\"Essai_RS_Un\">one</chaine>")}});
  TDictionnaireTraductions d(Sources(m));
  struct TPerso : TInterfacedObject, IPersonnalisationTraductions {
    void PersonnaliserTraduction(std::string& ATexte, uint16_t) override { ATexte += "!"; }
  };
  IPtr<IPersonnalisationTraductions> p = CreerInterface<IPersonnalisationTraductions, TPerso>();
  d.PersonnaliserTraductions(p.get(), 9);
  d.PersonnaliserTraductions(p.get(), 9);
  DefinirLanguesPrefereesThread({9});
  EXPECT_EQ(d.Traduction("Essai_RS_Un"), "one!");
}

TEST_F(Traduction, ProgramStringTableIsGeneratedFromTheSources) {
  // The embedded "DRC" resource of this program, read with a module holding one English text.
  HMODULE m = Module("programme.mod",
                     {{"RCDATA", "CHAINES", 9, Octets("<chaine cle=\"Traduction_RS_InstallationIncorrecte\">Bad install</chaine>")}});
  TSourcesTraductions s;
  s.ModuleRessources = m;
  s.Modules = {HInstanceProgramme};
  IPtr<IDictionnaireTraductions> d = CreerInterface<IDictionnaireTraductions, TDictionnaireTraductions>(s);
  EXPECT_EQ(d->TraductionChaine(Chaine_RS_TableauChainesMalForme), "Chaîne de caractères tronquée");
  TSingletonDictionnaireTraductions::DefinirDictionnaire(d);
  auto routines = RemplacerRoutinesInitialisation({});
  InstallerHooksTraduction();
  InstallerHooksTraduction();
  // The dictionary check joins the application's initialisation, once.
  EXPECT_EQ(RemplacerRoutinesInitialisation({}).size(), 1u);
  RemplacerRoutinesInitialisation({&VerifierDictionnaireTraductions});
  EXPECT_NO_THROW(InitialiserApplication());
  RemplacerRoutinesInitialisation(routines);
  DefinirLanguesPrefereesThread({9});
  EXPECT_EQ(LoadResString(Traduction_RS_InstallationIncorrecte), "Bad install");
  DefinirLanguesPrefereesThread({12});
  EXPECT_EQ(LoadResString(Traduction_RS_InstallationIncorrecte),
            "Installation incorrecte : impossible de charger le module de ressources.");
  EXPECT_NO_THROW(VerifierDictionnaireTraductions());
  TSingletonDictionnaireTraductions::DefinirDictionnaire(nullptr);
  DefinirChargeurChaineRessource(nullptr);
}

TEST_F(Traduction, ShippedFrenchModuleAndConfiguration) {
  // The module and configuration generated by the build, put beside a program.
  std::filesystem::path langues = std::filesystem::path(CheminExecutable()).parent_path() / ".." / ".." / "langues";
  ASSERT_TRUE(std::filesystem::exists(langues / "Solvard.lng"));
  std::filesystem::path dossier = std::filesystem::path(Temporaire("programme")) ;
  std::filesystem::create_directories(dossier);
  std::filesystem::copy_file(langues / "Solvard.lng", dossier / "Solvard.lng", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(langues / "Solvard.fr.langue", dossier / "Solvard.fr.langue",
                             std::filesystem::copy_options::overwrite_existing);
  TChangementDeLangue c((dossier / "Solvard").string());
  ASSERT_EQ(c.DefinitionsLangues().size(), 1u);
  EXPECT_EQ(c.DefinitionsLangues()[0].Description, "Français");
  EXPECT_TRUE(c.DefinitionsLangues()[0].Actif);
  EXPECT_EQ(LanguesPreferees()[0], 1036);
  HMODULE h = ChargerModuleDonnees(c.NomFichierDll());
  ASSERT_NE(h, 0u);
  TSourcesTraductions s;
  s.ModuleRessources = h;
  s.Modules = {HInstanceProgramme};
  s.AjouterPrefixe = true;
  TDictionnaireTraductions d(s);
  EXPECT_TRUE(d.EstCharge());
  std::string t = d.TraductionChaine(Traduction_RS_CleEnDoublon_S);
  EXPECT_NE(t.find(" La clé de traduction %s est en doublon."), std::string::npos) << t;
  EXPECT_GT(t.find(' '), 0u);  // the key number comes first
  DefinirLanguesPreferees({});
}

TEST(ChangementDeLangue, PreferredLanguagesEmulation) {
  testsolvard::TGardeReglage garde([] { DefinirLanguesPreferees({}); });
  DefinirLanguesPreferees({3084});
  auto l = LanguesPreferees();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], 3084);
  EXPECT_EQ(l[1], 12);
  DefinirLanguesPreferees({});
  EXPECT_EQ(NomLocale(3084, LOCALE_SNATIVEDISPLAYNAME), "Français (Canada)");
  EXPECT_EQ(NomLocale(1033, LOCALE_SNATIVELANGUAGENAME), "English");
}

TEST(ChangementDeLangue, ModuleUpdateChecksAndReplacesAtomically) {
  std::string f = Temporaire("maj/Solvard.fr.langue");
  std::filesystem::create_directories(std::filesystem::path(f).parent_path());
  auto ancien = ComposerModuleLangue("1.0.0.0", {{"RCDATA", "CHAINES", 12, Octets("<chaine cle=\"a\">ancien</chaine>")}});
  auto nouveau = ComposerModuleLangue("1.0.0.0", {{"RCDATA", "CHAINES", 12, Octets("<chaine cle=\"a\">nouveau</chaine>")}});
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(ancien.data()), static_cast<std::streamsize>(ancien.size()));
  std::string md5Ancien = EnHexa(crypto::Hacher(crypto::AlgoMd5, ancien.data(), ancien.size()), false);
  std::vector<std::string> demandes;
  auto serveur = [&](TReponseTelechargement md5, TReponseTelechargement module) {
    return [&, md5, module](const std::string& AUrl) {
      demandes.push_back(AUrl);
      return AUrl.ends_with(".md5") ? md5 : module;
    };
  };
  TModuleDeRessources m(f);
  // Same MD5 (any case): up to date, nothing downloaded.
  std::string maj = md5Ancien;
  for (char& c : maj) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(m.MettreAJour("https://exemple.test/langues/", serveur({200, Octets(maj)}, {500, {}})));
  EXPECT_EQ(demandes, std::vector<std::string>{"https://exemple.test/langues/Solvard.fr.langue.md5"});
  // A body that is not a module never replaces the file.
  EXPECT_FALSE(m.MettreAJour("https://exemple.test/langues/", serveur({200, Octets(md5Ancien + "\n")}, {200, Octets("<html>")})));
  std::ifstream in1(f, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in1)), {}), ancien);
  // A different MD5: the new module replaces the old one.
  EXPECT_TRUE(m.MettreAJour("https://exemple.test/langues/", serveur({404, {}}, {200, nouveau})));
  std::ifstream in2(f, std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in2)), {}), nouveau);
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(f).parent_path()))
    EXPECT_EQ(e.path().filename(), "Solvard.fr.langue");  // no temporary file left
}

TEST(ChangementDeLangue, LanguagePerInstalledCopyInTheRegistry) {
  std::string d = Temporaire("registre");
  std::filesystem::create_directories(d);
  testsolvard::TGardeReglage garde([] { TRegistre::DefinirFichiersRuches("", ""); });
  TRegistre::DefinirFichiersRuches(d + "/machine.json", d + "/utilisateur.json");
  uint16_t l = 0;
  EXPECT_FALSE(LireLangue(false, "/opt/solvard/solvard", l));
  EnregistrerLangue(false, "/opt/solvard/solvard", 1033);
  ASSERT_TRUE(LireLangue(false, "/opt/solvard/solvard", l));
  EXPECT_EQ(l, 1033);
  EffacerLangue(false, "/opt/solvard/solvard");
  EXPECT_FALSE(LireLangue(false, "/opt/solvard/solvard", l));
  EnregistrerLangue(false, "/nonexistent/programme", 9);
  NettoyerLangues(false);
  EXPECT_FALSE(LireLangue(false, "/nonexistent/programme", l));
}

#include "testhttpd/ServeurHttpTest.h"

TEST(ChangementDeLangue, MissingModuleIsDownloadedOverHttpWithoutCheckFile) {
  auto module = ComposerModuleLangue("1.0.0.0", {{"RCDATA", "CHAINES", 12, Octets("<chaine cle=\"a\">a</chaine>")}});
  testhttpd::TServeurHttpTest serveur([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    if (q.Cible == "/langues/Solvard.fr.langue") r.Corps.assign(module.begin(), module.end());
    else r.Statut = 404;
  });
  std::filesystem::path dossier = Temporaire("http");
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  std::ofstream(dossier / "Solvard.lng") << "[Configuration]\nCheminMiseAJour=" << serveur.Url("/langues/")
                                         << "\n[Module_FR]\nFichier=Solvard.fr.langue\nLangues=12\n";
  TChangementDeLangue c((dossier / "Solvard").string());
  TChangementDeLangue::DefinirTelechargeur(nullptr);
  EXPECT_TRUE(c.ChargerModuleDeRessources());
  auto requetes = serveur.Requetes();
  ASSERT_EQ(requetes.size(), 1u);
  EXPECT_EQ(requetes[0].Cible, "/langues/Solvard.fr.langue");
  EXPECT_EQ(requetes[0].Entete("User-Agent"), "MiseAJourModuleDeRessources");
  EXPECT_TRUE(std::filesystem::exists(dossier / "Solvard.fr.langue"));
  // Up to date now: the next start asks for the check file only.
  TChangementDeLangue c2((dossier / "Solvard").string());
  serveur.DefinirGestionnaire([&](const testhttpd::TRequeteRecue& q, testhttpd::TReponse& r) {
    r.Corps = EnHexa(crypto::Hacher(crypto::AlgoMd5, module.data(), module.size()), false);
  });
  EXPECT_TRUE(c2.ChargerModuleDeRessources());
  EXPECT_EQ(serveur.Requetes().back().Cible, "/langues/Solvard.fr.langue.md5");
  EXPECT_EQ(serveur.NombreRequetes(), 2u);
}

TEST(ChangementDeLangue, LanguagesOfTheConfiguration) {
  std::filesystem::path dossier = Temporaire("config");
  std::filesystem::create_directories(dossier);
  std::ofstream(dossier / "Solvard.fr.langue") << "x";
  std::ofstream(dossier / "Solvard.lng") << "[Module_A]\nFichier=absent.langue\nLangues=9\n"
                                            "[Module_FR]\nFichier=Solvard.fr.langue\nLangues=1036,3084,1033\nLangueParDefaut=3084\n";
  TChangementDeLangue c((dossier / "Solvard").string());
  EXPECT_EQ(c.NomFichierDll(), (dossier / "Solvard.fr.langue").string());
  auto d = c.DefinitionsLangues();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].Description, "Français (France)");
  EXPECT_FALSE(d[0].SeuleLangueDeCetteLangueNeutre);
  EXPECT_TRUE(d[1].Actif);
  EXPECT_EQ(d[2].Description, "English");
  EXPECT_TRUE(d[2].SeuleLangueDeCetteLangueNeutre);
  std::ofstream(dossier / "Solvard.lng") << "[Module_FR]\nFichier=Solvard.fr.langue\nLangues=1036\\\n";
  EXPECT_LEVE(Exception, "Chaîne de caractères tronquée", TChangementDeLangue c2((dossier / "Solvard").string()));
  std::ofstream(dossier / "Solvard.lng") << "[Module_FR]\nFichier=absent.langue\n";
  EXPECT_LEVE(Exception, "Module de ressource introuvable", TChangementDeLangue c3((dossier / "Solvard").string()));
  std::ofstream(dossier / "Solvard.lng") << "[Module_FR]\nFichier=Solvard.fr.langue\nLangues=1036\nLangueParDefaut=fr\n";
  EXPECT_LEVE(EConvertError, "'fr' n'est pas une valeur entière correcte",
              TChangementDeLangue c4((dossier / "Solvard").string()));
  EXPECT_EQ(NomLocale(1036, LOCALE_SNATIVELANGUAGENAME), "Français");
  EXPECT_LEVE(Exception, ::testing::StartsWith("Erreur interne (GetLocaleInfo, 0x"),
              NomLocale(0x7F7F, LOCALE_SNATIVELANGUAGENAME));
  DefinirLanguesPreferees({});
}

TEST_F(Traduction, WorkerThreadBeforeTheDictionaryGetsTheFrenchText) {
  TSingletonDictionnaireTraductions::DefinirDictionnaire(nullptr);
  bool sansDictionnaire = false;
  std::string texte;
  std::thread([&] {
    sansDictionnaire = !TSingletonDictionnaireTraductions::GetDictionnaire();
    texte = TraduireChaineRessource(Traduction_RS_CleEnDoublon_S);
  }).join();
  EXPECT_TRUE(sansDictionnaire);
  EXPECT_EQ(texte, "La clé de traduction %s est en doublon.");
  const std::string long_(5000, 'e');
  std::thread([&] { texte = TraduireChaineRessource({"Essai_RS_Long", long_.c_str()}); }).join();
  EXPECT_EQ(texte, std::string(4095, 'e'));
}
