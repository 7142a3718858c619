/*
 * Sends HTTP requests through an asynchronous transfer engine while the calling thread sees one
 * blocking call. A session holds the proxy and TLS settings, a client adds host and port, and a
 * request is sent and followed to its end by Executer. The engine reports progress through Rappel,
 * which queues notifications under a lock; Executer waits, takes them in batches, supplies body
 * chunks, gathers the answer and answers a proxy's 407 by sending again. The queue, its flag and
 * the interruption flag are what the threads share. The session must outlive its clients and
 * requests, because they work on it by reference.
 */
#include "core/ClientHttp.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/ExceptionWinhttp.h"
#include "platform/http/ErreursHttp.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Texte.h"
#include "platform/thread/Horloge.h"

namespace {

// Raised here for the caller's own mistakes, such as an empty method or a chunk of the wrong size,
// before the engine is asked to act on them.
constexpr uint32_t ErreurParametreIncorrect = 87;

// The strongest of the offered schemes this client can answer.
uint32_t SchemaLePlusFort(uint32_t ASchemas) {
  // The order of this list is the preference: an offer of Basic and NTLM together gives NTLM.
  for (uint32_t s : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_DIGEST,
                     WINHTTP_AUTH_SCHEME_BASIC})
    if (ASchemas & s) return s;
  // 0 means that none of the offered schemes can be answered; TraiterReponse407 then gives up.
  return 0;
}

// The path and query as they go on the request line: bytes that may not appear there raw (controls,
// space, DEL, and the UTF-8 of non-ASCII characters) are percent-encoded; "%" and everything else
// is left as the caller wrote it.
std::string EchapperCible(const std::string& ACible) {
  // "/a b" becomes "/a%20b", while a "%20" already present stays as it is and is not encoded
  // twice.
  return http::EncoderPourcent(ACible, [](unsigned char o) { return o <= 0x20 || o >= 0x7F; });
}

// Gives the name of the call that failed, for the exception Executer raises; an unlisted stage
// gives an empty name.
std::string NomEtape(uint64_t AEtape) {
  switch (AEtape) {
    case http::EtapeReceptionReponse: return "API_RECEIVE_RESPONSE";
    case http::EtapeDonneesDisponibles: return "API_QUERY_DATA_AVAILABLE";
    case http::EtapeLecture: return "API_READ_DATA";
    case http::EtapeEcriture: return "API_WRITE_DATA";
    case http::EtapeEnvoi: return "API_SEND_REQUEST";
    default: return {};
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Session

TypeInfoProxyHttp GetConfigProxyParDefaut() {
  try {
    http::TConfigProxy c = http::ConfigProxyParDefaut();
    return {c.Genre, c.Serveurs, c.Exceptions};
  } catch (const Exception&) {
    // Callers have a single exception type to handle, whatever the engine's failure was; its
    // original message is not carried over.
    throw EExceptionWinhttp(http::ErreurInterne, "WinHttpGetDefaultProxyConfiguration");
  }
}

void SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) {
  // Only a named proxy or none can be the machine's default.
  if (AInfoProxy.GenreConfig != WINHTTP_ACCESS_TYPE_NAMED_PROXY && AInfoProxy.GenreConfig != WINHTTP_ACCESS_TYPE_NO_PROXY)
    throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpSetDefaultProxyConfiguration");
  try {
    http::DefinirConfigProxyParDefaut({AInfoProxy.GenreConfig, AInfoProxy.ServeurProxy, AInfoProxy.PasDeProxyPour});
  } catch (const Exception&) {
    // The machine hive is the administrator's: access denied.
    throw EExceptionWinhttp(5, "WinHttpSetDefaultProxyConfiguration");
  }
}

// The proxy and the TLS versions are set on the handle here, so they are in place before a request
// can use the session.
TSessionClientsHttp::TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation)
    : FInfoCreation(AInfoCreation), FHandle(std::make_unique<http::TSessionHttp>(AInfoCreation.UserAgent)) {
  FHandle->DefinirProxy({FInfoCreation.InfoProxy.GenreConfig, FInfoCreation.InfoProxy.ServeurProxy,
                         FInfoCreation.InfoProxy.PasDeProxyPour});
  AppliquerVersionsTls();
}

// Defaulted here, where http::TSessionHttp is a complete type, as the unique_ptr needs in order to
// delete it.
TSessionClientsHttp::~TSessionClientsHttp() = default;

// Builds the protocol mask from FInfoCreation. TLS 1.2 is in it in every case, 1.3 unless it is
// refused, 1.0 and 1.1 only on request: with both flags false the mask is 1.2 and 1.3. When the
// system's versions are wanted the handle is left untouched, so AnciennesVersionsTLS then has no
// effect.
void TSessionClientsHttp::AppliquerVersionsTls() {
  if (FInfoCreation.UtiliserVersionsTLSDuSysteme) return;
  uint32_t masque = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  if (!FInfoCreation.SansSupportTls1_3) masque |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (FInfoCreation.AnciennesVersionsTLS) masque |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1;
  FHandle->DefinirProtocolesTls(masque);
  FHandle->CompterModification();
}

// Changes a live session, touching the handle only for what differs from the settings in force; a
// call with the same values does nothing.
void TSessionClientsHttp::Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS) {
  if (!(AInfoProxy == FInfoCreation.InfoProxy)) {
    FHandle->DefinirProxy({AInfoProxy.GenreConfig, AInfoProxy.ServeurProxy, AInfoProxy.PasDeProxyPour});
    FHandle->CompterModification();
    // Recorded after the handle has taken the new proxy: if DefinirProxy raises, the old value
    // remains and the next call tries again.
    FInfoCreation.InfoProxy = AInfoProxy;
  }
  if (AAnciennesVersionsTLS != FInfoCreation.AnciennesVersionsTLS) {
    // Recorded before the call, unlike the proxy above, because AppliquerVersionsTls reads the
    // flag from FInfoCreation.
    FInfoCreation.AnciennesVersionsTLS = AAnciennesVersionsTLS;
    AppliquerVersionsTls();
  }
}

TClientHttp::TClientHttp(TSessionClientsHttp& ASession, const std::string& ANomServeur, uint16_t APortTcp)
    : FSession(ASession), FNomServeur(ANomServeur), FPortTcp(APortTcp) {
  // No connection is opened here. Refusing an empty name now means that Envoyer has a host to put
  // in its URL.
  if (ANomServeur.empty()) throw EExceptionWinhttp(http::ErreurUrlInvalide, "WinHttpConnect");
}

// ------------------------------------------------------------------------------------------------
// Wait condition

TConditionFinDAttenteRequeteHttp::TConditionFinDAttenteRequeteHttp(const std::atomic<bool>* ANotificationEnAttente,
                                                                   const std::atomic<bool>* AInterrompue)
    : TObjetInterfacable(true), FNotificationEnAttente(ANotificationEnAttente), FInterrompue(AInterrompue) {}

// A waiting notification ends the wait whatever else happens. Interruption and the application's
// stop count only when AInterrompue was given: Executer passes it, the destructor passes null and
// so waits for the engine alone.
bool TConditionFinDAttenteRequeteHttp::EstTerminee(bool AArretApplication, bool) {
  if (FNotificationEnAttente->load()) return true;
  return FInterrompue && (AArretApplication || FInterrompue->load());
}

// ------------------------------------------------------------------------------------------------
// Request

TRequeteHttp::TRequeteHttp(TClientHttp& AClient, const IPtr<IAttente>& AAttente, const std::string& AMethode,
                           const std::string& AParamUrl, bool AHttps, bool APragmaNoCache,
                           const std::string& AVersionHttp)
    : FClient(AClient),
      FAttente(AAttente),
      FVersionHttpAttendue(AVersionHttp),
      FMethode(AMethode),
      FParamUrl(AParamUrl),
      FHttps(AHttps),
      FPragmaNoCache(APragmaNoCache) {
  TSessionClientsHttp& session = FClient.Session();
  // Paired with one FinRequete: the destructor's, or the one in the catch below, since a
  // constructor that raises never reaches its destructor.
  session.DebutRequete();
  try {
    if (FMethode.empty()) throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpOpenRequest");
    // The engine calls back into this very object, so the request must stay at its address until
    // the engine has announced the closing; the destructor waits for that.
    FRequete = http::TTransfertHttp::Creer(session.Handle(), [this](uint32_t AGenre, const void* AInfo, size_t ATaille) {
      Rappel(AGenre, AInfo, ATaille);
    });
    FCallbackActive = true;
    TChoixProxy choix = session.ChoisirProxy(FClient.NomServeur(), FClient.PortTcp(), FHttps, FAttente);
    switch (choix.Decision) {
      case TDecisionProxy::dpDirect:
        FProxy.clear();
        break;
      case TDecisionProxy::dpProxy:
        // The proxy syntax allows the scheme of the proxy itself, which can only be http.
        if (choix.Proxy.size() > 7 && CommenceSansCasseAscii(choix.Proxy, "http://")) choix.Proxy.erase(0, 7);
        FProxy = choix.Proxy;
        break;
      // No choice was made for this host, so the engine works it out from the session's own proxy
      // settings, by host and scheme.
      case TDecisionProxy::dpDefautSession:
        FProxy = http::ProxyPour(session.Handle().Proxy(), FClient.NomServeur(), FHttps);
        break;
    }
    // Starting values, in force until AffecterTimeOuts replaces them.
    FParametres.ResolutionMs = DelaiResolutionParDefaut;
    FParametres.ConnexionMs = DelaiConnexionParDefaut;
    FParametres.EnvoiMs = DelaiEnvoiParDefaut;
    FParametres.ReceptionMs = DelaiReceptionParDefaut;
  } catch (...) {
    session.FinRequete();
    throw;
  }
}

// Closes the transfer, waits for the engine to finish with this object, then gives the session its
// request back. Destroying the object sooner would leave Rappel running on freed memory.
TRequeteHttp::~TRequeteHttp() {
  try {
    if (FRequete) {
      FRequete->Fermer();
      if (FCallbackActive) {
        // Until the engine lets go of the request; the application's stop does not end this wait.
        IPtr<IConditionFinDAttente> condition =
            CreerInterface<IConditionFinDAttente, TConditionFinDAttenteRequeteHttp>(&FNotificationEnAttente, nullptr);
        // Other notifications still in the queue are taken and dropped; only NotifFermeture ends
        // the loop.
        for (bool ferme = false; !ferme;) {
          FAttente->Attendre(condition, 0);
          for (const auto& n : PrendreNotifications())
            if (n.Genre == http::NotifFermeture) ferme = true;
        }
      }
    }
  } catch (...) {
    // A destructor never raises; the engine has let go once Fermer's notification is taken.
  }
  // In its own try block, so that the session's count is settled even when the closing above
  // failed.
  try {
    FClient.Session().FinRequete();
  } catch (...) {
  }
}

// Called by the engine. Each notification is queued, and those that do not wake the thread are
// taken in order along with the next one that does.
void TRequeteHttp::Rappel(uint32_t AGenre, const void* AInformation, size_t ATaille) {
  // Only what the requesting thread must act on wakes it: every wake-up is a thread switch, and a
  // kept-alive request would otherwise pay four of them.
  bool reveiller;
  // For a plain GET answered in three blocks, the sending, the headers and the three reads are
  // queued silently, and the empty read that marks the end wakes the thread once. When chunks are
  // expected, the end of a send or a write must wake it too, or the next chunk would never be
  // supplied.
  switch (AGenre) {
    case http::NotifEntetesDisponibles: reveiller = false; break;
    case http::NotifLectureTerminee: reveiller = ATaille == 0; break;
    case http::NotifEnvoiTermine:
    case http::NotifEcritureTerminee: reveiller = FMorceauxAttendus.load(); break;
    default: reveiller = true; break;
  }
  {
    std::lock_guard<std::mutex> v(FSectionCritique);
    TypeNotificationCallbackWinHttp n;
    n.Genre = AGenre;
    // The bytes are copied, so the notification no longer depends on the engine's buffer once this
    // call returns.
    if (ATaille) {
      const uint8_t* p = static_cast<const uint8_t*>(AInformation);
      n.Parametre.assign(p, p + ATaille);
    }
    FNotifications.push_back(std::move(n));
    if (!reveiller) return;
    // Raised after the entry is queued and under the same lock, so a thread that sees the flag
    // finds the entry.
    FNotificationEnAttente = true;
    // Woken under the lock: the requesting thread takes its notifications under it too, so it
    // cannot end the request, nor let its wait service go, while this call still uses them.
    FAttente->Reveiller();
  }
}

// Empties the queue and lowers the flag in one locked step. A notification that arrives afterwards
// raises the flag again, so none is left in the queue with its wake-up lost.
std::vector<TypeNotificationCallbackWinHttp> TRequeteHttp::PrendreNotifications() {
  std::lock_guard<std::mutex> v(FSectionCritique);
  FNotificationEnAttente = false;
  std::vector<TypeNotificationCallbackWinHttp> r(std::make_move_iterator(FNotifications.begin()),
                                                 std::make_move_iterator(FNotifications.end()));
  FNotifications.clear();
  return r;
}

// Starts one send, the first or a repeat. FParametres serves as a template: it is copied and
// completed in the copy, so it can be used again for the next send.
void TRequeteHttp::Envoyer() {
  // Whatever an earlier send read (a 407 page, a dropped answer) is not part of this answer.
  FReponse.clear();
  ++FNombreEnvois;
  http::TParametresEnvoi p = FParametres;
  const std::string& hote = FClient.NomServeur();
  p.Methode = FMethode;
  p.Url = std::string(FHttps ? "https://" : "http://") + (hote.find(':') != std::string::npos ? "[" + hote + "]" : hote) +
          ":" + std::to_string(FClient.PortTcp()) + (FParamUrl.empty() || FParamUrl[0] != '/' ? "/" : "") +
          EchapperCible(FParamUrl);
  p.Http10 = FVersionHttpAttendue == "HTTP/1.0";
  p.PragmaNoCache = FPragmaNoCache;
  p.Proxy = FProxy;
  // Credentials go to the proxy only after it asked, in a scheme it offered.
  if (!FProxy.empty() && FAvecInfoAuthProxy && (FInfoAuthProxy.Schema & FSchemasProposes)) {
    // The clear text goes only into the local copy, which is moved to the engine; FParametres
    // never holds it.
    p.SchemaProxy = FInfoAuthProxy.Schema;
    p.IdentifiantProxy = FInfoAuthProxy.Identifiant.EnClair();
    p.MotDePasseProxy = FInfoAuthProxy.MotDePasse.EnClair();
  }
  FRequete->Envoyer(std::move(p));
}

// Asks the caller for the next piece of the body. AOffset counts from the end of Donnees, not from
// the start of the body: with 10 bytes in Donnees and a total of 30, offset 8 leaves 12 bytes, the
// most the callback may return.
void TRequeteHttp::EnvoyerMorceau(const TGetDonneesAEnvoyer& ACallback, uint32_t AOffset) {
  uint64_t reste = FParametres.TailleTotale - FParametres.Donnees.size() - AOffset;
  std::vector<uint8_t> morceau = ACallback(AOffset);
  // An empty chunk would leave the body short for ever, a longer one would overrun the length
  // announced: both are the caller's error.
  if (morceau.empty() || morceau.size() > reste)
    throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpWriteData");
  FRequete->FournirDonnees(std::move(morceau));
}

void TRequeteHttp::Executer(const std::string& ADonnees, const std::string& AEntetesSupplementaires,
                            bool AVerifierVersionHttp) {
  // The string's bytes are sent as they are, with no change of character set.
  Executer(std::vector<uint8_t>(ADonnees.begin(), ADonnees.end()), AEntetesSupplementaires, AVerifierVersionHttp);
}

// Prepares the exchange, sends it, then handles notifications until the answer is complete, an
// error is raised or the wait is interrupted. The answer is left in FReponse.
void TRequeteHttp::Executer(const std::vector<uint8_t>& ADonnees, const std::string& AEntetesSupplementaires,
                            bool AVerifierVersionHttp, uint32_t ATailleTotale,
                            const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback) {
  TGetDonneesAEnvoyer callback = ADonneesAEnvoyerCallback;
  uint64_t l = ADonnees.size();
  // A total of 0 means the data is the whole body, and a total smaller than the data is raised to
  // its size: 10 bytes with a total of 4 gives 10.
  uint64_t t = ATailleTotale ? ATailleTotale : l;
  if (t < l) t = l;
  FParametres.Donnees = ADonnees;
  FParametres.TailleTotale = t;
  FParametres.EntetesSupplementaires = AEntetesSupplementaires;
  if (t > l && !callback) throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpSendRequest");
  // Must be set before Envoyer, because Rappel reads it to decide whether the end of a send wakes
  // this thread.
  FMorceauxAttendus = callback && t > l;
  // One deadline for the whole exchange, from now, and the size limit of every answer read.
  int64_t delaiTotal = FDelaiTotalMs;
  if (delaiTotal <= 0) {
    // The sum of the stage time-outs; a stage without one counts its default, so that no exchange
    // goes on for ever.
    auto etape = [](int ADelai, int ADefaut) { return static_cast<int64_t>(ADelai > 0 ? ADelai : ADefaut); };
    // Resolution counts 0 when it is not positive, while the other stages fall back on their
    // defaults. Resolution 0, connection 5000, sending 10000 and reception 30000 give 45000 ms.
    delaiTotal = std::max<int64_t>(FParametres.ResolutionMs, 0) + etape(FParametres.ConnexionMs, DelaiConnexionParDefaut) +
                 etape(FParametres.EnvoiMs, DelaiEnvoiParDefaut) + etape(FParametres.ReceptionMs, DelaiReceptionParDefaut);
  }
  // A moment, not a duration: repeats after a 407 copy the same value, so they share the time that
  // is left instead of starting afresh.
  FParametres.EcheanceTotale = static_cast<uint64_t>(HorlogeCourante().TickCountMs()) + static_cast<uint64_t>(delaiTotal);
  FParametres.TailleReponseMax = FTailleReponseMax;
  uint32_t s = 0;
  FNombreEnvois = 0;
  // With no scheme offered yet, the first send carries no proxy credentials, even if some are
  // already known.
  FSchemasProposes = 0;
  int nombre407 = 0;

  Envoyer();
  IPtr<IConditionFinDAttente> condition =
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteRequeteHttp>(&FNotificationEnAttente, &FInterrompue);
  for (bool termine = false; !termine;) {
    // A loopback or LAN answer often comes sooner than a sleeping thread is woken: look for the
    // notification a bounded number of times first (the wait service then returns at once).
    (void)http::Guetter([&] {
      return FNotificationEnAttente.load(std::memory_order_acquire) || FInterrompue.load(std::memory_order_relaxed);
    });
    FAttente->Attendre(condition, 0);
    std::vector<TypeNotificationCallbackWinHttp> notifications = PrendreNotifications();
    // The wait ended without a notification, so it was either Interrompre or the application's
    // stop; the flag tells them apart.
    if (notifications.empty()) {
      if (FInterrompue) throw EAbort(LoadResString(ClientHttp_RS_RequeteInterrompue));
      throw ExceptionArretApplication();
    }
    for (const TypeNotificationCallbackWinHttp& n : notifications) {
      switch (n.Genre) {
        case http::NotifEnvoiTermine:
          // The body (re)starts: chunks from offset 0.
          s = 0;
          // The bytes of Donnees went with the send itself; the callback supplies only what
          // follows them.
          if (callback && l + s < t) EnvoyerMorceau(callback, s);
          break;
        case http::NotifEcritureTerminee: {
          uint32_t ecrits = 0;
          if (n.Parametre.size() >= 4) std::memcpy(&ecrits, n.Parametre.data(), 4);
          // Advances by what the engine says it wrote. With l = 10 and t = 30, writing 8 then 12
          // bytes gives s = 8, which asks for more, then s = 20, where l + s reaches t and the
          // chunks stop.
          s += ecrits;
          if (callback && l + s < t) EnvoyerMorceau(callback, s);
          break;
        }
        case http::NotifLectureTerminee:
          // A read with data adds to the answer; an empty one marks its end. At most three 407
          // answers are handled, as attempts 0, 1 and 2; a fourth is returned to the caller as the
          // final answer.
          if (!n.Parametre.empty()) {
            FReponse.insert(FReponse.end(), n.Parametre.begin(), n.Parametre.end());
          } else if (StatutReponse() == "407" && nombre407 < 3) {
            if (TraiterReponse407(nombre407++)) {
              s = 0;
            } else {
              // No usable credentials: the proxy's 407 page stays in FReponse and is the result.
              termine = true;
            }
          } else {
            termine = true;
          }
          break;
        case http::NotifErreur: {
          uint64_t etape = 0;
          uint32_t code = http::ErreurInterne;
          // The information is an 8-byte stage followed by a 4-byte code; anything shorter is
          // reported as an internal error with no stage name.
          if (n.Parametre.size() >= 12) {
            std::memcpy(&etape, n.Parametre.data(), 8);
            std::memcpy(&code, n.Parametre.data() + 8, 4);
          }
          // The engine asks for the same request again; Envoyer drops what was read so far, and
          // the body restarts from offset 0.
          if (code == http::ErreurRenvoyerRequete) {
            Envoyer();
            s = 0;
            break;
          }
          throw EExceptionWinhttp(code, NomEtape(etape), FRequete ? FRequete->DetailDerniereErreur() : std::string());
        }
        default:
          break;
      }
      // The breaks above leave only the switch; this one leaves the batch.
      if (termine) break;
    }
  }
  if (AVerifierVersionHttp) VerifierVersionHttp();
}

// Finds credentials for the proxy and sends the request again. True means that a new send is under
// way and Executer must go on waiting; false means that the 407 stands.
bool TRequeteHttp::TraiterReponse407(uint32_t ANumeroEssai) {
  // A 407 that does not come from a proxy of this request gets no credentials.
  if (FProxy.empty()) return false;
  uint32_t premier = 0;
  uint32_t schemas = FRequete->SchemasProxyProposes(premier);
  // Stored before the new send, as Envoyer attaches credentials only for a scheme recorded here.
  FSchemasProposes = schemas;
  TypeInfoAuthHttp info;
  bool donnees;
  // Credentials set on the request are tried once, on the first attempt, if they name no scheme or
  // an offered one. After a refusal, or without them, the session is asked, with the attempt
  // number.
  if (ANumeroEssai == 0 && FAvecInfoAuthProxy && (FInfoAuthProxy.Schema == 0 || (FInfoAuthProxy.Schema & schemas))) {
    info = FInfoAuthProxy;
    donnees = true;
  } else {
    donnees = FClient.Session().TryGetInfoAuthProxy(FProxy, schemas, premier, ANumeroEssai, info);
  }
  if (!donnees) return false;
  if (info.Schema == 0) info.Schema = SchemaLePlusFort(schemas);
  // Only a scheme the proxy offered, exactly the one the credentials are for.
  if (info.Schema == 0 || info.Schema == WINHTTP_AUTH_SCHEME_PASSPORT || !(info.Schema & schemas)) return false;
  // Stored with the scheme now settled, because Envoyer reads it from FInfoAuthProxy; a scheme
  // left at 0 would match no offer and nothing would be attached.
  SetInfoAuthProxy(info);
  Envoyer();
  return true;
}

// Explains a final 407 that credentials cannot cure: NTLM authenticates a connection, which must
// stay open between its steps, and the proxy answered in HTTP/1.0 where 1.1 was expected. In any
// other case it returns quietly.
void TRequeteHttp::VerifierVersionHttp() {
  if (StatutReponse() != "407" || FVersionHttpAttendue != "HTTP/1.1" || VersionReponse() != "HTTP/1.0") return;
  std::string entetes = TousLesEntetesReponse();
  if (entetes.find("Proxy-Authenticate: NTLM") == std::string::npos) return;
  // The closing parenthesis is left out of the search, so "3.1" also finds "(squid/3.1.19)". A
  // recognised version gets its own message, any other proxy the general one.
  for (const char* version : {"2.4", "2.5", "2.6", "2.7", "3.0", "3.1"}) {
    if (entetes.find(std::string("(squid/") + version) != std::string::npos)
      throw Exception(FormatRes(ClientHttp_RS_SquidSansHttp11_SS, {version, entetes}));
  }
  throw Exception(FormatRes(ClientHttp_RS_ProxySansHttp11_S, {entetes}));
}

// Stores the request's own copy. Setting credentials sends nothing by itself: they wait until a
// proxy offers their scheme.
void TRequeteHttp::SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy) {
  FInfoAuthProxy = AInfoAuthProxy.Dupliquer();
  FAvecInfoAuthProxy = true;
}

// Call it before Executer, which works out the deadline of the whole exchange from these values
// when no total time-out is set.
void TRequeteHttp::AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout, int AnReceiveTimeout) {
  FParametres.ResolutionMs = AnResolveTimeout;
  FParametres.ConnexionMs = AnConnectTimeout;
  FParametres.EnvoiMs = AnSendTimeout;
  FParametres.ReceptionMs = AnReceiveTimeout;
}

void TRequeteHttp::AjouterCertificatClient(const IPtr<ICertificat>& ACertificat) {
  certstore::PContexte contexte = ACertificat ? ACertificat->GetContexte(false) : nullptr;
  if (!contexte || !contexte->Certificat) throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpSetOption, 47");
  auto c = std::make_shared<http::TCertificatClientHttp>();
  // Takes a reference of its own, which X509_free gives back; without it, the release would take
  // away the one held by the context.
  X509_up_ref(contexte->Certificat);
  c->Certificat = std::shared_ptr<X509>(contexte->Certificat, X509_free);
  c->Cle = certstore::AcquerirClePrivee(*contexte);
  AjouterCertificatClient(std::move(c));
  // Kept only once the other overload has accepted the certificate and its key; a refusal leaves
  // the previous one in place.
  FCertificat = ACertificat;
}

// A missing certificate and a missing private key are refused with different codes, here and not
// during the TLS handshake.
void TRequeteHttp::AjouterCertificatClient(std::shared_ptr<const http::TCertificatClientHttp> ACertificat) {
  if (!ACertificat || !ACertificat->Certificat) throw EExceptionWinhttp(ErreurParametreIncorrect, "WinHttpSetOption, 47");
  if (!ACertificat->Cle) throw EExceptionWinhttp(http::ErreurCertificatClientSansCle, "WinHttpSetOption, 47");
  FParametres.CertificatClient = std::move(ACertificat);
}

// AFonctions has one bit per function, at the position given by the enumeration. It only switches
// functions off: a bit left at 0 does not switch one on again.
void TRequeteHttp::DesactiverFonctionsHttp(TypeFonctionsHttpDesactivable AFonctions) {
  if (AFonctions & (1u << fhdCookies)) FParametres.Cookies = false;
  if (AFonctions & (1u << fhdRedirects)) FParametres.Redirections = false;
  if (AFonctions & (1u << fhdKeepAlive)) FParametres.KeepAlive = false;
  // fhdAuthentication: this client never authenticates to servers on its own.
}

void TRequeteHttp::Interrompre() {
  // Raised before the wake-up: woken first, the waiting thread could test its condition, find
  // nothing and go back to sleep.
  FInterrompue = true;
  FAttente->Reveiller();
}

// An absent header and a request without a transfer both give an empty string.
std::string TRequeteHttp::GetEnteteHttpParNom(const std::string& ANom) const {
  std::string v;
  if (FRequete) FRequete->Entetes().Chercher(ANom, v);
  return v;
}

std::string TRequeteHttp::GetEnteteHttpParCode(uint32_t ANiveau) const {
  if (!FRequete) return {};
  // One copy of the headers serves the whole call.
  http::TEntetesReponse e = FRequete->Entetes();
  std::string v;
  switch (ANiveau) {
    case WINHTTP_QUERY_CONTENT_TYPE: e.Chercher("Content-Type", v); break;
    case WINHTTP_QUERY_LAST_MODIFIED: e.Chercher("Last-Modified", v); break;
    case WINHTTP_QUERY_VERSION: v = e.Version; break;
    // A status of 0 gives an empty string rather than "0".
    case WINHTTP_QUERY_STATUS_CODE: v = e.Statut ? std::to_string(e.Statut) : std::string(); break;
    case WINHTTP_QUERY_STATUS_TEXT: v = e.Raison; break;
    case WINHTTP_QUERY_RAW_HEADERS_CRLF: v = e.Brut; break;
    case WINHTTP_QUERY_CONTENT_ENCODING: e.Chercher("Content-Encoding", v); break;
    case WINHTTP_QUERY_LOCATION: e.Chercher("Location", v); break;
    case WINHTTP_QUERY_SET_COOKIE: e.Chercher("Set-Cookie", v); break;
    case WINHTTP_QUERY_CONTENT_RANGE: e.Chercher("Content-Range", v); break;
    case WINHTTP_QUERY_RANGE: e.Chercher("Range", v); break;
    default: break;
  }
  return v;
}
