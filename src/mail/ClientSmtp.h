#pragma once
// The SMTP client engine: one conversation on one connection sends a series of mails, with TLS
// (implicit, or started by STARTTLS) and authentication as the settings ask. The conversation is
// one enumeration of states and one transition function; replies line up with the commands that
// wait for them in a queue, which is what lets pipelined commands leave in one write.
//
// The engine owns no socket: a connection (ConnexionSmtp.h for TCP, or a test's script) calls
// SurOuverture, SurReception, SurFermeture, SurErreur and, when idle, VerifierDelai; the engine
// writes through ITransportSmtp. Everything runs on one thread except DemanderInterruption.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "mail/TypesEMail.h"
#include "net/ContexteSecuriteTLS.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(ClientSmtp_RS_EchecEchange, "Echec de l'échange avec le serveur de messagerie. Message du serveur :");
RESOURCESTRING(ClientSmtp_RS_DelaiDepasse, "Délai d'attente dépassé, le serveur SMTP n'a pas répondu.");
RESOURCESTRING(ClientSmtp_RS_Interruption_S, "L'envoi de courriers électroniques a été interrompu (%s)");
RESOURCESTRING(ClientSmtp_RS_MethodeAuthNonSupportee, "Le serveur SMTP ne supporte pas la méthode d'authentification choisie.");
RESOURCESTRING(ClientSmtp_RS_AdresseIncorrecte_S, "Adresse e-mail incorrecte \"%s\"");
RESOURCESTRING(ClientSmtp_RS_StartTlsAbsent,
               "Le serveur SMTP ne propose pas de chiffrement (STARTTLS) : l'envoi est abandonné pour ne pas transmettre "
               "d'informations en clair.");
RESOURCESTRING(ClientSmtp_RS_ConnexionFermee, "La connexion avec le serveur de messagerie a été fermée.");
RESOURCESTRING(ClientSmtp_RS_ReponseTropLongue,
               "La réponse du serveur de messagerie est trop longue : l'échange est abandonné.");

// Bounds of what a server may send for one reply: a line (512 octets in RFC 5321, with a wide
// margin for servers that write long texts) and a whole reply with its continuation lines.
inline constexpr size_t TAILLE_MAX_LIGNE_REPONSE_SMTP = 4096;
inline constexpr size_t TAILLE_MAX_REPONSE_SMTP = 65536;

class ICallBackClientSmtp : public virtual IInterface {
 public:
  VR_INTERFACE(ICallBackClientSmtp, "{44D1ECA4-0F04-4800-ABA2-EBD750ABFF80}");
  virtual void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) = 0;
  virtual void TraiterTrace(const std::string& ATrace) = 0;
  virtual void TraiterErreur(const std::string& AMessage) = 0;
  virtual void TraiterEchecCourrierEnvoye(const std::string& AMessage, const TypeCourrierSmtp& ACourrier) = 0;
  virtual void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) = 0;
};

class ITransportSmtp {
 public:
  virtual ~ITransportSmtp() = default;
  virtual void Ecrire(const std::string& AOctets) = 0;
  // Closes the connection (no more events but SurFermeture may follow).
  virtual void Fermer() = 0;
};

enum TypeMethodeAuthSmtp : uint8_t { masPlain, masLogin, masOauthBearer, masXOAuth2 };
using TypeMethodesAuthSmtp = uint8_t;  // bit i: method i

enum class TypeEtatSmtp : uint8_t {
  esConnexion,       // waiting for the TCP connection
  esTls,             // TLS handshake (implicit, or after STARTTLS)
  esAnnonce,         // waiting for the greeting
  esEhlo,            // EHLO/HELO sent
  esStartTls,        // STARTTLS sent
  esAuth,            // AUTH exchange
  esCourriers,       // envelope, DATA and texts
  esVidange,         // a cancel: replies still owed are consumed, then QUIT
  esQuit,            // QUIT sent
  esFin,             // closed
};

const char* NomEtatSmtp(TypeEtatSmtp AEtat);

// "<address>", "<address> SMTPUTF8"-free: the path of an address on the wire. Without SMTPUTF8 the
// domain goes to its IDNA form and a non-ASCII local part is refused.
std::string FormaterChemin(const std::string& AAdresse, bool ASmtpUtf8);
// Dot-stuffing of a mail text and its terminating line.
std::string TexteDonneesSmtp(const std::string& ADonnees);
// The trace form of a command or reply: CR as "<cr>", LF as "<lf>" and a line break.
std::string FormeVisible(const std::string& ATexte);

class TClientSmtp {
 public:
  TClientSmtp(const TypeConfigSmtp& AConfig, IPtr<ICallBackClientSmtp> ACallBack, std::string ANomMachine);
  ~TClientSmtp();
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;

  void SetTransport(ITransportSmtp* ATransport) { FTransport = ATransport; }
  const TypeConfigSmtp& Config() const { return FConfig; }

  // Events of the connection.
  void SurActivation();
  void SurOuverture();
  void SurReception(const std::string& AOctets);
  void SurFermeture();
  void SurErreur(const std::string& AMessage);
  // Time-out watch: called whenever the connection has been idle a while, and after every
  // reception. Each reply has its deadline from the moment it is awaited: bytes that do not end it
  // do not extend it.
  void VerifierDelai();

  // From any thread.
  void DemanderInterruption(const std::string& AMessage);
  [[nodiscard]] bool InterruptionDemandee() const { return FInterruptionDemandee.load(std::memory_order_acquire); }

  bool EstTermine() const { return FEtat == TypeEtatSmtp::esFin; }
  TypeEtatSmtp Etat() const { return FEtat; }
  bool SupportePipeLining() const { return FSupportePipeLining; }

 private:
  enum class TypeAttente : uint8_t { taAnnonce, taEhlo, taStartTls, taAuth, taAuthLogin1, taAuthLogin2, taAuthOAuth, taMail, taRcpt, taData, taTexte, taRset, taQuit };
  struct TAttente {
    TypeAttente Genre;
    std::string Code;  // "250", "235"...
  };

  void Transition(TypeEtatSmtp AEtat);
  void Pompe();
  void VerifierInterruption();
  void TraiterLigne(const std::string& ALigne);
  void TraiterReponse(const TAttente& AAttente, const std::string& ACode, const std::string& AMessage);
  void Commande(const std::string& ACommande, TypeAttente AGenre, const std::string& ACode, bool AMasquer = false);
  void Vider();
  void EnvoyerEhlo();
  void ApresEhlo();
  void DebuterAuth();
  void CourrierSuivantOuQuit();
  void EnvoyerQuit();
  void AnalyserCapacite(const std::string& ATexte);
  TypeMethodeAuthSmtp ChoisirMethodeAuth();
  bool CourrierSuivant(TypeCourrierSmtp& ACourrier);
  void EchecCourrierCourant(const std::string& AMessage);
  void Annuler(bool ADefinitif, const std::string& AErreur);
  void SignalerErreur(const std::string& AMessage);
  void Tracer(const std::string& ATexte);
  void DebuterTLS();
  void Ecrire(const std::string& AOctets);

  TypeConfigSmtp FConfig;
  IPtr<ICallBackClientSmtp> FCallBack;
  std::string FNomMachine;
  ITransportSmtp* FTransport = nullptr;
  TypeEtatSmtp FEtat = TypeEtatSmtp::esConnexion;
  IPtr<IContexteSecuriteTLS> FContexteSecurite;
  bool FTlsApresStartTls = false;
  TypeCourriersSmtp FCourriers;
  size_t FIndiceProchainCourrier = 0;
  bool FCourrierEnCours = false;
  TypeCourrierSmtp FCourrier;
  bool FEchecCourrier = false;      // the mail in progress failed: its replies still owed are consumed
  bool FEchecPrecedent = false;     // RSET before the next mail
  std::deque<std::string> FRcptAEnvoyer;  // without pipelining, one RCPT TO per reply
  std::string FMessageEchec;
  std::deque<TAttente> FAttentes;
  std::string FLignesSuite;         // continuation lines of the reply being read
  int64_t FDebutAttenteReponse = 0; // when the oldest reply still owed began to be awaited
  bool FESmtp = false;
  bool FSupportePipeLining = false;
  bool FSupporteStartTLS = false;
  bool FSupporteSmtpUtf8 = false;
  bool FSupporte8BitMime = false;
  bool FAnnonceAuth = false;
  bool FApresQuit = false;
  bool FEhloApresStartTls = false;
  bool FFermetureDemandee = false;
  bool FInterrompu = false;
  TypeMethodesAuthSmtp FMethodesAuthAcceptees = 0;
  TypeMethodesAuthSmtp FMethodesAuthSupportees = 0;
  TypeMethodeAuthSmtp FMethodeAuth = masPlain;
  std::atomic<bool> FInterruptionDemandee{false};
  std::mutex FVerrouInterruption;
  std::string FMessageInterruption;
  std::string FDonneesRecues;
  std::string FEnAttenteEcriture;
};
