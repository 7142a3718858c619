/*
 * Drives one SMTP session as a state machine fed by transport events: opening, received bytes,
 * closing, errors and time checks. A command joins the output, through the TLS context once there
 * is one, and the code expected in reply joins a first-in first-out list. Received bytes are cut
 * into lines, grouped into replies and matched with the head of that list. The reply then picks
 * the next step: EHLO, STARTTLS when encryption is wanted, authentication, the mails supplied by
 * the callback, QUIT. Steps queue their bytes, and Pompe hands them to the transport once the
 * event has been handled.
 */
#include "mail/ClientSmtp.h"

#include <algorithm>

#include "platform/rtl/Base64.h"
#include "platform/rtl/Format.h"
#include "platform/thread/Horloge.h"

namespace {

constexpr const char* MASQUE = "********";

bool EstAscii(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

int64_t Maintenant() { return HorlogeCourante().TickCountMs(); }

// A refused exchange or an address that cannot be used. Thrown while a reply is handled, it
// reaches SurReception, which reports it and leaves with QUIT when the connection can still carry
// one; thrown while an envelope is built, it fails that mail alone.
class ESmtp : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "ESmtp"; }
};

// A server that sends more than a reply may hold: nothing it says can be trusted any more.
class ESmtpReponseTropLongue : public ESmtp {
 public:
  ESmtpReponseTropLongue() : ESmtp(LoadResString(ClientSmtp_RS_ReponseTropLongue)) {}
  const char* ClassName() const noexcept override { return "ESmtpReponseTropLongue"; }
};

// The message of the exception carries the whole address, not the domain alone, so that the user
// can tell which recipient or sender is wrong.
std::string Idna(const std::string& ADomaine, const std::string& AAdresse) {
  std::string r;
  if (!DomaineEnIdna(ADomaine, r)) throw ESmtp(FormatRes(ClientSmtp_RS_AdresseIncorrecte_S, {AAdresse}));
  return r;
}

bool EstChiffre(char C) { return C >= '0' && C <= '9'; }

}  // namespace

const char* NomEtatSmtp(TypeEtatSmtp AEtat) {
  switch (AEtat) {
    case TypeEtatSmtp::esConnexion: return "Connexion";
    case TypeEtatSmtp::esTls: return "TLS";
    case TypeEtatSmtp::esAnnonce: return "Annonce";
    case TypeEtatSmtp::esEhlo: return "EHLO";
    case TypeEtatSmtp::esStartTls: return "STARTTLS";
    case TypeEtatSmtp::esAuth: return "AUTH";
    case TypeEtatSmtp::esCourriers: return "Courriers";
    case TypeEtatSmtp::esVidange: return "Vidange";
    case TypeEtatSmtp::esQuit: return "QUIT";
    case TypeEtatSmtp::esFin: return "Fin";
  }
  return "?";
}

// An ASCII address, the empty one included ("<>"), is written as it is, and so is any other when
// SMTPUTF8 is in use. Otherwise only the domain after the last "@" is converted, and an address
// that has no "@" or whose local part is not ASCII is refused by an exception.
std::string FormaterChemin(const std::string& AAdresse, bool ASmtpUtf8) {
  if (EstAscii(AAdresse) || ASmtpUtf8) return "<" + AAdresse + ">";
  size_t a = AAdresse.rfind('@');
  if (a == std::string::npos) throw ESmtp(FormatRes(ClientSmtp_RS_AdresseIncorrecte_S, {AAdresse}));
  std::string local = AAdresse.substr(0, a);
  // A local part is the recipient's own: it cannot be converted, only carried by SMTPUTF8.
  if (!EstAscii(local)) throw ESmtp(FormatRes(ClientSmtp_RS_AdresseIncorrecte_S, {AAdresse}));
  return "<" + local + "@" + Idna(AAdresse.substr(a + 1), AAdresse) + ">";
}

// Prepares a mail's text for DATA: a line that starts with a dot gets a second one, so that it
// cannot be read as the end of the text, then the closing line "." is added. "a\r\n.b" becomes
// "a\r\n..b\r\n.\r\n"; an empty text becomes "\r\n.\r\n".
std::string TexteDonneesSmtp(const std::string& ADonnees) {
  std::string r;
  r.reserve(ADonnees.size() + ADonnees.size() / 64 + 8);
  // The first line has no "\r\n" before it, so the search below would miss its dot.
  if (!ADonnees.empty() && ADonnees[0] == '.') r += '.';
  size_t debut = 0;
  // The search resumes after the dot it found, at p + 3, so the "\r\n" that may follow it is still
  // seen: in "\r\n.\r\n.x" both dots are doubled.
  for (size_t p = ADonnees.find("\r\n.", 0); p != std::string::npos; p = ADonnees.find("\r\n.", p + 3)) {
    r.append(ADonnees, debut, p + 3 - debut);
    r += '.';
    debut = p + 3;
  }
  r.append(ADonnees, debut, std::string::npos);
  // The closing dot must stand alone on its line, so the text is first given a line end when it
  // has none; one already there is not doubled, which would add an empty line to the mail.
  if (r.size() < 2 || r.compare(r.size() - 2, 2, "\r\n") != 0) r += "\r\n";
  return r + ".\r\n";
}

// Makes line ends readable in the trace: "a\r\nb\r\n" gives "a<cr><lf>", a real line break, then
// "b<cr><lf>". The break after the last "<lf>" is dropped because the trace entry ends there.
std::string FormeVisible(const std::string& ATexte) {
  std::string r;
  for (char c : ATexte) {
    if (c == '\r')
      r += "<cr>";
    else if (c == '\n')
      r += "<lf>\r\n";
    else
      r += c;
  }
  if (r.size() >= 2 && r.compare(r.size() - 2, 2, "\r\n") == 0) r.resize(r.size() - 2);
  return r;
}

// The accepted methods are kept as a bit mask, one bit per TypeMethodeAuthSmtp value: password
// settings allow PLAIN and LOGIN, the others OAUTHBEARER and XOAUTH2. A mask of 0 means that no
// authentication is attempted.
TClientSmtp::TClientSmtp(const TypeConfigSmtp& AConfig, IPtr<ICallBackClientSmtp> ACallBack, std::string ANomMachine)
    : FConfig(AConfig), FCallBack(std::move(ACallBack)), FNomMachine(std::move(ANomMachine)) {
  FConfig.VerifierComplet();
  std::transform(FNomMachine.begin(), FNomMachine.end(), FNomMachine.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // EHLO and HELO need a name after them.
  if (FNomMachine.empty()) FNomMachine = "localhost";
  if (FConfig.AvecAuthentification)
    FMethodesAuthAcceptees = FConfig.GenreAuthentification == gasIdentifiantMotDePasse ? ((1 << masPlain) | (1 << masLogin))
                                                                                        : ((1 << masOauthBearer) | (1 << masXOAuth2));
  // Authentication methods are announced only in the reply to EHLO, so EHLO is used even when the
  // greeting does not mention ESMTP.
  if (FMethodesAuthAcceptees) FESmtp = true;
}

TClientSmtp::~TClientSmtp() = default;

// A transition to the current state is not traced: CourrierSuivantOuQuit asks for the same state
// again at the start of each mail.
void TClientSmtp::Transition(TypeEtatSmtp AEtat) {
  if (AEtat == FEtat) return;
  Tracer(std::string("[Etat] ") + NomEtatSmtp(FEtat) + " -> " + NomEtatSmtp(AEtat));
  FEtat = AEtat;
}

void TClientSmtp::Tracer(const std::string& ATexte) {
  if (FCallBack) FCallBack->TraiterTrace(ATexte);
}

// Once QUIT has been queued the fate of the mails is settled, so a late error goes to the trace
// and is not reported to the callback.
void TClientSmtp::SignalerErreur(const std::string& AMessage) {
  if (FApresQuit)
    Tracer("Exception ignorée : " + AMessage);
  else if (FCallBack)
    FCallBack->TraiterErreur(AMessage);
}

// Only leaves a request, which VerifierInterruption takes up at the next Pompe or SurReception;
// nothing of the session is touched here, so another thread may call it. The message is written
// before the flag is raised, so whoever sees the flag finds the message.
void TClientSmtp::DemanderInterruption(const std::string& AMessage) {
  {
    std::lock_guard<std::mutex> verrou(FVerrouInterruption);
    FMessageInterruption = FormatRes(ClientSmtp_RS_Interruption_S, {AMessage});
  }
  FInterruptionDemandee.store(true, std::memory_order_release);
}

// The time spent connecting counts against the reply deadline too.
void TClientSmtp::SurActivation() { FDebutAttenteReponse = Maintenant(); }

// With implicit TLS the handshake comes first and the greeting is added to the replies owed only
// once the tunnel is up; otherwise the greeting is awaited at once. The final Pompe sends the
// first handshake bytes, if any.
void TClientSmtp::SurOuverture() {
  FDebutAttenteReponse = Maintenant();
  if (FConfig.TLSImplicite && !FConfig.SansChiffrement) {
    FTlsApresStartTls = false;
    try {
      DebuterTLS();
    } catch (const std::exception& E) {
      SignalerErreur(E.what());
      Annuler(true, "");
      return;
    }
    Transition(TypeEtatSmtp::esTls);
  } else {
    FAttentes.push_back({TypeAttente::taAnnonce, "220"});
    Transition(TypeEtatSmtp::esAnnonce);
  }
  Pompe();
}

// A context already there is kept, so a handshake is never started twice. From here on Ecrire
// encrypts, which is why callers queue no command until SurReception sees the handshake complete.
void TClientSmtp::DebuterTLS() {
  if (FContexteSecurite) return;
  Tracer("(Négociation TLS)");
  FDebutAttenteReponse = Maintenant();
  FContexteSecurite = CreerContexteSecuriteTLS(
      CreerIdentificationTLSClient(FConfig.NomServeur, FConfig.AccepterAnciennesVersionsTLS, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  FContexteSecurite->Demarrer();
}

void TClientSmtp::Ecrire(const std::string& AOctets) {
  if (FContexteSecurite)
    FContexteSecurite->Chiffrer(AOctets);
  else
    FEnAttenteEcriture += AOctets;
}

// Collects what the TLS context has produced, handshake bytes as well as encrypted commands,
// behind any clear bytes still queued, so the order of sending is kept. Without a transport the
// bytes stay queued.
void TClientSmtp::Vider() {
  if (FContexteSecurite) FEnAttenteEcriture += FContexteSecurite->ExtraireDonneesAEnvoyer();
  if (FEnAttenteEcriture.empty() || !FTransport) return;
  Tracer(Format("-> %d octets émis", {static_cast<int64_t>(FEnAttenteEcriture.size())}));
  std::string o;
  // The queue is emptied before the write, so a call that comes back here during it cannot send
  // the same bytes twice.
  o.swap(FEnAttenteEcriture);
  FTransport->Ecrire(o);
}

// Queues a command and the reply it expects; replies come back in the order of the commands, so
// the two must always be added together. A mail's text is traced by its size only and gets no line
// end, as TexteDonneesSmtp has already closed it.
void TClientSmtp::Commande(const std::string& ACommande, TypeAttente AGenre, const std::string& ACode, bool AMasquer) {
  std::string trace;
  if (AGenre == TypeAttente::taTexte) {
    trace = Format("(%d octets de texte)", {static_cast<int64_t>(ACommande.size())});
  } else if (AMasquer) {
    // The method stays readable and the secret does not: "AUTH PLAIN AGpv" is traced as "AUTH
    // PLAIN ********". An answer to a LOGIN challenge has no "AUTH " prefix and is masked whole.
    size_t dernier = ACommande.rfind(' ');
    trace = (ACommande.rfind("AUTH ", 0) == 0 && dernier != std::string::npos ? ACommande.substr(0, dernier + 1) : std::string()) +
            MASQUE + "\r\n";
  } else {
    trace = ACommande + "\r\n";
  }
  Tracer(">> " + FormeVisible(trace));
  Ecrire(AGenre == TypeAttente::taTexte ? ACommande : ACommande + "\r\n");
  // Its reply is awaited from now, unless an older reply is still owed (its deadline stands).
  if (FAttentes.empty()) FDebutAttenteReponse = Maintenant();
  FAttentes.push_back({AGenre, ACode});
}

// FInterrompu makes a request count once, although the flag stays raised. The stop is not a
// definitive one: the mails left are reported as failed, then the session ends with QUIT when the
// connection allows it.
void TClientSmtp::VerifierInterruption() {
  if (FInterruptionDemandee.load(std::memory_order_acquire) && !FInterrompu && FEtat != TypeEtatSmtp::esFin) {
    FInterrompu = true;
    std::string message;
    {
      std::lock_guard<std::mutex> verrou(FVerrouInterruption);
      message = FMessageInterruption;
    }
    SignalerErreur(message);
    Annuler(false, "");
  }
}

// Sends what the steps have queued, after looking for a stop request so that its QUIT leaves in
// the same pass. A failed write is definitive, since nothing more can be told to the server.
void TClientSmtp::Pompe() {
  try {
    VerifierInterruption();
    Vider();
  } catch (const std::exception& E) {
    SignalerErreur(E.what());
    Annuler(true, "");
  }
}

void TClientSmtp::SurReception(const std::string& AOctets) {
  if (FEtat == TypeEtatSmtp::esFin) return;
  // Bytes that come after the reply's deadline do not save it.
  VerifierDelai();
  if (FEtat == TypeEtatSmtp::esFin) return;
  Tracer(Format("<- %d octets reçus", {static_cast<int64_t>(AOctets.size())}));
  try {
    if (FContexteSecurite) {
      (void)FContexteSecurite->RecevoirDonnees(AOctets);
      FDonneesRecues += FContexteSecurite->ExtraireDonneesRecues();
      // The handshake has just completed. After STARTTLS the server does not greet again, so EHLO
      // follows; with implicit TLS its greeting is still to come. This is settled before the lines
      // are read, because the greeting may be among the bytes just decrypted.
      if (FEtat == TypeEtatSmtp::esTls && FContexteSecurite->GetEtat() == ectEtabli) {
        std::string description;
        bool obsolete = false;
        FContexteSecurite->GetDescriptionConnexion(description, obsolete);
        Tracer("Info TLS : " + description);
        FDebutAttenteReponse = Maintenant();
        if (FTlsApresStartTls) {
          EnvoyerEhlo();
        } else {
          FAttentes.push_back({TypeAttente::taAnnonce, "220"});
          Transition(TypeEtatSmtp::esAnnonce);
        }
      }
    } else {
      FDonneesRecues += AOctets;
    }
  } catch (const std::exception& E) {
    SignalerErreur(E.what());
    Annuler(true, "");
    return;
  }
  try {
    VerifierInterruption();
    size_t debut = 0;
    for (size_t p = FDonneesRecues.find("\r\n"); p != std::string::npos && FEtat != TypeEtatSmtp::esFin;
         p = FDonneesRecues.find("\r\n", debut)) {
      // The bound counts the line end. A reply beyond the limits closes the connection, while an
      // ordinary refusal, caught further down, still allows a QUIT.
      if (p + 2 - debut > TAILLE_MAX_LIGNE_REPONSE_SMTP) throw ESmtpReponseTropLongue();
      std::string ligne = FDonneesRecues.substr(debut, p + 2 - debut);
      debut = p + 2;
      Tracer("<< " + FormeVisible(ligne));
      TraiterLigne(ligne);
    }
    // An accepted STARTTLS empties this buffer during the loop. The position may then lie beyond
    // its end: the search finds nothing and the removal takes only what is there.
    FDonneesRecues.erase(0, debut);
    // A line that has not ended within the bound will not be a reply line.
    if (FDonneesRecues.size() > TAILLE_MAX_LIGNE_REPONSE_SMTP) throw ESmtpReponseTropLongue();
  } catch (const ESmtpReponseTropLongue& E) {
    FDonneesRecues.clear();
    FLignesSuite.clear();
    SignalerErreur(E.what());
    Annuler(true, "");
    return;
  } catch (const std::exception& E) {
    SignalerErreur(E.what());
    Annuler(false, "");
  }
  VerifierDelai();
  Pompe();
}

// Gathers the lines of a reply: "250-" announces more lines, "250 " or a bare "250" ends it, and
// only then is the oldest expected reply taken off the list. A line without three leading digits
// also ends the reply, with an empty code that matches no expected one, so it counts as a refusal.
void TClientSmtp::TraiterLigne(const std::string& ALigne) {
  if (FAttentes.empty()) {
    Tracer("[Info] Message reçu alors que les tâches sont terminées");
    return;
  }
  bool code = ALigne.size() >= 5 && EstChiffre(ALigne[0]) && EstChiffre(ALigne[1]) && EstChiffre(ALigne[2]);
  // Checked before the line is added, so the lines kept never exceed the limit, even from a server
  // that sends continuation lines without end.
  if (FLignesSuite.size() + ALigne.size() > TAILLE_MAX_REPONSE_SMTP) throw ESmtpReponseTropLongue();
  if (code && ALigne[3] == '-') {
    FLignesSuite += ALigne;
    return;
  }
  TAttente attente = FAttentes.front();
  FAttentes.pop_front();
  std::string message = FLignesSuite + ALigne;
  FLignesSuite.clear();
  // The reply has come: the next one owed is awaited from now.
  const int64_t debutPrecedent = FDebutAttenteReponse;
  FDebutAttenteReponse = Maintenant();
  TraiterReponse(attente, code ? ALigne.substr(0, 3) : std::string(), message);
  // A proxy's greeting put the greeting back among the replies owed: its wait goes on.
  if (attente.Genre == TypeAttente::taAnnonce && !FAttentes.empty() && FAttentes.front().Genre == TypeAttente::taAnnonce)
    FDebutAttenteReponse = debutPrecedent;
}

// Decides what follows a complete reply. The order of the tests matters: a session being drained
// comes first, then a mail already refused, then the special cases of OAuth and of a proxy's
// greeting, and only then acceptance or refusal by the exact code.
void TClientSmtp::TraiterReponse(const TAttente& AAttente, const std::string& ACode, const std::string& AMessage) {
  bool pourCourrier = AAttente.Genre == TypeAttente::taMail || AAttente.Genre == TypeAttente::taRcpt ||
                      AAttente.Genre == TypeAttente::taData || AAttente.Genre == TypeAttente::taTexte ||
                      AAttente.Genre == TypeAttente::taRset;
  if (FEtat == TypeEtatSmtp::esVidange) {
    if (AAttente.Genre == TypeAttente::taData && ACode == "354") {
      // The server now takes every line as the mail's text: only closing ends it without sending.
      FAttentes.clear();
      FFermetureDemandee = true;
      Transition(TypeEtatSmtp::esFin);
      if (FTransport) FTransport->Fermer();
      return;
    }
    // While draining, replies are consumed without regard to their code, as the mails have already
    // been reported; QUIT leaves after the last one, so that its own reply cannot be confused with
    // an older one.
    if (FAttentes.empty()) EnvoyerQuit();
    return;
  }
  std::string echec = LoadResString(ClientSmtp_RS_EchecEchange) + "\r\n" + AMessage;
  // Within a mail whose first refusal has been reported, the replies still owed are consumed.
  if (pourCourrier && FEchecCourrier) {
    // With pipelining, MAIL and three RCPT may be under way when the first RCPT is refused: the
    // two replies left are dropped here, and the next mail starts only after the last of them.
    if (FAttentes.empty()) {
      FEchecCourrier = false;
      CourrierSuivantOuQuit();
    }
    return;
  }
  bool accepte = ACode == AAttente.Code;
  if (AAttente.Genre == TypeAttente::taAuthOAuth && ACode == "334") {
    // A refused token: the server's challenge carries the reason; an empty answer ends the exchange.
    Commande(FMethodeAuth == masOauthBearer ? "AQ==" : "", TypeAttente::taAuth, "235");
    return;
  }
  if (AAttente.Genre == TypeAttente::taAnnonce && accepte) {
    std::string minuscules = AMessage;
    std::transform(minuscules.begin(), minuscules.end(), minuscules.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // Only a greeting of a single line is taken for a proxy's: its first line end is then also its
    // last two characters. The server's own greeting is still awaited, so the expectation goes
    // back to the head of the list.
    if (minuscules.find("proxy") != std::string::npos && AMessage.find("\r\n") == AMessage.size() - 2) {
      FAttentes.push_front(AAttente);
      return;
    }
  }
  if (!accepte) {
    // A refused QUIT changes nothing for the mails: the connection is closed as after an accepted
    // one.
    if (AAttente.Genre == TypeAttente::taQuit) {
      Tracer("Exception ignorée : " + echec);
      if (FContexteSecurite && FContexteSecurite->GetEtat() == ectEtabli) FContexteSecurite->Terminer();
      Vider();
      Transition(TypeEtatSmtp::esFin);
      if (FTransport) FTransport->Fermer();
      return;
    }
    if (pourCourrier) {
      // Set before the failure is reported, so that the replies still owed for this mail are
      // skipped; with none owed, the next mail starts at once.
      FEchecCourrier = true;
      EchecCourrierCourant(echec);
      if (FAttentes.empty()) {
        FEchecCourrier = false;
        CourrierSuivantOuQuit();
      }
      return;
    }
    // Outside a mail (greeting, EHLO, STARTTLS, authentication) a refusal ends the whole session.
    throw ESmtp(echec);
  }
  switch (AAttente.Genre) {
    case TypeAttente::taAnnonce:
      // A greeting that names ESMTP or has several lines selects EHLO; otherwise HELO is sent,
      // unless authentication had already required EHLO.
      if (AMessage.find("ESMTP") != std::string::npos || AMessage.find("\r\n") != AMessage.size() - 2) FESmtp = true;
      EnvoyerEhlo();
      break;
    case TypeAttente::taEhlo: {
      size_t debut = 0;
      bool premiere = true;
      for (size_t p = AMessage.find("\r\n"); p != std::string::npos; p = AMessage.find("\r\n", debut)) {
        std::string ligne = AMessage.substr(debut, p + 2 - debut);
        debut = p + 2;
        // The first line holds the server's name, not a capability. The code and its separator,
        // four characters, are removed from the others: "250-PIPELINING" gives "PIPELINING".
        if (!premiere && ligne.size() >= 4) AnalyserCapacite(ligne.substr(4));
        premiere = false;
      }
      ApresEhlo();
      break;
    }
    case TypeAttente::taStartTls:
      // Nothing said in clear before the handshake counts any more: bytes that came with the
      // answer, and every capability (they are asked again over TLS).
      FDonneesRecues.clear();
      FSupportePipeLining = FSupporteStartTLS = FSupporteSmtpUtf8 = FSupporte8BitMime = FAnnonceAuth = false;
      FMethodesAuthSupportees = 0;
      FTlsApresStartTls = true;
      DebuterTLS();
      Transition(TypeEtatSmtp::esTls);
      break;
    case TypeAttente::taAuthLogin1:
      Commande(Base64Encoder(EnClairOuVide(FConfig.Identifiant)), TypeAttente::taAuthLogin2, "334", true);
      break;
    case TypeAttente::taAuthLogin2:
      Commande(Base64Encoder(EnClairOuVide(FConfig.MotDePasse)), TypeAttente::taAuth, "235", true);
      break;
    case TypeAttente::taAuth:
    case TypeAttente::taAuthOAuth:
      CourrierSuivantOuQuit();
      break;
    case TypeAttente::taMail:
    case TypeAttente::taRcpt:
    case TypeAttente::taRset:
      // Without pipelining, each accepted reply releases the next envelope command. With it this
      // queue is empty, and DATA waits for the last envelope reply: for MAIL and two RCPT, the
      // third "250". DATA thus leaves only if all recipients were accepted.
      if (!FRcptAEnvoyer.empty()) {
        if (!FSupportePipeLining) {
          std::string c = FRcptAEnvoyer.front();
          FRcptAEnvoyer.pop_front();
          bool mail = c.rfind("MAIL FROM:", 0) == 0;
          Commande(c, mail ? TypeAttente::taMail : TypeAttente::taRcpt, "250");
        }
      } else if (FAttentes.empty()) {
        Commande("DATA", TypeAttente::taData, "354");
      }
      break;
    case TypeAttente::taData:
      Commande(TexteDonneesSmtp(FCourrier.Donnees), TypeAttente::taTexte, "250");
      break;
    case TypeAttente::taTexte:
      // The mail is marked as finished before the callback runs, so a later Annuler cannot report
      // it as failed after its success.
      FCourrierEnCours = false;
      FEchecPrecedent = false;
      if (FCallBack) FCallBack->TraiterSuccesCourrierEnvoye(FCourrier);
      CourrierSuivantOuQuit();
      break;
    case TypeAttente::taQuit:
      if (FContexteSecurite && FContexteSecurite->GetEtat() == ectEtabli) {
        Tracer("(Fin TLS)");
        FContexteSecurite->Terminer();
      }
      // Sent before closing, or the end-of-TLS message would stay in the queue.
      Vider();
      Transition(TypeEtatSmtp::esFin);
      if (FTransport) FTransport->Fermer();
      break;
  }
}

void TClientSmtp::EnvoyerEhlo() {
  Transition(TypeEtatSmtp::esEhlo);
  Commande((FESmtp ? "EHLO " : "HELO ") + FNomMachine, TypeAttente::taEhlo, "250");
}

// Capability names are compared whole, line end included. The AUTH line is read only when
// authentication is wanted, and its methods add to those of an earlier AUTH line.
void TClientSmtp::AnalyserCapacite(const std::string& ATexte) {
  if (ATexte == "PIPELINING\r\n") {
    FSupportePipeLining = true;
  } else if (ATexte == "STARTTLS\r\n") {
    FSupporteStartTLS = true;
  } else if (ATexte == "SMTPUTF8\r\n") {
    FSupporteSmtpUtf8 = true;
  } else if (ATexte == "8BITMIME\r\n") {
    FSupporte8BitMime = true;
  } else if (FMethodesAuthAcceptees && ATexte.rfind("AUTH", 0) == 0) {
    FAnnonceAuth = true;
    std::string t = ATexte.substr(4);
    // Spaces are put around the list so that methods match as whole words: "AUTH=PLAIN LOGIN"
    // becomes " PLAIN LOGIN ", and " LOGIN " is not found inside a longer name. The position in
    // noms is the method's bit number.
    if (size_t p = t.find("\r\n"); p != std::string::npos) t.replace(p, 2, " ");
    if (!t.empty() && t[0] == '=') t[0] = ' ';
    static const char* noms[] = {" PLAIN ", " LOGIN ", " OAUTHBEARER ", " XOAUTH2 "};
    for (int m = 0; m < 4; ++m)
      if (t.find(noms[m]) != std::string::npos) FMethodesAuthSupportees |= static_cast<uint8_t>(1 << m);
  }
}

// Runs twice in a STARTTLS session: the first time there is no TLS context and STARTTLS is sent;
// the second time, after the EHLO sent over TLS, the context exists and the session goes on.
void TClientSmtp::ApresEhlo() {
  if (!FContexteSecurite && !FConfig.SansChiffrement) {
    // Encryption was asked for: without STARTTLS nothing (credentials, mails) may go in clear.
    if (!FSupporteStartTLS) throw ESmtp(LoadResString(ClientSmtp_RS_StartTlsAbsent));
    Transition(TypeEtatSmtp::esStartTls);
    Commande("STARTTLS", TypeAttente::taStartTls, "220");
    return;
  }
  if (FMethodesAuthAcceptees)
    DebuterAuth();
  else
    CourrierSuivantOuQuit();
}

// The first method that both sides accept wins, in the order of the bits: PLAIN before LOGIN,
// OAUTHBEARER before XOAUTH2. A server that announced no AUTH line at all is still tried with
// PLAIN when the settings use a password.
TypeMethodeAuthSmtp TClientSmtp::ChoisirMethodeAuth() {
  for (int m = 0; m < 4; ++m)
    if (FMethodesAuthAcceptees & FMethodesAuthSupportees & (1 << m)) return static_cast<TypeMethodeAuthSmtp>(m);
  if (!FAnnonceAuth && (FMethodesAuthAcceptees & (1 << masPlain))) return masPlain;
  throw ESmtp(LoadResString(ClientSmtp_RS_MethodeAuthNonSupportee));
}

void TClientSmtp::DebuterAuth() {
  Transition(TypeEtatSmtp::esAuth);
  FMethodeAuth = ChoisirMethodeAuth();
  std::string login = EnClairOuVide(FConfig.Identifiant);
  switch (FMethodeAuth) {
    case masPlain: {
      std::string p = std::string(1, '\0') + login + std::string(1, '\0') + EnClairOuVide(FConfig.MotDePasse);
      Commande("AUTH PLAIN " + Base64Encoder(p), TypeAttente::taAuth, "235", true);
      break;
    }
    case masLogin:
      // Each answer waits for its challenge, whatever PIPELINING says.
      Commande("AUTH LOGIN", TypeAttente::taAuthLogin1, "334");
      break;
    case masOauthBearer: {
      std::string p = Format("n,a=%0:s,\001host=%1:s\001port=%2:d\001auth=Bearer %3:s\001\001",
                             {login, FConfig.NomServeur, static_cast<int>(FConfig.PortTcpServeur),
                              EnClairOuVide(FConfig.ConfigOAuth.JetonAcces)});
      Commande("AUTH OAUTHBEARER " + Base64Encoder(p), TypeAttente::taAuthOAuth, "235", true);
      break;
    }
    case masXOAuth2: {
      std::string p = Format("user=%0:s\001auth=Bearer %1:s\001\001", {login, EnClairOuVide(FConfig.ConfigOAuth.JetonAcces)});
      Commande("AUTH XOAUTH2 " + Base64Encoder(p), TypeAttente::taAuthOAuth, "235", true);
      break;
    }
  }
}

// Takes the next mail of the current batch and asks the callback for another batch once it is used
// up. A batch left empty means that there is no more mail.
bool TClientSmtp::CourrierSuivant(TypeCourrierSmtp& ACourrier) {
  if (FIndiceProchainCourrier >= FCourriers.size()) {
    FCourriers.clear();
    if (FCallBack) FCallBack->DemanderApprovisionement(FCourriers);
    FIndiceProchainCourrier = 0;
  }
  if (FIndiceProchainCourrier >= FCourriers.size()) return false;
  ACourrier = FCourriers[FIndiceProchainCourrier++];
  return true;
}

// Drops the envelope commands not yet sent and reports the mail once: a second call finds no mail
// in progress. FEchecPrecedent makes the next envelope start with RSET, as the server may still
// hold part of this one.
void TClientSmtp::EchecCourrierCourant(const std::string& AMessage) {
  FRcptAEnvoyer.clear();
  if (!FCourrierEnCours) return;
  FCourrierEnCours = false;
  FEchecPrecedent = true;
  if (FCallBack) FCallBack->TraiterEchecCourrierEnvoye(AMessage, FCourrier);
}

// Starts the next mail that can be sent, or QUIT when none is left. The loop goes round only for
// mails refused here, before any command; the others leave it to wait for the server.
void TClientSmtp::CourrierSuivantOuQuit() {
  Transition(TypeEtatSmtp::esCourriers);
  for (;;) {
    TypeCourrierSmtp c;
    if (!CourrierSuivant(c)) {
      EnvoyerQuit();
      return;
    }
    FCourrier = std::move(c);
    FCourrierEnCours = true;
    FEchecCourrier = false;
    std::vector<std::string> commandes;
    try {
      std::vector<std::string> adresses = FCourrier.AdressesDestinataires();
      VerifierAdresseEnveloppe(FCourrier.Expediteur.Adresse);
      // UTF-8 in an address of the envelope, or of the text's headers (a local part that is not
      // ASCII stays UTF-8 there): the server is asked for SMTPUTF8 when it offers it.
      bool utf8 = !EstAscii(FCourrier.Expediteur.Adresse) ||
                  std::any_of(adresses.begin(), adresses.end(), [](const std::string& a) { return !EstAscii(a); }) ||
                  !EstAscii(FCourrier.Donnees);
      // When the server does not offer SMTPUTF8, FormaterChemin converts the domains instead, or
      // refuses the mail when a local part is not ASCII.
      bool smtpUtf8 = utf8 && FSupporteSmtpUtf8;
      std::string mail = "MAIL FROM: " + FormaterChemin(FCourrier.Expediteur.Adresse, smtpUtf8);
      if (smtpUtf8) mail += " SMTPUTF8";
      if (FSupporte8BitMime && !EstAscii(FCourrier.Donnees)) mail += " BODY=8BITMIME";
      if (FEchecPrecedent) commandes.push_back("RSET");
      commandes.push_back(mail);
      for (const auto& a : adresses) commandes.push_back("RCPT TO: " + FormaterChemin(a, smtpUtf8));
    } catch (const std::exception& E) {
      // This mail cannot be sent; the others still can. Nothing reached the server for it.
      bool rset = FEchecPrecedent;
      // This call asks for an RSET before the next mail; the earlier value is put back because
      // only a mail that reached the server has to be cleared there.
      EchecCourrierCourant(E.what());
      FEchecPrecedent = rset;
      continue;
    }
    FEchecPrecedent = false;
    auto genre = [](const std::string& C) {
      return C == "RSET" ? TypeAttente::taRset : C.rfind("MAIL FROM:", 0) == 0 ? TypeAttente::taMail : TypeAttente::taRcpt;
    };
    // With pipelining the whole envelope is queued at once. Otherwise only its first command goes
    // (RSET or MAIL), and the rest waits for TraiterReponse.
    if (FSupportePipeLining) {
      for (const auto& c : commandes) Commande(c, genre(c), "250");
    } else {
      Commande(commandes[0], genre(commandes[0]), "250");
      FRcptAEnvoyer.assign(commandes.begin() + 1, commandes.end());
    }
    return;
  }
}

void TClientSmtp::EnvoyerQuit() {
  Transition(TypeEtatSmtp::esQuit);
  // From now on errors are only traced and the reply deadline falls to one second.
  FApresQuit = true;
  Commande("QUIT", TypeAttente::taQuit, "221");
}

// Ends the session after reporting the current mail and the waiting ones as failed. This also
// empties the callback's supply, so the loop stops only when a batch comes back empty. When not
// definitive, the connection is kept for QUIT, or first drained of the replies owed; before the
// greeting stage, or during a handshake, no command can be sent and it is closed.
void TClientSmtp::Annuler(bool ADefinitif, const std::string& AErreur) {
  if (FEtat == TypeEtatSmtp::esFin) return;
  EchecCourrierCourant(AErreur);
  TypeCourrierSmtp c;
  while (CourrierSuivant(c))
    if (FCallBack) FCallBack->TraiterEchecCourrierEnvoye(AErreur, c);
  bool transportUtilisable = FEtat != TypeEtatSmtp::esConnexion && FEtat != TypeEtatSmtp::esTls;
  if (!ADefinitif && transportUtilisable) {
    if (FApresQuit) return;
    if (FAttentes.empty()) {
      EnvoyerQuit();
    } else {
      Transition(TypeEtatSmtp::esVidange);
    }
    return;
  }
  FAttentes.clear();
  Transition(TypeEtatSmtp::esFin);
  if (!FFermetureDemandee) {
    FFermetureDemandee = true;
    if (FTransport) FTransport->Fermer();
  }
}

void TClientSmtp::SurFermeture() {
  FDebutAttenteReponse = 0;
  if (FEtat == TypeEtatSmtp::esFin) return;
  if (!FApresQuit) SignalerErreur(LoadResString(ClientSmtp_RS_ConnexionFermee));
  // The connection is already closed, so Annuler must not ask the transport to close it again.
  FFermetureDemandee = true;
  Annuler(true, "");
}

void TClientSmtp::SurErreur(const std::string& AMessage) {
  if (FEtat == TypeEtatSmtp::esFin) return;
  SignalerErreur(AMessage);
  Annuler(true, "");
}

// The wait is measured from FDebutAttenteReponse, where 0 means that no wait runs. With a start at
// 5000 and a TimeOut of 30000, a check at 35000 still passes and one at 35001 ends the session. A
// timeout after QUIT is only traced.
void TClientSmtp::VerifierDelai() {
  if (FFermetureDemandee || FDebutAttenteReponse == 0 || FEtat == TypeEtatSmtp::esFin) return;
  int64_t permis = FApresQuit ? 1000 : FConfig.TimeOut;
  if (Maintenant() <= FDebutAttenteReponse + permis) return;
  std::string texte = LoadResString(ClientSmtp_RS_DelaiDepasse);
  if (FApresQuit)
    Tracer(texte);
  else
    SignalerErreur(texte);
  Annuler(true, "");
}
