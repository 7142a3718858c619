/*
 * Resolves a server name under a deadline, then carries one SMTP conversation over a TCP channel.
 * Executer builds a sequencer as a local object and runs its loop on the calling thread, while a
 * subscriber turns channel events into calls on the engine. The engine's output comes back through
 * Ecrire, which counts each write until its completion is reported. Conclure is tried after
 * openings, receptions, write completions and idle periods, and closes the channel once the engine
 * has finished and that count is zero.
 */
#include "mail/ConnexionSmtp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "ipc/SequenceurCommunication.h"
#include "mail/PointDAttacheSockets.h"
#include "net/UtilitairesWinsock.h"
#include "platform/ipc/CanalTcp.h"
#include "platform/rtl/Format.h"

std::string TAdresseServeurSmtp::EnTexte() const { return TexteAdresseSocket(Adresse); }

namespace {

// The resolver's result, shared with its thread: a resolution that outlives the deadline finishes
// on its own and frees what it used.
struct TResolution {
  // Guards the three result fields below, which the resolver thread writes and ResoudreAdresse
  // reads.
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Finie = false;
  std::string Erreur;
  std::vector<TAdresseServeurSmtp> Adresses;
};

TAdresseServeurSmtp AdresseServeur(const TAdresseSocket& AAdresse) {
  TAdresseServeurSmtp s;
  s.Adresse = AAdresse;
  // Families other than AF_INET get the IPv6 length, which is why ResoudreAdresse drops an address
  // that is neither.
  s.Longueur = AAdresse.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  return s;
}

}  // namespace

std::vector<TAdresseServeurSmtp> ResoudreAdresse(const std::string& AHote, uint16_t APort, int64_t ADelaiMs) {
  auto r = std::make_shared<TResolution>();
  // The thread holds its own reference to r and copies of the host and port, so it can finish
  // after the caller has timed out and gone.
  std::thread([r, hote = AHote, port = std::to_string(APort)] {
    std::vector<TAdresseServeurSmtp> adresses;
    std::string erreur;
    try {
      const TTabAdressesSocket trouvees = ResoudreNomDns(hote, port, 0, AF_UNSPEC, SOCK_STREAM, 0);
      const TAdresseSocket& premiere = PremiereAdresseIPv4(trouvees);
      adresses.push_back(AdresseServeur(premiere));
      // The preferred address is already in the list and is recognised here by its place in
      // memory, not its value. Found as v6 A, v4 B, v6 C, the list becomes B, A, C.
      for (const TAdresseSocket& a : trouvees)
        if (&a != &premiere && (a.ss_family == AF_INET || a.ss_family == AF_INET6)) adresses.push_back(AdresseServeur(a));
      if (premiere.ss_family != AF_INET && premiere.ss_family != AF_INET6) adresses.erase(adresses.begin());
    } catch (const std::exception& e) {
      erreur = e.what();
    }
    std::lock_guard<std::mutex> v(r->Verrou);
    r->Erreur = std::move(erreur);
    r->Adresses = std::move(adresses);
    r->Finie = true;
    r->Condition.notify_all();
  }).detach();
  std::unique_lock<std::mutex> v(r->Verrou);
  // The predicate absorbs spurious wake-ups, and also notices a result stored before the wait
  // began. On time-out the thread is left to end by itself.
  if (!r->Condition.wait_for(v, std::chrono::milliseconds(ADelaiMs), [&] { return r->Finie; }))
    throw EEMail(FormatRes(ConnexionSmtp_RS_NomNonResolu_SS, {AHote, std::string("délai dépassé")}));
  if (!r->Erreur.empty()) throw EEMail(r->Erreur);
  if (r->Adresses.empty()) throw EEMail(FormatRes(ConnexionSmtp_RS_NomNonResolu_SS, {AHote, std::string("aucune adresse")}));
  return r->Adresses;
}

// What the sequencer reports, handed to the engine.
class TAbonneConnexionSmtp : public TInterfacedObject, public IAbonneCommunication {
 public:
  explicit TAbonneConnexionSmtp(TConnexionTcpSmtp& AConnexion) : FConnexion(AConnexion) {}
  void TraiterActivation() override { FConnexion.FClient->SurActivation(); }
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(THandle ACanal, const std::string& ANomCanal) override {
    FConnexion.FCanal = ACanal;
    FConnexion.FOuvert = true;
    FConnexion.FDescription = ANomCanal;
    FConnexion.FClient->SurOuverture();
    FConnexion.Conclure();
  }
  void TraiterFermetureCanal(THandle) override {
    // The flag is cleared before the engine hears of the closing, so anything it writes in
    // response is dropped by Ecrire. A channel that never opened is not reported as closed.
    bool etaitOuvert = FConnexion.FOuvert;
    FConnexion.FOuvert = false;
    if (etaitOuvert && !FErreurSignalee) FConnexion.FClient->SurFermeture();
  }
  void TraiterEnvoiDonnees(THandle, int32_t) override {
    --FConnexion.FEcrituresEnCours;
    FConnexion.Conclure();
  }
  void TraiterReceptionDonnees(THandle, TOctets& ADonnees) override {
    std::string octets(ADonnees.begin(), ADonnees.end());
    ADonnees.clear();
    FConnexion.FClient->SurReception(octets);
    FConnexion.Conclure();
  }
  void TraiterErreur(THandle, const std::string& AMessage, TypeGraviteErreurCommunication) override {
    // The first failure speaks for the connection; the closing that follows adds nothing.
    if (FErreurSignalee) return;
    FErreurSignalee = true;
    FConnexion.FClient->SurErreur(FormatRes(ConnexionSmtp_RS_EchecConnexion_SS, {FConnexion.FAdresse.EnTexte(), AMessage}));
  }
  void TraiterTrace(const std::string&) override {}

 private:
  TConnexionTcpSmtp& FConnexion;
  bool FErreurSignalee = false;
};

// The sequencer's idle period: the engine's time-out watch.
class TParamVeilleSmtp : public TParamOperationOverlapped {
 public:
  explicit TParamVeilleSmtp(TConnexionTcpSmtp& AConnexion) : FConnexion(AConnexion) {}
  void Terminer(uint32_t ACodeErreur, uint32_t) override {
    // A completion for any other reason is not an idle period and must not run the watch.
    if (ACodeErreur != WAIT_TIMEOUT) return;
    FConnexion.FClient->VerifierDelai();
    FConnexion.Conclure();
  }

 private:
  TConnexionTcpSmtp& FConnexion;
};

TConnexionTcpSmtp::~TConnexionTcpSmtp() = default;

void TConnexionTcpSmtp::Ecrire(const std::string& AOctets) {
  if (!FSequenceur || !FOuvert || AOctets.empty()) return;
  // Counted before the request is made, so that Conclure cannot see zero while this write is
  // pending.
  ++FEcrituresEnCours;
  FSequenceur->DemanderEnvoiDonnees(FCanal, TOctets(AOctets.begin(), AOctets.end()), 1);
}

void TConnexionTcpSmtp::Fermer() {
  FFermetureDemandee = true;
  // Closes at once if no write is pending; otherwise the flag stays set and the last write
  // completion closes.
  Conclure();
}

void TConnexionTcpSmtp::Conclure() {
  if (!FSequenceur || !FOuvert || FEcrituresEnCours > 0) return;
  if (!FFermetureDemandee && !FClient->EstTermine()) return;
  FSequenceur->DemanderFermetureCanal(FCanal, {}, gecPonctuelle);
}

void TConnexionTcpSmtp::Executer(TClientSmtp& AClient) {
  FClient = &AClient;
  AClient.SetTransport(this);
  IPtr<IPointDAttacheCanauxCommunication> point(
      new TPointDAttacheClientSocket(reinterpret_cast<const sockaddr*>(&FAdresse.Adresse), FAdresse.Longueur));
  IPtr<IAbonneCommunication> abonne = CreerInterface<IAbonneCommunication, TAbonneConnexionSmtp>(*this);
  TSequenceurCommunication sequenceur(point, abonne, false);
  sequenceur.ParamCommandes = new TParamVeilleSmtp(*this);
  sequenceur.SetDelai(FPeriodeMs);
  FSequenceur = &sequenceur;
  // Declared after the sequencer, so it is destroyed first, on normal exit and on exceptions
  // alike. It clears FSequenceur, after which Ecrire and Conclure do nothing instead of reaching a
  // dead local.
  struct TFin {
    TConnexionTcpSmtp& C;
    TSequenceurCommunication& S;
    ~TFin() {
      C.FSequenceur = nullptr;
      C.FOuvert = false;
      S.DetruireParamCommandes();
    }
  } fin{*this, sequenceur};
  sequenceur.Initialiser();
  try {
    sequenceur.Boucler();
  } catch (...) {
    sequenceur.Finaliser();
    throw;
  }
  sequenceur.Finaliser();
}
