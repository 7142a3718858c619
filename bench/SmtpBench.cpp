// Mails sent over one STARTTLS connection to a loopback aiosmtpd: our client against curl's SMTP
// client sending the same MIME texts in the same run (one curl command, one connection reused
// across its transfers). And the MIME composition of one attachment, which must stay linear.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "mail/ClientSmtp.h"
#include "mail/ConnexionSmtp.h"
#include "mail/CourrierHtml.h"
#include "mail/ServeurSmtpPython.h"
#include "platform/certstore/Magasin.h"
#include "testpki/TestPki.h"

namespace {

// Everything the two sending benchmarks share. The order in the constructor matters: the
// certificate stores are moved into the temporary directory before the test authority is added to
// ROOT, so the machine's own stores are left alone, and the server starts last because its command
// line names the certificate, key and mailbox made before it.
struct TEnvironnement {
  TEnvironnement() {
    char modele[] = "/tmp/bench-smtp-XXXXXX";
    // mkdtemp writes the generated name over the X characters, so modele has to be a writable
    // array and not a pointer to a literal.
    Dossier = mkdtemp(modele);
    Ancien = certstore::EmplacementsMagasins();
    certstore::DefinirEmplacementsMagasins({Dossier + "/utilisateur", Dossier + "/machine", ""});
    X509_up_ref(Autorite.Certificat());
    certstore::OuvrirMagasinSysteme("ROOT", false)->Ajouter(*certstore::CreerContexte(Autorite.Certificat()));
    auto s = Autorite.EmettreServeur({"localhost", "127.0.0.1"});
    Ca = testpki::EcrireFichier(Dossier + "/pki", "ca.pem", Autorite.CertificatPem());
    std::string cert = testpki::EcrireFichier(Dossier + "/pki", "serveur.pem", s.ChainePem());
    std::string cle = testpki::EcrireFichier(Dossier + "/pki", "serveur.key", s.ClePem());
    std::filesystem::create_directories(Dossier + "/boite");
    Serveur = std::make_unique<TServeurSmtpPython>(std::vector<std::string>{"--certificat", cert, "--cle", cle, "--dossier",
                                                                            Dossier + "/boite", "--utilisateur", "jean",
                                                                            "--motdepasse", "secret"});
  }
  ~TEnvironnement() {  // run at exit

    // The server stops while its certificate files and mailbox still exist, and the former store
    // locations come back before the directories that replaced them are deleted.
    Serveur.reset();
    certstore::DefinirEmplacementsMagasins(Ancien);
    std::filesystem::remove_all(Dossier);
  }
  std::string Dossier;
  // Path of the authority's certificate, for curl's cacert option; the same certificate is also in
  // the redirected ROOT store.
  std::string Ca;
  certstore::TEmplacementsMagasins Ancien;
  testpki::TAutoriteTest Autorite{"Solvard Bench CA"};
  std::unique_ptr<TServeurSmtpPython> Serveur;
};

// Built at the first call and kept until exit, so both sending benchmarks talk to the same server
// process. BM_CompositionMime never calls it and can run without a server.
TEnvironnement& Environnement() {
  static TEnvironnement e;
  return e;
}

// The number goes into the subject and the identifier, so mails built from different numbers
// differ, while both benchmarks, counting from 0, compose the same series.
std::string TexteMime(int ANumero) {
  TCourrierHtml c("NouvelleSectionBench" + std::to_string(ANumero));
  c.AjouterDestinatairesDeGenre({TypeNomEtAdresseEMail::Create("Jérôme", "jerome@exemple.fr")}, gdeDirect);
  c.FObjet = "Courrier n° " + std::to_string(ANumero);
  c.FIdentifiant = std::to_string(ANumero) + ".bench@exemple.fr";
  c.Finaliser(TCourrierHtml::GetDateRfc822());
  c.SetCorpsHtml("<html><body><p>Bonjour</p></body></html>");
  std::string piece(14000, 'x');
  // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating (i = 36
  // gives 252, i = 37 gives 259, kept as 3), so the attachment holds zero bytes and bytes above
  // 127 rather than plain text.
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 7);
  c.AjouterPieceJointe(piece, "piece.bin");
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
  std::string t;
  c.EntetesEtContenu(t, e);
  return t;
}

class TCallBackBench : public TObjetInterfacable, public ICallBackClientSmtp {
 public:
  explicit TCallBackBench(TypeCourriersSmtp ACourriers) : TObjetInterfacable(true), FCourriers(std::move(ACourriers)) {}
  // The swap hands over the whole batch without copying it and leaves the caller's former list
  // here. With an empty list passed in, a second request therefore gets no mail, so each iteration
  // needs a new callback.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override { ACourriers.swap(FCourriers); }
  void TraiterTrace(const std::string&) override {}
  void TraiterErreur(const std::string&) override { ++Erreurs; }
  void TraiterEchecCourrierEnvoye(const std::string&, const TypeCourrierSmtp&) override { ++Erreurs; }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override { ++Envoyes; }
  int Envoyes = 0, Erreurs = 0;

 private:
  TypeCourriersSmtp FCourriers;
};

// The mails are composed before the timed loop. What is timed is the callback with its batch, the
// client, the connection and the whole exchange.
void BM_ClientSmtp(benchmark::State& AEtat) {
  TEnvironnement& env = Environnement();
  TypeCourriersSmtp courriers;
  for (int i = 0; i < AEtat.range(0); ++i) {
    TypeCourrierSmtp c;
    c.Identifiant = std::to_string(i);
    c.Expediteur = TypeNomEtAdresseEMail::Create("", "zoe@exemple.fr");
    c.Destinataires[gdeDirect] = {TypeNomEtAdresseEMail::Create("", "jerome@exemple.fr")};
    c.Donnees = TexteMime(i);
    courriers.push_back(c);
  }
  TypeConfigSmtp config;
  config.Initialiser();
  config.NomServeur = "localhost";
  config.PortTcpServeur = env.Serveur->Port();
  // These must stay the credentials given to the server in TEnvironnement.
  config.AvecAuthentification = true;
  config.Identifiant.Affecter("jean");
  config.MotDePasse.Affecter("secret");
  config.Confirmes = true;
  // Resolved once, outside the loop, so that the name lookup is not part of the time.
  auto adresse = ResoudreAdresse("localhost", config.PortTcpServeur, 5000)[0];
  for (auto _ : AEtat) {
    auto callback = CreerInterface<TCallBackBench, TCallBackBench>(courriers);
    TClientSmtp client(config, callback, "bench");
    TConnexionTcpSmtp connexion(adresse);
    connexion.Executer(client);
    if (callback->Envoyes != AEtat.range(0)) AEtat.SkipWithError("mails not sent");
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void BM_CurlSmtp(benchmark::State& AEtat) {
  TEnvironnement& env = Environnement();
  std::string dossier = env.Dossier + "/curl";
  std::filesystem::create_directories(dossier);
  // One command line would be too long for the shell: the transfers go in a curl configuration
  // file. "next" resets every option, so each transfer repeats them; the connection is reused.
  std::string config = dossier + "/curl.conf";
  {
    // The enclosing block closes this stream, which flushes the configuration to disk before curl
    // reads it.
    std::ofstream f(config);
    for (int i = 0; i < AEtat.range(0); ++i) {
      std::string eml = dossier + "/" + std::to_string(i) + ".eml";
      std::ofstream(eml, std::ios::binary) << TexteMime(i);
      if (i) f << "next\n";
      f << "silent\nssl-reqd\ncacert = \"" << env.Ca << "\"\nuser = \"jean:secret\"\nurl = \"smtp://localhost:"
        << env.Serveur->Port() << "/bench\"\nmail-from = \"zoe@exemple.fr\"\nmail-rcpt = \"jerome@exemple.fr\"\nupload-file = \""
        << eml << "\"\n";
    }
  }
  // Each timed run also pays for starting the shell and the curl process, spread over all the
  // mails of the batch.
  std::string commande = "curl -K '" + config + "'";
  for (auto _ : AEtat)
    if (std::system(commande.c_str()) != 0) AEtat.SkipWithError("curl failed");
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

void BM_CompositionMime(benchmark::State& AEtat) {
  std::string piece(static_cast<size_t>(AEtat.range(0)), 'y');
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create("Zoé", "zoe@exemple.fr");
  for (auto _ : AEtat) {
    TCourrierHtml c("B");
    c.SetCorpsHtml("<p>x</p>");
    c.AjouterPieceJointe(piece, "gros.bin");
    std::string t;
    c.EntetesEtContenu(t, e);
    benchmark::DoNotOptimize(t.data());
  }
  // Counts the raw attachment bytes, not the longer encoded text.
  AEtat.SetBytesProcessed(AEtat.iterations() * AEtat.range(0));
  AEtat.SetComplexityN(AEtat.range(0));
}

}  // namespace

BENCHMARK(BM_ClientSmtp)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CurlSmtp)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// 1 MiB and 10 MiB: a linear composition takes about ten times longer on the second, and
// Complexity fits the times to that model using the N set in the benchmark.
BENCHMARK(BM_CompositionMime)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
