// An assistance request composed and sent both ways: through the contact API to the strict peer, and
// as an HTML mail through the SMTP chain to aiosmtpd, read back by Python's email package.
#include "mail/CourrierAssistance.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <optional>
#include <filesystem>
#include <fstream>
#include <random>

#include "assistancesimule/ServeurAssistanceSimule.h"
#include "core/AttenteBloquante.h"
#include "core/ConfianceTest.h"
#include "core/ImplInformationApplication.h"
#include "core/SingletonDictionnaireExtensions.h"
#include "mail/FormatageResultat.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtp.h"
#include "mail/ServeurSmtpPython.h"
#include "net/MagasinsTemporaires.h"
#include "platform/fs/DossiersSysteme.h"
#include "shell/MessagesEnregistres.h"
#include "shell/PersistanceParametresApplicatif.h"
#include "mail/OptionsCommunProduits.h"
#include "mail/SessionsObjetTest.h"
#include "platform/registry/Registre.h"

namespace {

namespace fs = std::filesystem;

// Fills the string with the low byte of each draw from a seeded mt19937, whose sequence the C++
// standard fixes, so the same size and seed give the same bytes on every run. NUL, CR and LF can
// turn up, which is what a binary attachment needs.
std::string Aleatoire(size_t ATaille, unsigned AGraine) {
  std::mt19937 g(AGraine);
  std::string r(ATaille, '\0');
  for (char& c : r) c = static_cast<char>(g() & 0xFF);
  return r;
}

// Lower-case hexadecimal, two digits a byte: 0xAF gives x[10] then x[15], "af". The case matters
// because ByMail compares the result as text with the digest reported by the Python reader.
std::string Sha256Hexa(const std::string& A) {
  unsigned char h[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(A.data()), A.size(), h);
  static const char* x = "0123456789abcdef";
  std::string r;
  for (unsigned char c : h) r += std::string{x[c >> 4], x[c & 15]};
  return r;
}

// An attachment whose behaviour is set by two flags: AActive is what EstActive answers, and AEcrit
// set to false makes the write fail. The sending tests use one piece of each kind to see which
// ones travel.
class TPieceDeTest : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
 public:
  TPieceDeTest(std::string ANom, std::string AContenu, bool AActive = true, bool AEcrit = true)
      : TObjetInterfacable(true), FNom(std::move(ANom)), FContenu(std::move(AContenu)), FActive(AActive), FEcrit(AEcrit) {}
  bool EstJointe() override { return FJointe; }
  void SetJointe(bool A) override { FJointe = A; }
  bool EstActive() override { return FActive; }
  bool EstVisible() override { return true; }
  std::string LibelleJoint() override { return "Joindre " + FNom; }
  std::string NomFichierJoint() override { return FNom; }
  // Appends to AFlux instead of replacing it. On refusal it returns false before touching the
  // buffer, so a failed piece leaves no partial content behind.
  bool EcrireDansFlux(std::string& AFlux) override {
    if (!FEcrit) return false;
    AFlux += FContenu;
    return true;
  }

 private:
  std::string FNom, FContenu;
  // FJointe starts true, so every piece counts as ticked without a call to SetJointe, and only the
  // other two flags tell the pieces apart.
  bool FActive, FEcrit, FJointe = true;
};

}  // namespace

// Gives each test a private folder, a message recorder and the HTTP sessions that a request needs.
// Demande() builds a filled request and Joindre() adds files to it; tests that send need both, in
// that order.
class CourrierAssistance : public ::testing::Test {
 protected:
  // The recorder is installed before anything that could raise a message. The folder name joins
  // the process id and the test name, so tests running in parallel do not share files, and it must
  // exist before Sessions receives a path below it.
  void SetUp() override {
    RecenserPersistanceParametresApplicatif();
    Messages = IPtr<TMessagesEnregistres>(Creer<TMessagesEnregistres>());
    GardeMessages.emplace(Messages);
    Dossier = DossierTemporairePrive() + "/courrier-assistance-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::create_directories(Dossier);
    Info = CreerInterface<IInformationApplication, TInformationApplication>("Solvard", PVR_SolvardKc, GAT_Monoposte,
                                                                           TypeVersion{2026, 1, 0, 3}, 1, FRANCE, SEN_Aucune);
    Sessions = IPtr<ISessionsClientsHttp>(Creer<TSessionsObjet>(Dossier + "http"));
  }
  // Sessions is released first because it was given a path inside Dossier, which is then deleted.
  // The message guard goes last, so messages raised during the clean-up are still recorded.
  void TearDown() override {
    Sessions.reset();
    fs::remove_all(Dossier);
    GardeMessages.reset();
  }
  // Fields are assigned directly, not through the setters, so nothing is trimmed or reformatted:
  // the prefix keeps its plus sign and the number its blanks. The accents, angle brackets,
  // ampersand and CRLF are there to exercise the escaping in the subject, the document and the
  // posted body.
  std::unique_ptr<TCourrierAssistance> Demande() {
    auto c = std::make_unique<TCourrierAssistance>(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>());
    c->NumeroClient = "123";
    c->ObjetDemande = "Écran figé";
    c->NomExpediteur = "Zoé <Lefèvre>";
    c->AdresseExpediteur = "zoe@exemple.fr";
    c->TelephoneDirect = true;
    c->PrefixeTelephone = "+33";
    c->Telephone = "2 99 00 00 00";
    c->TexteProduit = "Solvard KC";
    c->TexteVersionLogiciel = "2026.1";
    c->CodeFonctionDemande = 30;
    c->LibelleFonctionDemande = "Emploi du temps";
    c->Description = "Bonjour,\r\nl'écran a < b & c > d\r\nMerci";
    c->EmailContact = "assistance@tremalin.test";
    return c;
  }
  // The zip and the predefined attachments: 262,145, 0, 1 and 262,144 bytes.
  void Joindre(TCourrierAssistance& AC) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone opens it by name.
    std::ofstream(Dossier + "base.zip", std::ios::binary) << Zip;
    AC.NomFichierZip = Dossier + "base.zip";
    // Of these five pieces, the inactive one and the one that cannot be written are left out by
    // both routes. The empty one is left out by the contact API but kept in the SMTP mail.
    AC.PiecesJointes = {IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceDeTest>("vide.txt", "")),
                        IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceDeTest>("un.bin", Un)),
                        IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceDeTest>("JournalEvenements.xml", Juste)),
                        IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceDeTest>("inactive.txt", "x", false)),
                        IPtr<IPieceJointeCourrierAssistance>(Creer<TPieceDeTest>("rien.txt", "x", true, false))};
  }

  // Different seeds keep the three contents distinct, so a mix-up between files shows. 262,145 is
  // one byte more than 256 KiB (262,144), which makes the zip need a second range of a single
  // byte, while Juste sits exactly on the limit.
  const std::string Zip = Aleatoire(262145, 1), Un = Aleatoire(1, 2), Juste = Aleatoire(262144, 3);
  std::string Dossier;
  IPtr<TMessagesEnregistres> Messages;
  // Optional because the guard can only be built once Messages exists, and so that TearDown can
  // end it at a chosen moment.
  std::optional<TGardeMessagesEnregistres> GardeMessages;
  IPtr<IInformationApplication> Info;
  IPtr<ISessionsClientsHttp> Sessions;
};

TEST_F(CourrierAssistance, SubjectDocumentAndHeaders) {
  auto c = Demande();
  // A subject made only of blanks counts as empty: the trailing " - " and the text after it both
  // disappear.
  c->ObjetDemande = "   ";
  EXPECT_EQ(c->Sujet(false), Info->GetNomProduit() + " - Client : 123 - SAV");
  c->ObjetDemande = "Écran figé";
  EXPECT_EQ(c->Sujet(true), Info->GetNomProduit() + " - Client : 123 - SAV - Écran figé - Envoi CBC direct");
  const std::string h = c->DocumentHtml(false, "");
  EXPECT_NE(h.find("<meta name=\"ref_client\" content=\"123\"/>\r\n<meta name=\"cbcdirect\" content=\"False\"/>\r\n"), std::string::npos);
  EXPECT_NE(h.find("<meta name=\"fonction\" content=\"30|Emploi du temps\"/>"), std::string::npos);
  EXPECT_NE(h.find("<meta name=\"pays_distribution\" content=\"FR\"/>"), std::string::npos);
  // The prefix "+33" is written as "(+ 33)", and TelephoneDirect set to true selects the "Ligne
  // directe" label.
  EXPECT_NE(h.find("      <td>Ligne directe :</td>\r\n      <td><b>(+ 33) 2 99 00 00 00</b></td>"), std::string::npos) << h;
  // The name keeps its accents as they are and has only its angle brackets escaped. A second pass
  // of escaping would give "&amp;lt;". The description is treated differently: there "é" becomes
  // an entity and each CRLF gains a <br>.
  EXPECT_NE(h.find("<td><b>Zoé &lt;Lefèvre&gt;</b></td>"), std::string::npos) << "escaped once";
  EXPECT_NE(h.find("<p><b>Bonjour,<br>\r\nl'&eacute;cran a &lt; b &amp; c &gt; d<br>\r\nMerci</b></p>\r\n"), std::string::npos) << h;
  EXPECT_EQ(h.find("Envoi CBC direct</b>"), std::string::npos);
  // The direct form drops the description section, puts the "Envoi CBC direct" line in the
  // document and carries the ticket number in a meta tag.
  const std::string rapide = c->DocumentHtml(true, "T-7");
  EXPECT_EQ(rapide.find("Description du probl"), std::string::npos);
  EXPECT_NE(rapide.find("<p><b>Envoi CBC direct</b></p>"), std::string::npos);
  EXPECT_NE(rapide.find("<meta name=\"identifiant_saviste\" content=\"T-7\"/>"), std::string::npos);
  // Code 0 stands for no function. The header is still sent, as "0|" without the label although
  // LibelleFonctionDemande is still set, whereas the document leaves out its meta tag altogether.
  c->CodeFonctionDemande = 0;
  const auto e = c->EntetesPersonnalises();
  // The whole list is compared, so the order counts too. X-NTicket is present even with an empty
  // value.
  EXPECT_EQ(e, (std::vector<std::string>{"X-NClient: 123", "X-Gamme: SOLVARDKC", "X-Fonction: 0|", "X-PaysDistribution: FR",
                                         "X-LangueLogiciel: fr-FR", "X-NTicket: "}));
  EXPECT_EQ(c->DocumentHtml(false, "").find("name=\"fonction\""), std::string::npos);
}

TEST_F(CourrierAssistance, LongLinesAreBrokenAt998) {
  EXPECT_EQ(LimiterLongueurLignes("abc", 998), "abc");
  const std::string sansBlanc(2500, 'x');
  // Without a blank to break at, the text is cut hard at the limit: 998 + 998 + 504 = 2,500.
  EXPECT_EQ(LimiterLongueurLignes(sansBlanc, 998), std::string(998, 'x') + "\r\n" + std::string(998, 'x') + "\r\n" + std::string(504, 'x'));
  // 900 letters, a blank and 200 letters make 1,101 characters, over the limit. The break falls
  // after the blank, which stays at the end of the first line, so no character of the text is
  // lost.
  const std::string avecBlanc = std::string(900, 'a') + " " + std::string(200, 'b');
  EXPECT_EQ(LimiterLongueurLignes(avecBlanc, 998), std::string(900, 'a') + " \r\n" + std::string(200, 'b'));
  auto c = Demande();
  c->Description = sansBlanc;
  const std::string h = c->DocumentHtml(false, "");
  // "<p><b>" takes 6 of the 998 characters, leaving 992 for the first piece of the description.
  // The limit therefore applies to the finished document line, not to the description alone.
  EXPECT_NE(h.find("<p><b>" + std::string(992, 'x') + "\r\n" + std::string(998, 'x') + "\r\n"), std::string::npos)
      << "the first piece counts the paragraph's opening";
}

TEST_F(CourrierAssistance, ResultTexts) {
  IPtr<TResultat> r(Creer<TResultatContactAssistance>());
  static_cast<TResultatContactAssistance&>(*r).Message = "Envoi";
  EXPECT_EQ(FormaterTexteResultat(*r, true), "Envoi");
  IPtr<TResultatContactAssistance> a(Creer<TResultatContactAssistance>()), b(Creer<TResultatContactAssistance>());
  a->Message = "un";
  b->Message = "deux";
  r->AjouterSousResultat(IPtr<IResultat>(a.get()));
  r->AjouterSousResultat(IPtr<IResultat>(b.get()));
  // With true the sub-results are joined on one line by " - " inside brackets; with false they
  // follow a "Détail" heading, one a line, with CRLF. A result without sub-results is just its
  // message.
  EXPECT_EQ(FormaterTexteResultat(*r, true), "Envoi (Détail : un - deux)");
  EXPECT_EQ(FormaterTexteResultat(*r, false), "Envoi\r\n\r\nDétail :\r\n\r\nun\r\ndeux");
}

TEST_F(CourrierAssistance, ThroughTheContactApi) {
  testpki::TAutoriteTest autorite;
  assistancesimule::TOptionsServeurAssistance o;
  // Set before the server is built, because the options are handed to its constructor. The request
  // later takes the same key from o, so the two sides agree.
  o.CleApi = std::string(116, 'B');
  assistancesimule::TServeurAssistanceSimule serveur(autorite.EmettreServeur(), o);
  // Built from the authority that issued the server's certificate, and kept in scope until the
  // test ends so that it covers the whole exchange.
  TConfianceTest confiance(autorite);
  auto c = Demande();
  Joindre(*c);
  c->UrlContactAssistance = serveur.UrlApi();
  c->CleApi = o.CleApi;
  EXPECT_TRUE(c->EnvoyerMailAssistance(false, ""));
  EXPECT_EQ(serveur.Refus(), std::vector<std::string>{});
  EXPECT_EQ(Messages->Textes, std::vector<std::string>{"Votre demande a été envoyée avec succès."});
  const auto t = serveur.Televersements();
  // Five pieces and a zip were offered; three uploads remain, the zip first and then the pieces in
  // list order.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].Nom, "base.zip");
  EXPECT_EQ(t[0].Contenu, Zip);
  EXPECT_EQ(t[0].Plages.size(), 2u);
  EXPECT_EQ(t[1].Nom, "un.bin");
  EXPECT_EQ(t[2].Nom, "JournalEvenements.xml");
  EXPECT_EQ(t[2].Contenu, Juste);
  ASSERT_EQ(serveur.Mails().size(), 1u);
  const nlohmann::json m = serveur.Mails()[0];
  EXPECT_EQ(m["AdresseExpediteur"], "zoe@exemple.fr");
  EXPECT_EQ(m["AdresseDestinataire"], "assistance@tremalin.test");
  EXPECT_EQ(m["ClientId"], "123");
  EXPECT_EQ(m["NomProduit"], "SOLVARDKC");
  EXPECT_EQ(m["Sujet"], Info->GetNomProduit() + " - Client : 123 - SAV - Écran figé");
  std::string corps = c->DocumentHtml(false, "");
  // The document uses CRLF while the posted body has bare LF. Erasing the CR at i leaves the LF at
  // i, so the next search can start from the same place: "a\r\nb" is found at 1, becomes "a\nb",
  // and the loop ends.
  for (size_t i = 0; (i = corps.find("\r\n", i)) != std::string::npos;) corps.erase(i, 1);
  EXPECT_EQ(m["Corps"], corps);
  ASSERT_EQ(m["PiecesJointes"].size(), 3u);
  // The mail refers to its files by the identifiers given at upload, in upload order.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m["PiecesJointes"][i]["Identifiant"], t[i].Identifiant);
}

TEST_F(CourrierAssistance, ByMail) {
  TMagasinsTemporaires magasins;
  testpki::TAutoriteTest autorite{"Solvard SMTP Test CA"};
  // Takes one more OpenSSL reference before the certificate is handed to CreerContexte, because
  // autorite still needs its own to issue the server's identity below.
  X509_up_ref(autorite.Certificat());
  certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(autorite.Certificat()));
  const std::string boite = magasins.Dossier() + "/boite";
  fs::create_directories(boite);
  // The names must include "localhost", since that is the host name the client connects to and
  // checks against the certificate.
  auto identite = autorite.EmettreServeur({"localhost", "127.0.0.1"});
  const std::string cert = testpki::EcrireFichier(magasins.Dossier() + "/pki", "serveur.pem", identite.ChainePem());
  const std::string cle = testpki::EcrireFichier(magasins.Dossier() + "/pki", "serveur.key", identite.ClePem());
  TServeurSmtpPython serveur({"--certificat", cert, "--cle", cle, "--dossier", boite, "--mode", "starttls", "--utilisateur",
                              "jean", "--motdepasse", "secret"});
  ASSERT_NE(serveur.Port(), 0);
  TypeParametresSmtp parametres;
  TypeConfigSmtp& s = parametres.ConfigSmtp;
  s.Initialiser();
  s.NomServeur = "localhost";
  s.PortTcpServeur = serveur.Port();
  s.AvecAuthentification = true;
  s.Identifiant.Affecter("jean");
  s.MotDePasse.Affecter("secret");
  s.Confirmes = true;
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Poste Solvard", "poste@exemple.fr");
  e.Confirmes = true;
  parametres.ComptesExpediteur.InfoExpediteurs = {e};
  parametres.ComptesExpediteur.CompteUtilise = "poste@exemple.fr";

  auto c = Demande();
  Joindre(*c);
  c->MethodeEnvoi = me_Smtp;
  // The lambda captures parametres by reference, so parametres must outlive the request. It does:
  // it is declared before c and is therefore destroyed after it.
  c->ParametresEnvoi = [&] {
    TypeParametresEmail p;
    p.MethodeEnvoiEMail = CreerInterface<IMethodeEnvoiEMail, TMethodeSmtpAsync>(parametres);
    p.ConvertisseurEMail = CreerInterface<IConvertisseurEMail, TConvertisseurEMail>(parametres);
    return p;
  };
  ASSERT_TRUE(c->EnvoyerMailAssistance(false, "")) << (c->DernierResultat ? c->DernierResultat->GetMessage() : "");
  std::vector<std::string> fichiers;
  // The server leaves one .eml file for each mail it accepts, so the count also shows that the
  // message was not sent twice.
  for (const auto& f : fs::directory_iterator(boite))
    if (f.path().extension() == ".eml") fichiers.push_back(f.path().string());
  ASSERT_EQ(fichiers.size(), 1u);
  const auto lus = LireCourriersAvecPython(fichiers);
  ASSERT_EQ(lus.size(), 1u);
  const auto& m = lus[0];
  EXPECT_TRUE(m["defauts"].empty()) << m["defauts"].dump();
  EXPECT_EQ(m["sujet"], Info->GetNomProduit() + " - Client : 123 - SAV - Écran figé");
  EXPECT_EQ(m["a"], nlohmann::json::parse(R"([["","assistance@tremalin.test"]])"));
  EXPECT_EQ(m["de"], nlohmann::json::parse(R"([["Poste Solvard","poste@exemple.fr"]])"));
  std::map<std::string, std::string> entetes;
  for (const auto& h : m["entetes"]) entetes[h[0].get<std::string>()] = h[1].get<std::string>();
  EXPECT_EQ(entetes["X-NClient"], "123");
  EXPECT_EQ(entetes["X-Fonction"], "30|Emploi du temps");
  EXPECT_EQ(entetes["X-PaysDistribution"], "FR");
  EXPECT_EQ(entetes["X-LangueLogiciel"], "fr-FR");
  // Checked with count() because the value is empty: reading through operator[] would insert an
  // empty string and hide a header that is absent.
  EXPECT_EQ(entetes.count("X-NTicket"), 1u) << m["entetes"].dump();
  // One HTML body, the zip and three pieces. The empty file is kept here, unlike in the contact
  // API.
  ASSERT_EQ(m["parties"].size(), 5u) << m["parties"].dump();
  EXPECT_EQ(m["parties"][0]["type"], "text/html");
  EXPECT_NE(m["parties"][0]["texte"].get<std::string>().find("<meta name=\"ref_client\" content=\"123\"/>"), std::string::npos);
  EXPECT_NE(m["parties"][0]["texte"].get<std::string>().find("l'&eacute;cran a &lt; b &amp; c &gt; d"), std::string::npos);
  const std::vector<std::pair<std::string, std::string>> pieces = {
      {"base.zip", Zip}, {"vide.txt", ""}, {"un.bin", Un}, {"JournalEvenements.xml", Juste}};
  // Part 0 is the body, so attachment i is part i + 1. Comparing digests proves that the bytes
  // survive the mail encoding, CR, LF and NUL included.
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(m["parties"][i + 1]["nom"], pieces[i].first);
    EXPECT_EQ(m["parties"][i + 1]["sha256"], Sha256Hexa(pieces[i].second)) << pieces[i].first;
  }
  EXPECT_EQ(Messages->Textes.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The customer's details kept per user, the sending method and the completeness check.

class DemandeAssistanceStockee : public CourrierAssistance {
 protected:
  // The base SetUp must run first, since it creates Dossier. The registry is then directed to two
  // JSON files in that folder, so each test starts with nothing stored and what it writes goes
  // away with the folder.
  void SetUp() override {
    CourrierAssistance::SetUp();
    TRegistre::DefinirFichiersRuches(Dossier + "m.json", Dossier + "u.json");
  }
  // The hive files, the strategy calculator and the product options are shared by the whole
  // process, so they are put back before the folder is removed; otherwise the next test would
  // inherit them.
  void TearDown() override {
    TRegistre::DefinirFichiersRuches("", "");
    DefinirStrategieMethodeEnvoiCA(nullptr);
    OptionsCommunProduits() = {};
    CourrierAssistance::TearDown();
  }
  // Init() is what reads the stored details back, so a request made here sees what an earlier one
  // in the same test saved.
  std::unique_ptr<TCourrierAssistance> Nouvelle(TypeStrategieMethodeEnvoiCA AStrategie = SME_PermettreChoix) {
    auto c = std::make_unique<TCourrierAssistance>(Info, Sessions, CreerInterface<IAttente, TAttenteBloquante>(), AStrategie);
    c->Init();
    return c;
  }
};

TEST_F(DemandeAssistanceStockee, AFirstRunReadsNothingAndTheDetailsComeBackInTheNextRequest) {
  {
    auto c = Nouvelle();
    EXPECT_EQ(c->NumeroClient, "");
    EXPECT_TRUE(c->TelephoneDirect) << "true when nothing is stored";
    EXPECT_FALSE(c->VersionHebergee);
    EXPECT_EQ(c->MethodeEnvoiEffective(), me_Http);
    // Product, country and version are all part of the key, so details stored for one version are
    // not found under the key of another.
    EXPECT_EQ(c->ClefRegistre(), "Software\\Tremalin\\InfoCourrierAssistance\\Solvard\\FR\\" + Info->GetLibelleVersion());
    // The setters clean and store at once; there is no separate save. Outer blanks go, a phone
    // number keeps only its digits ("02 99-00 00 00" becomes "0299000000") and "+33" becomes "33".
    // The client number stays text, so "0042" keeps its zeros.
    c->SetNumeroClient("  0042 ");
    c->SetNomExpediteur(" Zoé Lefèvre ");
    c->SetVersionHebergee(true);
    c->SetTelephoneDirect(false);
    c->SetTelephone("02 99-00 00 00");
    c->SetTelephoneInd("+33");
    c->SetMethodeEnvoi(me_Smtp);
    c->SetNumTicket("  12-A3 ");  // not kept
  }
  auto c = Nouvelle();
  EXPECT_EQ(c->NumeroClient, "0042");
  EXPECT_EQ(c->NomExpediteur, "Zoé Lefèvre");
  EXPECT_TRUE(c->VersionHebergee);
  EXPECT_FALSE(c->TelephoneDirect);
  EXPECT_EQ(c->Telephone, "0299000000");
  EXPECT_EQ(c->PrefixeTelephone, "33");
  EXPECT_EQ(c->MethodeEnvoiEffective(), me_Smtp);
  EXPECT_EQ(c->NumTicket, "");
  TRegistre r;
  ASSERT_TRUE(r.OuvrirCleLectureSeule(c->ClefRegistre()));
  // A boolean is stored as "1" and the method by its enumerator's name, which makes that name part
  // of the stored format.
  EXPECT_EQ(r.LireChaine("VersionHebergee"), "1");
  EXPECT_EQ(r.LireChaine("MethodeEnvoiCourrier"), "me_Smtp");
}

TEST_F(DemandeAssistanceStockee, TheMethodFollowsTheStrategy) {
  struct TCas {
    const char* Nom;
    TypeStrategieMethodeEnvoiCA Strategie;
    TypeStrategieMethodeEnvoiCA Applicative;  // the registered calculator's answer (SME_Applicative: none)
    TypeMethodeEnvoi Choix;
    bool UrlTestVide;
    TypeMethodeEnvoi Attendue;
  };
  // A forced strategy overrides the user's choice, and an application strategy without a
  // calculator falls back to HTTP. When the choice is left open it is followed, except that HTTP
  // without an address turns into SMTP.
  for (const TCas& c : {TCas{"ForcedHttp", SME_ForcerEnvoiHttp, SME_Applicative, me_Smtp, false, me_Http},
                        TCas{"ApplicationWithoutCalculator", SME_Applicative, SME_Applicative, me_Smtp, false, me_Http},
                        TCas{"ApplicationLetsChoose", SME_Applicative, SME_PermettreChoix, me_Smtp, false, me_Smtp},
                        TCas{"ChoiceHttp", SME_PermettreChoix, SME_Applicative, me_Http, false, me_Http},
                        TCas{"ChoiceHttpWithoutAddress", SME_PermettreChoix, SME_Applicative, me_Http, true, me_Smtp}}) {
    SCOPED_TRACE(c.Nom);
    DefinirStrategieMethodeEnvoiCA(c.Applicative == SME_Applicative
                                       ? nullptr
                                       : IPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA>(
                                             Creer<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(c.Applicative)));
    OptionsCommunProduits().CourrierAssistance.urltestactive = c.UrlTestVide;
    auto d = Nouvelle(c.Strategie);
    d->SetMethodeEnvoi(c.Choix);
    EXPECT_EQ(d->MethodeEnvoiEffective(), c.Attendue);
    // Reset at the end of each pass, so that the test address of one row does not change the
    // method found in the next.
    OptionsCommunProduits() = {};
  }
}

TEST_F(DemandeAssistanceStockee, TheCompletenessCheckAnswersTheFirstMissingItem) {
  // Builds the smallest request that passes the check. The name and phone setters store what they
  // are given, so setting both again here stops a blank left by an earlier row from showing
  // through in a later one.
  auto complete = [this] {
    auto c = Nouvelle();
    c->SetNomExpediteur("Zoé");
    c->SetTelephone("0299000000");
    c->AdresseExpediteur = "zoe@exemple.fr";
    c->SetEmailContact("assistance@tremalin.test");
    c->Description = "Bonjour";
    return c;
  };
  EXPECT_EQ(complete()->VerificationConformiteInfos(), TECIAucun) << "no function table: the function is not asked";
  struct TCas {
    const char* Nom;
    std::function<void(TCourrierAssistance&)> Changer;
    TypeErreurConformiteInfos Attendue;
  };
  // Each row changes one thing in a valid request. A database file that is absent is an error
  // unless the base is sent from memory, a mobile number alone is enough, and a bad sender and an
  // empty recipient give the same answer.
  for (const TCas& c : {TCas{"MissingBase", [this](TCourrierAssistance& A) { A.NomBase = Dossier + "absente.db"; }, TECIBase},
                        TCas{"BaseFromMemory", [this](TCourrierAssistance& A) {
                               A.NomBase = Dossier + "absente.db";
                               A.EnvoiBaseMemoire = true;
                             }, TECIAucun},
                        TCas{"BlankDescription", [](TCourrierAssistance& A) { A.Description = " \r\n"; }, TECIDescription},
                        TCas{"NoName", [](TCourrierAssistance& A) { A.SetNomExpediteur(" "); }, TECINomExpediteur},
                        TCas{"NoPhone", [](TCourrierAssistance& A) { A.SetTelephone(""); }, TECITelephone},
                        TCas{"MobileOnly", [](TCourrierAssistance& A) {
                               A.SetTelephone("");
                               A.SetPortable("0600000000");
                             }, TECIAucun},
                        TCas{"BadSender", [](TCourrierAssistance& A) { A.AdresseExpediteur = "zoe@"; }, TECIEmail},
                        TCas{"NoRecipient", [](TCourrierAssistance& A) { A.SetEmailContact(""); }, TECIEmail}}) {
    SCOPED_TRACE(c.Nom);
    auto d = complete();
    c.Changer(*d);
    EXPECT_EQ(d->VerificationConformiteInfos(), c.Attendue);
  }
}

TEST_F(DemandeAssistanceStockee, AFunctionCodeAbsentFromTheTableChangesNothing) {
  auto c = Nouvelle();
  c->CodeFonctionDemande = 7;
  c->LibelleFonctionDemande = "avant";
  // An unknown code is ignored as a whole: neither the code nor its label moves, so the two stay a
  // matching pair.
  c->SetCodeFonctionDemande(999);  // this product has no function table
  EXPECT_EQ(c->CodeFonctionDemande, 7);
  EXPECT_EQ(c->LibelleFonctionDemande, "avant");
}

TEST_F(DemandeAssistanceStockee, AnIncompleteSmtpSettingFailsTheConnectionTestWithItsMessage) {
  // Called on the class, without any request. Empty settings make it return false and raise
  // exactly one message, which the recorder catches.
  EXPECT_FALSE(TCourrierAssistance::TestConnectionInternet(TypeParametresEmail{}, nullptr));
  ASSERT_EQ(Messages->Textes.size(), 1u);
  EXPECT_EQ(Messages->Textes[0], "Les paramètres d'envoi des e-mails sont incomplets.");
}
