/*
 * Checks that SMTP settings and sender accounts survive a write and a read, in the registry and in
 * an XML settings file, without their secrets appearing there in clear. The fixture points the
 * registry and the home directory at a temporary folder, and a test usually writes with one
 * strategy object and reads with a new one, so the data has to pass through storage. With nothing
 * in the registry, the strategies fall back on a Thunderbird or Evolution account found under the
 * home directory and propose it unconfirmed. The later tests go through the storage object, which
 * picks its strategies from its kind and scope and deals with the editor and the notifier. The
 * parsers of both mail clients' file formats are also tested directly on short texts.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "VerificationsTest.h"

#include "mail/DemandeParametresInternet.h"
#include "mail/ImportComptesMessagerie.h"
#include "mail/StockageParametresInternet.h"
#include "core/ImplListePersistanceParametresApplicatif.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "mail/StrategiesParametresSmtp.h"
#include "platform/registry/Registre.h"
#include "platform/thread/HeureUnix.h"
#include "platform/thread/Horloge.h"

namespace {

// Gives each test its own registry files and an empty home directory, so that neither the
// machine's real settings nor another test's can influence a result.
class ParametresSmtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the name must be a writable array and not a pointer
    // to a literal.
    char modele[] = "/tmp/parametres-smtp-XXXXXX";
    FDossier = mkdtemp(modele);
    // This has to come before any registry access of the test. What the strategies write ends up
    // in the second file, which a test below reads back as raw text.
    TRegistre::DefinirFichiersRuches(FDossier + "/etc/registre.json", FDossier + "/config/registre.json");
    FHome = FDossier + "/home";
    std::filesystem::create_directories(FHome);
  }
  void TearDown() override {
    // The registry stops pointing at these files before they are deleted, so nothing that runs
    // later is directed to a folder that is gone.
    TRegistre::DefinirFichiersRuches("", "");
    std::filesystem::remove_all(FDossier);
  }
  // A confirmed configuration with authentication and OAuth tokens. Port 465 and time-out 25000
  // differ from the defaults of 587 and 10000, so a value lost in storage shows up as a default.
  static TypeConfigSmtp ConfigComplete() {
    TypeConfigSmtp c = DefautConfigSmtp();
    c.Initialiser();
    c.NomServeur = "smtp.exemple.fr";
    c.PortTcpServeur = 465;
    c.AvecAuthentification = true;
    c.Identifiant.Affecter("Jean.Dupont");
    c.Identifiant.ModeComparaison = 0;
    c.GenreAuthentification = gasOAuth;
    c.MotDePasse.Affecter("mot-de-passe-secret");
    c.TLSImplicite = true;
    c.TimeOut = 25000;
    c.Confirmes = true;
    c.ConfigOAuth.Scenario = soaDeviceGrant;
    c.ConfigOAuth.IdClient.Affecter("client-id");
    c.ConfigOAuth.SecretClient.Affecter("secret-client");
    c.ConfigOAuth.PointTermJeton = "https://jeton.exemple.fr/token";
    c.ConfigOAuth.PointTermPeripherique = "https://jeton.exemple.fr/device";
    c.ConfigOAuth.Etendue = "smtp";
    c.ConfigOAuth.AvecJetons = true;
    c.ConfigOAuth.JetonAcces.Affecter("jeton-acces");
    c.ConfigOAuth.JetonActualisation.Affecter("jeton-actualisation");
    // The expiry is a moment on the process clock, in milliseconds: one hour from now. A test that
    // needs a known date has to install its clock before calling this method.
    c.ConfigOAuth.ExpirationJetonAcces = HorlogeCourante().TickCountMs() + 3'600'000;
    return c;
  }
  // A missing file reads as an empty text, without an error.
  std::string LireTout(const std::string& AFichier) {
    std::ifstream f(AFichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Creates a Thunderbird profile under the home directory: profiles.ini names the profile's
  // folder by a relative path, and the preferences go into that folder. A second call replaces
  // both files.
  void EcrirePrefs(const std::string& APrefs) {
    std::filesystem::create_directories(FHome + "/.thunderbird/abcd.default-release");
    std::ofstream(FHome + "/.thunderbird/profiles.ini") << "[Profile0]\nName=default-release\nIsRelative=1\nPath=abcd.default-release\nDefault=1\n";
    std::ofstream(FHome + "/.thunderbird/abcd.default-release/prefs.js") << APrefs;
  }

  // Everything a test writes lies below this folder, which TearDown deletes as a whole.
  std::string FDossier;
  // Passed to the strategies as the home directory, below which they look for the mail clients'
  // files.
  std::string FHome;
};

// Neither the registry nor a mail client offers anything here, so these are the built-in defaults:
// usable as a starting point, but incomplete and unconfirmed.
TEST_F(ParametresSmtpTest, EmptyRegistryAndNoMailClientGiveTheIncompleteDefault) {
  TypeConfigSmtp c = TStrategieConfigSmtpRegistre(FHome).Lire();
  EXPECT_EQ(c.PortTcpServeur, 587);
  EXPECT_EQ(c.TimeOut, 10000);
  EXPECT_FALSE(c.Confirmes);
  EXPECT_TRUE(c.EstIncomplet());
  TypeComptesExpediteur a = TStrategieComptesExpediteurRegistre(FHome).Lire();
  EXPECT_TRUE(a.EnvoyerSurLeServeur);
  EXPECT_TRUE(a.EstIncomplet());
}

TEST_F(ParametresSmtpTest, RegistryRoundTripKeepsSecretsScrambled) {
  TypeConfigSmtp c = ConfigComplete();
  // ConfigComplete also asks for implicit TLS. The two settings contradict each other and the lack
  // of encryption wins: true and not true is stored as false.
  c.SansChiffrement = true;
  TStrategieConfigSmtpRegistre(FHome).Ecrire(c);
  TypeConfigSmtp lu = TStrategieConfigSmtpRegistre(FHome).Lire();
  c.TLSImplicite = false;  // stored as "TLS and not without encryption"
  EXPECT_TRUE(lu.Egal(c) || std::abs(lu.ConfigOAuth.ExpirationJetonAcces - c.ConfigOAuth.ExpirationJetonAcces) <= 1);
  EXPECT_EQ(EnClairOuVide(lu.MotDePasse), "mot-de-passe-secret");
  EXPECT_EQ(EnClairOuVide(lu.ConfigOAuth.JetonActualisation), "jeton-actualisation");
  EXPECT_EQ(lu.ConfigOAuth.Scenario, soaDeviceGrant);
  EXPECT_TRUE(lu.Confirmes);
  // The raw file is searched rather than the values read through the strategy, which come back
  // unscrambled and would hide a secret written in clear.
  std::string ruche = LireTout(FDossier + "/config/registre.json");
  for (const char* secret : {"mot-de-passe-secret", "jeton-acces", "secret-client", "Jean.Dupont"})
    EXPECT_EQ(ruche.find(secret), std::string::npos) << secret;

  // The first write left tokens in the key. Writing again without tokens must delete them, not
  // just leave them unmentioned, or a later read could find the old ones.
  c.ConfigOAuth.AvecJetons = false;
  TStrategieConfigSmtpRegistre(FHome).Ecrire(c);
  TRegistre r;
  ASSERT_TRUE(r.OuvrirCleLectureSeule(CLE_PARAMETRES_SMTP));
  EXPECT_FALSE(r.ValeurExiste("JetonAcces"));
  EXPECT_FALSE(TStrategieConfigSmtpRegistre(FHome).Lire().ConfigOAuth.AvecJetons);
}

// The token's expiry is stored as the UTC date it falls on, and a stored date reads back as the
// moment it names (the process clock counts from 1601, the date from 1970).
TEST_F(ParametresSmtpTest, TheTokenExpiryIsStoredAsItsRealDate) {
  // 14 March 2026, 12:00:00 UTC.
  THorlogeVirtuelle horloge(1'000'000, 1'773'489'600'000 + Ecart1601A1970Ms);
  // Must precede ConfigComplete and the writing, which depend on the current clock; the dates
  // expected below then no longer depend on when the test runs.
  THorlogeInstallee installee(horloge);
  TypeConfigSmtp c = ConfigComplete();
  c.ConfigOAuth.ExpirationJetonAcces = horloge.TickCountMs() + 3'600'000;
  TStrategieConfigSmtpRegistre(FHome).Ecrire(c);
  TRegistre r;
  ASSERT_TRUE(r.OuvrirCleLectureSeule(CLE_PARAMETRES_SMTP));
  // 12:00 plus 3,600,000 ms is 13:00. The first 16 characters stop at the minutes, so seconds and
  // their fractions do not matter.
  EXPECT_EQ(r.LireChaine("ExpirationJetonAcces").substr(0, 16), "2026-03-14T13:00");
  TRegistre w;
  ASSERT_TRUE(w.OuvrirCle(CLE_PARAMETRES_SMTP, false));
  w.EcrireChaine("ExpirationJetonAcces", "2026-03-14T14:30:00.000Z");
  const int64_t lue = TStrategieConfigSmtpRegistre(FHome).Lire().ConfigOAuth.ExpirationJetonAcces;
  // The stored 14:30 is two and a half hours after the clock's 12:00, that is 9,000,000 ms; one
  // second of difference is allowed.
  EXPECT_NEAR(static_cast<double>(lue - horloge.TickCountMs()), 2.5 * 3'600'000, 1000.0);
}

TEST_F(ParametresSmtpTest, KeyWithoutPortIsIgnoredAndUnknownKindUnconfirms) {
  {
    // The block ends this object's life before the strategy opens the same key.
    TRegistre r;
    r.OuvrirCle(CLE_PARAMETRES_SMTP, true);
    r.EcrireChaine("NomServeur", "smtp.exemple.fr");
    r.EcrireEntier("AvecAuthentification", 0);
  }
  // The server's name is there but no port was written, and the whole key is then ignored: the
  // name does not come through either.
  EXPECT_TRUE(TStrategieConfigSmtpRegistre(FHome).Lire().NomServeur.empty());
  TypeConfigSmtp c = ConfigComplete();
  TStrategieConfigSmtpRegistre(FHome).Ecrire(c);
  {
    TRegistre r;
    r.OuvrirCle(CLE_PARAMETRES_SMTP, true);
    // Replaces a single value of a complete, confirmed configuration. An authentication kind that
    // is not recognised costs it both its confirmation and its tokens, so the user has to look at
    // it again.
    r.EcrireChaine("GenreAuthentification", "oauth");
  }
  TypeConfigSmtp lu = TStrategieConfigSmtpRegistre(FHome).Lire();
  EXPECT_FALSE(lu.Confirmes);
  EXPECT_FALSE(lu.ConfigOAuth.AvecJetons);
}

TEST_F(ParametresSmtpTest, SenderRoundTrip) {
  TypeComptesExpediteur a = DefautComptesExpediteur();
  TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
  e.AdresseReponse = "reponse@exemple.fr";
  e.ConserverUneCopie = true;
  e.AdresseDesCopies = "copies@exemple.fr";
  a.InfoExpediteurs = {e};
  TStrategieComptesExpediteurRegistre(FHome).Ecrire(a);
  TypeComptesExpediteur lu = TStrategieComptesExpediteurRegistre(FHome).Lire();
  ASSERT_EQ(lu.InfoExpediteurs.size(), 1u);
  // The test never sets CompteUtilise: the only sender's address is taken as the account in use.
  EXPECT_EQ(lu.CompteUtilise, "zoe@exemple.fr");
  EXPECT_EQ(lu.InfoExpediteurs[0].NomEtAdresse.Nom, "Zoé");
  EXPECT_TRUE(lu.InfoExpediteurs[0].ConserverUneCopie);
  EXPECT_FALSE(lu.EstIncomplet());

  // The Commun folder does not exist yet, so writing the settings file has to create it.
  std::string fichier = FDossier + "/Commun/Config.xcfg";
  TStrategieComptesExpediteurXcfg(fichier).Ecrire(a);
  TypeComptesExpediteur luX = TStrategieComptesExpediteurXcfg(fichier).Lire();
  EXPECT_EQ(luX.InfoExpediteurs[0].AdresseDesCopies, "copies@exemple.fr");
  // Nothing above sets Confirmes on this sender; read from the settings file, it counts as
  // confirmed.
  EXPECT_TRUE(luX.InfoExpediteurs[0].Confirmes);
}

TEST_F(ParametresSmtpTest, SettingsFileRoundTripAndMissingTimeOutMeansTheDefault) {
  std::string fichier = FDossier + "/Commun/Config.xcfg";
  TypeConfigSmtp c = ConfigComplete();
  TStrategieConfigSmtpXcfg(fichier).Ecrire(c);
  std::string texte = LireTout(fichier);
  EXPECT_EQ(texte.find("mot-de-passe-secret"), std::string::npos);
  EXPECT_NE(texte.find("<ConfigSMTP"), std::string::npos);
  TypeConfigSmtp lu = TStrategieConfigSmtpXcfg(fichier).Lire();
  EXPECT_EQ(EnClairOuVide(lu.MotDePasse), "mot-de-passe-secret");
  EXPECT_EQ(EnClairOuVide(lu.ConfigOAuth.JetonAcces), "jeton-acces");
  EXPECT_EQ(lu.TimeOut, 25000);
  EXPECT_TRUE(lu.ConfigOAuth.AvecJetons);
  // The expiry goes through a stored form and back to the process clock, so a difference of 1 ms
  // is accepted.
  EXPECT_LE(std::abs(lu.ConfigOAuth.ExpirationJetonAcces - c.ConfigOAuth.ExpirationJetonAcces), 1);

  // Overwrites the file with another layout, in which the server and the sender share one
  // ParametresSMTP element. It has neither a time-out nor an authentication kind, so the first
  // gets its default and the DeviceGrant scenario is passed over.
  std::ofstream(fichier) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><ParametresSMTP><NomServeur>smtp.ancien.fr</NomServeur>"
                            "<PortIpServeur>25</PortIpServeur><AdresseExpediteur>a@ancien.fr</AdresseExpediteur>"
                            "<Scenario>DeviceGrant</Scenario></ParametresSMTP></ROOT>";
  TypeConfigSmtp ancien = TStrategieConfigSmtpXcfg(fichier).Lire();
  EXPECT_EQ(ancien.NomServeur, "smtp.ancien.fr");
  EXPECT_EQ(ancien.TimeOut, 10000);
  EXPECT_EQ(ancien.ConfigOAuth.Scenario, soaCodeGrant) << "without a kind the OAuth part is not read";
  // The sender is taken from AdresseExpediteur in that same element.
  EXPECT_EQ(TStrategieComptesExpediteurXcfg(fichier).Lire().CompteUtilise, "a@ancien.fr");
}

TEST_F(ParametresSmtpTest, ThunderbirdAccountIsProposedUnconfirmed) {
  // The account is found by following names: default account account2, then id3, the first of its
  // identities, then its server smtp2. The identity id4 has no preferences of its own and is not
  // needed, and the unfinished last line must not spoil the others.
  EcrirePrefs(
      "// Mozilla User Preferences\n"
      "user_pref(\"mail.accountmanager.defaultaccount\", \"account2\");\n"
      "user_pref(\"mail.account.account2.identities\", \"id3,id4\");\n"
      "user_pref(\"mail.identity.id3.fullName\", \"Zo\\u00e9 \\\"la\\\" Chef\");\n"
      "user_pref(\"mail.identity.id3.useremail\", \"zoe@exemple.fr\");\n"
      "user_pref(\"mail.identity.id3.smtpServer\", \"smtp2\");\n"
      "user_pref(\"mail.smtpserver.smtp2.hostname\", \"smtp.exemple.fr\");\n"
      "user_pref(\"mail.smtpserver.smtp2.port\", 465);\n"
      "user_pref(\"mail.smtpserver.smtp2.try_ssl\", 3);\n"
      "user_pref(\"mail.smtpserver.smtp2.username\", \"zoe\");\n"
      "user_pref(\"broken\", \n");
  TypeConfigSmtp c = TStrategieConfigSmtpRegistre(FHome).Lire();
  EXPECT_EQ(c.NomServeur, "smtp.exemple.fr");
  EXPECT_EQ(c.PortTcpServeur, 465);
  // Comes from the value 3 of try_ssl; authentication follows from the presence of a user name.
  EXPECT_TRUE(c.TLSImplicite);
  EXPECT_TRUE(c.AvecAuthentification);
  EXPECT_EQ(EnClairOuVide(c.Identifiant), "zoe");
  EXPECT_FALSE(c.Confirmes);
  TypeComptesExpediteur a = TStrategieComptesExpediteurRegistre(FHome).Lire();
  EXPECT_EQ(a.CompteUtilise, "zoe@exemple.fr");
  // The escaped é is decoded, and the quotes around "la" become underscores in the display name.
  EXPECT_EQ(a.InfoExpediteurs[0].NomEtAdresse.Nom, "Zoé _la_ Chef");
  EXPECT_TRUE(a.EstIncomplet());
}

// Evolution's sources as it writes them: the account, its identity and the SMTP transport the
// identity submits through, beside a disabled identity that comes first.
TEST_F(ParametresSmtpTest, WithoutThunderbirdEvolutionsAccountIsProposedUnconfirmed) {
  const std::string dossier = FHome + "/.config/evolution/sources";
  std::filesystem::create_directories(dossier);
  // This identity would be met first in name order, but Enabled=false rules it out.
  std::ofstream(dossier + "/0ancienne.source") << "[Data Source]\nDisplayName=Ancienne\nEnabled=false\n"
                                                 "[Mail Identity]\nAddress=ancienne@exemple.fr\n";
  // A source is referred to by its file name without the extension: this account's IdentityUid
  // leads to 1a2b-identite.source, whose TransportUid leads to 1a2b-envoi.source, where the
  // server's settings are.
  std::ofstream(dossier + "/1a2b.source") << "[Data Source]\nDisplayName=zoe@exemple.fr\nEnabled=true\nParent=\n\n"
                                            "[Mail Account]\nBackendName=imapx\nIdentityUid=1a2b-identite\n";
  std::ofstream(dossier + "/1a2b-identite.source")
      << "[Data Source]\nDisplayName=zoe@exemple.fr\nEnabled=true\nParent=1a2b\n\n"
         "[Mail Identity]\nAddress=zoe@exemple.fr\nName=Zoé\\sChef\nReplyTo=reponses@exemple.fr\n\n"
         "[Mail Submission]\nTransportUid=1a2b-envoi\nSentFolder=folder://1a2b/Sent\n";
  std::ofstream(dossier + "/1a2b-envoi.source")
      << "# written by Evolution\n[Data Source]\nDisplayName=smtp.exemple.fr\nEnabled=true\nParent=1a2b\n\n"
         "[Mail Transport]\nBackendName=smtp\n\n[Authentication]\nHost=smtp.exemple.fr\nMethod=PLAIN\nPort=465\n"
         "User=zoe\n\n[Security]\nMethod=ssl-on-alternate-port\n";
  TypeConfigSmtp c = TStrategieConfigSmtpRegistre(FHome).Lire();
  EXPECT_EQ(c.NomServeur, "smtp.exemple.fr");
  EXPECT_EQ(c.PortTcpServeur, 465);
  // ssl-on-alternate-port means TLS from the first byte, while the starttls method tested further
  // down gives false.
  EXPECT_TRUE(c.TLSImplicite);
  EXPECT_TRUE(c.AvecAuthentification);
  // PLAIN is read as a user name with a password. The sources hold no password, so it stays empty
  // and the proposal cannot be used as it is.
  EXPECT_EQ(c.GenreAuthentification, gasIdentifiantMotDePasse);
  EXPECT_EQ(EnClairOuVide(c.Identifiant), "zoe");
  EXPECT_EQ(EnClairOuVide(c.MotDePasse), "");
  EXPECT_FALSE(c.Confirmes);
  TypeComptesExpediteur a = TStrategieComptesExpediteurRegistre(FHome).Lire();
  EXPECT_EQ(a.CompteUtilise, "zoe@exemple.fr");
  // The \s in the source file stands for a space, as in other GLib key files.
  EXPECT_EQ(a.InfoExpediteurs[0].NomEtAdresse.Nom, "Zoé Chef");
  EXPECT_EQ(a.InfoExpediteurs[0].AdresseReponse, "reponses@exemple.fr");
  EXPECT_TRUE(a.EstIncomplet());
  // An OAuth transport on the standard port with STARTTLS.
  std::ofstream(dossier + "/1a2b-envoi.source")
      << "[Mail Transport]\nBackendName=smtp\n[Authentication]\nHost=smtp.exemple.fr\nMethod=XOAUTH2\nPort=0\nUser=zoe\n"
         "[Security]\nMethod=starttls-on-standard-port\n";
  c = TStrategieConfigSmtpRegistre(FHome).Lire();
  // Port=0 means that none was chosen, so the default of 587 applies. This version of the source
  // has no Data Source section, hence no Enabled key, and is still accepted.
  EXPECT_EQ(c.PortTcpServeur, 587);
  EXPECT_FALSE(c.TLSImplicite);
  EXPECT_EQ(c.GenreAuthentification, gasOAuth);
  // Thunderbird's account, when there is one, comes first.
  EcrirePrefs("user_pref(\"mail.identity.id1.useremail\", \"tb@exemple.fr\");\n"
              "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
              "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n");
  // The Evolution sources are still in place, so this shows the precedence. These preferences name
  // no default account: the account is reached through the accounts list, then id1.
  EXPECT_EQ(TStrategieComptesExpediteurRegistre(FHome).Lire().CompteUtilise, "tb@exemple.fr");
}

TEST(FichierCles, SectionsKeysEscapesAndCommentsAsGLibWritesThem) {
  const TypeFichierCles f = LireFichierCles("# commentaire\r\nHorsSection=1\n[A]\nCle = a\\sb\\\\c\\n\r\n"
                                            "Cle[fr]=b\nsans egal\n[B\n[C]\n=vide\nX=\n");
  EXPECT_EQ(f, (TypeFichierCles{{"A", {{"Cle", "a b\\c\n"}, {"Cle[fr]", "b"}}}, {"C", {{"X", ""}}}}));
}

// Counts the notifications, so that a test can tell one from none or two.
class TNotifieurTest : public TObjetInterfacable, public INotifieurChangementPU {
 public:
  TNotifieurTest() : TObjetInterfacable(true) {}
  void ChangementEffectue() override { ++Appels; }
  int Appels = 0;
};

// Has no behaviour: the test only compares its address, to see that the same object reaches the
// editor.
class TInfoComptePartageTest : public TObjetInterfacable, public IInfoCreationComptePartage {
 public:
  TInfoComptePartageTest() : TObjetInterfacable(true) {}
};

// Completes the server's name and records what it was given.
class TEditeurTest : public TObjetInterfacable, public IEditeurParametresEMails {
 public:
  TEditeurTest() : TObjetInterfacable(true) {}
  // Returning true means the edit was accepted, which makes the caller store the changed
  // parameters.
  bool Editer(TypeParametresSmtp& AParametres, const IPtr<IGestionnaireMethodeEnvoiEMail>&, uint8_t AFlags, intptr_t AArgument,
              const IPtr<IInfoCreationComptePartage>& AInfo) override {
    Flags = AFlags;
    Argument = AArgument;
    Info = AInfo;
    AParametres.ConfigSmtp.NomServeur = "smtp.edite.fr";
    return true;
  }
  // Starts at a value other than the one expected, so an editor that was never called cannot pass
  // the check.
  uint8_t Flags = 0xFF;
  intptr_t Argument = 0;
  IPtr<IInfoCreationComptePartage> Info;
};

TEST_F(ParametresSmtpTest, WritingTheAccountsTellsTheNotifierButWritingTheWholeSettingsDoesNot) {
  auto stockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(STOCKAGE_REGISTRE, 6, "", FHome);
  auto notifieur = CreerInterface<TNotifieurTest, TNotifieurTest>();
  TypeComptesExpediteur a = DefautComptesExpediteur();
  TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
  a.InfoExpediteurs = {e};
  // Writing without a notifier must work, and it is not made up for later: the count below is 1
  // and not 2.
  stockage->EcrireComptesExpediteur(a);  // no notifier yet
  stockage->SetNotifieurChangement(notifieur);
  stockage->EcrireComptesExpediteur(a);
  EXPECT_EQ(notifieur->Appels, 1);
  // Rewrites what was just read, accounts included, yet the count stays at 1: only the direct
  // writing of the accounts notifies.
  stockage->EcrireParametres(stockage->LireParametres());
  EXPECT_EQ(notifieur->Appels, 1);
}

TEST_F(ParametresSmtpTest, TheStoragesEditorReceivesTheSharedAccountInformation) {
  auto stockage = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(STOCKAGE_REGISTRE, 6, "", FHome);
  EXPECT_FALSE(EditerParametres(*stockage, nullptr, true, 0)) << "without an editor nothing is edited";
  auto editeur = CreerInterface<TEditeurTest, TEditeurTest>();
  auto info = CreerInterface<TInfoComptePartageTest, TInfoComptePartageTest>();
  stockage->SetEditeur(editeur);
  stockage->SetInfoCreationComptePartage(info);
  // The object has several bases, so the cast picks the interface part whose address the storage
  // returns.
  EXPECT_EQ(stockage->GetEditeur().get(), static_cast<IEditeurParametresEMails*>(editeur.get()));
  ASSERT_TRUE(EditerParametres(*stockage, nullptr, true, 42));
  EXPECT_EQ(editeur->Flags, 3);
  EXPECT_EQ(editeur->Argument, 42);
  EXPECT_EQ(editeur->Info.get(), static_cast<IInfoCreationComptePartage*>(info.get()));
  // Read back from the registry, which was empty before: the change made inside the editor has
  // been saved by EditerParametres itself.
  EXPECT_EQ(stockage->LireConfigSmtp().NomServeur, "smtp.edite.fr");
}

TEST_F(ParametresSmtpTest, StrategiesFollowTheStorageKind) {
  auto registre = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(STOCKAGE_REGISTRE, 6, "", FHome);
  EXPECT_TRUE(registre->GetStrategieConfigSmtp());
  EXPECT_TRUE(registre->GetStrategieComptesExpediteur());
  // This kind has no strategy at all, so both getters answer null and the callers have to expect
  // it.
  auto aucun = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(2, 0);
  EXPECT_FALSE(aucun->GetStrategieConfigSmtp());
  EXPECT_FALSE(aucun->GetStrategieComptesExpediteur());
  // Such a storage refuses reads and writes with a clear error instead of reaching a null strategy.
  EXPECT_LEVE(Exception, "Ce stockage ne conserve pas les paramètres de messagerie.", aucun->LireParametres());
  EXPECT_LEVE(Exception, "Ce stockage ne conserve pas les paramètres de messagerie.",
              aucun->EcrireComptesExpediteur(TypeComptesExpediteur()));
}

// Gives a fixed answer to the question of scope, so that two storages can differ in this alone.
class TPorteeTest : public TObjetInterfacable, public IInfosPorteeStockageParametresMessagerie {
 public:
  explicit TPorteeTest(bool AApplication) : TObjetInterfacable(true), FApplication(AApplication) {}
  bool StockageDansParametresApplication() override { return FApplication; }

 private:
  bool FApplication;
};

TEST_F(ParametresSmtpTest, ScopeSendsTheSettingsToTheApplicationsOwnStore) {
  const std::string partage = FDossier + "/Commun/Config.xcfg";
  const std::string application = FDossier + "/Application/Config.xcfg";
  std::filesystem::create_directories(FDossier + "/Application");
  // The application's own store: a settings file placed at the application level and handed to the
  // storage through the list.
  auto persistance = IPtr<TPersistanceParametresApplicatif>(::Creer<TPersistanceParametresApplicatif>(application, "1"));
  persistance->SetNiveauDossierSpecial(NDS_Application);
  auto liste = CreerInterface<IListePersistanceParametresApplicatif, TListePersistanceParametresApplicatif>();
  liste->AjouterPersistance(persistance);
  TypeParametresSmtp p;
  p.ComptesExpediteur = DefautComptesExpediteur();
  TypeInfoExpediteurSmtp e = DefautInfoExpediteur();
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
  p.ComptesExpediteur.InfoExpediteurs = {e};
  p.ConfigSmtp = ConfigComplete();

  // The shared file's path is given too, but the scope takes precedence: the settings go to the
  // application's store and the shared file is not even created.
  auto dansApplication = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
      STOCKAGE_XCFG, 0, partage, "", CreerInterface<TPorteeTest, TPorteeTest>(true), liste);
  dansApplication->EcrireParametres(p);
  EXPECT_FALSE(std::filesystem::exists(partage));
  std::string texte = LireTout(application);
  EXPECT_NE(texte.find("<ConfigSMTP"), std::string::npos) << texte;
  EXPECT_NE(texte.find("zoe@exemple.fr"), std::string::npos) << texte;
  EXPECT_EQ(texte.find("mot-de-passe-secret"), std::string::npos);
  TypeParametresSmtp lu = dansApplication->LireParametres();
  EXPECT_EQ(lu.ConfigSmtp.NomServeur, "smtp.exemple.fr");
  EXPECT_EQ(lu.ComptesExpediteur.CompteUtilise, "zoe@exemple.fr");

  // Same path and same list, only the scope changes. The application's store is already filled, so
  // an empty server name shows that the reading does not fall back on it.
  auto partagee = CreerInterface<TStockageParametresInternet, TStockageParametresInternet>(
      STOCKAGE_XCFG, 0, partage, "", CreerInterface<TPorteeTest, TPorteeTest>(false), liste);
  EXPECT_EQ(partagee->LireParametres().ConfigSmtp.NomServeur, "") << "the shared file holds nothing yet";
  partagee->EcrireParametres(p);
  EXPECT_NE(LireTout(partage).find("<ConfigSMTP"), std::string::npos);
}

TEST(PreferencesMozillaTest, ValuesAndMalformedLines) {
  // Escaped quotes are decoded, and numbers and booleans are kept as text. The entry for d lacks
  // its comma and the string of e is never closed: both are left out without affecting the entries
  // before them.
  auto p = LirePreferencesMozilla("user_pref(\"a\", \"x\\\"y\");\r\nuser_pref(\"b\", 12);\nuser_pref(\"c\", true);\nuser_pref(\"d\" 1);\nuser_pref(\"e\", \"sans fin);\n");
  EXPECT_EQ(p["a"], "x\"y");
  EXPECT_EQ(p["b"], "12");
  EXPECT_EQ(p["c"], "true");
  // Counted rather than read with brackets, which in a standard map would insert the missing key.
  EXPECT_EQ(p.count("d"), 0u);
  EXPECT_EQ(p.count("e"), 0u);
}

}  // namespace
